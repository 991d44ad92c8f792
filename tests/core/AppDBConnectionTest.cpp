/*
 * Exercises how database connections are handed out, returned, closed and replaced, and how SQL
 * batches and class-level queries behave on success and failure. The fixture puts a bundle and a
 * fresh main database in place before each test, so the row counts start from the same two rows in
 * table t. The holder tests run a second check-out on another thread, because it blocks until the
 * first connection is returned or enough time has passed. Tests that depend on elapsed time use a
 * fixture with a manual clock, so no real waiting is needed. The remaining tests cover installing
 * a missing file from the bundle and the pool's one object per data source.
 */
#include <gtest/gtest.h>

#include <future>

#include "DbTestSupport.h"
#include "SetupClasses/DatabaseScriptsBundle.h"
#include "ns/Clock.h"
#include "ns/FileManager.h"
#include "ns/PropertyList.h"
#include "orm/AppDBConnection.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBDbConnectionPool.h"
#include "orm/NEBException.h"
#include "orm/NEBOrmModel.h"

namespace {
namespace ORVAN_TEST_FILE {

using dbtest::kMain;
using dbtest::reasonOf;

// Each entry pairs a column with its setter and value type; NEB_RECORD takes the list to build the
// record's fields.
#define HOLDER_ROW_COLUMNS(X) \
    X(id, setId, NSNumber)    \
    X(name, setName, NSString)

class HolderRow : public NEBOrmModel {
    NEB_RECORD(HolderRow, NEBOrmModel, HOLDER_ROW_COLUMNS)
};
// The primary key set here is what dictionaryFromQuery files the records under, so the row with id
// 2 is found as "2".
NEB_RECORD_DEFINE(HolderRow, [](NEBOrmClass& c) { c.setTable("t").setPrimaryKey({"id"}); })

namespace {

class AppDBConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        bundle = dbtest::useDatabaseBundle();
        dbtest::createMainDatabase();
    }
    // The clause is appended directly to the table name, so it must bring its own leading space: "
    // WHERE id = 1" gives "t WHERE id = 1".
    long long count(const std::string& where = {}) {
        return dbtest::rawCount(dbtest::libraryFile(dbtest::kMainFile), "t" + where);
    }
    std::string bundle;
};

class AppDBConnectionManualClockTest : public AppDBConnectionTest {
protected:
    // The clock goes in before the base set-up, so the database is already prepared under manual
    // time.
    void SetUp() override {
        ns::Clock::setCurrent(clock);
        AppDBConnectionTest::SetUp();
    }
    // The current clock outlives the fixture; without this, later tests would run on a clock that
    // stands still.
    void TearDown() override { ns::Clock::setCurrent(nullptr); }
    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
};

}  // namespace

TEST_F(AppDBConnectionTest, TheMainDataSourceIsTheFirstSection) {
    EXPECT_EQ(NEBOrmModel::getDatasourceName(), kMain);
    // Keys are ordered by numeric value; a plain text sort would give 1, 10, 2.
    EXPECT_EQ(NEBOrmModel::getSortedAllKeys({"10", "2", "1"}), (std::vector<std::string>{"1", "2", "10"}));
}

// In kept-open mode one connection object is shared by turns: a check-out waits for the previous
// holder, and a return leaves the database open.
TEST_F(AppDBConnectionTest, KeptOpenModeHandsTheSameObjectOutInTurn) {
    AppDBConnection holder;
    holder.setUseGlobalConnection(true);
    auto first = holder.connectionWithError(nullptr);
    ASSERT_TRUE(first);
    auto second = std::async(std::launch::async, [&] { return holder.connectionWithError(nullptr); });
    EXPECT_TRUE(dbtest::stillWaiting(second));  // the first user still holds it
    holder.closeConnection(first);
    ASSERT_TRUE(dbtest::finishes(second));
    auto again = second.get();
    EXPECT_EQ(again, first);
    // The date marks a connection as checked out. It is set while someone holds it and cleared on
    // return.
    EXPECT_TRUE(again->lastConnectionDate().has_value());
    holder.closeConnection(again);
    EXPECT_TRUE(first->isConnected());  // checked in, still open
    EXPECT_FALSE(first->lastConnectionDate().has_value());

    // The synchro check-out draws on the same kept-open object and marks it, rather than opening a
    // second one.
    auto synchro = holder.synchroConnectionWithError(nullptr);
    EXPECT_EQ(synchro, first);
    EXPECT_TRUE(synchro->isSynchroConnection());
    holder.closeConnection(synchro);

    holder.closeAllConnections();
    EXPECT_FALSE(first->isConnected());
    auto fresh = holder.connectionWithError(nullptr);
    // The test still holds the closed object, so its address cannot be reused and a different
    // pointer proves a new object.
    EXPECT_NE(fresh, first);
    EXPECT_EQ(holder.connectionsMutableDictionary().at(kMain), fresh);
}

