#include <gtest/gtest.h>

#include "TestContainer.h"
#include "ns/AttributedString.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::AttributedString;
using ns::Range;
using ns::Value;

namespace {

Value link(const char* address) { return Value{{ns::kLinkAttributeName, Value(address)}}; }

}  // namespace

TEST(AttributedString, RunsCoverTheTextInUtf16Units) {
    AttributedString text("\xF0\x9F\x98\x80 caf\xC3\xA9",
                          Value{{ns::kFontAttributeName, Value("Body")}});  // emoji: 2 units
    EXPECT_EQ(text.length(), 7u);
    ASSERT_EQ(text.runs().size(), 1u);
    EXPECT_EQ(text.runs()[0].range, (Range{0, 7}));

    text.addAttribute(ns::kKernAttributeName, Value(3.0), Range{3, 4});
    auto runs = text.runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].range, (Range{0, 3}));
    EXPECT_EQ(runs[1].range, (Range{3, 4}));
    EXPECT_EQ(runs[1].attributes[ns::kKernAttributeName], Value(3.0));
    EXPECT_EQ(runs[1].attributes[ns::kFontAttributeName], Value("Body"));

    // Removing the attribute again merges the runs back into one; ranges past the end are clamped.
    text.removeAttribute(ns::kKernAttributeName, Range{2, 100});
    EXPECT_EQ(text.runs().size(), 1u);
    EXPECT_EQ(AttributedString().runs().size(), 0u);
}

TEST(AttributedString, AttributeLookupAndEffectiveRanges) {
    AttributedString text("one two three");
    text.addAttributes(link("https://a.example"), Range{4, 3});
    text.addAttribute(ns::kUnderlineStyleAttributeName, Value(ns::kUnderlineStyleSingle), Range{4, 5});

    Range effective;
    EXPECT_EQ(text.attributeAtIndex(ns::kLinkAttributeName, 5, &effective), Value("https://a.example"));
    EXPECT_EQ(effective, (Range{4, 3}));
    EXPECT_EQ(text.attributeAtIndex(ns::kUnderlineStyleAttributeName, 4, &effective), Value(1));
    EXPECT_EQ(effective, (Range{4, 5}));  // spans two runs with the same underline
    EXPECT_TRUE(text.attributeAtIndex(ns::kLinkAttributeName, 0, &effective).isNil());
    EXPECT_EQ(effective, (Range{0, 4}));
    EXPECT_TRUE(text.attributesAtIndex(99, &effective).dictionary().empty());
    EXPECT_FALSE(effective.found());
}

TEST(AttributedString, ReplacedTextInheritsAttributes) {
    struct Case {
        Range range;
        const char* replacement;
        const char* text;
        Value linkAtInsertion;
    } cases[] = {
        {{4, 3}, "2", "one 2 three", Value("x")},     // takes the first replaced character's attributes
        {{7, 0}, "!", "one two! three", Value("x")},  // empty range: the character before
        {{0, 0}, ">", ">one two three", Value()},     // at 0: the first character's
        {{4, 4}, "", "one three", Value()},           // deletion
        {{8, 50}, "end", "one two end", Value()},     // clamped to the text
    };
    for (const Case& c : cases) {
        AttributedString text("one two three");
        text.addAttributes(link("x"), Range{4, 3});
        text.replaceCharacters(c.range, c.replacement);
        EXPECT_EQ(text.string(), c.text) << c.text;
        EXPECT_EQ(text.length(), ns::utf16Length(c.text)) << c.text;
        if (*c.replacement) {
            EXPECT_EQ(text.attributeAtIndex(ns::kLinkAttributeName, c.range.location), c.linkAtInsertion) << c.text;
        }
    }
}

TEST(AttributedString, AppendKeepsEachPartsAttributes) {
    AttributedString text("plain ");
    AttributedString linked("here", link("https://b.example"));
    text.append(linked);
    EXPECT_EQ(text.string(), "plain here");
    auto runs = text.runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].range, (Range{6, 4}));
    EXPECT_EQ(text, text);
    EXPECT_FALSE(text == AttributedString("plain here"));
}

// Stray bytes on both sides of an edit never join into a character the runs do not count: text that is not UTF-8
// is held with U+FFFD for each bad byte.
TEST(AttributedString, RunsCoverTheTextAfterEditsWithBytesThatAreNotUtf8) {
    struct Case {
        const char* text;
        Range range;
        const char* replacement;
    } cases[] = {
        {"a\xF0\x9F", {3, 0}, "\x98\x80"},
        {"\x98\x80", {0, 0}, "a\xF0\x9F"},
        {"\xF0\x9F"
         "b\x98\x80",
         {2, 1},
         ""},
        {"\xF0\x9F\x98\x80", {1, 1}, "\xE2\x82"},
        {"x", {1, 0}, "\xC3"},
        {"\xC3", {1, 0}, "\xA9"},
    };
    for (const Case& c : cases) {
        AttributedString text(c.text, link("x"));
        text.replaceCharacters(c.range, c.replacement);
        EXPECT_TRUE(ns::isWellFormedUtf8(text.string())) << c.text;
        EXPECT_EQ(text.length(), ns::utf16Length(text.string())) << c.text;
        std::size_t covered = 0;
        for (const auto& run : text.runs()) covered += run.range.length;
        EXPECT_EQ(covered, text.length()) << c.text;
    }
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
