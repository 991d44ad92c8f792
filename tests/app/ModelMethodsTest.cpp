// The refresh of single records against the development web service over real HTTP on 127.0.0.1: the refresh key,
// the queue of requests that wait (offline, or while another refresh runs) and how it is worked off on the download
// queue one key per operation, the notification on the main thread, the procedure call's text, and what is refused
// before anything is sent (a table name that is not plain) or never queued twice (two threads racing for the busy
// test).
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/JSON.h"
#include "RecordSyncTest.h"
#include "ServerProcedures.h"
#include "SetupClasses/InfoPlist.h"
#include "WebServiceTestSupport.h"
#include "ns/NotificationCenter.h"
#include "ns/OperationQueue.h"
#include "ns/RunLoop.h"
#include "records/AppNeighbours.h"
#include "records/Department.h"
#include "records/Store.h"
#include "shell/AppShellNeighbours.h"
#include "shell/ModelMethods.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;

namespace {

// Each test sets the client's view of the connection by hand, calls ModelMethods, and compares
// what followed in three places: the procedure calls the development server received, the rows in
// the local database, and the notifications heard. The fixture's observer stores each notification
// as a Heard value and then calls a hook, through which a test can act in the middle of a refresh.
// Waiting requests run on the application's shared download queue, so tests suspend that queue to
// look at the waiting keys and call workOffQueue to let it run again.
struct Heard {
    std::string tbname, keyvalue;
    std::optional<std::string> keyvalue2;
    bool onMainThread{false};
};

// ModelMethods, the connection checker and the download queue are reached through static calls and
// outlive a single test. For that reason the refresh state is reset both before and after each
// test.
class ModelMethodsTest : public apptest::RecordSyncTest {
protected:
    // The order matters: the server must be running before the client is pointed at its address,
    // and the checker is settled before setReachable puts in the state the test starts from, so
    // that this state is the last one written.
    void SetUp() override {
        RecordSyncTest::SetUp();
        ModelMethods::resetForTesting();
        central = startCentralFromBundleScripts();
        webtest::pointClientAt(bundle,
                               Value{{JSON_URL_SYNCHRO, webtest::hmacEntry(central->baseUrl(), "", synctest::kKey)}});
        CheckConnection::sharedCheckConnection()->isConnectionEnabledForSynchroUrl();
        webtest::settledChecker();
        setReachable(true);
        // Records cached by an earlier test would otherwise answer lookups in place of this test's
        // database.
        NEBOrmClass::uncacheAllModelsDictionary();
        ns::Error error;
        // These rows go into the central database only, so a row found locally later must have
        // come through a refresh. U5 has two stores, which lets a test tell a refresh by both keys
        // from one by the primary key alone. 'S''Q' is the SQL spelling of the code S'Q.
        ASSERT_TRUE(central->executeCentral(
            "INSERT INTO store (code, descr) VALUES ('S1', 'First'), ('S2', 'Second'), ('S3', 'Third'), "
            "('S7', 'Seventh'), ('S''Q', 'Quote');"
            "INSERT INTO department (code, descr) VALUES ('D1', 'Shoes');"
            "INSERT INTO userstore (iuser, store) VALUES ('U5', 'S1'), ('U5', 'S2');",
            &error))
            << error.localizedDescription();
        // The thread is noted inside the callback because that is the only moment at which the
        // delivering thread can be seen.
        m_observers.observe(Refresh_Table_Notif, Value(), [this](const ns::Notification& n) {
            Heard heard{n.userInfo["tbname"].stringValue(), n.userInfo["keyvalue"].stringValue(), std::nullopt,
                        ns::isMainThread()};
            if (n.userInfo["keyvalue2"].isString()) heard.keyvalue2 = n.userInfo["keyvalue2"].stringValue();
            {
                // The lock covers the push alone and is released before whenHeard runs. The hook
                // may start another refresh whose notification re-enters this observer on the same
                // thread, and a std::mutex cannot be locked twice by one thread.
                std::lock_guard lock(m_heardMutex);
                m_heard.push_back(heard);
            }
            if (whenHeard) whenHeard(heard);
        });
    }
    // The hook goes first because it may refer to locals of the finished test. The queue is
    // resumed before the wait, since operations held in a suspended queue would not finish, and
    // the main run loop is drained while the observers still exist. Only then is the state reset.
    void TearDown() override {
        whenHeard = nullptr;
        downloadQueue()->setSuspended(false);
        downloadQueue()->waitUntilAllOperationsAreFinished();
        ns::RunLoop::main().runUntilIdle();
        m_observers.removeAll();
        ModelMethods::resetForTesting();
        AppNeighbours::reset();
        RecordSyncTest::TearDown();
    }

