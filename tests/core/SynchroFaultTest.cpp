// The send phase when things go wrong, against the development web service's fault switch over real HTTP: the
// server down, HTTP 500, an expired token (refreshed, sent again once), a malformed answer, a time-out, an answer
// cut off mid-way; an answer that cannot be recorded at once (no connection, a failure while recording); and a
// device killed between marking its rows and sending them. After recovery every change is present centrally
// exactly once, every change-log row is marked sent, and the local database is intact.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Synchro/SynchroMethods.h"
#include "SynchroDBTestSupport.h"
#include "ns/Strings.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;
using Strings = std::vector<std::string>;
using namespace synctest;
using devserver::FaultMode;
using devserver::FaultScope;

namespace {

class SynchroFaultTest : public SynchroTest {
protected:
    // Both sides hold the same rows, each change once, every row marked sent in both directions, and the file is
    // sound.
    void expectRecovered() {
        EXPECT_EQ(localRows("sync_client", kClientColumns), centralRows(*central, "sync_client", kClientColumns));
        EXPECT_EQ(localRows("sync_client_note", kNoteColumns), centralRows(*central, "sync_client_note", kNoteColumns));
        EXPECT_EQ(localRows("sync_client", kClientColumns), centralRows(*central2, "sync_client", kClientColumns));
        for (const char* log : {"sync_client_log", "sync_client_note_log"})
            EXPECT_EQ(localScalar(std::string("SELECT count(*) FROM ") + log +
                                  " WHERE log_transfer <> 1 OR log_transfer2 <> 1"),
                      0)
                << log;
        EXPECT_EQ(localIntegrity(), "ok");
    }
};

}  // namespace

TEST_F(SynchroFaultTest, EveryFaultOfTheServiceLeavesTheChangesToBeSentAgainAndAppliedOnce) {
    ns::ManualClock& manual = useManualClock();
    std::shared_ptr<SyncClient> regular = saveClient("C0", Value("Regular"), Value(), Value(0));
    pass();
    ASSERT_EQ(localScalar("SELECT log_transfer FROM sync_client_log"), 1);

    // The next pass that reaches the send phase: the refresh interval has passed, and a pass owed to the GET cycle
    // is run first, so that the fault meets the send request.
    auto sendingPass = [&](const devserver::Fault& fault) {
        manual.advance(31);
        if (synchro->activeActionBeforeStopping() == "GET") pass();
        if (fault.mode != FaultMode::None) central->setFault(fault);
        pass();
        central->clearFault();
    };
    struct Case {
        const char* name;
        devserver::Fault fault;
        bool appliedByServer;  // the server ran the request although the device heard no success
        bool sentAtOnce;
    } cases[] = {
        {"server down", {FaultMode::Refuse, 0, 0, FaultScope::Any}, false, false},
        {"HTTP 500", {FaultMode::Http500, 1, 0, FaultScope::Execute}, false, false},
        {"expired token", {FaultMode::Http998, 1, 0, FaultScope::Execute}, true, true},
        {"malformed answer", {FaultMode::Malformed, 1, 0, FaultScope::Execute}, true, false},
        {"time-out", {FaultMode::Slow, 1, 3000, FaultScope::Execute}, true, false},
        {"answer cut off", {FaultMode::Drop, 1, 0, FaultScope::Execute}, true, false},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string code = "F" + std::to_string(++index);
        // The time-out of the fixture's settings is 1 second for requests that name "slow_client".
        saveClient(code, Value(c.fault.mode == FaultMode::Slow ? "slow_client" : c.name));
        regular->setPoints(Value(index));
        regular->saveOnConnection(nullptr);

        sendingPass(c.fault);
        const std::string where = "client_code = '" + code + "'";
        EXPECT_EQ(localScalar("SELECT log_transfer FROM sync_client_log WHERE " + where), c.sentAtOnce ? 1 : 0);
        EXPECT_EQ(localScalar("SELECT log_transfer2 FROM sync_client_log WHERE " + where), 1);  // the other service
        EXPECT_EQ(centralScalar(*central, "SELECT count(*) FROM sync_client WHERE " + where),
                  c.appliedByServer ? 1 : 0);

        if (!c.sentAtOnce) sendingPass({});
        EXPECT_EQ(localScalar("SELECT log_transfer FROM sync_client_log WHERE " + where), 1);
        EXPECT_EQ(centralScalar(*central, "SELECT count(*) FROM sync_client WHERE " + where), 1);
        EXPECT_EQ(centralScalar(*central, "SELECT points FROM sync_client WHERE client_code = 'C0'"), index);
    }
    expectRecovered();
    EXPECT_EQ(localScalar("SELECT count(*) FROM sync_client"), 7);
}

