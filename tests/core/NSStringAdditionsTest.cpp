/*
 * Checks the string helpers against tables of inputs and exact results, from blank tests and quote
 * doubling to address checks, masking and text with links. Helpers that take an ns::Value are
 * given nil and the null object as well as text, because the two need not come back as an empty
 * string. Ranges and positions count UTF-16 units, not bytes, which the Greek and emoji rows make
 * visible. The tests are independent of each other, except that the log sink is shared and has to
 * be put back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Categories/NSStringAdditions.h"
#include "TestContainer.h"
#include "ns/Log.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;

// Text made only of blanks and line breaks counts as empty but not as null. The checked form turns
// nil, null and blank text into "", yet does not trim other text: " x " keeps its blanks, and the
// number 12 becomes "12".
TEST(NSStringAdditions, NullAndBlank) {
    struct Case {
        Value value;
        bool isNull, isNullOrEmpty;
        const char* checked;
    } cases[] = {
        {Value(), true, true, ""},           {Value::null(), true, true, ""},
        {Value(""), false, true, ""},        {Value(" \n\t \r\n"), false, true, ""},
        {Value(" x "), false, false, " x "}, {Value(12), false, false, "12"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NSStringAdditions::isNull(c.value), c.isNull) << c.value.description();
        EXPECT_EQ(NSStringAdditions::isNullOrEmpty(c.value), c.isNullOrEmpty) << c.value.description();
        EXPECT_EQ(NSStringAdditions::getCheckedForNullOrEmpty(c.value), c.checked) << c.value.description();
    }
    EXPECT_TRUE(NSStringAdditions::isEmpty(" \n"));
    EXPECT_FALSE(NSStringAdditions::isEmpty("."));
    EXPECT_TRUE(NSStringAdditions::containsString("customer", "tom"));
    // An empty search text is never contained here, unlike std::string::find, which would find it
    // at position 0.
    EXPECT_FALSE(NSStringAdditions::containsString("customer", ""));
}

TEST(NSStringAdditions, SqlQuotingForTheWebService) {
    EXPECT_EQ(NSStringAdditions::checkStringForSqlInjectionForWebService("O'Neil", false), "O''Neil");
    // The flag doubles the quotes a second time, so one quote becomes four. In the next line four
    // quotes come from two in the input, each doubled once.
    EXPECT_EQ(NSStringAdditions::checkStringForSqlInjectionForWebService("O'Neil", true), "O''''Neil");
    EXPECT_EQ(NSStringAdditions::checkStringForSqlInjectionForWebService("''", false), "''''");
    // A quote followed by a combining mark is still a quote byte to SQL: it is doubled too.
    EXPECT_EQ(NSStringAdditions::checkStringForSqlInjectionForWebService("a'\u0301b", false), "a''\u0301b");
    EXPECT_EQ(NSStringAdditions::checkStringForSqlInjectionForWebService("plain", true), "plain");
}

// Parsing as a URL is not enough: there must be a scheme and a host that is not empty, which is
// why the mailto and file addresses fail.
TEST(NSStringAdditions, UrlValidity) {
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {
        {"https://store.example.com/api", true},
        {"http://127.0.0.1:8080", true},
        {"www.example.com", false},             // no scheme
        {"mailto:someone@example.com", false},  // no host
        {"file:///tmp/x", false},               // empty host
        {"https://exa mple.com", false},        // not a URL
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(NSStringAdditions::isValidUrl(c.text), c.valid) << c.text;
}

TEST(NSStringAdditions, EmailValidity) {
    // Both lengths are one past a limit: a domain label may have 63 characters and the part before
    // the @ may have 64. The last row of the table uses exactly 64 to fix the edge.
    const std::string longLabel(64, 'a');
    const std::string longLocal(65, 'b');
    struct Case {
        std::string text;
        bool valid;
    } cases[] = {
        {"maria.papadopoulou@store.example.gr", true},
        {"Maria.Papadopoulou@Store.Example.GR", true},  // lower-cased before matching
        {"first+tag@mail.example.com", true},
        {"\"john..doe\"@example.com", true},
        {"\"quoted name\"@example.com", false},  // no space inside quotes
        {"user@[192.168.0.1]", true},
        {"user@xn--bcher-kva.example", true},
        {"", false},
        {"plainaddress", false},
        {"user@", false},
        {"@example.com", false},
        {"user@example", false},  // a single label
        {"user@example.c0m1", true},
        {"user@-example.com", false},
        {"user@exa_mple.com", false},
        {"us er@example.com", false},
        {"user@[300.1.1.1]", false},
        {"user@" + longLabel + ".com", false},          // a label of 64 characters
        {longLocal + "@example.com", false},            // a local part over 64
        {std::string(64, 'b') + "@example.com", true},  // exactly 64
    };
    for (const Case& c : cases) EXPECT_EQ(NSStringAdditions::isValidEmail(c.text), c.valid) << c.text;
}

TEST(NSStringAdditions, TextAfterAnEdit) {
    struct Case {
        const char* text;
        // Start and length of the replaced part. {2, 1} in "12345" takes out the 3 and puts x
        // there, giving 12x45; {5, 0} replaces nothing and so appends. A range running past the
        // end is cut at the end of the text.
        ns::Range range;
        const char* replacement;
        const char* expected;
    } cases[] = {
        {"12345", {2, 1}, "x", "12x45"},
        {"12345", {5, 0}, "6", "123456"},
        {"12345", {0, 5}, "", ""},
        {"12345", {3, 10}, "!", "123!"},                                 // the range reaches past the end
        {"12", {4, 0}, "z", "z"},                                        // a start past the end keeps nothing before it
        {"\xCE\xB1\xCE\xB2\xCE\xB3", {1, 1}, "-", "\xCE\xB1-\xCE\xB3"},  // UTF-16 positions
        {"a\xF0\x9F\x98\x80"
         "b",
         {1, 2},
         "",
         "ab"},  // an emoji counts two
    };
    for (const Case& c : cases)
        EXPECT_EQ(NSStringAdditions::stringThatWillBeAfterChangedCharactersInRange(c.text, c.range, c.replacement),
                  c.expected)
            << c.text;
}

// Sixteen digits give twelve stars and the last four digits. Exactly four characters stay
// readable, while the two-character text becomes three stars and so hides its length. The Greek
// row has five letters in ten bytes and gets a single star, so characters are counted, not bytes.
TEST(NSStringAdditions, MaskingKeepsTheLastFourCharacters) {
    struct Case {
        Value text;
        // A Value, because null has to come back as null and not as an empty string.
        Value expected;
    } cases[] = {
        {Value("4111111111111111"), Value("************1111")},
        {Value("12345"), Value("*2345")},
        {Value("1234"), Value("1234")},
        {Value("12"), Value("***")},
        {Value(""), Value("")},
        {Value("   "), Value("   ")},
        {Value::null(), Value::null()},
        {Value("\xCE\xB1\xCE\xB2\xCE\xB3\xCE\xB4\xCE\xB5"), Value("*\xCE\xB2\xCE\xB3\xCE\xB4\xCE\xB5")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NSStringAdditions::limitDisplayAtString(c.text), c.expected) << c.text.description();
}

TEST(NSStringAdditions, IndexPathText) {
    // The row is given first but written last: row 7 of section 2 reads 2/7. Negative rows are not
    // rejected.
    EXPECT_EQ(NSStringAdditions::getStringFromIndexPath(ns::IndexPath::forRow(7, 2)), "2/7");
    EXPECT_EQ(NSStringAdditions::getStringFromIndexPath(ns::IndexPath::forRow(-1, 0)), "0/-1");
}

TEST(NSStringAdditions, LogIsSilentOutsideADebugBuild) {
    std::vector<std::string> lines;
    ns::Log::setSink([&](std::string_view line) { lines.emplace_back(line); });
    NSStringAdditions::log("not shown");
    // The sink holds a reference to the local vector, so it must be removed before this test
    // returns; a later log line would otherwise write to a destroyed object.
    ns::Log::setSink({});
    EXPECT_TRUE(lines.empty());
}

TEST(NSStringAdditions, LetterSpacing) {
    EXPECT_FALSE(NSStringAdditions::getLetterSpacing(Value()).has_value());
    EXPECT_FALSE(NSStringAdditions::getLetterSpacing(Value(" \n")).has_value());
    std::optional<ns::AttributedString> spaced = NSStringAdditions::getLetterSpacing(Value("ORVAN"));
    // Stops the test when there is no result, because the lines below dereference it. The check on
    // the number of runs protects the access to the first run in the same way.
    ASSERT_TRUE(spaced.has_value());
    EXPECT_EQ(spaced->string(), "ORVAN");
    ASSERT_EQ(spaced->runs().size(), 1u);
    // One run over all five letters means that the spacing of 3.0 applies to the whole text
    // without a gap.
    EXPECT_EQ(spaced->runs()[0].range, (ns::Range{0, 5}));
    EXPECT_EQ(spaced->runs()[0].attributes[ns::kKernAttributeName], Value(3.0));
}

TEST(NSStringAdditions, LinksInText) {
    struct Link {
        // A position in the shown text, after the marks are gone: "Read the " has 9 characters, so
        // "terms" is at {9, 5}.
        ns::Range range;
        std::string address;
        bool operator==(const Link&) const = default;
    };
    // Address marks vanish even when no link follows, leaving the blanks on both sides. A link
    // with no address before it keeps its marks as plain text, and those count in later positions:
    // 16 for the marked "one", 5 for " and " and 6 for " then " put "two" at 27. Other text may
    // stand between an address and its link.
    struct Case {
        Value text;
        const char* shown;
        std::vector<Link> links;
    } cases[] = {
        {Value("Read the <url>https://a.example/terms</url><link>terms</link> first."),
         "Read the terms first.",
         {{{9, 5}, "https://a.example/terms"}}},
        // Each link text takes the address right before it: never an earlier address, never one after it.
        {Value("<url>http://a</url> and <url>http://b</url><link>B</link>"), " and B", {{{5, 1}, "http://b"}}},
        {Value("<url>http://a</url><link>A</link> and <url>http://b</url><link>B</link>"),
         "A and B",
         {{{0, 1}, "http://a"}, {{6, 1}, "http://b"}}},
        {Value("<link>one</link> and <url>https://1.example</url> then <url>https://2.example</url><link>two</link>"),
         "<link>one</link> and  then two",
         {{{27, 3}, "https://2.example"}}},
        {Value("<url>http://a</url> see <link>A</link>, <url>http://b</url>"), " see A, ", {{{5, 1}, "http://a"}}},
        {Value("\xCE\xB4\xCE\xB5\xCE\xAF\xCF\x84\xCE\xB5 "
               "<url>https://g.example</url><link>\xCE\xB5\xCE\xB4\xCF\x8E</link>"),
         "\xCE\xB4\xCE\xB5\xCE\xAF\xCF\x84\xCE\xB5 \xCE\xB5\xCE\xB4\xCF\x8E",
         {{{6, 3}, "https://g.example"}}},
        {Value("an address without a link <url>https://x.example</url>"), "an address without a link ", {}},
        {Value("no marks <link>here</link>"), "no marks <link>here</link>", {}},
        {Value("only <url>opening"), "only <url>opening", {}},
        {Value("</url>closing first<url>https://c.example</url><link>c</link>"),
         "</url>closing firstc",
         {{{19, 1}, "https://c.example"}}},
        {Value::null(), "", {}},
        {Value("  "), "", {}},
    };
    for (const Case& c : cases) {
        ns::AttributedString result = NSStringAdditions::createAttributedStringForTextContainingUrl(c.text);
        EXPECT_EQ(result.string(), c.shown) << c.text.description();
        std::vector<Link> found;
        // Runs cover the plain stretches too, so only those with an address are collected. They
        // must come in text order, since the lists are compared element by element.
        for (const ns::AttributedString::Run& run : result.runs()) {
            const Value& address = run.attributes[ns::kLinkAttributeName];
            const Value& underline = run.attributes[ns::kUnderlineStyleAttributeName];
            // Underline and address go together: a linked run has the single underline, and a
            // plain run has neither.
            EXPECT_EQ(underline, address.isNil() ? Value() : Value(ns::kUnderlineStyleSingle));
            if (!address.isNil()) found.push_back({run.range, address.string()});
        }
        EXPECT_TRUE(found == c.links) << c.text.description();
    }
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