    // Offline here is only what the client believes: the result of a check is put in directly, and
    // the server keeps running. An empty askedKeys after an offline request therefore shows that
    // the client held it back, not that the server was missing.
    static void setReachable(bool reachable) {
        if (reachable)
            CheckConnection::sharedCheckConnection()->applyLastUrlIndex(1, std::nullopt, JSON_URL_SYNCHRO);
        else
            CheckConnection::sharedCheckConnection()->applyLastUrlIndex(kNoUrlIndex, ns::Error("unreachable", -1),
                                                                        JSON_URL_SYNCHRO);
    }
    static std::shared_ptr<ns::OperationQueue> downloadQueue() {
        return Globals::sharedSingletonInstance()->downloadOperationQueue();
    }
    // Returns a copy taken under the lock, so a test can go through it while further notifications
    // arrive.
    std::vector<Heard> heard() {
        std::lock_guard lock(m_heardMutex);
        return m_heard;
    }
    // The keys the server was asked for, in order: "tbname||keyvalue[||keyvalue2]".
    std::vector<std::string> askedKeys() {
        std::vector<std::string> keys;
        for (const auto& call : central->procedureCalls()) {
            // Calls of other procedures are skipped, so the lists that tests compare hold
            // refreshes only.
            if (call.name != devserver::ServerProcedures::kRefreshTable) continue;
            std::string key = call.argument("tbname").stringValue() + "||" + call.argument("keyvalue").stringValue();
            // Without a string as secondary key the text ends after the key value: store||S1 as
            // against userstore||U5||S2.
            if (call.argument("keyvalue2").isString()) key += "||" + call.argument("keyvalue2").stringValue();
            keys.push_back(key);
        }
        return keys;
    }
    // Lets the download queue work off what waits, and delivers what it posted to the main thread.
    void workOffQueue(std::size_t notifications) {
        // The count is of all notifications since SetUp, not of new ones: a test that has already
        // heard two and has one key waiting passes 3.
        downloadQueue()->setSuspended(false);
        ASSERT_TRUE(pumpUntil(
            [&] { return heard().size() >= notifications && ModelMethods::pendingRefreshKeys().empty(); }, 20.0));
        // The last operation may still be ending when both conditions hold, so it is waited for
        // before the caller looks at the results.
        downloadQueue()->waitUntilAllOperationsAreFinished();
        ns::RunLoop::main().runUntilIdle();
    }

