// The free report's table model: cells typed by their column (unparsable numbers count 0 in sums and averages),
// rows with the cells their XML carries, sorting, filtering by begins-with or contains in any case with every
// character standing for itself, footers computed over the filtered rows and following the filter, CSV lines with
// the quoting a reader needs, and the copy the file preview lays out.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "ns/DateFormatter.h"
#include "ns/NumberFormatter.h"
#include "records/FReportLayoutTableSetup.h"
#include "reports/freereports/FReportColumnObject.h"
#include "reports/freereports/FReportRowObject.h"
#include "reports/freereports/FReportSetupObject.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;
using Columns = FReportRowObject::Columns;
using Texts = FReportRowObject::TextDictionary;

struct Definition {
    const char* colname;
    const char* title;
    const char* dataType;
    const char* footer;  // calc_data_footer, or null
    int hasSums;
    const char* align;
};

Columns columnsOf(const std::vector<Definition>& definitions) {
    Columns out;
    int sort = 0;
    for (const Definition& d : definitions) {
        auto c = std::make_shared<FReportLayoutTableSetup>();
        c->setFreport(Value("R1"));
        c->setLinenum(Value(1));
        c->setColname(Value(d.colname));
        c->setTitle(Value(d.title));
        c->setData_type(Value(d.dataType));
        c->setCalc_data_footer(d.footer ? Value(d.footer) : Value());
        c->setHas_sums(Value(d.hasSums));
        c->setAlign(Value(d.align));
        c->setWrap(Value(0));
        c->setSort(Value(++sort));
        out.push_back(c);
    }
    return out;
}

// The grid's part in a footer: it answers a footer cell with the table's computed value.
class GridStandIn : public FReportDelegate {
public:
    std::weak_ptr<FReportSetupObject> table;
    std::optional<Value> fReportColumnObjectGetColumnValueForType(FReportColumnObject& column, unsigned type) override {
        static const char* words[] = {"", "sum", "max", "min", "avg"};
        auto t = table.lock();
        if (!t || type > 4) return std::nullopt;
        return t->getComputedValueForColumn(column.columnName(), words[type]);
    }
};

std::string decimal(double v) { return GlobalFormatters::decimalFormatter()->stringFromNumber(v); }

std::vector<std::string> column(const FReportSetupObject::Rows& rows, const std::string& name) {
    std::vector<std::string> out;
    for (const auto& row : rows)
        out.push_back(row->rowTextDictionary().count(name) ? row->rowTextDictionary().at(name) : "-");
    return out;
}

class FReportTableModelTest : public apptest::AppRecordsTest {
protected:
    // A table of code, name and amount (sums) with a computed footer answered by the grid stand-in.
    std::shared_ptr<FReportSetupObject> salesTable(const std::vector<Texts>& rows) {
        auto table = std::make_shared<FReportSetupObject>();
        table->initializeReportsObjectForResultsArray(rows,
                                                      columnsOf({{"code", "Code", "char", nullptr, 0, "left"},
                                                                 {"name", "Name", "char", nullptr, 0, "left"},
                                                                 {"amount", "Amount", "numeric", "sum", 1, "right"}}));
        grid->table = table;
        if (table->footerReportRowObject()) table->footerReportRowObject()->setDelegate(grid);
        return table;
    }
    std::shared_ptr<GridStandIn> grid = std::make_shared<GridStandIn>();
};

