// DateTimeMethods: the one place where dates become the texts the application stores, compares and shows; day,
// hour and minute bounds; wall-clock moves between the device's time zone and GMT; calendar differences.
//
// Class operations only, no state of its own. Formatting goes through the shared formatters of GlobalFormatters,
// so every screen writes and reads dates the same way. Most operations take a GMT flag:
//   gmt == false  the date is read in the device's current time zone;
//   gmt == true   the date is read in GMT, so that its GMT reading carries the wall-clock day and time meant by the
//                 user (agenda appointments, to-dos, scheduled shifts and repeated calls keep times this way).
// The database date-time text is "yyyy-MM-dd HH:mm:ss" (19 characters). A missing date (nullopt) gives nullopt,
// and the difference operations answer kNotFound. Calendar fields come from a Gregorian calendar in the device's
// time zone, also when the GMT flag is set.
//
//     auto start = DateTimeMethods::getDateStartForGMTDate(appointment->start_date());   // 00:00:00 GMT that day
//     auto text = DateTimeMethods::getDateTimeStringFromDate(ns::Date::now());            // "2026-03-05 16:07:09"
//
// Threads: every operation may be called from any thread. The operations that format through the shared scratch
// formatter (day, weekday, month-name and day-month texts, month lists) set its format and zone on each call; they
// hold one lock from setting to formatting, so calls from several threads never see each other's settings.
// getPeriodStringFromDate reads the skin's fonts and colours: call it where the theme may be read (main thread).
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "ns/AttributedString.h"
#include "ns/Date.h"

class DateTimeMethods {
public:
    DateTimeMethods() = delete;

    using OptDate = std::optional<ns::Date>;
    using OptString = std::optional<std::string>;

    // Answered by the difference operations when a date is missing.
    static constexpr std::int64_t kNotFound = std::numeric_limits<std::int64_t>::max();

    // ---- Texts of a date ----
    // "yyyy-MM-dd HH:mm:ss" in the chosen zone.
    static OptString getDateTimeStringFromDate(OptDate date, bool gmt = false);
    // "yyyy-MM-dd".
    static OptString getDateStringFromDate(OptDate date, bool gmt = false);
    // "HH:mm:ss".
    static OptString getTimeFullStringFromDate(OptDate date, bool gmt = false);
    // "HH:mm".
    static OptString getTimeStringFromDate(OptDate date, bool gmt = false);
    // Display date (medium style) and display time ("HH:mm") joined by a blank.
    static OptString getDisplayDateTimeStringFromDate(OptDate date, bool gmt = false);
    // Day and short month in the display locale's order ("05 Mar" / "Mar 05").
    static OptString getDisplayDateMonthStringFromDate(OptDate date, bool gmt = false);
    // Day of month, "dd".
    static OptString getDayStringFromDate(OptDate date, bool gmt = false);
    // Weekday name: full ("EEEE") or short ("E").
    static OptString getDayNameStringFromDate(OptDate date, bool gmt = false, bool fullName = false);
    static OptString getDayFullNameStringFromDate(OptDate date, bool gmt = false);
    // Short month name, "MMM".
    static OptString getMonthShortNameStringFromDate(OptDate date, bool gmt = false);
    // The standalone full month name of the date's month (device zone); nullopt for a month outside the list.
    static OptString getMonthFullNameStringFromDate(OptDate date);
    // The Gregorian year as plain decimal text ("2024").
    static OptString getYearFullStringFromDate(OptDate date);

    // ---- Bounds of a date ----
    // 00:00:00 of the date's day in the chosen zone.
    static OptDate getDateStartForDate(OptDate date, bool gmt = false);
    static OptDate getDateStartForGMTDate(OptDate date) { return getDateStartForDate(date, true); }
    // 23:59:59 of the date's day in the chosen zone (also on a day of 23 or 25 hours).
    static OptDate getDateEndForDate(OptDate date, bool gmt = false);
    static OptDate getDateEndForGMTDate(OptDate date) { return getDateEndForDate(date, true); }
    // The start of the date's hour.
    static OptDate getHourStartForDate(OptDate date, bool gmt = false);
    // The day of `date` with the hour and minute of `time` (seconds 0); without a time, the date's own time.
    static OptDate getDateTimeMinutesForDate(OptDate date, OptDate time, bool gmt = false);
    // The date cut to whole minutes.
    static OptDate getDateTimeMinutesForDate(OptDate date, bool gmt = false) {
        return getDateTimeMinutesForDate(date, std::nullopt, gmt);
    }

    // ---- Local and GMT ----
    // The GMT date with the same wall-clock reading as the local date, and back.
    static OptDate convertDateToGMTDate(OptDate date);
    static OptDate convertDateFromGMTDate(OptDate date);
    // The device zone's offset from GMT now, in whole hours, the fraction dropped toward zero (-03:30 gives -3).
    static std::int64_t getTimeZoneOffset();

    // ---- Month names ----
    // Twelve names in the display locale, January first: short or full, standalone or in-date form.
    static std::vector<std::string> getMonthsArrayWithShortDescr(bool shortDescr, bool standalone);

    // ---- Calendar differences (device zone; kNotFound when a date is missing) ----
    // Year number of `to` minus that of `from`.
    static std::int64_t getYearDiffFrom(OptDate from, OptDate to);
    // Whole calendar months between the months of the dates (the days play no part).
    static std::int64_t getMonthDiffFrom(OptDate from, OptDate to);
    // Whole days elapsed from `from` to `to`; negative when `to` is earlier.
    static std::int64_t getDayDiffFrom(OptDate from, OptDate to);

    // ---- Period text ----
    // A date or a period as themed text: day-month, year (only when a date is outside the current year), time
    // (left out at 00:00 and 23:59 in a period), the two dates joined by " - " unless they read the same.
    // nullopt when both dates are missing. With defaultTextColor every part takes the base text colour.
    static std::optional<ns::AttributedString> getPeriodStringFromDate(OptDate from, OptDate to, bool gmt,
                                                                       bool defaultTextColor);
    static std::optional<ns::AttributedString> getPeriodStringFromDate(OptDate from, OptDate to,
                                                                       bool defaultTextColor) {
        return getPeriodStringFromDate(from, to, false, defaultTextColor);
    }
    static std::optional<ns::AttributedString> getPeriodStringForDate(OptDate date, bool gmt, bool defaultTextColor) {
        return getPeriodStringFromDate(date, std::nullopt, gmt, defaultTextColor);
    }
    static std::optional<ns::AttributedString> getPeriodStringForDate(OptDate date, bool defaultTextColor) {
        return getPeriodStringFromDate(date, std::nullopt, false, defaultTextColor);
    }
};