    // Runs on the thread that delivers the notification, after the notification has been added to
    // the list. Empty unless a test sets it.
    std::function<void(const Heard&)> whenHeard;

private:
    ns::ObserverScope m_observers;
    // Guards m_heard. Delivery on the main thread is something the tests check, so the list does
    // not rely on it.
    std::mutex m_heardMutex;
    std::vector<Heard> m_heard;
};

// A blank secondary key is dropped, so U5 with " " gives userstore||U5, while a blank table name
// or primary key gives no key at all, even if a secondary key is present.
TEST_F(ModelMethodsTest, RefreshKeys) {
    const struct {
        const char* table;
        const char* primary;
        const char* secondary;
        std::optional<std::string> key;
    } cases[] = {
        {"store", "S1", "", "store||S1"},
        {"userstore", "U5", "S1", "userstore||U5||S1"},
        {"userstore", "U5", " ", "userstore||U5"},
        {"", "S1", "", std::nullopt},
        {"store", "", "x", std::nullopt},
        {"store", " \n", "", std::nullopt},
        {" ", "S1", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + "/" + c.primary + "/" + c.secondary);
        EXPECT_EQ(ModelMethods::getKeyForNEBOrmModelTable(c.table, c.primary, c.secondary), c.key);
        // A request without a key does nothing and reports nothing, even offline.
        if (c.key) continue;
        setReachable(false);
        // The error starts out set, so the check below shows that the call clears it and does not
        // merely leave it alone.
        ns::Error error("stale", 5);
        ModelMethods::refreshTableForNEBOrmModelTable(c.table, c.primary, c.secondary, &error, true);
        EXPECT_FALSE(error.isSet());
        EXPECT_TRUE(ModelMethods::pendingRefreshKeys().empty());
        setReachable(true);
        // The first call could have left a trace in the waiting list, this one at the server:
        // online and without queuing, a request with a key would be sent at once.
        ModelMethods::refreshTableForNEBOrmModelTable(c.table, c.primary, c.secondary, &error, false);
        EXPECT_FALSE(error.isSet());
    }
    EXPECT_TRUE(askedKeys().empty());
}

// The statement is compared character for character, including the spaces before the commas. A
// quote inside a value is doubled, so S'Q becomes 'S''Q', and @keyvalue2 appears only when there
// is a secondary key.
TEST_F(ModelMethodsTest, TheCallWritesItsValuesAsServerLiterals) {
    const std::string head = "exec spc_orvan_refresh_table @iuser = N'" + std::string(synctest::kUser) +
                             "', @version_orvan = N'" + InfoPlist::appVersion().stringValue() + "', @dbversion = N'" +
                             InfoPlist::dbVersion().stringValue() + "', @pda = N'" +
                             Globals::sharedSingletonInstance()->pda() + "' , @store = N'" + synctest::kStore + "' ";
    EXPECT_EQ(ModelMethods::refreshTableStatement("store", "S'Q", ""),
              head + ", @tbname = 'store', @keyvalue = 'S''Q'");
    EXPECT_EQ(ModelMethods::refreshTableStatement("userstore", "U5", "S'1"),
              head + ", @tbname = 'userstore', @keyvalue = 'U5', @keyvalue2 = 'S''1'");
    // A quote in a key is the key's own: the server finds that row and the device stores it.
    ns::Error error;
    // Online and without queuing the refresh runs on this thread, and its notification is
    // delivered before the call returns. That is why the row and the notification can be checked
    // without pumping the run loop.
    ModelMethods::refreshTableForNEBOrmModelTable("store", "S'Q", "", &error, false);
    EXPECT_FALSE(error.isSet()) << error.localizedDescription();
    EXPECT_EQ(synctest::localScalar("SELECT count(*) FROM store WHERE code = 'S''Q' AND descr = 'Quote'"), 1);
    ASSERT_EQ(heard().size(), 1u);
    EXPECT_EQ(heard()[0].keyvalue, "S'Q");
}

// The names cover a second statement, a space, a hyphen, brackets, a quote and a letter outside
// ASCII. Each is tried online and offline, with and without queuing; offline the error is still
// the one for the table name, so the name is tested before the connection.
TEST_F(ModelMethodsTest, ATableNameThatIsNotPlainIsRefusedBeforeAnythingIsSent) {
    for (const char* table : {"store; DELETE FROM store", "store s", "st-ore", "[store]", "store'", "\xCE\xB1"}) {
        SCOPED_TRACE(table);
        for (bool reachable : {true, false}) {
            setReachable(reachable);
            for (bool queue : {true, false}) {
                ns::Error error;
                ModelMethods::refreshTableForNEBOrmModelTable(table, "S1", "", &error, queue);
                EXPECT_EQ(error.domain, ModelMethods::kTableNameErrorDomain);
                EXPECT_TRUE(ModelMethods::pendingRefreshKeys().empty());
            }
        }
        ns::Error error;
        // The two functions below the refresh refuse the name on their own as well: one with no
        // result and the error, the other with an empty text.
        EXPECT_EQ(ModelMethods::refreshTableProcedureForTable(table, "S1", "", &error), std::nullopt);
        EXPECT_EQ(error.domain, ModelMethods::kTableNameErrorDomain);
        EXPECT_EQ(ModelMethods::refreshTableStatement(table, "S1", ""), "");
    }
    EXPECT_TRUE(askedKeys().empty());
    // Five is the number of stores SetUp inserted, so nothing was deleted.
    EXPECT_EQ(synctest::centralScalar(*central, "SELECT count(*) FROM store"), 5);
}

// A key waits once however often it is asked for, and the waiting keys keep the order in which
// they were first asked for.
TEST_F(ModelMethodsTest, OfflineRequestsWaitOnceAndReportTheConnection) {
    setReachable(false);
    for (int i = 0; i < 2; ++i) {
        ns::Error error;
        ModelMethods::refreshTableForNEBOrmModelTable("store", "S2", "", &error, true);
        // The second request finds the key waiting and stops before asking for the connection.
        if (i == 0) {
            EXPECT_EQ(error.domain, ModelMethods::kConnectionErrorDomain);
            EXPECT_EQ(error.code, 0);
        } else {
            EXPECT_FALSE(error.isSet());
        }
    }
    // Called with its defaults, the method queues as well: S3 appears in the waiting list below.
    ModelMethods::refreshTableForNEBOrmModelTable("store", "S3");
    // Without queuing the caller gets the error and nothing waits.
    ns::Error error;
    ModelMethods::refreshTableForNEBOrmModelTable("store", "S7", "", &error, false);
    EXPECT_EQ(error.domain, ModelMethods::kConnectionErrorDomain);
    EXPECT_EQ(ModelMethods::pendingRefreshKeys(), (std::vector<std::string>{"store||S2", "store||S3"}));
    EXPECT_TRUE(askedKeys().empty());
}

// S2 is left waiting from the offline phase and is then refreshed directly, which must also remove
// its waiting key so that it is not fetched a second time.
TEST_F(ModelMethodsTest, WithoutQueuingARefreshRunsWhileAnotherRunsAndTakesItsKeyOffTheQueue) {
    setReachable(false);
    ModelMethods::refreshTableForNEBOrmModelTable("store", "S2");
    setReachable(true);
    // Suspended so that S3 stays in the waiting list long enough to be checked.
    downloadQueue()->setSuspended(true);
    // While the refresh of S1 runs (its notification is heard on this thread, before it ends), S3 asks with
    // queuing and waits; S2 asks without and runs at once.
    whenHeard = [&](const Heard& heard) {
        // The refresh of S2 started below is heard through this same hook. This test keeps that
        // nested call from starting the sequence again.
        if (heard.keyvalue != "S1") return;
        EXPECT_TRUE(ModelMethods::isRefreshing());
        ModelMethods::refreshTableForNEBOrmModelTable("store", "S3");
        ns::Error error;
        ModelMethods::refreshTableForNEBOrmModelTable("store", "S2", "", &error, false);
        EXPECT_FALSE(error.isSet()) << error.localizedDescription();
        // S2 has already left the list here, while the refresh of S1 is still running.
        EXPECT_EQ(ModelMethods::pendingRefreshKeys(), std::vector<std::string>{"store||S3"});
    };
    ModelMethods::refreshTableForNEBOrmModelTable("store", "S1");
    whenHeard = nullptr;
    EXPECT_FALSE(ModelMethods::isRefreshing());
    EXPECT_EQ(askedKeys(), (std::vector<std::string>{"store||S1", "store||S2"}));
    EXPECT_EQ(synctest::localScalar("SELECT count(*) FROM store WHERE code IN ('S1', 'S2')"), 2);
    EXPECT_EQ(ModelMethods::pendingRefreshKeys(), std::vector<std::string>{"store||S3"});

    // S1 and S2 have been heard already, so a total of 3 waits for S3 alone.
    workOffQueue(3);
    EXPECT_EQ(askedKeys(), (std::vector<std::string>{"store||S1", "store||S2", "store||S3"}));
    EXPECT_EQ(synctest::localScalar("SELECT count(*) FROM store WHERE code = 'S3'"), 1);
}

TEST_F(ModelMethodsTest, TheQueueIsWorkedOffOneKeyPerOperationEachWithItsOwnSecondaryKey) {
    setReachable(false);
    ModelMethods::refreshTableForNEBOrmModelTable("userstore", "U5", "S2");
    ModelMethods::refreshTableForNEBOrmModelTable("store", "S2");
    setReachable(true);
    downloadQueue()->setSuspended(true);
    // Although two keys wait, S1 runs at once because the client is online and nothing else is
    // running. Its end puts the first waiting key on the suspended queue; the next key gets its
    // operation only after that one has run.
    ModelMethods::refreshTableForNEBOrmModelTable("store", "S1");
    EXPECT_EQ(ModelMethods::pendingRefreshKeys(), (std::vector<std::string>{"userstore||U5||S2", "store||S2"}));
    EXPECT_EQ(downloadQueue()->operationCount(), 1u);  // the first waiting key only

    workOffQueue(3);
    EXPECT_EQ(askedKeys(), (std::vector<std::string>{"store||S1", "userstore||U5||S2", "store||S2"}));
    // Only the row of both keys: the other assignment of the user stays away.
    EXPECT_EQ(synctest::localScalar("SELECT count(*) FROM userstore WHERE iuser = 'U5'"), 1);
    EXPECT_EQ(synctest::localScalar("SELECT count(*) FROM userstore WHERE iuser = 'U5' AND store = 'S2'"), 1);
    // The first entry is S1, heard on the calling thread, and the other two came from the download
    // queue. All three must still be delivered on the main thread.
    const std::vector<Heard> all = heard();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1].tbname, "userstore");
    EXPECT_EQ(all[1].keyvalue, "U5");
    EXPECT_EQ(all[1].keyvalue2, std::optional<std::string>("S2"));
    EXPECT_EQ(all[2].keyvalue2, std::nullopt);
    for (const Heard& h : all) EXPECT_TRUE(h.onMainThread) << h.tbname << " " << h.keyvalue;
}