TEST_F(FReportTableModelTest, CellsAreTypedByTheirColumnAndUnparsableNumbersCountZero) {
    struct Case {
        const char* dataType;
        const char* text;
        Value value;  // the stored value
        Value typed;  // getColumnValue
    };
    const ns::Date march = *GlobalFormatters::dbDateTimeFormatter()->dateFromString("2024-03-01 00:00:00");
    const std::vector<Case> cases = {
        {"numeric", "10.5", Value(10.5), Value(10.5)},
        {"NUMERIC", "abc", Value(), Value(0)},
        {"numeric", "", Value(), Value(0)},
        {"int", "1,000", Value(), Value(0)},  // no grouping in the server's numbers
        {"int", "7", Value(7.0), Value(7.0)},
        {"date", "2024-03-01", Value(), Value()},  // a date alone has no value: the full form is needed
        {"date", "2024-03-01 00:00:00", Value(march), Value(march)},
        {"char", "  ", Value("  "), Value("")},
        {"char", "A b", Value("A b"), Value("A b")},
        {"word", "x", Value("x"), Value("x")},  // an unknown type reads as text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dataType) + " " + c.text);
        FReportColumnObject cell;
        cell.applyColumnType(std::string(c.dataType));
        cell.applyTextValue(std::string(c.text));
        EXPECT_EQ(cell.columnValue(), c.value);
        EXPECT_EQ(cell.getColumnValue(), c.typed);
    }
    // A number put into a text column makes it numeric; a date into a number column makes it a date-time one.
    FReportColumnObject cell;
    cell.applyColumnType(std::string("char"));
    cell.applyColumnValue(Value(2.5));
    EXPECT_EQ(cell.columnDataType(), FReportLayoutTableSetup::kNumeric);
    EXPECT_EQ(cell.getTextValue(), decimal(2.5));
    cell.applyColumnValue(Value(march));
    EXPECT_EQ(cell.columnDataType(), FReportLayoutTableSetup::kDateTime);

    // 10.5, "abc" and "": the sum 10.5 and the average over the three rows 3.5.
    auto table = salesTable({{{"code", "A"}, {"name", "x"}, {"amount", "10.5"}},
                             {{"code", "B"}, {"name", "y"}, {"amount", "abc"}},
                             {{"code", "C"}, {"name", "z"}, {"amount", ""}}});
    EXPECT_EQ(table->getComputedValueForColumn("amount", "sum"), Value(10.5));
    EXPECT_EQ(table->getComputedValueForColumn("amount", "AVG"), Value(3.5));
    EXPECT_EQ(table->getComputedValueForColumn("amount", "max"), Value(10.5));
    EXPECT_EQ(table->getComputedValueForColumn("amount", "min"), Value(0));
    EXPECT_EQ(table->getComputedValueForColumn("name", "max"), Value("z"));
    EXPECT_EQ(table->getComputedValueForColumn("amount", "median"), Value());
    EXPECT_EQ(table->getComputedValueForColumn("amount", ""), Value());
    // Decimal sums: no binary tail.
    auto tenths = salesTable({{{"amount", "0.1"}}, {{"amount", "0.2"}}});
    EXPECT_EQ(tenths->getComputedValueForColumn("amount", "sum"), Value(0.3));
}

