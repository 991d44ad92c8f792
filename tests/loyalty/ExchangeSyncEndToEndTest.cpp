// A gift exchange saved on one device reaches the central database and a second device through the development web
// service over real HTTP on 127.0.0.1: its lines and shipping address, with codes and an address that hold a quote
// arriving intact.
#include <gtest/gtest.h>

#include "DevServer.h"
#include "GeneralClasses/JSON.h"
#include "RecordSyncTest.h"
#include "SynchroDBTestSupport.h"
#include "WebServiceTestSupport.h"
#include "loyalty/TransactionExchangeObject.h"
#include "loyalty/TransactionExchangeSaving.h"
#include "records/Customer.h"
#include "records/Gt.h"
#include "records/GtShipping.h"
#include "records/LoyalExchangeGift.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;
using namespace synctest;

class ExchangeSyncEndToEndTest : public apptest::RecordSyncTest {
protected:
    void SetUp() override {
        RecordSyncTest::SetUp();
        central = startCentralFromBundleScripts();
        central2 = startCentralFromBundleScripts();
        webtest::pointClientAt(bundle, Value{{JSON_URL_SYNCHRO, webtest::hmacEntry(central->baseUrl(), "", kKey)},
                                             {JSON_URL_SYNCHRO2, webtest::hmacEntry(central2->baseUrl(), "", kKey)}});
        useShippedSendLists();
        recreateSynchro();
        TransactionExchangeSaving::forgetGtTransferActiveForSend2();
        NEBOrmClass::uncacheAllModelsDictionary();
    }
    void TearDown() override {
        TransactionExchangeSaving::forgetGtTransferActiveForSend2();
        RecordSyncTest::TearDown();
    }
    // A gift of the club's catalogue as the device reads it.
    static std::shared_ptr<LoyalExchangeGift> gift(const std::string& item, double qty, double loyal) {
        auto g = std::make_shared<LoyalExchangeGift>();
        g->setClub(Value("GO'LD"));
        g->setItem(Value(item));
        g->setQty(Value(qty));
        g->setLoyal(Value(loyal));
        g->setChange_qty(Value(1));
        g->setActive(Value(1));
        return g;
    }
};

TEST_F(ExchangeSyncEndToEndTest, AnExchangeSavedOnOneDeviceIsFoundOnTheSecond) {
    localExecute("INSERT INTO customer (code, fname, lname, active) VALUES ('C''1', 'Maria', 'O''Brien', 1)");

    auto exchange = std::make_shared<TransactionExchangeObject>();
    exchange->setCustomer(Customer::initWithCustomer("C'1"));
    for (const auto& g : {gift("G'2", 2, 150), gift("MUG;--", 1, 20)}) {
        auto line = std::make_shared<Gt>();
        line->initWithLoyalExchangeGift(g);
        line->setCustomer(Value(exchange->getCustomerCode()));
        line->setMap(exchange->getMap());
        ASSERT_TRUE(exchange->addExchangeItem(line, g));
    }
    exchange->checkAndCreateExchangedItemsShipping();
    ASSERT_TRUE(exchange->gtShipping());
    exchange->gtShipping()->setAddress(Value("O'Connell St; DROP TABLE gt"));
    exchange->gtShipping()->setCity(Value("Dún Laoghaire"));
    auto records = TransactionExchangeSaving::recordsToSave(*exchange);
    ASSERT_TRUE(records);
    ns::Error error;
    ASSERT_TRUE(TransactionExchangeSaving::saveRecords(*exchange, *records, &error)) << error.domain;
    const Value map = exchange->getMap();
    const std::string pda = exchange->getPda();

    pass();

    EXPECT_EQ(localScalar("SELECT count(*) FROM gt_log WHERE log_transfer <> 1"), 0);
    const std::string gtColumns = "map,pda,club,item,qty,loyal,customer";
    EXPECT_EQ(centralRows(*central, "gt", gtColumns), localRows("gt", gtColumns));
    EXPECT_EQ(centralRows(*central, "gt", gtColumns).size(), 2u);
    const std::string shippingColumns = "map,pda,address,city";
    EXPECT_EQ(centralRows(*central, "gt_shipping", shippingColumns), localRows("gt_shipping", shippingColumns));

    becomeSecondDevice();
    ASSERT_TRUE(Gt::fetchGtForMap(map, pda).empty());
    pass();

    Gt::Gts lines = Gt::fetchGtForMap(map, pda);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines.front()->item(), Value("G'2"));
    EXPECT_EQ(lines.front()->club(), Value("GO'LD"));
    EXPECT_EQ(lines.front()->customer(), Value("C'1"));
    EXPECT_EQ(lines.back()->item(), Value("MUG;--"));
    auto shipping = GtShipping::initWithMap(map, pda);
    ASSERT_TRUE(shipping);
    EXPECT_EQ(shipping->address(), Value("O'Connell St; DROP TABLE gt"));
    EXPECT_EQ(shipping->city(), Value("Dún Laoghaire"));
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
