// The pieces of SQL text: value literals, identifiers, keyword tokens, and the column-definition texts.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "GeneralClasses/GlobalFormatters.h"
#include "TestContainer.h"
#include "ns/DateFormatter.h"
#include "ns/Locale.h"
#include "orm/NEBException.h"
#include "orm/NEBSqlDefinitions.h"
#include "orm/NEBSqlExpression.h"
#include "orm/NEBSqlSelectStatement.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using E = NEBSqlExpression;

// The reason of the NEBSqlException the call raises; "" (and a failure) when it raises nothing.
std::string sqlFailure(const std::function<void()>& call) {
    try {
        // Only NEBSqlException is handled here. An exception of another type leaves the helper,
        // and the test framework reports it as a failure of the case.
        call();
    } catch (const NEBSqlException& e) {
        EXPECT_EQ(e.name(), "NEBSqlException");
        EXPECT_TRUE(e.userInfo().isNil());
        return e.reason();
    }
    // ADD_FAILURE does not stop the test, so the function still has to return something. The empty
    // text then fails the caller's comparison as well.
    ADD_FAILURE() << "no NEBSqlException";
    return {};
}

// Wraps raw SQL in a value. Such a value is written as it stands, whereas the same text passed as
// a plain string would be quoted.
ns::Value expression(const char* text) { return ns::Value(E::sql(text)); }

}  // namespace

TEST(NEBSqlExpression, WritesEveryValueKindAsALiteral) {
    // Shared ownership lets the statement be stored in a value. Used that way it is written in
    // parentheses and without the closing semicolon, so that it can sit inside another statement.
    auto select = std::make_shared<NEBSqlSelectStatement>();
    select->column("code");
    select->from("store");
    const ns::Date date = *GlobalFormatters::dbDateTimeFormatter()->dateFromString("2024-03-05 14:30:00");

    // The values cover a plain literal for each kind and the awkward inputs: a quote is doubled,
    // true becomes 1, and an empty array still gets its parentheses. The string with a NUL is
    // built with its length of 18, because without it the constructor would stop at the NUL and
    // the rest would never reach the function.
    struct Case {
        ns::Value value;
        std::string literal;
    } cases[] = {
        {ns::Value(), "NULL"},
        {ns::Value::null(), "NULL"},
        {12, "12"},
        {-7LL, "-7"},
        {1.5, "1.5"},
        {true, "1"},
        {"A1", "'A1'"},
        {"it's", "'it''s'"},
        {"'; DROP TABLE x; --", "'''; DROP TABLE x; --'"},  // one literal, whatever it holds
        {std::string("ab\0'; DROP TABLE x", 18), "'ab'"},   // cut at the NUL, as the C text would be
        {"", "''"},
        {ns::Data{0x0a, 0xff, 0x00}, "x'0aff00'"},
        {date, "'2024-03-05 14:30:00'"},
        {ns::Value::array({1, "a", ns::Value::null(), date}), "(1, 'a', NULL, '2024-03-05 14:30:00')"},
        {ns::Value(ns::Array{}), "()"},
        {expression("CURRENT_TIMESTAMP"), "CURRENT_TIMESTAMP"},
        {ns::Value(select), "(SELECT code FROM store)"},
    };
    for (const Case& c : cases) EXPECT_EQ(E::prepareValue(c.value), c.literal) << c.literal;

    ns::DateFormatter dayOnly;
    // A fixed locale keeps the pattern independent of the regional settings of the machine that
    // runs the test.
    dayOnly.setLocale(ns::Locale("en_US_POSIX"));
    dayOnly.setDateFormat("yyyy-MM-dd");
    // The formatter passed in replaces the default one, so the time of day disappears from the
    // literal.
    EXPECT_EQ(E::prepareValue(date, &dayOnly), "'2024-03-05'");
    // Array elements never take the formatter.
    EXPECT_EQ(E::prepareValue(ns::Value::array({date}), &dayOnly), "('2024-03-05 14:30:00')");
}

