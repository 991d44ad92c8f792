// A first download of several pages against the development web service: the next page is asked for while the
// current one is applied, and the device ends up exactly as if each page had been asked for in its own pass. Every
// page is asked for once and applied once, in order; an answer asked for ahead that cannot be the next pass's (an
// apply that failed or was stopped, a stop, a pass that did not run, a request of the send phase) or that failed
// (a spoiled answer, a connection lost) is dropped, never applied, and its page is asked for again in its turn.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "FaultSwitch.h"
#include "SetupClasses/SetupIpad.h"
#include "Synchro/SynchroStatus.h"
#include "SynchroDBTestSupport.h"
#include "orm/AppDBConnection.h"
#include "orm/NEBDbConnection.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;
using Ids = std::vector<long long>;
using Strings = std::vector<std::string>;
using namespace synctest;

namespace {

// Two statements a page: the seven central clients are the download's log ids 1 to 7, its completion row is 8 (on
// the fourth page, which therefore asks for nothing ahead).
constexpr int kPage = 2;
constexpr int kClients = 7;
constexpr long long kCompletionId = 8;
constexpr const char* kInitial = "log_initial";

class SynchroNextPageTest : public SynchroTest {
public:
    // What the cases below act on.
    using SynchroTest::central;
    using SynchroTest::clock;
    using SynchroTest::delegate;
    using SynchroTest::pass;
    using SynchroTest::synchro;

protected:
    void SetUp() override {
        SynchroTest::SetUp();
        useManualClock();
        setSynchroSetting("StatementsLimit", Value{{"SEND", Value(2000)}, {"GET", Value(kPage)}});
        // The download alone: no GET packet after it.
        setSynchroSetting("GET", Value::array({Value(ns::Array()), Value(ns::Array())}));
        recreateSynchro();
        std::string values;
        for (int i = 1; i <= kClients; ++i)
            values += (i > 1 ? ", " : "") + ("('Z" + std::to_string(i) + "', 'name " + std::to_string(i) + "')");
        ASSERT_TRUE(central->executeCentral("INSERT INTO sync_client (client_code, name) VALUES " + values));
        SynchroStatus::checkAndInsertLogInitialSynchroStatus();
        delegate->afterGetting = [this](SynchroDB&, SynchroStatus& status, const std::string& statement) {
            if (status.tbname() != Value(kInitial)) return;
            applied.push_back(statement);
            const long long id = status.lastid().integerValue();
            if (id == 1 && duringFirstApply) duringFirstApply();
            // At a page's last statement, before its commit: has the next page been asked for?
            if (watchAskingAhead && id % kPage == 0 && id < kCompletionId)
                askedAheadOf.push_back(waitForDownloadCalls(static_cast<std::size_t>(id / kPage + 1)) ? id : -id);
        };
    }

