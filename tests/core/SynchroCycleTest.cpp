// The synchroniser's cycle: one pass at a time, the stop and resume protocol with real ordinary connections, the
// timer and protected data, the permission of the delegate, and the registry of modules with its notification.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "DbTestSupport.h"
#include "Synchro/SynchroMethods.h"
#include "SynchroDBTestSupport.h"
#include "ns/NotificationCenter.h"
#include "ns/Timer.h"
#include "orm/AppDBConnection.h"
#include "orm/NEBDbConnection.h"
#include "ui/Application.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;
using Strings = std::vector<std::string>;
using namespace synctest;

namespace {

class SynchroCycleTest : public SynchroTest {};

constexpr auto kBound = std::chrono::seconds(20);

}  // namespace

TEST_F(SynchroCycleTest, ATickWhileAPhaseIsActiveStartsNothing) {
    saveClient("C1", Value("Ann"));

    synchro->setActiveAction("GET");
    pass();
    EXPECT_EQ(synchro->requests(), 0);
    EXPECT_EQ(synchro->connectionAttempts(), 0);
    synchro->setActiveAction("");

    // A pass held inside its first request: a second pass started meanwhile does nothing at all.
    std::promise<void> inRequest;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    bool first = true;
    synchro->beforeRequest = [&](const std::string&, const std::string&) {
        if (!std::exchange(first, false)) return;
        inRequest.set_value();
        released.wait_for(kBound);
    };
    std::future<void> running = std::async(std::launch::async, [this] { pass(); });
    ASSERT_EQ(inRequest.get_future().wait_for(kBound), std::future_status::ready);
    EXPECT_EQ(synchro->activeAction(), "SEND");
    const int attempts = synchro->connectionAttempts();
    pass();
    synchro->runSynchronizer();
    EXPECT_EQ(synchro->connectionAttempts(), attempts);
    EXPECT_EQ(synchro->requests(), 0);
    release.set_value();
    ASSERT_EQ(running.wait_for(kBound), std::future_status::ready);
    EXPECT_EQ(synchro->requestUrlTypes(),
              (Strings{"url_synchro", "url_synchro", "url_synchro2"}));  // the packet's procedure too
    EXPECT_EQ(synchronizationCalls(*central).size(), 1u);
    EXPECT_EQ(synchro->activeAction(), "");
}

TEST_F(SynchroCycleTest, AStopDuringSendingResumesWithSendThenGet) {
    saveClient("C1", Value("Ann"));
    AppDBConnection& holder = AppDBConnection::sharedDBConnection();

    // While the first request is under way, an ordinary connection opens, as a screen's would.
    std::promise<std::shared_ptr<NEBDbConnection>> opened;
    bool first = true;
    synchro->beforeRequest = [&](const std::string&, const std::string&) {
        if (!std::exchange(first, false)) return;
        ns::Error error;
        opened.set_value(holder.connectionWithError(&error));
    };
    std::future<void> running = std::async(std::launch::async, [this] { pass(); });
    std::future<std::shared_ptr<NEBDbConnection>> connection = opened.get_future();
    ASSERT_EQ(connection.wait_for(kBound), std::future_status::ready);
    std::shared_ptr<NEBDbConnection> screen = connection.get();
    ASSERT_TRUE(screen);

    // The answer waits to be recorded until the connection closes: the rows stay in flight meanwhile.
    EXPECT_TRUE(synchro->isStopping());
    EXPECT_TRUE(dbtest::stillWaiting(running));
    EXPECT_EQ(synchro->activeActionBeforeStopping(), "SEND");
    EXPECT_EQ(localScalar("SELECT log_transfer FROM sync_client_log"), -1);
    EXPECT_EQ(centralScalar(*central, "SELECT count(*) FROM sync_client"), 1);  // the server has applied it
    holder.closeConnection(screen);
    ASSERT_EQ(running.wait_for(kBound), std::future_status::ready);

    // The send phase finished; the GET phase of that pass was skipped.
    EXPECT_EQ(localScalar("SELECT log_transfer FROM sync_client_log"), 1);
    EXPECT_EQ(localScalar("SELECT log_transfer2 FROM sync_client_log"), 1);
    EXPECT_TRUE(synchronizationCalls(*central).empty());
    EXPECT_EQ(synchro->activeActionBeforeStopping(), "SEND");

    // The next pass runs the send phase, then GET.
    saveClient("C2", Value("Bob"));
    synchro->setIsStopping(false);
    synchro->beforeRequest = nullptr;
    pass();
    EXPECT_EQ(synchronizationCalls(*central).size(), 1u);
    EXPECT_EQ(synchro->activeActionBeforeStopping(), "GET");  // nothing was pending: the refresh packet is next
}

