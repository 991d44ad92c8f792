// The time source of the whole system. Date::now(), timers, delayed dispatch, time-outs of waits and the idle
// timer all read it, so a test can install a ManualClock and advance time instead of sleeping.
#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "ns/Date.h"

namespace ns {

class Clock {
public:
    virtual ~Clock();

    // The wall-clock time.
    virtual Date now() const = 0;
    // Seconds on a monotonic scale; timers and delays are scheduled on it.
    virtual double uptime() const = 0;
    // True for a clock that moves only when told to (tests): waits then never time out on their own.
    virtual bool isManual() const { return false; }

    // The clock in use; the system clock unless a test installed another. Thread-safe. The reference stays valid
    // only while that clock stays installed: code that may run while another thread replaces the clock (anything
    // off the test's own thread) holds it through currentShared() for the duration of the call.
    static Clock& current();
    static std::shared_ptr<Clock> currentShared();
    // Installs a clock (null restores the system clock) and wakes every scheduler so that it re-reads the time.
    static void setCurrent(std::shared_ptr<Clock> clock);

    // Schedulers (timers, delayed dispatch) register here to learn that time moved or the clock changed.
    // Returns an id for removeTimeListener. The listener runs on the thread that moved the clock.
    static int addTimeListener(std::function<void()> listener);
    static void removeTimeListener(int id);

protected:
    static void notifyTimeListeners();
};

class SystemClock final : public Clock {
public:
    Date now() const override;
    double uptime() const override;
};

// A clock for tests: time stands still until advance() or setNow() moves it.
class ManualClock final : public Clock {
public:
    explicit ManualClock(Date start = Date::fromTimeIntervalSince1970(1767225600.0) /* 2026-01-01 UTC */);

    Date now() const override;
    double uptime() const override;
    bool isManual() const override { return true; }

    // Moves the wall clock and the monotonic scale forward, then wakes the schedulers so that timers and delayed
    // work that became due run (on their own threads or when the run loop is pumped).
    void advance(double seconds);
    // Sets the wall clock only (the monotonic scale does not move backwards).
    void setNow(Date date);

private:
    mutable std::mutex m_mutex;
    Date m_now;
    double m_uptime{1000.0};
};

}  // namespace ns