// Joined into one text, store||A||B could also be read as primary key A with secondary key B, and
// store||A|| as A with an empty one. The values must survive the wait unsplit.
TEST_F(ModelMethodsTest, AKeyValueHoldingTheSeparatorIsRefreshedWithItsOwnValue) {
    ns::Error error;
    ASSERT_TRUE(
        central->executeCentral("INSERT INTO store (code, descr) VALUES ('A||B', 'Bars'), ('A||', 'Bar')", &error));
    setReachable(false);
    ModelMethods::refreshTableForNEBOrmModelTable("store", "A||B");
    ModelMethods::refreshTableForNEBOrmModelTable("store", "A||");
    setReachable(true);
    // Being online again does not start the waiting keys by itself here; a refresh that runs is
    // what sets them going.
    ModelMethods::refreshTableForNEBOrmModelTable("store", "S1");
    workOffQueue(3);
    EXPECT_EQ(askedKeys(), (std::vector<std::string>{"store||S1", "store||A||B", "store||A||"}));
    // askedKeys joins its parts with the same separator and would look alike for a wrongly split
    // key. The two rows settle it, since the server has no store with the code A.
    EXPECT_EQ(synctest::localScalar("SELECT count(*) FROM store WHERE code IN ('A||B', 'A||')"), 2);
}

