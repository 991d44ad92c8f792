// A time zone: the rules that turn an instant into local wall-clock time.
//
// A TimeZone is a small immutable value (its rules are shared between copies): copy it, compare it and hand it to
// other threads freely.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ns/Date.h"

namespace ns {

namespace detail {
struct IcuAccess;
}

class TimeZone {
public:
    // GMT.
    TimeZone();

    // The zone of a name from the time-zone database ("Europe/Athens") or "UTC" / "GMT"; nullopt for a name the
    // database does not know, as the platform answers nil.
    static std::optional<TimeZone> named(std::string_view name);
    // A fixed offset east of Greenwich. Named "GMT" for 0, else "GMT+0200" / "GMT-0330".
    static TimeZone forSecondsFromGMT(int seconds);
    // The zone at 0 seconds from GMT, named "GMT".
    static TimeZone gmt() { return forSecondsFromGMT(0); }

    // The device's time zone: process-wide, initially the host system's local zone. Thread-safe.
    static TimeZone defaultTimeZone();
    static void setDefaultTimeZone(const TimeZone& zone);
    // The host system's local zone, whatever setDefaultTimeZone said.
    static TimeZone systemTimeZone();

    // The name ("Europe/Athens", "GMT", "GMT+0200").
    const std::string& name() const;
    // The offset from GMT at that instant, daylight saving included: 10800 for Athens in July, 7200 in January.
    int secondsFromGMT(Date date) const;
    int secondsFromGMT() const { return secondsFromGMT(Date::now()); }
    bool isDaylightSavingTime(Date date) const;

    // Two zones are equal when their names are.
    bool operator==(const TimeZone& other) const { return name() == other.name(); }

private:
    friend struct detail::IcuAccess;
    struct Impl;
    explicit TimeZone(std::shared_ptr<const Impl> impl) : m_impl(std::move(impl)) {}
    std::shared_ptr<const Impl> m_impl;
};

}  // namespace ns
