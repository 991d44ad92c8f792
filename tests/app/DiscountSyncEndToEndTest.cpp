// Discount value rows and collection prices entered on one device reach a second device through the development
// web service over real HTTP on 127.0.0.1; the collection-price refresh asks the service for what changed since
// the newest price the device holds.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/JSON.h"
#include "RecordSyncTest.h"
#include "records/DiscPolicy.h"
#include "records/DiscPolicyData.h"
#include "records/ItemPricelistCollection.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;
using namespace synctest;

namespace {

class DiscountSyncEndToEndTest : public apptest::RecordSyncTest {
protected:
    void SetUp() override {
        RecordSyncTest::SetUp();
        central = startCentralFromBundleScripts();
        central2 = startCentralFromBundleScripts();
        webtest::pointClientAt(bundle, Value{{JSON_URL_SYNCHRO, webtest::hmacEntry(central->baseUrl(), "", kKey)},
                                             {JSON_URL_SYNCHRO2, webtest::hmacEntry(central2->baseUrl(), "", kKey)}});
        useShippedSendLists();
        recreateSynchro();
        NEBOrmClass::uncacheAllModelsDictionary();
    }
};

TEST_F(DiscountSyncEndToEndTest, RowsSavedOnOneDeviceAreFoundOnTheSecond) {
    useManualClock();
    localExecute("INSERT INTO disc_policy (code, dim1, typeprice) VALUES ('PS', 'BRAND', 1)");
    auto row = std::make_shared<DiscPolicyData>();
    row->initWithDefaultValues();
    row->setDiscPolicyModel(DiscPolicy::cachedDiscPolicy("PS"));
    row->setDim1(Value("B'1; DROP TABLE disc_policy_data"));
    row->setValue(Value(12.5));
    row->setStore(Value("*"));
    row->saveOnConnection(nullptr);
    auto price = std::make_shared<ItemPricelistCollection>();
    price->initWithDefaultValues();
    price->setItem(Value("I'1"));
    price->setPrice(Value(19.99));
    price->saveOnConnection(nullptr);

    pass();
    EXPECT_EQ(localScalar("SELECT count(*) FROM disc_policy_data_log WHERE log_transfer <> 1"), 0);
    EXPECT_EQ(centralScalar(*central, "SELECT count(*) FROM disc_policy_data"), 1);
    EXPECT_EQ(centralScalar(*central, "SELECT count(*) FROM item_pricelist_collection"), 1);

    becomeSecondDevice();
    pass();
    std::shared_ptr<DiscPolicyData> found =
        DiscPolicyData::initWithMap(row->map().integerValue(), row->pda().stringValue());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->dim1(), Value("B'1; DROP TABLE disc_policy_data"));
    EXPECT_DOUBLE_EQ(found->value().doubleValue(), 12.5);
    EXPECT_EQ(found->line(), Value(1));
    std::shared_ptr<ItemPricelistCollection> foundPrice =
        ItemPricelistCollection::fetchItemPricelistCollectionForItem("I'1");
    ASSERT_TRUE(foundPrice);
    EXPECT_DOUBLE_EQ(foundPrice->price().doubleValue(), 19.99);
    EXPECT_EQ(localScalar("SELECT count(*) FROM disc_policy_data_log"), 0);
}

TEST_F(DiscountSyncEndToEndTest, TheCollectionRefreshBringsTheStoresPrices) {
    const std::string store = Globals::sharedSingletonInstance()->storeCode().value_or("");
    ns::Error error;
    ASSERT_TRUE(central->executeCentral(
        "INSERT INTO item_pricelist_collection (store, pda, item, price, dbupddate) VALUES ('" + store +
            "', 'SRV', 'I1', 5.5, '2026-01-01 10:00:00.000'), ('OTHER', 'SRV', 'I1', 7, '2026-01-01 10:00:00.000')",
        &error))
        << error.localizedDescription();

    // Without a reachable server nothing is asked and nothing changes.
    CheckConnection::sharedCheckConnection()->applyLastUrlIndex(kNoUrlIndex, ns::Error("unreachable", -1),
                                                                JSON_URL_SYNCHRO);
    ItemPricelistCollection::refreshDBDataFromSProcedure();
    EXPECT_FALSE(ItemPricelistCollection::tableHasRows());
    EXPECT_EQ(ItemPricelistCollection::refreshStatement().find("@dbupddate"), std::string::npos);

    CheckConnection::sharedCheckConnection()->applyLastUrlIndex(1, std::nullopt, JSON_URL_SYNCHRO);
    ItemPricelistCollection::refreshDBDataFromSProcedure();
    EXPECT_TRUE(ItemPricelistCollection::tableHasRows());
    EXPECT_EQ(localScalar("SELECT count(*) FROM item_pricelist_collection"), 1);  // the store's own only
    ASSERT_TRUE(ItemPricelistCollection::fetchItemPricelistCollectionForItem("I1"));
    // A later refresh names the newest price the device holds, as the database holds it.
    EXPECT_NE(ItemPricelistCollection::refreshStatement().find(", @dbupddate = '2026-01-01 10:00:00.000'"),
              std::string::npos)
        << ItemPricelistCollection::refreshStatement();
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
