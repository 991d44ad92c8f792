// The application's synchronisation procedures against the development web service over real HTTP on 127.0.0.1:
// a sale with a customer sent in a pass leads to the loyalty recalculation, the session's download of the new
// points and UpdateCustomerLoyalsNotif; its lines lead to the item-balance calculation; a manual refresh applies a
// module's changes, saves its progress and tells the screens; hostile codes and dates reach the service intact.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "DevServer.h"
#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/JSON.h"
#include "RecordSyncTest.h"
#include "ReferenceRows.h"
#include "SetupClasses/SetupIpad.h"
#include "SynchroDBTestSupport.h"
#include "WebServiceTestSupport.h"
#include "ns/NotificationCenter.h"
#include "ns/OperationQueue.h"
#include "orm/AppDBConnection.h"
#include "orm/NEBDbConnection.h"
#include "records/CustomerModelMethods.h"
#include "records/Document.h"
#include "records/Dt.h"
#include "records/Pt.h"
#include "records/PtLoyal.h"
#include "records/Store.h"
#include "records/SynchroTableDbupddate.h"
#include "shell/GlobalsDelegateObject.h"
#include "shell/SynchroDelegateObject.h"
#include "shell/SynchroGetProcedures.h"
#include "shell/SynchroSendProcedures.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;
using namespace synctest;

namespace {

// The application's delegate with the device setup taken as done.
class SetUpSynchroDelegate : public SynchroDelegateObject {
public:
    std::optional<bool> shouldBeEnabledSynchroDB(SynchroDB&) override { return true; }
};

class SynchroProceduresEndToEndTest : public apptest::RecordSyncTest {
protected:
    void SetUp() override {
        RecordSyncTest::SetUp();
        central = startCentralFromBundleScripts();
        webtest::pointClientAt(bundle, Value{{JSON_URL_SYNCHRO, webtest::hmacEntry(central->baseUrl(), "", kKey)},
                                             {JSON_URL_SYNCHRO2, webtest::hmacEntry(central2->baseUrl(), "", kKey)}});
        useShippedSendLists();
        recreateSynchro();
        synchro->setSynchroDelegate(std::make_shared<SetUpSynchroDelegate>());
        CheckConnection::sharedCheckConnection()->isConnectionEnabledForSynchroUrl();
        webtest::settledChecker();
        NEBOrmClass::uncacheAllModelsDictionary();
    }
    void TearDown() override {
        if (m_loyalToken) ns::NotificationCenter::defaultCenter().removeObserver(m_loyalToken);
        if (sessionDelegate) SynchroMethods::unRegisterSyncNotificationsFrom(sessionDelegate.get());
        SynchroMethods::disableSyncNotificationModule("Loyal");
        Globals::sharedSingletonInstance()->downloadOperationQueue()->waitUntilAllOperationsAreFinished();
        RecordSyncTest::TearDown();
    }

    // The session's part of a store that calculates loyalty: the synchroniser's reports of "Loyal" reach it.
    void observeLoyaltyAsTheSessionDoes() {
        sessionDelegate = std::make_shared<GlobalsDelegateObject>();
        std::weak_ptr<GlobalsDelegateObject> weak = sessionDelegate;
        SynchroMethods::registerSyncNotificationsTo(sessionDelegate, [weak](const ns::Notification& n) {
            if (auto self = weak.lock()) self->synchroNotificationCenter(n);
        });
        SynchroMethods::enableSyncNotificationModule("Loyal");
        m_loyalToken = ns::NotificationCenter::defaultCenter().addObserver(
            UpdateCustomerLoyalsNotif, Value(), [this](const ns::Notification& n) {
                std::lock_guard lock(m_mutex);
                m_loyalCodes.push_back(n.userInfo["customersCodes"].stringValue());
            });
    }
    std::vector<std::string> loyalCodes() {
        std::lock_guard lock(m_mutex);
        return m_loyalCodes;
    }
    const devserver::ProcedureCall* lastCall(const std::string& name) {
        m_calls = central->procedureCalls();
        for (auto it = m_calls.rbegin(); it != m_calls.rend(); ++it)
            if (it->name == name) return &*it;
        return nullptr;
    }

    template <class T>
    static void saveLogged(std::initializer_list<std::pair<const char*, Value>> values) {
        auto record = std::make_shared<T>();
        record->initWithDefaultValues();
        for (const auto& [key, value] : values) record->setValueForKey(value, key);
        record->saveOnConnection(nullptr);
    }

