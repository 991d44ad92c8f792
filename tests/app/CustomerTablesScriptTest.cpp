// The database scripts of both data sources create a table for every record class of the customer records, with
// exactly the class's columns, its key, and the lookup indexes; the shipped database files hold them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "AppTestSupport.h"
#include "DbTestSupport.h"
#include "orm/NEBDbConnection.h"
#include "records/Club.h"
#include "records/ClubCustomer.h"
#include "records/Customer.h"
#include "records/CustomerCard.h"
#include "records/CustomerNotes.h"
#include "records/CustomerSignature.h"
#include "records/CustomerTablesDbupddate.h"

using namespace apptest;

namespace {

const std::vector<const NEBOrmClass*>& recordClasses() {
    static const std::vector<const NEBOrmClass*> classes{&Customer::staticOrmClass(),
                                                         &CustomerLog::staticOrmClass(),
                                                         &CustomerCard::staticOrmClass(),
                                                         &CustomerCardLog::staticOrmClass(),
                                                         &CustomerNotes::staticOrmClass(),
                                                         &CustomerNotesLog::staticOrmClass(),
                                                         &CustomerSignature::staticOrmClass(),
                                                         &CustomerSignatureLog::staticOrmClass(),
                                                         &CustomerTablesDbupddate::staticOrmClass(),
                                                         &Club::staticOrmClass(),
                                                         &ClubCustomer::staticOrmClass(),
                                                         &ClubCustomerLog::staticOrmClass()};
    return classes;
}

std::vector<std::string> sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

// Checks the tables of a database file against the record classes.
void expectTablesOfTheRecords(const std::string& file, const std::string& key) {
    for (const NEBOrmClass* cls : recordClasses()) {
        SCOPED_TRACE(cls->name());
        dbtest::RawResult info = dbtest::raw(file, key, "PRAGMA table_info(" + cls->table() + ")");
        ASSERT_EQ(info.rc, SQLITE_OK) << info.message;
        std::vector<std::string> columns;
        std::vector<std::pair<int, std::string>> keyColumns;
        for (auto& row : info.namedRows) {
            columns.push_back(row["name"]);
            if (row["pk"] != "0") keyColumns.emplace_back(std::stoi(row["pk"]), row["name"]);
        }
        EXPECT_EQ(sorted(columns), sorted(cls->columnsNamesArray()));
        std::sort(keyColumns.begin(), keyColumns.end());
        std::vector<std::string> key;
        for (auto& [position, name] : keyColumns) key.push_back(name);
        EXPECT_EQ(key, cls->primaryKey());
    }
    dbtest::RawResult indexes =
        dbtest::raw(file, key,
                    "SELECT name FROM sqlite_master WHERE type = 'index' AND name IN ('customer_card_customer', "
                    "'customer_notes_customer', 'club_customer_customer', 'customer_log_transfer') ORDER BY name");
    ASSERT_EQ(indexes.rc, SQLITE_OK) << indexes.message;
    EXPECT_EQ(indexes.rows.size(), 4u);
}

TEST(CustomerTablesScript, BothDataSourcesRunTheSameScripts) {
    EXPECT_EQ(bundleSchema("Orvan_V3"), bundleSchema("Orvan_V3_Demo"));
}

TEST(CustomerTablesScript, TheScriptsCreateEveryTableOfTheRecords) {
    dbtest::useDatabaseBundle();
    const std::string file = dbtest::libraryFile("scripts.sqlite");
    dbtest::createDatabase(file, "", bundleSchema("Orvan_V3"));
    expectTablesOfTheRecords(file, "");
}

TEST(CustomerTablesScript, TheShippedDatabasesHoldTheTables) {
    dbtest::useDatabaseBundle();
    for (const char* dataSource : {"Orvan_V3", "Orvan_V3_Demo"}) {
        SCOPED_TRACE(dataSource);
        // A private copy: opening the shipped file must not change it.
        const std::string copy = dbtest::libraryFile(std::string(dataSource) + "-copy.sqlite");
        std::filesystem::copy_file(std::string(ORVAN_BUNDLE_DIR) + "/" + dataSource + ".sqlite", copy,
                                   std::filesystem::copy_options::overwrite_existing);
        testsupport::useBundle(ORVAN_BUNDLE_DIR);
        expectTablesOfTheRecords(copy, NEBDbConnection::databaseKey());
    }
}

}  // namespace
