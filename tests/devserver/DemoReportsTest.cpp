// The demo content's free reports: their definitions reach a device with its reference data, and the sales report's
// procedure answers the central database's sales by item category in several pieces of one XML document, whose
// rows and footer add up to the sales themselves and follow the criteria.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "DemoDatabaseTest.h"
#include "DemoReports.h"
#include "FreeReportProcedures.h"
#include "ProcedureRegistry.h"
#include "ns/Strings.h"
#include "ns/XMLParser.h"

namespace {
namespace ORVAN_TEST_FILE {

using devserver::FreeReportProcedures;
using ns::Value;

// The answer read back: per line, its rows, its footer and its title entries (element name to text).
struct Answer {
    using Row = std::map<std::string, std::string>;
    struct Line {
        std::vector<Row> rows;
        std::optional<Row> footer;
        std::map<std::string, std::string> title;
    };
    std::map<int, Line> lines;
    std::size_t pieces{0};
    bool parsed{false};
};

class Reader : public ns::XMLParserDelegate {
public:
    Answer& answer;
    explicit Reader(Answer& a) : answer(a) {}
    void parserDidStartElement(ns::XMLParser&, const std::string& name, const std::string&, const std::string&,
                               const Attributes& attributes) override {
        text.clear();
        if (name == "linenum") line = std::stoi(attributes.at("linenum"));
        if (name == "row" || name == "footer" || name == "report_title") open = name, row.clear();
    }
    void parserFoundCharacters(ns::XMLParser&, const std::string& s) override { text += s; }
    void parserDidEndElement(ns::XMLParser&, const std::string& name, const std::string&, const std::string&) override {
        if (name == "row")
            answer.lines[line].rows.push_back(row);
        else if (name == "footer")
            answer.lines[line].footer = row;
        else if (name == "report_title")
            answer.lines[line].title = row;
        else if (name != "linenum" && name != "root" && !open.empty())
            row[name] = text;
        if (name == open) open.clear();
    }

private:
    int line{0};
    std::string open, text;
    Answer::Row row;
};

class DemoReportsTest : public demotest::DemoDatabaseTest {
protected:
    Answer run(const std::vector<std::pair<std::string, Value>>& arguments) {
        devserver::ProcedureCall call;
        call.name = FreeReportProcedures::kSalesByCategoryReport;
        for (const auto& [name, value] : arguments) call.arguments.push_back({name, value});
        Answer answer;
        std::string xml;
        for (const Value& piece : FreeReportProcedures::salesByCategoryReport(*database, call)) {
            const std::string text = piece["Statement"].stringValue();
            EXPECT_TRUE(ns::isWellFormedUtf8(text)) << "each piece travels as a JSON text";
            xml += text;
            ++answer.pieces;
        }
        auto reader = std::make_shared<Reader>(answer);
        auto parser = ns::XMLParser::initWithData(xml);
        parser->setDelegate(reader);
        answer.parsed = parser->parse();
        return answer;
    }
    // The store's sales as the central database holds them, summed apart from the procedure.
    double salesValue(const std::string& store, const std::string& from, const std::string& to) {
        return database
            ->query(
                "SELECT COALESCE(SUM(p.linevalue), 0) FROM dt d JOIN pt p ON p.map = d.map AND p.pda = d.pda "
                "JOIN document doc ON doc.code = d.doccode AND doc.type = 3 WHERE d.store = ?1 AND "
                "COALESCE(d.canceled, 0) = 0 AND COALESCE(p.canceled, 0) = 0 AND substr(d.curdate, 1, 10) "
                "BETWEEN ?2 AND ?3",
                {Value(store), Value(from), Value(to)})
            .scalar()
            .doubleValue();
    }
    static double total(const Answer::Line& line, const char* column) {
        double sum = 0;
        for (const auto& row : line.rows) sum += std::stod(row.at(column));
        return sum;
    }
};

TEST_F(DemoReportsTest, TheReportsComeWithTheDevicesReferenceData) {
    std::map<std::string, int> tables;
    for (const std::string& statement : initialization("log_master", "ST01"))
        for (const char* table : {"freport", "freport_category", "freport_criteria", "freport_layout",
                                  "freport_layout_table_setup", "freport_per_club"})
            if (statement.find(std::string(" INTO ") + table + " (") != std::string::npos) ++tables[table];
    EXPECT_EQ(tables["freport"], 2);
    EXPECT_EQ(tables["freport_category"], 1);
    EXPECT_EQ(tables["freport_layout"], 3);
    EXPECT_EQ(tables["freport_criteria"], 6);
    EXPECT_EQ(tables["freport_per_club"], 3);
    EXPECT_GT(tables["freport_layout_table_setup"], 10);
    // A table line for tablets and one for phones, each with columns; the criteria the report screen offers.
    EXPECT_EQ(count("SELECT count(DISTINCT l.device_view) FROM freport_layout l JOIN freport_layout_table_setup s ON "
                    "s.freport = l.freport AND s.linenum = l.linenum WHERE l.freport = 'SALES_CAT'"),
              2);
    EXPECT_EQ(text("SELECT group_concat(criterion, ',') FROM (SELECT criterion FROM freport_criteria WHERE freport = "
                   "'SALES_CAT' ORDER BY sort)"),
              "club,dateperiod,item,consultation,freevalue1");
}

TEST_F(DemoReportsTest, TheSalesReportAddsUpTheStoresSalesByCategory) {
    const Answer all = run({{"store", Value("ST01")},
                            {"club", Value("CL01")},
                            {"fdate", Value("2024-01-01")},
                            {"tdate", Value("2025-12-31")},
                            {"consultation", Value("C''1")}});
    ASSERT_TRUE(all.parsed);
    ASSERT_EQ(all.lines.size(), 2u);
    EXPECT_GT(all.pieces, all.lines.at(1).rows.size() * 2) << "rows come cut into pieces";
    const auto& tablet = all.lines.at(1);
    ASSERT_GT(tablet.rows.size(), 1u);
    EXPECT_NEAR(total(tablet, "value"), salesValue("ST01", "2024-01-01", "2025-12-31"), 0.01 * tablet.rows.size());
    ASSERT_TRUE(tablet.footer);
    EXPECT_EQ(tablet.footer->at("descr"), "Total");
    EXPECT_NEAR(std::stod(tablet.footer->at("value")), total(tablet, "value"), 0.01 * tablet.rows.size());
    EXPECT_EQ(tablet.title.at("title"), "Sales of Harbour Street Store");
    EXPECT_EQ(tablet.title.at("subtitle"), "2024-01-01 - 2025-12-31");
    EXPECT_EQ(tablet.title.at("club_subtitle"), "Club: CL01");
    EXPECT_EQ(tablet.title.at("criteria_subtitle"), "Consultation: C'1");
    for (const auto& row : tablet.rows) {
        EXPECT_FALSE(row.at("code").empty());
        EXPECT_EQ(row.at("last_sale").size(), 19u) << "the full date and time the device reads";
    }
    // The phone's line: the same rows, its footer left to the device.
    EXPECT_EQ(all.lines.at(2).rows, tablet.rows);
    EXPECT_FALSE(all.lines.at(2).footer);

    // The criteria narrow the rows: a shorter period, a least value, one item, another store.
    const Answer january =
        run({{"store", Value("ST01")}, {"fdate", Value("2024-01-01")}, {"tdate", Value("2024-01-31")}});
    ASSERT_TRUE(january.parsed);
    EXPECT_NEAR(total(january.lines.at(1), "value"), salesValue("ST01", "2024-01-01", "2024-01-31"), 0.1);
    double highest = 0;
    for (const auto& row : tablet.rows) highest = std::max(highest, std::stod(row.at("value")));
    const Answer least = run({{"store", Value("ST01")},
                              {"fdate", Value("2024-01-01")},
                              {"tdate", Value("2025-12-31")},
                              {"freevalue1", Value(highest)}});
    EXPECT_EQ(least.lines.at(1).rows.size(), 1u);
    const std::string item = text(
        "SELECT p.item FROM dt d JOIN pt p ON p.map = d.map AND p.pda = d.pda WHERE d.store = 'ST01' AND d.doccode = "
        "'RS' ORDER BY p.item LIMIT 1");
    const Answer one = run({{"store", Value("ST01")}, {"item", Value(item)}});
    ASSERT_EQ(one.lines.at(1).rows.size(), 1u);
    EXPECT_EQ(one.lines.at(1).title.at("criteria_subtitle"), "Item: " + item);
    const Answer none = run({{"store", Value("NOWHERE")}});
    ASSERT_TRUE(none.parsed);
    EXPECT_TRUE(none.lines.at(1).rows.empty());
    EXPECT_FALSE(none.lines.at(1).footer);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
