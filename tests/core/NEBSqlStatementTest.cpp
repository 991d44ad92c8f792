// The statement builders: the text each setup produces, to the character, and each failure with what the builder
// keeps afterwards.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "GeneralClasses/GlobalFormatters.h"
#include "TestContainer.h"
#include "ns/DateFormatter.h"
#include "ns/Locale.h"
#include "orm/NEBException.h"
#include "orm/NEBSqlDeleteStatement.h"
#include "orm/NEBSqlExpression.h"
#include "orm/NEBSqlInsertStatement.h"
#include "orm/NEBSqlSelectStatement.h"
#include "orm/NEBSqlUpdateStatement.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using Select = NEBSqlSelectStatement;

// The text must parse in the database's own format, because the result is dereferenced at once. A
// day() value printed by that same formatter comes back as '2024-03-05 14:30:00', which is how the
// expected texts show that no other formatter was applied.
ns::Date day() { return *GlobalFormatters::dbDateTimeFormatter()->dateFromString("2024-03-05 14:30:00"); }
ns::Date nextDay() { return *GlobalFormatters::dbDateTimeFormatter()->dateFromString("2024-03-06 08:00:00"); }

// A formatter of another format than the database's, to see where a caller's formatter applies.
const ns::DateFormatter* dayOnly() {
    // Built on the first call and kept by the static shared_ptr until the program ends, so the
    // bare pointer handed out below stays valid for every builder that receives it. The POSIX
    // locale keeps the digits and calendar independent of the machine's settings.
    static const auto formatter = [] {
        auto f = std::make_shared<ns::DateFormatter>();
        f->setLocale(ns::Locale("en_US_POSIX"));
        f->setDateFormat("yyyy-MM-dd");
        return f;
    }();
    return formatter.get();
}

// Returns a shared_ptr, not a plain builder, because a select used as a subselect is wrapped in an
// ns::Value from its shared pointer.
std::shared_ptr<Select> selectFrom(const char* table) {
    auto s = std::make_shared<Select>();
    s->from(table);
    return s;
}

// The builder calls sit in a function that runs only in the test's loop, so each case starts from
// a new builder and an exception cannot arise while the table itself is being filled.
struct Case {
    const char* name;
    std::function<std::string()> build;
    std::string expected;
};

}  // namespace

