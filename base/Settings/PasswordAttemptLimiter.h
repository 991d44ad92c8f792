// PasswordAttemptLimiter: slows down guessing at the administrator passwords of the settings screens. Every wrong
// password makes the next attempt wait longer (1 second after the first failure, doubling after each further one,
// at most 60 seconds); a right password clears the count. The count is kept for the whole process, so closing and
// reopening the password screen does not reset it. Time is read on the foundation clock (ns::Clock), so tests move
// it with a manual clock.
//
//     auto& limiter = PasswordAttemptLimiter::shared();
//     if (limiter.remainingDelay() > 0) return;           // still waiting: the attempt is not checked at all
//     bool right = PasswordAttemptLimiter::isPasswordEqual(entered, expected);
//     right ? limiter.recordSuccess() : limiter.recordFailure();
//
// Also holds the one comparison of passwords: in constant time for a given expected length, so that how long a
// check takes tells nothing about how much of a guess was right.
// Threads: any thread (the state is guarded); the screens use it on the main thread.
#pragma once

#include <cstdint>
#include <mutex>
#include <string_view>

class PasswordAttemptLimiter {
public:
    // The wait after the first wrong password, and the longest wait.
    static constexpr double kFirstDelaySeconds = 1.0;
    static constexpr double kMaxDelaySeconds = 60.0;

    // The process-wide limiter.
    static PasswordAttemptLimiter& shared();

    // The wait after that many wrong passwords in a row: 0 for none, then 1, 2, 4 ... seconds, at most 60.
    static double delayForFailures(std::uint64_t failures);

    // Whether the entered password is the expected one. An empty expected password matches nothing (an unset
    // password never unlocks), nor does an empty entry. Both texts are compared byte for byte after hashing, so the
    // time taken does not depend on where they first differ.
    static bool isPasswordEqual(std::string_view entered, std::string_view expected);

    // Seconds until the next attempt may be checked (0 when it may be checked now).
    double remainingDelay() const;
    // A wrong password: counts it and starts the wait.
    void recordFailure();
    // A right password: the count and the wait are cleared.
    void recordSuccess();
    std::uint64_t failedAttempts() const;

    // Clears the count and the wait (tests; a restart does the same).
    void reset();

private:
    mutable std::mutex m_mutex;
    std::uint64_t m_failures{0};
    // On the clock's monotonic scale; 0 while no wait is running.
    double m_lockedUntil{0};
};
