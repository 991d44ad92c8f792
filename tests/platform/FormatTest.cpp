/*
 * Checks printf-style formatting over Value arguments, where %@ prints the description of a value
 * and the other conversions turn it into the number or text they need. Most cases are rows of
 * format, argument list and expected text run through formatArguments, and one test covers the
 * variadic and list forms of format. Missing arguments, unknown conversions and extreme widths
 * must still give text and never an exception.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "ns/Format.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;

// Arguments are converted to suit the conversion, so "12abc" prints as 12 under %d. Widths and
// precisions of %@ count characters, not bytes: the five Greek letters under %6@ get one space
// although they take ten bytes. "%.1f" of 2.25 gives 2.2 because 2.25 is exact in binary and the
// tie rounds to the even digit.
TEST(Format, ConversionsTheSystemUses) {
    struct Case {
        const char* format;
        std::vector<Value> arguments;
        const char* text;
    } cases[] = {
        {"settingKey%@", {"Language"}, "settingKeyLanguage"},
        {"%ld/%ld", {2, 7}, "2/7"},
        {"[[SYNCHRO]] %@", {Value()}, "[[SYNCHRO]] (null)"},
        {"%@ and %@", {Value::null(), 1.5}, "<null> and 1.5"},
        {"%d%%", {50}, "50%"},
        {"%i %lld %li", {-1, LLONG_MIN, 3}, "-1 -9223372036854775808 3"},
        {"%u %lu", {3000000000u, 5}, "3000000000 5"},
        {"%zd %zu", {-5, 6}, "-5 6"},
        {"%d", {"12abc"}, "12"},  // text read as a number, as integerValue does
        {"%f", {1.5}, "1.500000"},
        {"%.2f", {1234.5}, "1234.50"},
        {"%.1f", {"2.25"}, "2.2"},
        {"%g %g", {0.0001, 1e20}, "0.0001 1e+20"},
        {"%e", {12345.678}, "1.234568e+04"},
        {"%05d|%-5d|%+d|% d", {42, 42, 42, 42}, "00042|42   |+42| 42"},
        {"%8.3f|", {3.14159}, "   3.142|"},
        {"%x %X %02x %#x", {255, 255, 10, 255}, "ff FF 0a 0xff"},
        {"%x %lx", {-1, -1}, "ffffffff ffffffffffffffff"},  // an int argument wraps to 32 bits
        {"%o", {8}, "10"},
        {"%c%C", {65, 0x3A9}, "A\u03A9"},
        {"%s", {"text"}, "text"},
        {"%p", {255}, "0xff"},
        {"[%6@][%-6@][%.3@]",
         {"\u0395\u03BB\u03AD\u03BD\u03B7", "ab", "abcdef"},
         "[ \u0395\u03BB\u03AD\u03BD\u03B7][ab    ][abc]"},
        {"%2$@ %1$@", {"a", "b"}, "b a"},
        {"%*d|%-*d|%.*f", {5, 42, 4, 7, 1, 2.25}, "   42|7   |2.2"},
        {"%.*f|%.*d|%.*@", {-1, 3.14159, -2, 42, -1, "abc"}, "3.141590|42|abc"},  // a negative precision is none
        {"100%% sure", {}, "100% sure"},
    };
    for (const Case& c : cases) EXPECT_EQ(ns::formatArguments(c.format, c.arguments), c.text) << c.format;
}

// A missing argument reads as nil: "(null)" for %@ and %s, zero for numbers. A position past the
// end, such as %3$@ with one argument, does the same. An unknown or unfinished conversion is
// copied out unchanged.
TEST(Format, MissingArgumentsAndOddFormatsNeverFail) {
    struct Case {
        const char* format;
        std::vector<Value> arguments;
        const char* text;
    } cases[] = {
        {"%@ %d %s %.1f", {}, "(null) 0 (null) 0.0"},
        {"%@/%@", {"only"}, "only/(null)"},
        {"%3$@", {"a"}, "(null)"},
        {"%k and %", {1}, "%k and %"},
        {"trailing %l", {1}, "trailing %l"},
        {"", {1}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ns::formatArguments(c.format, c.arguments), c.text) << c.format;
}

TEST(Format, VariadicAndListForms) {
    EXPECT_EQ(ns::format("%ld/%ld", 2, 7), "2/7");
    EXPECT_EQ(ns::format("%@-%@", std::string("a"), Value(1)), "a-1");
    // The braces pass a ready-made list of Values, whereas the calls above convert each argument
    // on its own.
    EXPECT_EQ(ns::format("%@ %@", {Value("x"), Value(2.5)}), "x 2.5");
    EXPECT_EQ(ns::format("no arguments"), "no arguments");
    EXPECT_EQ(ns::format("%@", Value(ns::Date::fromTimeIntervalSince1970(0))), "1970-01-01 00:00:00 +0000");
}

// Widths taken from arguments may be any 64-bit number: a negative one left-justifies (INT_MIN included, which
// must not be negated as an int), and any beyond the largest honoured width (1 << 20) counts as that one.
TEST(Format, WidthsFromArgumentsAtTheLimits) {
    constexpr std::size_t kLimit = 1u << 20;
    // Padding for a two-character text such as "ab" or "42" at the full width: 1048576 - 2 =
    // 1048574 spaces. The %*c case needs kLimit - 1 instead, since the omega is one character
    // though two bytes.
    const std::string pad(kLimit - 2, ' ');
    struct Case {
        const char* format;
        std::vector<Value> arguments;
        std::string text;
    } cases[] = {
        {"%*@|", {-3, "ab"}, "ab |"},
        {"%*d|%*s|", {-4, 7, -3, "x"}, "7   |x  |"},
        {"%*@|", {INT_MIN, "ab"}, "ab" + pad + "|"},
        {"%*s|", {INT_MIN, "ab"}, "ab" + pad + "|"},
        {"%-*@|", {INT_MIN, "ab"}, "ab" + pad + "|"},
        {"%*d|", {INT_MIN, 42}, "42" + pad + "|"},
        {"%*c|", {INT_MIN, 0x3A9}, "\u03A9" + std::string(kLimit - 1, ' ') + "|"},
        {"%*@|", {LLONG_MIN, "ab"}, "ab" + pad + "|"},
        {"%*@|", {LLONG_MAX, "ab"}, pad + "ab|"},
        {"%*@|", {(1LL << 32) + 3, "ab"}, pad + "ab|"},  // not cut to 32 bits (which would leave 3)
        {"%1$*2$@|", {"ab", INT_MIN}, "ab" + pad + "|"},
        {"%.*@|%.*f", {INT_MIN, "ab", INT_MIN, 0.5}, "ab|0.500000"},  // a negative precision is none
    };
    for (const Case& c : cases) {
        std::string text;
        EXPECT_NO_THROW(text = ns::formatArguments(c.format, c.arguments)) << c.format;
        // Sizes are compared first, so a wrong width shows up as two short numbers.
        EXPECT_EQ(text.size(), c.text.size()) << c.format;
        // EXPECT_EQ would print both strings on failure, about a megabyte each; this form shows
        // just the first 40 bytes.
        EXPECT_TRUE(text == c.text) << c.format << ": " << text.substr(0, 40);
    }
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