// The comparison covers the whole text, so single spaces, the case of keywords and the closing
// semicolon all count. Keywords given in lower case, such as "left outer" or "or", are expected in
// upper case.
TEST(NEBSqlStatement, SelectTexts) {
    const Case cases[] = {
        {"plain", [] { return Select().statement(); }, "SELECT *;"},
        {"columns, condition and order",
         [] {
             Select s;
             s.column("code");
             s.column("descr");
             s.from("store");
             s.whereOperatorValue("code", "=", "A1");
             s.orderBy("descr", true);
             return s.statement();
         },
         "SELECT code, descr FROM store WHERE code = 'A1' ORDER BY descr DESC;"},
        {"distinct, aliases, column list",
         [] {
             Select s;
             s.distinct(true);
             // Blanks around the name, around the dot and around the alias are dropped: " c . code
             // " with " k " becomes c.code AS k.
             s.column(" c . code ", " k ");
             // A list adds to the columns already there instead of replacing them. The expression
             // object is written as it stands, while the plain string goes through the identifier
             // handling.
             s.columns({"c.descr", NEBSqlExpression::sql("COUNT(*)")});
             s.from("customer", "c");
             s.from("store");
             return s.statement();
         },
         "SELECT DISTINCT c.code AS k, c.descr, COUNT(*) FROM customer c, store;"},
        {"all: of a table",
         [] {
             auto s = selectFrom("t");
             s->all("t");
             return s->statement();
         },
         "SELECT t.* FROM t;"},
        {"all: drops the columns",
         [] {
             auto s = selectFrom("t");
             s->column("a");
             // Accepts "t.*" as well as "t", and takes the place of column a, which no longer
             // appears in the text.
             s->all("t.*");
             return s->statement();
         },
         "SELECT t.* FROM t;"},
        {"all: nil",
         [] {
             auto s = selectFrom("t");
             s->all("t");
             // A nil argument undoes the earlier all("t"), so the text falls back to the bare
             // star.
             s->all(ns::Value());
             return s->statement();
         },
         "SELECT * FROM t;"},
        {"quote doubled, hostile text one literal",
         [] {
             auto s = selectFrom("t");
             s->whereOperatorValue("name", "=", "O'Brien");
             // The quote that opens this text is doubled inside the literal, hence three quotes in
             // a row: one to open the literal and two for the character. The semicolon and the
             // dashes stay inside it as plain data.
             s->whereOperatorValue("note", "like", "'; DROP TABLE x; --", "or");
             return s->statement();
         },
         "SELECT * FROM t WHERE name = 'O''Brien' OR note LIKE '''; DROP TABLE x; --';"},
        {"null object and nil",
         [] {
             auto s = selectFrom("t");
             // With the null object, = turns into IS NULL, and both <> and != turn into IS NOT
             // NULL. Other operators keep their form, as e > NULL shows.
             s->whereOperatorValue("a", "=", ns::Value::null());
             s->whereOperatorValue("b", "<>", ns::Value::null());
             s->whereOperatorValue("c", "!=", ns::Value::null());
             // Nil is not the null object: the operator stays as given and the text is d = NULL, a
             // comparison that is never true in SQL.
             s->whereOperatorValue("d", "=", ns::Value());
             s->whereOperatorValue("e", ">", ns::Value::null());
             return s->statement();
         },
         "SELECT * FROM t WHERE a IS NULL AND b IS NOT NULL AND c IS NOT NULL AND d = NULL AND e > NULL;"},
        {"lists",
         [] {
             auto s = selectFrom("t");
             s->whereOperatorValue("a", "in", ns::Value::array({1, 2, 3}));
             s->whereOperatorValue("b", "NOT IN", ns::Value::array({"x"}));
             // The parentheses come from the value being an array, not from the IN operator, so =
             // gets a bracketed list too.
             s->whereOperatorValue("c", "=", ns::Value::array({1, 2}));
             // BETWEEN takes the two elements as its bounds and joins them with AND, without
             // parentheses.
             s->whereOperatorValue("d", "between", ns::Value::array({1, 5}));
             s->whereOperatorValue("e", "not between", ns::Value::array({"a", "m"}));
             return s->statement();
         },
         "SELECT * FROM t WHERE a IN (1, 2, 3) AND b NOT IN ('x') AND c = (1, 2) AND d BETWEEN 1 AND 5 AND e NOT "
         "BETWEEN 'a' AND 'm';"},
        {"dates in WHERE: the formatter for plain comparisons only",
         [] {
             auto s = selectFrom("t");
             s->whereOperatorValue("a", "=", day());
             s->whereOperatorValue("b", ">=", day(), dayOnly(), "AND");
             // The day-only formatter is passed here and for the IN list below, yet both keep the
             // time of day; in a select's WHERE it changes only the plain comparison on b.
             s->whereOperatorValue("c", "BETWEEN", ns::Value::array({day(), nextDay()}), dayOnly(), "AND");
             s->whereOperatorValue("d", "IN", ns::Value::array({day()}), dayOnly(), "AND");
             return s->statement();
         },
         "SELECT * FROM t WHERE a = '2024-03-05 14:30:00' AND b >= '2024-03-05' AND c BETWEEN '2024-03-05 14:30:00' "
         "AND '2024-03-06 08:00:00' AND d IN ('2024-03-05 14:30:00');"},
        {"whole condition text without an operator",
         [] {
             auto s = selectFrom("t");
             // Without an operator the first argument is the complete condition and the nil value
             // is not written. No parentheses are put around it, so after the next call SQL reads
             // a = 1 OR (b.c = 2 AND d = 3), because AND binds tighter than OR.
             s->whereOperatorValue("a = 1 OR b . c = 2", std::nullopt, ns::Value());
             s->whereOperatorValue("d", "=", 3);
             return s->statement();
         },
         "SELECT * FROM t WHERE a = 1 OR b.c = 2 AND d = 3;"},
        {"blocks",
         [] {
             auto s = selectFrom("t");
             s->whereOperatorValue("a", "=", 1);
             // The connector given with an opening block stands before the parenthesis. The first
             // condition inside then writes none, although its default is AND: OR (b = 2, not OR
             // (AND b = 2.
             s->whereBlock("(", "OR");
             s->whereOperatorValue("b", "=", 2);
             s->whereOperatorValue("c", "=", 3, "or");
             s->whereBlock(")");
             // The right-hand side is an identifier here, so t.y is written without quotes;
             // whereOperatorValue would make it a string literal.
             s->whereOperatorColumn("t.x", "<", "t.y");
             return s->statement();
         },
         "SELECT * FROM t WHERE a = 1 OR (b = 2 OR c = 3) AND t.x < t.y;"},
        {"join with ON",
         [] {
             auto s = selectFrom("t1");
             s->join("t2");
             // The first constraint opens ON and its parenthesis, and the later ones join the same
             // pair with their own connectors. A constraint belongs to the join declared last.
             s->joinOnOperatorColumn("t1.id", "=", "t2.id");
             s->joinOnOperatorValue("t2.x", "=", 5);
             s->joinOnOperatorValue("t2.d", "<", day(), "or");
             return s->statement();
         },
         "SELECT * FROM t1 INNER JOIN t2 ON (t1.id = t2.id AND t2.x = 5 OR t2.d < '2024-03-05 14:30:00');"},
        {"joins with USING, types and aliases",
         [] {
             auto s = selectFrom("t1");
             // The alias comes before the type in this overload; the two calls further down that
             // set just one of them have names of their own.
             s->join("t3", "c", "left outer");
             s->joinUsing("id");
             // A second USING call extends the list of the same join, giving USING (id, code).
             s->joinUsing("code");
             // The comma is accepted as a join type and is written as CROSS JOIN, not as a comma.
             s->joinWithType("t4", ",");
             s->joinWithAlias("t5", "e");
             s->joinOnOperatorColumn("e.id", "=", "t1.id");
             s->joinWithType("t6", "natural");
             return s->statement();
         },
         "SELECT * FROM t1 LEFT OUTER JOIN t3 c USING (id, code) CROSS JOIN t4 INNER JOIN t5 e ON (e.id = t1.id) "
         "NATURAL JOIN t6;"},
        {"GROUP BY and HAVING",
         [] {
             auto s = selectFrom("t");
             s->column("code");
             s->column(NEBSqlExpression::sql("COUNT(*)"), "n");
             s->groupBy("code");
             s->groupBy("kind");
             s->groupByHavingOperatorValue(NEBSqlExpression::sql("COUNT(*)"), ">", 1);
             s->groupByHavingBlock("(", "or");
             // Function calls passed as plain strings also come through unchanged on both sides of
             // the comparison.
             s->groupByHavingOperatorColumn("MAX(a)", "=", "MIN(a)");
             // The expected text has the full date and time for the lower bound and the day alone
             // for the upper one, so in HAVING the caller's formatter reaches the second bound
             // only.
             s->groupByHavingOperatorValue("MAX(d)", "between", ns::Value::array({day(), nextDay()}), dayOnly(), "and");
             s->groupByHavingBlock(")");
             return s->statement();
         },
         "SELECT code, COUNT(*) AS n FROM t GROUP BY code, kind HAVING COUNT(*) > 1 OR (MAX(a) = MIN(a) AND MAX(d) "
         "BETWEEN '2024-03-05 14:30:00' AND '2024-03-06');"},
        {"weights and several orders",
         [] {
             auto s = selectFrom("t");
             // A weight adds a CASE term ahead of the column. For "last" rows with NULL get 1 and
             // the others 0, so ascending order puts them at the end; "first" swaps the numbers.
             // DESC applies to the column alone, so the place of the NULL rows does not depend on
             // the direction.
             s->orderBy("col", true, "last");
             s->orderBy("b", false, "FIRST");
             s->orderBy("c");
             return s->statement();
         },
         "SELECT * FROM t ORDER BY CASE WHEN col IS NULL THEN 1 ELSE 0 END, col DESC, CASE WHEN b IS NULL THEN 0 "
         "ELSE 1 END, b ASC, c ASC;"},
        {"offset without limit",
         [] {
             auto s = selectFrom("t");
             s->offset(20);
             return s->statement();
         },
         "SELECT * FROM t OFFSET 20;"},
        {"limit 0 writes nothing",
         [] {
             auto s = selectFrom("t");
             s->limit(10, 5);
             // Zero removes the limit of 10 but leaves the offset of 5 set by the call before it.
             s->limit(0);
             return s->statement();
         },
         "SELECT * FROM t OFFSET 5;"},
        {"limit and offset",
         [] {
             auto s = selectFrom("t");
             s->limit(10, 5);
             return s->statement();
         },
         "SELECT * FROM t LIMIT 10 OFFSET 5;"},
        {"subselects as value and identifier",
         [] {
             auto inner = selectFrom("t2");
             inner->column("code");
             inner->whereOperatorValue("x", "=", 1);
             auto s = std::make_shared<Select>();
             // The same inner builder is used three times. Each use puts its text in parentheses
             // without the closing semicolon, and as an identifier it can take an alias.
             s->from(ns::Value(inner), "s");
             s->whereOperatorValue("code", "=", ns::Value(inner));
             s->whereOperatorColumn("code", "in", ns::Value(inner));
             return s->statement();
         },
         "SELECT * FROM (SELECT code FROM t2 WHERE x = 1) s WHERE code = (SELECT code FROM t2 WHERE x = 1) AND code "
         "IN (SELECT code FROM t2 WHERE x = 1);"},
        {"compound",
         [] {
             auto s = selectFrom("t1");
             s->column("a");
             s->orderBy("a");
             // Blanks, the line break and the trailing semicolon around the second select are cut
             // off, while its own lower-case words stay. The ORDER BY declared earlier remains
             // ahead of UNION ALL, and the whole text ends with one semicolon.
             s->combine(" \tselect a from t2;\n", "union all");
             s->combine("SELECT a FROM t3", "except");
             return s->statement();
         },
         "SELECT a FROM t1 ORDER BY a ASC UNION ALL select a from t2 EXCEPT SELECT a FROM t3;"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.build(), c.expected) << c.name;
}

// The insert texts begin with a space, and the one without columns has a space before its
// semicolon; both are part of the exact match.
TEST(NEBSqlStatement, InsertUpdateDeleteTexts) {
    const Case cases[] = {
        {"insert: columns by name, the last value kept",
         [] {
             NEBSqlInsertStatement s;
             s.into("t");
             // Insert sorts its columns by name: b is set first but a is written first. " a " and
             // "a" are the same column once trimmed, so the later 1 replaces the 0.
             s.columnValue("b", "x");
             s.columnValue(" a ", 0);
             s.columnValue("a", 1);
             return s.statement();
         },
         " INSERT INTO t (a, b) VALUES (1, 'x');"},
        {"insert: values of every kind",
         [] {
             NEBSqlInsertStatement s;
             s.into("customer_log");
             s.columnValue("code", "it's");
             s.columnValue("d1", day());
             // The formatter belongs to this one column; d1, holding the same date, still uses the
             // database's format.
             s.columnValue("d2", day(), dayOnly());
             // Bytes are written as a hexadecimal literal in lower case: ca and fe give x'cafe'.
             s.columnValue("img", ns::Data{0xca, 0xfe});
             s.columnValue("note", ns::Value::null());
             // An expression stays unquoted so that the database evaluates it; the same word as a
             // plain string would be stored as text.
             s.columnValue("ts", NEBSqlExpression::sql("CURRENT_TIMESTAMP"));
             return s.statement();
         },
         " INSERT INTO customer_log (code, d1, d2, img, note, ts) VALUES ('it''s', '2024-03-05 14:30:00', "
         "'2024-03-05', x'cafe', NULL, CURRENT_TIMESTAMP);"},
        {"insert: no columns",
         [] {
             NEBSqlInsertStatement s;
             s.into("t");
             return s.statement();
         },
         " INSERT INTO t ;"},
        {"update",
         [] {
             NEBSqlUpdateStatement s;
             s.table("customer");
             // Unlike insert, update keeps the order of the calls: descr comes before dbupddate,
             // which sorting by name would reverse.
             s.columnValue("descr", "O'Brien");
             s.columnValue("dbupddate", day(), dayOnly());
             // In the SET list null is an assignment, written = NULL. The != comparison with null
             // further down becomes IS NOT NULL instead.
             s.columnValue("note", ns::Value::null());
             s.whereOperatorValue("code", "=", "C1");
             s.whereBlock("(");
             s.whereOperatorValue("kind", "!=", ns::Value::null());
             s.whereOperatorColumn("a", "<", "b", "OR");
             s.whereBlock(")");
             s.orderBy("code", false, "last");
             s.limit(1);
             return s.statement();
         },
         "UPDATE customer SET descr = 'O''Brien', dbupddate = '2024-03-05', note = NULL WHERE code = 'C1' AND (kind "
         "IS NOT NULL OR a < b) ORDER BY CASE WHEN code IS NULL THEN 1 ELSE 0 END, code ASC LIMIT 1;"},
        {"update: the formatter for plain comparisons and BETWEEN, not IN",
         [] {
             NEBSqlUpdateStatement s;
             s.table("t");
             s.columnValue("a", 1);
             s.whereOperatorValue("b", "<", day(), dayOnly(), "AND");
             // Here the formatter shortens both bounds, whereas a select's WHERE leaves both in
             // full for the same arguments. The IN list ignores it in either builder.
             s.whereOperatorValue("c", "between", ns::Value::array({day(), nextDay()}), dayOnly(), "AND");
             s.whereOperatorValue("d", "in", ns::Value::array({day()}), dayOnly(), "AND");
             s.offset(2);
             return s.statement();
         },
         "UPDATE t SET a = 1 WHERE b < '2024-03-05' AND c BETWEEN '2024-03-05' AND '2024-03-06' AND d IN "
         "('2024-03-05 14:30:00') OFFSET 2;"},
        {"delete",
         [] {
             NEBSqlDeleteStatement s;
             s.table("t");
             s.whereOperatorValue("a", "=", 1);
             s.whereOperatorValue("b", "=", ns::Value::null(), "or");
             s.whereOperatorValue("d", "between", ns::Value::array({day(), nextDay()}));
             s.whereBlock("(");
             s.whereOperatorColumn("x", "=", "y");
             s.whereBlock(")");
             s.orderBy("a", true);
             // The count comes first and the offset second, so this is LIMIT 3 OFFSET 2.
             s.limit(3, 2);
             return s.statement();
         },
         "DELETE FROM t WHERE a = 1 OR b IS NULL AND d BETWEEN '2024-03-05 14:30:00' AND '2024-03-06 08:00:00' AND "
         "(x = y) ORDER BY a DESC LIMIT 3 OFFSET 2;"},
        {"delete: everything",
         [] {
             NEBSqlDeleteStatement s;
             // A table with no condition is accepted and yields a delete of all its rows; the
             // builder does not raise.
             s.table("t");
             return s.statement();
         },
         "DELETE FROM t;"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.build(), c.expected) << c.name;
}

// Producing the text must not consume or alter the pieces, since callers may read it repeatedly or
// embed the builder in another statement.
TEST(NEBSqlStatement, StatementLeavesTheBuilderAsItWas) {
    auto s = selectFrom("t");
    s->whereOperatorValue("a", "=", 1);
    const std::string first = s->statement();
    EXPECT_EQ(s->statement(), first);
    // Embedding drops the semicolon and adds parentheses. The last check then shows that neither
    // change was made to the builder itself.
    EXPECT_EQ(NEBSqlExpression::prepareValue(ns::Value(s)), "(SELECT * FROM t WHERE a = 1)");
    EXPECT_EQ(s->statement(), first);
}

// Raising is only half of the contract: the rejected call must leave no piece behind. Several rows
// differ from valid input in one detail, such as a one-element array for BETWEEN, or a line break
// instead of a blank after the column in the combined select.
TEST(NEBSqlStatement, RaisesAtTheBadPieceAndKeepsWhatCameBefore) {
    struct Failure {
        std::function<void(Select&)> call;
        std::string reason;
    } failures[] = {
        {[](Select& s) { s.whereOperatorValue("a", "=", 1, "xor"); }, "Invalid connector token provided."},
        {[](Select& s) { s.whereBlock("["); }, "Invalid enclosure token provided."},
        {[](Select& s) { s.joinWithType("t2", "right"); }, "Invalid join type token provided."},
        {[](Select& s) { s.combine("select a from t2", "merge"); }, "Invalid set operator token provided."},
        {[](Select& s) { s.orderBy("a", false, "middle"); }, "Invalid weight token provided."},
        {[](Select& s) { s.whereOperatorValue("a", "=", std::nan("")); }, "Unable to prepare value. 'nan'"},
        {[](Select& s) { s.column(5); }, "Unable to prepare identifier. '5'"},
        {[](Select& s) { s.whereOperatorValue("a", "IN", 5); },
         "Operator requires the value to be declared as an array."},
        {[](Select& s) { s.whereOperatorValue("a", "between", ns::Value::array({1})); },
         "Operator requires the value to be declared as an array."},
        {[](Select& s) { s.joinOnOperatorColumn("a", "=", "b"); },
         "Must declare a JOIN clause before declaring a constraint."},
        {[](Select& s) { s.joinUsing("id"); }, "Must declare a JOIN clause before declaring a constraint."},
        {[](Select& s) { s.groupByHavingOperatorValue("a", "=", 1); },
         "Must declare a GROUP BY clause before declaring a constraint."},
        {[](Select& s) { s.groupByHavingBlock("("); }, "Must declare a GROUP BY clause before declaring a constraint."},
        {[](Select& s) { s.combine("delete from t", "union"); }, "May only combine a select statement."},
        {[](Select& s) { s.combine("select a\nfrom t", "union"); }, "May only combine a select statement."},
    };
    // The builder already holds a column, a table and a condition, so a connector or keyword added
    // before the exception would show up in the text.
    for (const Failure& f : failures) {
        Select s;
        s.column("a");
        s.from("t");
        s.whereOperatorValue("a", "=", 1);
        const std::string before = s.statement();
        try {
            f.call(s);
            // Reports the missing exception without leaving the test, so the comparison after the
            // try block still runs for this row and the remaining rows follow.
            ADD_FAILURE() << "no exception for " << f.reason;
        } catch (const NEBSqlException& e) {
            EXPECT_EQ(e.name(), "NEBSqlException");
            EXPECT_EQ(e.reason(), f.reason);
        }
        EXPECT_EQ(s.statement(), before) << f.reason;
    }

    // Mixing ON and USING on one join, either way round; the join keeps its first constraint.
    Select s;
    s.from("t1");
    s.join("t2");
    s.joinUsing("id");
    EXPECT_THROW(s.joinOnOperatorColumn("t1.a", "=", "t2.a"), NEBSqlException);
    // A new join becomes the target of the next constraint, so t3 may use ON even though t2 is
    // bound to USING.
    s.join("t3");
    s.joinOnOperatorValue("t3.x", "=", 1);
    try {
        s.joinUsing("id");
        ADD_FAILURE() << "no exception";
    } catch (const NEBSqlException& e) {
        EXPECT_EQ(e.reason(), "May not declare two different types of constraints on a JOIN statement.");
    }
    // Each join shows only its first constraint; nothing of the two refused calls remains.
    EXPECT_EQ(s.statement(), "SELECT * FROM t1 INNER JOIN t2 USING (id) INNER JOIN t3 ON (t3.x = 1);");

    // The other builders raise the same way.
    NEBSqlInsertStatement insert;
    insert.into("t");
    insert.columnValue("a", 1);
    // A value made of a key and a number has no SQL form. The column must not be kept without its
    // value, so b is absent from both lists afterwards.
    EXPECT_THROW(insert.columnValue("b", ns::Value{{"k", 1}}), NEBSqlException);
    EXPECT_EQ(insert.statement(), " INSERT INTO t (a) VALUES (1);");
    NEBSqlUpdateStatement update;
    update.table("t");
    update.columnValue("a", 1);
    // NOT IN needs an array, as IN does. As this was the first condition, not even the word WHERE
    // may remain.
    EXPECT_THROW(update.whereOperatorValue("a", "not in", "x"), NEBSqlException);
    EXPECT_EQ(update.statement(), "UPDATE t SET a = 1;");
    NEBSqlDeleteStatement remove;
    remove.table("t");
    // With its only condition refused, the builder reads as a delete of the whole table. Code that
    // catches this exception must therefore not go on to run the statement.
    EXPECT_THROW(remove.whereOperatorValue("a", "=", 1, "and not"), NEBSqlException);
    EXPECT_EQ(remove.statement(), "DELETE FROM t;");
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
