/*
 * Checks how ns::Locale splits an identifier into language and region, which number and currency
 * symbols follow from them, and how the process-wide current locale and preferred languages
 * behave. The current locale is handed out as a copy, which the last case tests under load from
 * several threads. The setters change state shared by the whole process.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "ns/Locale.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Locale;

TEST(Locale, IdentifierPartsAndNumberSymbols) {
    struct Case {
        const char* identifier;
        const char* language;
        const char* region;
        const char* decimal;
        const char* grouping;
        const char* currencySymbol;
        const char* currencyCode;
    } cases[] = {
        {"en_US_POSIX", "en", "US", ".", ",", "$", "USD"},
        {"en_US", "en", "US", ".", ",", "$", "USD"},
        {"el_GR", "el", "GR", ",", ".", "\u20AC", "EUR"},
        // English language on a Greek device: English symbols, the region's currency.
        {"en_GR", "en", "GR", ".", ",", "\u20AC", "EUR"},
        {"en", "en", "", ".", ",", "\u00A4", ""},
        {"en-US", "en", "US", ".", ",", "$", "USD"},
    };
    // The identifier comes back as given, so "en-US" keeps its hyphen although its parts equal
    // those of "en_US". With no region, as in "en", the currency code is empty and the symbol is
    // the generic sign U+00A4.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identifier);
        Locale locale(c.identifier);
        EXPECT_EQ(locale.identifier(), c.identifier);
        EXPECT_EQ(locale.languageCode(), c.language);
        EXPECT_EQ(locale.regionCode(), c.region);
        EXPECT_EQ(locale.decimalSeparator(), c.decimal);
        EXPECT_EQ(locale.groupingSeparator(), c.grouping);
        EXPECT_EQ(locale.currencySymbol(), c.currencySymbol);
        EXPECT_EQ(locale.currencyCode(), c.currencyCode);
    }
}

TEST(Locale, CurrentLocaleIsAProcessWideSetting) {
    // Holds while nothing in the process has changed the current locale yet.
    EXPECT_EQ(Locale::current().identifier(), "en_US");
    EXPECT_EQ(Locale().identifier(), "en_US");
    Locale before = Locale::current();
    Locale::setCurrentIdentifier("el_GR");
    EXPECT_EQ(Locale::current().identifier(), "el_GR");
    EXPECT_EQ(Locale::current().decimalSeparator(), ",");
    EXPECT_EQ(before.identifier(), "en_US");  // copies taken earlier keep their value
    EXPECT_EQ(Locale("el_GR"), Locale::current());
}

TEST(Locale, PreferredLanguagesAreSettable) {
    EXPECT_EQ(Locale::preferredLanguages(), std::vector<std::string>{"en"});
    Locale::setPreferredLanguages({"el", "en"});
    EXPECT_EQ(Locale::preferredLanguages(), (std::vector<std::string>{"el", "en"}));
}

TEST(Locale, CopiesAreSafeWhileTheCurrentLocaleChanges) {
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&] {
            while (!stop) {
                Locale copy = Locale::current();
                // Catches a copy mixed from two settings: "el_GR" must come with a comma and
                // "en_US" with a point, whichever of them was current.
                if (copy.decimalSeparator() != (copy.identifier() == "el_GR" ? "," : ".")) ++bad;
            }
        });
    // Odd rounds select "el_GR", so round 1999, the last, leaves that one current.
    for (int i = 0; i < 2000; ++i) Locale::setCurrentIdentifier(i % 2 ? "el_GR" : "en_US");
    stop = true;
    for (std::thread& t : readers) t.join();
    EXPECT_EQ(bad, 0);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