TEST_F(FReportTableModelTest, RowsCarryTheCellsOfTheirXmlAndTheHeaderAndFooterEveryColumn) {
    auto table = salesTable({{{"code", "A"}, {"amount", "3"}}, {{"code", "B"}, {"name", "n"}, {"amount", "4"}}});
    const auto& rows = table->reportObjectsArray();
    ASSERT_EQ(rows.size(), 2u);
    // The first row lacks "name": its amount moves one place left.
    EXPECT_EQ(rows[0]->getTotalColumns(), 2u);
    EXPECT_EQ(rows[0]->getColumnObjectAtIndex(1)->columnName(), "amount");
    EXPECT_EQ(rows[0]->getColumnObjectAtIndex(2), nullptr);
    EXPECT_EQ(rows[0]->getValueForColumn("name"), Value());
    EXPECT_EQ(rows[1]->getTotalColumns(), 3u);

    const auto& header = table->headerReportRowObject();
    ASSERT_TRUE(header);
    EXPECT_EQ(header->getTotalColumns(), 3u);
    EXPECT_EQ(header->getColumnObjectAtIndex(3), nullptr);
    auto amountTitle = header->getColumnObjectAtIndex(2);
    EXPECT_EQ(amountTitle->getTextValue(), "Amount");
    EXPECT_TRUE(amountTitle->isHeader());
    EXPECT_EQ(amountTitle->fontStyle(), FReportColumnObject::kFontStyleDemiBold);
    EXPECT_EQ(amountTitle->textWrap(), std::optional<std::int64_t>(1));
    EXPECT_EQ(amountTitle->getTextAligment(), ui::TextAlignment::Right);

    const auto& footer = table->footerReportRowObject();
    ASSERT_TRUE(footer);
    auto sum = footer->getColumnObjectAtIndex(2);
    EXPECT_TRUE(sum->isFooter());
    EXPECT_EQ(sum->fontSize(), FReportColumnObject::kFontSizeSmall);
    EXPECT_EQ(sum->computedDataType(), FReportLayoutTableSetup::kSum);
    EXPECT_EQ(sum->getTextValue(), decimal(7));
    EXPECT_EQ(footer->getColumnObjectAtIndex(0)->getTextValue(), "");  // no computation
    EXPECT_EQ(rows[0]->getColumnObjectAtIndex(0)->fontStyle(), FReportColumnObject::kFontStyleRegular);

    // The shown rows: header, data, footer; an empty table shows none of them.
    EXPECT_EQ(table->getFinalReportObjectsArray().size(), 4u);
    auto empty = salesTable({});
    EXPECT_FALSE(empty->hasData());
    EXPECT_FALSE(empty->hasHeader());
    EXPECT_FALSE(empty->hasFooter());
    EXPECT_TRUE(empty->getFinalReportObjectsArray().empty());

    // The server's footer takes the place of a computed one.
    auto served = std::make_shared<FReportSetupObject>();
    const Columns columns =
        columnsOf({{"code", "Code", "char", nullptr, 0, ""}, {"amount", "Amount", "numeric", "sum", 1, ""}});
    served->initializeReportsFooterObjectForDict({{"amount", "99.5"}}, columns);
    served->initializeReportsObjectForResultsArray({{{"code", "A"}, {"amount", "1"}}}, columns);
    ASSERT_TRUE(served->footerReportRowObject());
    EXPECT_EQ(served->footerReportRowObject()->getTotalColumns(), 1u);
    EXPECT_EQ(served->footerReportRowObject()->getValueForColumn("amount"), Value(99.5));
}

