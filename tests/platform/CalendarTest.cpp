/*
 * Checks calendar arithmetic, mostly with wall-clock times in Athens, where the offset changes
 * twice a year. Expected dates come from athens(), which itself asks the time zone for the offset,
 * so the time zone tests at the top compare offsets with plain numbers. The fixture sets the
 * process's default zone and then makes a Monday-first calendar; tests that need another zone or
 * first weekday change their own calendar or a copy.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <optional>

#include "UtcDate.h"
#include "ns/Calendar.h"
#include "ns/Clock.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Calendar;
using ns::Date;
using ns::DateComponents;
using ns::TimeZone;
using Unit = ns::Calendar::Unit;

namespace {

using platformtest::utc;

// Local wall-clock time in Athens (UTC+2 in winter, UTC+3 from the last Sunday of March to that of October).
Date athens(int year, int month, int day, int hour = 0, int minute = 0, double second = 0) {
    // Reads the wall-clock time as if it were UTC, then takes away the zone's offset at that
    // instant: noon on 5 January is 12:00 less 7200 seconds, so 10:00 UTC. The offset is looked up
    // a few hours late, so keep away from the last hours before a clock change.
    Date guess = utc(year, month, day, hour, minute, second);
    int offset = TimeZone::named("Europe/Athens")->secondsFromGMT(guess);
    return guess.addingTimeInterval(-offset);
}

class CalendarTest : public ::testing::Test {
protected:
    // The calendar member is built before this runs, perhaps in another zone, so it is replaced
    // once the default is set.
    void SetUp() override {
        TimeZone::setDefaultTimeZone(*TimeZone::named("Europe/Athens"));
        calendar = Calendar();        // the device's calendar, in the zone just set
        calendar.setFirstWeekday(2);  // as the system makes it: weeks start on Monday
    }
    Calendar calendar;
};

}  // namespace

TEST(TimeZone, NamesAndOffsets) {
    auto athensZone = TimeZone::named("Europe/Athens");
    ASSERT_TRUE(athensZone.has_value());
    EXPECT_EQ(athensZone->name(), "Europe/Athens");
    EXPECT_EQ(athensZone->secondsFromGMT(utc(2026, 1, 15)), 7200);
    EXPECT_EQ(athensZone->secondsFromGMT(utc(2026, 7, 15)), 10800);
    EXPECT_TRUE(athensZone->isDaylightSavingTime(utc(2026, 7, 15)));
    EXPECT_FALSE(athensZone->isDaylightSavingTime(utc(2026, 1, 15)));
    EXPECT_FALSE(TimeZone::named("Nowhere/Atlantis").has_value());
    EXPECT_FALSE(TimeZone::named("").has_value());
    EXPECT_EQ(TimeZone::named("UTC")->secondsFromGMT(utc(2026, 7, 15)), 0);

    // The name spells the offset in hours and minutes: -12600 seconds is 3 hours 30 minutes
    // behind, so GMT-0330.
    struct Case {
        int seconds;
        const char* name;
    } fixed[] = {{0, "GMT"}, {7200, "GMT+0200"}, {-12600, "GMT-0330"}};
    for (const Case& c : fixed) {
        TimeZone zone = TimeZone::forSecondsFromGMT(c.seconds);
        EXPECT_EQ(zone.name(), c.name);
        EXPECT_EQ(zone.secondsFromGMT(utc(2026, 7, 15)), c.seconds);
    }
    EXPECT_EQ(TimeZone::gmt(), TimeZone());
}

TEST(TimeZone, DefaultZoneIsSettable) {
    // Holds only while no earlier test in the process has set a different default zone.
    EXPECT_EQ(TimeZone::defaultTimeZone(), TimeZone::systemTimeZone());
    TimeZone::setDefaultTimeZone(*TimeZone::named("Europe/Athens"));
    EXPECT_EQ(TimeZone::defaultTimeZone().name(), "Europe/Athens");
    EXPECT_EQ(Calendar().timeZone().name(), "Europe/Athens");
}

TEST_F(CalendarTest, ComponentsInTheCalendarsZone) {
    DateComponents c = calendar.components(utc(2026, 1, 5, 10, 30, 15.25));  // a Monday
    EXPECT_EQ(c.year, 2026);
    EXPECT_EQ(c.month, 1);
    EXPECT_EQ(c.day, 5);
    EXPECT_EQ(c.hour, 12);  // Athens is two hours ahead in winter
    EXPECT_EQ(c.minute, 30);
    EXPECT_EQ(c.second, 15);
    EXPECT_EQ(c.nanosecond, 250000000);
    EXPECT_EQ(c.weekday, 2);
    EXPECT_EQ(c.weekdayOrdinal, 1);
    // 1 January 2026 is a Thursday, and its week, from 29 December to 4 January, is week 1, so the
    // 5th opens week 2.
    EXPECT_EQ(c.weekOfYear, 2);

    calendar.setTimeZone(TimeZone::gmt());
    EXPECT_EQ(calendar.component(Unit::hour, utc(2026, 1, 5, 10, 30)), 10);
}

TEST_F(CalendarTest, MondayFirstWeeks) {
    const Date sunday = athens(2026, 1, 11, 12);
    const Date newYearsEve = athens(2025, 12, 31, 12);  // a Wednesday in the week of 1 January
    // With Monday first, 11 January is the 7th day of the week that began on the 5th. With Sunday
    // first, week 1 runs from 28 December to 3 January and week 2 to the 10th, so the same Sunday
    // opens week 3.
    struct Case {
        int firstWeekday;
        int weekOfYear;
        int weekdayInWeek;
        Date weekStart;
    } cases[] = {
        {2, 2, 7, athens(2026, 1, 5)},
        {1, 3, 1, athens(2026, 1, 11)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstWeekday);
        calendar.setFirstWeekday(c.firstWeekday);
        DateComponents components = calendar.components(sunday);
        EXPECT_EQ(components.weekday, 1);  // Sunday is 1 whatever the first weekday
        EXPECT_EQ(components.weekOfYear, c.weekOfYear);
        EXPECT_EQ(calendar.ordinality(Unit::weekday, Unit::weekOfYear, sunday), c.weekdayInWeek);
        EXPECT_EQ(calendar.startOf(Unit::weekOfYear, sunday), c.weekStart);
        DateComponents eve = calendar.components(newYearsEve);
        // The calendar year and the year of the week differ here: 31 December 2025 shares its week
        // with 1 January, so it lies in week 1 of 2026.
        EXPECT_EQ(eve.year, 2025);
        EXPECT_EQ(eve.weekOfYear, 1);
        EXPECT_EQ(eve.yearForWeekOfYear, 2026);
    }
    calendar.setFirstWeekday(9);  // ignored
    EXPECT_EQ(calendar.firstWeekday(), 1);
}

TEST_F(CalendarTest, AddingMonthsAndYearsAtMonthEnds) {
    // A day that the target month lacks is cut back to the month's last day, not carried into the
    // next: 31 January plus a month is 28 February, or the 29th in 2024. Whole years are carried
    // out of the months, so 13 months lead to February 2027.
    struct Case {
        Date from;
        int months;
        int years;
        Date expected;
    } cases[] = {
        {athens(2026, 1, 31, 9), 1, 0, athens(2026, 2, 28, 9)},
        {athens(2024, 1, 31, 9), 1, 0, athens(2024, 2, 29, 9)},
        {athens(2026, 3, 31, 9), 1, 0, athens(2026, 4, 30, 9)},
        {athens(2026, 1, 31, 9), -2, 0, athens(2025, 11, 30, 9)},
        {athens(2026, 1, 31, 9), 13, 0, athens(2027, 2, 28, 9)},
        {athens(2024, 2, 29, 9), 0, 1, athens(2025, 2, 28, 9)},
        {athens(2026, 5, 15, 9), 0, -1, athens(2025, 5, 15, 9)},
    };
    for (const Case& c : cases) {
        DateComponents delta;
        if (c.months) delta.month = c.months;
        if (c.years) delta.year = c.years;
        EXPECT_EQ(calendar.dateByAddingComponents(delta, c.from), c.expected) << c.months << " " << c.years;
    }
    EXPECT_EQ(calendar.dateByAdding(Unit::month, 1, athens(2026, 1, 31, 9)), athens(2026, 2, 28, 9));
}

TEST_F(CalendarTest, DaysKeepWallClockTimeAcrossDaylightSavingHoursDoNot) {
    const Date before = athens(2026, 3, 28, 12);  // clocks move forward on the night of 28 to 29 March
    EXPECT_EQ(calendar.dateByAdding(Unit::day, 1, before), athens(2026, 3, 29, 12));
    // That night 03:00 becomes 04:00, so noon to noon is 23 hours, while 24 real hours end at
    // 13:00.
    EXPECT_EQ(calendar.dateByAdding(Unit::day, 1, before).timeIntervalSinceDate(before), 23 * 3600);
    EXPECT_EQ(calendar.dateByAdding(Unit::hour, 24, before), athens(2026, 3, 29, 13));
    DateComponents mixed;
    mixed.day = 1;
    mixed.minute = 90;
    mixed.nanosecond = 500000000;
    EXPECT_EQ(calendar.dateByAddingComponents(mixed, before), athens(2026, 3, 29, 13, 30, 0.5));
}

TEST_F(CalendarTest, DateFromComponentsFillsAndCarries) {
    struct Case {
        int year;
        int month;
        // Empty leaves the component unset. Day 0 is the day before the 1st, so March 0 is 28
        // February, and month 13 is January of the next year. The row for 1900 lies before
        // December 1901, where 32-bit seconds counted from 1970 begin.
        std::optional<int> day, hour, minute, second;
        Date expected;
    } cases[] = {
        {2026, 2, {}, {}, {}, {}, athens(2026, 2, 1)},  // missing components take their smallest value
        {2026, 13, 1, {}, {}, {}, athens(2027, 1, 1)},  // out-of-range ones carry over
        {2026, 3, 0, {}, {}, {}, athens(2026, 2, 28)},        {1900, 1, 1, {}, {}, {}, athens(1900, 1, 1)},
        {2026, 7, 4, 18, 5, 9, athens(2026, 7, 4, 18, 5, 9)},
    };
    for (const Case& c : cases) {
        DateComponents components;
        components.year = c.year;
        components.month = c.month;
        components.day = c.day;
        components.hour = c.hour;
        components.minute = c.minute;
        components.second = c.second;
        EXPECT_EQ(calendar.dateFromComponents(components), c.expected) << c.year << "-" << c.month;
    }

    // March 2026 starts on a Sunday, so its Tuesdays are the 3rd, the 10th and so on; weekday 3 is
    // Tuesday because Sunday is 1.
    DateComponents secondTuesday;  // of March 2026
    secondTuesday.year = 2026;
    secondTuesday.month = 3;
    secondTuesday.weekday = 3;
    secondTuesday.weekdayOrdinal = 2;
    EXPECT_EQ(calendar.dateFromComponents(secondTuesday), athens(2026, 3, 10));
    DateComponents mondayOfWeekTwo;
    mondayOfWeekTwo.weekday = 2;
    mondayOfWeekTwo.weekOfYear = 2;
    mondayOfWeekTwo.yearForWeekOfYear = 2026;
    EXPECT_EQ(calendar.dateFromComponents(mondayOfWeekTwo), athens(2026, 1, 5));
}

TEST_F(CalendarTest, DaysStartsAndMonthLengths) {
    EXPECT_EQ(calendar.startOfDay(athens(2026, 7, 4, 18, 5, 9.75)), athens(2026, 7, 4));
    EXPECT_EQ(calendar.startOf(Unit::month, athens(2026, 7, 4, 18)), athens(2026, 7, 1));
    EXPECT_EQ(calendar.startOf(Unit::year, athens(2026, 7, 4, 18)), athens(2026, 1, 1));

    // Where midnight does not exist the day starts at the first instant after the gap.
    Calendar saoPaulo;
    saoPaulo.setTimeZone(*TimeZone::named("America/Sao_Paulo"));
    // Clocks there went from 00:00 to 01:00 that night, from UTC-3 to UTC-2, so the day begins at
    // 03:00 UTC.
    EXPECT_EQ(saoPaulo.startOfDay(utc(2018, 11, 4, 12)), utc(2018, 11, 4, 3));

    EXPECT_TRUE(calendar.isDateInSameDayAsDate(athens(2026, 7, 4, 0, 0), athens(2026, 7, 4, 23, 59)));
    // Same UTC day, different days in Athens.
    EXPECT_FALSE(calendar.isDateInSameDayAsDate(athens(2026, 7, 4, 23, 59), athens(2026, 7, 5, 0, 30)));

    struct Case {
        Date date;
        std::size_t days;
    } months[] = {
        {athens(2026, 1, 10), 31}, {athens(2026, 2, 10), 28}, {athens(2024, 2, 10), 29}, {athens(2026, 4, 30, 23), 30}};
    for (const Case& c : months) EXPECT_EQ(calendar.rangeOfDaysInMonth(c.date), (ns::Range{1, c.days}));
    // 31 days of January plus 1. A year does not fit in a day, so the reverse question has no
    // answer.
    EXPECT_EQ(calendar.ordinality(Unit::day, Unit::year, athens(2026, 2, 1)), 32);
    EXPECT_FALSE(calendar.ordinality(Unit::year, Unit::day, athens(2026, 2, 1)).has_value());
}

TEST_F(CalendarTest, TodayFollowsTheClock) {
    ns::Clock::setCurrent(std::make_shared<ns::ManualClock>(athens(2026, 7, 4, 23, 30)));
    // In UTC this is 21:15 on 3 July, while the clock stands at 20:30 on the 4th; the next date is
    // 21:15 UTC on the 4th. Comparing UTC days would get both wrong.
    EXPECT_TRUE(calendar.isDateInToday(athens(2026, 7, 4, 0, 15)));
    EXPECT_FALSE(calendar.isDateInToday(athens(2026, 7, 5, 0, 15)));
    ns::Clock::setCurrent(nullptr);
}

TEST_F(CalendarTest, DifferencesInUnits) {
    DateComponents d =
        calendar.componentsBetween(Unit::day | Unit::hour, athens(2026, 1, 31, 10), athens(2026, 3, 1, 12));
    // 28 days reach 28 February at 10:00, one more reaches 1 March, and 2 hours are left. Months
    // were not asked for, so they stay unset and their days are counted here.
    EXPECT_EQ(d.day, 29);
    EXPECT_EQ(d.hour, 2);
    EXPECT_FALSE(d.month.has_value());
    DateComponents m =
        calendar.componentsBetween(Unit::year | Unit::month | Unit::day, athens(2025, 1, 31), athens(2026, 3, 1));
    // Larger units go first: a year to 31 January 2026, a month to 28 February, cut back as above,
    // and a day to 1 March.
    EXPECT_EQ(m.year, 1);
    EXPECT_EQ(m.month, 1);
    EXPECT_EQ(m.day, 1);
    EXPECT_EQ(calendar.componentsBetween(static_cast<unsigned>(Unit::day), athens(2026, 3, 1), athens(2026, 2, 1)).day,
              -28);
}

TEST_F(CalendarTest, CopiesAreIndependent) {
    Calendar copy = calendar;
    copy.setFirstWeekday(1);
    copy.setTimeZone(TimeZone::gmt());
    EXPECT_EQ(calendar.firstWeekday(), 2);
    EXPECT_EQ(calendar.timeZone().name(), "Europe/Athens");
    EXPECT_EQ(copy.component(Unit::hour, utc(2026, 1, 5, 10)), 10);
    EXPECT_EQ(calendar.component(Unit::hour, utc(2026, 1, 5, 10)), 12);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
