/*
 * Keeps one process-wide count of wrong passwords and turns it into a deadline on the monotonic
 * clock, beside a stateless comparison of two passwords. A failure raises the count and moves the
 * deadline, remainingDelay() measures what is left of it, and a success zeroes both under the same
 * mutex.
 */
#include "Settings/PasswordAttemptLimiter.h"

#include <algorithm>
#include <cmath>

#include "ns/Clock.h"
#include "ns/Crypto.h"

PasswordAttemptLimiter& PasswordAttemptLimiter::shared() {
    static PasswordAttemptLimiter limiter;
    return limiter;
}

double PasswordAttemptLimiter::delayForFailures(std::uint64_t failures) {
    if (failures == 0) return 0;
    // 2^(failures-1) grows past the maximum long before the exponent could overflow a double.
    const double exponent = static_cast<double>(std::min<std::uint64_t>(failures - 1, 32));
    // With 3 failures the exponent is 2 and the wait 4 seconds; with 7 it is 6, and the cap turns
    // 64 into 60.
    return std::min(kFirstDelaySeconds * std::pow(2.0, exponent), kMaxDelaySeconds);
}

bool PasswordAttemptLimiter::isPasswordEqual(std::string_view entered, std::string_view expected) {
    if (entered.empty() || expected.empty()) return false;
    // Digests of equal length, compared without an early exit: the time depends on neither text's content.
    const ns::Data a = ns::sha256(entered);
    const ns::Data b = ns::sha256(expected);
    if (a.size() != b.size()) return false;
    unsigned difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned>(a[i] ^ b[i]);
    return difference == 0;
}

double PasswordAttemptLimiter::remainingDelay() const {
    std::lock_guard lock(m_mutex);
    if (m_lockedUntil <= 0) return 0;
    return std::max(0.0, m_lockedUntil - ns::Clock::current().uptime());
}

void PasswordAttemptLimiter::recordFailure() {
    std::lock_guard lock(m_mutex);
    // Counted before the delay is computed: the first failure must pass 1, because 0 would start
    // no wait.
    ++m_failures;
    m_lockedUntil = ns::Clock::current().uptime() + delayForFailures(m_failures);
}

// Takes no lock here, since reset() locks the non-recursive mutex itself.
void PasswordAttemptLimiter::recordSuccess() { reset(); }

std::uint64_t PasswordAttemptLimiter::failedAttempts() const {
    std::lock_guard lock(m_mutex);
    return m_failures;
}

void PasswordAttemptLimiter::reset() {
    std::lock_guard lock(m_mutex);
    m_failures = 0;
    m_lockedUntil = 0;
}
