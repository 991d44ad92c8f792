#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "ns/Clock.h"
#include "ns/ClockWait.h"

namespace {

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
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(45));
    EXPECT_TRUE(ns::waitFor(lock, cv, 5.0, [] { return true; }));
}
