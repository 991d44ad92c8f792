// The database scripts of both data sources create a table for every loyalty, gift-exchange and sales-copy record
// class, with exactly the class's columns, its key, and the lookup indexes; the shipped database files hold them.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "DbTestSupport.h"
#include "orm/NEBDbConnection.h"
#include "records/CustomerLoyal.h"
#include "records/Gt.h"
#include "records/GtShipping.h"
#include "records/Loyal.h"
#include "records/LoyalExchangeGift.h"
#include "records/LoyaltyPolicy.h"
#include "records/LoyaltyPolicyData.h"
#include "records/LoyaltyPolicyScenario.h"
#include "records/PtLoyal.h"
#include "records/PtSales.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;

namespace {

// Both tests end in this helper, so the schema built from the script and the database files
// shipped ready-made are held to one list of record classes and index names. It needs the file
// together with the key that opens it. A new loyalty, gift-exchange or sales-copy record class has
// to be added to the first list, and its lookup indexes to the second, or neither test will check
// them.
void expectTablesOfTheRecords(const std::string& file, const std::string& key) {
    expectTablesOfRecordClasses(
        file, key,
        {&Loyal::staticOrmClass(), &CustomerLoyal::staticOrmClass(), &CustomerLoyalPerStore::staticOrmClass(),
         &LoyaltyPolicyScenario::staticOrmClass(), &LoyaltyPolicy::staticOrmClass(),
         &LoyaltyPolicyData::staticOrmClass(), &PtLoyal::staticOrmClass(), &PtLoyalLog::staticOrmClass(),
         &PtLoyalTemp::staticOrmClass(), &LoyalExchangeGift::staticOrmClass(), &Gt::staticOrmClass(),
         &GtLog::staticOrmClass(), &GtTemp::staticOrmClass(), &GtShipping::staticOrmClass(),
         &GtShippingLog::staticOrmClass(), &GtShippingTemp::staticOrmClass(), &PtSales::staticOrmClass(),
         &PtSalesLog::staticOrmClass()},
        {"customer_loyal_customer", "customer_loyal_per_store_customer", "loyalty_policy_data_policy",
         "pt_loyal_map_pda", "pt_loyal_temp_map_pda", "loyal_exchange_gift_club", "pt_sales_customer",
         "pt_loyal_log_transfer", "gt_log_transfer", "gt_shipping_log_transfer", "pt_sales_log_transfer"});
}

TEST(LoyaltyTablesScript, TheScriptsCreateEveryTableOfTheRecords) {
    // The two data sources must have equal scripts; that is why building one database from the
    // first script below is enough to check both.
    EXPECT_EQ(bundleSchema("Orvan_V3"), bundleSchema("Orvan_V3_Demo"));
    dbtest::useDatabaseBundle();
    const std::string file = dbtest::libraryFile("loyalty-scripts.sqlite");
    dbtest::createDatabase(file, "", bundleSchema("Orvan_V3"));
    expectTablesOfTheRecords(file, "");
}

TEST(LoyaltyTablesScript, TheShippedDatabasesHoldTheTables) {
    dbtest::useDatabaseBundle();
    for (const char* dataSource : {"Orvan_V3", "Orvan_V3_Demo"}) {
        SCOPED_TRACE(dataSource);
        const std::string copy = shippedDatabaseCopy(dataSource);  // makes the bundle's database key current
        // The key is read inside the loop and after the copy is made, because making the copy is
        // what sets it; a key read before the loop could belong to another database.
        expectTablesOfTheRecords(copy, NEBDbConnection::databaseKey());
    }
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
