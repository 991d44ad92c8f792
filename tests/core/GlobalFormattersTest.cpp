/*
 * Checks the shared formatters: the database ones with their fixed formats, the display ones that
 * follow the language and region, and the ones tied to GMT. The formatters depend on process-wide
 * state, namely the default time zone, the current locale and the language setting, so a test sets
 * what it needs before it formats. The display locale is kept once it is worked out, and a newly
 * written language shows only after a refresh. Most dates come from one fixed instant, so the
 * expected texts are exact.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "GeneralClasses/GlobalFormatters.h"
#include "SetupClasses/SettingsBundle.h"
#include "TestContainer.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;

namespace {

// 2026-03-05 14:07:09.125 UTC.
const ns::Date kInstant = ns::Date::fromTimeIntervalSince1970(1772719629.125);

// Writes the setting only. A display locale already worked out stays as it is until the formatters
// are refreshed. An empty code stands for no language chosen.
void selectLanguage(const char* code) { SettingsBundle::writeToSettingsValueForSetting(Value(code), kSettingLanguage); }

}  // namespace

// The Greek locale is in force on purpose: database texts must not take on its conventions. The
// zone does count, except for the GMT formatter, so the same instant reads 16:07:09 in three
// hours' worth of Athens columns only where the device's zone applies.
TEST(GlobalFormatters, DatabaseFormatsAreFixed) {
    ns::TimeZone::setDefaultTimeZone(*ns::TimeZone::named("Europe/Athens"));  // UTC+2 in March
    ns::Locale::setCurrentIdentifier("el_GR");
    struct Case {
        const GlobalFormatters::DateFormatterPtr& formatter;
        const char* expected;
    } cases[] = {
        {GlobalFormatters::dbDateTimeMSecFormatter(), "2026-03-05 16:07:09.125"},
        {GlobalFormatters::dbDateFormatter(), "2026-03-05"},
        {GlobalFormatters::dbDateTimeFormatter(), "2026-03-05 16:07:09"},
        {GlobalFormatters::dbDateTimeGMTFormatter(), "2026-03-05 14:07:09"},
    };
    for (const Case& c : cases) {
        // The fraction .125 is an eighth of a second, which a double holds exactly, so the
        // millisecond text cannot be off by one through rounding.
        EXPECT_EQ(c.formatter->stringFromDate(kInstant), c.expected);
        EXPECT_EQ(c.formatter->locale().identifier(), "en_US_POSIX");
    }
    // Two requests must give the same object, not merely two formatters that are alike.
    EXPECT_EQ(GlobalFormatters::dbDateFormatter().get(), GlobalFormatters::dbDateFormatter().get());
    EXPECT_EQ(GlobalFormatters::gmtTimeZone().secondsFromGMT(kInstant), 0);
}

// Language and region are joined from two sources: "en" with a device in "el_GR" gives "en_GR". A
// device locale without a region adds nothing, so "de" with "en" gives plain "en".
TEST(GlobalFormatters, DisplayLocaleJoinsTheLanguageWithTheDevicesRegion) {
    struct Case {
        const char* device;
        const char* language;
        const char* expected;
    } cases[] = {
        {"el_GR", "en", "en_GR"}, {"el_GR", "el", "el_GR"},
        {"en_US", "el", "el_US"}, {"de", "en", "en"},  // a device locale without a region
        {"el_GR", "", "el_GR"},                        // no language: the device's own locale
    };
    for (const Case& c : cases) {
        ns::Locale::setCurrentIdentifier(c.device);
        selectLanguage(c.language);
        // Passing true works the locale out anew. Without that, the locale kept from the row
        // before would answer for this one.
        EXPECT_EQ(GlobalFormatters::displayLocaleAndRefresh(true).identifier(), c.expected) << c.device;
    }
}

TEST(GlobalFormatters, DisplayLocaleIsKeptUntilRefreshed) {
    ns::Locale::setCurrentIdentifier("el_GR");
    EXPECT_EQ(GlobalFormatters::displayLocale().identifier(), "en_GR");  // the shipped default language
    // This makes the time formatter while "en_GR" is in force, so the check after the refresh
    // covers a formatter that already exists and has to change its locale.
    EXPECT_EQ(GlobalFormatters::displayTimeFormatter()->locale().identifier(), "en_GR");

    selectLanguage("el");
    // Writing the setting is not enough: the kept locale still answers until the refresh below.
    EXPECT_EQ(GlobalFormatters::displayLocale().identifier(), "en_GR");
    GlobalFormatters::refreshFormattersLocale();
    EXPECT_EQ(GlobalFormatters::displayLocale().identifier(), "el_GR");
    // The next access of every display formatter takes the refreshed locale.
    EXPECT_EQ(GlobalFormatters::displayTimeFormatter()->locale().identifier(), "el_GR");
    // This test has not used the number formatter before, so a formatter first asked for after the
    // refresh is covered too.
    EXPECT_EQ(GlobalFormatters::numFormatter()->locale().identifier(), "el_GR");
}

// Greek writes a comma before the decimals and a point between thousands. The converter must
// ignore this in both directions, or "1234.50" would not come back as 1234.5 when Greek is
// selected.
TEST(GlobalFormatters, DecimalStringConverterAlwaysWritesAPoint) {
    ns::Locale::setCurrentIdentifier("el_GR");
    for (const char* language : {"en", "el"}) {
        selectLanguage(language);
        GlobalFormatters::refreshFormattersLocale();
        const auto& converter = GlobalFormatters::decimalStringConverterFormatter();
        EXPECT_EQ(converter->stringFromNumber(1234.5), "1234.50") << language;
        // A whole number given as an integer gets two decimals as well, with no grouping in any of
        // these texts.
        EXPECT_EQ(converter->stringFromNumber(std::int64_t{7}), "7.00") << language;
        EXPECT_EQ(converter->numberFromString("1234.50"), 1234.5) << language;
    }
}

// In Greek 1234.5 becomes "1.234,5", and the two-decimal formats pad it to "1.234,50". The percent
// formats multiply by 100 first, so 0.255 gives "25,50%".
TEST(GlobalFormatters, NumberFormatsFollowTheDisplayLocale) {
    ns::Locale::setCurrentIdentifier("el_GR");
    selectLanguage("el");
    // The refresh comes before the table is built, since the table's rows already ask for the
    // formatters.
    GlobalFormatters::refreshFormattersLocale();
    struct Case {
        const GlobalFormatters::NumberFormatterPtr& formatter;
        double number;
        const char* expected;
    } cases[] = {
        {GlobalFormatters::numFormatter(), 1234.5, "1.234,5"},
        {GlobalFormatters::decimalFormatter(), 1234.5, "1.234,50"},
        {GlobalFormatters::decimalFormatter(), 12, "12,00"},
        {GlobalFormatters::currencyFormatter(), 1234.5, "1.234,50\xC2\xA0\xE2\x82\xAC"},
        {GlobalFormatters::percentFormatter(), 0.25, "25%"},
        {GlobalFormatters::decimalPercentFormatter(), 0.255, "25,50%"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.formatter->stringFromNumber(c.number), c.expected) << c.expected;
    EXPECT_EQ(GlobalFormatters::dumyNumberFormatter()->locale().identifier(), "el_GR");
}

TEST(GlobalFormatters, DisplayDateFormats) {
    ns::TimeZone::setDefaultTimeZone(*ns::TimeZone::named("Europe/Athens"));
    ns::Locale::setCurrentIdentifier("en_US");
    GlobalFormatters::refreshFormattersLocale();
    // The time is on the 24-hour clock even in "en_US", where the locale's own habit would be 4:07
    // PM.
    EXPECT_EQ(GlobalFormatters::displayTimeFormatter()->stringFromDate(kInstant), "16:07");
    EXPECT_EQ(GlobalFormatters::displayTimeGMTFormatter()->stringFromDate(kInstant), "14:07");
    EXPECT_EQ(GlobalFormatters::displayDateFormatter()->stringFromDate(kInstant), "Mar 5, 2026");
    EXPECT_EQ(GlobalFormatters::displayDateGMTFormatter()->timeZone().name(), "GMT");

    const auto& scratch = GlobalFormatters::dumyDisplayDateFormatter();
    // The caller supplies the pattern for this formatter. The hour comes out as 16, not 14, so it
    // works in the device's zone.
    scratch->setDateFormat("yyyy/MM/dd HH");
    EXPECT_EQ(scratch->stringFromDate(kInstant), "2026/03/05 16");
}

// A formatter in the device's zone made while one zone was in force follows a later change of zone in the running
// program; the GMT ones stay in GMT.
TEST(GlobalFormatters, FormattersInTheDevicesZoneFollowAChangeOfZone) {
    ns::Locale::setCurrentIdentifier("en_US");
    GlobalFormatters::refreshFormattersLocale();
    struct Case {
        // A pointer to the accessor, not a formatter, so that the accessor is called again after
        // the zone has changed. A stored formatter would leave out whatever the accessor does on a
        // request.
        const GlobalFormatters::DateFormatterPtr& (*formatter)();
        const char* inLondon;
        const char* inAthens;
    } cases[] = {
        {&GlobalFormatters::dbDateTimeMSecFormatter, "2026-03-05 14:07:09.125", "2026-03-05 16:07:09.125"},
        {&GlobalFormatters::dbDateTimeFormatter, "2026-03-05 14:07:09", "2026-03-05 16:07:09"},
        {&GlobalFormatters::displayTimeFormatter, "14:07", "16:07"},
        {&GlobalFormatters::dbDateTimeGMTFormatter, "2026-03-05 14:07:09", "2026-03-05 14:07:09"},
        {&GlobalFormatters::displayTimeGMTFormatter, "14:07", "14:07"},
    };
    // The default zone belongs to the whole process, so it is remembered here and put back at the
    // end.
    const ns::TimeZone before = ns::TimeZone::defaultTimeZone();
    ns::TimeZone::setDefaultTimeZone(*ns::TimeZone::named("Europe/London"));  // UTC+0 in March
    // The formatters are used in London first. The Athens loop then asks for them again, which is
    // what shows that they follow the change.
    for (const Case& c : cases) EXPECT_EQ(c.formatter()->stringFromDate(kInstant), c.inLondon);
    ns::TimeZone::setDefaultTimeZone(*ns::TimeZone::named("Europe/Athens"));  // UTC+2 in March
    for (const Case& c : cases) EXPECT_EQ(c.formatter()->stringFromDate(kInstant), c.inAthens);
    // Late at night in Athens it is already the next day there.
    const ns::Date lateEvening = ns::Date::fromTimeIntervalSince1970(1772719629.125 + 9 * 3600);
    // Nine hours after 14:07:09 UTC is 23:07:09 UTC on 5 March, which is 01:07:09 on 6 March in
    // Athens.
    EXPECT_EQ(GlobalFormatters::dbDateFormatter()->stringFromDate(lateEvening), "2026-03-06");
    EXPECT_EQ(GlobalFormatters::displayDateFormatter()->timeZone().name(), "Europe/Athens");
    EXPECT_EQ(GlobalFormatters::dumyDisplayDateFormatter()->timeZone().name(), "Europe/Athens");
    ns::TimeZone::setDefaultTimeZone(before);
}

TEST(GlobalFormatters, EachFormatterIsMadeOnceUnderConcurrentFirstUse) {
    // The vector has its full size before the threads start, and each thread writes only its own
    // element, so the results need no lock.
    std::vector<const void*> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] {
            const auto& formatter = GlobalFormatters::decimalFormatter();
            // Formatting here makes the threads use the formatter at the same time, not just fetch
            // it.
            formatter->stringFromNumber(1.5);
            seen[i] = formatter.get();
        });
    // The results may be read only after the joins, which put the threads' writes before the
    // comparison.
    for (std::thread& thread : threads) thread.join();
    for (const void* formatter : seen) EXPECT_EQ(formatter, seen.front());
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
