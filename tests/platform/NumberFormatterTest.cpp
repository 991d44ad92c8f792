/*
 * Turns numbers into text and text into numbers, and compares the results with fixed strings for
 * several styles and locales. Small set-up functions and lambdas configure a fresh formatter,
 * tables pair them with expected output, and a loop runs each table. Other cases lead one
 * formatter through a series of setter calls, where each expectation rests on the settings left by
 * the lines before it, so their order matters. The last case lets reader threads format with one
 * shared formatter while the main thread switches its locale.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "ns/NumberFormatter.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Locale;
using ns::NumberFormatter;
using ns::Value;
using Style = ns::NumberFormatter::Style;

namespace {

// The system's shared number formatters, by their settings.
void decimalFormatter(NumberFormatter& f) {
    // The style is set first because setting it resets the fraction digits to that style's
    // defaults. A minimum of 2 given before it would be lost, and 1234.5 would come out as 1.234,5
    // instead of 1.234,50.
    f.setNumberStyle(Style::decimal);
    f.setUsesGroupingSeparator(true);
    f.setMinimumFractionDigits(2);
    f.setAlwaysShowsDecimalSeparator(true);
}

void decimalStringConverter(NumberFormatter& f) {
    f.setNumberStyle(Style::decimal);
    f.setUsesGroupingSeparator(false);
    f.setMinimumFractionDigits(2);
    f.setAlwaysShowsDecimalSeparator(true);
    // A separator set by hand outlasts the setLocale call that follows the set-up, so el_GR gives
    // 1234.50 here although its own decimal sign is a comma.
    f.setDecimalSeparator(".");
}

void currencyFormatter(NumberFormatter& f) {
    f.setNumberStyle(Style::currency);
    f.setMinimumFractionDigits(2);
    f.setAlwaysShowsDecimalSeparator(true);
}

// The percent style starts with a maximum of 0 fraction digits. Raising the minimum to 2 lifts the
// maximum with it, so 0.1234 is written as 12.34% and not as 12%.
void decimalPercent(NumberFormatter& f) {
    f.setNumberStyle(Style::percent);
    f.setMinimumFractionDigits(2);
}

}  // namespace

TEST(NumberFormatter, StylesPerLocale) {
    // The rows named none keep the initial style, which writes no fraction and no grouping and
    // sends ties to the even neighbour: 1234.5 gives 1234, but 1235.5 gives 1236. In the currency
    // rows the region picks the currency and the language picks the layout, so en_GR puts the euro
    // sign in front while el_GR puts it last, after a no-break space.
    struct Case {
        const char* what;
        std::function<void(NumberFormatter&)> setUp;
        const char* locale;
        double number;
        const char* text;
    } cases[] = {
        {"decimal", [](NumberFormatter& f) { f.setNumberStyle(Style::decimal); }, "en_US", 1234.5, "1,234.5"},
        {"decimal", [](NumberFormatter& f) { f.setNumberStyle(Style::decimal); }, "el_GR", 1234.5, "1.234,5"},
        {"decimal", [](NumberFormatter& f) { f.setNumberStyle(Style::decimal); }, "en_US_POSIX", 1.23456, "1.235"},
        {"none", [](NumberFormatter&) {}, "en_US", 1234.5, "1234"},
        {"none", [](NumberFormatter&) {}, "en_US", 1235.5, "1236"},
        {"decimalFormatter", decimalFormatter, "el_GR", 1234.5, "1.234,50"},
        {"decimalFormatter", decimalFormatter, "en_US", 12, "12.00"},
        {"decimalStringConverter", decimalStringConverter, "en_GR", 1234.5, "1234.50"},
        {"decimalStringConverter", decimalStringConverter, "el_GR", 1234.5, "1234.50"},
        {"decimalStringConverter", decimalStringConverter, "el_GR", -0.5, "-0.50"},
        {"currency", currencyFormatter, "en_US", 1234.5, "$1,234.50"},
        {"currency", currencyFormatter, "el_GR", 1234.5, "1.234,50\u00A0\u20AC"},
        {"currency", currencyFormatter, "en_GR", 1234.5, "\u20AC1,234.50"},
        {"percent", [](NumberFormatter& f) { f.setNumberStyle(Style::percent); }, "en_US", 0.5, "50%"},
        {"percent", [](NumberFormatter& f) { f.setNumberStyle(Style::percent); }, "el_GR", 0.5, "50%"},
        {"decimalPercent", decimalPercent, "en_US", 0.1234, "12.34%"},
        {"decimalPercent", decimalPercent, "el_GR", 0.1234, "12,34%"},
        {"integer digits", [](NumberFormatter& f) { f.setMinimumIntegerDigits(3); }, "en_US", 5, "005"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + c.locale);
        NumberFormatter f;
        c.setUp(f);
        // The locale comes after the set-up, so each row also checks that earlier settings hold
        // when the locale is replaced.
        f.setLocale(Locale(c.locale));
        EXPECT_EQ(f.stringFromNumber(c.number), c.text);
    }
}

TEST(NumberFormatter, DefaultsAndRounding) {
    NumberFormatter f;
    EXPECT_EQ(f.locale().identifier(), "en_US");
    EXPECT_FALSE(f.usesGroupingSeparator());
    f.setNumberStyle(Style::decimal);
    // Grouping was off a moment ago; choosing the decimal style is what turned it on.
    EXPECT_TRUE(f.usesGroupingSeparator());
    EXPECT_EQ(f.maximumFractionDigits(), 3);
    EXPECT_EQ(f.roundingMode(), NumberFormatter::RoundingMode::halfEven);

    // 0.125 is exact in binary and so a real tie at two digits: halfEven keeps 0.12 and halfUp
    // gives 0.13. For -0.125 halfUp moves away from zero, to -0.13. The modes down and ceiling
    // ignore the distance: 0.129 drops to 0.12 and 0.121 climbs to 0.13.
    struct Case {
        NumberFormatter::RoundingMode mode;
        double number;
        const char* text;
    } cases[] = {
        {NumberFormatter::RoundingMode::halfEven, 0.125, "0.12"},
        {NumberFormatter::RoundingMode::halfEven, 0.135, "0.14"},
        {NumberFormatter::RoundingMode::halfUp, 0.125, "0.13"},
        {NumberFormatter::RoundingMode::halfUp, -0.125, "-0.13"},
        {NumberFormatter::RoundingMode::down, 0.129, "0.12"},
        {NumberFormatter::RoundingMode::ceiling, 0.121, "0.13"},
    };
    f.setMaximumFractionDigits(2);
    for (const Case& c : cases) {
        f.setRoundingMode(c.mode);
        EXPECT_EQ(f.stringFromNumber(c.number), c.text) << c.number;
    }

    // Setting the style again resets the digits to the style's defaults.
    f.setNumberStyle(Style::percent);
    EXPECT_EQ(f.maximumFractionDigits(), 0);
    // A minimum above the maximum pulls the maximum up, here from 0 to 4, so the two limits cannot
    // contradict each other.
    f.setMinimumFractionDigits(4);
    EXPECT_EQ(f.maximumFractionDigits(), 4);
}

TEST(NumberFormatter, ValuesAndText) {
    NumberFormatter f;
    f.setNumberStyle(Style::decimal);
    EXPECT_EQ(f.stringFromNumber(Value(12)), "12");
    EXPECT_EQ(f.stringFromNumber(Value(true)), "1");
    EXPECT_EQ(f.stringFromNumber(Value(9007199254740993LL)), "9,007,199,254,740,993");  // beyond double precision
    // Nil, null and text give no string at all, even where the text spells a number. A bool does
    // count as a number, as the line for true shows.
    EXPECT_EQ(f.stringFromNumber(Value()), std::nullopt);
    EXPECT_EQ(f.stringFromNumber(Value::null()), std::nullopt);
    EXPECT_EQ(f.stringFromNumber(Value("12")), std::nullopt);

    // The whole text has to be a number: 12abc and 1.2.3 give nothing rather than 12 or 1.2.
    // Grouping marks may be left out, and a percent text is divided by 100, so 50% reads as 0.5.
    struct Case {
        const char* locale;
        Style style;
        const char* text;
        std::optional<double> number;
    } cases[] = {
        {"en_US", Style::decimal, "1,234.5", 1234.5},     {"en_US", Style::decimal, "1234.5", 1234.5},
        {"el_GR", Style::decimal, "1.234,5", 1234.5},     {"en_US", Style::decimal, "-7", -7},
        {"en_US", Style::decimal, "12abc", std::nullopt}, {"en_US", Style::decimal, "", std::nullopt},
        {"en_US", Style::decimal, "1.2.3", std::nullopt}, {"en_US", Style::percent, "50%", 0.5},
        {"en_US", Style::currency, "$1,234.50", 1234.5},
    };
    for (const Case& c : cases) {
        NumberFormatter p;
        p.setNumberStyle(c.style);
        p.setLocale(Locale(c.locale));
        EXPECT_EQ(p.numberFromString(c.text), c.number) << c.locale << " " << c.text;
    }
}

TEST(NumberFormatter, SymbolAndCurrencyOverrides) {
    NumberFormatter f;
    f.setNumberStyle(Style::currency);
    f.setLocale(Locale("el_GR"));
    EXPECT_EQ(f.currencyCode(), "EUR");
    EXPECT_EQ(f.currencySymbol(), "\u20AC");
    EXPECT_EQ(f.decimalSeparator(), ",");
    f.setCurrencySymbol("EUR");
    EXPECT_EQ(f.stringFromNumber(5.0), "5,00\u00A0EUR");
    f.setCurrencySymbol("");
    f.setCurrencyCode("USD");
    EXPECT_EQ(f.stringFromNumber(5.0), "5,00\u00A0$");
    // Overrides replace single symbols of the locale. The trailing currency sign and the no-break
    // space still come from el_GR.
    f.setDecimalSeparator(".");
    f.setGroupingSeparator(" ");
    EXPECT_EQ(f.stringFromNumber(1234.5), "1 234.50\u00A0$");
    EXPECT_EQ(f.groupingSeparator(), " ");
}

TEST(NumberFormatter, OneFormatterSharedBetweenThreadsWhileItsLocaleChanges) {
    auto f = std::make_shared<NumberFormatter>();
    f->setNumberStyle(Style::decimal);
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0}, done{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            while (!stop) {
                std::string s = f->stringFromNumber(1234.5);
                // Just two texts are possible, one for each locale. A mixture such as 1,234,5
                // would mean that a reader saw a locale change half applied.
                if (s != "1,234.5" && s != "1.234,5") ++bad;
                ++done;
            }
        });
    // Let the readers start (bounded), so that the changes below overlap their calls.
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
         done == 0 && std::chrono::steady_clock::now() < until;)
        std::this_thread::yield();
    for (int i = 0; i < 500; ++i) f->setLocale(Locale(i % 2 ? "el_GR" : "en_US"));
    stop = true;
    // The threads hold the locals by reference, so they are joined before the counters are judged
    // and before anything goes out of scope.
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(bad, 0);
    // Without a single finished call the zero in bad would prove nothing.
    EXPECT_GT(done, 0);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
