// The demo content of the stores' price lists: every demo store has collection prices for sales items the price list
// can show, and a store's first data brings its own prices only.
#include <gtest/gtest.h>

#include <string>

#include "CentralDatabase.h"
#include "DemoDatabaseTest.h"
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

class DemoPriceListsTest : public demotest::DemoDatabaseTest {};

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

    std::size_t own = 0;
    for (const std::string& statement : initialization("log_other", "ST02")) {
        if (statement.find("item_pricelist_collection") == std::string::npos) continue;
        EXPECT_EQ(statement.find("'ST01'"), std::string::npos) << statement;
        own += statement.find("'ST02'") != std::string::npos;
    }
    EXPECT_GT(own, 0u);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
