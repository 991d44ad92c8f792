/*
 * Checks that each thread has its own run loop, that blocks wait in a queue until the owning
 * thread pumps it, and that other threads can add blocks to a loop or stop it. Most tests work on
 * the main loop, which they share, so each leaves its queue empty for the next.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "ns/RunLoop.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::RunLoop;
using SteadyClock = std::chrono::steady_clock;

TEST(RunLoop, MainThreadIsTheThreadThatRunsMain) {
    EXPECT_TRUE(ns::isMainThread());
    EXPECT_EQ(&RunLoop::current(), &RunLoop::main());
    EXPECT_TRUE(RunLoop::main().isMain());
    // Starts as true so that the check below passes only if the thread really wrote false.
    bool backgroundIsMain = true;
    RunLoop* first = nullptr;
    RunLoop* second = nullptr;
    std::thread([&] {
        backgroundIsMain = ns::isMainThread();
        first = &RunLoop::current();
        second = &RunLoop::current();
        EXPECT_FALSE(first->isMain());
    }).join();
    EXPECT_FALSE(backgroundIsMain);
    EXPECT_NE(first, &RunLoop::main());
    EXPECT_EQ(first, second);
}

TEST(RunLoop, BlocksRunInFifoOrderOnlyWhenPumped) {
    RunLoop& loop = RunLoop::main();
    std::vector<int> order;
    loop.perform([&] {
        order.push_back(1);
        loop.perform([&] { order.push_back(3); });  // queued while pumping: after those already queued
    });
    loop.perform([&] { order.push_back(2); });
    EXPECT_TRUE(order.empty());
    // The block that adds 3 has not run yet, so two are waiting. Pumping also runs what is added
    // meanwhile, hence three.
    EXPECT_EQ(loop.pendingBlockCount(), 2u);
    EXPECT_EQ(loop.runUntilIdle(), 3u);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(loop.runUntilIdle(), 0u);
}

TEST(RunLoop, RunUntilWaitsForWorkFromAnotherThread) {
    RunLoop& loop = RunLoop::main();
    bool ranOnMain = false;
    std::atomic<bool> done{false};
    // The delay makes it likely that the main thread is already waiting when the block arrives, so
    // the wait must notice new work.
    std::thread worker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        loop.perform([&] {
            ranOnMain = ns::isMainThread();
            done = true;
        });
    });
    EXPECT_TRUE(loop.runUntil([&] { return done.load(); }, 10.0));
    EXPECT_TRUE(ranOnMain);
    // The join comes before the end of the test because the worker uses its local variables by
    // reference.
    worker.join();
}

TEST(RunLoop, RunUntilGivesUpAfterTheRealTimeLimit) {
    auto start = SteadyClock::now();
    EXPECT_FALSE(RunLoop::main().runUntil([] { return false; }, 0.05));
    double elapsed = std::chrono::duration<double>(SteadyClock::now() - start).count();
    EXPECT_GE(elapsed, 0.05);
    // The upper bound is generous so that a busy machine does not fail the test.
    EXPECT_LT(elapsed, 2.0);
    EXPECT_FALSE(RunLoop::main().runOnce(0.01));
}

TEST(RunLoop, RunReturnsAfterStop) {
    RunLoop& loop = RunLoop::main();
    int ran = 0;
    loop.perform([&] { ++ran; });
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        loop.perform([&] { ++ran; });
        loop.stop();
    });
    loop.run();
    stopper.join();
    // If the stop took effect before the second block had its turn, this pump runs it, so the
    // count is 2 either way.
    loop.runUntilIdle();
    EXPECT_EQ(ran, 2);
}

TEST(RunLoop, BackgroundThreadPumpsItsOwnLoop) {
    std::vector<int> order;
    std::thread([&] {
        RunLoop& loop = RunLoop::current();
        loop.perform([&] { order.push_back(1); });
        loop.perform([&] { order.push_back(2); });
        EXPECT_EQ(loop.runUntilIdle(), 2u);
    }).join();
    // The vector needs no lock: only the background thread writes it, and the join comes before
    // this read.
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(RunLoop::main().pendingBlockCount(), 0u);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
