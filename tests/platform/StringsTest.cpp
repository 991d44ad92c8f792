#include <gtest/gtest.h>

#include <memory>

#include "ns/Object.h"
#include "ns/Strings.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::CompareOptions;
using ns::ComparisonResult;
using ns::NotFound;
using ns::Range;
using ns::Value;

namespace {

// Greek and emoji samples: "Ελένη" is 5 UTF-16 units (10 bytes), "😀" is 2 units (4 bytes).
const std::string kEleni = "\u0395\u03BB\u03AD\u03BD\u03B7";
const std::string kEleniPlain = "\u03B5\u03BB\u03B5\u03BD\u03B7";  // "ελενη"
const std::string kSmile = "\U0001F600";

}  // namespace

TEST(Strings, CountsInUtf16Units) {
    struct Case {
        std::string text;
        std::size_t units;
    } cases[] = {
        {"", 0},
        {"abc", 3},
        {kEleni, 5},
        {kSmile, 2},
        {"a" + kSmile + "b", 4},
        {"e\u0301", 2},
        {"\xFF", 1},  // a malformed byte counts as one replacement character
        // Long ASCII runs, and other characters right after, inside or at the end of them.
        {"2026-01-05 10:30:15", 19},
        {"abcdefgh" + kEleni + "abcdefgh", 21},
        {"abcdefg" + kSmile + "abcdefghi", 18},
        {"abcdefghijklmno\xFF", 16},
    };
    for (const Case& c : cases) EXPECT_EQ(ns::utf16Length(c.text), c.units) << c.text;

    const std::string mixed = "a" + kSmile + "b";  // bytes: a=0, smile=1..4, b=5
    EXPECT_EQ(ns::byteOffsetForUtf16Offset(mixed, 3), 5u);
    EXPECT_EQ(ns::byteOffsetForUtf16Offset(mixed, 2), 1u);  // inside the pair: the start of the emoji
    EXPECT_EQ(ns::byteOffsetForUtf16Offset(mixed, 99), 6u);
    EXPECT_EQ(ns::utf16OffsetForByteOffset(mixed, 5), 3u);
    EXPECT_EQ(ns::utf16OffsetForByteOffset(mixed, 3), 1u);
    EXPECT_EQ(ns::fromUtf16(ns::toUtf16(mixed + kEleni)), mixed + kEleni);
    EXPECT_EQ(ns::toUtf16(kSmile).size(), 2u);
}

TEST(Strings, WellFormedUtf8) {
    struct Case {
        std::string text;
        bool wellFormed;
    } cases[] = {
        {"", true},
        {"abc", true},
        {kEleni + kSmile, true},
        {"\xEF\xBF\xBD", true},       // U+FFFD written in the text itself
        {"a\xFF", false},             // a byte that starts nothing
        {"\x80", false},              // a stray continuation byte
        {"\xC3", false},              // truncated at the end
        {"\xC3(", false},             // truncated before ASCII
        {"\xC0\xAF", false},          // overlong "/"
        {"\xED\xA0\x80", false},      // a surrogate
        {"\xF4\x90\x80\x80", false},  // past U+10FFFF
    };
    for (const Case& c : cases) EXPECT_EQ(ns::isWellFormedUtf8(c.text), c.wellFormed) << testing::PrintToString(c.text);
}

