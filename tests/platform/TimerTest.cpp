/*
 * Tests timers on run loops, mostly with a manual clock that moves only when a test advances it,
 * so due dates are exact and need no waiting. The usual order is to schedule a timer, advance the
 * clock and then pump the main loop, since advancing alone runs no block. The current clock and
 * the main loop are shared by the tests, so each puts the clock back and leaves no live timer
 * behind. Two tests use the system clock instead, one of them on a background thread's loop.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "ns/Timer.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::RunLoop;
using ns::Timer;

namespace {

class TimerManualClock : public ::testing::Test {
protected:
    void SetUp() override { ns::Clock::setCurrent(clock); }
    // Without this the manual clock would stay current, and the tests that count on real time
    // would wait for a clock nobody advances.
    void TearDown() override { ns::Clock::setCurrent(nullptr); }
    // The result counts timer firings too, which is how the tests tell whether a timer was due.
    std::size_t pump() { return RunLoop::main().runUntilIdle(); }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
};

}  // namespace

TEST_F(TimerManualClock, OneShotFiresOnlyAfterTheClockPassesItsFireDate) {
    int fired = 0;
    Timer* received = nullptr;
    // A weak pointer lets the test watch the timer without keeping it alive itself.
    std::weak_ptr<Timer> weak;
    {
        auto timer = Timer::scheduledTimer(5, false, [&](Timer& t) {
            ++fired;
            received = &t;
            EXPECT_TRUE(t.isValid());
        });
        weak = timer;
        EXPECT_DOUBLE_EQ(timer->fireDate(), clock->uptime() + 5);
    }
    // The run loop keeps the timer alive; real time passing does not fire it.
    ASSERT_FALSE(weak.expired());
    // The locked pointer is gone at the end of this line. The raw address is kept for comparison
    // only, as the timer no longer exists when it is compared.
    const Timer* scheduled = weak.lock().get();
    EXPECT_FALSE(RunLoop::main().runUntil([&] { return fired > 0; }, 0.05));
    clock->advance(4.9);
    EXPECT_EQ(pump(), 0u);
    // Brings the clock to the fire date itself: reaching it is enough.
    clock->advance(0.1);
    EXPECT_EQ(pump(), 1u);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(received, scheduled);
    // Spent: invalidated and released.
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(RunLoop::main().timerCount(), 0u);
    clock->advance(100);
    EXPECT_EQ(pump(), 0u);
}

TEST_F(TimerManualClock, RepeatingTimerSkipsMissedIntervals) {
    const double t0 = clock->uptime();
    int fired = 0;
    auto timer = Timer::scheduledTimer(1, true, [&](Timer&) { ++fired; });
    clock->advance(1);
    EXPECT_EQ(pump(), 1u);
    EXPECT_DOUBLE_EQ(timer->fireDate(), t0 + 2);
    // A long stall: one firing, then the next multiple of the interval after the previous scheduled date.
    clock->advance(5.5);
    // The clock stands at t0 + 6.5, so the dates t0 + 2 to t0 + 6 have all passed, yet the block
    // runs once. The next date is t0 + 7, not 6.5 + 1, so the timer stays on its original grid.
    EXPECT_EQ(pump(), 1u);
    EXPECT_EQ(fired, 2);
    EXPECT_DOUBLE_EQ(timer->fireDate(), t0 + 7);
    clock->advance(0.4);
    EXPECT_EQ(pump(), 0u);
    clock->advance(0.1);
    EXPECT_EQ(pump(), 1u);
    EXPECT_TRUE(timer->isValid());
    timer->invalidate();
    clock->advance(10);
    EXPECT_EQ(pump(), 0u);
    EXPECT_EQ(fired, 3);
}

TEST_F(TimerManualClock, BlockMayInvalidateItsTimerOrCreateNewOnes) {
    int repeats = 0, child = 0;
    std::weak_ptr<Timer> weak = Timer::scheduledTimer(1, true, [&](Timer& t) {
        if (++repeats == 2) {
            t.invalidate();
            // The block carries on after invalidating its own timer, so it must stay alive until
            // it returns. Nobody here keeps the new timer; the loop holds it.
            Timer::scheduledTimer(3, false, [&](Timer&) { ++child; });
        }
    });
    // Five steps of one second: the repeating timer fires at t+1 and t+2, and the last step just
    // reaches the child's date.
    for (int i = 0; i < 5; ++i) {
        clock->advance(1);
        pump();
    }
    EXPECT_EQ(repeats, 2);
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(child, 1);  // created at t+2, due at t+5
    EXPECT_EQ(RunLoop::main().timerCount(), 0u);
}

TEST_F(TimerManualClock, InvalidateFromAnotherThread) {
    int fired = 0;
    auto timer = Timer::scheduledTimer(1, false, [&](Timer&) { ++fired; });
    // The thread holds its own shared pointer to the timer, and the join makes sure the
    // invalidation is done before the checks.
    std::thread([timer] { timer->invalidate(); }).join();
    EXPECT_FALSE(timer->isValid());
    clock->advance(2);
    EXPECT_EQ(pump(), 0u);
    EXPECT_EQ(fired, 0);
}

TEST_F(TimerManualClock, FireCallsTheBlockNow) {
    int oneShot = 0, repeating = 0;
    auto once = Timer::scheduledTimer(10, false, [&](Timer&) { ++oneShot; });
    auto every = Timer::scheduledTimer(10, true, [&](Timer&) { ++repeating; });
    double scheduled = every->fireDate();
    once->fire();
    every->fire();
    EXPECT_EQ(oneShot, 1);
    EXPECT_EQ(repeating, 1);
    EXPECT_FALSE(once->isValid());
    EXPECT_TRUE(every->isValid());
    // Firing by hand uses up a one-shot timer but does not move the schedule of a repeating one.
    EXPECT_DOUBLE_EQ(every->fireDate(), scheduled);
    once->fire();  // invalid: nothing
    EXPECT_EQ(oneShot, 1);
    every->invalidate();
}

TEST_F(TimerManualClock, SetFireDateReschedules) {
    int fired = 0;
    auto idle = Timer::scheduledTimer(5, false, [&](Timer&) { ++fired; });
    clock->advance(4);
    idle->setFireDateFromNow(5);  // activity restarts the idle timer
    // The clock is at 6, past the first date of 5 but before the new one, 4 + 5 = 9.
    clock->advance(2);
    EXPECT_EQ(pump(), 0u);
    clock->advance(3);
    EXPECT_EQ(pump(), 1u);
    EXPECT_EQ(fired, 1);
}

TEST_F(TimerManualClock, CreatedTimerRunsOnceAddedToALoop) {
    int fired = 0;
    auto timer = Timer::create(1, false, [&](Timer&) { ++fired; });
    clock->advance(2);
    EXPECT_EQ(pump(), 0u);  // not scheduled yet
    RunLoop::main().addTimer(timer);
    // The date was counted from creation, so the timer is already overdue when added and fires
    // without a further advance.
    EXPECT_EQ(pump(), 1u);
    EXPECT_EQ(fired, 1);
    RunLoop::main().addTimer(timer);  // invalid now: ignored
    EXPECT_EQ(RunLoop::main().timerCount(), 0u);
}

TEST(Timer, FiresWithTheSystemClockWhileTheLoopWaits) {
    bool fired = false;
    // Taken before the timer is created, so the measured time cannot come out shorter than the
    // interval. The 10 seconds are only a limit for a failing run.
    auto start = std::chrono::steady_clock::now();
    Timer::scheduledTimer(0.03, false, [&](Timer&) { fired = true; });
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return fired; }, 10.0));
    EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.03);
}

TEST(Timer, TimerOnABackgroundThreadsLoop) {
    int fired = 0;
    std::thread([&] {
        // The timer joins the loop of the thread that schedules it. The block and the condition
        // both run there, so a plain int is enough.
        Timer::scheduledTimer(0.01, true, [&](Timer& t) {
            if (++fired == 3) t.invalidate();
        });
        RunLoop::current().runUntil([&] { return fired == 3; }, 10.0);
    }).join();
    EXPECT_EQ(fired, 3);
}

TEST_F(TimerManualClock, RemainingTimeCarriesOverWhenTheClockIsReplaced) {
    int fired = 0;
    auto timer = Timer::scheduledTimer(10, false, [&](Timer&) { ++fired; });
    clock->advance(4);
    ns::Clock::setCurrent(nullptr);
    EXPECT_EQ(pump(), 0u);
    // 4 of the 10 seconds are used up, so about 6 remain on the system clock, whose uptime has a
    // different starting point. The tolerance allows for the real time that passes between the
    // calls.
    EXPECT_NEAR(timer->fireDate() - ns::Clock::current().uptime(), 6.0, 1.0);
    auto next = std::make_shared<ns::ManualClock>();
    ns::Clock::setCurrent(next);
    // 5.5 is short of the remaining 6 and 6.5 is past it, with half a second to spare on each side
    // for the time spent on the system clock.
    next->advance(5.5);
    EXPECT_EQ(pump(), 0u);
    next->advance(1);
    EXPECT_EQ(pump(), 1u);
    EXPECT_EQ(fired, 1);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
