/*
 * Exercises the regular expression class through its public calls: compiling, matching, replacing
 * by template, escaping, options and error reporting. Ranges are checked in UTF-16 units, although
 * the patterns and texts are passed as UTF-8 strings. The long e-mail expression serves two tests,
 * once to judge a table of addresses and once to be matched by several threads at the same time.
 * Expressions are built either by the constructor, where validity is asked for afterwards, or by
 * create, which gives null for a bad pattern.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ns/RegularExpression.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::NotFound;
using ns::Range;
using ns::RegularExpression;
using Options = ns::RegularExpression::Options;

namespace {

// The system's e-mail expression, exactly as the application matches it (callers lower-case the text first).
const std::string kEmailExpression =
    R"RE(^(?!(?:(?:\x22?\x5C[\x00-\x7E]\x22?)|(?:\x22?[^\x5C\x22]\x22?)){255,})(?!(?:(?:\x22?\x5C[\x00-\x7E]\x22?)|(?:\x22?[^\x5C\x22]\x22?)){65,}@)(?:(?:[\x21\x23-\x27\x2A\x2B\x2D\x2F-\x39\x3D\x3F\x5E-\x7E]+)|(?:\x22(?:[\x01-\x08\x0B\x0C\x0E-\x1F\x21\x23-\x5B\x5D-\x7F]|(?:\x5C[\x00-\x7F]))*\x22))(?:\.(?:(?:[\x21\x23-\x27\x2A\x2B\x2D\x2F-\x39\x3D\x3F\x5E-\x7E]+)|(?:\x22(?:[\x01-\x08\x0B\x0C\x0E-\x1F\x21\x23-\x5B\x5D-\x7F]|(?:\x5C[\x00-\x7F]))*\x22)))*@(?:(?:(?!.*[^.]{64,})(?:(?:(?:xn--)?[a-z0-9]+(?:-+[a-z0-9]+)*\.){1,126}){1,}(?:(?:[a-z][a-z0-9]*)|(?:(?:xn--)[a-z0-9]+))(?:-+[a-z0-9]+)*)|(?:\[(?:(?:IPv6:(?:(?:[a-f0-9]{1,4}(?::[a-f0-9]{1,4}){7})|(?:(?!(?:.*[a-f0-9][:\]]){7,})(?:[a-f0-9]{1,4}(?::[a-f0-9]{1,4}){0,5})?::(?:[a-f0-9]{1,4}(?::[a-f0-9]{1,4}){0,5})?)))|(?:(?:IPv6:(?:(?:[a-f0-9]{1,4}(?::[a-f0-9]{1,4}){5}:)|(?:(?!(?:.*[a-f0-9]:){5,})(?:[a-f0-9]{1,4}(?::[a-f0-9]{1,4}){0,3})?::(?:[a-f0-9]{1,4}(?::[a-f0-9]{1,4}){0,3}:)?)))?(?:(?:25[0-5])|(?:2[0-4][0-9])|(?:1[0-9]{2})|(?:[1-9]?[0-9]))(?:\.(?:(?:25[0-5])|(?:2[0-4][0-9])|(?:1[0-9]{2})|(?:[1-9]?[0-9]))){3}))\]))$)RE";

}  // namespace

TEST(RegularExpression, EmailExpressionCompilesAndJudgesAddresses) {
    // A character lost from or added to the long literal changes its length, so the test stops
    // here instead of judging addresses with another pattern. A swap of one character for another
    // keeps the length and is left to the cases below.
    ASSERT_EQ(kEmailExpression.size(), 1068u);
    RegularExpression email(kEmailExpression);
    ASSERT_TRUE(email.isValid()) << email.error().localizedDescription();

    // Some verdicts follow from small details of the pattern. Outside quotes the local part skips
    // from 0x3F to 0x5E, so J (0x4A) fails. The domain needs at least one label closed by a dot
    // before its last label, so "john@example" fails. An address in brackets takes numbers up to
    // 255: for 300 the pattern can take 30, but then finds 0 where a dot must stand.
    struct Case {
        std::string address;
        bool valid;
    } cases[] = {
        {"john@example.com", true},
        {"john.smith@mail.example.gr", true},
        {"a+tag_1@x.io", true},
        {"\"john..doe\"@example.com", true},  // a quoted local part may hold what an atom may not
        {"\"john doe\"@example.com", false},  // but not a space
        {"user@[192.168.1.10]", true},
        {"user@xn--hxajbheg2az3al.xn--qxam", true},
        {std::string(64, 'a') + "@example.com", true},
        {std::string(65, 'a') + "@example.com", false},  // the local part is at most 64 characters
        {"johnexample.com", false},
        {"john@", false},
        {"@example.com", false},
        {"john@example", false},
        {"john..smith@example.com", false},
        {".john@example.com", false},
        {"john@-example.com", false},
        {"user@[300.1.1.1]", false},
        {"john doe@example.com", false},
        {"JOHN@EXAMPLE.COM", false},  // upper case is lowered by the caller before the test
    };
    for (const Case& c : cases) EXPECT_EQ(email.matchesWholeString(c.address), c.valid) << c.address;
}

TEST(RegularExpression, MatchesAndGroupsInUtf16Ranges) {
    RegularExpression re(R"((\d+)-(\d+)?)");
    ASSERT_EQ(re.numberOfCaptureGroups(), 2u);
    // Positions in units: emoji 0 and 1, space 2, "12" at 3 and 4, "-" at 5, "x" at 6. The match
    // "12-" is therefore {3, 3}; counted in bytes it would start at 5.
    auto match = re.firstMatch("\U0001F600 12-x 3-4");  // the emoji takes two units
    ASSERT_TRUE(match.has_value());
    EXPECT_EQ(match->range, (Range{3, 3}));
    EXPECT_EQ(match->rangeAtIndex(1), (Range{3, 2}));
    EXPECT_EQ(match->rangeAtIndex(2), (Range{NotFound, 0}));  // the optional group took no part
    // An index past the last group gives the same not-found range as a group that took no part, so
    // callers need no bounds check.
    EXPECT_EQ(match->rangeAtIndex(9), (Range{NotFound, 0}));

    // The search starts at "x", past the first match, and its end at 26 lies beyond the 11 units
    // of the text, so the range has to be cut to fit. The result {8, 3} still counts from the
    // start of the whole text.
    auto later = re.firstMatch("\U0001F600 12-x 3-4", Range{6, 20});
    ASSERT_TRUE(later.has_value());
    EXPECT_EQ(later->range, (Range{8, 3}));
    EXPECT_FALSE(re.firstMatch("no digits").has_value());

    RegularExpression digits(R"(\d+)");
    EXPECT_EQ(digits.numberOfMatches("a1b22c333"), 3u);
    EXPECT_EQ(digits.matches("a1b22c333").back().range, (Range{6, 3}));
    // A match inside the text is not enough here: the digit in "a1" is found by a search, but the
    // "a" before it is left over.
    EXPECT_FALSE(digits.matchesWholeString("a1"));
    EXPECT_TRUE(digits.matchesWholeString("123"));
}

TEST(RegularExpression, ReplacementTemplates) {
    RegularExpression re(R"((\w+)@(\w+))");
    EXPECT_EQ(re.replacingMatches("mail john@host now", "$2 at $1"), "mail host at john now");
    // The template is a backslash followed by $1; the backslash makes the dollar sign plain text,
    // so no group is put in.
    EXPECT_EQ(re.replacingMatches("john@host", "\\$1"), "$1");
    EXPECT_EQ(re.replacingMatches("john@host", "$5"), "john@host");  // no such group: unchanged
    EXPECT_EQ(re.replacingMatches("nothing here", "x"), "nothing here");

    std::string literal = RegularExpression::escapedPattern("1.5*(2)");
    RegularExpression exact(literal);
    // The text matches itself only if the star and the parentheses were escaped. The next check
    // covers the dot, which would accept the 0 of "105*(2)" if it were still a wildcard.
    EXPECT_TRUE(exact.matchesWholeString("1.5*(2)"));
    EXPECT_FALSE(exact.matchesWholeString("105*(2)"));
    EXPECT_EQ(RegularExpression(R"(\d)").replacingMatches("a1", RegularExpression::escapedTemplate("$0\\")), "a$0\\");
}

TEST(RegularExpression, Options) {
    // Apart from the last two rows, each option is paired with a row that runs the same pattern
    // and text without it, so the change in the result comes from the option alone.
    struct Case {
        const char* pattern;
        Options options;
        const char* text;
        bool found;
    } cases[] = {
        {"abc", Options::none, "xABCx", false},
        {"abc", Options::caseInsensitive, "xABCx", true},
        {"^b", Options::none, "a\nb", false},
        {"^b", Options::anchorsMatchLines, "a\nb", true},
        {"a.b", Options::none, "a\nb", false},
        {"a.b", Options::dotMatchesLineSeparators, "a\nb", true},
        {"a b # spaces and comments are ignored", Options::allowCommentsAndWhitespace, "ab", true},
        {"a.b", Options::ignoreMetacharacters, "axb", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RegularExpression(c.pattern, c.options).firstMatch(c.text).has_value(), c.found) << c.pattern;
}

TEST(RegularExpression, InvalidPatternsReportAnError) {
    RegularExpression broken("(unclosed");
    EXPECT_FALSE(broken.isValid());
    EXPECT_EQ(broken.error().domain, RegularExpression::kErrorDomain);
    EXPECT_EQ(broken.error().code, RegularExpression::kInvalidPatternErrorCode);
    // A broken expression can still be used: it matches nothing, not even its own pattern text,
    // and replacing returns the input unchanged.
    EXPECT_FALSE(broken.matchesWholeString("(unclosed"));
    EXPECT_FALSE(broken.firstMatch("x").has_value());
    EXPECT_EQ(broken.replacingMatches("text", "x"), "text");

    ns::Error error;
    EXPECT_EQ(RegularExpression::create("[z-a]", Options::none, &error), nullptr);
    EXPECT_EQ(error.code, RegularExpression::kInvalidPatternErrorCode);
    EXPECT_NE(RegularExpression::create("a+"), nullptr);
}

TEST(RegularExpression, OneCompiledExpressionSharedBetweenThreads) {
    auto email = RegularExpression::create(kEmailExpression);
    ASSERT_NE(email, nullptr);
    std::atomic<int> bad{0};
    std::vector<std::thread> threads;
    // Each thread numbers its users from t * 1000, so thread 3 uses 3000 to 3199 and no two
    // threads test the same address. The lambda copies t because the loop goes on changing it,
    // while the expression and the counter are shared by reference.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                std::string good = "user" + std::to_string(t * 1000 + i) + "@example.com";
                std::string noAt = good;
                noAt[noAt.find('@')] = '_';
                // Failures are only counted here and judged once, after all the threads are
                // joined.
                if (!email->matchesWholeString(good) || email->matchesWholeString(noAt)) ++bad;
            }
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(bad, 0);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
