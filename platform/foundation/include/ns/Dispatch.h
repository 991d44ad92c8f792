// Dispatch queues, semaphores and groups, in the manner of the platform's dispatch library.
//
//   ns::mainQueue()      the main run loop's block queue: blocks run on the main thread when it pumps its loop.
//   ns::globalQueue()    one shared concurrent pool of max(4, hardware threads) worker threads.
//   DispatchQueue::createSerial(label)   FIFO, one block at a time, on a thread of its own (started when work
//                        arrives, ended after a short idle spell).
//
// Time-outs and delays are measured on ns::Clock: real time with the system clock; with a test's manual clock,
// only when the clock is advanced past them (real time passing never fires anything then). When another clock
// is installed, the time remaining to each pending delay or time-out carries over to the new clock.
//
// Runtime threads never keep the process from exiting: at exit, queued work is dropped and threads still
// running a block get a short grace period. Process exit can only do so after destroying the statics made since
// the runtime's first thread started, so a program calls endRuntimeThreads() at the end of main. An exception
// that escapes an asynchronous block is reported on standard error and does not end the thread; one escaping a
// dispatchSync block is rethrown to the caller.
// For one-time initialisation use std::call_once or a function-local static.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace ns {

using DispatchBlock = std::function<void()>;

class DispatchQueue : public std::enable_shared_from_this<DispatchQueue> {
public:
    virtual ~DispatchQueue();
    DispatchQueue(const DispatchQueue&) = delete;
    DispatchQueue& operator=(const DispatchQueue&) = delete;

    // A new serial queue; it lives while referenced or while it has work.
    static std::shared_ptr<DispatchQueue> createSerial(std::string label);

    const std::string& label() const { return m_label; }
    virtual bool isSerial() const = 0;

    // Queues the block and returns at once. Thread-safe.
    virtual void async(DispatchBlock block) = 0;
    // Runs the block on the queue and waits for it. On the main queue from the main thread, and on a serial
    // queue from its own thread, the block runs inline instead of deadlocking; on the global queue it runs on
    // the calling thread, as the platform does.
    virtual void sync(DispatchBlock block) = 0;

protected:
    explicit DispatchQueue(std::string label) : m_label(std::move(label)) {}

private:
    std::string m_label;
};

// Never destroyed.
DispatchQueue& mainQueue();
DispatchQueue& globalQueue();

void dispatchAsync(DispatchQueue& queue, DispatchBlock block);
void dispatchAsync(const std::shared_ptr<DispatchQueue>& queue, DispatchBlock block);
void dispatchSync(DispatchQueue& queue, DispatchBlock block);
void dispatchSync(const std::shared_ptr<DispatchQueue>& queue, DispatchBlock block);
// Queues the block on `queue` once Clock::current().uptime() has moved `seconds` past its value now (at once
// for seconds <= 0). With a manual clock the block is queued by the advance() that passes the deadline, before
// advance() returns; for the main queue it then runs when the test pumps the main run loop.
void dispatchAfter(double seconds, DispatchQueue& queue, DispatchBlock block);
void dispatchAfter(double seconds, const std::shared_ptr<DispatchQueue>& queue, DispatchBlock block);

// Ends the runtime's threads for good, as process exit does: no block starts any more (queued work is dropped),
// idle threads leave and the call waits, up to three seconds, for the blocks still running. Called at the end of
// main, so that no block still runs while the process's statics are destroyed.
void endRuntimeThreads();

// A counting semaphore. A handle: copies share one semaphore (capture it by value in blocks).
class Semaphore {
public:
    explicit Semaphore(long value = 0);

    void signal();
    void wait();
    // Waits at most `timeoutSeconds` on the current clock; returns whether the semaphore was taken.
    bool wait(double timeoutSeconds);

private:
    struct State;
    std::shared_ptr<State> m_state;
};

// Tracks a set of pending tasks. A handle: copies share one group.
class DispatchGroup {
public:
    DispatchGroup();

    void enter();
    // Throws std::logic_error when not balanced by an enter().
    void leave();
    // Waits until every entered task has left.
    void wait();
    // Waits at most `timeoutSeconds` on the current clock; returns whether the group became empty.
    bool wait(double timeoutSeconds);
    // Queues the block on `queue` once the group is empty (at once if it is empty now).
    void notify(DispatchQueue& queue, DispatchBlock block);
    void notify(const std::shared_ptr<DispatchQueue>& queue, DispatchBlock block);
    // enter(), run the block on the queue, leave().
    void async(DispatchQueue& queue, DispatchBlock block);

private:
    struct State;
    std::shared_ptr<State> m_state;
};

}  // namespace ns
