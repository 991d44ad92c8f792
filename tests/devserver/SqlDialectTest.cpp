/*
 * Checks how SQL text in the server's dialect becomes a list of statements that the development
 * service can run. Texts go through SqlDialect::translate, and describe flattens the resulting
 * statements into strings, so that one table can compare plain SQL, guarded inserts and procedure
 * calls alike. A second table holds texts that must be refused with a DialectError and its exact
 * message. The last test covers split, which cuts a text into statements without translating them.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "SqlDialect.h"
#include "TestContainer.h"
#include "ns/Crypto.h"

namespace {
namespace ORVAN_TEST_FILE {

using devserver::DialectError;
using devserver::ServerStatement;
using devserver::SqlDialect;

namespace {

// Inner quotes are not doubled, so the argument N'A''B' shows as 'A'B': the expected texts hold
// the decoded value, not a literal to run. Numbers fall through to the last line and show bare,
// which tells 1 from '1'.
std::string describe(const ns::Value& v) {
    if (v.isString()) return "'" + v.string() + "'";
    if (v.isNullObject()) return "null";
    if (v.isData()) return "x'" + ns::hexString(v.data()) + "'";
    return v.stringValue();
}

// One line per statement: the SQL, "IF[guard] insert", or "EXEC name(a=value, ...)".
std::vector<std::string> describe(const std::vector<ServerStatement>& statements) {
    std::vector<std::string> out;
    for (const auto& s : statements) {
        switch (s.kind) {
            case ServerStatement::Kind::Sql:
                out.push_back(s.sql);
                break;
            case ServerStatement::Kind::GuardedInsert:
                out.push_back("IF[" + s.guard + "] " + s.sql);
                break;
            case ServerStatement::Kind::Procedure: {
                std::string text = "EXEC " + s.procedure + "(";
                // Arguments keep the order of the call; a call without arguments ends as "EXEC
                // q()".
                for (std::size_t i = 0; i < s.arguments.size(); ++i)
                    text += (i ? ", " : "") + s.arguments[i].name + "=" + describe(s.arguments[i].value);
                out.push_back(text + ")");
                break;
            }
        }
    }
    return out;
}

// The name becomes part of the test's name, so it has to be unique in the table and made of
// letters and digits. The expected list has one text for each statement, in order.
struct TranslationCase {
    const char* name;
    const char* input;
    std::vector<std::string> expected;
};

// GoogleTest finds this by the type's namespace; without it a failing case would be printed as the
// raw bytes of the struct.
void PrintTo(const TranslationCase& c, std::ostream* out) { *out << c.name; }

// Some rules show only by comparing cases. A line break ends a statement when the next line starts
// a new one, as with two UPDATEs, but not inside a select, a union or an INSERT ... SELECT. A +
// becomes || between two text literals, while n + 1 and 'x' + 1 stay. 'a\' + '\nb' is split
// between the backslash and the line break because in one literal both would be dropped. A comment
// leaves one blank, hence the two blanks after "a = 1".
const TranslationCase kTranslations[] = {
    {"UnicodeLiteralsLoseTheirPrefix", "UPDATE t SET a = N'x' WHERE k = N'1';", {"UPDATE t SET a = 'x' WHERE k = '1'"}},
    {"TextInsideALiteralIsUntouched",
     "UPDATE t SET a = N'he said, N''hi'' (x''ab'') = ''q'' convert(varbinary(max),''0a'')' WHERE k = 'N'",
     {"UPDATE t SET a = 'he said, N''hi'' (x''ab'') = ''q'' convert(varbinary(max),''0a'')' WHERE k = 'N'"}},
    {"NOnlyAtALiteralStart", "SELECT N'a', n'b', 'N''c', aN FROM t", {"SELECT 'a', 'b', 'N''c', aN FROM t"}},
    {"BinaryConvertBecomesABlobLiteral",
     "INSERT INTO t (a, b) VALUES (N'x', convert(varbinary(max),'0aff'));",
     {"INSERT INTO t (a, b) VALUES ('x', X'0aff')"}},
    {"GuardedInsert",
     "IF NOT EXISTS (select 1 from t where k = N'1' and k2 = N'2')\n INSERT INTO t (k, k2) VALUES (N'1', N'2');\n",
     {"IF[select 1 from t where k = '1' and k2 = '2'] INSERT INTO t (k, k2) VALUES ('1', '2')"}},
    {"StatementsEndedBySemicolonsAndLines",
     "DELETE FROM t WHERE k = N'1';\nUPDATE t SET a = 1 WHERE k = N'2';\n",
     {"DELETE FROM t WHERE k = '1'", "UPDATE t SET a = 1 WHERE k = '2'"}},
    {"StatementsSeparatedByLinesOnly",
     "UPDATE t SET a = 1\nUPDATE t SET a = 2",
     {"UPDATE t SET a = 1", "UPDATE t SET a = 2"}},
    {"SelectOverSeveralLinesStaysWhole",
     "select a\nfrom t\nwhere b = 1\nunion\nselect a from u",
     {"select a\nfrom t\nwhere b = 1\nunion\nselect a from u"}},
    {"InsertFromASelectStaysWhole", "INSERT INTO t (a)\nSELECT a FROM u", {"INSERT INTO t (a)\nSELECT a FROM u"}},
    {"LineBreaksAndSemicolonsInsideALiteral",
     "UPDATE t SET a = N'x;\nDELETE FROM t' WHERE k = 1",
     {"UPDATE t SET a = 'x;\nDELETE FROM t' WHERE k = 1"}},
    // As the server reads literals: a backslash directly before a line break continues the line, both dropped.
    {"BackslashBeforeALineBreakContinuesTheLiteral",
     "UPDATE t SET a = N'a\\\nb', b = 'c\\\r\nd', c = N'e\\\rf' WHERE k = N'g\\\n'",
     {"UPDATE t SET a = 'ab', b = 'cd', c = 'ef' WHERE k = 'g'"}},
    {"BackslashElsewhereIsText",
     "UPDATE t SET a = N'a\\b\\', b = N'c \\\\d\n\\ e' WHERE k = 1",
     {"UPDATE t SET a = 'a\\b\\', b = 'c \\\\d\n\\ e' WHERE k = 1"}},
    {"PlusJoinsTextLiterals",
     "IF NOT EXISTS (select 1 from t where k = N'a\\' + N'\nb')\n INSERT INTO t (k, n) VALUES (N'a\\' + N'\r\nb' + "
     "N'\nc', 1 + 2);\nUPDATE t SET n = n + 1, m = 'x' + 1 WHERE k = N'k'",
     {"IF[select 1 from t where k = 'a\\' || '\nb'] INSERT INTO t (k, n) VALUES ('a\\' || '\r\nb' || '\nc', 1 + 2)",
      "UPDATE t SET n = n + 1, m = 'x' + 1 WHERE k = 'k'"}},
    {"ProcedureCallWithASchema",
     "exec dbo.spc_orvan_loyal_multi @version_orvan = N'1.0',@dbversion = N'3',@iuser = N'U1',@store = N'',@pda = "
     "N'D1'",
     {"EXEC spc_orvan_loyal_multi(version_orvan='1.0', dbversion='3', iuser='U1', store='', pda='D1')"}},
    {"ProcedureCallWithBracketedNames",
     "exec [dbo].[spc_orvan_campaign_customers]  @campaign = N'A''B', @club = N'GOLD'",
     {"EXEC spc_orvan_campaign_customers(campaign='A'B', club='GOLD')"}},
    {"ProcedureCallOfAnUpgradeLine", "exec P @pda = N'D' ,@flag = 1", {"EXEC P(pda='D', flag=1)"}},
    {"ProcedureArgumentKinds",
     "EXECUTE dbo.spc_x_synchronization @tbname = N'log_other',@maxline = 2000,@lastid = -5,"
     "@lastdate = '2020-01-02 03:04:05',@rate = 1.5,@none = NULL,@blob = convert(varbinary(max),'00ff')",
     {"EXEC spc_x_synchronization(tbname='log_other', maxline=2000, lastid=-5, lastdate='2020-01-02 03:04:05', "
      "rate=1.5, none=null, blob=x'00ff')"}},
    {"ProcedureWithoutArgumentsBetweenStatements",
     "UPDATE t SET a = 1;\nexec dbo.p @a = N'x,y'\nexec dbo.q\n",
     {"UPDATE t SET a = 1", "EXEC p(a='x,y')", "EXEC q()"}},
    {"CommentsAreBlanks",
     "UPDATE t SET a = 1 -- the rest\nWHERE k = 2 /* end */",
     {"UPDATE t SET a = 1  \nWHERE k = 2"}},
};

