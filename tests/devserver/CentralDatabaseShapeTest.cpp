// Statements run through their kept shape (CentralDatabase::queryByShape) do exactly what the same text does when
// prepared as it stands: the same rows stored (values and their types), the same rows answered under the same
// column names, the same failures. And statements of one shape are compiled once.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CentralDatabase.h"
#include "TestContainer.h"

namespace {
namespace ORVAN_TEST_FILE {

using devserver::CentralDatabase;
using devserver::QueryResult;
using devserver::SqlError;

namespace {

constexpr const char* kSchema =
    "CREATE TABLE t (k TEXT PRIMARY KEY, txt TEXT, num NUMERIC, i INTEGER, r REAL, b BLOB, x);"
    "CREATE TABLE t_trace (k TEXT, what TEXT);"
    "CREATE TRIGGER t_insert AFTER INSERT ON t BEGIN INSERT INTO t_trace VALUES (NEW.k, 'insert'); END;";

// Two databases with the same schema: one runs every statement by its shape, the other as it stands.
class CentralDatabaseShapeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ns::Error error;
        const std::string folder = testsupport::tempDir();
        shaped = CentralDatabase::open(folder + "/shaped.sqlite", &error);
        plain = CentralDatabase::open(folder + "/plain.sqlite", &error);
        ASSERT_TRUE(shaped && plain) << error.domain;
        shaped->execute(kSchema);
        plain->execute(kSchema);
    }

    // The answer of a statement (its columns and rows), or its failure, as one comparable text.
    static std::string outcome(const std::function<QueryResult()>& run) {
        try {
            QueryResult result = run();
            std::string text;
            for (const auto& column : result.columns) text += column + "|";
            for (const auto& row : result.rows) {
                text += "\n";
                for (const auto& value : row) text += value.description() + "|";
            }
            return text;
        } catch (const SqlError& e) {
            return "error " + std::to_string(e.code()) + ": " + e.what();
        }
    }

    // Every stored value with its type, in both tables.
    static std::string contents(CentralDatabase& db) {
        return outcome([&] {
            return db.query(
                "SELECT quote(k), quote(txt), typeof(num), quote(num), typeof(i), quote(i), typeof(r), quote(r), "
                "quote(b), typeof(x), quote(x), (SELECT group_concat(k || ':' || what, ',') FROM t_trace) FROM t "
                "ORDER BY k");
        });
    }

    void expectSame(const std::string& sql) {
        const std::string viaShape = outcome([&] { return shaped->queryByShape(sql); });
        const std::string asItStands = outcome([&] { return plain->query(sql); });
        EXPECT_EQ(viaShape, asItStands) << sql;
        EXPECT_EQ(contents(*shaped), contents(*plain)) << sql;
    }

    std::unique_ptr<CentralDatabase> shaped;
    std::unique_ptr<CentralDatabase> plain;
};

TEST_F(CentralDatabaseShapeTest, EveryLiteralKeepsWhatSQLiteMakesOfItInPlace) {
    const std::vector<std::string> statements = {
        // Texts with doubled quotes, empty, non-ASCII, and what looks like SQL or a parameter inside.
        "INSERT INTO t (k, txt, x) VALUES ('a', 'O''Brien', '')",
        "INSERT INTO t (k, txt, x) VALUES ('b', 'Ζήτω ''?1'' -- /* ;', ':name @p $v')",
        // Blobs, empty blobs, and numbers of every kind into every affinity.
        "INSERT INTO t (k, b, x) VALUES ('c', X'00fF10', x'')",
        "INSERT INTO t (k, num, i, r, txt, x) VALUES ('d', 3.0, 3.0, 3, 3.0, 3.0)",
        "INSERT INTO t (k, num, i, r, txt, x) VALUES ('e', .5, 1e3, 2.5e-3, 1e3, 0.1)",
        "INSERT INTO t (k, num, i, r, txt, x) VALUES ('f', -5, - 7, -0.0, 007, 1e400)",
        "INSERT INTO t (k, num, i, r, x) VALUES ('g', 9223372036854775807, 9223372036854775808, "
        "-9223372036854775808, 123456789012345678901234567890)",
        "INSERT INTO t (k, num, txt, x) VALUES ('h', 0.30000000000000004, 1.7976931348623157e308, 4.9e-324)",
        // The same shapes again with other values, and NULL.
        "INSERT INTO t (k, txt, x) VALUES ('i', NULL, 'again')",
        "INSERT INTO t (k, b, x) VALUES ('j', X'', X'ff')",
        // Updates, deletes and conditions.
        "UPDATE t SET txt = 'u''1', i = i + 1 WHERE k IN ('a', 'b') AND 1 = 1",
        "DELETE FROM t WHERE k = 'j' OR r > 1e300",
        // A result column keeps its literal (it names the column); a number after ORDER BY is a position.
        "SELECT 'lit', 5, k FROM t WHERE txt = 'O''Brien' OR k = 'b' ORDER BY 3 DESC",
        "SELECT k, count(*) FROM t WHERE k > 'a' GROUP BY 1 ORDER BY 1 LIMIT 2 OFFSET 1",
        "SELECT (SELECT 'inner' FROM t WHERE k = 'a') AS v, 2 + 3 FROM t WHERE k = 'a'",
        // Literals where SQLite takes only a literal or a name: run as they stand.
        "INSERT INTO t ('k', 'txt') VALUES ('n', 'name as string')",
        "SELECT k FROM t WHERE likelihood(k = 'a', 0.5)",
        // Failures answer alike.
        "INSERT INTO t (k, txt) VALUES ('a', 'duplicate')",
        "INSERT INTO t (k, txt) VALUES ('z', 'unterminated)",
        "INSERT INTO t (k, b) VALUES ('z', X'0g')",
        "INSERT INTO t (k, txt) VALUES ('z', 12abc)",
        "INSERT INTO no_such_table (k) VALUES ('z')",
        "INSERT INTO t (k) VALUES ('z'); DELETE FROM t",
    };
    for (const std::string& sql : statements) expectSame(sql);
}

TEST_F(CentralDatabaseShapeTest, StatementsOfOneShapeAreCompiledOnceAndKeptApartByTheRestriction) {
    for (int i = 0; i < 5; ++i)
        shaped->queryByShape("INSERT INTO t (k, txt, i, r) VALUES ('k" + std::to_string(i) + "', 'text " +
                             std::to_string(i) + "', " + std::to_string(i) + ", " + std::to_string(i) + ".5)");
    EXPECT_EQ(shaped->shapesPrepared(), 1u);
    EXPECT_EQ(shaped->shapesReused(), 4u);
    EXPECT_EQ(shaped->query("SELECT count(*) FROM t_trace").scalar(), ns::Value(5));

    // The authorizer decides when a statement is prepared, not when it runs: a shape prepared without the
    // restriction is never reused under it (it is prepared anew there, and checked).
    shaped->queryByShape("UPDATE t SET txt = 'x' WHERE k = 'k1'");
    {
        CentralDatabase::Restriction restriction(*shaped);
        shaped->queryByShape("UPDATE t SET txt = 'y' WHERE k = 'k2'");
    }
    EXPECT_EQ(shaped->shapesPrepared(), 3u);
    EXPECT_EQ(shaped->query("SELECT group_concat(txt, ',') FROM t WHERE k IN ('k1', 'k2')").scalar(), ns::Value("x,y"));
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
