// The database scripts of both data sources create a table for every user, store, trace, notification and
// reference record class, with exactly the class's columns and key, and the lookup indexes; the shipped database
// files hold them; the bundle names the newest version.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "AppTestSupport.h"
#include "DbTestSupport.h"
#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "SetupClasses/InfoPlist.h"
#include "orm/NEBDbConnection.h"
#include "records/Country.h"
#include "records/CountryDialCode.h"
#include "records/Department.h"
#include "records/Iuser.h"
#include "records/IuserPinPolicy.h"
#include "records/Language.h"
#include "records/Notifcategory.h"
#include "records/Notification.h"
#include "records/Origin.h"
#include "records/PdaTrace.h"
#include "records/Store.h"
#include "records/StoreGroup.h"
#include "records/Title.h"
#include "records/Userstore.h"

using namespace apptest;

namespace {

const std::vector<const NEBOrmClass*>& recordClasses() {
    static const std::vector<const NEBOrmClass*> classes{
        &Iuser::staticOrmClass(),           &IuserPinPolicy::staticOrmClass(), &Store::staticOrmClass(),
        &StoreGroup::staticOrmClass(),      &Userstore::staticOrmClass(),      &Department::staticOrmClass(),
        &PdaTrace::staticOrmClass(),        &PdaTraceLog::staticOrmClass(),    &Notification::staticOrmClass(),
        &Notifcategory::staticOrmClass(),   &Country::staticOrmClass(),        &CountryLangDescr::staticOrmClass(),
        &CountryDialCode::staticOrmClass(), &Language::staticOrmClass(),       &Title::staticOrmClass(),
        &TitleLangDescr::staticOrmClass(),  &Origin::staticOrmClass(),         &OriginLangDescr::staticOrmClass()};
    return classes;
}

std::vector<std::string> sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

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
        std::vector<std::string> expected;
        const auto& modelOnly = cls->columnsThatExistInModelButNotInDatabase();
        for (const std::string& column : cls->columnsNamesArray())
            if (std::find(modelOnly.begin(), modelOnly.end(), column) == modelOnly.end()) expected.push_back(column);
        EXPECT_EQ(sorted(columns), sorted(expected));
        std::sort(keyColumns.begin(), keyColumns.end());
        std::vector<std::string> keyNames;
        for (auto& [position, name] : keyColumns) keyNames.push_back(name);
        EXPECT_EQ(keyNames, cls->primaryKey());
    }
    dbtest::RawResult indexes = dbtest::raw(
        file, key,
        "SELECT name FROM sqlite_master WHERE type = 'index' AND name IN ('userstore_iuser', 'store_country', "
        "'title_country', 'notification_fdateactive', 'pda_trace_log_transfer') ORDER BY name");
    ASSERT_EQ(indexes.rc, SQLITE_OK) << indexes.message;
    EXPECT_EQ(indexes.rows.size(), 5u);
}

TEST(UserStoreTablesScript, TheScriptsCreateEveryTableOfTheRecords) {
    dbtest::useDatabaseBundle();
    const std::string file = dbtest::libraryFile("scripts.sqlite");
    dbtest::createDatabase(file, "", bundleSchema("Orvan_V3"));
    expectTablesOfTheRecords(file, "");
}

TEST(UserStoreTablesScript, TheShippedDatabasesHoldTheTablesAndTheBundleNamesTheVersion) {
    dbtest::useDatabaseBundle();
    for (const char* dataSource : {"Orvan_V3", "Orvan_V3_Demo"}) {
        SCOPED_TRACE(dataSource);
        const std::string copy = dbtest::libraryFile(std::string(dataSource) + "-copy.sqlite");
        std::filesystem::copy_file(std::string(ORVAN_BUNDLE_DIR) + "/" + dataSource + ".sqlite", copy,
                                   std::filesystem::copy_options::overwrite_existing);
        testsupport::useBundle(ORVAN_BUNDLE_DIR);
        // The database key is read from the bundle's settings, which an earlier test in the process may have read.
        GeneralAppSettingsPlist::resetCacheForTesting();
        expectTablesOfTheRecords(copy, NEBDbConnection::databaseKey());
        EXPECT_TRUE(std::filesystem::exists(std::string(ORVAN_RESOURCES_DIR) + "/DatabaseScripts.bundle/" + dataSource +
                                            "/" + InfoPlist::dbVersion().stringValue() + ".plist"));
    }
}

}  // namespace
