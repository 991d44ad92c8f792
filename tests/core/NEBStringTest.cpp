// The string helpers of the database layer: the first word of a statement, the capitalised first character,
// and the exactly-once pattern test of the builders' keyword checks.
#include <gtest/gtest.h>

#include <string>

#include "TestContainer.h"
#include "orm/NEBString.h"

namespace {
namespace ORVAN_TEST_FILE {

TEST(NEBString, FirstTokenSkipsLeadingBlanksAndStopsAtTheSet) {
    // The stop characters of the connection's statement word.
    const ns::CustomCharacterSet stops(" ;\"'`[]\n\r\t");
    struct Case {
        std::string text, token;
    } cases[] = {
        {"insert into t values (1)", "insert"},
        {" \n\t SELECT;", "SELECT"},
        {"update[t] set a = 1", "update"},
        {"pragma", "pragma"},                        // no stop character: the whole rest
        {"\u00A0vacuum", "vacuum"},                  // the scanner skips every white space, no-break space included
        {"delete\u00A0from t", "delete\u00A0from"},  // but stops only at the set's characters
        {";select 1", ""},
        {"   ", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(NEBString::firstTokenInString(c.text, stops), c.token) << c.text;
}

TEST(NEBString, CapitalizesTheFirstCharacterOnly) {
    struct Case {
        std::string text, expected;
    } cases[] = {
        {"name", "Name"},
        {"customerCode", "CustomerCode"},
        {"\u00E9lan", "\u00C9lan"},
        {"\u00DFx", "SSx"},                // full upper-case mapping
        {"\U0001F600ab", "\U0001F600ab"},  // a character outside the basic plane stays whole
        {"Already", "Already"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(NEBString::capitalizeFirstCharacterInString(c.text), c.expected);
}

TEST(NEBString, MatchesWhenThePatternIsFoundExactlyOnce) {
    using Options = ns::RegularExpression::Options;
    EXPECT_TRUE(NEBString::matchesRegex("Or", "^(and|or)$", Options::caseInsensitive));
    EXPECT_FALSE(NEBString::matchesRegex("Or", "^(and|or)$", Options::none));
    EXPECT_FALSE(NEBString::matchesRegex("and or", "^(and|or)$", Options::caseInsensitive));
    EXPECT_TRUE(NEBString::matchesRegex("xay", "a", Options::none));   // found once, not necessarily whole
    EXPECT_FALSE(NEBString::matchesRegex("aya", "a", Options::none));  // found twice
    EXPECT_FALSE(NEBString::matchesRegex("", "a", Options::none));
    EXPECT_FALSE(NEBString::matchesRegex("(", "(", Options::none));  // does not compile

    const ns::RegularExpression compiled("^(first|last)$", Options::caseInsensitive);
    EXPECT_TRUE(NEBString::matchesRegex("LAST", compiled));
    EXPECT_FALSE(NEBString::matchesRegex("lastly", compiled));
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
