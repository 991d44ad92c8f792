/*
 * Runs closures and operation objects through a queue and checks its width limit, suspension,
 * priorities, cancellation and completion blocks. Several cases suspend the queue before adding
 * work, so that nothing starts until the whole set is in place and the result does not hang on
 * thread timing. Where a body has to be caught while running, it signals a semaphore that the main
 * thread waits for. The bodies write to locals captured by reference, so the cases wait for their
 * work before they return.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "ns/Dispatch.h"
#include "ns/OperationQueue.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Operation;
using ns::OperationQueue;

namespace {

// Counts how many bodies are between enter and leave at one moment and remembers the highest
// count. Both fields are atomic because the bodies call in from several threads.
struct ConcurrencyMeter {
    std::atomic<int> running{0};
    std::atomic<int> peak{0};
    void enter() {
        int now = ++running;
        int seen = peak.load();
        // A failed exchange reloads seen with the current peak, so the loop ends once the peak is
        // stored or is already high enough. If now is 2 and another thread has just stored 3, seen
        // becomes 3 and the peak is not lowered.
        while (now > seen && !peak.compare_exchange_weak(seen, now)) {
        }
    }
    void leave() { --running; }
};

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

TEST(OperationQueue, NeverRunsMoreThanTheMaximumAtOnce) {
    OperationQueue queue("test.web");
    EXPECT_EQ(queue.maxConcurrentOperationCount(), -1);
    queue.setMaxConcurrentOperationCount(2);
    ConcurrencyMeter meter;
    std::atomic<int> done{0};
    for (int i = 0; i < 12; ++i) {
        queue.addOperation([&] {
            meter.enter();
            // The pause makes the bodies last long enough to overlap, so that a third one running
            // at once would show in the peak.
            sleepMs(3);
            meter.leave();
            ++done;
        });
    }
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(done.load(), 12);
    // The upper bound is the rule being checked. A peak of 2 is not demanded, because the
    // scheduler may happen not to overlap the bodies.
    EXPECT_LE(meter.peak.load(), 2);
    EXPECT_GE(meter.peak.load(), 1);
    EXPECT_EQ(queue.operationCount(), 0u);
}

TEST(OperationQueue, DefaultWidthRunsSeveralAtOnce) {
    OperationQueue queue;
    std::atomic<int> started{0};
    std::vector<std::shared_ptr<Operation>> ops;
    for (int i = 0; i < 4; ++i) {
        // Each waits for all four to have started: completes only if four run at once.
        ops.push_back(queue.addOperation([&] {
            ++started;
            // The deadline bounds the wait, so a body gives up after ten seconds instead of
            // spinning for good.
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (started.load() < 4 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        }));
    }
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(started.load(), 4);
    for (auto& op : ops) EXPECT_TRUE(op->isFinished());
}

TEST(OperationQueue, SuspendedQueueStartsNothingUntilResumed) {
    OperationQueue queue("test.downloads");
    // With a width of one the bodies run one after another, so the recorded order is the order in
    // which they were started.
    queue.setMaxConcurrentOperationCount(1);
    queue.setSuspended(true);
    EXPECT_TRUE(queue.isSuspended());
    std::mutex mutex;
    std::vector<std::string> order;
    for (std::string name : {"a", "b", "c"}) {
        queue.addOperation(
            [&, name] {
                std::lock_guard lock(mutex);
                order.push_back(name);
            },
            "download-" + name);
    }
    // Gives an operation that started in spite of the suspension time to show itself in order.
    sleepMs(30);
    EXPECT_TRUE(order.empty());
    // Operations that are still waiting count as well, and they can be found by name.
    EXPECT_EQ(queue.operationCount(), 3u);
    ASSERT_NE(queue.operationNamed("download-b"), nullptr);  // looked up to avoid queuing a request twice
    EXPECT_EQ(queue.operationNamed("download-b")->name(), "download-b");
    EXPECT_EQ(queue.operationNamed("download-z"), nullptr);
    EXPECT_EQ(queue.operations().front()->name(), "download-a");
    queue.setSuspended(false);
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
}

// A picked record's download jumps the queue of background downloads: the highest priority starts first, equal
// priorities in the order added; a priority raised while waiting counts.
TEST(OperationQueue, HigherPriorityStartsFirstAmongTheWaiting) {
    OperationQueue queue("test.priorities");
    queue.setMaxConcurrentOperationCount(1);
    queue.setSuspended(true);
    std::mutex mutex;
    std::vector<std::string> order;
    // Sets the priority before the operation enters the queue and hands the operation back, so the
    // caller can change it while it waits. The name is captured by value because the body runs
    // after this call has returned.
    auto add = [&](const std::string& name, Operation::QueuePriority priority) {
        auto op = Operation::create(
            [&, name](Operation&) {
                std::lock_guard lock(mutex);
                order.push_back(name);
            },
            name);
        op->setQueuePriority(priority);
        queue.addOperation(op);
        return op;
    };
    add("image-1", Operation::QueuePriority::Normal);
    add("image-2", Operation::QueuePriority::Low);
    auto raised = add("image-3", Operation::QueuePriority::Normal);
    auto pick = add("customer", Operation::QueuePriority::High);
    // The expected order follows from the queue priority alone: even with this quality of service
    // the operation starts after image-3.
    pick->setQualityOfService(Operation::QualityOfService::UserInteractive);
    add("image-4", Operation::QueuePriority::Normal);
    // Raised after it was queued, image-3 moves from third place to first. Then come the High one,
    // the two Normal ones as added, image-1 and image-4, and last image-2, which is Low although
    // it was added second.
    raised->setQueuePriority(Operation::QueuePriority::VeryHigh);
    EXPECT_EQ(pick->queuePriority(), Operation::QueuePriority::High);
    EXPECT_EQ(pick->qualityOfService(), Operation::QualityOfService::UserInteractive);
    queue.setSuspended(false);
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(order, (std::vector<std::string>{"image-3", "customer", "image-1", "image-4", "image-2"}));
}

TEST(OperationQueue, SuspendingLetsRunningOperationsFinish) {
    OperationQueue queue;
    queue.setMaxConcurrentOperationCount(1);
    ns::Semaphore started, release;
    auto first = queue.addOperation([&] {
        started.signal();
        release.wait();
    });
    std::atomic<bool> secondRan{false};
    auto second = queue.addOperation([&] { secondRan = true; });
    // The suspension has to come after the first body has started. Suspended earlier, the queue
    // would not start it, and the wait for first below would not end.
    ASSERT_TRUE(started.wait(10.0));
    queue.setSuspended(true);
    EXPECT_TRUE(first->isExecuting());
    release.signal();
    // Waits for the first operation alone, since the second is held back as long as the queue is
    // suspended.
    first->waitUntilFinished();
    sleepMs(20);
    EXPECT_FALSE(secondRan.load());
    EXPECT_FALSE(second->isExecuting());
    EXPECT_FALSE(second->isFinished());
    queue.setSuspended(false);
    second->waitUntilFinished();
    EXPECT_TRUE(secondRan.load());
}

TEST(OperationQueue, CancelledBeforeStartNeverRunsItsBody) {
    OperationQueue queue;
    queue.setSuspended(true);
    std::atomic<int> ran{0};
    std::atomic<int> completions{0};
    auto one = queue.addOperation([&] { ++ran; }, "one");
    auto two = queue.addOperation([&] { ++ran; }, "two");
    auto three = queue.addOperation([&] { ++ran; }, "three");
    one->setCompletionBlock([&] { ++completions; });
    // Cancelling a waiting operation finishes it at once and takes it out of the queue, so the
    // count falls from 3 to 2 and its name is no longer found.
    one->cancel();
    EXPECT_TRUE(one->isCancelled());
    EXPECT_TRUE(one->isFinished());
    EXPECT_EQ(queue.operationCount(), 2u);
    EXPECT_EQ(queue.operationNamed("one"), nullptr);
    queue.cancelAllOperations();
    EXPECT_EQ(queue.operationCount(), 0u);
    EXPECT_TRUE(two->isFinished() && three->isFinished());
    // Resuming gives the queue a chance to run the cancelled bodies, which is what makes the zero
    // in ran meaningful.
    queue.setSuspended(false);
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(ran.load(), 0);
    // The completion of an operation cancelled before it started comes through the global queue.
    for (int i = 0; i < 100 && completions.load() == 0; ++i) sleepMs(5);
    // Only the first operation was given a completion block, so exactly one call is expected
    // although three were cancelled.
    EXPECT_EQ(completions.load(), 1);
}

TEST(OperationQueue, RunningOperationSeesCancellation) {
    OperationQueue queue;
    ns::Semaphore started;
    std::atomic<bool> sawCancel{false};
    // This form of body receives its own operation, which is how it can ask whether it has been
    // cancelled.
    auto op = queue.addOperation(Operation::Body([&](Operation& self) {
        started.signal();
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!self.isCancelled() && std::chrono::steady_clock::now() < deadline) sleepMs(1);
        sawCancel = self.isCancelled();
    }));
    ASSERT_TRUE(started.wait(10.0));
    EXPECT_TRUE(op->isExecuting());
    // Cancelling does not interrupt a running body; it sets a state that the body has to look at
    // and act on. Had the body not started yet, it would have been dropped and sawCancel would
    // stay false, hence the wait for started above.
    queue.cancelAllOperations();
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(sawCancel.load());
    EXPECT_TRUE(op->isFinished());
    EXPECT_FALSE(op->isExecuting());
}

TEST(OperationQueue, OperationsAreAddedOnceAndCompletionRuns) {
    OperationQueue queue("q");
    EXPECT_EQ(queue.name(), "q");
    queue.setName("test.renamed");
    EXPECT_EQ(queue.name(), "test.renamed");
    std::atomic<bool> completed{false};
    auto op = Operation::create([](Operation&) {}, "fetch");
    op->setCompletionBlock([&] { completed = true; });
    queue.addOperation(op);
    // An operation belongs to one queue for one run. A second add is refused with an exception,
    // and after it has finished another queue refuses it too.
    EXPECT_THROW(queue.addOperation(op), std::invalid_argument);
    op->waitUntilFinished();
    // The completion block writes to completed, so the flag is read once the queue has drained as
    // well, not straight after the operation's own wait.
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(completed.load());
    OperationQueue other;
    EXPECT_THROW(other.addOperation(op), std::invalid_argument);  // finished
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