TEST_F(AppDBConnectionManualClockTest, PerUseModeHandsOutNewConnectionsAndForgetsOnlyTheReturnedOne) {
    AppDBConnection holder;
    holder.setUseGlobalConnection(false);
    auto older = holder.connectionWithError(nullptr);
    ASSERT_TRUE(older);
    auto pending = std::async(std::launch::async, [&] { return holder.connectionWithError(nullptr); });
    EXPECT_TRUE(dbtest::stillWaiting(pending));  // at the gate
    // Exactly 30 seconds opens the gate here although the older connection was never returned.
    // Kept-open mode still waits at 30.
    clock->advance(30);
    ASSERT_TRUE(dbtest::finishes(pending));
    auto newer = pending.get();
    ASSERT_TRUE(newer);
    EXPECT_NE(newer, older);
    // The dictionary has one entry per data source, so the newer connection has replaced the older
    // one there.
    EXPECT_EQ(holder.connectionsMutableDictionary().at(kMain), newer);

    // Returning a connection that is no longer the registered one must leave the entry alone, or
    // the newer connection would be lost while in use.
    holder.closeConnection(older);
    EXPECT_EQ(holder.connectionsMutableDictionary().at(kMain), newer);
    EXPECT_TRUE(newer->isConnected());
    EXPECT_EQ(newer->query("SELECT count(*) AS n FROM t")[0]["n"].integerValue(), 2);

    holder.closeConnection(newer);
    EXPECT_TRUE(holder.connectionsMutableDictionary().empty());
    EXPECT_FALSE(newer->isConnected());
    // A null connection is accepted and changes nothing.
    holder.closeConnection(nullptr);
}

TEST_F(AppDBConnectionManualClockTest, KeptOpenCheckOutHeldOverThirtySecondsCountsAsAbandoned) {
    AppDBConnection holder;
    holder.setUseGlobalConnection(true);
    auto first = holder.connectionWithError(nullptr);
    ASSERT_TRUE(first);
    auto second = std::async(std::launch::async, [&] { return holder.connectionWithError(nullptr); });
    EXPECT_TRUE(dbtest::stillWaiting(second));
    clock->advance(30);
    EXPECT_TRUE(dbtest::stillWaiting(second));  // only a hold of more than 30 seconds is abandoned
    clock->advance(1);
    ASSERT_TRUE(dbtest::finishes(second));
    // The waiter takes over the same object even though its first holder never gave it back.
    EXPECT_EQ(second.get(), first);
}

TEST_F(AppDBConnectionTest, AFailedCreationGivesNoConnectionAndANamedError) {
    AppDBConnection holder;
    ns::Error error;
    // With an error to fill, an unknown data source raises nothing: the exception's reason becomes
    // the domain and its name goes into userInfo.
    EXPECT_FALSE(holder.getDBConnectionForDataSource("nope", &error, false));
    EXPECT_EQ(error.domain, "Database configuration settings not found");
    EXPECT_EQ(error.code, 1);
    EXPECT_EQ(error.userInfo["name"].stringValue(), "NEBDbException");

    // The error is filled beforehand to show that a blank name clears it. The caller then gets no
    // connection and no error, so the result itself must be checked.
    error = ns::Error("stale", 5);
    EXPECT_FALSE(holder.getDBConnectionForDataSource("  ", &error, false));
    EXPECT_TRUE(error.domain.empty());
    EXPECT_EQ(error.code, 0);
}

TEST_F(AppDBConnectionTest, StatementBatchesRunInOneTransaction) {
    ns::Error error;
    EXPECT_TRUE(NEBDbConnection::executeStatementsFromArray(
        {"INSERT INTO t (name) VALUES ('a')", "INSERT INTO t (name) VALUES ('b')"}, &error));
    EXPECT_TRUE(error.domain.empty());
    // Two rows from the set-up plus the two inserted.
    EXPECT_EQ(count(), 4);

    // The second fails: the first is rolled back and the third never runs.
    EXPECT_FALSE(NEBDbConnection::executeStatementsFromArray(
        {"INSERT INTO t (name) VALUES ('first')", "INSERT INTO nosuch VALUES (1)",
         "INSERT INTO t (name) VALUES ('third')"},
        &error));
    EXPECT_EQ(error.domain, "Failed to execute SQL statement. 'no such table: nosuch'");
    EXPECT_EQ(error.code, 0);
    EXPECT_TRUE(error.userInfo.isNil());
    EXPECT_EQ(count(), 4);

    // Without exception handling the failure is raised, after the same rollback.
    try {
        // No error argument is passed, which is what selects raising over returning false.
        NEBDbConnection::executeStatementsFromArray({"INSERT INTO t (name) VALUES ('x')", "DELETE FROM nosuch"});
        ADD_FAILURE() << "no exception";
    } catch (const NEBDbException& e) {
        EXPECT_EQ(e.reason(), "Failed to execute SQL statement. 'no such table: nosuch'");
    }
    EXPECT_EQ(count(), 4);

    // An empty batch returns false but also wipes the stale error, so false does not imply an
    // error text.
    error = ns::Error("stale", 3);
    EXPECT_FALSE(NEBDbConnection::executeStatementsFromArray(std::vector<std::string>{}, &error));
    EXPECT_TRUE(error.domain.empty());
    EXPECT_FALSE(NEBDbConnection::classExecute(" \n "));
    EXPECT_TRUE(NEBDbConnection::classExecute("DELETE FROM t WHERE name = 'a'"));
    // Four rows less the one named 'a'.
    EXPECT_EQ(count(), 3);
}

