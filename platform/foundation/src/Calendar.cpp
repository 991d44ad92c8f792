/*
 * Does Gregorian calendar arithmetic on top of ICU for one set of locale, time zone and week
 * rules. Setters drop the cached ICU calendar and the next calculation that needs it builds a new
 * one. That ICU object is also the scratch space: a calculation locks the mutex, loads an instant
 * or fields, changes or reads them and takes the time back out, so such calls on one Calendar run
 * one after another. ICU gets whole milliseconds, and the adding methods carry the rest of the
 * instant around it. When ICU cannot give a result, they answer the date they were given.
 */
#include "ns/Calendar.h"

#include <unicode/gregocal.h>

#include <cmath>
#include <limits>
#include <mutex>

#include "IcuBridge.h"

namespace ns {

using detail::IcuAccess;

struct Calendar::Impl {
    Locale locale;
    TimeZone zone{TimeZone::defaultTimeZone()};
    int firstWeekday{1};
    int minimumDays{1};
    // These flags mark week rules chosen through the setters, which a later change of locale must
    // not overwrite.
    bool firstWeekdaySet{false};
    bool minimumDaysSet{false};

    // Guards the settings as well as the ICU calendar. Const methods need it too, since even
    // reading a field makes ICU compute and store values in the object.
    std::mutex mutex;
    std::unique_ptr<icu::GregorianCalendar> cached;  // built on first use; dropped when a setting changes

    // The ICU calendar with the settings; the caller holds the mutex.
    icu::GregorianCalendar& calendar() {
        if (!cached) {
            UErrorCode status = U_ZERO_ERROR;
            // ICU takes ownership of the cloned zone, so nothing here may delete it.
            cached = std::make_unique<icu::GregorianCalendar>(IcuAccess::timeZone(zone).clone(),
                                                              IcuAccess::locale(locale), status);
            cached->setFirstDayOfWeek(static_cast<UCalendarDaysOfWeek>(firstWeekday));
            cached->setMinimalDaysInFirstWeek(static_cast<uint8_t>(minimumDays));
            // Lenient mode lets out-of-range fields roll over instead of failing: January 32
            // becomes February 1.
            cached->setLenient(true);
        }
        return *cached;
    }

