/*
 * Checks that a timed wait follows the current clock, manual or real, and that a clock stays alive
 * while another thread reads it. The manual-clock tests run the wait on a second thread and move
 * the clock or notify from the first. The last test uses a clock that blocks inside now(), so it
 * can be replaced at exactly that moment.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "ns/Clock.h"
#include "ns/ClockWait.h"
#include "ns/Date.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

// A clock whose now() stops halfway until released, and that notes whether it was destroyed meanwhile. now() keeps
// to the shared gate (never its own members) so that the test itself stays sound either way.
struct Gate {
    // A promise can be set once, so a gate serves a single call of now().
    std::promise<void> entered;
    std::promise<void> release;
    std::atomic<bool> reading{false};
    std::atomic<bool> destroyedWhileReading{false};
};
Gate* g_gate = nullptr;

class GateClock final : public ns::Clock {
public:
    ~GateClock() override {
        // Noted only if the clock goes while now() is still running; being destroyed after that is
        // what the test expects.
        if (g_gate->reading) g_gate->destroyedWhileReading = true;
    }
    ns::Date now() const override {
        Gate* gate = g_gate;
        gate->reading = true;
        gate->entered.set_value();
        // Gives up after 5 seconds, so that a failed test still ends.
        gate->release.get_future().wait_for(std::chrono::seconds(5));
        gate->reading = false;
        return ns::Date();
    }
    double uptime() const override { return 0; }
};

class ClockWaitManualClock : public ::testing::Test {
protected:
    void SetUp() override { ns::Clock::setCurrent(clock); }
    void TearDown() override { ns::Clock::setCurrent(nullptr); }
    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
};

}  // namespace

TEST_F(ClockWaitManualClock, TimesOutOnlyWhenTheClockPassesTheLimit) {
    std::mutex mutex;
    std::condition_variable cv;
    std::promise<bool> started;
    auto result = std::async(std::launch::async, [&] {
        std::unique_lock lock(mutex);
        started.set_value(true);
        return ns::waitFor(lock, cv, 30.0, [] { return false; });
    });
    started.get_future().wait();
    // Real time passing moves nothing.
    EXPECT_EQ(result.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    clock->advance(29.0);
    EXPECT_EQ(result.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    // 29 + 1 = 30: reaching the limit exactly is enough to end the wait.
    clock->advance(1.0);
    ASSERT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_FALSE(result.get());
}

TEST_F(ClockWaitManualClock, ANotifiedConditionEndsTheWaitEarly) {
    std::mutex mutex;
    std::condition_variable cv;
    bool flag = false;
    auto result = std::async(std::launch::async, [&] {
        std::unique_lock lock(mutex);
        return ns::waitFor(lock, cv, 30.0, [&] { return flag; });
    });
    {
        std::lock_guard lock(mutex);
        // Changed under the mutex, so the waiter either sees it on its first look or is already
        // waiting when notify_all() comes. The clock does not move here, so the flag alone can end
        // the wait.
        flag = true;
    }
    cv.notify_all();
    ASSERT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(result.get());
}

TEST(ClockWait, SystemClockLimitIsRealTime) {
    std::mutex mutex;
    std::condition_variable cv;
    std::unique_lock lock(mutex);
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(ns::waitFor(lock, cv, 0.05, [] { return false; }));
    // Compared with a little less than the 50 ms limit, so a small difference between timers does
    // not fail the test.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(45));
    EXPECT_TRUE(ns::waitFor(lock, cv, 5.0, [] { return true; }));
}

TEST(Clock, ReadingTheTimeHoldsAClockThatAnotherThreadReplaces) {
    Gate gate;
    g_gate = &gate;
    auto clock = std::make_shared<GateClock>();
    ns::Clock::setCurrent(clock);
    std::thread reader([] { ns::Date::now(); });
    EXPECT_EQ(gate.entered.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
    // The test's thread restores the system clock and drops its own reference while the reader is inside now().
    ns::Clock::setCurrent(nullptr);
    // From here on, a reference held by the reader is all that can keep the clock alive.
    clock.reset();
    EXPECT_FALSE(gate.destroyedWhileReading.load());
    gate.release.set_value();
    // The gate is a local that the reader and the clock's destructor use, so the thread must end
    // before it goes.
    reader.join();
    EXPECT_FALSE(gate.destroyedWhileReading.load());
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
