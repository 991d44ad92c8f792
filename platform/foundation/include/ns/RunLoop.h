// Run loops and the main thread.
//
// Each thread has a run loop, created on first use; the main thread's is RunLoop::main(). A run loop runs the
// blocks queued on it with perform() (FIFO) and its timers that are due under the current clock, but only while
// some thread pumps it: runUntilIdle(), runUntil(), runOnce() or run(). The main queue of dispatch (ns::mainQueue())
// is the main run loop's block queue.
//
// With a manual clock, timers that are not yet due never run, however much real time passes; a test advances
// the clock, then pumps.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace ns {

namespace detail {
struct RunLoopCore;
}
class Timer;

// Whether the calling thread is the main thread: the thread that ran the library's static initialisation,
// which is the thread that runs main().
bool isMainThread();

class RunLoop {
public:
    // The main thread's run loop. Never destroyed.
    static RunLoop& main();
    // The calling thread's run loop, created on first use (RunLoop::main() on the main thread).
    static RunLoop& current();

    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    bool isMain() const;

    // Queues a block to run when the loop is pumped. Thread-safe; blocks run in the order they were queued.
    void perform(std::function<void()> block);

    // Runs queued blocks and due timers (blocks queued meanwhile included) until nothing runnable is left;
    // returns how many ran. Never waits.
    std::size_t runUntilIdle();
    // Pumps until predicate() holds or `maxRealSeconds` of real time have passed, sleeping on a condition
    // variable while there is nothing to run. Returns the predicate's last answer. The predicate is checked
    // before and after every block or timer, and at least every 20 ms of real time while idle (for a condition
    // another thread sets directly).
    bool runUntil(const std::function<bool()>& predicate, double maxRealSeconds);
    // Runs one block or due timer, waiting up to `maxRealSeconds` of real time for one. Returns whether one ran.
    bool runOnce(double maxRealSeconds = 0);
    // Pumps until stop() is called (the desktop host's loop). A stop() that comes while run() is not running
    // makes the next run() return at once.
    void run();
    // Thread-safe.
    void stop();

    // Schedules a timer on this loop, which keeps it alive while it is valid. An invalid timer, or one already
    // scheduled on a loop, is ignored. Thread-safe.
    void addTimer(const std::shared_ptr<Timer>& timer);

    // Queued blocks not yet run, and valid timers scheduled (for tests and diagnostics).
    std::size_t pendingBlockCount() const;
    std::size_t timerCount() const;

private:
    explicit RunLoop(bool isMain);

    std::shared_ptr<detail::RunLoopCore> m_core;
    bool m_isMain;
};

}  // namespace ns