    // The last ids with which the download was asked for, in the order the service ran the calls.
    Ids downloadCalls() {
        Ids ids;
        for (const devserver::ProcedureCall& call : synchronizationCalls(*central))
            if (call.argument("tbname") == Value(kInitial)) ids.push_back(call.argument("lastid").integerValue());
        return ids;
    }
    // Waits (at most 10 seconds of real time) until the service has run that many calls of the download.
    bool waitForDownloadCalls(std::size_t count) {
        for (int i = 0; i < 2000; ++i) {
            if (downloadCalls().size() >= count) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // Passes until the download is found complete; both sides then hold the same clients, and no statement of the
    // download ran twice.
    void passesToTheEnd() {
        for (int i = 0; i < 20 && !SetupIpad::isSetupCompletedForKeycode(kDevice, kInitial); ++i) pass();
        EXPECT_TRUE(SetupIpad::isSetupCompletedForKeycode(kDevice, kInitial));
        EXPECT_EQ(localRows("sync_client", kClientColumns), centralRows(*central, "sync_client", kClientColumns));
        const std::set<std::string> distinct(applied.begin(), applied.end());
        EXPECT_EQ(distinct.size(), applied.size());
    }

public:
    // The download's status row: status, statements, last id.
    std::string initialRow() {
        Strings rows = localRows("synchro_status", "status,statements,lastid", "packet = 'log_initial'");
        return rows.empty() ? "<none>" : rows[0];
    }

protected:
    Strings applied;  // the download's statements, as they were executed
    bool watchAskingAhead{false};
    Ids askedAheadOf;  // per page with a next page: its last id, negated when nothing was asked for before its commit
    std::function<void()> duringFirstApply;  // at the download's first statement
};

}  // namespace

TEST_F(SynchroNextPageTest, EachPageIsAskedForOnceInOrderTheNextWhileTheCurrentIsApplied) {
    watchAskingAhead = true;
    pass();
    EXPECT_EQ(initialRow(), "1|2|2");
    pass();
    EXPECT_EQ(initialRow(), "1|2|4");
    passesToTheEnd();

    // The calls of separate passes, one per page, each from where the page before ended; the last page wrote the
    // completion row and asked for nothing ahead.
    EXPECT_EQ(downloadCalls(), (Ids{0, 2, 4, 6}));
    EXPECT_EQ(askedAheadOf, (Ids{2, 4, 6}));
    ASSERT_EQ(applied.size(), static_cast<std::size_t>(kCompletionId));
    for (std::size_t i = 0; i < static_cast<std::size_t>(kClients); ++i)
        EXPECT_NE(applied[i].find("'Z" + std::to_string(i + 1) + "'"), std::string::npos) << applied[i];
    EXPECT_NE(applied.back().find("log_initial_completed"), std::string::npos) << applied.back();
}

// Page 2 is asked for while page 1 is applied; what happens then drops that answer, and client Z3 (on page 2) is
// renamed centrally afterwards: the device holds the new name, from page 2 asked for again.
struct DroppedAhead {
    const char* name;
    std::function<void(SynchroNextPageTest&)> before;       // before the first pass
    std::function<void(SynchroNextPageTest&)> duringApply;  // at page 1's first statement
    std::function<void(SynchroNextPageTest&)> after;        // after the first pass and the central rename
    Ids calls;
};

void PrintTo(const DroppedAhead& c, std::ostream* out) { *out << c.name; }

class SynchroNextPageDroppedTest : public SynchroNextPageTest, public ::testing::WithParamInterface<DroppedAhead> {};

TEST_P(SynchroNextPageDroppedTest, TheAnswerAskedAheadIsNeverAppliedAndItsPageIsAskedForAgain) {
    const DroppedAhead& c = GetParam();
    if (c.before) c.before(*this);
    if (c.duringApply) duringFirstApply = [&] { c.duringApply(*this); };
    pass();
    duringFirstApply = nullptr;
    ASSERT_TRUE(waitForDownloadCalls(2));  // page 2 was asked for during the first pass
    ASSERT_TRUE(central->executeCentral("UPDATE sync_client SET name = 'renamed' WHERE client_code = 'Z3'"));
    c.after(*this);
    passesToTheEnd();
    EXPECT_EQ(localRows("sync_client", "name", "client_code = 'Z3'"), Strings{"'renamed'"});
    EXPECT_EQ(downloadCalls(), c.calls);
}

INSTANTIATE_TEST_SUITE_P(
    WhatComesBetween, SynchroNextPageDroppedTest,
    ::testing::Values(
        DroppedAhead{"AScreensConnection",
                     {},
                     {},
                     [](SynchroNextPageTest&) {
                         // Opening stops the synchroniser, closing lets it go on.
                         AppDBConnection& holder = AppDBConnection::sharedDBConnection();
                         ns::Error error;
                         std::shared_ptr<NEBDbConnection> screen = holder.connectionWithError(&error);
                         ASSERT_TRUE(screen) << error.domain;
                         holder.closeConnection(screen);
                     },
                     {0, 2, 2, 4, 6}},
        DroppedAhead{"APassThatDoesNotRun",
                     {},
                     {},
                     [](SynchroNextPageTest& t) {
                         t.delegate->enabled = false;
                         t.pass();
                         t.delegate->enabled = true;
                     },
                     {0, 2, 2, 4, 6}},
        DroppedAhead{"ARequestOfTheSendPhase",
                     {},
                     {},
                     [](SynchroNextPageTest& t) {
                         // A change-log row written past the record layer (whose connection would stop the
                         // synchroniser); once the send interval has passed, the send phase sends it, and the
                         // service holds one client more (on a fifth page).
                         localExecute(
                             "INSERT INTO sync_client_log (log_action, log_date, client_code, name) VALUES ('INSERT', "
                             "'2026-01-01 10:00:00', 'L1', 'sent')");
                         t.clock->advance(31);
                         t.synchro->sendingData();
                         EXPECT_EQ(
                             centralScalar(*t.central, "SELECT count(*) FROM sync_client WHERE client_code = 'L1'"), 1);
                     },
                     {0, 2, 2, 4, 6, 8}},
        DroppedAhead{"AStopWhilePage1IsApplied",
                     {},
                     [](SynchroNextPageTest& t) { t.synchro->setIsStopping(true); },
                     [](SynchroNextPageTest& t) {
                         EXPECT_EQ(t.initialRow(), "1|1|1");  // what ran before the stop is kept
                         t.synchro->setIsStopping(false);
                     },
                     {0, 2, 2, 4, 6}},
        DroppedAhead{"AFailingApplyOfPage1",
                     [](SynchroNextPageTest&) { localExecute("ALTER TABLE sync_client RENAME TO sync_client_away"); },
                     {},
                     [](SynchroNextPageTest& t) {
                         EXPECT_EQ(t.initialRow(), "-1|0|0");  // rolled back whole, the failure told
                         localExecute("ALTER TABLE sync_client_away RENAME TO sync_client");
                     },
                     {0, 2, 0, 2, 4, 6}}),
    [](const ::testing::TestParamInfo<DroppedAhead>& info) { return std::string(info.param.name); });

// The answer asked for ahead for page 3 (while page 2 is applied) fails: it is dropped, the next pass asks for page
// 3 itself, and the failure is stored nowhere.
struct FailedAhead {
    devserver::FaultMode mode;
    Ids calls;  // a spoiled answer was run by the service; a refused request was not
};

void PrintTo(const FailedAhead& c, std::ostream* out) { *out << devserver::Fault::nameOf(c.mode); }

class SynchroNextPageFailedTest : public SynchroNextPageTest, public ::testing::WithParamInterface<FailedAhead> {};

TEST_P(SynchroNextPageFailedTest, TheFailedAnswerIsDroppedAndItsPageAskedForInItsTurn) {
    const FailedAhead& c = GetParam();
    // Page 2's call has been run (its answer is on its way): the next request is page 3's, asked for ahead.
    duringFirstApply = [&] {
        ASSERT_TRUE(waitForDownloadCalls(2));
        central->setFault(devserver::Fault{c.mode, 1, 0, devserver::FaultScope::Execute});
    };
    pass();
    duringFirstApply = nullptr;
    pass();
    EXPECT_EQ(initialRow(), "1|2|4");
    pass();
    EXPECT_EQ(initialRow(), "1|2|6");
    passesToTheEnd();
    EXPECT_EQ(downloadCalls(), c.calls);
    EXPECT_EQ(central->fault().mode, devserver::FaultMode::None);  // the fault met a request
}

INSTANTIATE_TEST_SUITE_P(Faults, SynchroNextPageFailedTest,
                         ::testing::Values(FailedAhead{devserver::FaultMode::Malformed, {0, 2, 4, 4, 6}},
                                           FailedAhead{devserver::FaultMode::Drop, {0, 2, 4, 4, 6}},
                                           FailedAhead{devserver::FaultMode::Http500, {0, 2, 4, 6}}),
                         [](const ::testing::TestParamInfo<FailedAhead>& info) {
                             return devserver::Fault::nameOf(info.param.mode);
                         });

}  // namespace ORVAN_TEST_FILE
}  // namespace
