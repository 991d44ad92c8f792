// Gift rows, their shipping address and the loyalty points of a line saved on one device reach a second device
// through the development web service over real HTTP on 127.0.0.1: the first device sends its change logs, the
// central database (made from the bundle's own scripts) records the rows, and the second device fetches them.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "DevServer.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/JSON.h"
#include "RecordSyncTest.h"
#include "SynchroDBTestSupport.h"
#include "WebServiceTestSupport.h"
#include "records/Dt.h"
#include "records/Gt.h"
#include "records/GtShipping.h"
#include "records/PtLoyal.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;
using namespace synctest;

namespace {

class LoyaltySyncEndToEndTest : public apptest::RecordSyncTest {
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

TEST_F(LoyaltySyncEndToEndTest, AnExchangeAndLinePointsSavedOnOneDeviceAreFoundOnTheSecond) {
    useManualClock();
    const std::string firstDevice = Globals::sharedSingletonInstance()->pda();
    auto gift = std::make_shared<Gt>();
    gift->initWithDefaultValues();
    gift->setMap(Value(501));
    gift->setItem(Value("MUG'1"));
    gift->setClub(Value("GOLD"));
    gift->setQty(Value(2));
    gift->setLoyal(Value(150));
    gift->setCustomer(Value("C1"));
    gift->saveOnConnection(nullptr);

    auto shipping = std::make_shared<GtShipping>();
    shipping->initWithDefaultValues();
    shipping->setMap(Value(501));
    shipping->setCity(Value("Cork"));
    shipping->setNotes(Value("ring twice; DROP TABLE gt"));
    shipping->saveOnConnection(nullptr);

    auto points = std::make_shared<PtLoyal>();
    points->initWithDefaultValues();
    points->setMap(Value(900));
    points->setLine(Value(1));
    points->setClub(Value("GOLD"));
    points->setLoyalty_policy_data(Value(12));
    points->setLoyal(Value(-5));
    points->saveOnConnection(nullptr);

    pass();

    EXPECT_EQ(localScalar("SELECT count(*) FROM gt_log WHERE log_transfer <> 1"), 0);
    EXPECT_EQ(localScalar("SELECT count(*) FROM pt_loyal_log WHERE log_transfer <> 1"), 0);
    EXPECT_EQ(centralRows(*central, "gt", "map,pda,item,club,qty,loyal,customer"),
              localRows("gt", "map,pda,item,club,qty,loyal,customer"));
    EXPECT_EQ(centralScalar(*central, "SELECT count(*) FROM gt_shipping WHERE city = 'Cork'"), 1);
    EXPECT_EQ(centralScalar(*central, "SELECT loyal FROM pt_loyal WHERE map = 900"), -5);

    becomeSecondDevice();
    ASSERT_TRUE(Gt::fetchGtForMap(Value(501), firstDevice).empty());
    pass();

    auto rows = Gt::fetchGtForMap(Value(501), firstDevice, true);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front()->item(), Value("MUG'1"));
    EXPECT_EQ(rows.front()->loyal(), Value(150));
    auto address = GtShipping::initWithMap(Value(501), firstDevice);
    ASSERT_TRUE(address);
    EXPECT_EQ(address->notes(), Value("ring twice; DROP TABLE gt"));
    auto header = std::make_shared<Dt>();
    header->setMap(Value(900));
    header->setPda(Value(firstDevice));
    auto saved = PtLoyal::fetchPtLoyalsForDt(header);
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->size(), 1u);
    EXPECT_EQ(saved->front()->loyal(), Value(-5));
    EXPECT_EQ(localScalar("SELECT count(*) FROM gt_log"), 0);  // fetched rows go nowhere
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