// S9 is not in the central database, so the server answers without statements. That is no error,
// and the waiting key still goes away.
TEST_F(ModelMethodsTest, AnAnswerWithoutStatementsPostsNothing) {
    setReachable(false);
    ModelMethods::refreshTableForNEBOrmModelTable("store", "S9");
    setReachable(true);
    ns::Error error;
    ModelMethods::refreshTableForNEBOrmModelTable("store", "S9", "", &error, false);
    EXPECT_FALSE(error.isSet()) << error.localizedDescription();
    // Gives a notification that had been posted the chance to arrive before the list is expected
    // to be empty.
    ns::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(heard().empty());
    EXPECT_TRUE(ModelMethods::pendingRefreshKeys().empty());
    EXPECT_EQ(askedKeys(), std::vector<std::string>{"store||S9"});
}

// The first caller is held inside its refresh while the second one asks. The second must find the
// refresh running, leave its key waiting and return without being admitted.
TEST_F(ModelMethodsTest, TwoThreadsNeverBothPassTheBusyTest) {
    // Keeps S2 waiting after S1 has ended, so that the list can be checked at the end.
    downloadQueue()->setSuspended(true);
    // The first request admitted to run is held at that moment until the other caller has come back: a caller that
    // passed the busy test meanwhile would be admitted too.
    struct Gate {
        // Guards the other members; changed is signalled both when a key is admitted and when a
        // caller returns. The hook shares ownership of the gate.
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<std::string> admitted;
        int returned = 0;
    };
    auto gate = std::make_shared<Gate>();
    ModelMethods::setAdmittedHookForTesting([gate](const std::string& key) {
        std::unique_lock lock(gate->mutex);
        gate->admitted.push_back(key);
        gate->changed.notify_all();
        // Only the first key admitted is held, so a second one would be recorded and not block.
        // The wait gives up the mutex, which lets the other caller count its return, and the limit
        // of three seconds keeps the test from hanging.
        if (gate->admitted.size() == 1)
            gate->changed.wait_for(lock, std::chrono::seconds(3), [&] { return gate->returned > 0; });
    });
    auto caller = [&](const std::string& key) {
        ModelMethods::refreshTableForNEBOrmModelTable("store", key);
        std::lock_guard lock(gate->mutex);
        ++gate->returned;
        gate->changed.notify_all();
    };
    std::thread first(caller, "S1");
    {
        // The second caller starts once the first is held where it was admitted.
        std::unique_lock lock(gate->mutex);
        gate->changed.wait_for(lock, std::chrono::seconds(5), [&] { return !gate->admitted.empty(); });
        EXPECT_FALSE(gate->admitted.empty());
    }
    std::thread second(caller, "S2");
    // The second caller's return is what releases the first, before the hook's time limit runs
    // out.
    second.join();
    first.join();
    ModelMethods::setAdmittedHookForTesting(nullptr);
    EXPECT_EQ(gate->admitted, std::vector<std::string>{"store||S1"});
    EXPECT_EQ(ModelMethods::pendingRefreshKeys(), std::vector<std::string>{"store||S2"});
    EXPECT_EQ(askedKeys(), std::vector<std::string>{"store||S1"});
}

