// The direct path of the database patterns against ICU's general formatter: for every zone, pattern, instant and
// text below, both must answer the same.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "ns/DateFormatter.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Date;
using ns::DateFormatter;
using ns::TimeZone;

namespace {

constexpr const char* kPatterns[] = {"yyyy-MM-dd HH:mm:ss.SSS", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd", "HH:mm"};

// With daylight saving (Athens, New York), half-hour offsets and a half-hour change (Kolkata, Lord Howe), a change
// at midnight (Sao Paulo), none at all (GMT, a fixed offset).
std::vector<TimeZone> zones() {
    std::vector<TimeZone> list;
    for (const char* name :
         {"Europe/Athens", "America/New_York", "Asia/Kolkata", "Australia/Lord_Howe", "America/Sao_Paulo", "GMT"})
        list.push_back(*TimeZone::named(name));
    list.push_back(TimeZone::forSecondsFromGMT(-(3 * 3600 + 30 * 60)));
    return list;
}

constexpr double k1900 = -2208988800.0;  // 1900-01-01 00:00:00 UTC, seconds since 1970
constexpr double k2101 = 4133980800.0;   // 2101-01-01 00:00:00 UTC

std::unique_ptr<DateFormatter> dbFormatter(const char* pattern, const TimeZone& zone) {
    auto f = std::make_unique<DateFormatter>();
    f->setLocale(ns::Locale("en_US_POSIX"));
    f->setDateFormat(pattern);
    f->setTimeZone(zone);
    return f;
}

// Instants spread over 1900-2100: whole seconds, whole milliseconds, fractions of a millisecond (truncated), and
// instants before 1970 whose fraction must still round down.
std::vector<Date> spreadInstants() {
    std::mt19937_64 random(20260105);
    std::uniform_real_distribution<double> seconds(k1900, k2101);
    std::vector<Date> instants;
    for (int i = 0; i < 600; ++i) {
        double s = std::floor(seconds(random));
        switch (i % 4) {
            case 0:
                break;
            case 1:
                s += static_cast<double>(random() % 1000) / 1000.0;
                break;
            default:
                s += std::ldexp(static_cast<double>(random() % (1 << 20)), -20);
                break;
        }
        instants.push_back(Date::fromTimeIntervalSince1970(s));
    }
    for (double s : {-0.0005, -0.1239, 0.1239, 0.9999, 1767225600.9999, -1.5, k1900, k2101 - 0.001})
        instants.push_back(Date::fromTimeIntervalSince1970(s));
    return instants;
}

// Instants every quarter of an hour from two hours before to two hours after each offset change of the zone in
// some years of 1900-2100 (every tenth year and 2020-2030).
std::vector<Date> transitionInstants(const TimeZone& zone) {
    std::vector<Date> instants;
    constexpr double kDay = 86400;
    for (double day = k1900; day < k2101; day += kDay) {
        const int year = 1970 + static_cast<int>(std::floor(day / (365.2425 * kDay)));
        if (year % 10 != 0 && (year < 2020 || year > 2030)) continue;
        Date from = Date::fromTimeIntervalSince1970(day);
        Date to = Date::fromTimeIntervalSince1970(day + kDay);
        if (zone.secondsFromGMT(from) == zone.secondsFromGMT(to)) continue;
        // The change is within this day: find its quarter of an hour by stepping through the day.
        for (double s = day - 2 * 3600; s < day + kDay + 2 * 3600; s += 900) {
            Date at = Date::fromTimeIntervalSince1970(s);
            if (zone.secondsFromGMT(at) == zone.secondsFromGMT(from)) continue;
            for (double around = s - 2 * 3600; around <= s + 2 * 3600; around += 900)
                instants.push_back(Date::fromTimeIntervalSince1970(around + 0.25));
            break;
        }
    }
    return instants;
}

struct Answers {
    std::vector<std::string> texts;
    std::vector<std::optional<Date>> dates;
};

// Formats every instant and parses every text, on the direct path or through ICU.
Answers answer(const DateFormatter& f, const std::vector<Date>& instants, const std::vector<std::string>& texts,
               bool direct) {
    DateFormatter::setFixedPatternFastPathEnabledForTesting(direct);
    Answers answers;
    for (Date d : instants) answers.texts.push_back(f.stringFromDate(d));
    for (const std::string& text : texts) answers.dates.push_back(f.dateFromString(text));
    DateFormatter::setFixedPatternFastPathEnabledForTesting(true);
    return answers;
}

void expectSameAnswers(const DateFormatter& f, const std::vector<Date>& instants, const std::vector<std::string>& texts,
                       const std::string& what) {
    const Answers direct = answer(f, instants, texts, true);
    const Answers icu = answer(f, instants, texts, false);
    int mismatches = 0;
    for (std::size_t i = 0; i < instants.size() && mismatches < 10; ++i) {
        if (direct.texts[i] == icu.texts[i]) continue;
        ++mismatches;
        ADD_FAILURE() << what << ": " << std::fixed << instants[i].timeIntervalSince1970() << " is \""
                      << direct.texts[i] << "\", ICU \"" << icu.texts[i] << "\"";
    }
    for (std::size_t i = 0; i < texts.size() && mismatches < 10; ++i) {
        if (direct.dates[i] == icu.dates[i]) continue;
        ++mismatches;
        auto shown = [](const std::optional<Date>& d) {
            return d ? std::to_string(d->timeIntervalSince1970()) : std::string("none");
        };
        ADD_FAILURE() << what << ": \"" << texts[i] << "\" reads " << shown(direct.dates[i]) << ", ICU "
                      << shown(icu.dates[i]);
    }
}

}  // namespace

TEST(DateFormatterFastPath, FormatsAndReadsBackLikeIcuInEveryZone) {
    const std::vector<Date> spread = spreadInstants();
    for (const TimeZone& zone : zones()) {
        const std::vector<Date> changes = transitionInstants(zone);
        if (zone.name() == "Europe/Athens") {
            EXPECT_GT(changes.size(), 500u);  // the changes were found: two a year
        }
        std::vector<Date> instants = spread;
        instants.insert(instants.end(), changes.begin(), changes.end());
        for (const char* pattern : kPatterns) {
            const std::string what = zone.name() + " " + pattern;
            auto f = dbFormatter(pattern, zone);
            // The texts to read: what ICU writes for the instants, and, around the changes, the same instants
            // written with the offset an hour (and half an hour) off, so that wall-clock times skipped or repeated
            // at a change are read too.
            std::vector<std::string> texts;
            DateFormatter::setFixedPatternFastPathEnabledForTesting(false);
            for (Date d : instants) texts.push_back(f->stringFromDate(d));
            for (int shift : {-3600, 3600, -1800}) {
                for (Date d : changes)
                    texts.push_back(dbFormatter(pattern, TimeZone::forSecondsFromGMT(zone.secondsFromGMT(d) + shift))
                                        ->stringFromDate(d));
            }
            DateFormatter::setFixedPatternFastPathEnabledForTesting(true);
            expectSameAnswers(*f, instants, texts, what);
        }
    }
}

TEST(DateFormatterFastPath, RefusesMalformedAndOutOfRangeTextsLikeIcu) {
    struct Case {
        const char* pattern;
        const char* text;
        bool parses;
    } cases[] = {
        {"yyyy-MM-dd HH:mm:ss.SSS", "2026-01-05 10:30:15.123", true},
        {"yyyy-MM-dd HH:mm:ss.SSS", "2026-01-05 10:30:15", false},
        {"yyyy-MM-dd HH:mm:ss.SSS", "2026-01-05 10:30:60.000", false},
        {"yyyy-MM-dd HH:mm:ss", "2026-01-05 24:00:00", false},
        {"yyyy-MM-dd HH:mm:ss", "2026-01-05 23:60:00", false},
        {"yyyy-MM-dd HH:mm:ss", "2026-01-05T10:30:15", false},
        {"yyyy-MM-dd HH:mm:ss", "2026-01-05", false},
        {"yyyy-MM-dd", "2024-02-29", true},
        {"yyyy-MM-dd", "2026-02-29", false},
        {"yyyy-MM-dd", "1900-02-29", false},
        {"yyyy-MM-dd", "2000-02-29", true},
        {"yyyy-MM-dd", "2026-13-01", false},
        {"yyyy-MM-dd", "2026-00-10", false},
        {"yyyy-MM-dd", "2026-01-00", false},
        {"yyyy-MM-dd", "2026-01-32", false},
        {"yyyy-MM-dd", "2026/01/05", false},
        {"yyyy-MM-dd", "2026-01-05 ", false},
        {"yyyy-MM-dd", "2026-01-05x", false},
        {"yyyy-MM-dd", "abcd-ef-gh", false},
        {"yyyy-MM-dd", "", false},
        {"yyyy-MM-dd", "-2026-01-05", false},
        {"HH:mm", "23:59", true},
        {"HH:mm", "24:00", false},
        {"HH:mm", "12:60", false},
        {"HH:mm", "12-30", false},
        // Outside the canonical form ICU decides, whatever it decides: more or fewer digits, other blanks, other
        // digits, far years.
        {"yyyy-MM-dd HH:mm:ss.SSS", "2026-01-05 10:30:15.1234", true},
        {"yyyy-MM-dd HH:mm:ss", "2026-01-05  10:30:15", true},
        {"yyyy-MM-dd", "2026-1-5", false},
        {"yyyy-MM-dd", " 2026-01-05", true},
        {"HH:mm", "9:05", true},
        {"yyyy-MM-dd", "0999-01-01", true},
        {"yyyy-MM-dd", "12026-01-01", true},
        {"yyyy-MM-dd", "\xEF\xBC\x92\xEF\xBC\x90\xEF\xBC\x92\xEF\xBC\x96-01-05", true},  // full-width digits
    };
    for (const TimeZone& zone : {*TimeZone::named("Europe/Athens"), TimeZone::gmt()}) {
        for (const Case& c : cases) {
            const std::string what = zone.name() + " " + c.pattern + " \"" + c.text + "\"";
            auto f = dbFormatter(c.pattern, zone);
            std::optional<Date> direct = f->dateFromString(c.text);
            DateFormatter::setFixedPatternFastPathEnabledForTesting(false);
            std::optional<Date> icu = f->dateFromString(c.text);
            DateFormatter::setFixedPatternFastPathEnabledForTesting(true);
            EXPECT_EQ(direct, icu) << what;
            // The table says what ICU answers; the cases outside the canonical form only record it.
            EXPECT_EQ(icu.has_value(), c.parses) << what;
        }
    }
}

TEST(DateFormatterFastPath, SkippedAndRepeatedWallClockTimesAreLeftToIcu) {
    // Athens moves from 03:00 to 04:00 on 2026-03-29 and from 04:00 back to 03:00 on 2026-10-25.
    auto f = dbFormatter("yyyy-MM-dd HH:mm:ss", *TimeZone::named("Europe/Athens"));
    for (const char* text : {"2026-03-29 03:30:00", "2026-10-25 03:30:00", "2026-03-29 02:59:59", "2026-10-25 04:00:00",
                             "2026-03-28 03:30:00", "2026-10-26 03:30:00"}) {
        std::optional<Date> direct = f->dateFromString(text);
        DateFormatter::setFixedPatternFastPathEnabledForTesting(false);
        std::optional<Date> icu = f->dateFromString(text);
        DateFormatter::setFixedPatternFastPathEnabledForTesting(true);
        EXPECT_EQ(direct, icu) << text;
    }
    EXPECT_FALSE(f->dateFromString("2026-03-29 03:30:00").has_value());  // strict: that time does not exist
}

TEST(DateFormatterFastPath, SettingsOutsideTheDatabaseFormatsStillWork) {
    const Date instant = Date::fromTimeIntervalSince1970(1767609015.5);  // 2026-01-05 10:30:15.5 UTC
    struct Case {
        const char* locale;
        const char* pattern;
        bool lenient;
        const char* text;
    } cases[] = {
        {"en_US_POSIX", "dd/MM/yyyy HH:mm", false, "05/01/2026 10:30"},  // another pattern
        {"en_US", "yyyy-MM-dd HH:mm:ss", false, "2026-01-05 10:30:15"},  // another locale
        {"en_US_POSIX", "yyyy-MM-dd HH:mm:ss", true, "2026-01-05 10:30:15"},
    };
    for (const Case& c : cases) {
        DateFormatter f;
        f.setLocale(ns::Locale(c.locale));
        f.setDateFormat(c.pattern);
        f.setTimeZone(TimeZone::gmt());
        f.setLenient(c.lenient);
        EXPECT_EQ(f.stringFromDate(instant), c.text) << c.pattern;
        ASSERT_TRUE(f.dateFromString(c.text).has_value()) << c.pattern;
    }
    // A formatter that changes its settings leaves the direct path, and comes back to it.
    auto f = dbFormatter("yyyy-MM-dd HH:mm:ss.SSS", TimeZone::gmt());
    EXPECT_EQ(f->stringFromDate(instant), "2026-01-05 10:30:15.500");
    f->setTimeZone(*TimeZone::named("Asia/Kolkata"));
    EXPECT_EQ(f->stringFromDate(instant), "2026-01-05 16:00:15.500");
    f->setDateStyle(DateFormatter::Style::shortStyle);
    EXPECT_EQ(f->stringFromDate(instant), "1/5/26");
    f->setDateFormat("yyyy-MM-dd");
    EXPECT_EQ(f->stringFromDate(instant), "2026-01-05");
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