TEST_F(AppDBConnectionTest, ClassLevelQueriesReturnTheirConnectionEvenWhenTheyRaise) {
    EXPECT_TRUE(NEBDbConnection::classQuery("  ").isNil());
    EXPECT_TRUE(NEBDbConnection::queryStatementsArray({}, nullptr).isNil());
    ns::Value rows = NEBDbConnection::queryStatementsArray(
        {"SELECT name FROM t WHERE 0", "SELECT name FROM t ORDER BY id"}, nullptr);
    // The first select matches nothing, so both rows come from the second.
    ASSERT_EQ(rows.count(), 2u);
    EXPECT_EQ(rows.at(0)["name"].stringValue(), "one");

    // The smallest 64-bit integer has no positive counterpart, so abs fails while the statement
    // runs, not when it is prepared. The connection must be given back on this path too.
    EXPECT_EQ(reasonOf([] {
                  NEBDbConnection::queryStatementsArray({"SELECT 1", "SELECT abs(-9223372036854775808)"}, nullptr);
              }),
              "Failed to execute SQL statement. 'integer overflow'");
    // The gate is free again: a new connection opens at once.
    auto next = std::async(std::launch::async, [] { return NEBDbConnection::initWithDataSource(kMain); });
    ASSERT_TRUE(dbtest::finishes(next));
    next.get()->close();

    ns::Value byKey = NEBDbConnection::dictionaryFromQuery("SELECT * FROM t", HolderRow::staticOrmClass());
    ASSERT_EQ(byKey.count(), 2u);
    auto second = byKey["2"].objectAs<HolderRow>();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->name(), ns::Value("two"));
}

TEST_F(AppDBConnectionTest, AMissingFileIsInstalledFromTheBundleWithItsProgressList) {
    // The file is created in the bundle and not in the library, so opening the data source has to
    // install it first.
    dbtest::createDatabase(bundle + "/Copied.sqlite", NEBDbConnection::databaseKey(),
                           "CREATE TABLE c (x INTEGER); INSERT INTO c VALUES (42);");
    auto connection = NEBDbConnection::initWithDataSource("copied");
    EXPECT_EQ(connection->getDatasourceFile(), dbtest::libraryFile("Copied.sqlite"));
    EXPECT_EQ(connection->query("SELECT x FROM c")[0]["x"].integerValue(), 42);
    connection->close();

    std::optional<ns::Value> progress = ns::PropertyList::readFile(DatabaseScriptsBundle::getPlistPath());
    ASSERT_TRUE(progress);
    // The progress list is nested by "3.6" and then by data source. A freshly installed file
    // starts with an empty SCRIPT array.
    const ns::Value& entry = (*progress)["3.6"]["copied"];
    EXPECT_TRUE(entry["SCRIPT"].isArray());
    EXPECT_EQ(entry["SCRIPT"].count(), 0u);
    EXPECT_TRUE(entry["PROCEDURE"].isArray());

    // Nothing is copied over a file that is there, nor for blank arguments.
    ns::Error error;
    EXPECT_FALSE(DatabaseScriptsBundle::copyDatabaseFile("Copied.sqlite", dbtest::libraryFile("Copied.sqlite"),
                                                         "copied", &error));
    EXPECT_FALSE(DatabaseScriptsBundle::copyDatabaseFile("", dbtest::libraryFile("Other.sqlite"), "copied", &error));
    EXPECT_FALSE(ns::FileManager::defaultManager().fileExists(dbtest::libraryFile("Other.sqlite")));
}

TEST_F(AppDBConnectionTest, ThePoolKeepsOneConnectionPerDataSource) {
    NEBDbConnectionPool pool;
    auto connection = pool.connection(kMain);
    EXPECT_EQ(pool.connection(kMain), connection);
    // Closing keeps the objects in the pool, so the next request reopens the same one; destoryAll
    // below drops them, and the next request makes a new one.
    pool.closeAll();
    EXPECT_FALSE(connection->isConnected());
    EXPECT_EQ(pool.connection(kMain), connection);  // reopened
    EXPECT_TRUE(connection->isConnected());
    connection->close();
    pool.destoryAll();
    auto fresh = pool.connection(kMain);
    EXPECT_NE(fresh, connection);
    // The pool raises for an unknown data source, unlike the holder, which reports it through its
    // error argument.
    EXPECT_THROW(pool.connection("nope"), NEBDbException);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
