/*
 * Checks the texts, day bounds, differences and zone conversions of DateTimeMethods against fixed
 * instants. Expected values are built by at(), which takes its own offset from GMT and so does not
 * depend on the default zone. The fixture sets process-wide state before each test: default zone,
 * locale, display language, shared formatters and clock. Tests that switch the zone or the
 * language do not switch it back, because the next SetUp sets it again. Most tests walk a table of
 * actual and expected values built in the test body, after SetUp has run.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "GeneralClasses/GlobalFormatters.h"
#include "Methods/DateTimeMethods.h"
#include "SetupClasses/SettingsBundle.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ns/Clock.h"
#include "ui/Font.h"
#include "ui/TextAttributes.h"

namespace {
namespace ORVAN_TEST_FILE {

using DTM = DateTimeMethods;

namespace {

// The instant of a wall-clock text "yyyy-MM-dd HH:mm:ss" read in a zone a fixed number of seconds east of GMT.
ns::Date at(const char* text, int secondsFromGMT) {
    // The fixed POSIX locale and explicit zone keep the reading independent of the state the tests
    // change. For example "2024-03-05 01:00:00" with 7200 is 2024-03-04 23:00 GMT.
    ns::DateFormatter formatter;
    formatter.setLocale(ns::Locale(std::string_view("en_US_POSIX")));
    formatter.setDateFormat("yyyy-MM-dd HH:mm:ss");
    formatter.setTimeZone(ns::TimeZone::forSecondsFromGMT(secondsFromGMT));
    // The result is dereferenced unchecked, so the text must match the pattern exactly.
    return *formatter.dateFromString(text);
}

// In seconds, 7200, the unit that forSecondsFromGMT takes.
constexpr int kPlus2 = 2 * 3600;

// The device in a zone of +02:00 without daylight saving, the display language English in the US region, and
// "now" at 2024-06-15 12:00 local.
class DateTimeMethodsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ns::TimeZone::setDefaultTimeZone(ns::TimeZone::forSecondsFromGMT(kPlus2));
        ns::Locale::setCurrentIdentifier("en_US");
        // The language is written before the formatters are refreshed, the same order the Greek
        // case of the month list test uses.
        SettingsBundle::writeToSettingsValueForSetting(ns::Value("en"), kSettingLanguage);
        GlobalFormatters::refreshFormattersLocale();
        // The year 2024 matters to the period tests, which leave the year out for dates of the
        // current year.
        ns::Clock::setCurrent(std::make_shared<ns::ManualClock>(at("2024-06-15 12:00:00", kPlus2)));
        testsupport::useBundleFonts();
    }
    // Only the clock is put back here; zone, locale and language stay as the test left them until
    // the next SetUp.
    void TearDown() override { ns::Clock::setCurrent(std::make_shared<ns::SystemClock>()); }
};

}  // namespace

// A second argument of true reads the date in GMT, so 14:37:12 at +02:00 becomes 12:37:12. The day
// cases use 01:00 local because only a time in the first two hours of the day falls on another
// date in GMT.
TEST_F(DateTimeMethodsTest, TextsOfADateInBothZones) {
    const ns::Date date = at("2024-03-05 14:37:12", kPlus2);
    struct Case {
        DTM::OptString actual;
        const char* expected;
    } cases[] = {
        {DTM::getDateTimeStringFromDate(date), "2024-03-05 14:37:12"},
        {DTM::getDateTimeStringFromDate(date, true), "2024-03-05 12:37:12"},
        {DTM::getDateStringFromDate(date), "2024-03-05"},
        {DTM::getTimeFullStringFromDate(date, true), "12:37:12"},
        {DTM::getTimeStringFromDate(date), "14:37"},
        {DTM::getTimeStringFromDate(date, true), "12:37"},
        {DTM::getDisplayDateTimeStringFromDate(date), "Mar 5, 2024 14:37"},
        {DTM::getDisplayDateMonthStringFromDate(date), "Mar 05"},
        {DTM::getDayStringFromDate(at("2024-03-05 01:00:00", kPlus2)), "05"},
        {DTM::getDayStringFromDate(at("2024-03-05 01:00:00", kPlus2), true), "04"},  // 23:00 GMT the day before
        {DTM::getDayNameStringFromDate(date), "Tue"},
        {DTM::getDayFullNameStringFromDate(date), "Tuesday"},
        {DTM::getMonthShortNameStringFromDate(date), "Mar"},
        {DTM::getMonthFullNameStringFromDate(date), "March"},
        {DTM::getYearFullStringFromDate(date), "2024"},
    };
    // A missing text is compared as "<nil>", so it is reported as a mismatch instead of reading an
    // empty optional.
    for (const Case& c : cases) EXPECT_EQ(c.actual.value_or("<nil>"), c.expected);
}

// Functions that return a text or a date answer a missing date with an empty optional. The
// differences return a number, so they answer with kNotFound when either side is missing.
TEST_F(DateTimeMethodsTest, MissingDatesGiveNothing) {
    EXPECT_FALSE(DTM::getDateTimeStringFromDate(std::nullopt));
    EXPECT_FALSE(DTM::getDayNameStringFromDate(std::nullopt, true, true));
    EXPECT_FALSE(DTM::getMonthFullNameStringFromDate(std::nullopt));
    EXPECT_FALSE(DTM::getDateEndForGMTDate(std::nullopt));
    // A valid second date does not help: it supplies only the time, and the day has to come from
    // the first.
    EXPECT_FALSE(DTM::getDateTimeMinutesForDate(std::nullopt, at("2024-01-01 09:15:00", kPlus2)));
    EXPECT_FALSE(DTM::convertDateToGMTDate(std::nullopt));
    EXPECT_FALSE(DTM::getPeriodStringFromDate(std::nullopt, std::nullopt, false));
    EXPECT_EQ(DTM::getYearDiffFrom(std::nullopt, ns::Date::now()), DTM::kNotFound);
    EXPECT_EQ(DTM::getMonthDiffFrom(ns::Date::now(), std::nullopt), DTM::kNotFound);
    EXPECT_EQ(DTM::getDayDiffFrom(std::nullopt, std::nullopt), DTM::kNotFound);
}

// With two dates, getDateTimeMinutesForDate takes the day from the first and the hour and minute
// from the second, and drops the seconds: 2024-05-05 18:20:41 with 09:15:33 gives 2024-05-05
// 09:15:00. A third argument of true does this in GMT.
TEST_F(DateTimeMethodsTest, BoundsOfADate) {
    struct Case {
        DTM::OptDate actual;
        ns::Date expected;
    } cases[] = {
        {DTM::getDateStartForDate(at("2024-03-05 14:37:12", kPlus2)), at("2024-03-05 00:00:00", kPlus2)},
        {DTM::getDateEndForDate(at("2024-03-05 14:37:12", kPlus2)), at("2024-03-05 23:59:59", kPlus2)},
        // Any time of 5 March read in GMT ends at 23:59:59 GMT that day, whatever the device's zone.
        {DTM::getDateEndForGMTDate(at("2024-03-05 00:30:00", 0)), at("2024-03-05 23:59:59", 0)},
        {DTM::getDateStartForGMTDate(at("2024-03-05 23:30:00", 0)), at("2024-03-05 00:00:00", 0)},
        {DTM::getHourStartForDate(at("2024-03-05 14:37:12", kPlus2)), at("2024-03-05 14:00:00", kPlus2)},
        {DTM::getDateTimeMinutesForDate(at("2024-03-05 14:37:12", kPlus2)), at("2024-03-05 14:37:00", kPlus2)},
        {DTM::getDateTimeMinutesForDate(at("2024-05-05 18:20:41", kPlus2), at("2024-01-01 09:15:33", kPlus2)),
         at("2024-05-05 09:15:00", kPlus2)},
        {DTM::getDateTimeMinutesForDate(at("2024-05-05 18:20:41", 0), at("2024-01-01 09:15:33", 0), true),
         at("2024-05-05 09:15:00", 0)},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.actual);
        // Both sides are compared as GMT texts, thus to the whole second; a fraction of a second
        // in a result would not show.
        EXPECT_EQ(DTM::getDateTimeStringFromDate(c.actual, true), DTM::getDateTimeStringFromDate(c.expected, true));
    }
}

// The end of a day cannot be found by adding 86399 seconds to its midnight. On the 23-hour day
// that gives 00:59:59 of 30 March, on the 25-hour day 22:59:59 of 25 October.
TEST_F(DateTimeMethodsTest, DayEndsAt235959AlsoWhenTheClocksChange) {
    // Athens moves its clocks on the last Sundays of March (23-hour day) and October (25-hour day).
    ns::TimeZone::setDefaultTimeZone(*ns::TimeZone::named("Europe/Athens"));
    const struct {
        double at;  // an instant of the day, seconds since 1970
        const char* end;
    } cases[] = {
        {1774774800, "2026-03-29 23:59:59"},  // 2026-03-29 12:00 Athens
        {1792922400, "2026-10-25 23:59:59"},  // 2026-10-25 12:00 Athens
        {1781697600, "2026-06-17 23:59:59"},  // an ordinary day
    };
    for (const auto& c : cases) {
        // The instants are epoch seconds because at() knows only fixed offsets, while the offset
        // of Athens differs between these days. The end is then read back in the default zone, now
        // Athens.
        const auto end = DTM::getDateEndForDate(ns::Date::fromTimeIntervalSince1970(c.at));
        EXPECT_EQ(DTM::getDateTimeStringFromDate(end).value_or("<nil>"), c.end);
    }
}

TEST_F(DateTimeMethodsTest, ConversionKeepsTheWallClockReading) {
    const ns::Date local = at("2024-03-05 10:00:00", kPlus2);
    // The instant moves while the reading stays: 10:00 at +02:00 is 08:00 GMT, and the result is
    // 10:00 GMT, two hours later. The way back subtracts the same two hours.
    const DTM::OptDate gmt = DTM::convertDateToGMTDate(local);
    ASSERT_TRUE(gmt);
    EXPECT_EQ(*gmt, at("2024-03-05 10:00:00", 0));  // 12:00 local
    EXPECT_EQ(DTM::convertDateFromGMTDate(gmt), local);
}

// Half-hour zones show the direction of rounding: -12600 seconds are -3.5 hours and give -3, and
// -1800 gives 0. Rounding down would give -4 and -1.
TEST_F(DateTimeMethodsTest, TimeZoneOffsetDropsTheFractionTowardZero) {
    struct Case {
        int seconds;
        std::int64_t hours;
    } cases[] = {{-(3 * 3600 + 1800), -3}, {5 * 3600 + 1800, 5}, {0, 0}, {kPlus2, 2}, {-1800, 0}};
    for (const Case& c : cases) {
        ns::TimeZone::setDefaultTimeZone(ns::TimeZone::forSecondsFromGMT(c.seconds));
        EXPECT_EQ(DTM::getTimeZoneOffset(), c.hours) << c.seconds;
    }
}

// Differences are second date minus first. Years and months ignore the smaller fields, so two
// hours across New Year count as one year, and March 2024 to January 2023 is -12 - 2 = -14 months.
TEST_F(DateTimeMethodsTest, CalendarDifferencesCompareFields) {
    EXPECT_EQ(DTM::getYearDiffFrom(at("2023-12-31 23:00:00", kPlus2), at("2024-01-01 01:00:00", kPlus2)), 1);
    EXPECT_EQ(DTM::getMonthDiffFrom(at("2024-01-31 12:00:00", kPlus2), at("2024-02-01 12:00:00", kPlus2)), 1);
    EXPECT_EQ(DTM::getMonthDiffFrom(at("2024-03-01 12:00:00", kPlus2), at("2023-01-31 12:00:00", kPlus2)), -14);
    // Days count full 24-hour spans here, not changes of date: 23:00 to 01:00 is two hours and
    // gives 0.
    EXPECT_EQ(DTM::getDayDiffFrom(at("2024-03-01 23:00:00", kPlus2), at("2024-03-02 01:00:00", kPlus2)), 0);
    EXPECT_EQ(DTM::getDayDiffFrom(at("2024-03-01 10:00:00", kPlus2), at("2024-03-11 10:00:00", kPlus2)), 10);
    EXPECT_EQ(DTM::getDayDiffFrom(at("2024-03-11 10:00:00", kPlus2), at("2024-03-01 10:00:00", kPlus2)), -10);
}

// The first argument picks short names, the second the standalone form. English spells both forms
// alike, so only the Greek part can tell whether the second argument is obeyed.
TEST_F(DateTimeMethodsTest, MonthListsInTheDisplayLanguage) {
    const std::vector<std::string> shortNames = DTM::getMonthsArrayWithShortDescr(true, true);
    const std::vector<std::string> fullNames = DTM::getMonthsArrayWithShortDescr(false, false);
    ASSERT_EQ(shortNames.size(), 12u);
    ASSERT_EQ(fullNames.size(), 12u);
    EXPECT_EQ(shortNames.front(), "Jan");
    EXPECT_EQ(fullNames.back(), "December");

    // Greek has distinct standalone and in-date month forms.
    SettingsBundle::writeToSettingsValueForSetting(ns::Value("el"), kSettingLanguage);
    GlobalFormatters::refreshFormattersLocale();
    EXPECT_EQ(DTM::getMonthsArrayWithShortDescr(false, true).front(), "Ιανουάριος");
    EXPECT_EQ(DTM::getMonthsArrayWithShortDescr(false, false).front(), "Ιανουαρίου");
}

// Scratch-formatter texts formatted from several threads at once each keep their own format and zone.
TEST_F(DateTimeMethodsTest, ScratchFormatterTextsAreSafeFromSeveralThreads) {
    const ns::Date date = at("2024-03-05 01:00:00", kPlus2);  // Monday 23:00 in GMT
    // The threads only count mismatches; the single expectation runs on the main thread after they
    // have ended.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value because the loop goes on changing it. The date
        // and the counter are captured by reference and outlive the threads, which are joined
        // below.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 300; ++i) {
                bool ok = true;
                // The first two cases want different answers for one date, Tuesday local and
                // Monday in GMT, so a zone leaking between threads shows. The other two use
                // different formats, so a leaking format shows too.
                switch (t) {
                    case 0:
                        ok = DTM::getDayNameStringFromDate(date, false, true) == "Tuesday";
                        break;
                    case 1:
                        ok = DTM::getDayNameStringFromDate(date, true, true) == "Monday";
                        break;
                    case 2:
                        ok = DTM::getDayStringFromDate(date, true) == "04";
                        break;
                    default:
                        ok = DTM::getMonthShortNameStringFromDate(date) == "Mar";
                        break;
                }
                if (!ok) ++wrong;
            }
        });
    }
    // Joining comes before the counter is read, and before the vector is destroyed, since
    // destroying a joinable std::thread ends the program.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

// A start at 00:00 and an end at 23:59 count as whole days and lose their times, while 09:30 to
// 18:00 keeps them. In the last case the times go for the same reason, yet both dates show a year
// because one of them lies in 2023.
TEST_F(DateTimeMethodsTest, PeriodTexts) {
    struct Case {
        DTM::OptDate from;
        DTM::OptDate to;
        const char* expected;
    } cases[] = {
        // A whole day of the current year: the day-month once, no time, no year.
        {at("2024-03-12 00:00:00", kPlus2), at("2024-03-12 23:59:00", kPlus2), "Mar 12"},
        {at("2024-03-12 09:30:00", kPlus2), at("2024-03-14 18:00:00", kPlus2), "Mar 12 09:30 - Mar 14 18:00"},
        // A single date always shows its time, on a second line.
        {at("2024-03-12 00:00:00", kPlus2), std::nullopt, "Mar 12\n00:00"},
        {std::nullopt, at("2024-03-12 10:00:00", kPlus2), "Mar 12 10:00"},
        // Any date outside the current year: every date shows its year.
        {at("2023-12-20 00:00:00", kPlus2), at("2024-01-10 23:59:00", kPlus2), "Dec 20 2023 - Jan 10 2024"},
    };
    for (const Case& c : cases) {
        std::optional<ns::AttributedString> text = DTM::getPeriodStringFromDate(c.from, c.to, false);
        ASSERT_TRUE(text);
        // Only the characters are compared here; the attributes have their own test.
        EXPECT_EQ(text->string(), c.expected);
    }
}

// The start lies in 2023, outside the current year, so the year appears, and a lone start puts its
// time on a second line. Each run of the text must then carry both a font and a colour.
TEST_F(DateTimeMethodsTest, PeriodPartsCarryColourAndFont) {
    std::optional<ns::AttributedString> text =
        DTM::getPeriodStringFromDate(at("2023-03-12 09:30:00", kPlus2), std::nullopt, true);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->string(), "Mar 12 2023\n09:30");
    for (const ns::AttributedString::Run& run : text->runs()) {
        EXPECT_FALSE(run.attributes[ui::kFontAttributeName].isNull());
        EXPECT_FALSE(run.attributes[ui::kForegroundColorAttributeName].isNull());
    }
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
