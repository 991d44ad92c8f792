// CampaignHelpers: the small pieces the campaign screens and rows share: the text of a record value, a count as
// text, a master's date value read as a date, and the theme's font styles and sizes they use.
// Threads: any (pure functions).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "GeneralClasses/GlobalFormatters.h"
#include "ns/Date.h"
#include "ns/DateFormatter.h"
#include "ns/Strings.h"
#include "ns/Value.h"
#include "records/RecordValues.h"

namespace campaignhelpers {

inline constexpr std::int64_t kFontRegular = 2;
inline constexpr std::int64_t kFontDemiBold = 4;
inline constexpr std::int64_t kSizeSmall = 2;
inline constexpr std::int64_t kSizeMedium = 3;
inline constexpr std::int64_t kSizeLarge = 4;

// The value as text; empty for null (the records' own helper).
using ::textOf;
// A count as text; empty when it is not known.
inline std::string countText(const ns::Value& count) {
    return count.isNumber() ? std::to_string(count.integerValue()) : std::string();
}
// A date value of a record: a date, or database date text with or without its time; none when blank or unreadable.
inline std::optional<ns::Date> dateOf(const ns::Value& value) {
    if (value.isDate()) return value.dateValue();
    const std::string text = textOf(value);
    if (ns::isBlank(text)) return std::nullopt;
    if (auto date = GlobalFormatters::dbDateTimeFormatter()->dateFromString(text.substr(0, 19))) return date;
    return GlobalFormatters::dbDateFormatter()->dateFromString(text.substr(0, 10));
}
// The value in the display date format; a text that is no date as it is; empty for none.
inline std::string displayDate(const ns::Value& value) {
    if (const std::optional<ns::Date> date = dateOf(value))
        return GlobalFormatters::displayDateFormatter()->stringFromDate(*date);
    return textOf(value);
}

}  // namespace campaignhelpers
