// Waiting on a condition variable against the foundation clock (ns::Clock), for code outside the runtime that
// blocks until a condition holds or a time limit passes: with the system clock the limit is real time; with a
// test's manual clock only an advance (or a notify) wakes the waiter, so tests move time instead of sleeping.
// If the clock is replaced while a thread waits, the time that remained carries over to the new clock.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>

namespace ns {

// Waits on `cv` until `pred()` holds or Clock::current().uptime() reaches `deadlineUptime`. `lock` holds `mutex`
// on entry and on return; `pred` runs with it held, and whoever changes what `pred` reads notifies `cv` under
// the same mutex. While waiting, every move of the clock notifies `cv`. Answers pred()'s last answer.
bool waitUntilUptime(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, double deadlineUptime,
                     const std::function<bool()>& pred);

// The same with a limit of `seconds` from now on the current clock.
bool waitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, double seconds,
             const std::function<bool()>& pred);

}  // namespace ns
