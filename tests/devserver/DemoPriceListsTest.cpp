// The demo content of the stores' price lists: every demo store has collection prices for sales items the price list
// can show, and a store's first data brings its own prices only.
#include <gtest/gtest.h>

#include <string>

#include "CentralDatabase.h"
#include "DemoData.h"
#include "ProcedureRegistry.h"
#include "ServerProcedures.h"
#include "TestContainer.h"
#include "ns/Strings.h"

namespace {
namespace ORVAN_TEST_FILE {

using devserver::CentralDatabase;
using devserver::DemoData;
using ns::Value;

class DemoPriceListsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string file = ns::appendingPathComponent(testsupport::tempDir(), "central.sqlite");
        const std::string scripts = ns::appendingPathComponent(
            ns::appendingPathComponent(ORVAN_RESOURCES_DIR, "DatabaseScripts.bundle"), "Orvan_V3");
        DemoData::Outcome outcome = DemoData::Outcome::Kept;
        ns::Error error;
        ASSERT_TRUE(DemoData::prepareDatabase(file, scripts, "", &outcome, &error)) << error.localizedDescription();
        database = CentralDatabase::open(file);
    }
    long long count(const std::string& sql) { return database->query(sql).scalar().integerValue(); }
    std::unique_ptr<CentralDatabase> database;
};

TEST_F(DemoPriceListsTest, EveryStoreHasPricesOfActiveSalesItems) {
    const long long stores = count("SELECT count(*) FROM store");
    ASSERT_GT(stores, 0);
    EXPECT_EQ(count("SELECT count(DISTINCT store) FROM item_pricelist_collection"), stores);
    // The price list shows active items of sales item types: every priced item is one.
    EXPECT_GT(count("SELECT count(*) FROM item_pricelist_collection"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM item_pricelist_collection c LEFT JOIN item ON item.code = c.item LEFT JOIN "
                    "itemtype ON itemtype.code = item.itemtype WHERE ifnull(item.active, 0) <> 1 OR "
                    "ifnull(itemtype.vsales, 0) <> 1"),
              0);
    EXPECT_EQ(count("SELECT count(*) FROM item_pricelist_collection WHERE price IS NULL OR price <= 0"), 0);

    devserver::ProcedureCall call;
    call.name = devserver::ServerProcedures::kInitialization;
    call.arguments.push_back({"tbname", Value("log_other")});
    call.arguments.push_back({"store", Value("ST02")});
    std::size_t own = 0;
    for (const Value& row : devserver::ServerProcedures::initialization(*database, call)) {
        const std::string statement = row["Statement"].stringValue();
        if (statement.find("item_pricelist_collection") == std::string::npos) continue;
        EXPECT_EQ(statement.find("'ST01'"), std::string::npos) << statement;
        own += statement.find("'ST02'") != std::string::npos;
    }
    EXPECT_GT(own, 0u);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
