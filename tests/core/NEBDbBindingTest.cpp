// Statements with bound values, and which prepared statements the connection keeps.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "DbTestSupport.h"
#include "GeneralClasses/Globals.h"
#include "RecordingGlobalsDelegate.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBSqlExpression.h"

namespace {
namespace ORVAN_TEST_FILE {

using dbtest::kMain;
using dbtest::reasonOf;

namespace {

const std::string kRefusedPrefix = "Failed to execute SQL statement. '";

class NEBDbBindingTest : public ::testing::Test {
protected:
    void SetUp() override {
        dbtest::useDatabaseBundle();
        dbtest::createMainDatabase();
        delegate = std::make_shared<RecordingGlobalsDelegate>();
        Globals::sharedSingletonInstance()->setGlobalsDelegate(delegate);
        connection = NEBDbConnection::initWithDataSource(kMain);
        // Columns without a declared type keep each value's own kind, so typeof() shows how it was bound.
        connection->execute("CREATE TABLE kinds (id INTEGER PRIMARY KEY, v, note TEXT)");
    }
    void TearDown() override {
        connection.reset();
        Globals::sharedSingletonInstance()->setGlobalsDelegate(nullptr);
    }

    // The kind and text of the stored value of a row, read past the connection.
    static std::pair<std::string, std::string> stored(long long id) {
        dbtest::RawResult result =
            dbtest::raw(dbtest::libraryFile(dbtest::kMainFile), NEBDbConnection::databaseKey(),
                        "SELECT typeof(v), quote(v) FROM kinds WHERE id = " + std::to_string(id));
        EXPECT_EQ(result.rc, SQLITE_OK) << result.message;
        if (result.rows.empty()) return {"missing", ""};
        return {result.rows[0][0], result.rows[0][1]};
    }

    std::shared_ptr<RecordingGlobalsDelegate> delegate;
    std::shared_ptr<NEBDbConnection> connection;
};

}  // namespace

TEST_F(NEBDbBindingTest, EachKindOfValueIsBoundAsItsSqlKind) {
    struct Case {
        const char* name;
        ns::Value value;
        const char* kind;
        const char* quoted;
    } cases[] = {
        {"string", ns::Value("Ann"), "text", "'Ann'"},
        {"string cut at its NUL, as its literal", ns::Value(std::string("ab\0cd", 5)), "text", "'ab'"},
        {"integer", ns::Value(42), "integer", "42"},
        {"Boolean", ns::Value(true), "integer", "1"},
        {"real", ns::Value(2.5), "real", "2.5"},
        {"data", ns::Value(ns::Data{0x01, 0xff}), "blob", "X'01FF'"},
        {"empty data", ns::Value(ns::Data{}), "blob", "X''"},
        {"nil", ns::Value(), "null", "NULL"},
        {"the null object", ns::Value::null(), "null", "NULL"},
    };
    long long id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ns::Value rowId = connection->execute("INSERT INTO kinds (id, v) VALUES (?, ?)", {++id, c.value});
        EXPECT_EQ(rowId.integerValue(), id);
        EXPECT_EQ(stored(id), std::make_pair(std::string(c.kind), std::string(c.quoted)));
    }
    // Queries take bound values too, numbered or in order.
    ns::Array rows = connection->query("SELECT id FROM kinds WHERE v = ?2 AND id > ?1 ORDER BY id", {0, ns::Value(42)},
                                       nullptr, nullptr);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["id"].integerValue(), 3);
}

TEST_F(NEBDbBindingTest, AHostileStringStaysOneValue) {
    const std::string hostile = "x'); DELETE FROM kinds; DROP TABLE kinds; --";
    connection->execute("INSERT INTO kinds (id, v) VALUES (1, 'first')");
    connection->execute("INSERT INTO kinds (id, v) VALUES (?, ?)", {2, ns::Value(hostile)});
    EXPECT_EQ(dbtest::rawCount(dbtest::libraryFile(dbtest::kMainFile), "kinds"), 2);
    ns::Array rows = connection->query("SELECT v FROM kinds WHERE v = ?", {ns::Value(hostile)}, nullptr, nullptr);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["v"].stringValue(), hostile);
}

