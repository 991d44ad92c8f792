// Private: the direct path of DateFormatter for the fixed numeric patterns in which the system stores dates
// ("yyyy-MM-dd HH:mm:ss.SSS", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd", "HH:mm") in the "en_US_POSIX" locale.
//
// ICU's general formatter costs tens of thousands of instructions per date, most of it in number formatting and
// field bookkeeping that these patterns never need: every field is a run of ASCII digits of fixed width. This path
// writes and reads such texts by hand, on the proleptic Gregorian calendar, with the zone offset taken from ICU
// once per span between two of the zone's transitions.
//
// It must give exactly what ICU gives, so it answers only where it is sure and leaves the rest to ICU (nullopt):
//   - years outside kFirstYear..kLastYear (ICU switches to the Julian calendar before 1582 and widens the year
//     beyond 9999);
//   - texts that are not in the canonical fixed-width form or hold a field out of range (ICU decides what its
//     strict parser accepts or refuses);
//   - local times within kTransitionMargin of one of the zone's transitions, where a wall-clock time may occur
//     twice or not at all (ICU's strict calendar decides).
//
// Not thread-safe: the owner (a DateFormatter) calls it under its own lock.
#pragma once

#include <unicode/basictz.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ns/Locale.h"

namespace ns::detail {

class FixedDateFormat {
public:
    // Whether the settings can take the direct path: one of the database patterns, the "en_US_POSIX" locale and
    // strict parsing (styles never can).
    static bool supports(std::string_view pattern, const Locale& locale, bool lenient);

    // The zone must outlive this object (the DateFormatter keeps the TimeZone that owns it). A zone that cannot
    // tell its transitions sends every call to ICU.
    FixedDateFormat(std::string_view pattern, const icu::TimeZone& zone);

    // The text of an instant given as milliseconds since 1970 (as ICU counts them: see toUDate); nullopt when ICU
    // must write it. Fractions of a millisecond are truncated, as ICU does.
    std::optional<std::string> format(double utcMillis);
    // The milliseconds since 1970 that a text describes, fields missing from the pattern taken from 2000-01-01
    // 00:00:00.000 local time; nullopt when ICU must read it (which then also refuses what does not match).
    std::optional<double> parse(std::string_view text);

private:
    // The zone's offset at an instant, in milliseconds; false when the zone cannot say (then ICU decides).
    bool offsetAt(double utcMillis, std::int32_t* offset);
    // Makes the cached span the one holding the instant.
    bool loadSpan(double utcMillis);

    // Which of the database patterns this is: format() and parse() find its fields at their fixed places (none: not
    // one of them, every call is ICU's).
    enum class Shape { none, dateTimeMillis, dateTime, date, time };

    std::string m_pattern;
    Shape m_shape{Shape::none};
    const icu::BasicTimeZone* m_zone{nullptr};
    // The span between two transitions that was looked up last, [m_spanStart, m_spanEnd), and its offset.
    bool m_hasSpan{false};
    double m_spanStart{0};
    double m_spanEnd{0};
    std::int32_t m_spanOffset{0};
};

}  // namespace ns::detail
