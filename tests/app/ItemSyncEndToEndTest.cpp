// Item reference data written on the server reaches both devices through the development web service over real
// HTTP on 127.0.0.1: items, types, stock, prices and pre-orders are found on each device after a synchronisation,
// a balance kept on one device stays there, and the stock of an item across stores comes from the server's
// procedure with every item code as one value.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "DevServer.h"
#include "GeneralClasses/JSON.h"
#include "RecordSyncTest.h"
#include "SynchroDBTestSupport.h"
#include "WebServiceTestSupport.h"
#include "records/Item.h"
#include "records/ItemBalanceInventory.h"
#include "records/ItemPricelistData.h"
#include "records/Itemtype.h"
#include "records/Preorderdt.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;
using namespace synctest;

namespace {

class ItemSyncEndToEndTest : public apptest::RecordSyncTest {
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

    void centralExecute(const std::string& sql) {
        ns::Error error;
        ASSERT_TRUE(central->executeCentral(sql, &error)) << error.localizedDescription() << " " << sql;
    }

    void serverItems() {
        centralExecute(
            "INSERT INTO store (code, descr, country, vatcat) VALUES ('S1', 'Centre', 'GR', 1), "
            "('S2', 'Harbour', 'GR', 1)");
        centralExecute("INSERT INTO itemtype (code, descr, vsales) VALUES ('T1', 'Shoes', 1)");
        centralExecute(
            "INSERT INTO item (code, descr, itemtype, price1, active) VALUES ('A1', 'O''Hara; boots', 'T1', 49.9, 1)");
        centralExecute(
            "INSERT INTO item_balance_inventory (item, store, qty_inventory, imp_qty, exp_qty) VALUES "
            "('A1', 'S1', 10, 3, 5), ('A1', 'S2', 4, 0, 0)");
        centralExecute(
            "INSERT INTO item_pricelist_data (itempolicy, item, fdateactive, tdateactive, price1) VALUES "
            "('P1', 'A1', '2000-01-01 00:00:00', NULL, 45)");
        centralExecute(
            "INSERT INTO preorderdt (prid, store, descr, fdateactive, tdateactive) VALUES "
            "(7, '*', 'Autumn', '2000-01-01 00:00:00', '2999-12-31 00:00:00')");
        centralExecute("INSERT INTO preorderpt (prid, line, item, qty) VALUES (7, 1, 'A1', 6)");
    }

    static void expectTheServerItems() {
        std::shared_ptr<Item> boots = Item::initWithItem("A1");
        ASSERT_TRUE(boots);
        EXPECT_EQ(boots->descr(), Value("O'Hara; boots"));
        ASSERT_TRUE(boots->itemtypeModel());
        EXPECT_EQ(boots->itemtypeModel()->itemTypeCategory(), 0u);
        EXPECT_DOUBLE_EQ(boots->itemBalanceInventoryObject()->stock(), 8);
        auto prices = ItemPricelistData::fetchItemPricelistDataForItemPolicy("P1", "A1", true);
        ASSERT_TRUE(prices);
        ASSERT_EQ(prices->size(), 1u);
        EXPECT_DOUBLE_EQ(prices->front()->price1().doubleValue(), 45);
        auto offered = Preorderdt::fetchActivePreorderDt();
        ASSERT_EQ(offered.size(), 1u);
        EXPECT_EQ(offered[0]->descr(), Value("Autumn"));
        auto items = Item::fetchPreorderItemsForPrid(Value(7));
        ASSERT_TRUE(items);
        ASSERT_EQ(items->size(), 1u);
        EXPECT_DOUBLE_EQ(items->front()->qty().doubleValue(), 6);
    }
};

TEST_F(ItemSyncEndToEndTest, ServerItemsAreFoundOnBothDevices) {
    serverItems();
    pass();
    expectTheServerItems();

    // The stock across stores comes from the server's procedure.
    ns::Error error;
    auto stores = ItemBalanceInventory::getOnlineItemBalanceInvPerItem("A1", &error);
    EXPECT_FALSE(error.isSet()) << error.localizedDescription();
    ASSERT_TRUE(stores);
    ASSERT_EQ(stores->size(), 2u);
    EXPECT_EQ((*stores)[0]->store(), Value("S1"));
    EXPECT_EQ((*stores)[0]->itemBalanceProcQuantity(), Value(8.0));
    EXPECT_EQ((*stores)[1]->store(), Value("S2"));
    EXPECT_EQ((*stores)[1]->itemBalanceType(), Value("STORE"));
    EXPECT_FALSE(ItemBalanceInventory::getOnlineItemBalanceInvPerItem("Z9", &error));
    EXPECT_FALSE(error.isSet());

    // A balance the device keeps (a finished document's quantities) is not sent.
    std::shared_ptr<ItemBalanceInventory> here = ItemBalanceInventory::initWithItem("A1");
    ASSERT_TRUE(here);
    here->setExp_qty(6);
    here->saveOnConnection(nullptr, false);
    pass();
    EXPECT_EQ(centralScalar(*central, "SELECT exp_qty FROM item_balance_inventory WHERE item = 'A1' AND store = 'S1'"),
              5);

    becomeSecondDevice();
    ASSERT_FALSE(Item::initWithItem("A1"));
    pass();
    expectTheServerItems();
}

TEST_F(ItemSyncEndToEndTest, EveryItemCodeReachesTheBalanceProcedureAsOneValue) {
    centralExecute("INSERT INTO store (code, descr, country, vatcat) VALUES ('S1', 'Centre', 'GR', 1)");
    for (const std::string& text : apptest::injectionCorpus()) {
        std::string quoted;
        for (char c : text) quoted += c == '\'' ? std::string("''") : std::string(1, c);
        centralExecute("INSERT INTO item_balance_inventory (item, store, qty_inventory) VALUES ('" + quoted +
                       "', 'S1', " + std::to_string(text.size()) + ")");
    }
    for (const std::string& text : apptest::injectionCorpus()) {
        SCOPED_TRACE(text);
        ns::Error error;
        auto stores = ItemBalanceInventory::getOnlineItemBalanceInvPerItem(text, &error);
        EXPECT_FALSE(error.isSet()) << error.localizedDescription();
        ASSERT_TRUE(stores);
        ASSERT_EQ(stores->size(), 1u);
        EXPECT_EQ((*stores)[0]->itemBalanceProcQuantity(), Value(static_cast<double>(text.size())));
    }
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
