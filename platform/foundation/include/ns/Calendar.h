// The Gregorian calendar: components of instants in a time zone, instants from components, and calendar
// arithmetic as the platform does it.
//
// A Calendar is a value: copies are independent (each copy keeps its own settings). All operations, setters
// included, are thread-safe; the ICU calendar behind it is cached per object and guarded by a mutex.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "ns/Date.h"
#include "ns/Locale.h"
#include "ns/Strings.h"
#include "ns/TimeZone.h"

namespace ns {

// Calendar fields. Weekday counts 1 = Sunday .. 7 = Saturday whatever the first weekday; weekdayOrdinal is the
// n-th such weekday of the month; weekOfYear and weekOfMonth follow firstWeekday and minimumDaysInFirstWeek.
struct DateComponents {
    std::optional<int> year;
    std::optional<int> month;  // 1..12
    std::optional<int> day;    // 1..31
    std::optional<int> hour;
    std::optional<int> minute;
    std::optional<int> second;
    std::optional<int> nanosecond;
    std::optional<int> weekday;
    std::optional<int> weekdayOrdinal;
    std::optional<int> weekOfMonth;
    std::optional<int> weekOfYear;
    std::optional<int> yearForWeekOfYear;

    bool operator==(const DateComponents&) const = default;
};

class Calendar {
public:
    enum class Unit : unsigned {
        year = 1u << 0,
        month = 1u << 1,
        day = 1u << 2,
        hour = 1u << 3,
        minute = 1u << 4,
        second = 1u << 5,
        nanosecond = 1u << 6,
        weekday = 1u << 7,
        weekdayOrdinal = 1u << 8,
        weekOfMonth = 1u << 9,
        weekOfYear = 1u << 10,
        yearForWeekOfYear = 1u << 11,
    };

    // The device's calendar at this moment: Gregorian, Locale::current(), TimeZone::defaultTimeZone(), and the
    // locale's first weekday and minimum days in the first week (Sunday and 1 for en_US).
    Calendar();
    static Calendar current() { return Calendar(); }
    Calendar(const Calendar& other);
    Calendar& operator=(const Calendar& other);
    ~Calendar();

    // 1 = Sunday, 2 = Monday, ... 7 = Saturday. Setting a value outside 1..7 is ignored.
    int firstWeekday() const;
    void setFirstWeekday(int weekday);
    // 1..7; values outside are ignored.
    int minimumDaysInFirstWeek() const;
    void setMinimumDaysInFirstWeek(int days);
    TimeZone timeZone() const;
    void setTimeZone(const TimeZone& zone);
    // Setting the locale also takes its week conventions, unless firstWeekday / minimumDaysInFirstWeek were set.
    Locale locale() const;
    void setLocale(const Locale& locale);

    // Every component of the instant in the calendar's time zone (all fields filled).
    DateComponents components(Date date) const;
    // One component of the instant.
    int component(Unit unit, Date date) const;
    // The instant of the components in the calendar's time zone. Missing components take their smallest value
    // (year 1, month 1, day 1, hour 0...); out-of-range ones carry over (month 13 is January of the next year).
    // When weekOfYear, yearForWeekOfYear and weekday are all given they decide the day. nullopt when the result
    // is out of the calendar's range.
    std::optional<Date> dateFromComponents(const DateComponents& components) const;
    // The instant moved by the components, larger units first: years, months, weeks of year, days, then hours,
    // minutes, seconds, nanoseconds. Months and years keep the day of month where it exists, else take the last
    // day (January 31 plus one month is the last day of February); days keep the wall-clock time across
    // daylight-saving changes; hours and smaller add elapsed time.
    Date dateByAddingComponents(const DateComponents& components, Date date) const;
    Date dateByAdding(Unit unit, std::int64_t value, Date date) const;
    // The difference between two instants in the requested units (a mask of Unit values), largest unit first;
    // units not requested stay empty.
    DateComponents componentsBetween(unsigned units, Date from, Date to) const;

    // Midnight at the start of the instant's day (or the first instant of that day where midnight is skipped).
    Date startOfDay(Date date) const;
    // The first instant of the year, month, week (per firstWeekday), day, hour, minute or second holding the date;
    // other units answer the date itself.
    Date startOf(Unit unit, Date date) const;
    bool isDateInSameDayAsDate(Date a, Date b) const;
    bool isDateInToday(Date date) const;
    // The days of the instant's month: {1, 31} for January, {1, 28} or {1, 29} for February.
    Range rangeOfDaysInMonth(Date date) const;
    // The position of the smaller unit inside the larger one, counted from 1: day in month or year, weekday in
    // week (per firstWeekday), weekday ordinal or week in month, week or month in year. nullopt for other pairs.
    std::optional<int> ordinality(Unit smaller, Unit larger, Date date) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

constexpr unsigned operator|(Calendar::Unit a, Calendar::Unit b) {
    return static_cast<unsigned>(a) | static_cast<unsigned>(b);
}
constexpr unsigned operator|(unsigned a, Calendar::Unit b) { return a | static_cast<unsigned>(b); }

}  // namespace ns
