/*
 * Checks the faults the development server can be told to show: refused connections, error
 * statuses, and broken, late or cut-off answers. A test sets a fault through setFault or a request
 * to /admin/faults, sends a request, and often looks for the inserted row afterwards. That row
 * tells faults that stop a statement from running from those that spoil only its answer. A fault
 * with a count switches itself off when the count is used up.
 */
#include <chrono>
#include <string>
#include <thread>

#include "DevServerTestSupport.h"

namespace {
namespace ORVAN_TEST_FILE {

using devserver::Fault;
using devserver::FaultMode;
using devserver::FaultScope;
using devtest::DevServerTest;
using devtest::Reply;

namespace {

using Clock = std::chrono::steady_clock;

// The guard lets a test send this again after a fault, whether or not the first attempt stored the
// row.
const std::string kInsert =
    "IF NOT EXISTS (select 1 from agenda where agenda_id = 7)\n INSERT INTO agenda (agenda_id, descr) VALUES (7, "
    "N'x');\n";

class FaultSwitchTest : public DevServerTest {
protected:
    // Fills in every setting on each call, so nothing of an earlier fault carries over into the
    // next one.
    void set(FaultMode mode, int count = 0, int delayMs = 0, FaultScope scope = FaultScope::Any) {
        Fault fault;
        fault.mode = mode;
        fault.count = count;
        fault.delayMs = delayMs;
        fault.scope = scope;
        server->setFault(fault);
    }
    bool applied() { return !central("SELECT 1 FROM agenda WHERE agenda_id = 7").empty(); }
    int headStatus() {
        const auto result = devtest::client(port)->Head("/");
        // 0 stands for no HTTP answer at all, such as a refused connection.
        return result ? result->status : 0;
    }
};

TEST_F(FaultSwitchTest, RefuseStopsListeningUntilClearedThenListensOnTheSamePort) {
    set(FaultMode::Refuse);
    EXPECT_EQ(headStatus(), 0);
    EXPECT_FALSE(nonquery(kInsert).sent);
    server->clearFault();
    EXPECT_EQ(server->port(), port);
    EXPECT_EQ(headStatus(), 200);
    EXPECT_TRUE(nonquery(kInsert).success());
}

TEST_F(FaultSwitchTest, RefuseSetOverHttpEndsAfterItsDelay) {
    const Reply set = post("/admin/faults", R"({"mode": "refuse", "delayMs": 300})");
    EXPECT_EQ(set.status, 200);
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    bool refused = false;
    bool back = false;
    // The server may still answer 200 before it stops listening, so a 200 counts as back only
    // after a refusal was seen. Polling every 20 ms gives about 15 chances within the 300 ms of
    // the fault.
    while (Clock::now() < deadline && !back) {
        const int status = headStatus();
        refused = refused || status == 0;
        back = refused && status == 200;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(refused);
    EXPECT_TRUE(back);
    EXPECT_EQ(server->fault().mode, FaultMode::None);
}

TEST_F(FaultSwitchTest, Http500AppliesToItsCountThenSwitchesOff) {
    set(FaultMode::Http500, 2);
    EXPECT_EQ(nonquery(kInsert).status, 500);
    // A probe uses up the count as well: the insert was the first of two, this is the second, and
    // the next insert goes through.
    EXPECT_EQ(headStatus(), 500);
    EXPECT_FALSE(applied());
    EXPECT_TRUE(nonquery(kInsert).success());
    EXPECT_EQ(server->fault().mode, FaultMode::None);
}

TEST_F(FaultSwitchTest, Http998AnswersExpiredWithoutRunning) {
    set(FaultMode::Http998, 1);
    const Reply reply = nonquery(kInsert);
    EXPECT_EQ(reply.status, 998);
    EXPECT_TRUE(reply.body.empty());
    EXPECT_FALSE(applied());
}

TEST_F(FaultSwitchTest, MalformedAnswersBrokenJsonAfterRunning) {
    set(FaultMode::Malformed, 1);
    const Reply reply = nonquery(kInsert);
    EXPECT_EQ(reply.status, 200);
    EXPECT_FALSE(reply.body.empty());
    EXPECT_FALSE(ns::JSON::parse(reply.body).has_value());
    // The statement ran although its answer cannot be parsed, so a client has to be able to repeat
    // the request.
    EXPECT_TRUE(applied());
    EXPECT_EQ(nonquery(kInsert).body, R"({"Data":[],"Success":true})");
}

TEST_F(FaultSwitchTest, SlowAnswersAfterTheDelay) {
    set(FaultMode::Slow, 1, 300);
    const auto start = Clock::now();
    EXPECT_TRUE(nonquery(kInsert).success());
    // Only a lower bound is checked, as a busy machine may take longer. The steady clock is not
    // moved by changes of the system time.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(300));
}

TEST_F(FaultSwitchTest, DropClosesTheConnectionHalfWayThroughTheAnswer) {
    set(FaultMode::Drop, 1);
    const Reply reply = nonquery(kInsert);
    // To the client this looks like a request that failed to go out, yet the row is stored.
    EXPECT_FALSE(reply.sent);
    EXPECT_TRUE(applied());
    EXPECT_TRUE(nonquery(kInsert).success());
}

TEST_F(FaultSwitchTest, ScopeLimitsTheRequestsAFaultAppliesTo) {
    set(FaultMode::Http500, 0, 0, FaultScope::Execute);
    EXPECT_EQ(headStatus(), 200);
    EXPECT_EQ(devtest::client(port)->Get("/token")->status, 200);
    EXPECT_EQ(nonquery(kInsert).status, 500);
    set(FaultMode::Drop, 0, 0, FaultScope::Probe);  // body faults never apply to probes
    EXPECT_EQ(headStatus(), 200);
}

TEST_F(FaultSwitchTest, AdminRequestSetsShowsAndClearsTheFault) {
    EXPECT_EQ(post("/admin/faults", R"({"mode": "http998", "count": 3, "scope": "token"})").body,
              R"({"count":3,"delayMs":0,"mode":"http998","scope":"token"})");
    EXPECT_EQ(devtest::client(port)->Get("/admin/faults")->body,
              R"({"count":3,"delayMs":0,"mode":"http998","scope":"token"})");
    EXPECT_EQ(devtest::client(port)->Get("/token")->status, 998);
    // Only one of the three counted token requests was used, so it is this request that ends the
    // fault.
    EXPECT_EQ(post("/admin/faults", R"({"mode": "none"})").status, 200);
    EXPECT_EQ(devtest::client(port)->Get("/token")->status, 200);
    EXPECT_EQ(post("/admin/faults", R"({"mode": "explode"})").status, 400);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