TEST_F(SynchroCycleTest, AStopDuringGetSkipsTheSendPhaseNextPass) {
    ASSERT_TRUE(central->executeCentral(
        "INSERT INTO sync_client (client_code, name) VALUES ('Z1', 'a'), ('Z2', 'b'), ('Z3', 'c'), ('Z4', 'd')"));
    // After the first fetched statement an ordinary connection asks the synchroniser to stop.
    delegate->afterGetting = [](SynchroDB& s, SynchroStatus&, const std::string&) { s.setIsStopping(true); };

    pass();
    EXPECT_EQ(localScalar("SELECT count(*) FROM sync_client"), 1);
    EXPECT_EQ(localScalar("SELECT statements FROM synchro_status WHERE packet = 'log_other'"), 1);
    EXPECT_EQ(synchro->activeActionBeforeStopping(), "GET");
    EXPECT_EQ(synchro->getPhaseState().queuedStatements, 3u);

    // A local change meanwhile (its connection lifts the stop), then the next pass: GET only, without a new call.
    delegate->afterGetting = nullptr;
    saveClient("C1", Value("Ann"));
    EXPECT_FALSE(synchro->isStopping());
    pass();
    EXPECT_EQ(synchro->requests(), 0);
    EXPECT_EQ(localScalar("SELECT log_transfer FROM sync_client_log"), 0);
    EXPECT_EQ(synchronizationCalls(*central).size(), 1u);
    EXPECT_EQ(localScalar("SELECT count(*) FROM sync_client"), 5);
    EXPECT_EQ(localScalar("SELECT statements FROM synchro_status WHERE packet = 'log_other'"), 4);
    EXPECT_EQ(synchro->getPhaseState().queuedStatements, 0u);
}

TEST_F(SynchroCycleTest, ProtectedDataUnavailableDropsTheTimerAndAvailableRestartsIt) {
    ns::ManualClock& manual = useManualClock();
    ui::Application& application = ui::Application::sharedApplication();
    synchro->runSynchronizerUsingTimer();
    std::shared_ptr<ns::Timer> timer = synchro->synchroTimer();
    ASSERT_TRUE(timer && timer->isValid());
    EXPECT_EQ(timer->timeInterval(), 2.0);
    synchro->runSynchronizerUsingTimer();
    EXPECT_EQ(synchro->synchroTimer(), timer);

    application.setProtectedDataAvailable(false);
    EXPECT_EQ(synchro->synchroTimer(), nullptr);
    EXPECT_FALSE(timer->isValid());
    EXPECT_TRUE(synchro->isStopping());

    application.setProtectedDataAvailable(true);
    ASSERT_TRUE(synchro->synchroTimer() && synchro->synchroTimer()->isValid());
    EXPECT_TRUE(synchro->isStopping());  // until an ordinary connection closes
    manual.advance(2.0);
    pumpUntil([] { return false; }, 0.3);
    EXPECT_EQ(synchro->connectionAttempts(), 0);

    // A record saved through an ordinary connection lifts the stop; the next tick runs a pass that sends it.
    saveClient("C1", Value("Ann"));
    EXPECT_FALSE(synchro->isStopping());
    manual.advance(2.0);
    // (Watched through the synchroniser and the service: reading the file meanwhile would lock the writer out.)
    ASSERT_TRUE(pumpUntil([&] { return !synchronizationCalls(*central).empty() && synchro->activeAction().empty(); }));
    EXPECT_EQ(localScalar("SELECT log_transfer FROM sync_client_log"), 1);
    // The activity indicator showed while the steps worked and is hidden once they ended.
    pumpUntil([] { return false; }, 0.2);
    EXPECT_FALSE(application.isNetworkActivityIndicatorVisible());
    synchro->synchroTimer()->invalidate();
}