    // Call with the mutex held, except in the constructor, and drop the cached calendar
    // afterwards. If ICU fails, both week rules keep their present values.
    void takeWeekConventions() {
        UErrorCode status = U_ZERO_ERROR;
        icu::GregorianCalendar probe(IcuAccess::locale(locale), status);
        if (U_FAILURE(status)) return;
        if (!firstWeekdaySet) firstWeekday = probe.getFirstDayOfWeek(status);
        if (!minimumDaysSet) minimumDays = probe.getMinimalDaysInFirstWeek();
    }
};

namespace {

using Unit = Calendar::Unit;

int get(icu::Calendar& cal, UCalendarDateFields field) {
    UErrorCode status = U_ZERO_ERROR;
    return cal.get(field, status);
}

// Sets the calendar to the instant's whole millisecond and answers the fraction of a millisecond left out, which
// ICU would drop in some operations and keep in others.
double setTime(icu::Calendar& cal, Date date) {
    UDate ms = detail::toUDate(date);
    // Rounding down keeps the fraction at zero or above before 1970 too: 1500.25 ms gives 1500 and
    // 0.25, while -0.25 ms gives -1 and 0.75.
    UDate whole = std::floor(ms);
    UErrorCode status = U_ZERO_ERROR;
    cal.setTime(whole, status);
    return ms - whole;
}

std::optional<Date> timeOf(icu::Calendar& cal) {
    UErrorCode status = U_ZERO_ERROR;
    UDate ms = cal.getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return detail::fromUDate(ms);
}

// The nanoseconds of an instant's second (time zones shift by whole seconds, so the fraction is zone-free).
int nanosecondOf(Date date) {
    double t = date.timeIntervalSince1970();
    double ns = std::round((t - std::floor(t)) * 1e9);
    // A fraction just below one second can round up to 1e9. It is held at 999999999, since a full
    // second would have to carry into the other fields.
    return ns >= 1e9 ? 999999999 : static_cast<int>(ns);
}

// ICU adds 32-bit amounts, and a plain cast could change the sign: 3000000000 becomes 2147483647
// here instead of a negative number.
int32_t clampToInt32(std::int64_t v) {
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// The ICU field that adds or measures a unit.
std::optional<UCalendarDateFields> arithmeticField(Unit unit) {
    switch (unit) {
        case Unit::year:
            return UCAL_YEAR;
        case Unit::month:
            return UCAL_MONTH;
        case Unit::weekOfYear:
        case Unit::weekOfMonth:
            return UCAL_WEEK_OF_YEAR;
        case Unit::day:
        case Unit::weekday:
            return UCAL_DATE;
        case Unit::hour:
            return UCAL_HOUR_OF_DAY;
        case Unit::minute:
            return UCAL_MINUTE;
        case Unit::second:
            return UCAL_SECOND;
        default:
            return std::nullopt;
    }
}

// Gives a weekday's place in the week, from 1 to 7. With Monday (2) first, Sunday (1) gives (1 - 2
// + 7) % 7 + 1 = 7; the added 7 keeps the remainder from going negative.
int weekdayOrdinalInWeek(int weekday, int firstWeekday) { return (weekday - firstWeekday + 7) % 7 + 1; }

void zeroTime(icu::Calendar& cal) {
    cal.set(UCAL_HOUR_OF_DAY, 0);
    cal.set(UCAL_MINUTE, 0);
    cal.set(UCAL_SECOND, 0);
    cal.set(UCAL_MILLISECOND, 0);
}

}  // namespace

Calendar::Calendar() : m_impl(std::make_unique<Impl>()) { m_impl->takeWeekConventions(); }

// The copy gets its own mutex and builds its own ICU calendar on first use; only the settings are
// taken over.
Calendar::Calendar(const Calendar& other) : m_impl(std::make_unique<Impl>()) { *this = other; }

Calendar& Calendar::operator=(const Calendar& other) {
    if (this == &other) return *this;
    // Taking both mutexes in one step lets a = b and b = a run at once without deadlock.
    // Self-assignment has to return before this, as the same mutex would be locked twice.
    std::scoped_lock lock(m_impl->mutex, other.m_impl->mutex);
    m_impl->locale = other.m_impl->locale;
    m_impl->zone = other.m_impl->zone;
    m_impl->firstWeekday = other.m_impl->firstWeekday;
    m_impl->minimumDays = other.m_impl->minimumDays;
    m_impl->firstWeekdaySet = other.m_impl->firstWeekdaySet;
    m_impl->minimumDaysSet = other.m_impl->minimumDaysSet;
    m_impl->cached.reset();
    return *this;
}

Calendar::~Calendar() = default;

int Calendar::firstWeekday() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->firstWeekday;
}

void Calendar::setFirstWeekday(int weekday) {
    // Weekdays run from 1 for Sunday to 7 for Saturday; other numbers are ignored and the old
    // setting stays.
    if (weekday < 1 || weekday > 7) return;
    std::lock_guard lock(m_impl->mutex);
    m_impl->firstWeekday = weekday;
    m_impl->firstWeekdaySet = true;
    m_impl->cached.reset();
}

int Calendar::minimumDaysInFirstWeek() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->minimumDays;
}

void Calendar::setMinimumDaysInFirstWeek(int days) {
    if (days < 1 || days > 7) return;
    std::lock_guard lock(m_impl->mutex);
    m_impl->minimumDays = days;
    m_impl->minimumDaysSet = true;
    m_impl->cached.reset();
}

TimeZone Calendar::timeZone() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->zone;
}

void Calendar::setTimeZone(const TimeZone& zone) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->zone = zone;
    m_impl->cached.reset();
}

Locale Calendar::locale() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->locale;
}

void Calendar::setLocale(const Locale& locale) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->locale = locale;
    // Must follow the assignment above, as it reads the week rules of the stored locale. Rules set
    // by hand survive.
    m_impl->takeWeekConventions();
    m_impl->cached.reset();
}

