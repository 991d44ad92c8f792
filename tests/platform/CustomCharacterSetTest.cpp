/*
 * Checks that a set built from UTF-8 text holds whole code points, and that trimming and searching
 * with it treat characters beyond 16 bits as one.
 */
#include <gtest/gtest.h>

#include "ns/CustomCharacterSet.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::CustomCharacterSet;
using ns::Range;

TEST(CustomCharacterSet, HoldsTheListedCharacters) {
    // The semicolon is listed twice on purpose: a duplicate does no harm.
    const CustomCharacterSet set(" ;\u03A9\U0001F600;");
    EXPECT_TRUE(set.contains(U' '));
    EXPECT_TRUE(set.contains(U';'));
    EXPECT_TRUE(set.contains(U'\u03A9'));
    EXPECT_TRUE(set.contains(U'\U0001F600'));
    EXPECT_FALSE(set.contains(U'\t'));
    EXPECT_FALSE(set.contains(U'a'));
    EXPECT_TRUE(CustomCharacterSet().isEmpty());
    EXPECT_FALSE(CustomCharacterSet().contains(U' '));
}

TEST(CustomCharacterSet, TrimsBothEnds) {
    const CustomCharacterSet set(" ;\n");
    struct Case {
        std::string text, expected;
    } cases[] = {
        {"  ;select 1;\n ", "select 1"},
        {"a ; b", "a ; b"},  // inside characters stay
        {" ;\n; ", ""},
        {"", ""},
        {"\tx\t", "\tx\t"},  // not in the set
    };
    for (const Case& c : cases) EXPECT_EQ(ns::trimmingCharacters(c.text, set), c.expected) << c.text;
}

TEST(CustomCharacterSet, FindsTheFirstCharacterInUtf16Units) {
    const CustomCharacterSet set("[\U0001F600");
    EXPECT_EQ(ns::rangeOfCharacter("ab[c[", set), (Range{2, 1}));
    // In UTF-16 the omega takes one unit, so the emoji starts at 1 with length 2; counted in UTF-8
    // bytes the range would be 2 and 4.
    EXPECT_EQ(ns::rangeOfCharacter("\u03A9\U0001F600x", set), (Range{1, 2}));  // the emoji is two units
    // A miss is told by found(), both for text without a match and for empty text.
    EXPECT_FALSE(ns::rangeOfCharacter("abc", set).found());
    EXPECT_FALSE(ns::rangeOfCharacter("", set).found());
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
