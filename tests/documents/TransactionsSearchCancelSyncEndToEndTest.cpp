// A finalised order cancelled from the document search (the confirmed cancellation) is sent by the synchroniser
// through the development web service over real HTTP on 127.0.0.1: the header and its lines reach the central
// database cancelled, with the device identifier, the document code and the item code (each holding a quote)
// intact.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "DevServer.h"
#include "DocumentsTestSupport.h"
#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/JSON.h"
#include "RecordSyncTest.h"
#include "ReferenceRows.h"
#include "SynchroDBTestSupport.h"
#include "WebServiceTestSupport.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "documents/TransactionsSearchViewController.h"
#include "ns/RunLoop.h"
#include "records/Document.h"
#include "records/Dt.h"
#include "records/Pt.h"
#include "shell/SynchroDelegateObject.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;
using namespace synctest;

constexpr const char* kQuotedDevice = "TAB'2";
constexpr const char* kQuotedDoccode = "OR'D";
constexpr const char* kQuotedItem = "IT'2";

class SetUpSynchroDelegate : public SynchroDelegateObject {
public:
    std::optional<bool> shouldBeEnabledSynchroDB(SynchroDB&) override { return true; }
};

class TransactionsSearchCancelSyncEndToEndTest : public apptest::RecordSyncTest {
protected:
    void SetUp() override {
        RecordSyncTest::SetUp();
        documentstest::useScreenResources();
        central = startCentralFromBundleScripts();
        webtest::pointClientAt(bundle, Value{{JSON_URL_SYNCHRO, webtest::hmacEntry(central->baseUrl(), "", kKey)}});
        useShippedSendLists();
        Globals::sharedSingletonInstance()->setPda(kQuotedDevice);
        recreateSynchro();
        synchro->setSynchroDelegate(std::make_shared<SetUpSynchroDelegate>());
        CheckConnection::sharedCheckConnection()->isConnectionEnabledForSynchroUrl();
        webtest::settledChecker();
        NEBOrmClass::uncacheAllModelsDictionary();
    }
};

TEST_F(TransactionsSearchCancelSyncEndToEndTest, ACancelledOrderReachesTheCentralDatabaseIntact) {
    apptest::saveRow<Document>({{"code", Value(kQuotedDoccode)}, {"type", Value(3)}, {"type_group", Value(1)}});
    auto dt = std::make_shared<Dt>();
    dt->initWithDefaultValues();
    dt->setMap(Value(910));
    dt->setDoccode(Value(kQuotedDoccode));
    dt->setStatus(Value(1));
    dt->saveOnConnection(nullptr);
    auto pt = std::make_shared<Pt>();
    pt->initWithDefaultValues();
    pt->setDtModel(dt);
    pt->setMap(dt->map());
    pt->setPda(dt->pda());
    pt->setLine(Value(1));
    pt->setItemValue(Value(kQuotedItem));
    pt->setItemIsSample(Value(0));
    pt->setItemIsProtected(Value(0));
    pt->setQty(Value(4));
    pt->saveOnConnection(nullptr);

    // Cancelled from the search screen: the row's cancel action, then "yes".
    auto screen = TransactionsSearchViewController::newViewController();
    screen->loadViewIfNeeded();
    auto header = Dt::initWithMap(Value(910), Value(kQuotedDevice));
    ASSERT_TRUE(header);
    ASSERT_TRUE(header->canBeCanceled());
    screen->runConfirmedAction("alertTitleCancelTransaction", header);
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return !ZOVProgressHUD::HUDForView(screen->view()); }, 20));
    EXPECT_EQ(localScalar("SELECT canceled FROM dt WHERE map = 910"), 1);
    EXPECT_EQ(localScalar("SELECT canceled FROM pt WHERE map = 910"), 1);

    sendingPass();

    EXPECT_EQ(localScalar("SELECT count(*) FROM dt_log WHERE log_transfer <> 1"), 0);
    EXPECT_EQ(localScalar("SELECT count(*) FROM pt_log WHERE log_transfer <> 1"), 0);
    const std::string dtColumns = "map,pda,doccode,status,canceled,store";
    EXPECT_EQ(centralRows(*central, "dt", dtColumns), localRows("dt", dtColumns));
    const std::string ptColumns = "map,pda,line,item,qty,canceled";
    EXPECT_EQ(centralRows(*central, "pt", ptColumns), localRows("pt", ptColumns));
    EXPECT_EQ(
        centralScalar(*central, "SELECT canceled FROM dt WHERE map = 910 AND pda = 'TAB''2' AND doccode = 'OR''D'"), 1);
    EXPECT_EQ(centralScalar(*central, "SELECT canceled FROM pt WHERE map = 910 AND pda = 'TAB''2' AND item = 'IT''2'"),
              1);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
