// Helpers of the synchronisation settings and status tests: a private copy of the SynchroBundle fixture as the main
// bundle, with the main local database (encrypted with the bundle's key) holding the synchro_status table, and raw
// reads of that database past the record layer.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DbTestSupport.h"
#include "GeneralClasses/AuthenticationClass.h"
#include "SetupClasses/DatabaseScriptsBundle.h"
#include "SetupClasses/SetupIpad.h"
#include "Synchro/SynchroDB.h"
#include "Synchro/SynchroMethods.h"
#include "TestContainer.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBOrmModel.h"

namespace synchrotest {

inline constexpr const char* kSynchroStatusSchema =
    "CREATE TABLE synchro_status (packet VARCHAR(60) NOT NULL, tbname VARCHAR(60) NOT NULL, tipos VARCHAR(10) NOT "
    "NULL, status INTEGER, status_date DATETIME, error_code INTEGER, error_text TEXT, total_statements INTEGER, "
    "statements INTEGER, lastdate DATETIME, lastid INTEGER, PRIMARY KEY (packet, tbname, tipos));";

// The main database file.
inline std::string database() { return dbtest::libraryFile(dbtest::kMainFile); }

// Points the main bundle at a private copy of a fixture bundle and forgets what the process kept of earlier tests:
// settings, tokens, and the upgrade-procedure progress and setup records left in the container. Answers the copy's
// folder.
inline std::string useSynchroFixture(const std::string& name) {
    std::string bundle = testsupport::useFixtureCopy(name);
    std::filesystem::remove(DatabaseScriptsBundle::getPlistPath());
    std::filesystem::remove(SetupIpad::setupStoresPath());
    SetupIpad::resetInitializedStoreCodesForTesting();
    NEBOrmModel::resetDatasourceNameForTesting();
    AuthenticationClass::resetForTesting();
    SynchroMethods::resetProcessStateForTesting();
    SynchroDB::resetProcessStateForTesting();
    return bundle;
}

// useSynchroFixture("SynchroBundle"), and the main database with the synchro_status table.
inline std::string useSynchroBundle() {
    std::string bundle = useSynchroFixture("SynchroBundle");
    dbtest::createDatabase(database(), NEBDbConnection::databaseKey(), kSynchroStatusSchema);
    return bundle;
}

// The rows of a query on the main database, every value as text ("NULL" for NULL); fails the test on an error.
inline std::vector<std::vector<std::string>> rows(const std::string& sql) {
    dbtest::RawResult result = dbtest::raw(database(), NEBDbConnection::databaseKey(), sql);
    EXPECT_EQ(result.rc, SQLITE_OK) << result.message;
    return result.rows;
}

}  // namespace synchrotest