// With the neighbours installed, a cached lookup that finds no row asks for a refresh of that row.
// Offline, the lookup of S7 answers null and leaves store||S7 waiting.
TEST_F(ModelMethodsTest, ARowMissedOfflineArrivesAfterTheNextRefreshThatRuns) {
    AppShellNeighbours::install();
    setReachable(false);
    EXPECT_EQ(Store::getCachedStore("S7"), nullptr);
    EXPECT_EQ(ModelMethods::pendingRefreshKeys(), std::vector<std::string>{"store||S7"});
    setReachable(true);
    // The next lookup that misses runs its refresh at once (on this thread), and the waiting key follows on the
    // download queue (held until this test has read the database behind the application's back).
    downloadQueue()->setSuspended(true);
    // The lookup still answers null although its refresh has run by the time it returns: the row
    // of D1 is in the local database two lines further on.
    EXPECT_EQ(Department::cachedDepartment("D1"), nullptr);
    EXPECT_EQ(downloadQueue()->operationCount(), 1u);
    EXPECT_EQ(synctest::localScalar("SELECT count(*) FROM department WHERE code = 'D1'"), 1);
    // Two in all: D1, which was heard during the lookup, and S7 from the queue.
    workOffQueue(2);
    EXPECT_EQ(askedKeys(), (std::vector<std::string>{"department||D1", "store||S7"}));
    ASSERT_NE(Store::getCachedStore("S7"), nullptr);
    EXPECT_EQ(Store::getCachedStore("S7")->descr(), Value("Seventh"));
    const std::vector<Heard> all = heard();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].keyvalue, "S7");
    for (const Heard& h : all) EXPECT_TRUE(h.onMainThread) << h.tbname;
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