TEST(NEBSqlExpression, RefusesValuesWithoutALiteral) {
    // SQL has no number literal for nan or infinity, so these raise instead of producing text that
    // a statement could not use.
    EXPECT_EQ(sqlFailure([] { E::prepareValue(std::nan("")); }), "Unable to prepare value. 'nan'");
    EXPECT_EQ(sqlFailure([] { E::prepareValue(-std::numeric_limits<double>::infinity()); }),
              "Unable to prepare value. '-inf'");
    // rfind with position 0 succeeds only at the very start, which makes this a prefix check. The
    // way the dictionary prints after its opening brace is left open.
    EXPECT_EQ(sqlFailure([] { E::prepareValue(ns::Value{{"a", 1}}); }).rfind("Unable to prepare value. '{", 0), 0u);
    // The description contains the object's address, which differs between runs, so only the part
    // before it can be compared.
    EXPECT_EQ(sqlFailure([] {
                  E::prepareValue(ns::Value(std::make_shared<ns::Object>()));
              }).rfind("Unable to prepare value. '<NSObject: 0x", 0),
              0u);
}

// Identifiers are written without quotes. Blanks are removed at both ends and around dots and are
// kept elsewhere: " c . code" becomes c.code, while the spaces around the equals sign in a
// condition remain.
TEST(NEBSqlExpression, WritesIdentifiersBareAndTrimmedAroundDots) {
    auto select = std::make_shared<NEBSqlSelectStatement>();
    select->from("t");
    struct Case {
        ns::Value identifier;
        std::string text;
    } cases[] = {
        {"code", "code"},
        {" c . code\n", "c.code"},
        {"t. * ", "t.*"},
        {"main.t.code", "main.t.code"},
        {"a = 1 AND b . c = 'x y'", "a = 1 AND b.c = 'x y'"},  // a whole condition passes through
        {"", ""},
        {expression("COUNT(*)"), "COUNT(*)"},
        {ns::Value(select), "(SELECT * FROM t)"},
    };
    for (const Case& c : cases) EXPECT_EQ(E::prepareIdentifier(c.identifier), c.text) << c.text;

    // A number is refused, not turned into the text 5, and a missing value is refused too. The
    // empty string in the list above is accepted and stays empty.
    EXPECT_EQ(sqlFailure([] { E::prepareIdentifier(5); }), "Unable to prepare identifier. '5'");
    EXPECT_EQ(sqlFailure([] { E::prepareIdentifier(ns::Value()); }), "Unable to prepare identifier. '(null)'");
    // Tabs and line breaks at the ends are trimmed as well as spaces.
    EXPECT_EQ(E::prepareAlias(" \tcode_alias\n"), "code_alias");
}

// Tokens are matched without regard to case and returned in upper case. An empty token means
// different things: INNER for a join, an error for a connector or a sort weight. A sort weight is
// left out by passing no value, which gives DEFAULT.
TEST(NEBSqlExpression, ChecksAndUpperCasesKeywordTokens) {
    struct Case {
        // The call is stored and not its result, so that an exception is raised inside the loop's
        // try block and not while the table is being built. For prepareOperator the second
        // argument names the kind, in either case; the set kind is checked against the known
        // tokens, while the comparison kind is only put in upper case.
        std::function<std::string()> prepare;
        std::string result;  // the token, or the failure reason
    } cases[] = {
        {[] { return E::prepareConnector("and"); }, "AND"},
        {[] { return E::prepareConnector("Or"); }, "OR"},
        {[] { return E::prepareConnector("xor"); }, "Invalid connector token provided."},
        {[] { return E::prepareConnector("and or"); }, "Invalid connector token provided."},
        {[] { return E::prepareConnector(""); }, "Invalid connector token provided."},
        {[] { return E::prepareConnector("aNd"); }, "AND"},
        {[] { return E::prepareConnector("OR"); }, "OR"},
        {[] { return E::prepareConnector("anx"); }, "Invalid connector token provided."},
        {[] { return E::prepareConnector("o"); }, "Invalid connector token provided."},
        {[] { return E::prepareConnector("a\x0end"); }, "Invalid connector token provided."},
        {[] { return E::prepareConnector("\xC1ND"); }, "Invalid connector token provided."},
        {[] { return E::prepareEnclosure("("); }, "("},
        {[] { return E::prepareEnclosure(")"); }, ")"},
        {[] { return E::prepareEnclosure("(("); }, "Invalid enclosure token provided."},
        {[] { return E::prepareJoinType(""); }, "INNER"},
        {[] { return E::prepareJoinType(","); }, "CROSS"},
        {[] { return E::prepareJoinType("left outer"); }, "LEFT OUTER"},
        {[] { return E::prepareJoinType("Natural"); }, "NATURAL"},
        {[] { return E::prepareJoinType("natural left"); }, "NATURAL LEFT"},
        {[] { return E::prepareJoinType("right"); }, "Invalid join type token provided."},
        {[] { return E::prepareJoinType("full outer"); }, "Invalid join type token provided."},
        {[] { return E::prepareOperator("union all", "set"); }, "UNION ALL"},
        {[] { return E::prepareOperator("Except", "SET"); }, "EXCEPT"},
        {[] { return E::prepareOperator("intersect", "Set"); }, "INTERSECT"},
        {[] { return E::prepareOperator("merge", "SET"); }, "Invalid set operator token provided."},
        {[] { return E::prepareOperator("not like", "comparison"); }, "NOT LIKE"},  // not checked
        {[] { return E::prepareSortOrder(true); }, "DESC"},
        {[] { return E::prepareSortOrder(false); }, "ASC"},
        {[] { return E::prepareSortWeight(std::nullopt); }, "DEFAULT"},
        {[] { return E::prepareSortWeight("first"); }, "FIRST"},
        {[] { return E::prepareSortWeight("Last"); }, "LAST"},
        {[] { return E::prepareSortWeight(""); }, "Invalid weight token provided."},
        {[] { return E::prepareSortWeight("middle"); }, "Invalid weight token provided."},
    };
    for (const Case& c : cases) {
        std::string result;
        try {
            // Token and failure reason end up in the same string, so one comparison serves both. A
            // token that is wrongly accepted shows up as a mismatch with the expected reason.
            result = c.prepare();
        } catch (const NEBSqlException& e) {
            result = e.reason();
        }
        EXPECT_EQ(result, c.result);
    }
}

