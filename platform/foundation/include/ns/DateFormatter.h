// Turns instants into text and text into instants, with patterns, templates or styles, as the platform's date
// formatter does (Gregorian calendar, UTS #35 patterns such as "yyyy-MM-dd HH:mm:ss.SSS").
//
// A formatter is costly to set up, so the system keeps a few shared ones. Every operation is thread-safe: one
// formatter may format and parse on several threads at once while another thread reassigns its locale; each call
// sees the settings as a whole, before or after a change. Not copyable; share it through a shared_ptr.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ns/Date.h"
#include "ns/Locale.h"
#include "ns/TimeZone.h"

namespace ns {

class DateFormatter {
public:
    enum class Style { noStyle, shortStyle, mediumStyle, longStyle, fullStyle };

    // No pattern and no styles (formats to ""), the current locale, the device's time zone at creation, strict.
    DateFormatter();
    DateFormatter(const DateFormatter&) = delete;
    DateFormatter& operator=(const DateFormatter&) = delete;
    ~DateFormatter();

    // The pattern in use: the one set, the one a template produced, or the one the styles give for the locale.
    std::string dateFormat() const;
    // Sets a fixed pattern; it stays when the locale changes.
    void setDateFormat(std::string_view pattern);
    // Sets the locale's best pattern for a template of fields ("ddMMM" gives "dd MMM" for en_GR, "MMM dd" for
    // en_US), computed now with the formatter's locale, as the platform does.
    void setLocalizedDateFormatFromTemplate(std::string_view dateTemplate);
    // The best pattern for a template in a locale; "" when the template is not valid.
    static std::string dateFormatFromTemplate(std::string_view dateTemplate, const Locale& locale);

    // Styles replace any pattern: the pattern then follows the locale whenever the locale changes.
    // Both noStyle means no pattern at all. Setting the style in force again costs nothing (the display formatters
    // re-apply theirs at every use).
    Style dateStyle() const;
    void setDateStyle(Style style);
    Style timeStyle() const;
    void setTimeStyle(Style style);

    Locale locale() const;
    // Setting an equal locale again costs nothing (the display formatters re-apply theirs at every use).
    void setLocale(const Locale& locale);
    TimeZone timeZone() const;
    void setTimeZone(const TimeZone& zone);
    // Strict by default: the whole text must match the pattern, fields must be in range, nothing may be left over.
    // Lenient parsing accepts out-of-range fields (they carry over) and loose white space.
    bool isLenient() const;
    void setLenient(bool lenient);

    // The instant written with the pattern in the formatter's time zone; "" when there is no pattern.
    // Fractional seconds ("SSS") are truncated, not rounded: 0.1239 s is written 123.
    std::string stringFromDate(Date date) const;
    // The instant the text describes; nullopt when it does not match the pattern as a whole (a date-only text
    // with a date-time pattern, "2026-13-45" with "yyyy-MM-dd", trailing text) or when there is no pattern.
    // Fields missing from the pattern come from 2000-01-01 00:00:00 in the formatter's time zone, as on the
    // platform ("10:30" with "HH:mm" is 2000-01-01 10:30).
    std::optional<Date> dateFromString(std::string_view text) const;

    // A one-off text with styles, the current locale and the device's time zone.
    static std::string localizedStringFromDate(Date date, Style dateStyle, Style timeStyle);

    // The database patterns ("yyyy-MM-dd HH:mm:ss.SSS", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd", "HH:mm") in the
    // "en_US_POSIX" locale with strict parsing take a direct path that gives exactly what ICU's general formatter
    // gives, at a fraction of its cost. Tests: off (process-wide, on by default), every call goes through ICU, so
    // that the two can be compared. Thread-safe; a call already running finishes on the path it took.
    static void setFixedPatternFastPathEnabledForTesting(bool enabled);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace ns