TEST_F(FReportTableModelTest, SortingTogglesOnOneColumnAndStartsAscendingOnAnother) {
    auto table = salesTable({{{"code", "B"}, {"name", "beta"}, {"amount", "2"}},
                             {{"code", "a"}, {"name", "Alpha"}, {"amount", "10"}},
                             {{"code", "C"}, {"name", "gamma"}, {"amount", "x"}}});
    struct Step {
        const char* column;
        bool refresh;
        std::vector<std::string> codes;
    };
    const std::vector<Step> steps = {
        {"amount", true, {"C", "B", "a"}},  // numbers by value, the unparsable one as 0
        {"amount", true, {"a", "B", "C"}},  // the same header again: the other way
        {"code", true, {"B", "C", "a"}},    // another header: ascending, case counting
        {"name", true, {"Alpha", "beta", "gamma"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.column);
        EXPECT_EQ(table->chekAndSortReportObjectsWithColumn(s.column), s.refresh);
        const std::string shown = std::string(s.column) == "name" ? "name" : "code";
        EXPECT_EQ(column(table->reportObjectsArray(), shown), s.codes);
        EXPECT_EQ(column(*table->filteredReportObjectsArray(), shown), s.codes);
    }
    // Header and footer stay where they are.
    auto shown = table->getFinalReportObjectsArray();
    EXPECT_EQ(shown.front(), table->headerReportRowObject());
    EXPECT_EQ(shown.back(), table->footerReportRowObject());
    // One row: nothing to sort.
    auto one = salesTable({{{"code", "A"}}});
    EXPECT_FALSE(one->chekAndSortReportObjectsWithColumn("code"));
    EXPECT_EQ(one->lastSortColumnName(), std::nullopt);
}

TEST_F(FReportTableModelTest, FilteringMatchesTextsInAnyCaseAndTheFooterFollows) {
    auto table = salesTable({{{"code", "ab1"}, {"name", "Crab \"big\" 50%"}, {"amount", "12"}},
                             {{"code", "XAB"}, {"name", "Slab*"}, {"amount", "120"}},
                             {{"code", "Q"}, {"name", "a\\b [x] 'y'"}, {"amount", "30"}},
                             {{"code", "R"}, {"name", "Stone"}, {"amount", "1.5"}}});
    struct Case {
        const char* filter;
        std::vector<std::string> codes;
        double sum;
    };
    const std::vector<Case> cases = {
        {"AB", {"ab1", "XAB"}, 132},  // "code" begins with, "name" contains, any case
        {"12", {"ab1", "XAB"}, 132},  // a number column's text begins with it
        {"2", {}, 0},                 // ... and only begins
        {"\"big\"", {"ab1"}, 12},     // every character stands for itself
        {"50%", {"ab1"}, 12},
        {"b*", {"XAB"}, 120},
        {"\\b [", {"Q"}, 30},
        {"'Y'", {"Q"}, 30},
        {"   ", {"ab1", "XAB", "Q", "R"}, 163.5},  // blank: no filter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        table->checkAndFilterReportObjectsWith(std::string(c.filter));
        EXPECT_EQ(column(*table->filteredReportObjectsArray(), "code"), c.codes);
        const auto& footer = table->footerReportRowObject();
        if (c.codes.empty()) {
            EXPECT_EQ(table->getComputedValueForColumn("amount", "sum"), Value());
            EXPECT_EQ(footer->rowTextDictionary().at("amount"), "");
        } else {
            EXPECT_EQ(table->getComputedValueForColumn("amount", "sum"), Value(c.sum));
            // The footer's kept texts follow the filter, as the grid shows it and the CSV writes it.
            EXPECT_EQ(footer->rowTextDictionary().at("amount"), decimal(c.sum));
            EXPECT_EQ(footer->getCSVStringForRowObjectWithSeparator(";"), "\"\";;" + decimal(c.sum));
        }
        // The header and footer stay while the table has data.
        EXPECT_EQ(table->getFinalReportObjectsArray().size(), c.codes.size() + 2);
    }
    // The same filter again changes nothing; a different one does.
    EXPECT_FALSE(table->checkAndFilterReportObjectsWith(std::nullopt));
    EXPECT_TRUE(table->checkAndFilterReportObjectsWith(std::string("st")));
    EXPECT_EQ(column(*table->filteredReportObjectsArray(), "code"), (std::vector<std::string>{"R"}));
    // Sorting keeps the filter; clearing it gives every row back in the sorted order.
    EXPECT_FALSE(table->chekAndSortReportObjectsWithColumn("amount"));  // one row passes: nothing to redraw
    EXPECT_TRUE(table->checkAndFilterReportObjectsWith(std::string("")));
    EXPECT_EQ(column(*table->filteredReportObjectsArray(), "code"), (std::vector<std::string>{"R", "ab1", "Q", "XAB"}));
}

TEST_F(FReportTableModelTest, CsvLinesQuoteWhatAReaderWouldSplit) {
    const Columns columns = columnsOf({{"item_code", "Item code", "char", nullptr, 0, ""},
                                       {"descr", "Description", "char", nullptr, 0, ""},
                                       {"doc_date", "Date", "datetime", nullptr, 0, ""},
                                       {"qty", "Quantity", "int", "sum", 1, "right"}});
    auto table = std::make_shared<FReportSetupObject>();
    table->initializeReportsObjectForResultsArray(
        {{{"item_code", "100"}, {"descr", "Shoes, red"}, {"doc_date", "2024-03-01 10:30:00"}, {"qty", "2"}},
         {{"item_code", "200"}, {"descr", "Belt"}, {"doc_date", "2024-03-02"}, {"qty", "1"}},
         {{"item_code", "3\"00"}, {"descr", "Bag; \"large\""}, {"doc_date", ""}, {"qty", "5"}},
         {{"item_code", "400"}, {"descr", "Two\nlines"}, {"doc_date", ""}, {"qty", "1"}}},
        columns);
    grid->table = table;
    table->footerReportRowObject()->setDelegate(grid);
    std::vector<std::string> lines;
    for (const auto& row : table->getFinalReportObjectsArray())
        lines.push_back(row->getCSVStringForRowObjectWithSeparator(";"));
    const std::vector<std::string> expected = {
        "\"Item code\";Description;Date;Quantity",
        "\"100\";\"Shoes, red\";2024-03-01;2",  // a date-typed "date" column: the date alone
        "\"200\";Belt;;1",                      // a date without its time has no value: empty
        "\"3\"\"00\";\"Bag; \"\"large\"\"\";;5",
        "\"400\";\"Two\nlines\";;1",
        "\"\";;;9",
    };
    EXPECT_EQ(lines, expected);
    // A row without cells gives an empty line.
    auto bare = FReportRowObject::initWithObject(Texts{}, columns);
    EXPECT_EQ(bare->getCSVStringForRowObjectWithSeparator(";"), "");
}

TEST_F(FReportTableModelTest, ACopySharesTheDataRowsAndKeepsTheFooterAsItWas) {
    auto table = salesTable({{{"code", "A"}, {"amount", "1"}}, {{"code", "B"}, {"amount", "2"}}});
    table->setReportTitle(std::string("Sales"));
    table->applyReportSubtitle(std::string("one"));
    table->addReportSubtitle(std::string("two"));
    table->addReportSubtitle(std::nullopt);
    table->setReportLeftColumns(1);
    table->chekAndSortReportObjectsWithColumn("amount");
    table->chekAndSortReportObjectsWithColumn("amount");
    table->checkAndFilterReportObjectsWith(std::string("b"));

    auto copy = table->copy();
    EXPECT_EQ(copy->reportTitle(), table->reportTitle());
    EXPECT_EQ(copy->reportSubtitlesArray(), (std::optional<std::vector<std::string>>{{"one", "two"}}));
    EXPECT_EQ(copy->reportSubtitle(), std::optional<std::string>("one"));
    EXPECT_EQ(copy->reportLeftColumns(), 1);
    EXPECT_EQ(copy->lastSortColumnName(), std::optional<std::string>("amount"));
    EXPECT_FALSE(copy->lastSortAsc());
    EXPECT_EQ(copy->lastFilterString(), std::optional<std::string>("b"));
    EXPECT_EQ(copy->reportObjectsArray(), table->reportObjectsArray());
    EXPECT_NE(copy->headerReportRowObject(), table->headerReportRowObject());
    EXPECT_NE(copy->footerReportRowObject(), table->footerReportRowObject());
    EXPECT_EQ(copy->footerReportRowObject()->delegate(), nullptr);
    // The copy's footer carries the filtered sum of the moment it was made.
    EXPECT_EQ(copy->footerReportRowObject()->rowTextDictionary().at("amount"), decimal(2));
    table->checkAndFilterReportObjectsWith(std::string(""));
    EXPECT_EQ(table->footerReportRowObject()->rowTextDictionary().at("amount"), decimal(3));
    EXPECT_EQ(copy->footerReportRowObject()->rowTextDictionary().at("amount"), decimal(2));
    table->applyReportSubtitle(std::nullopt);
    EXPECT_EQ(table->reportSubtitle(), std::nullopt);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