    // The store that calculates points and the sale document a sale is written with.
    static void saveLoyaltyStoreAndSaleDocument() {
        apptest::saveRow<Store>({{"code", Value(kStore)},
                                 {"descr", Value("Main")},
                                 {"country", Value("GR")},
                                 {"vatcat", Value(1)},
                                 {"calc_loyal", Value(1)}});
        apptest::saveRow<Document>({{"code", Value("SALE")}, {"type_group", Value(2)}});
    }

    // A sale to customer C1 of two of item I1, with 12 points of club GOLD, written through the change log.
    static void saveSaleToC1WithPoints() {
        saveLogged<Dt>({{"map", Value(700)}, {"customer", Value("C1")}, {"doccode", Value("SALE")}});
        saveLogged<Pt>({{"map", Value(700)},
                        {"line", Value(1)},
                        {"item", Value("I1")},
                        {"qty", Value(2)},
                        {"netvalue", Value(20)}});
        saveLogged<PtLoyal>({{"map", Value(700)},
                             {"line", Value(1)},
                             {"club", Value("GOLD")},
                             {"loyalty_policy_data", Value(1)},
                             {"loyal", Value(12)}});
    }

    std::shared_ptr<GlobalsDelegateObject> sessionDelegate;

private:
    ns::ObserverToken m_loyalToken;
    std::mutex m_mutex;
    std::vector<std::string> m_loyalCodes;
    std::vector<devserver::ProcedureCall> m_calls;
};

TEST_F(SynchroProceduresEndToEndTest, ASaleWithACustomerBringsItsNewPointsAndItsLinesTheItemBalances) {
    saveLoyaltyStoreAndSaleDocument();
    observeLoyaltyAsTheSessionDoes();

    saveSaleToC1WithPoints();
    sendingPass();

    ASSERT_TRUE(pumpUntil([&] { return !loyalCodes().empty(); })) << "no UpdateCustomerLoyalsNotif";
    EXPECT_EQ(loyalCodes(), std::vector<std::string>{"C1"});
    const devserver::ProcedureCall* loyal = lastCall("spc_orvan_loyal_multi");
    ASSERT_TRUE(loyal);
    EXPECT_EQ(loyal->argument("customer_multi"), Value("C1"));
    const devserver::ProcedureCall* download = lastCall("spc_orvan_customer_data_transfer");
    ASSERT_TRUE(download);
    EXPECT_EQ(download->argument("customercode"), Value("C1"));
    EXPECT_EQ(download->integerArgument("customer_loyal", 0), 1);
    EXPECT_EQ(download->integerArgument("customer_loyal_per_store", 0), 1);
    // The points the server recalculated are on the device.
    EXPECT_EQ(localScalar("SELECT loyal FROM customer_loyal WHERE customer = 'C1' AND club = 'GOLD'"), 12);
    EXPECT_EQ(localScalar("SELECT loyal FROM customer_loyal_per_store WHERE customer = 'C1' AND store = 'S1'"), 12);

    // The lines were followed by the item-balance calculation.
    EXPECT_EQ(centralCalls("spc_orvan_calc_item_balance"), 1);
    EXPECT_EQ(centralScalar(*central, "SELECT qty FROM item_balance_sales WHERE item = 'I1' AND store = 'S1'"), 2);
}

// The application's delegate that takes the service down once the sent rows have been accepted, before their
// follow-ups are sent.
class ServiceDownAfterTheRows : public SetUpSynchroDelegate {
public:
    explicit ServiceDownAfterTheRows(devserver::DevServer& service) : m_service(service) {}
    std::optional<std::vector<std::shared_ptr<SynchroStatus>>>
    synchroDBSynchroStatusSendArrayAfterSendingWithDbConnection(SynchroDB& synchro, SynchroStatus& status,
                                                                NEBDbConnection* connection) override {
        m_service.setFault({devserver::FaultMode::Refuse, 0, 0, devserver::FaultScope::Any});
        return SetUpSynchroDelegate::synchroDBSynchroStatusSendArrayAfterSendingWithDbConnection(synchro, status,
                                                                                                 connection);
    }

private:
    devserver::DevServer& m_service;
};

// The service goes down after accepting a sale's rows and before the loyalty and item-balance follow-ups: they stay
// owed, survive a new synchroniser (as after a restart) and are sent, once, when the service is back.
TEST_F(SynchroProceduresEndToEndTest, FollowUpsOfAcceptedRowsAreSentOnceTheServiceIsBackAfterARestart) {
    saveLoyaltyStoreAndSaleDocument();
    synchro->setSynchroDelegate(std::make_shared<ServiceDownAfterTheRows>(*central));
    saveSaleToC1WithPoints();
    sendingPass();
    ASSERT_EQ(centralScalar(*central, "SELECT count(*) FROM dt WHERE map = 700"), 1) << "the rows were accepted";
    EXPECT_EQ(localScalar("SELECT count(*) FROM dt_log WHERE log_transfer <> 1"), 0) << "and marked sent";
    EXPECT_EQ(centralCalls("spc_orvan_loyal_multi"), 0);
    EXPECT_EQ(centralCalls("spc_orvan_calc_item_balance"), 0);

    // A new synchroniser, as the next process would have, with the service back.
    central->clearFault();
    recreateSynchro();
    synchro->setSynchroDelegate(std::make_shared<SetUpSynchroDelegate>());
    webtest::settledChecker();
    sendingPass();
    EXPECT_EQ(centralCalls("spc_orvan_loyal_multi"), 1);
    const devserver::ProcedureCall* loyal = lastCall("spc_orvan_loyal_multi");
    ASSERT_TRUE(loyal);
    EXPECT_EQ(loyal->argument("customer_multi"), Value("C1"));
    EXPECT_EQ(centralCalls("spc_orvan_calc_item_balance"), 1);
    EXPECT_EQ(centralScalar(*central, "SELECT qty FROM item_balance_sales WHERE item = 'I1' AND store = 'S1'"), 2);

    // Answered: never sent again, not even by a further process.
    recreateSynchro();
    synchro->setSynchroDelegate(std::make_shared<SetUpSynchroDelegate>());
    sendingPass();
    EXPECT_EQ(centralCalls("spc_orvan_loyal_multi"), 1);
    EXPECT_EQ(centralCalls("spc_orvan_calc_item_balance"), 1);
}

TEST_F(SynchroProceduresEndToEndTest, AManualRefreshAppliesTheModulesChangesSavesItsProgressAndTellsTheScreens) {
    ns::Error error;
    ASSERT_TRUE(central->addModuleTable("log_master", "brand", &error)) << error.localizedDescription();
    ASSERT_TRUE(central->executeCentral("INSERT INTO brand (code, descr) VALUES ('B''1', 'Brand one')", &error))
        << error.localizedDescription();
    std::vector<std::string> posted;
    ns::ObserverToken token = ns::NotificationCenter::defaultCenter().addObserver(
        SYNC_POST_NOTIF, Value(), [&](const ns::Notification& n) { posted.push_back(n.object.stringValue()); });

    bool done = false;
    bool arrived = false;
    std::optional<ns::Error> failure;
    SynchroStatusArray statuses;
    SynchroGetProcedures::refreshGetSynchroStatusForTbname(
        "log_master", [&](bool any, const std::optional<ns::Error>& e, const SynchroStatusArray& s) {
            done = true;
            arrived = any;
            failure = e;
            statuses = s;
        });
    EXPECT_FALSE(done);  // the server is called in the background
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    ns::NotificationCenter::defaultCenter().removeObserver(token);

    EXPECT_TRUE(arrived);
    EXPECT_FALSE(failure) << failure->localizedDescription();
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0]->tablesMutableArray(), std::vector<std::string>{"brand"});
    EXPECT_EQ(localScalar("SELECT count(*) FROM brand WHERE code = 'B''1' AND descr = 'Brand one'"), 1);
    EXPECT_GT(localScalar("SELECT lastid FROM synchro_status WHERE packet = 'log_master' AND tbname = 'log_master' "
                          "AND tipos = 'GET'"),
              0);
    EXPECT_EQ(localScalar("SELECT statements FROM synchro_status WHERE packet = 'log_master' AND tipos = 'GET'"), 1);
    EXPECT_EQ(posted, std::vector<std::string>{"log_master"});
}

