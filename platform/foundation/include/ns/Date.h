// A moment in time, as the platform keeps it: seconds since the reference date 2001-01-01 00:00:00 UTC.
// A plain value; safe to copy and share between threads.
#pragma once

#include <compare>

namespace ns {

class Date {
public:
    // Seconds between 1970-01-01 and 2001-01-01, both UTC.
    static constexpr double kTimeIntervalSince1970OfReferenceDate = 978307200.0;

    constexpr Date() = default;
    static constexpr Date fromTimeIntervalSinceReferenceDate(double seconds) { return Date(seconds); }
    static constexpr Date fromTimeIntervalSince1970(double seconds) {
        return Date(seconds - kTimeIntervalSince1970OfReferenceDate);
    }
    // Now, as the current clock tells it (ns::Clock: the system clock, or a test's manual clock).
    static Date now();

    constexpr double timeIntervalSinceReferenceDate() const { return m_seconds; }
    constexpr double timeIntervalSince1970() const { return m_seconds + kTimeIntervalSince1970OfReferenceDate; }
    constexpr double timeIntervalSinceDate(Date other) const { return m_seconds - other.m_seconds; }
    constexpr Date addingTimeInterval(double seconds) const { return Date(m_seconds + seconds); }

    constexpr auto operator<=>(const Date&) const = default;

private:
    constexpr explicit Date(double seconds) : m_seconds(seconds) {}
    double m_seconds{0};
};

}  // namespace ns