class SqlDialectTranslation : public ::testing::TestWithParam<TranslationCase> {};

TEST_P(SqlDialectTranslation, Translates) {
    const TranslationCase& c = GetParam();
    std::vector<ServerStatement> statements;
    // A refusal ends the case here with its name, rather than comparing an empty list below.
    ASSERT_NO_THROW(statements = SqlDialect::translate(c.input)) << c.name;
    EXPECT_EQ(describe(statements), c.expected) << c.name;
}

// The generator puts the case's name into the test's name, as in
// Cases/SqlDialectTranslation.Translates/GuardedInsert, so that a single case can be picked with a
// filter.
INSTANTIATE_TEST_SUITE_P(Cases, SqlDialectTranslation, ::testing::ValuesIn(kTranslations),
                         [](const ::testing::TestParamInfo<TranslationCase>& info) { return info.param.name; });

struct RefusalCase {
    const char* input;
    const char* message;
};

// The message quotes the refused statement alone, trimmed at its end. In 'it's' the literal closes
// after "it", and the next quote opens one that runs to the end, so the message starts at that
// quote. In the text with 'x'; the literal closes before the semicolon, which makes DROP TABLE t a
// statement of its own. A guard is accepted before an INSERT but not before a DELETE.
const RefusalCase kRefusals[] = {
    {"DROP TABLE customer", "Statement not allowed: DROP TABLE customer"},
    {"CREATE TABLE x (a)", "Statement not allowed: CREATE TABLE x (a)"},
    {"ALTER TABLE customer ADD COLUMN z", "Statement not allowed: ALTER TABLE customer ADD COLUMN z"},
    {"ATTACH DATABASE 'x.db' AS y", "Statement not allowed: ATTACH DATABASE 'x.db' AS y"},
    {"PRAGMA writable_schema = 1", "Statement not allowed: PRAGMA writable_schema = 1"},
    {"BEGIN TRANSACTION", "Statement not allowed: BEGIN TRANSACTION"},
    {"WITH x AS (SELECT 1) SELECT * FROM x", "Statement not allowed: WITH x AS (SELECT 1) SELECT * FROM x"},
    {"UPDATE t SET a = 'x'; DROP TABLE t; --' WHERE k = '1'", "Statement not allowed: DROP TABLE t"},
    {"UPDATE t SET a = 1\nDROP TABLE t", "Statement not allowed: DROP TABLE t"},
    {"UPDATE t SET a = 'it's' WHERE k = 1", "Unterminated literal: ' WHERE k = 1"},
    {"IF NOT EXISTS (select 1 from t where k = '1')\n DELETE FROM t",
     "Statement not allowed: IF NOT EXISTS (select 1 from t where k = '1')\n DELETE FROM t"},
    {"INSERT INTO t (b) VALUES (convert(varbinary(max),'zz'))", "Invalid binary value: 'zz'"},
    {"exec dbo.p @a = ", "Invalid procedure argument in: exec dbo.p @a ="},
};