TEST_F(SynchroProceduresEndToEndTest, AFirstDownloadAsksForEachPageOnceTheNextWhileOneIsApplied) {
    // Pages of two statements, with the application's calls.
    setSynchroSetting("StatementsLimit", Value{{"SEND", Value(2000)}, {"GET", Value(2)}});
    recreateSynchro();
    synchro->setSynchroDelegate(std::make_shared<SetUpSynchroDelegate>());
    ns::Error error;
    ASSERT_TRUE(central->executeCentral(
        "INSERT INTO brand (code, descr) VALUES ('B1', 'one'), ('B2', 'two'), ('B3', 'three'), ('B4', 'four'), "
        "('B5', 'five')",
        &error))
        << error.localizedDescription();
    SynchroStatus::checkAndInsertLogInitialSynchroStatus();
    auto downloadCalls = [&] {
        std::vector<long long> ids;
        for (const devserver::ProcedureCall& call : central->procedureCalls())
            if (call.name.find("_synchronization") != std::string::npos &&
                call.argument("tbname") == Value("log_initial"))
                ids.push_back(call.argument("lastid").integerValue());
        return ids;
    };

    // The second page's call went out while the first page was applied; the next pass takes its answer.
    pass();
    ASSERT_TRUE(pumpUntil([&] { return downloadCalls().size() == 2; }));
    const std::string pda = Globals::sharedSingletonInstance()->pda();
    for (int i = 0; i < 20 && !SetupIpad::isSetupCompletedForKeycode(pda, "log_initial"); ++i) pass();
    ASSERT_TRUE(SetupIpad::isSetupCompletedForKeycode(pda, "log_initial"));

    // Each page asked for once, from where the one before ended.
    const std::vector<long long> ids = downloadCalls();
    ASSERT_GE(ids.size(), 3u);
    for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(ids[i], static_cast<long long>(2 * i)) << i;
    EXPECT_EQ(localRows("brand", "code,descr"), centralRows(*central, "brand", "code,descr"));
    EXPECT_EQ(localScalar("SELECT count(*) FROM brand"), 5);
}