TEST_F(SynchroCycleTest, WithoutPermissionNoPassRuns) {
    saveClient("C1", Value("Ann"));
    delegate->enabled = false;
    pass();
    synchro->setSynchroDelegate(nullptr);  // the default answer is NO as well
    pass();
    EXPECT_EQ(synchro->connectionAttempts(), 0);
    EXPECT_EQ(localScalar("SELECT log_transfer FROM sync_client_log"), 0);

    synchro->setSynchroDelegate(delegate);
    delegate->enabled = true;
    synchro->setIsStopping(true);
    pass();
    EXPECT_EQ(synchro->connectToDatabase(), nullptr);
    EXPECT_EQ(synchro->connectionAttempts(), 1);
    synchro->setIsStopping(false);
    pass();
    EXPECT_EQ(localScalar("SELECT log_transfer FROM sync_client_log"), 1);
}

TEST_F(SynchroCycleTest, ModulesAreRegisteredOnceAndAnnouncedByPacketOrTable) {
    SynchroMethods::enableSyncNotificationModule("log_agenda");
    SynchroMethods::enableSyncNotificationModule("log_agenda");
    SynchroMethods::enableSyncNotificationModule("clients");
    ns::NotificationCenter::defaultCenter().post(SYNC_ADD_NOTIF_CENTER);  // no name: nothing
    EXPECT_EQ(synchro->synchroNotificationMutableArray(), (Strings{"log_agenda", "clients"}));
    SynchroMethods::disableSyncNotificationModule("log_agenda");
    EXPECT_EQ(synchro->synchroNotificationMutableArray(), Strings{"clients"});
    SynchroMethods::enableSyncNotificationModule("sync_client");

    std::vector<std::string> heard;
    ns::ObserverScope observers;
    observers.observe(SYNC_POST_NOTIF, Value(), [&](const ns::Notification& n) {
        heard.push_back(n.object.stringValue() + " " +
                        n.userInfo[SYNC_POST_NOTIF_STATUS_KEY].objectAs<SynchroStatus>()->tbname().stringValue());
    });
    synchro->postSynchroNotificationForSynchroStatus(SynchroStatus::synchroStatusForPacket("clients", "x", "SEND"));
    synchro->postSynchroNotificationForSynchroStatus(
        SynchroStatus::synchroStatusForPacket("other", "sync_client", "SEND"));
    synchro->postSynchroNotificationForSynchroStatus(SynchroStatus::synchroStatusForPacket("log_agenda", "y", "GET"));
    synchro->postSynchroNotificationForSynchroStatus(nullptr);
    EXPECT_TRUE(heard.empty());  // posted on the main queue
    ASSERT_TRUE(pumpUntil([&] { return heard.size() == 2; }));
    pumpUntil([] { return false; }, 0.1);
    EXPECT_EQ(heard, (Strings{"clients x", "sync_client sync_client"}));
}

