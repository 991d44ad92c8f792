// The shared state of a run loop, used by RunLoop.cpp and Timer.cpp. Timers refer to it weakly.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace ns {
class Clock;
class Timer;
}

namespace ns::detail {

struct RunLoopCore : std::enable_shared_from_this<RunLoopCore> {
    std::mutex mutex;
    std::condition_variable cv;
    std::deque<std::function<void()>> blocks;
    std::vector<std::shared_ptr<Timer>> timers;
    bool stopRequested{false};
    // Bumped by wake(): a pump that waits returns to look again (timer added or rescheduled, clock moved).
    std::uint64_t wakeups{0};
    int listenerId{0};
    // The clock on whose uptime scale the timers' fire dates are; when another clock is installed they are
    // shifted so that the time remaining to each carries over.
    std::shared_ptr<Clock> scale;

    static std::shared_ptr<RunLoopCore> create();
    ~RunLoopCore();

    void wake();
    void addTimer(const std::shared_ptr<Timer>& timer);
    void removeTimer(const Timer* timer);

    // Runs one queued block, or else one due timer. Returns whether something ran.
    bool runOne();
    // Waits (real time at most `maxRealSeconds`; forever when empty) until a block is queued, a timer may have
    // become due, stop() was called (when `wakeOnStop`) or wake() happened after `seenWakeups` was read.
    void waitForWork(std::uint64_t seenWakeups, std::optional<double> maxRealSeconds, bool wakeOnStop);

private:
    // The current clock's uptime, after moving the timers onto its scale if the clock was replaced.
    double nowLocked();
    std::shared_ptr<Timer> dueTimerLocked(double now);
    std::optional<double> nextFireDateLocked();
};

}  // namespace ns::detail