TEST_F(SynchroProceduresEndToEndTest, HostileCodesAndDatesReachTheServiceIntact) {
    apptest::saveRow<Store>({{"code", Value(kStore)},
                             {"descr", Value("Main")},
                             {"country", Value("GR")},
                             {"vatcat", Value(1)},
                             {"calc_loyal", Value(1)}});
    for (const std::string& v : apptest::injectionCorpus()) {
        SCOPED_TRACE(v);
        // The customer refresh.
        ns::Error error;
        SynchroTableDbupddate::getStatementsForRefreshProcedureForCustomer(v, &error);
        EXPECT_FALSE(error.isSet()) << error.localizedDescription();
        const devserver::ProcedureCall* refresh = lastCall("spc_orvan_refresh_customer");
        ASSERT_TRUE(refresh);
        EXPECT_EQ(refresh->argument("customer"), Value(v));

        // The loyalty recalculation of a sent sale's customer.
        auto row = std::make_shared<DtLog>();
        row->setValueForKey(Value(v), "customer");
        auto sent = SynchroStatus::synchroStatusForPacket("sales", "dt", "SEND");
        sent->setTransferDataArray({row});
        const SynchroStatusPtr loyal = SynchroSendProcedures::spcOrvanLoyal(*sent, "SEND", nullptr);
        ASSERT_TRUE(loyal);
        JSON::sendToJSONQuery(*loyal->procedureTransfer(), &error);
        EXPECT_FALSE(error.isSet()) << error.localizedDescription();
        const devserver::ProcedureCall* multi = lastCall("spc_orvan_loyal_multi");
        ASSERT_TRUE(multi);
        EXPECT_EQ(multi->argument("customer_multi"), Value(v));

        // The customers' download.
        CustomerModelMethods::getCustomersFromServerWithCommaSeparatedCodes(v, {{"customer", 1}}, &error);
        EXPECT_FALSE(error.isSet()) << error.localizedDescription();
        const devserver::ProcedureCall* download = lastCall("spc_orvan_customer_data_transfer");
        ASSERT_TRUE(download);
        EXPECT_EQ(download->argument(v.find(',') == std::string::npos ? "customercode" : "customercode_multi"),
                  Value(v));

        // A stored balance date.
        // On a connection of its own, given back before the requests whose answers are written.
        std::shared_ptr<NEBDbConnection> connection =
            AppDBConnection::sharedDBConnection().connectionWithError(nullptr);
        ASSERT_TRUE(connection);
        connection->execute("DELETE FROM item_balance_sales");
        connection->execute(
            "INSERT INTO item_balance_sales (item, store, tyear, tmonth, dbupddate, dbupdid) VALUES "
            "('I1', 'S1', 2026, 1, ?, 1)",
            ns::Array{Value(v)});
        const SynchroStatusPtr balance =
            SynchroGetProcedures::shared().spcRemoteRefreshItemBalance("item_balance", connection.get());
        AppDBConnection::sharedDBConnection().closeConnection(connection);
        JSON::sendToJSONQuery(*balance->procedureTransfer(), &error);
        EXPECT_FALSE(error.isSet()) << error.localizedDescription();
        const devserver::ProcedureCall* balances = lastCall("spc_orvan_refresh_item_balance");
        ASSERT_TRUE(balances);
        EXPECT_EQ(balances->argument("dbupddate_sales"), Value(v));
    }
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