TEST(Strings, SubstringsAndReplacementsByUtf16Ranges) {
    const std::string mixed = "a" + kSmile + "b";
    struct Case {
        std::string text;
        std::size_t location, length;
        std::string substring;
    } cases[] = {
        {mixed, 1, 2, kSmile},
        {mixed, 3, 1, "b"},
        {mixed, 0, 2, "a"},  // the cut would split the emoji: it stays out whole
        {kEleni, 1, 3, "\u03BB\u03AD\u03BD"},
        {"abc", 2, 10, "c"},  // clamped to the end
        {"abc", 5, 1, ""},
        {"abc", 1, NotFound, "bc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ns::substringUtf16(c.text, c.location, c.length), c.substring) << c.location << "," << c.length;

    EXPECT_EQ(ns::replacingUtf16Range(mixed, 1, 2, "-"), "a-b");
    EXPECT_EQ(ns::replacingUtf16Range(kEleni, Range{0, 1}, "\u03B5"), "\u03B5\u03BB\u03AD\u03BD\u03B7");
    EXPECT_EQ(ns::replacingUtf16Range("abc", 3, 0, "d"), "abcd");  // an insertion at the end
    EXPECT_EQ(ns::replacingUtf16Range("abc", 9, 9, "d"), "abcd");
}

TEST(Strings, BlankIsEmptyAfterTrimmingWhiteSpaceAndLineEnds) {
    struct Case {
        std::string text;
        bool blank;
    } cases[] = {
        {"", true},
        {"  \n\t\r ", true},
        {"\u00A0\u2003\u2028\u3000", true},  // no-break, em and ideographic spaces, line separator
        {"\u200B", false},                   // zero-width space is not white space on the platform
        {" a ", false},
        {kEleni, false},
    };
    for (const Case& c : cases) EXPECT_EQ(ns::isBlank(c.text), c.blank) << c.text;

    struct ValueCase {
        Value value;
        bool nullOrBlank;
    } values[] = {
        {Value(), true},
        {Value::null(), true},
        {Value("  \n"), true},
        {Value("x"), false},
        {Value(0), false},
        {Value(std::make_shared<ns::Object>()), false},
        {Value(ns::Array{}), false},
    };
    for (const ValueCase& c : values) EXPECT_EQ(ns::isNullOrBlank(c.value), c.nullOrBlank) << c.value.description();

    EXPECT_EQ(ns::trimmingWhitespaceAndNewlines("\u00A0 " + kEleni + " \n"), kEleni);
    EXPECT_EQ(ns::trimmingWhitespaceAndNewlines(" a b "), "a b");
    EXPECT_EQ(ns::trimmingWhitespaceAndNewlines(" \n "), "");
    EXPECT_EQ(ns::trimmingCharacters("007", ns::CharacterSet::decimalDigits), "");
}

// Within ASCII, white space is tab and space and the line ends are line feed to carriage return; the other control
// codes (the separators 0x1C to 0x1F among them) are neither.
TEST(Strings, WhiteSpaceAndLineEndsWithinAscii) {
    for (char32_t cp = 0; cp < 0x80; ++cp) {
        const bool space = cp == U'\t' || cp == U' ';
        const bool lineEnd = cp >= U'\n' && cp <= U'\r';
        EXPECT_EQ(ns::characterSetContains(ns::CharacterSet::whitespace, cp), space) << static_cast<unsigned>(cp);
        EXPECT_EQ(ns::characterSetContains(ns::CharacterSet::newlines, cp), lineEnd) << static_cast<unsigned>(cp);
        EXPECT_EQ(ns::characterSetContains(ns::CharacterSet::whitespaceAndNewlines, cp), space || lineEnd)
            << static_cast<unsigned>(cp);
        EXPECT_EQ(ns::isBlank(std::string(1, static_cast<char>(cp))), space || lineEnd) << static_cast<unsigned>(cp);
    }
}

// The platform's control character set: the control codes (C0, DEL, C1) and the format characters.
TEST(Strings, ControlCharacters) {
    for (char32_t control :
         {U'\0', U'\t', U'\n', U'\r', U'\x1D', U'\x7F', U'\x85', U'\x9F', U'\u200B', U'\u00AD', U'\uFEFF'})
        EXPECT_TRUE(ns::characterSetContains(ns::CharacterSet::controlCharacters, control))
            << static_cast<unsigned>(control);
    for (char32_t other : {U' ', U'0', U'A', U'-', U'\u00A0', U'\u03B1', U'\uFFFD', U'\u2028'})
        EXPECT_FALSE(ns::characterSetContains(ns::CharacterSet::controlCharacters, other))
            << static_cast<unsigned>(other);
}

TEST(Strings, CaseMappingAndFolding) {
    EXPECT_EQ(ns::lowercased("\u0395\u039B\u0388\u039D\u0397"), "\u03B5\u03BB\u03AD\u03BD\u03B7");  // ΕΛΈΝΗ
    EXPECT_EQ(ns::uppercased("stra\u00DFe"), "STRASSE");
    EXPECT_EQ(ns::uppercased("Hello"), "HELLO");
    // Greek in capitals drops the tonos (a section title "Κύριες ρυθμίσεις"), keeps the diaeresis as a letter of its
    // own, and leaves the Latin letters around it as they are.
    struct Upper {
        const char* text;
        const char* upper;
    } greek[] = {
        {"Κύριες ρυθμίσεις", "ΚΥΡΙΕΣ ΡΥΘΜΙΣΕΙΣ"},  // ΚΥΡΙΕΣ ΡΥΘΜΙΣΕΙΣ
        {"Άλλες", "ΑΛΛΕΣ"},                        // ΑΛΛΕΣ
        {"πρωτεϊνη", "ΠΡΩΤΕΪΝΗ"},                  // ΠΡΩΤΕΪΝΗ
        {"Café μέλι", "CAFÉ ΜΕΛΙ"},
    };
    for (const Upper& c : greek) EXPECT_EQ(ns::uppercased(c.text), c.upper) << c.text;
    EXPECT_EQ(ns::capitalized("hello wORLD\tagain"), "Hello World\tAgain");
    EXPECT_EQ(ns::capitalized("\u039F\u0394\u039F\u03A3"), "\u039F\u03B4\u03BF\u03C2");  // ΟΔΟΣ -> Οδος, final sigma

    struct Case {
        std::string a, b;
    } meet[] = {{kEleni, kEleniPlain}, {"Jos\u00E9", "jose"}, {"JOSE\u0301", "jose"}, {"Stra\u00DFe", "strasse"}};
    for (const Case& c : meet) EXPECT_EQ(ns::folded(c.a, true, true), ns::folded(c.b, true, true)) << c.a;
    EXPECT_EQ(ns::folded("Jos\u00E9", true, false), "jos\u00E9");
    EXPECT_EQ(ns::folded("Jos\u00E9", false, true), "Jose");
}

TEST(Strings, Comparison) {
    using O = CompareOptions;
    constexpr auto asc = ComparisonResult::orderedAscending;
    constexpr auto same = ComparisonResult::orderedSame;
    constexpr auto desc = ComparisonResult::orderedDescending;
    struct Case {
        std::string a, b;
        CompareOptions options;
        ComparisonResult result;
    } cases[] = {
        {"a", "b", O::none, asc},
        {"3.10", "3.9", O::numeric, desc},
        {"3.10", "3.9", O::none, asc},
        {"file2", "file10", O::numeric, asc},
        {"file2", "file10", O::none, desc},
        {"file002", "file2", O::numeric, same},
        {"abc", "ABC", O::caseInsensitive, same},
        {"abc", "ABC", O::none, desc},
        {"Jos\u00E9", "Jose", O::diacriticInsensitive, same},
        {kEleni, kEleniPlain, O::caseInsensitive | O::diacriticInsensitive, same},
        {"\u00E9", "e\u0301", O::none, same},     // canonically equivalent
        {"\u00E9", "e\u0301", O::literal, desc},  // but not code unit for code unit
        {"", "a", O::none, asc},
    };
    for (const Case& c : cases) EXPECT_EQ(ns::compare(c.a, c.b, c.options), c.result) << c.a << " vs " << c.b;

    // Sorting shown to people follows the current locale's collation.
    EXPECT_EQ(ns::localizedCompare("\u00E9clair", "zebra"), asc);  // not after "z" as code units would put it
    EXPECT_EQ(ns::localizedCompare("item 9", "item 10", O::numeric), asc);
    EXPECT_EQ(ns::localizedCompare("ABC", "abc", O::caseInsensitive), same);
}

TEST(Strings, Search) {
    using O = CompareOptions;
    const std::string mixed = "a" + kSmile + "b";
    struct Case {
        std::string text, needle;
        CompareOptions options;
        Range range;
    } cases[] = {
        {"Hello World", "world", O::caseInsensitive, {6, 5}},
        {"Hello World", "world", O::none, {}},
        {kEleni + " \u03A0\u03B1\u03C0\u03AC", kEleniPlain, O::caseInsensitive | O::diacriticInsensitive, {0, 5}},
        {"Jos\u00E9 Ramos", "jose", O::caseInsensitive | O::diacriticInsensitive, {0, 4}},
        {"caf\u00E9", "e", O::none, {}},  // "e" is not a character of "café"
        {"caf\u00E9", "e", O::diacriticInsensitive, {3, 1}},
        {"cafe\u0301", "\u00E9", O::none, {3, 2}},
        {mixed, "b", O::none, {3, 1}},
        {mixed + "B", "b", O::caseInsensitive | O::backwards, {4, 1}},
        {"abcabc", "abc", O::backwards, {3, 3}},
        {"abcabc", "bc", O::anchored, {}},
        {"abcabc", "bc", O::anchored | O::backwards, {4, 2}},
        {"abc", "", O::none, {}},  // an empty needle is never found
        {"", "a", O::none, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ns::rangeOf(c.text, c.needle, c.options), c.range) << c.text << " / " << c.needle;

    EXPECT_TRUE(ns::contains("O'Neil", "'"));
    EXPECT_FALSE(ns::contains("abc", ""));
    EXPECT_TRUE(ns::hasPrefix("abc", "ab"));
    EXPECT_FALSE(ns::hasPrefix("abc", ""));
    EXPECT_TRUE(ns::hasSuffix("abc", "bc"));
    EXPECT_FALSE(ns::hasSuffix("abc", "abcd"));
}

TEST(Strings, SplittingJoiningReplacing) {
    using V = std::vector<std::string>;
    struct Case {
        std::string text, separator;
        V parts;
    } cases[] = {
        {"a,,b", ",", {"a", "", "b"}}, {"", ",", {""}}, {"abc", "", {"abc"}}, {",a,", ",", {"", "a", ""}},
        {"a::b", "::", {"a", "b"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ns::componentsSeparatedBy(c.text, c.separator), c.parts) << c.text;
        if (!c.separator.empty()) {
            EXPECT_EQ(ns::joined(c.parts, c.separator), c.text);
        }
    }
    EXPECT_EQ(ns::replacingOccurrences("O'Neil", "'", "''"), "O''Neil");
    EXPECT_EQ(ns::replacingOccurrences("aaa", "a", "bb"), "bbbbbb");
    EXPECT_EQ(ns::replacingOccurrences("aaaa", "aa", "a"), "aa");
    EXPECT_EQ(ns::replacingOccurrences("abc", "", "x"), "abc");
    EXPECT_EQ(ns::replacingOccurrences("Hello hello " + kEleni, "HELLO", "x", CompareOptions::caseInsensitive),
              "x x " + kEleni);
    EXPECT_EQ(ns::replacingOccurrences(kEleni + kEleni, kEleniPlain, "-",
                                       CompareOptions::caseInsensitive | CompareOptions::diacriticInsensitive),
              "--");
    // Replacing doubles every quote whatever the bytes around it, with or without the literal option: after a
    // multi-byte character, before a combining mark (U+07FD, U+0301), next to bytes that are not UTF-8.
    struct Quoted {
        std::string text, doubled;
    } quoted[] = {
        {"'\xdf\xbdg\xff''", "''\xdf\xbdg\xff''''"},
        {"\xc3\xa9'\xff", "\xc3\xa9''\xff"},
        {"\xce\xb1'\xdf\xbd\xff'", "\xce\xb1''\xdf\xbd\xff''"},
        {"'\xcc\x81", "''\xcc\x81"},
        {"e\xcc\x81'\x80'\xcc\x81", "e\xcc\x81''\x80''\xcc\x81"},
        {"\xf0\x9f\x98\x80'\xc3", "\xf0\x9f\x98\x80''\xc3"},
    };
    for (const Quoted& q : quoted)
        for (CompareOptions options : {CompareOptions::none, CompareOptions::literal})
            EXPECT_EQ(ns::replacingOccurrences(q.text, "'", "''", options), q.doubled)
                << testing::PrintToString(q.text) << " options " << static_cast<unsigned>(options);
    // Never a part of a character: "e" is not replaced inside a precomposed "é"; "é" replaces its decomposed form.
    EXPECT_EQ(ns::replacingOccurrences("caf\xc3\xa9", "e", "x"), "caf\xc3\xa9");
    EXPECT_EQ(ns::replacingOccurrences("cafe\xcc\x81!", "\xc3\xa9", "E"), "cafE!");
    // Searching still keeps composed character sequences whole, as on the platform.
    EXPECT_FALSE(ns::contains("e\xcc\x81", "e"));
    EXPECT_TRUE(ns::contains("e\xcc\x81", "e", CompareOptions::literal));
}

TEST(Strings, ScannerReadsLeadingTokens) {
    ns::Scanner s("  12abc");
    std::int64_t n = 0;
    EXPECT_TRUE(s.scanInteger(&n));
    EXPECT_EQ(n, 12);
    EXPECT_EQ(s.scanLocation(), 4u);
    EXPECT_FALSE(s.scanInteger(&n));  // a failed scan leaves the location
    EXPECT_EQ(s.scanLocation(), 4u);
    std::string word;
    EXPECT_TRUE(s.scanString("ABC", &word));  // case-insensitive by default
    EXPECT_EQ(word, "abc");
    EXPECT_TRUE(s.isAtEnd());

    ns::Scanner kv("key = 3.75kg\n");
    std::string key;
    double d = 0;
    EXPECT_TRUE(kv.scanUpToString("=", &key));
    EXPECT_EQ(key, "key ");
    EXPECT_TRUE(kv.scanString("="));
    EXPECT_TRUE(kv.scanDouble(&d));
    EXPECT_DOUBLE_EQ(d, 3.75);
    EXPECT_TRUE(kv.scanCharactersFromSet(ns::CharacterSet::letters, &word));
    EXPECT_EQ(word, "kg");
    EXPECT_TRUE(kv.isAtEnd());
    EXPECT_FALSE(kv.scanUpToString("x"));

    ns::Scanner emoji(kSmile + " -12 " + kEleni);
    EXPECT_TRUE(emoji.scanUpToCharactersFromSet(ns::CharacterSet::whitespace, &word));
    EXPECT_EQ(word, kSmile);
    EXPECT_EQ(emoji.scanLocation(), 2u);
    EXPECT_TRUE(emoji.scanInteger(&n));
    EXPECT_EQ(n, -12);
    EXPECT_EQ(emoji.scanLocation(), 6u);
    EXPECT_TRUE(emoji.scanCharactersFromSet(ns::CharacterSet::alphanumerics, &word));
    EXPECT_EQ(word, kEleni);

    ns::Scanner big("99999999999999999999 -99999999999999999999");
    EXPECT_TRUE(big.scanInteger(&n));
    EXPECT_EQ(n, INT64_MAX);
    EXPECT_TRUE(big.scanInteger(&n));
    EXPECT_EQ(n, INT64_MIN);

    ns::Scanner strict("Abc");
    strict.setCaseSensitive(true);
    EXPECT_FALSE(strict.scanString("abc"));
    strict.setScanLocation(1);
    EXPECT_TRUE(strict.scanString("bc"));
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