DateComponents Calendar::components(Date date) const {
    std::lock_guard lock(m_impl->mutex);
    icu::Calendar& cal = m_impl->calendar();
    setTime(cal, date);
    DateComponents c;
    c.year = get(cal, UCAL_YEAR);
    // ICU counts months from 0, so its 2 for March becomes 3.
    c.month = get(cal, UCAL_MONTH) + 1;
    c.day = get(cal, UCAL_DATE);
    c.hour = get(cal, UCAL_HOUR_OF_DAY);
    c.minute = get(cal, UCAL_MINUTE);
    c.second = get(cal, UCAL_SECOND);
    // Taken from the date itself, because the ICU calendar holds only whole milliseconds.
    c.nanosecond = nanosecondOf(date);
    c.weekday = get(cal, UCAL_DAY_OF_WEEK);
    c.weekdayOrdinal = get(cal, UCAL_DAY_OF_WEEK_IN_MONTH);
    c.weekOfMonth = get(cal, UCAL_WEEK_OF_MONTH);
    c.weekOfYear = get(cal, UCAL_WEEK_OF_YEAR);
    // Can differ from the year around New Year: with weeks that start on Monday and need four
    // days, January 1, 2021 lies in week 53 of 2020.
    c.yearForWeekOfYear = get(cal, UCAL_YEAR_WOY);
    return c;
}

int Calendar::component(Unit unit, Date date) const {
    // The lock is taken inside components(). Taking it here as well would deadlock, as the mutex
    // is not recursive. All the fields read below are set by that call, so they can be
    // dereferenced.
    DateComponents c = components(date);
    switch (unit) {
        case Unit::year:
            return *c.year;
        case Unit::month:
            return *c.month;
        case Unit::day:
            return *c.day;
        case Unit::hour:
            return *c.hour;
        case Unit::minute:
            return *c.minute;
        case Unit::second:
            return *c.second;
        case Unit::nanosecond:
            return *c.nanosecond;
        case Unit::weekday:
            return *c.weekday;
        case Unit::weekdayOrdinal:
            return *c.weekdayOrdinal;
        case Unit::weekOfMonth:
            return *c.weekOfMonth;
        case Unit::weekOfYear:
            return *c.weekOfYear;
        case Unit::yearForWeekOfYear:
            return *c.yearForWeekOfYear;
    }
    return 0;
}

std::optional<Date> Calendar::dateFromComponents(const DateComponents& c) const {
    std::lock_guard lock(m_impl->mutex);
    icu::Calendar& cal = m_impl->calendar();
    // Wipes what the last calculation left, including the milliseconds, which are not set below.
    cal.clear();
    // Missing fields stand for January 1 of year 1 at midnight, so an hour alone gives that hour
    // on that day.
    cal.set(UCAL_YEAR, c.year.value_or(1));
    cal.set(UCAL_MONTH, c.month.value_or(1) - 1);
    cal.set(UCAL_DATE, c.day.value_or(1));
    cal.set(UCAL_HOUR_OF_DAY, c.hour.value_or(0));
    cal.set(UCAL_MINUTE, c.minute.value_or(0));
    cal.set(UCAL_SECOND, c.second.value_or(0));
    // Fields set last win ICU's resolution, so week-based components, when complete, decide the day.
    if (c.weekOfYear && c.yearForWeekOfYear && c.weekday) {
        cal.set(UCAL_YEAR_WOY, *c.yearForWeekOfYear);
        cal.set(UCAL_WEEK_OF_YEAR, *c.weekOfYear);
        cal.set(UCAL_DAY_OF_WEEK, *c.weekday);
    } else if (c.weekdayOrdinal && c.weekday) {
        // Picks the nth such weekday of the month set above: November 2024 with weekday 5 and
        // ordinal 4 gives Thursday, November 28.
        cal.set(UCAL_DAY_OF_WEEK, *c.weekday);
        cal.set(UCAL_DAY_OF_WEEK_IN_MONTH, *c.weekdayOrdinal);
    }
    std::optional<Date> date = timeOf(cal);
    // Added after ICU has finished, since its smallest field is the millisecond.
    if (date && c.nanosecond) *date = date->addingTimeInterval(*c.nanosecond / 1e9);
    return date;
}

