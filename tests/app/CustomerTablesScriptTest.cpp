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

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;

namespace {

// Compares the tables made by the bundle's database scripts, and those in the shipped database
// files, with the ORM classes of the customer records. One list of class descriptors feeds a
// single check, which runs on a database built from the scripts and on a copy of each data
// source's file. A record class that is not in the list goes unchecked here, so a new one has to
// be added to it.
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

// The key has to be the one the file was created with. The four names are the lookup indexes
// expected on top of what the classes themselves describe.
void expectTablesOfTheRecords(const std::string& file, const std::string& key) {
    expectTablesOfRecordClasses(
        file, key, recordClasses(),
        {"customer_card_customer", "customer_notes_customer", "club_customer_customer", "customer_log_transfer"});
}

TEST(CustomerTablesScript, BothDataSourcesRunTheSameScripts) {
    // This equality lets the next test build a database from Orvan_V3 alone and still speak for
    // the demo data source.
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
        // Names the data source in a failure, since the same check runs once for each.
        SCOPED_TRACE(dataSource);
        const std::string copy = shippedDatabaseCopy(dataSource);
        expectTablesOfTheRecords(copy, NEBDbConnection::databaseKey());
    }
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