TEST(NEBSqlExpression, WritesColumnDefinitionTexts) {
    const ns::Date date = *GlobalFormatters::dbDateTimeFormatter()->dateFromString("2024-03-05 14:30:00");
    // A missing value and an explicit null both give DEFAULT NULL. Zero, below, is an ordinary
    // value and is written as 0.
    EXPECT_EQ(NEBSqlDefaultValue(ns::Value()), "DEFAULT NULL");
    EXPECT_EQ(NEBSqlDefaultValue(ns::Value::null()), "DEFAULT NULL");
    EXPECT_EQ(NEBSqlDefaultValue(0), "DEFAULT 0");
    EXPECT_EQ(NEBSqlDefaultValue(2.5), "DEFAULT 2.5");
    EXPECT_EQ(NEBSqlDefaultValue("it's"), "DEFAULT 'it''s'");
    EXPECT_EQ(NEBSqlDefaultValue(ns::Data{0xab, 0x01}), "DEFAULT x'ab01'");
    EXPECT_EQ(NEBSqlDefaultValue(date), "DEFAULT '2024-03-05 14:30:00'");
    // The refusal has its own wording, which tells a bad default apart from a bad value in a
    // statement.
    EXPECT_EQ(sqlFailure([] { NEBSqlDefaultValue(std::nan("")); }), "Unable to set default value. 'nan'");
    // A raw expression is refused as a default even though prepareValue writes it unchanged. Only
    // the start of the reason is compared.
    EXPECT_EQ(sqlFailure([] { NEBSqlDefaultValue(expression("1")); }).rfind("Unable to set default value. '", 0), 0u);

    // The length goes in parentheses directly after the type name, including names of two words.
    EXPECT_EQ(NEBSqlDataTypeChar(3), "CHAR(3)");
    EXPECT_EQ(NEBSqlDataTypeCharacter(4), "CHARACTER(4)");
    EXPECT_EQ(NEBSqlDataTypeNChar(5), "NCHAR(5)");
    EXPECT_EQ(NEBSqlDataTypeNativeCharacter(6), "NATIVE CHARACTER(6)");
    EXPECT_EQ(NEBSqlDataTypeNVarChar(50), "NVARCHAR(50)");
    EXPECT_EQ(NEBSqlDataTypeVarChar(255), "VARCHAR(255)");
    EXPECT_EQ(NEBSqlDataTypeVaryingCharacter(10), "VARYING CHARACTER(10)");
    // The two numbers keep the order of the arguments and are separated by a comma and a space,
    // giving (18, 4).
    EXPECT_EQ(NEBSqlDataTypeDecimal(18, 4), "DECIMAL(18, 4)");
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