Date Calendar::dateByAddingComponents(const DateComponents& c, Date date) const {
    std::lock_guard lock(m_impl->mutex);
    icu::Calendar& cal = m_impl->calendar();
    double fraction = setTime(cal, date);
    // Larger units go first, and the order changes the result. January 30, 2023 plus one month and
    // one day goes to February 28, then March 1; with the day first it would end on February 28.
    const std::pair<const std::optional<int>*, UCalendarDateFields> steps[] = {
        {&c.year, UCAL_YEAR},
        {&c.month, UCAL_MONTH},
        {&c.weekOfYear, UCAL_WEEK_OF_YEAR},
        {&c.weekOfMonth, UCAL_WEEK_OF_YEAR},
        {&c.day, UCAL_DATE},
        {&c.weekday, UCAL_DATE},
        {&c.hour, UCAL_HOUR_OF_DAY},
        {&c.minute, UCAL_MINUTE},
        {&c.second, UCAL_SECOND},
    };
    for (const auto& [value, field] : steps) {
        if (!*value || **value == 0) continue;
        UErrorCode status = U_ZERO_ERROR;
        cal.add(field, **value, status);
    }
    std::optional<Date> result = timeOf(cal);
    if (!result) return date;
    // The fraction is in milliseconds and the nanoseconds are scaled by 1e9, so both are seconds
    // when added.
    double extra = fraction / 1000.0 + (c.nanosecond ? *c.nanosecond / 1e9 : 0.0);
    return result->addingTimeInterval(extra);
}

Date Calendar::dateByAdding(Unit unit, std::int64_t value, Date date) const {
    // Nanoseconds are plain elapsed time and need neither the ICU calendar nor the lock.
    if (unit == Unit::nanosecond) return date.addingTimeInterval(static_cast<double>(value) / 1e9);
    std::optional<UCalendarDateFields> field = arithmeticField(unit);
    if (!field) return date;
    std::lock_guard lock(m_impl->mutex);
    icu::Calendar& cal = m_impl->calendar();
    double fraction = setTime(cal, date);
    UErrorCode status = U_ZERO_ERROR;
    // Adding one day keeps the local time of day across a daylight-saving change, though that day
    // lasts 23 or 25 hours; adding 24 hours moves by elapsed time.
    cal.add(*field, clampToInt32(value), status);
    std::optional<Date> result = timeOf(cal);
    return result ? result->addingTimeInterval(fraction / 1000.0) : date;
}

DateComponents Calendar::componentsBetween(unsigned units, Date from, Date to) const {
    std::lock_guard lock(m_impl->mutex);
    icu::Calendar& cal = m_impl->calendar();
    double fromFraction = setTime(cal, from);
    UDate target = detail::toUDate(to);
    DateComponents out;
    // Each fieldDifference call also moves the calendar forward by what it counted, so the next
    // unit measures only the rest and the order must run from large to small. January 10 to March
    // 15, 2023 is 2 months and 5 days, or 64 days when only days are asked for. With both week
    // units asked for, weekOfYear takes the whole weeks and weekOfMonth gets 0.
    const std::pair<Unit, std::optional<int> DateComponents::*> order[] = {
        {Unit::year, &DateComponents::year},
        {Unit::month, &DateComponents::month},
        {Unit::weekOfYear, &DateComponents::weekOfYear},
        {Unit::weekOfMonth, &DateComponents::weekOfMonth},
        {Unit::day, &DateComponents::day},
        {Unit::hour, &DateComponents::hour},
        {Unit::minute, &DateComponents::minute},
        {Unit::second, &DateComponents::second},
    };
    for (const auto& [unit, member] : order) {
        if (!(units & static_cast<unsigned>(unit))) continue;
        UErrorCode status = U_ZERO_ERROR;
        int difference = cal.fieldDifference(target, *arithmeticField(unit), status);
        out.*member = U_SUCCESS(status) ? difference : 0;
    }
    if (units & static_cast<unsigned>(Unit::nanosecond)) {
        UErrorCode status = U_ZERO_ERROR;
        // The calendar now stands where the counted units ended. The start's own fraction is taken
        // off because setTime left it out; a rest of 1.5 ms becomes 1500000 nanoseconds.
        double rest = target - cal.getTime(status) - fromFraction;
        out.nanosecond = static_cast<int>(std::llround(rest * 1e6));
    }
    return out;
}

Date Calendar::startOfDay(Date date) const { return startOf(Unit::day, date); }

