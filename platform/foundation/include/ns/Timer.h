// Timers, as the platform's: a block that a run loop calls when its fire date has passed.
//
// Fire dates are on the uptime scale of ns::Clock (Clock::current().uptime()), so a test's manual clock drives
// them: nothing fires until the clock is advanced past the fire date and the run loop is pumped. A repeating
// timer then moves to the next multiple of its interval after the previous scheduled fire date, skipping the
// intervals it missed: after a long stall it fires once, not in a burst. When another clock is installed, the
// time remaining to each scheduled timer carries over to the new clock.
//
// The run loop keeps a scheduled timer alive until it is invalidated; a one-shot timer is invalidated (and so
// released) after it fired. Invalidation also releases the block. A block may invalidate its own timer,
// reschedule it or create new timers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace ns {

namespace detail {
struct RunLoopCore;
}
class RunLoop;

class Timer : public std::enable_shared_from_this<Timer> {
public:
    using Block = std::function<void(Timer&)>;

    // A timer that first fires `intervalSeconds` from now, scheduled on the calling thread's run loop.
    static std::shared_ptr<Timer> scheduledTimer(double intervalSeconds, bool repeats, Block block);
    // The same, not yet scheduled: RunLoop::addTimer() schedules it.
    static std::shared_ptr<Timer> create(double intervalSeconds, bool repeats, Block block);

    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // Stops the timer for good and releases its block. Thread-safe; once it has returned the block is not
    // called again, except for a call already running on the run loop's thread.
    void invalidate();
    bool isValid() const;
    // Calls the block now, outside the schedule (a repeating timer keeps its fire date); a one-shot timer is
    // then invalidated. Does nothing on an invalid timer.
    void fire();

    // The next fire date, on the clock's uptime scale.
    double fireDate() const;
    // Reschedules (ignored once invalid). Setting it from the block of a one-shot timer keeps that timer valid
    // for the new date.
    void setFireDate(double uptime);
    // Reschedules to `seconds` from now on the current clock (the idle-timer restart).
    void setFireDateFromNow(double seconds);

    double timeInterval() const { return m_interval; }
    bool repeats() const { return m_repeats; }

private:
    struct PrivateTag {};

public:
    Timer(PrivateTag, double interval, bool repeats, Block block, double fireDate);

private:
    friend struct detail::RunLoopCore;
    friend class RunLoop;

    // Called by the run loop with the time it found the timer due at. Returns whether the block ran.
    bool fireFromLoop(double now);
    // The fire date, when the timer is valid and not firing right now; false otherwise.
    bool schedulableFireDate(double& fireDate) const;
    // Moves the fire date by `seconds` (the loop moving its timers onto a newly installed clock's scale).
    void shiftFireDate(double seconds);
    // Links the timer to a loop; false when it is invalid or already on one.
    bool attach(const std::shared_ptr<detail::RunLoopCore>& loop);

    const double m_interval;
    const bool m_repeats;
    mutable std::mutex m_mutex;
    double m_fireDate;
    bool m_valid{true};
    bool m_firing{false};
    bool m_attached{false};
    std::uint64_t m_rescheduleCount{0};
    std::shared_ptr<const Block> m_block;
    std::weak_ptr<detail::RunLoopCore> m_loop;
};

}  // namespace ns
