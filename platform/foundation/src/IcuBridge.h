// Private: the bridge between the foundation's public types and ICU. Only .cpp files include it, so that the
// public headers stay free of ICU.
#pragma once

#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/udat.h>
#include <unicode/unistr.h>

#include <cmath>
#include <string>
#include <string_view>

#include "ns/Date.h"
#include "ns/Locale.h"
#include "ns/TimeZone.h"

namespace ns::detail {

inline icu::UnicodeString toIcu(std::string_view s) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
}

inline std::string fromIcu(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

// Milliseconds since 1970 as ICU counts them. An instant within a microsecond of a whole millisecond is taken as
// that millisecond, so that an instant read from "...:05.123" writes "123" again despite binary fractions;
// otherwise formatting truncates, as the platform does.
inline UDate toUDate(Date date) {
    double ms = date.timeIntervalSinceReferenceDate() * 1000.0 + Date::kTimeIntervalSince1970OfReferenceDate * 1000.0;
    double whole = std::round(ms);
    if (std::fabs(ms - whole) < 1e-3) ms = whole;
    return ms;
}

inline Date fromUDate(UDate ms) { return Date::fromTimeIntervalSince1970(ms / 1000.0); }

// Access to the ICU objects behind the public value types.
struct IcuAccess {
    static const icu::Locale& locale(const Locale& locale);
    // The zone's rules; ICU zones are safe to read from several threads. Clone before handing to an ICU object
    // that adopts it.
    static const icu::TimeZone& timeZone(const TimeZone& zone);
};

}  // namespace ns::detail