Date Calendar::startOf(Unit unit, Date date) const {
    std::lock_guard lock(m_impl->mutex);
    icu::Calendar& cal = m_impl->calendar();
    // The returned fraction is dropped on purpose, as every start computed below lies on a whole
    // second.
    setTime(cal, date);
    UErrorCode status = U_ZERO_ERROR;
    switch (unit) {
        case Unit::year:
            cal.set(UCAL_MONTH, 0);
            cal.set(UCAL_DATE, 1);
            zeroTime(cal);
            break;
        case Unit::month:
            cal.set(UCAL_DATE, 1);
            zeroTime(cal);
            break;
        case Unit::weekOfYear:
        case Unit::weekOfMonth:
        case Unit::weekday: {
            // With Monday (2) first, a Wednesday (4) is day 3 of the week, so the calendar goes
            // back 2 days.
            int back = weekdayOrdinalInWeek(get(cal, UCAL_DAY_OF_WEEK), m_impl->firstWeekday) - 1;
            cal.add(UCAL_DATE, -back, status);
            zeroTime(cal);
            break;
        }
        case Unit::day:
            zeroTime(cal);
            break;
        case Unit::hour:
            cal.set(UCAL_MINUTE, 0);
            cal.set(UCAL_SECOND, 0);
            cal.set(UCAL_MILLISECOND, 0);
            break;
        case Unit::minute:
            cal.set(UCAL_SECOND, 0);
            cal.set(UCAL_MILLISECOND, 0);
            break;
        case Unit::second:
            cal.set(UCAL_MILLISECOND, 0);
            break;
        default:
            // Units without a start of their own, such as nanosecond, leave the date as it is.
            return date;
    }
    return timeOf(cal).value_or(date);
}

bool Calendar::isDateInSameDayAsDate(Date a, Date b) const {
    // Days are compared in this calendar's time zone, so two instants a minute apart can fall on
    // different days. The lock is taken once for each call, not across both.
    DateComponents x = components(a), y = components(b);
    return x.year == y.year && x.month == y.month && x.day == y.day;
}

bool Calendar::isDateInToday(Date date) const { return isDateInSameDayAsDate(date, Date::now()); }

Range Calendar::rangeOfDaysInMonth(Date date) const {
    std::lock_guard lock(m_impl->mutex);
    icu::Calendar& cal = m_impl->calendar();
    setTime(cal, date);
    UErrorCode status = U_ZERO_ERROR;
    int days = cal.getActualMaximum(UCAL_DATE, status);
    // Holds the first day and the number of days: February 2024 gives {1, 29}.
    return Range{1, static_cast<std::size_t>(days)};
}

// Positions count from 1, and a pair of units not listed here gives an empty answer.
std::optional<int> Calendar::ordinality(Unit smaller, Unit larger, Date date) const {
    std::lock_guard lock(m_impl->mutex);
    icu::Calendar& cal = m_impl->calendar();
    setTime(cal, date);
    const bool largerIsWeek = larger == Unit::weekOfYear || larger == Unit::weekOfMonth;
    if (smaller == Unit::day && larger == Unit::month) return get(cal, UCAL_DATE);
    if (smaller == Unit::day && larger == Unit::year) return get(cal, UCAL_DAY_OF_YEAR);
    if ((smaller == Unit::day || smaller == Unit::weekday) && largerIsWeek)
        return weekdayOrdinalInWeek(get(cal, UCAL_DAY_OF_WEEK), m_impl->firstWeekday);
    if (smaller == Unit::weekdayOrdinal && larger == Unit::month) return get(cal, UCAL_DAY_OF_WEEK_IN_MONTH);
    if ((smaller == Unit::weekOfMonth || smaller == Unit::weekOfYear) && larger == Unit::month)
        return get(cal, UCAL_WEEK_OF_MONTH);
    if (smaller == Unit::weekOfYear && larger == Unit::year) return get(cal, UCAL_WEEK_OF_YEAR);
    if (smaller == Unit::month && larger == Unit::year) return get(cal, UCAL_MONTH) + 1;
    // ICU counts hours, minutes and seconds from 0, so 00:30 lies in hour 1 of its day.
    if (smaller == Unit::hour && larger == Unit::day) return get(cal, UCAL_HOUR_OF_DAY) + 1;
    if (smaller == Unit::minute && larger == Unit::hour) return get(cal, UCAL_MINUTE) + 1;
    if (smaller == Unit::second && larger == Unit::minute) return get(cal, UCAL_SECOND) + 1;
    return std::nullopt;
}

}  // namespace ns