TEST_F(NEBDbBindingTest, ValuesThatCannotBeBoundAreRefusedBeforeAnythingRuns) {
    struct Case {
        const char* name;
        const char* sql;
        ns::Array bindings;
    } cases[] = {
        {"NaN", "INSERT INTO kinds (v) VALUES (?)", {std::nan("")}},
        {"infinity", "INSERT INTO kinds (v) VALUES (?)", {-std::numeric_limits<double>::infinity()}},
        {"a date (format it first)", "INSERT INTO kinds (v) VALUES (?)", {ns::Date::now()}},
        {"a list", "INSERT INTO kinds (v) VALUES (?)", {ns::Value::array({1, 2})}},
        {"an object", "INSERT INTO kinds (v) VALUES (?)", {ns::Value(NEBSqlExpression::sql("1"))}},
        {"too few values", "INSERT INTO kinds (id, v) VALUES (?, ?)", {1}},
        {"too many values", "INSERT INTO kinds (v) VALUES (?)", {1, 2}},
        {"several statements", "INSERT INTO kinds (v) VALUES (?); INSERT INTO kinds (v) VALUES (?)", {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t errors = delegate->errors().size();
        std::string reason = reasonOf([&] { connection->execute(c.sql, c.bindings); });
        EXPECT_EQ(reason.rfind(kRefusedPrefix, 0), 0u) << reason;
        ASSERT_EQ(delegate->errors().size(), errors + 1);
        // The text with its "?"s is what the recorded error shows.
        EXPECT_EQ(delegate->errors().back().userInfo["NSLocalizedRecoverySuggestion"].stringValue(), c.sql);
    }
    EXPECT_EQ(
        reasonOf([&] { connection->query("SELECT ?", {std::nan("")}, nullptr, nullptr); }).rfind(kRefusedPrefix, 0),
        0u);
    EXPECT_EQ(dbtest::rawCount(dbtest::libraryFile(dbtest::kMainFile), "kinds"), 0);
    // The statement that refused a value is ready for the next use.
    connection->execute("INSERT INTO kinds (v) VALUES (?)", {1.5});
    EXPECT_EQ(dbtest::rawCount(dbtest::libraryFile(dbtest::kMainFile), "kinds"), 1);
}

TEST_F(NEBDbBindingTest, AStatementRunWithoutValuesNeverReadsThoseOfItsLastUse) {
    const std::string insert = "INSERT INTO kinds (id, v) VALUES (?, ?)";
    const std::string select = "SELECT ? AS v";
    {
        // Values that are gone once their call returns.
        ns::Array values{1, std::string(40, 'x')};
        connection->execute(insert, values);
        connection->query(select, {std::string(40, 'y')}, nullptr, nullptr);
    }
    connection->execute(insert);  // the same kept statement, nothing bound: NULLs (2 is the next key)
    EXPECT_EQ(stored(1), std::make_pair(std::string("text"), "'" + std::string(40, 'x') + "'"));
    EXPECT_EQ(stored(2), std::make_pair(std::string("null"), std::string("NULL")));
    ns::Array rows = connection->query(select, ns::Array{}, nullptr, nullptr);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0]["v"].isNil() || rows[0]["v"].isNull()) << rows[0]["v"].description();
}

TEST_F(NEBDbBindingTest, PrivilegesLookAtTheStatementWithItsParameters) {
    connection->close();  // one connection holds the shared handle at a time
    auto limited = NEBDbConnection::initWithDataSource("select_only");  // SELECT, PRAGMA, INSERT
    limited->execute("INSERT INTO kinds (v) VALUES (?)", {1});
    EXPECT_EQ(reasonOf([&] { limited->execute("UPDATE kinds SET v = ?", {2}); }),
              "No priviliges to execute SQL statement");
}

TEST_F(NEBDbBindingTest, StatementsThatRepeatStayPreparedWhileOneOffTextsComeAndGo) {
    auto prepared = [] { return NEBDbConnection::preparedStatementCountForTesting(); };
    auto oneOffTexts = [&](int count, int first) {
        for (int i = first; i < first + count; ++i)
            connection->execute("INSERT INTO kinds (v) VALUES ('one-off " + std::to_string(i) + "')");
    };
    const std::string bound = "INSERT INTO kinds (v, note) VALUES (?, ?)";
    const std::string literal = "INSERT INTO kinds (v, note) VALUES (0, 'same')";

    std::uint64_t before = prepared();
    for (int i = 0; i < 50; ++i) connection->execute(bound, {i, "bound"});
    connection->execute(literal);
    connection->execute(literal);  // seen again: kept, prepared once all the same
    EXPECT_EQ(prepared() - before, 2u);

    // Many one-off texts, each prepared once: they push out neither the bound statement nor the repeated text.
    before = prepared();
    oneOffTexts(300, 0);
    EXPECT_EQ(prepared() - before, 300u);
    before = prepared();
    connection->execute(bound, {50, "bound"});
    connection->execute(literal);
    EXPECT_EQ(prepared() - before, 0u);

    // A text seen once is kept only among the newest one-off texts: behind many others it is prepared again.
    const std::string once = "INSERT INTO kinds (v, note) VALUES (1, 'once')";
    connection->execute(once);
    oneOffTexts(40, 1000);
    before = prepared();
    connection->execute(once);
    EXPECT_EQ(prepared() - before, 1u);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