TEST(SqlDialectRefusal, NamesTheStatement) {
    for (const auto& c : kRefusals) {
        try {
            // The allowed UPDATE in front shows that one refused statement refuses the whole text,
            // and that the message names that statement rather than the first one.
            SqlDialect::translate(std::string("UPDATE t SET a = 0;\n") + c.input);
            // Reached when translate did not throw. An exception of another type is not caught
            // below and fails the test as well.
            ADD_FAILURE() << "accepted: " << c.input;
        } catch (const DialectError& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.input;
        }
    }
}

TEST(SqlDialectSplit, KeepsTheSourceOfEachStatement) {
    // Unlike translate, split keeps the N prefixes. The closing semicolons are dropped, the lone ;
    // yields no entry, the one inside N'a;b' does not cut, and the guard stays in one piece with
    // its INSERT.
    EXPECT_EQ(
        SqlDialect::split("IF NOT EXISTS (select 1 from t where k = N'1')\n INSERT INTO t (k) VALUES (N'1');\n"
                          "UPDATE t SET a = N'a;b' WHERE k = N'1';\n;\n"),
        (std::vector<std::string>{"IF NOT EXISTS (select 1 from t where k = N'1')\n INSERT INTO t (k) VALUES (N'1')",
                                  "UPDATE t SET a = N'a;b' WHERE k = N'1'"}));
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
