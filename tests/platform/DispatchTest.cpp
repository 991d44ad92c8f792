/*
 * Checks queues, delayed work, semaphores, groups and the shutdown of the runtime's threads. The
 * test body runs on the main thread, so main-queue work needs the run loop, while global and
 * serial queues run on threads of their own. Tests on the manual-clock fixture move time by hand;
 * the others use the system clock with generous limits. Shutdown tests run in a child process,
 * because ending the runtime cannot be undone for the tests that follow.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "ns/Clock.h"
#include "ns/Dispatch.h"
#include "ns/RunLoop.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::RunLoop;
using SteadyClock = std::chrono::steady_clock;

namespace {

// Reads the standard steady clock directly, so it measures real time whatever ns::Clock is set to.
double secondsSince(SteadyClock::time_point start) {
    return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

// Installs a fresh manual clock for each test and puts the system clock back afterwards, so that
// later tests do not wait on a clock nobody advances.
class DispatchManualClock : public ::testing::Test {
protected:
    void SetUp() override { ns::Clock::setCurrent(clock); }
    void TearDown() override { ns::Clock::setCurrent(nullptr); }
    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
};

}  // namespace

TEST(Dispatch, MainQueueWorkFromBackgroundArrivesOnTheMainThread) {
    std::atomic<bool> done{false};
    // Both start at the opposite of what is expected, so a block that never runs fails the test.
    // They can be plain bools because they are written before the atomic flag is set and read
    // after it is seen.
    bool workerWasMain = true, callbackWasMain = false;
    ns::dispatchAsync(ns::globalQueue(), [&] {
        workerWasMain = ns::isMainThread();
        ns::dispatchAsync(ns::mainQueue(), [&] {
            callbackWasMain = ns::isMainThread();
            done = true;
        });
    });
    // Running the loop is what lets the inner block execute; merely sleeping here would leave it
    // queued.
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return done.load(); }, 10.0));
    EXPECT_FALSE(workerWasMain);
    EXPECT_TRUE(callbackWasMain);
}

TEST(Dispatch, SyncOnTheMainQueue) {
    int ran = 0;
    ns::dispatchSync(ns::mainQueue(), [&] { ++ran; });  // from the main thread: inline
    EXPECT_EQ(ran, 1);
    std::atomic<bool> returned{false};
    bool ranOnMain = false;
    // The worker blocks until the main thread runs its block. The loop must therefore run before
    // the join, or each thread would wait for the other.
    std::thread worker([&] {
        ns::dispatchSync(ns::mainQueue(), [&] { ranOnMain = ns::isMainThread(); });
        returned = true;
    });
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return returned.load(); }, 10.0));
    worker.join();
    EXPECT_TRUE(ranOnMain);
    // An exception thrown in the block reaches the caller of dispatchSync.
    EXPECT_THROW(ns::dispatchSync(ns::mainQueue(), [] { throw std::runtime_error("x"); }), std::runtime_error);
}

TEST(Dispatch, SerialQueueRunsInOrderOneAtATime) {
    auto queue = ns::DispatchQueue::createSerial("test.serial");
    EXPECT_TRUE(queue->isSerial());
    EXPECT_EQ(queue->label(), "test.serial");
    // Has no lock of its own: it relies on the queue running one block at a time.
    std::vector<int> order;
    std::atomic<int> running{0}, maxRunning{0};
    for (int i = 0; i < 50; ++i) {
        ns::dispatchAsync(queue, [&, i] {
            int now = ++running;
            int seen = maxRunning.load();
            // Raises the maximum without losing a concurrent update: a failed exchange reloads
            // "seen", and the loop ends once the stored maximum is at least "now".
            while (now > seen && !maxRunning.compare_exchange_weak(seen, now)) {
            }
            order.push_back(i);
            // A pause in every tenth block gives overlapping blocks, if there were any, time to
            // show up in the count.
            if (i % 10 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            --running;
        });
    }
    bool inline_ = false;
    // Queued behind the 50 blocks, so its return also means they have finished and "order" can be
    // read.
    ns::dispatchSync(queue, [&] {
        // Sync from the queue's own block runs inline instead of deadlocking.
        ns::dispatchSync(queue, [&] { inline_ = true; });
    });
    EXPECT_TRUE(inline_);
    ASSERT_EQ(order.size(), 50u);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    EXPECT_EQ(maxRunning.load(), 1);
}

TEST(Dispatch, GlobalQueueRunsBlocksConcurrently) {
    // Four blocks that each wait for all four to have started: only a concurrent pool completes them.
    constexpr int kBlocks = 4;
    std::atomic<int> started{0};
    ns::Semaphore allDone;
    for (int i = 0; i < kBlocks; ++i) {
        // The semaphore is captured by copy; copies share one count, so these signals reach the
        // waits below.
        ns::dispatchAsync(ns::globalQueue(), [&, allDone]() mutable {
            ++started;
            // Keeps a block from spinning forever if the others never start.
            auto deadline = SteadyClock::now() + std::chrono::seconds(10);
            while (started.load() < kBlocks && SteadyClock::now() < deadline) std::this_thread::yield();
            allDone.signal();
        });
    }
    for (int i = 0; i < kBlocks; ++i) EXPECT_TRUE(allDone.wait(10.0));
    EXPECT_EQ(started.load(), kBlocks);
    EXPECT_FALSE(ns::globalQueue().isSerial());
}

TEST(Dispatch, DispatchAfterWithTheSystemClock) {
    std::atomic<bool> fired{false};
    auto start = SteadyClock::now();
    ns::dispatchAfter(0.05, ns::globalQueue(), [&] { fired = true; });
    // Scheduling returns at once instead of sleeping for the delay.
    EXPECT_FALSE(fired.load());
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return fired.load(); }, 10.0));
    // The start is taken before scheduling, so the measured time cannot be shorter than the delay.
    EXPECT_GE(secondsSince(start), 0.05);
}

// A process whose queues still hold work due in an hour (and a serial queue made for one block) ends at once: the
// runtime's end neither waits for that work nor runs it.
TEST(Dispatch, WorkStillQueuedFarInTheFutureDoesNotKeepTheProcessAlive) {
    // This style runs the child by starting the test program again, so it does not inherit a
    // process forked while runtime threads were running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The pattern is anchored at both ends, so a line from either delayed block, or the word
    // "late", fails the test.
    EXPECT_EXIT(
        {
            ns::dispatchAfter(3600, ns::globalQueue(), [] { std::fputs("global block ran\n", stderr); });
            ns::dispatchAfter(3600, ns::mainQueue(), [] { std::fputs("main block ran\n", stderr); });
            ns::dispatchAsync(ns::DispatchQueue::createSerial("test.leftover"), [] {});
            const auto start = SteadyClock::now();
            ns::endRuntimeThreads();
            const double took = secondsSince(start);
            std::fprintf(stderr, "runtime ended%s\n", took < 2.0 ? "" : " late");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^runtime ended\n$");
}

TEST(Dispatch, EndingTheRuntimeWaitsForRunningBlocksAndDropsLaterWork) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atomic<bool> started{false};
            ns::dispatchAsync(ns::globalQueue(), [&] {
                // Set before the pause, so the runtime is ended while this block is still in the
                // middle of its work.
                started = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                // Must be printed before "runtime ended", which shows that the end waited for this
                // block. The pattern ends there too, so output from the two blocks queued
                // afterwards would fail the test.
                std::fputs("block ended\n", stderr);
            });
            while (!started) std::this_thread::yield();
            ns::endRuntimeThreads();
            std::fputs("runtime ended\n", stderr);
            ns::dispatchAsync(ns::globalQueue(), [] { std::fputs("late block\n", stderr); });
            ns::dispatchAsync(ns::DispatchQueue::createSerial("test.late"), [] { std::fputs("late block\n", stderr); });
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "block ended\nruntime ended\n$");
}

// A runtime thread's thread-local clean-up (a library's per-thread state, say) runs after its last block: the
// runtime's end waits for it, so that the process does not unload the library while the clean-up still runs.
TEST(Dispatch, EndingTheRuntimeWaitsForTheThreadLocalCleanUpOfItsThreads) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child leaves through _Exit, which runs no static destructors or exit handlers, so the
    // clean-up line can only come from the thread ending earlier.
    EXPECT_EXIT(
        {
            struct CleanUp {
                ~CleanUp() {
                    // Long enough that an end which did not wait would print its own line first.
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
                    std::fputs("thread cleaned up\n", stderr);
                }
            };
            std::atomic<bool> ran{false};
            ns::dispatchAsync(ns::DispatchQueue::createSerial("test.cleanup"), [&] {
                // Constructed when the queue's thread first passes here, and destroyed when that
                // thread exits, not when the block returns.
                thread_local CleanUp cleanUp;
                (void)cleanUp;
                // Tells only that the block is nearly over; the thread's clean-up is still to come
                // when the runtime is ended.
                ran = true;
            });
            while (!ran) std::this_thread::yield();
            ns::endRuntimeThreads();
            std::fputs("runtime ended\n", stderr);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "thread cleaned up\nruntime ended\n$");
}

TEST_F(DispatchManualClock, DispatchAfterFiresOnlyWhenTheClockPassesTheDeadline) {
    std::vector<int> order;
    ns::dispatchAfter(10, ns::mainQueue(), [&] { order.push_back(10); });
    // Queued second but due first, so the order below follows the deadlines and not the order of
    // the calls.
    ns::dispatchAfter(5, ns::mainQueue(), [&] { order.push_back(5); });
    // Real time passing fires nothing.
    EXPECT_FALSE(RunLoop::main().runUntil([&] { return !order.empty(); }, 0.05));
    clock->advance(4.9);
    EXPECT_EQ(RunLoop::main().runUntilIdle(), 0u);
    // Brings the clock to exactly 5, and work is due as soon as its deadline is reached. The
    // result of runUntilIdle is the number of blocks run.
    clock->advance(0.1);
    EXPECT_EQ(RunLoop::main().runUntilIdle(), 1u);
    EXPECT_EQ(order, (std::vector<int>{5}));
    // The clock is now at 105. Only the block due at 10 is left, and the count of 1 shows that the
    // first does not fire again.
    clock->advance(100);
    EXPECT_EQ(RunLoop::main().runUntilIdle(), 1u);
    EXPECT_EQ(order, (std::vector<int>{5, 10}));
}

TEST_F(DispatchManualClock, DispatchAfterToTheGlobalQueue) {
    std::atomic<bool> fired{false};
    ns::dispatchAfter(2, ns::globalQueue(), [&] { fired = true; });
    // Gives a timer that wrongly followed real time a chance to fire.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(fired.load());
    clock->advance(2);
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return fired.load(); }, 10.0));
}

TEST_F(DispatchManualClock, SemaphoreTimeoutMovesOnlyWithTheClock) {
    ns::Semaphore semaphore;
    std::atomic<bool> finalAdvanceMade{false};
    std::atomic<bool> waitEnded{false};
    std::thread advancer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(40));  // much longer than the time-out in real time
        // If the wait began at 0, this leaves one second of its five, so the time-out must not
        // happen yet.
        clock->advance(4);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        finalAdvanceMade = true;
        // On a loaded machine the wait may start late (after the first advance): keep the clock moving until it
        // ends, so the test never hangs; it still ends only through clock movement.
        while (!waitEnded.load()) {
            clock->advance(2);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    EXPECT_FALSE(semaphore.wait(5.0));
    // Must come before the join, because the advancing thread loops until it sees this flag.
    waitEnded = true;
    // The flag is set before the clock moves past 4, so a wait that ended early, or by real time,
    // would find it still false.
    EXPECT_TRUE(finalAdvanceMade.load());
    advancer.join();
    // A signal ends a timed wait without any clock movement.
    std::thread signaller([semaphore]() mutable {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        semaphore.signal();
    });
    // The signal comes after about 20 ms of real time, far beyond the 1 ms limit. The wait
    // succeeds only because that limit counts on the manual clock, which stands still.
    EXPECT_TRUE(semaphore.wait(0.001));
    signaller.join();
}

TEST(Dispatch, SemaphoreWithTheSystemClock) {
    ns::Semaphore semaphore(1);
    // A zero time-out only tries: it takes the one initial count, and the next try fails without
    // waiting.
    EXPECT_TRUE(semaphore.wait(0.0));
    EXPECT_FALSE(semaphore.wait(0.0));
    auto start = SteadyClock::now();
    EXPECT_FALSE(semaphore.wait(0.05));
    EXPECT_GE(secondsSince(start), 0.05);
    // A loose upper limit, so that a loaded machine does not fail the test.
    EXPECT_LT(secondsSince(start), 2.0);
    ns::dispatchAfter(0.01, ns::globalQueue(), [semaphore]() mutable { semaphore.signal(); });
    // Has no time-out, so it returns only through the delayed signal above.
    semaphore.wait();
}

TEST(Dispatch, GroupWaitsAndNotifies) {
    ns::DispatchGroup group;
    std::atomic<int> done{0};
    for (int i = 0; i < 8; ++i) group.async(ns::globalQueue(), [&] { ++done; });
    bool notifiedOnMain = false;
    std::atomic<bool> notified{false};
    // Registered while the blocks may be running or already done; the notification must arrive in
    // both cases.
    group.notify(ns::mainQueue(), [&] {
        notifiedOnMain = ns::isMainThread();
        notified = true;
    });
    EXPECT_TRUE(group.wait(10.0));
    EXPECT_EQ(done.load(), 8);
    // The group's wait covers the eight blocks, not the notification, which still needs the run
    // loop to reach the main thread.
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return notified.load(); }, 10.0));
    EXPECT_TRUE(notifiedOnMain);
    // An empty group notifies at once.
    bool immediate = false;
    group.notify(ns::mainQueue(), [&] { immediate = true; });
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(immediate);
    // Every enter has been matched by now, so one more leave is refused with an exception.
    EXPECT_THROW(group.leave(), std::logic_error);
}

TEST(Dispatch, GroupWaitTimesOutWithTheSystemClock) {
    ns::DispatchGroup group;
    // Entering by hand keeps the group busy without any block, so the wait can only time out.
    group.enter();
    auto start = SteadyClock::now();
    EXPECT_FALSE(group.wait(0.05));
    EXPECT_GE(secondsSince(start), 0.05);
    group.leave();
    // Once the group is empty, even a zero time-out succeeds, and the untimed wait returns at
    // once.
    EXPECT_TRUE(group.wait(0.0));
    group.wait();
}

TEST_F(DispatchManualClock, GroupWaitTimesOutOnlyWhenTheClockMoves) {
    ns::DispatchGroup group;
    group.enter();
    std::atomic<bool> advanced{false};
    std::thread advancer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        advanced = true;
        clock->advance(1.5);
    });
    EXPECT_FALSE(group.wait(1.0));
    EXPECT_TRUE(advanced.load());
    advancer.join();
    group.leave();
    // Nothing advances the clock any more, so this succeeds only because the group is empty.
    EXPECT_TRUE(group.wait(1.0));
}

TEST_F(DispatchManualClock, RemainingDelayCarriesOverWhenTheClockIsReplaced) {
    std::atomic<bool> fired{false};
    ns::dispatchAfter(10, ns::globalQueue(), [&] { fired = true; });
    // Uses up 4 of the 10 seconds, and the remainder is what the next clock must take over.
    clock->advance(4);
    ns::Clock::setCurrent(nullptr);  // 6 s of real time remain: it must not come due now
    EXPECT_FALSE(RunLoop::main().runUntil([&] { return fired.load(); }, 0.05));
    auto next = std::make_shared<ns::ManualClock>();
    // The new clock has its own time, so the deadline must be carried over as a remaining delay
    // and not as a reading of the old clock.
    ns::Clock::setCurrent(next);
    next->advance(5.9);
    EXPECT_FALSE(RunLoop::main().runUntil([&] { return fired.load(); }, 0.05));
    // Brings the new clock to 6.1 seconds, past the 6 that were left, whatever real time has
    // already taken off.
    next->advance(0.2);
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return fired.load(); }, 10.0));
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