TEST_F(SynchroFaultTest, AnAnswerThatCannotBeRecordedAtOnceIsRecordedLaterAndNeverSentAgain) {
    // The holder gives no connection for a number of requests after the first send request (-1: for good).
    std::atomic<int> refusals{0};
    synchro->refuseConnection = [&] {
        if (refusals == 0) return false;
        if (refusals > 0) --refusals;
        return true;
    };
    auto refuseAfterFirstRequest = [&](int count) {
        synchro->beforeRequest = [&refusals, count, first = true](const std::string&, const std::string&) mutable {
            if (std::exchange(first, false)) refusals = count;
        };
    };

    // A few refusals: recorded within the same pass, after waits on the clock.
    saveClient("C1", Value("Ann"));
    refuseAfterFirstRequest(2);
    pass();
    EXPECT_EQ(localRows("sync_client_log", "log_transfer,log_transfer2"), Strings{"1|1"});
    EXPECT_EQ(synchro->requests(), 3);

    // For good: the pass ends with the packet still queued and its rows in flight; the server has applied it.
    recreateSynchro();
    synchro->refuseConnection = [&] { return refusals != 0 && (refusals < 0 || refusals-- > 0); };
    saveClient("C2", Value("Bob"));
    refuseAfterFirstRequest(-1);
    pass();
    EXPECT_EQ(localScalar("SELECT log_transfer FROM sync_client_log WHERE client_code = 'C2'"), -1);
    EXPECT_EQ(centralScalar(*central, "SELECT count(*) FROM sync_client WHERE client_code = 'C2'"), 1);
    EXPECT_EQ(synchro->sendPhaseState().queuedPackets, 2u);
    EXPECT_TRUE(synchro->sendPhaseState().shouldSendStatements);
    const int procedureCalls = centralCalls("spc_orvan_loyal_multi");

    // The next pass records it without sending it again, then sends the second service's packet.
    refusals = 0;
    const int requests = synchro->requests();
    pass();
    EXPECT_EQ(synchro->requests(), requests + 1);
    EXPECT_EQ(synchro->requestUrlTypes().back(), "url_synchro2");
    EXPECT_EQ(centralCalls("spc_orvan_loyal_multi"), procedureCalls);
    EXPECT_EQ(localRows("sync_client_log", "log_transfer,log_transfer2"), (Strings{"1|1", "1|1"}));

    // A device that ends before it could record (its queue is lost): the next one reads the rows in flight and
    // sends them again; the server applies them once.
    saveClient("C3", Value("Cy"));
    recreateSynchro();
    synchro->refuseConnection = [&] { return refusals != 0; };
    refuseAfterFirstRequest(-1);
    pass();
    EXPECT_EQ(localScalar("SELECT log_transfer FROM sync_client_log WHERE client_code = 'C3'"), -1);
    refusals = 0;
    recreateSynchro();
    pass();
    EXPECT_EQ(centralScalar(*central, "SELECT count(*) FROM sync_client WHERE client_code = 'C3'"), 1);
    expectRecovered();
}

TEST_F(SynchroFaultTest, AFailureWhileRecordingIsRolledBackAndRecordedAgain) {
    // The application's follow-up hook fails on its first call: the whole recording is rolled back and repeated.
    int hookCalls = 0;
    bool failForGood = false;
    delegate->followUps = [&](SynchroStatus& sent) -> SynchroStatusArray {
        if (sent.tipos() != Value(SYNC_ACTION_SEND) || sent.tbname() != Value("sync_client")) return {};
        if (++hookCalls == 1 || failForGood) throw std::runtime_error("the application failed");
        SynchroStatusPtr followUp = SynchroStatus::synchroStatusForPacket(SyncPostSendPACKET, "Balance", "SEND");
        followUp->setProcedureTransfer(std::string("exec dbo.spc_orvan_calc_item_balance @pda = N'PDA-T1'"));
        return {followUp};
    };
    saveClient("C1", Value("Ann"));
    pass();
    EXPECT_EQ(hookCalls, 2);
    EXPECT_EQ(centralCalls("spc_orvan_calc_item_balance"), 1);
    EXPECT_EQ(localRows("sync_client_log", "log_transfer,log_transfer2"), Strings{"1|1"});
    EXPECT_EQ(localScalar("SELECT count(*) FROM synchro_status WHERE packet = 'clients' AND status = 1"), 4);

    // Failing for good: nothing of the recording stays, the rows stay in flight, and a later pass records them.
    recreateSynchro();
    failForGood = true;
    saveClient("C2", Value("Bob"));
    pass();
    EXPECT_EQ(localScalar("SELECT log_transfer FROM sync_client_log WHERE client_code = 'C2'"), -1);
    EXPECT_EQ(localScalar("SELECT lastid FROM synchro_status WHERE packet = 'clients' AND tbname = 'sync_client'"), 1);
    failForGood = false;
    sendingPass();
    EXPECT_EQ(centralCalls("spc_orvan_loyal_multi"), 2);
    EXPECT_EQ(localScalar("SELECT lastid FROM synchro_status WHERE packet = 'clients' AND tbname = 'sync_client'"), 2);
    expectRecovered();
}

TEST_F(SynchroFaultTest, RowsLeftInFlightByADeviceKilledBeforeSendingAreSentByTheNextProcess) {
    saveClient("C1", Value("Ann"));
    saveClient("C2", Value("Bob"));
    saveNote("C1", 1, "note");

    // A child process runs a pass and is killed right before its first request.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        synchro->beforeRequest = [](const std::string&, const std::string&) { ::kill(::getpid(), SIGKILL); };
        pass();
        _exit(3);
    }
    int status = 0;
    pid_t ended = 0;
    for (int i = 0; i < 1000 && ended == 0; ++i) {
        ended = waitpid(child, &status, WNOHANG);
        if (ended == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (ended == 0) {
        ::kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "the child did not reach its request";
    }
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(localRows("sync_client_log", "log_transfer,log_transfer2"), (Strings{"-1|-1", "-1|-1"}));
    EXPECT_EQ(localRows("sync_client_note_log", "log_transfer,log_transfer2"), Strings{"-1|-1"});
    EXPECT_EQ(centralScalar(*central, "SELECT count(*) FROM sync_client"), 0);

    // This process plays the next start of the device.
    pass();
    expectRecovered();
    EXPECT_EQ(centralScalar(*central, "SELECT count(*) FROM sync_client"), 2);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
