// The demo content's dates as a device reads them: the rows of every table a record class reads, copied from a
// central database filled with the demo content (as the server's statements bring them, quoted values) into a
// device's database made from the bundle's scripts, then read through the record classes. A date field whose stored
// text the record cannot read is no date on the device: its screens show none and its checks see none.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "CentralDatabase.h"
#include "DemoData.h"
#include "TestContainer.h"
#include "ns/FileManager.h"
#include "ns/Strings.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBOrmModel.h"
#include "records/Preorderdt.h"

namespace {
namespace ORVAN_TEST_FILE {

using devserver::CentralDatabase;
using devserver::DemoData;

std::string quotedName(const std::string& name) { return "\"" + name + "\""; }

class WrittenDemoDatesTest : public apptest::AppRecordsTest {
protected:
    void SetUp() override {
        AppRecordsTest::SetUp();
        useOneConnection();
        const std::string file = ns::appendingPathComponent(testsupport::tempDir(), "demo-central.sqlite");
        const std::string scripts = ns::appendingPathComponent(
            ns::appendingPathComponent(ORVAN_RESOURCES_DIR, "DatabaseScripts.bundle"), "Orvan_V3");
        DemoData::Outcome outcome = DemoData::Outcome::Kept;
        ns::Error error;
        ASSERT_TRUE(DemoData::prepareDatabase(file, scripts, "", &outcome, &error)) << error.localizedDescription();
        central = CentralDatabase::open(file);
        ASSERT_TRUE(central);
    }

    std::vector<std::string> centralColumns(const std::string& table) {
        std::vector<std::string> names;
        for (const auto& row : central->query("PRAGMA table_info(" + quotedName(table) + ")").rows)
            names.push_back(row.at(1).stringValue());
        return names;
    }
    static std::vector<std::string> deviceColumns(const std::string& table) {
        std::vector<std::string> names;
        for (auto& row : apptest::rawRows("PRAGMA table_info(" + quotedName(table) + ")")) names.push_back(row["name"]);
        return names;
    }

    // Copies the central rows of the table into the device's table, the columns both have, as statements with
    // quoted values; the number of rows copied.
    std::size_t copyRows(const std::string& table) {
        const std::vector<std::string> device = deviceColumns(table);
        std::string names, values;
        for (const std::string& column : centralColumns(table)) {
            if (std::find(device.begin(), device.end(), column) == device.end()) continue;
            names += (names.empty() ? "" : ", ") + quotedName(column);
            values += std::string(values.empty() ? "" : " || ', ' || ") + "quote(" + quotedName(column) + ")";
        }
        if (names.empty()) return 0;
        std::vector<std::string> statements;
        const std::string insert = "INSERT OR REPLACE INTO " + quotedName(table) + " (" + names + ") VALUES (";
        for (const auto& row : central->query("SELECT " + values + " FROM " + quotedName(table)).rows)
            statements.push_back(insert + row.at(0).stringValue() + ")");
        if (statements.empty()) return 0;
        ns::Error error;
        EXPECT_TRUE(NEBDbConnection::executeStatementsFromArray(statements, &error))
            << table << ": " << error.localizedDescription();
        return statements.size();
    }

