/*
 * Lets code wait on a condition variable against uptime: waitFor adds its seconds to the current
 * clock's uptime to get a deadline, and both functions end in detail::waitUntilUptime.
 */
#include "ns/ClockWait.h"

#include "RuntimeSupport.h"
#include "ns/Clock.h"

namespace ns {

bool waitUntilUptime(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, double deadlineUptime,
                     const std::function<bool()>& pred) {
    return detail::waitUntilUptime(lock, cv, deadlineUptime, [&] { return pred(); });
}

bool waitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, double seconds,
             const std::function<bool()>& pred) {
    return waitUntilUptime(lock, cv, Clock::currentShared()->uptime() + seconds, pred);
}

}  // namespace ns
