/*
 * Checks formatting and parsing of dates with fixed patterns, locale styles and templates, with
 * Athens as the default zone. Expected instants are built in UTC, so each comparison also covers
 * the zone offset, two hours in January. Fixed patterns are expected to parse strictly and to
 * truncate fractions. The last test shares one formatter between reader threads while the main
 * thread changes its locale.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

#include "UtcDate.h"
#include "ns/DateFormatter.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Date;
using ns::DateFormatter;
using ns::Locale;
using ns::TimeZone;
using Style = ns::DateFormatter::Style;

namespace {

using platformtest::utc;

// The system's database formatters: fixed pattern, the POSIX locale, the device's zone.
std::unique_ptr<DateFormatter> dbFormatter(const char* pattern) {
    auto f = std::make_unique<DateFormatter>();
    // Setting the pattern before the locale is fine, since an explicit pattern survives a locale
    // change. No zone is set, so the default zone applies.
    f->setDateFormat(pattern);
    f->setLocale(Locale("en_US_POSIX"));
    return f;
}

// Gives each test Athens as the default zone. That setting is process-wide and is not put back
// afterwards, so a test that needs another zone must set it itself.
class DateFormatterTest : public ::testing::Test {
protected:
    void SetUp() override { TimeZone::setDefaultTimeZone(*TimeZone::named("Europe/Athens")); }
};

}  // namespace

TEST_F(DateFormatterTest, DatabaseFormatsWriteAndReadBack) {
    const Date instant = utc(2026, 1, 5, 10, 30, 15.123);  // 12:30 in Athens
    struct Case {
        const char* pattern;
        const char* text;
        // Differs from the formatted instant where the pattern drops fields: without milliseconds
        // 15.123 reads back as 15, and a date alone reads back as 00:00 in Athens, which is 22:00
        // UTC the day before.
        Date parsed;  // the instant the text reads back as
    } cases[] = {
        {"yyyy-MM-dd HH:mm:ss.SSS", "2026-01-05 12:30:15.123", instant},
        {"yyyy-MM-dd HH:mm:ss", "2026-01-05 12:30:15", utc(2026, 1, 5, 10, 30, 15)},
        {"yyyy-MM-dd", "2026-01-05", utc(2026, 1, 4, 22)},  // local midnight
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        auto f = dbFormatter(c.pattern);
        EXPECT_EQ(f->stringFromDate(instant), c.text);
        EXPECT_EQ(f->dateFromString(c.text), c.parsed);
    }
    auto gmt = dbFormatter("yyyy-MM-dd HH:mm:ss");
    // An explicit zone overrides the default one. The July text below would be three hours off if
    // Athens summer time still applied.
    gmt->setTimeZone(TimeZone::gmt());
    EXPECT_EQ(gmt->stringFromDate(instant), "2026-01-05 10:30:15");
    EXPECT_EQ(gmt->dateFromString("2026-07-01 00:00:00"), utc(2026, 7, 1));
}

TEST_F(DateFormatterTest, MillisecondsRoundTripAndTruncate) {
    auto f = dbFormatter("yyyy-MM-dd HH:mm:ss.SSS");
    // Every millisecond pattern of a second, across years: format then parse gives the same instant.
    for (int i = 0; i < 1000; i += 7) {
        // Each step moves by a week and a little more than two seconds, so the time of day, the
        // date and the milliseconds all vary; the last sample lies 994 days after the first.
        Date d = Date::fromTimeIntervalSince1970(1767225600.0 + i * 86400.37 + i / 1000.0);
        // Rounds to the nearest whole millisecond, the finest value the text can hold. Without it
        // the parsed date could not equal the original.
        d = Date::fromTimeIntervalSince1970(std::floor(d.timeIntervalSince1970() * 1000.0 + 0.5) / 1000.0);
        std::string text = f->stringFromDate(d);
        // Must stop the test on failure, because the next line dereferences the parsed value.
        ASSERT_EQ(f->dateFromString(text), d) << text;
        EXPECT_EQ(f->stringFromDate(*f->dateFromString(text)), text);
    }
    struct Case {
        double fraction;
        const char* text;
    } truncations[] = {{0.1239, "00.123"}, {0.9999, "00.999"}, {0.0005, "00.000"}, {0.5, "00.500"}};
    // Fractions are cut, not rounded: 0.9999 gives "00.999" and must not carry into the next
    // second.
    auto seconds = dbFormatter("ss.SSS");
    for (const Case& c : truncations) EXPECT_EQ(seconds->stringFromDate(utc(2026, 1, 5, 10, 30, c.fraction)), c.text);
}

TEST_F(DateFormatterTest, ParsingIsStrict) {
    struct Case {
        const char* pattern;
        const char* text;
        bool parses;
    } cases[] = {
        {"yyyy-MM-dd", "2026-01-05", true},
        {"yyyy-MM-dd HH:mm:ss", "2026-01-05", false},  // a date-only text with a date-time pattern
        {"yyyy-MM-dd HH:mm:ss.SSS", "2026-01-05 10:00:00", false},
        {"yyyy-MM-dd HH:mm:ss", "2026-01-05 10:00:00.123", false},
        {"yyyy-MM-dd", "2026-13-45", false},
        {"yyyy-MM-dd", "2026-02-30", false},
        {"yyyy-MM-dd", "2026-01-05 trailing", false},
        {"yyyy-MM-dd", "05/01/2026", false},
        {"yyyy-MM-dd", "", false},
        {"HH:mm", "25:00", false},
        {"HH:mm", "23:59", true},
    };
    for (const Case& c : cases) {
        auto f = dbFormatter(c.pattern);
        // Only success or failure is compared here; the parsed values are checked in the tests
        // above.
        EXPECT_EQ(f->dateFromString(c.text).has_value(), c.parses) << c.pattern << " / " << c.text;
    }
    // Fields the pattern lacks come from 1 January 2000.
    EXPECT_EQ(dbFormatter("HH:mm")->dateFromString("10:30"), utc(2000, 1, 1, 8, 30));

    // With nothing configured the formatter writes empty text and parses nothing, instead of
    // falling back on some default format.
    DateFormatter empty;  // no pattern, no styles
    EXPECT_EQ(empty.stringFromDate(utc(2026, 1, 5)), "");
    EXPECT_FALSE(empty.dateFromString("2026-01-05").has_value());
}

TEST_F(DateFormatterTest, DisplayFormatsFollowTheLocale) {
    // 12:30 in Athens, which is the time the last column expects.
    const Date monday = utc(2026, 1, 5, 10, 30);
    DateFormatter f;
    f.setDateStyle(Style::mediumStyle);
    f.setTimeStyle(Style::noStyle);
    struct Case {
        const char* locale;
        const char* medium;
        const char* ddMMM;
        const char* weekdayDayMonth;
        const char* time;
    } cases[] = {
        {"en_US", "Jan 5, 2026", "Jan 05", "Monday 5 January", "12:30"},
        {"el_GR", "5 \u0399\u03B1\u03BD 2026", "05 \u0399\u03B1\u03BD",
         "\u0394\u03B5\u03C5\u03C4\u03AD\u03C1\u03B1 5 \u0399\u03B1\u03BD\u03BF\u03C5\u03B1\u03C1\u03AF\u03BF\u03C5",
         "12:30"},
        {"en_GR", "Jan 5, 2026", "Jan 05", "Monday 5 January", "12:30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        // The display formatters keep one object and reassign the locale at every use.
        f.setLocale(Locale(c.locale));
        EXPECT_EQ(f.stringFromDate(monday), c.medium);
        // The medium style has no time, so the text reads back as midnight in Athens, 22:00 UTC on
        // the 4th.
        EXPECT_EQ(f.dateFromString(c.medium), utc(2026, 1, 4, 22));

        DateFormatter fixed;
        fixed.setLocale(Locale(c.locale));
        // A template names only the fields; the locale decides their order. "ddMMM" gives "Jan 05"
        // in en_US but puts the day first in el_GR.
        fixed.setLocalizedDateFormatFromTemplate("ddMMM");
        EXPECT_EQ(fixed.stringFromDate(monday), c.ddMMM);
        // Replaces the template's pattern. An explicit pattern keeps its own order in every
        // locale, and only the names are translated.
        fixed.setDateFormat("EEEE d MMMM");
        EXPECT_EQ(fixed.stringFromDate(monday), c.weekdayDayMonth);
        fixed.setDateFormat("HH:mm");
        EXPECT_EQ(fixed.stringFromDate(monday), c.time);
    }
    // The formatter still holds the locale of the last row, so en_GR must stay last in the table.
    EXPECT_EQ(f.dateFormat(), "MMM d, y");  // en_GR's medium pattern
    EXPECT_EQ(DateFormatter::dateFormatFromTemplate("ddMMM", Locale("en_US")), "MMM dd");
}

TEST_F(DateFormatterTest, PatternSurvivesLocaleChangeStylesDoNot) {
    DateFormatter f;
    f.setDateFormat("dd/MM/yyyy");
    f.setLocale(Locale("el_GR"));
    EXPECT_EQ(f.dateFormat(), "dd/MM/yyyy");
    // A style takes the place of the explicit pattern. From here on the pattern is derived from
    // the locale, so the next locale change alters it.
    f.setDateStyle(Style::shortStyle);
    std::string greek = f.dateFormat();
    f.setLocale(Locale("en_US"));
    EXPECT_NE(f.dateFormat(), greek);
    EXPECT_EQ(f.dateFormat(), "M/d/yy");
}

TEST_F(DateFormatterTest, OneFormatterSharedBetweenThreadsWhileItsLocaleChanges) {
    // This instant is a Monday, so a reader may see the English or the Greek name, depending on
    // the locale at that moment.
    const Date monday = utc(2026, 1, 5, 10, 30);
    auto f = std::make_shared<DateFormatter>();
    f->setDateFormat("EEEE");
    const std::string english = "Monday", greek = "\u0394\u03B5\u03C5\u03C4\u03AD\u03C1\u03B1";
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0}, done{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            while (!stop) {
                std::string s = f->stringFromDate(monday);
                // Either name is right while the locale changes; a mixture of the two or an empty
                // text is counted. The threads only count, and the checks are made after they have
                // ended.
                if (s != english && s != greek) ++bad;
                ++done;
            }
        });
    // Let the readers start (bounded), so that the changes below overlap their calls.
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
         done == 0 && std::chrono::steady_clock::now() < until;)
        std::this_thread::yield();
    for (int i = 0; i < 500; ++i) f->setLocale(Locale(i % 2 ? "el_GR" : "en_US"));
    stop = true;
    // The threads use the locals above by reference, so they must end before the results are read
    // and the locals go away.
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(bad, 0);
    // Without this the test would pass even if no reader had ever run.
    EXPECT_GT(done, 0);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
