// The database scripts of both data sources create a table for every item record class, with exactly the class's
// columns and key, and the indexes of the item lookups; the shipped database files hold them.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "DbTestSupport.h"
#include "orm/NEBDbConnection.h"
#include "records/Brand.h"
#include "records/DepBrd.h"
#include "records/DepbrdSales.h"
#include "records/Item.h"
#include "records/ItemAvailabilityGroup.h"
#include "records/ItemAvailabilityGroupPerPolicy.h"
#include "records/ItemAvailabilityPolicy.h"
#include "records/ItemAvailabilityScenario.h"
#include "records/ItemBalanceInventory.h"
#include "records/ItemBalanceSales.h"
#include "records/ItemBatchNumber.h"
#include "records/ItemPricelistData.h"
#include "records/Itemcategory.h"
#include "records/ItemcategoryPerBrand.h"
#include "records/Itemtype.h"
#include "records/Preorderdt.h"
#include "records/Preorderpt.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;

namespace {

void expectItemTables(const std::string& file, const std::string& key) {
    expectTablesOfRecordClasses(file, key,
                                {&Item::staticOrmClass(),
                                 &ItemLangDescr::staticOrmClass(),
                                 &Itemtype::staticOrmClass(),
                                 &ItemtypeLangDescr::staticOrmClass(),
                                 &Itemcategory::staticOrmClass(),
                                 &ItemcategoryLangDescr::staticOrmClass(),
                                 &ItemcategoryPerBrand::staticOrmClass(),
                                 &Brand::staticOrmClass(),
                                 &DepBrd::staticOrmClass(),
                                 &DepbrdSales::staticOrmClass(),
                                 &ItemBalanceInventory::staticOrmClass(),
                                 &ItemBalanceSales::staticOrmClass(),
                                 &ItemPricelistData::staticOrmClass(),
                                 &ItemBatchNumber::staticOrmClass(),
                                 &ItemAvailabilityPolicy::staticOrmClass(),
                                 &ItemAvailabilityGroup::staticOrmClass(),
                                 &ItemAvailabilityGroupPerPolicy::staticOrmClass(),
                                 &ItemAvailabilityScenario::staticOrmClass(),
                                 &Preorderdt::staticOrmClass(),
                                 &Preorderpt::staticOrmClass()},
                                {"item_brand", "item_availability_group_item", "item_balance_inventory_store",
                                 "item_pricelist_data_item", "item_batch_number_batch",
                                 "item_availability_group_per_policy_policy", "preorderdt_store", "preorderpt_item"});
}

TEST(ItemTablesScript, BothDataSourcesCreateEveryItemTable) {
    dbtest::useDatabaseBundle();
    for (const char* dataSource : {"Orvan_V3", "Orvan_V3_Demo"}) {
        SCOPED_TRACE(dataSource);
        const std::string file = dbtest::libraryFile(std::string("items-") + dataSource + ".sqlite");
        dbtest::createDatabase(file, "", bundleSchema(dataSource));
        expectItemTables(file, "");
    }
}

TEST(ItemTablesScript, TheShippedDatabasesHoldTheItemTables) {
    dbtest::useDatabaseBundle();
    for (const char* dataSource : {"Orvan_V3", "Orvan_V3_Demo"}) {
        SCOPED_TRACE(dataSource);
        const std::string copy = shippedDatabaseCopy(dataSource);  // makes the bundle's key settings current
        expectItemTables(copy, NEBDbConnection::databaseKey());
    }
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