// A pass keeps one connection for all its steps, also with the holder in per-use mode: the database is opened (and
// keyed) once, not once per step. Between steps the connection is parked, so an ordinary connection opening during
// a request takes the handle at once; the next step then opens anew.
TEST_F(SynchroCycleTest, APassOpensTheDatabaseOnceAndOrdinaryConnectionsStillOpenBetweenItsSteps) {
    ns::ManualClock& manual = useManualClock();
    AppDBConnection& holder = AppDBConnection::sharedDBConnection();
    ASSERT_FALSE(holder.useGlobalConnection());
    saveClient("C1", Value("Ann"));
    saveNote("C1", 1, "note");
    ASSERT_TRUE(central->executeCentral("INSERT INTO sync_client (client_code, name) VALUES ('Z1', 'a')"));

    // Reading, both services' packets with their recording, preparing and applying the GET phase: one open.
    std::uint64_t opens = NEBDbConnection::openCountForTesting();
    pass();
    EXPECT_EQ(NEBDbConnection::openCountForTesting() - opens, 1u);
    EXPECT_EQ(synchro->requests(), 3);  // the packet, its procedure and the second service's packet
    EXPECT_EQ(localScalar("SELECT count(*) FROM sync_client_log WHERE log_transfer = 1 AND log_transfer2 = 1"), 1);
    EXPECT_EQ(localScalar("SELECT count(*) FROM sync_client WHERE client_code = 'Z1'"), 1);
    EXPECT_FALSE(synchro->isExecuting());

    // A screen opens and closes its connection during the first request of the next send phase.
    saveClient("C2", Value("Bob"));
    manual.advance(31);
    bool first = true;
    bool screenOpened = false;
    synchro->beforeRequest = [&](const std::string&, const std::string&) {
        if (!std::exchange(first, false)) return;
        ns::Error error;
        std::shared_ptr<NEBDbConnection> screen = holder.connectionWithError(&error);
        screenOpened = screen && screen->isConnected();
        holder.closeConnection(screen);
    };
    opens = NEBDbConnection::openCountForTesting();
    synchro->sendingData();
    EXPECT_TRUE(screenOpened);
    EXPECT_EQ(NEBDbConnection::openCountForTesting() - opens, 3u);  // reading, the screen, the recording after it
    EXPECT_EQ(localScalar("SELECT count(*) FROM sync_client_log WHERE log_transfer = 1 AND log_transfer2 = 1"), 2);

    // Once the phase ended nothing holds the handle: an ordinary connection opens without waiting at the gate.
    ns::Error error;
    std::shared_ptr<NEBDbConnection> screen = holder.connectionWithError(&error);
    ASSERT_TRUE(screen) << error.domain;
    EXPECT_TRUE(screen->isConnected());
    holder.closeConnection(screen);
}

// A change someone waits for (the end of a shift) is sent by a pass started at once: the change log is read again
// although its last reading is younger than the refresh interval, and the send phase runs although a GET cycle
// would skip it; either would otherwise hold the change back.
TEST_F(SynchroCycleTest, APassRequestedNowSendsAChangeBeforeTheRefreshInterval) {
    // The real clock: the request's pass runs on the global queue, and the 30-second refresh interval outlasts the
    // test.
    saveClient("C1", Value("Ann"));
    pass();
    ASSERT_EQ(localScalar("SELECT log_transfer FROM sync_client_log WHERE client_code = 'C1'"), 1);
    saveClient("C2", Value("Bea"));
    pass();
    ASSERT_EQ(localScalar("SELECT log_transfer FROM sync_client_log WHERE client_code = 'C2'"), 0)
        << "within the refresh interval the log is not read again";

    // Even while a GET cycle would have the next passes fetch again without sending.
    synchro->setActiveActionBeforeStopping(SynchroDB::kActionGet);
    synchro->runSynchronizerNow();
    ASSERT_TRUE(pumpUntil([this] { return !synchro->isPassDispatchedForTesting(); }, 10.0));
    EXPECT_EQ(localScalar("SELECT log_transfer FROM sync_client_log WHERE client_code = 'C2'"), 1);
    EXPECT_EQ(centralScalar(*central, "SELECT count(*) FROM sync_client WHERE client_code = 'C2'"), 1);
    // The request is spent: the next change waits for the interval again.
    saveClient("C3", Value("Cy"));
    sendingPass();
    EXPECT_EQ(localScalar("SELECT log_transfer FROM sync_client_log WHERE client_code = 'C3'"), 0);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