    std::unique_ptr<CentralDatabase> central;
};

// Every date field of every record class, over every demo row that holds a text in it, reads as a date.
TEST_F(WrittenDemoDatesTest, EveryStoredDateOfTheDemoReadsAsADateThroughItsRecord) {
    std::set<std::string> centralTables;
    for (const auto& row : central->query("SELECT name FROM sqlite_master WHERE type = 'table'").rows)
        centralTables.insert(row.at(0).stringValue());

    std::set<std::string> copied;
    struct Unread {
        std::size_t rows{0};
        std::string first;
    };
    std::map<std::string, Unread> unread;  // by "table.column (Class)"
    std::set<std::string> checked;         // "table.column" with at least one stored text
    for (const NEBOrmClass* cls : NEBOrmClass::rootOrmClass().allModelSubclasses()) {
        const std::string& table = cls->table();
        if (!centralTables.count(table)) continue;
        const std::vector<std::string> device = deviceColumns(table);
        if (device.empty()) continue;
        if (copied.insert(table).second) copyRows(table);

        // The class's stored date fields that the device's table has.
        const std::vector<std::string>& modelOnly = cls->columnsThatExistInModelButNotInDatabase();
        std::vector<std::string> columns, dates;
        for (std::size_t i = 0; i < cls->columnsNamesArray().size(); ++i) {
            const std::string& column = cls->columnsNamesArray()[i];
            if (std::find(modelOnly.begin(), modelOnly.end(), column) != modelOnly.end()) continue;
            if (std::find(device.begin(), device.end(), column) == device.end()) continue;
            columns.push_back(column);
            if (cls->columnTypesArray()[i] == "NSDate") dates.push_back(column);
        }
        if (dates.empty()) continue;

        std::string selected, texts;
        for (const std::string& column : columns) selected += (selected.empty() ? "" : ", ") + quotedName(column);
        for (const std::string& column : dates)
            texts += (texts.empty() ? "" : ", ") + std::string("CAST(") + quotedName(column) + " AS TEXT) AS " +
                     quotedName(column);
        const std::string order = " FROM " + quotedName(table) + " ORDER BY rowid";
        const ns::Value records = NEBDbConnection::classQuery("SELECT " + selected + order, cls);
        const auto stored = apptest::rawRows("SELECT " + texts + order);
        ASSERT_EQ(records.count(), stored.size()) << table;
        for (std::size_t r = 0; r < stored.size(); ++r) {
            const auto record = records.at(r).objectAs<NEBOrmModel>();
            ASSERT_TRUE(record) << table;
            for (const std::string& column : dates) {
                const std::string& text = stored[r].at(column);
                if (text == "NULL" || ns::isBlank(text)) continue;
                checked.insert(table + "." + column);
                if (record->valueForKey(column).isDate()) continue;
                Unread& entry = unread[table + "." + column + " (" + cls->name() + ")"];
                if (entry.rows++ == 0) entry.first = text;
            }
        }
    }

    std::string report;
    for (const auto& [field, what] : unread)
        report += "\n  " + field + ": " + std::to_string(what.rows) + " rows, such as \"" + what.first + "\"";
    EXPECT_TRUE(unread.empty()) << "date texts the device reads as no date:" << report;
    // The check saw the dates a person meets on the device: the customers', their activities', consents' and
    // notes', the items', the store documents' and the change stamps.
    for (const char* field : {"customer.curdate", "at.start", "customer_term.expiredate", "customer_notes.curdate",
                              "term_param_per_store.fdateactive", "item.insdate", "dt.insdate", "dt.dbupddate"})
        EXPECT_TRUE(checked.count(field)) << field << " holds no demo date to read";
}

// The change stamps keep the server's own form, with milliseconds: the devices send the newest one back as it
// stands and the server compares it with its rows as text (a stamp without them would sort before the same moment
// with them, and the same rows would come again), and a pre-order's lines are read as new as the server says only
// when their stamps read in that form.
TEST_F(WrittenDemoDatesTest, ChangeStampsKeepTheServersMillisecondsAndThePreordersLinesAreNotFetchedAgain) {
    const std::string stamp =
        "'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9].[0-9][0-9][0-9]'";
    std::size_t stamped = 0;
    for (const auto& tableRow : central->query("SELECT name FROM sqlite_master WHERE type = 'table'").rows) {
        const std::string table = tableRow.at(0).stringValue();
        for (const std::string& name : centralColumns(table)) {
            if (name != "dbupddate" && name != "pt_max_dbupddate") continue;
            const std::string column = quotedName(name);
            const std::string rows = " FROM " + quotedName(table) + " WHERE " + column + " IS NOT NULL";
            stamped += static_cast<std::size_t>(central->query("SELECT count(*)" + rows).scalar().integerValue());
            EXPECT_EQ(central->query("SELECT count(*)" + rows + " AND CAST(" + column + " AS TEXT) NOT GLOB " + stamp)
                          .scalar()
                          .integerValue(),
                      0)
                << table << "." << name;
        }
    }
    EXPECT_GT(stamped, 0u);

    copyRows("preorderdt");
    copyRows("preorderpt");
    for (const long long prid : {1LL, 2LL}) {
        auto preorder = Preorderdt::initWithPreorderId(ns::Value(prid));
        ASSERT_TRUE(preorder) << prid;
        EXPECT_FALSE(preorder->shouldRefreshPreordetPt()) << prid;
    }
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
