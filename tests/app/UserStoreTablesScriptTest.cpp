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

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;

namespace {

// Both tests read this list, so a new record class is checked against the database only once it is
// added here. The list is a function-local static, built on the first call, so the
// staticOrmClass() calls run inside a test and not during the program's static initialisation.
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

// A database made from the scripts and a shipped one go through the same check, so the two cannot
// drift apart unnoticed. The names in braces are the lookup indexes.
void expectTablesOfTheRecords(const std::string& file, const std::string& key) {
    expectTablesOfRecordClasses(
        file, key, recordClasses(),
        {"userstore_iuser", "store_country", "title_country", "notification_fdateactive", "pda_trace_log_transfer"});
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
        // Names the data source in a failure message, since both rounds fail at the same lines.
        SCOPED_TRACE(dataSource);
        const std::string copy = shippedDatabaseCopy(dataSource);
        // The shipped files are opened with the app's own database key.
        expectTablesOfTheRecords(copy, NEBDbConnection::databaseKey());
        // The version comes from the app's info list, so raising it there without adding the
        // matching script fails here. For the demo source the path ends in
        // DatabaseScripts.bundle/Orvan_V3_Demo/, the version and .plist.
        EXPECT_TRUE(std::filesystem::exists(std::string(ORVAN_RESOURCES_DIR) + "/DatabaseScripts.bundle/" + dataSource +
                                            "/" + InfoPlist::dbVersion().stringValue() + ".plist"));
    }
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
