#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

#include "DbTestSupport.h"
#include "GeneralClasses/Globals.h"
#include "RecordingGlobalsDelegate.h"
#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "Synchro/SynchroDB.h"
#include "ns/Clock.h"
#include "ns/Crypto.h"
#include "ns/Log.h"
#include "ns/PathWatch.h"
#include "ns/PropertyList.h"
#include "ns/Strings.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBException.h"

namespace {
namespace ORVAN_TEST_FILE {

using dbtest::kMain;
using dbtest::reasonOf;

namespace {

const std::string kText5 = "Failed to open database connection";
const std::string kText7 = "No priviliges to execute SQL statement";
const std::string kText8 = "Failed to execute SQL statement";

class NEBDbConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        bundle = dbtest::useDatabaseBundle();
        dbtest::createMainDatabase();
        delegate = std::make_shared<RecordingGlobalsDelegate>();
        delegate->setIuserCode("U7");
        Globals::sharedSingletonInstance()->setGlobalsDelegate(delegate);
        Globals::sharedSingletonInstance()->setPda("PDA-1");
    }
    void TearDown() override { Globals::sharedSingletonInstance()->setGlobalsDelegate(nullptr); }

    std::string bundle;
    std::shared_ptr<RecordingGlobalsDelegate> delegate;
};

// Runs the test's clock by hand: waits at the gate end only when the test moves time.
class NEBDbConnectionManualClockTest : public NEBDbConnectionTest {
protected:
    void SetUp() override {
        ns::Clock::setCurrent(clock);
        NEBDbConnectionTest::SetUp();
    }
    void TearDown() override {
        NEBDbConnectionTest::TearDown();
        ns::Clock::setCurrent(nullptr);
    }
    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
};

}  // namespace

TEST(NEBDbConnectionErrors, TextsOfTheCodes) {
    EXPECT_EQ(NEBDbConnection::getDBConnectionErrorStringFor(1), "Database configuration settings not found");
    EXPECT_EQ(NEBDbConnection::getDBConnectionErrorStringFor(6), "Failed to decrypt database file");
    EXPECT_EQ(NEBDbConnection::getDBConnectionErrorStringFor(9), "Failed to close database connection");
    EXPECT_EQ(NEBDbConnection::getDBConnectionErrorStringFor(42), "DB Connection Error 42");
    EXPECT_EQ(NEBDbConnection::getDBConnectionErrorStringFor(INT64_MAX), "Unknown DB Connection Error.");
}

TEST_F(NEBDbConnectionTest, CreationFailuresRaiseTheirCodeAndAreRecorded) {
    struct Case {
        const char* dataSource;
        std::int64_t code;
    };
    const Case cases[] = {
        {"nope", kNEBDbErrorNoConfiguration},         // no section
        {"bad_type", kNEBDbErrorWrongParameters},     // type is not sqlite
        {"no_database", kNEBDbErrorWrongParameters},  // no file name
        {"readonly_missing", kNEBDbErrorFileNotExists},
        {"not_in_bundle", kNEBDbErrorCannotCopy},  // neither in the library folder nor in the bundle
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataSource);
        try {
            NEBDbConnection::initWithDataSource(c.dataSource);
            ADD_FAILURE() << "no exception";
        } catch (const NEBDbException& e) {
            EXPECT_EQ(e.name(), "NEBDbException");
            EXPECT_EQ(e.reason(), NEBDbConnection::getDBConnectionErrorStringFor(c.code));
            EXPECT_TRUE(e.userInfo().isNil());
        }
        ASSERT_FALSE(delegate->errors().empty());
        const ns::Error recorded = delegate->errors().back();
        EXPECT_EQ(recorded.code, c.code);
        EXPECT_EQ(recorded.userInfo["NSLocalizedRecoverySuggestion"].stringValue(), c.dataSource);
    }
    EXPECT_EQ(delegate->errors().size(), std::size(cases));
}

TEST_F(NEBDbConnectionTest, EncryptedFileIsUnreadableWithoutTheKeyAndReadableThroughTheConnection) {
    dbtest::RawResult unkeyed = dbtest::raw(dbtest::libraryFile(dbtest::kMainFile), "", "SELECT count(*) FROM t");
    EXPECT_EQ(unkeyed.rc, SQLITE_NOTADB);
    EXPECT_NE(unkeyed.message.find("not a database"), std::string::npos) << unkeyed.message;

    auto connection = NEBDbConnection::initWithDataSource(kMain);
    EXPECT_TRUE(connection->isConnected());
    EXPECT_TRUE(connection->lastConnectionDate().has_value());
    ns::Array rows = connection->query("SELECT name FROM t ORDER BY id");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1]["name"].stringValue(), "two");
    // The probe's failed query is the one error of a first open of an encrypted file; it is recorded, not logged.
    ASSERT_EQ(delegate->errors().size(), 1u);
    EXPECT_EQ(delegate->errors()[0].code, kNEBDbErrorExecuteFailed);

    connection->close();
    EXPECT_FALSE(connection->isConnected());
    EXPECT_FALSE(connection->lastConnectionDate().has_value());
    EXPECT_EQ(dbtest::raw(dbtest::libraryFile(dbtest::kMainFile), "", "SELECT 1 FROM t").rc, SQLITE_NOTADB);
}

TEST_F(NEBDbConnectionTest, AFileEncryptedWithAnotherKeyCannotBeDecrypted) {
    dbtest::createDatabase(dbtest::libraryFile("WrongKey.sqlite"), "another+key", "CREATE TABLE w (x INTEGER);");
    NEBDbConnection::initWithDataSource(kMain)->close();  // the process now knows its files are encrypted
    EXPECT_EQ(reasonOf([] { NEBDbConnection::initWithDataSource("wrong_key"); }), "Failed to decrypt database file");
    // The failed open gave the gate back: the next opener does not wait.
    auto next = std::async(std::launch::async, [] { return NEBDbConnection::initWithDataSource(kMain); });
    ASSERT_TRUE(dbtest::finishes(next));
    EXPECT_TRUE(next.get()->isConnected());
}

// What the sqlcipher shell answers to the script on the file (its standard output).
std::string sqlcipherShell(const std::string& path, const std::string& script) {
    const std::string scriptFile = path + ".script";
    {
        std::ofstream out(scriptFile);
        out << script;
    }
    std::string output;
    if (FILE* shell = popen(("sqlcipher -batch '" + path + "' < '" + scriptFile + "' 2>&1").c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, shell)) output += buffer;
        pclose(shell);
    }
    std::filesystem::remove(scriptFile);
    return output;
}

TEST_F(NEBDbConnectionTest, TheKeyIsDerivedOncePerFileAndTheFileStaysKeyedByThePassphrase) {
    const std::uint64_t before = NEBDbConnection::keyDerivationCountForTesting();
    for (int i = 0; i < 5; ++i) {
        auto connection = NEBDbConnection::initWithDataSource(kMain);
        connection->execute("INSERT INTO t (name) VALUES ('again')");
        connection->close();
    }
    EXPECT_EQ(NEBDbConnection::keyDerivationCountForTesting() - before, 1u);

    // Another program opens the file with the passphrase, as before.
    const std::string key =
        ns::replacingOccurrences(NEBDbConnection::databaseKey(), "'", "''", ns::CompareOptions::literal);
    EXPECT_EQ(sqlcipherShell(dbtest::libraryFile(dbtest::kMainFile),
                             "PRAGMA key = '" + key + "';\nSELECT count(*) FROM t;\n"),
              "7\n");
    EXPECT_EQ(dbtest::rawCount(dbtest::libraryFile(dbtest::kMainFile), "t"), 7);
}

TEST_F(NEBDbConnectionTest, AKeptKeyThatNoLongerOpensTheFileFailsAsADecryptionFailure) {
    const std::string path = dbtest::libraryFile(dbtest::kMainFile);
    NEBDbConnection::initWithDataSource(kMain)->close();  // its key is now kept

    // The file is replaced by one with the same salt under another key: the kept key must not open it.
    std::string salt;
    {
        std::ifstream in(path, std::ios::binary);
        char bytes[16];
        ASSERT_TRUE(in.read(bytes, 16));
        salt = ns::hexString(ns::Data(bytes, bytes + 16));
    }
    std::filesystem::remove(path);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    const std::string other = "PRAGMA key = \"x'" + std::string(64, 'a') + salt +
                              "'\";"
                              "CREATE TABLE t (id INTEGER PRIMARY KEY, name VARCHAR(50));";
    EXPECT_EQ(sqlite3_exec(db, other.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    EXPECT_EQ(reasonOf([] { NEBDbConnection::initWithDataSource(kMain); }), "Failed to decrypt database file");

    // A file made again under the passphrase opens.
    dbtest::createMainDatabase();
    auto connection = NEBDbConnection::initWithDataSource(kMain);
    EXPECT_EQ(connection->query("SELECT count(*) AS n FROM t")[0]["n"].integerValue(), 2);
}

TEST_F(NEBDbConnectionTest, AKeptHandleIsNotTakenOnceTheSettingsReadAnotherKey) {
    const std::string settings = bundle + "/GeneralAppSettings.plist";
    std::string original;
    {
        std::ifstream in(settings);
        original.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    auto useSettings = [&](const std::string& text) {
        std::ofstream(settings, std::ios::trunc) << text;
        GeneralAppSettingsPlist::resetCacheForTesting();  // as a restart with these settings reads them
    };
    NEBDbConnection::initWithDataSource(kMain)->close();  // the handle is kept, keyed with the passphrase
    const std::string key = NEBDbConnection::databaseKey();
    ASSERT_FALSE(key.empty());

    // Another passphrase in the settings: the kept handle is not taken, and the file does not open under it.
    useSettings(ns::replacingOccurrences(original, key, "another passphrase", ns::CompareOptions::literal));
    ASSERT_EQ(NEBDbConnection::databaseKey(), "another passphrase");
    const std::uint64_t handles = NEBDbConnection::handleOpenCountForTesting();
    EXPECT_EQ(reasonOf([] { NEBDbConnection::initWithDataSource(kMain); }), "Failed to decrypt database file");
    EXPECT_EQ(NEBDbConnection::handleOpenCountForTesting() - handles, 1u);

    // The passphrase back: the file opens again.
    useSettings(original);
    auto connection = NEBDbConnection::initWithDataSource(kMain);
    EXPECT_EQ(connection->query("SELECT count(*) AS n FROM t")[0]["n"].integerValue(), 2);
}

TEST_F(NEBDbConnectionTest, AClosedConnectionsHandleServesTheNextOpenerOfTheSameFileAsItIsNow) {
    const std::string path = dbtest::libraryFile(dbtest::kMainFile);
    auto count = [] {
        auto connection = NEBDbConnection::initWithDataSource(kMain);
        const long long n = connection->query("SELECT count(*) AS n FROM t")[0]["n"].integerValue();
        connection->close();
        return n;
    };
    const std::uint64_t handles = NEBDbConnection::handleOpenCountForTesting();
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(NEBDbConnection::handleOpenCountForTesting() - handles, 1u);

    // Another program's write in between is seen.
    ASSERT_EQ(dbtest::raw(path, NEBDbConnection::databaseKey(), "INSERT INTO t (name) VALUES ('raw')").rc, SQLITE_OK);
    EXPECT_EQ(count(), 3);

    // A connection closed inside its transaction leaves nothing of it, and its handle is not kept.
    auto open = NEBDbConnection::initWithDataSource(kMain);
    open->beginTransaction();
    open->execute("INSERT INTO t (name) VALUES ('never')");
    open->close();
    EXPECT_EQ(count(), 3);
    EXPECT_EQ(NEBDbConnection::handleOpenCountForTesting() - handles, 2u);

    // The file replaced: the next opener reads the new one.
    dbtest::createMainDatabase();
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(NEBDbConnection::handleOpenCountForTesting() - handles, 3u);

    // Replaced while a connection had it open, or while a connection made before was closed: whoever opens next
    // reads the new file.
    auto holding = NEBDbConnection::initWithDataSource(kMain);
    dbtest::createMainDatabase();
    ASSERT_EQ(dbtest::raw(path, NEBDbConnection::databaseKey(), "INSERT INTO t (name) VALUES ('new')").rc, SQLITE_OK);
    holding->close();
    EXPECT_EQ(count(), 3);
    auto reopened = NEBDbConnection::initWithDataSource(kMain);
    reopened->close();
    dbtest::createMainDatabase();
    reopened->open();
    EXPECT_EQ(reopened->query("SELECT count(*) AS n FROM t")[0]["n"].integerValue(), 2);
    reopened->close();
    EXPECT_EQ(NEBDbConnection::handleOpenCountForTesting() - handles, 5u);
}

// A connection made for each use finds the kept handle's file without looking along the path while nothing that
// could make the path lead elsewhere happened; a folder on the way renamed or replaced is seen.
TEST_F(NEBDbConnectionTest, AConnectionForEachUseLooksForItsFileOnlyAfterAChangeOnTheWayToIt) {
    namespace fs = std::filesystem;
    const fs::path path = dbtest::libraryFile(dbtest::kMainFile);
    // Without a watch (none can be set up here) every use looks, which other tests cover.
    if (!ns::PathWatch(path.string()).isWatching()) GTEST_SKIP() << "no path watch here";
    const fs::path folder = path.parent_path();
    const fs::path moved = folder.string() + "-moved";
    auto count = [] {
        auto connection = NEBDbConnection::initWithDataSource(kMain);
        const long long n = connection->query("SELECT count(*) AS n FROM t")[0]["n"].integerValue();
        connection->close();
        return n;
    };
    EXPECT_EQ(count(), 2);
    const std::uint64_t handles = NEBDbConnection::handleOpenCountForTesting();
    const std::uint64_t looks = NEBDbConnection::fileLookCountForTesting();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(count(), 2);
    // Other files of the folder come and go, as the journal and the settings lists do.
    std::ofstream(folder / "other.plist") << "x";
    fs::rename(folder / "other.plist", folder / "other2.plist");
    fs::remove(folder / "other2.plist");
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(NEBDbConnection::fileLookCountForTesting(), looks);
    EXPECT_EQ(NEBDbConnection::handleOpenCountForTesting(), handles);

    // The folder renamed, and a copy holding a row more put in its place: the next opener opens the copy.
    fs::rename(folder, moved);
    fs::copy(moved, folder, fs::copy_options::recursive);
    ASSERT_EQ(dbtest::raw(path.string(), NEBDbConnection::databaseKey(), "INSERT INTO t (name) VALUES ('copy')").rc,
              SQLITE_OK);
    EXPECT_EQ(count(), 3);
    EXPECT_EQ(NEBDbConnection::handleOpenCountForTesting(), handles + 1);

    // A folder above renamed away and back: the file is looked for again, found the same, and its handle taken.
    const fs::path above = folder.parent_path();
    const std::uint64_t looked = NEBDbConnection::fileLookCountForTesting();
    fs::rename(above, above.string() + "-away");
    fs::rename(above.string() + "-away", above);
    EXPECT_EQ(count(), 3);
    EXPECT_GT(NEBDbConnection::fileLookCountForTesting(), looked);
    EXPECT_EQ(NEBDbConnection::handleOpenCountForTesting(), handles + 1);
    fs::remove_all(moved);
}

TEST_F(NEBDbConnectionTest, APlainFirstFileMeansNoKeyForTheRestOfTheProcess) {
    std::string plain = dbtest::libraryFile("Plain.sqlite");
    dbtest::createDatabase(plain, "", "CREATE TABLE p (x INTEGER);");
    auto connection = NEBDbConnection::initWithDataSource("plain");
    connection->execute("INSERT INTO p VALUES (1)");
    connection->close();
    EXPECT_EQ(dbtest::raw(plain, "", "SELECT count(*) FROM p").rows[0][0], "1");  // still plain

    // The encrypted main file now opens without the key and cannot be read.
    auto encrypted = NEBDbConnection::initWithDataSource(kMain);
    std::string reason = reasonOf([&] { encrypted->query("SELECT * FROM t"); });
    EXPECT_EQ(reason.rfind(kText8 + ". '", 0), 0u) << reason;
    EXPECT_NE(reason.find("not a database"), std::string::npos) << reason;
}

TEST_F(NEBDbConnectionTest, ExecuteAnswersTheRowIdOfAnInsertAndYesOtherwise) {
    auto connection = NEBDbConnection::initWithDataSource(kMain);
    ns::Value rowId = connection->execute("  \n\tinsert into t (name) values ('three')");
    EXPECT_TRUE(rowId.isInteger());
    EXPECT_EQ(rowId.integerValue(), 3);
    ns::Value updated = connection->execute("UPDATE t SET name = 'uno' WHERE id = 1");
    EXPECT_TRUE(updated.isBool());
    EXPECT_TRUE(updated.boolValue());
    EXPECT_EQ(connection->query("SELECT name FROM t WHERE id = 1")[0]["name"].stringValue(), "uno");
}

TEST_F(NEBDbConnectionTest, RejectedStatementRaisesError8WithSQLiteMessageAndIsRecorded) {
    // Database logging is off in this build: nothing is written, yet every error is recorded.
    std::vector<std::string> lines;
    std::mutex linesMutex;
    ns::Log::setSink([&](std::string_view line) {
        std::lock_guard lock(linesMutex);
        lines.emplace_back(line);
    });
    auto connection = NEBDbConnection::initWithDataSource(kMain);
    std::size_t before = delegate->errors().size();
    EXPECT_EQ(reasonOf([&] { connection->execute("UPDATE nosuch SET x = 1"); }),
              "Failed to execute SQL statement. 'no such table: nosuch'");
    ASSERT_EQ(delegate->errors().size(), before + 1);
    const ns::Error recorded = delegate->errors().back();
    EXPECT_EQ(recorded.domain, "NEBDbException - 'no such table: nosuch'");
    EXPECT_EQ(recorded.code, kNEBDbErrorExecuteFailed);
    EXPECT_EQ(recorded.userInfo["NSLocalizedFailureReason"].stringValue(),
              "Failed to execute SQL statement. 'no such table: nosuch'");
    EXPECT_EQ(recorded.userInfo["NSLocalizedDescription"].stringValue(),
              "Failed to execute SQL statement. 'no such table: nosuch'. \nUPDATE nosuch SET x = 1");
    EXPECT_EQ(recorded.userInfo["NSLocalizedRecoverySuggestion"].stringValue(), "UPDATE nosuch SET x = 1");
    EXPECT_EQ(recorded.userInfo["Pda"].stringValue(), "PDA-1");
    EXPECT_EQ(recorded.userInfo["UserID"].stringValue(), "U7");
    // The connection stays usable.
    EXPECT_EQ(connection->query("SELECT count(*) AS n FROM t")[0]["n"].integerValue(), 2);
    ns::Log::setSink({});
    EXPECT_TRUE(lines.empty());
}

TEST_F(NEBDbConnectionTest, PrivilegesAreCheckedForEveryStatementBeforeAnyRuns) {
    auto connection = NEBDbConnection::initWithDataSource("select_only");  // SELECT, PRAGMA, INSERT
    EXPECT_EQ(connection->query("select count(*) AS n from t")[0]["n"].integerValue(), 2);
    EXPECT_EQ(reasonOf([&] { connection->execute("UPDATE t SET name = 'x'"); }), kText7);
    EXPECT_EQ(reasonOf([&] { connection->query("WITH w AS (SELECT 1) SELECT * FROM w"); }), kText7);
    // BEGIN, COMMIT and ROLLBACK are always allowed.
    connection->beginTransaction();
    connection->rollbackTransaction();

    // The second statement is not allowed: the first does not run either.
    EXPECT_EQ(reasonOf([&] { connection->execute("INSERT INTO t (name) VALUES ('a'); DELETE FROM t"); }), kText7);
    EXPECT_EQ(reasonOf([&] { connection->execute("INSERT INTO t (name) VALUES ('a');\n  delete from t;"); }), kText7);
    EXPECT_EQ(connection->query("SELECT count(*) AS n FROM t")[0]["n"].integerValue(), 2);
    // A ";" inside a literal does not start a statement; allowed statements all run.
    connection->execute("INSERT INTO t (name) VALUES ('a; DELETE FROM t'); INSERT INTO t (name) VALUES ('b');");
    EXPECT_EQ(connection->query("SELECT count(*) AS n FROM t")[0]["n"].integerValue(), 4);
    EXPECT_EQ(delegate->errors().back().code, kNEBDbErrorNoPrivileges);
}

TEST_F(NEBDbConnectionTest, ATextThatRanBeforeIsCheckedAgainstEachConnectionsPrivileges) {
    // What a connection keeps of a text it ran (its statement and word) must not carry another connection's
    // verdict: the same texts, run twice on an unlimited connection, are judged again on a limited one.
    const std::string update = "UPDATE t SET name = 'x' WHERE id = 0";
    const std::string insert = "INSERT INTO t (name) VALUES ('again')";
    auto unlimited = NEBDbConnection::initWithDataSource(kMain);
    for (int i = 0; i < 2; ++i) {
        unlimited->execute(update);
        EXPECT_EQ(unlimited->execute(insert).integerValue(), 3 + i);  // the new row id, also when kept
    }
    unlimited->close();
    auto limited = NEBDbConnection::initWithDataSource("select_only");  // SELECT, PRAGMA, INSERT
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(reasonOf([&] { limited->execute(update); }), kText7);
        EXPECT_EQ(limited->execute(insert).integerValue(), 5 + i);
    }
    limited->close();
    EXPECT_EQ(dbtest::rawCount(dbtest::libraryFile(dbtest::kMainFile), "t WHERE name = 'again'"), 4);
}

TEST_F(NEBDbConnectionTest, ReadOnlyDataSourceRefusesEveryExecuteButQueries) {
    dbtest::createDatabase(bundle + "/ReadOnly.sqlite", "", "CREATE TABLE r (x INTEGER); INSERT INTO r VALUES (5);");
    auto connection = NEBDbConnection::initWithDataSource("readonly");
    EXPECT_TRUE(connection->isReadonly());
    EXPECT_EQ(connection->getDatasourceFile(), bundle + "/ReadOnly.sqlite");
    EXPECT_EQ(connection->query("SELECT x FROM r")[0]["x"].integerValue(), 5);
    EXPECT_EQ(reasonOf([&] { connection->execute("SELECT 1"); }), kText7);
    EXPECT_EQ(reasonOf([&] { connection->beginTransaction(); }), kText7);
}

TEST_F(NEBDbConnectionTest, LimitedDataSourcesStillOpenAndKeyTheirEncryptedFile) {
    // The connection's own probe and key statements are not the caller's: neither the privileges nor the read-only
    // flag may keep the file from being opened, while every statement of a caller stays limited.
    std::optional<ns::Value> sections = ns::PropertyList::readFile(bundle + "/db.plist");
    ASSERT_TRUE(sections && sections->isDictionary());
    sections->set("select_strictly", ns::Value{{"type", ns::Value("sqlite")},
                                               {"database", ns::Value(dbtest::kMainFile)},
                                               {"privileges", ns::Value::array({ns::Value("SELECT")})}});
    sections->set("readonly_encrypted", ns::Value{{"type", ns::Value("sqlite")},
                                                  {"database", ns::Value("ReadOnlyEncrypted.sqlite")},
                                                  {"readonly", ns::Value(true)}});
    testsupport::writePlist(bundle + "/db.plist", *sections);
    dbtest::createDatabase(bundle + "/ReadOnlyEncrypted.sqlite", NEBDbConnection::databaseKey(),
                           "CREATE TABLE t (id INTEGER PRIMARY KEY, name VARCHAR(50)); INSERT INTO t (name) VALUES "
                           "('one'), ('two');");

    // The first opens the file of a process that has not probed yet: the probe runs under that data source.
    for (const char* dataSource : {"select_strictly", "readonly_encrypted"}) {
        SCOPED_TRACE(dataSource);
        std::shared_ptr<NEBDbConnection> connection;
        ASSERT_EQ(reasonOf([&] { connection = NEBDbConnection::initWithDataSource(dataSource); }), "");
        EXPECT_EQ(connection->query("SELECT name FROM t WHERE id = 2")[0]["name"].stringValue(), "two");
        EXPECT_EQ(reasonOf([&] { connection->execute("UPDATE t SET name = 'x'"); }), kText7);
        EXPECT_EQ(reasonOf([&] { connection->query("PRAGMA cipher_version"); }),
                  std::string(dataSource) == "select_strictly" ? kText7 : "");
        EXPECT_EQ(connection->query("SELECT count(*) AS n FROM t WHERE name = 'x'")[0]["n"].integerValue(), 0);
        connection->close();
    }
}

// The list is read once for each main bundle (a bundle's resources do not change while it is the application's):
// a connection made after the main bundle was set takes its data source's section as that bundle's list holds it.
TEST_F(NEBDbConnectionTest, AConnectionTakesItsDataSourcesSectionAsTheMainBundlesListHoldsIt) {
    std::optional<ns::Value> original = ns::PropertyList::readFile(bundle + "/db.plist");
    ASSERT_TRUE(original && original->isDictionary());
    dbtest::createDatabase(bundle + "/ReadOnlyEncrypted.sqlite", NEBDbConnection::databaseKey(),
                           "CREATE TABLE r (x INTEGER); INSERT INTO r VALUES (5);");
    const ns::Value mainFile(dbtest::kMainFile);
    struct Case {
        const char* change;
        ns::Value section;   // nil: no section of that name
        const char* reason;  // "" when the connection opens
        bool readonly;
        bool selectOnly;
    } cases[] = {
        {"plain", ns::Value{{"type", ns::Value("sqlite")}, {"database", mainFile}}, "", false, false},
        {"limited to SELECT",
         ns::Value{{"type", ns::Value("sqlite")},
                   {"database", mainFile},
                   {"privileges", ns::Value::array({ns::Value("SELECT")})}},
         "", false, true},
        {"read-only file of the bundle",
         ns::Value{{"type", ns::Value("sqlite")},
                   {"database", ns::Value("ReadOnlyEncrypted.sqlite")},
                   {"readonly", ns::Value(true)}},
         "", true, false},
        {"not sqlite", ns::Value{{"type", ns::Value("other")}, {"database", mainFile}}, "Wrong parameters", false,
         false},
        {"removed", ns::Value(), "Database configuration settings not found", false, false},
        {"plain again", ns::Value{{"type", ns::Value("sqlite")}, {"database", mainFile}}, "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        ns::Value sections = *original;
        if (!c.section.isNil()) sections.set("changing", c.section);
        testsupport::writePlist(bundle + "/db.plist", sections);
        testsupport::useBundle(bundle);  // the bundle as a new run of the program finds it
        std::shared_ptr<NEBDbConnection> connection;
        const std::string reason = reasonOf([&] { connection = NEBDbConnection::initWithDataSource("changing"); });
        if (*c.reason) {
            EXPECT_EQ(reason.substr(0, std::string(c.reason).size()), c.reason) << reason;
            continue;
        }
        ASSERT_EQ(reason, "");
        EXPECT_EQ(connection->isReadonly(), c.readonly);
        EXPECT_EQ(connection->getDatasourceFile(),
                  c.readonly ? bundle + "/ReadOnlyEncrypted.sqlite" : dbtest::libraryFile(dbtest::kMainFile));
        if (!c.readonly) {
            EXPECT_EQ(reasonOf([&] { connection->execute("UPDATE t SET name = name WHERE id = 0"); }),
                      c.selectOnly ? kText7 : "");
        }
        connection->close();
    }
}

TEST_F(NEBDbConnectionTest, TransactionsCommitRollBackAndDoNotNest) {
    auto connection = NEBDbConnection::initWithDataSource(kMain);
    connection->beginTransaction();
    connection->execute("INSERT INTO t (name) VALUES ('kept')");
    connection->commitTransaction();
    connection->beginTransaction();
    connection->execute("INSERT INTO t (name) VALUES ('dropped')");
    EXPECT_EQ(reasonOf([&] { connection->beginTransaction(); }),
              "Failed to execute SQL statement. 'cannot start a transaction within a transaction'");
    connection->rollbackTransaction();
    connection->close();
    EXPECT_EQ(dbtest::rawCount(dbtest::libraryFile(dbtest::kMainFile), "t WHERE name = 'kept'"), 1);
    EXPECT_EQ(dbtest::rawCount(dbtest::libraryFile(dbtest::kMainFile), "t WHERE name = 'dropped'"), 0);
}

TEST_F(NEBDbConnectionTest, RepeatedStatementsArePreparedOnceAndKeptWithTheHandle) {
    auto connection = NEBDbConnection::initWithDataSource(kMain);
    std::uint64_t before = NEBDbConnection::preparedStatementCountForTesting();
    for (int i = 0; i < 200; ++i) connection->execute("INSERT INTO t (name) VALUES ('same')");
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(connection->query("SELECT count(*) AS n FROM t")[0]["n"].integerValue(), 202);
    EXPECT_EQ(NEBDbConnection::preparedStatementCountForTesting() - before, 2u);
    // A text that fails to prepare is not kept.
    EXPECT_FALSE(reasonOf([&] { connection->execute("INSERT INTO nosuch VALUES (1)"); }).empty());
    EXPECT_FALSE(reasonOf([&] { connection->execute("INSERT INTO nosuch VALUES (1)"); }).empty());
    EXPECT_EQ(NEBDbConnection::preparedStatementCountForTesting() - before, 4u);
    // The handle is kept at the close with its statements: the next opener of the file prepares nothing again.
    connection->close();
    EXPECT_FALSE(connection->isConnected());
    auto again = NEBDbConnection::initWithDataSource(kMain);
    EXPECT_EQ(again->query("SELECT count(*) AS n FROM t")[0]["n"].integerValue(), 202);
    EXPECT_EQ(NEBDbConnection::preparedStatementCountForTesting() - before, 4u);
    // A close that cannot keep the handle (a transaction left open) finalizes them, or SQLite would refuse to close.
    again->beginTransaction();
    EXPECT_NO_THROW(again->close());
    auto third = NEBDbConnection::initWithDataSource(kMain);
    EXPECT_EQ(third->query("SELECT count(*) AS n FROM t")[0]["n"].integerValue(), 202);
    EXPECT_GT(NEBDbConnection::preparedStatementCountForTesting() - before, 4u);  // a new handle prepares anew
}

TEST_F(NEBDbConnectionTest, GateLetsOneConnectionUseTheHandleAtATime) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 5;
    std::atomic<int> active{0};
    std::atomic<int> mostActive{0};
    std::vector<std::future<void>> workers;
    for (int w = 0; w < kThreads; ++w) {
        workers.push_back(std::async(std::launch::async, [&, w] {
            for (int round = 0; round < kRounds; ++round) {
                auto connection = NEBDbConnection::initWithDataSource(kMain);
                int now = ++active;
                int seen = mostActive;
                while (now > seen && !mostActive.compare_exchange_weak(seen, now)) {
                }
                connection->execute("INSERT INTO t (name) VALUES ('w" + std::to_string(w) + "')");
                connection->query("SELECT count(*) FROM t");
                --active;
                connection->close();
            }
        }));
    }
    for (auto& worker : workers) {
        ASSERT_TRUE(dbtest::finishes(worker));
        worker.get();
    }
    EXPECT_EQ(mostActive.load(), 1);
    EXPECT_EQ(dbtest::rawCount(dbtest::libraryFile(dbtest::kMainFile), "t"), 2 + kThreads * kRounds);
}

TEST_F(NEBDbConnectionManualClockTest, AStaleHolderIsTakenOverAndCanNoLongerTouchTheHandle) {
    auto first = NEBDbConnection::initWithDataSource(kMain);
    auto second = std::async(std::launch::async, [] { return NEBDbConnection::initWithDataSource(kMain); });
    EXPECT_TRUE(dbtest::stillWaiting(second));
    clock->advance(20);
    EXPECT_TRUE(dbtest::stillWaiting(second));
    clock->advance(10);
    ASSERT_TRUE(dbtest::finishes(second));
    auto taker = second.get();
    EXPECT_TRUE(taker->isConnected());
    EXPECT_FALSE(first->isConnected());

    std::string reason = reasonOf([&] { first->execute("INSERT INTO t (name) VALUES ('late')"); });
    EXPECT_EQ(reason.rfind(kText5 + ". '", 0), 0u) << reason;
    EXPECT_NE(reason.find("taken over"), std::string::npos) << reason;
    EXPECT_FALSE(reasonOf([&] { first->query("SELECT * FROM t"); }).empty());

    // The old holder's close leaves the new holder's handle alone.
    first->close();
    EXPECT_EQ(taker->query("SELECT count(*) AS n FROM t")[0]["n"].integerValue(), 2);
    taker->execute("INSERT INTO t (name) VALUES ('new')");
    taker->close();
    EXPECT_EQ(dbtest::rawCount(dbtest::libraryFile(dbtest::kMainFile), "t"), 3);

    // The taken-over object may open again.
    first->open();
    EXPECT_TRUE(first->isConnected());
    EXPECT_EQ(first->query("SELECT count(*) AS n FROM t")[0]["n"].integerValue(), 3);
}

TEST_F(NEBDbConnectionManualClockTest, AStatementThatCannotBePreparedFailsAtOnceWithoutWaitingForTheClock) {
    struct Case {
        const char* sql;
        const char* message;  // SQLite's own words, carried in the reason
    };
    const Case cases[] = {
        {"SELEC name FROM t", "syntax error"},
        {"SELECT nosuch FROM t", "no such column: nosuch"},
        {"SELECT name FROM t AS a JOIN t AS b ON a.id = b.id", "ambiguous column name: name"},
        {"SELECT * FROM nosuch", "no such table: nosuch"},
    };
    auto connection = NEBDbConnection::initWithDataSource(kMain);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        auto reason = std::async(std::launch::async, [&] { return reasonOf([&] { connection->query(c.sql); }); });
        const bool failedAtOnce = reason.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        EXPECT_TRUE(failedAtOnce) << "the query waits for the clock";
        // A query left waiting is let go by moving time, so that the test ends either way.
        for (int i = 0; i < 10 && reason.wait_for(std::chrono::seconds(1)) != std::future_status::ready; ++i)
            clock->advance(1);
        const std::string text = reason.get();
        EXPECT_EQ(text.rfind(kText8 + ". '", 0), 0u) << text;
        EXPECT_NE(text.find(c.message), std::string::npos) << text;
    }
    // The connection is still usable.
    EXPECT_EQ(connection->query("SELECT count(*) AS n FROM t")[0]["n"].integerValue(), 2);
}

// Another program holds the encrypted file locked (a write of its own) while a connection opens it. The opening
// waits for the lock to go, in real time whatever the clock says (the test's clock is a manual one, as in the
// application's record tests), and reads the file; a lock held past that wait is reported as the locked file it
// is, never as a file the key cannot decrypt.
TEST_F(NEBDbConnectionManualClockTest, AFileLockedByAnotherProgramIsWaitedForAndNeverTakenForAWrongKey) {
    const std::string path = dbtest::libraryFile(dbtest::kMainFile);
    const struct {
        const char* what;
        bool letGoSoon;  // the holder lets go after a moment, else only once the opening has answered
    } cases[] = {{"a lock let go after a moment", true}, {"a lock held on", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dbtest::createMainDatabase();  // a new file: the handle of the case before is not taken as it stands
        sqlite3* holder = nullptr;
        ASSERT_EQ(dbtest::rawOpen(path, NEBDbConnection::databaseKey(), &holder), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        std::promise<void> answered;
        std::thread letGo([&, shared = answered.get_future().share()] {
            if (c.letGoSoon)
                std::this_thread::sleep_for(std::chrono::seconds(1));
            else
                shared.wait();
            sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(holder);
        });
        auto opening = std::async(std::launch::async, [] {
            std::string reason;
            long long rows = -1;
            try {
                auto connection = NEBDbConnection::initWithDataSource(kMain);
                rows = connection->query("SELECT count(*) AS n FROM t")[0]["n"].integerValue();
                connection->close();
            } catch (const ns::Exception& e) {
                reason = e.reason();
            }
            return std::make_pair(rows, reason);
        });
        const bool finished = dbtest::finishes(opening);
        EXPECT_TRUE(finished) << "the opening waits for the test's clock";
        // An opening left waiting is let go by moving time, so that the test ends either way.
        for (int i = 0; i < 60 && opening.wait_for(std::chrono::milliseconds(200)) != std::future_status::ready; ++i)
            clock->advance(1);
        const auto [rows, reason] = opening.get();
        answered.set_value();
        letGo.join();
        EXPECT_EQ(reason.find("decrypt"), std::string::npos) << reason;
        if (c.letGoSoon) {
            EXPECT_EQ(rows, 2) << reason;
        } else {
            EXPECT_EQ(reason.rfind(kText5 + ". '", 0), 0u) << reason;
            EXPECT_NE(reason.find("locked"), std::string::npos) << reason;
        }
    }
    // Once the lock is gone the file opens as ever.
    auto connection = NEBDbConnection::initWithDataSource(kMain);
    EXPECT_EQ(connection->query("SELECT count(*) AS n FROM t")[0]["n"].integerValue(), 2);
}

// Another program takes the file's lock while a connection is open, and the connection's next query meets it:
// at the step of a statement on a table it knows, at the preparing of a statement on a table the other program
// made (the handle reads the schema again), or at the preparing of a handle that has not read the schema yet (a
// plain file opened again: nothing reads it at the opening). The query waits for the lock in real time whatever
// the clock says (the test's clock is a manual one, as in the application's record tests) and answers once the
// lock goes; a lock held on past the wait is reported as the locked file it is.
TEST_F(NEBDbConnectionManualClockTest, AQueryWaitsInRealTimeForAnotherProgramsLockAndReportsOneHeldOn) {
    enum class Meets { step, aNewTable, aNewHandle };
    const struct {
        const char* what;
        Meets meets;
        bool letGoSoon;  // the holder lets go after a moment, else only once the query has answered
    } cases[] = {
        {"the step of a known table, a lock let go after a moment", Meets::step, true},
        {"the preparing of a table the other program made", Meets::aNewTable, true},
        {"the preparing of a handle that has not read the schema", Meets::aNewHandle, true},
        {"the preparing of a handle that has not read the schema, a lock held on", Meets::aNewHandle, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NEBDbConnection::resetProcessStateForTesting();
        const bool plain = c.meets == Meets::aNewHandle;
        const std::string path = dbtest::libraryFile(plain ? "Plain.sqlite" : dbtest::kMainFile);
        const std::string key = plain ? std::string() : NEBDbConnection::databaseKey();
        const std::string source = plain ? "plain" : kMain;
        dbtest::createDatabase(path, key, "CREATE TABLE t (id INTEGER PRIMARY KEY); INSERT INTO t VALUES (1), (2);");
        auto connection = NEBDbConnection::initWithDataSource(source);
        ASSERT_EQ(connection->query("SELECT count(*) AS n FROM t")[0]["n"].integerValue(), 2);
        std::string sql = "SELECT count(*) AS n FROM t WHERE id > 0";
        if (plain) {
            // The first file of the process was plain: later openings read nothing before the first statement.
            connection->close();
            dbtest::createDatabase(path, key,
                                   "CREATE TABLE t (id INTEGER PRIMARY KEY); INSERT INTO t VALUES (1), (2);");
        }
        sqlite3* holder = nullptr;
        ASSERT_EQ(dbtest::rawOpen(path, key, &holder), SQLITE_OK);
        if (c.meets == Meets::aNewTable) {
            ASSERT_EQ(sqlite3_exec(holder, "CREATE TABLE u (id INTEGER); INSERT INTO u VALUES (1), (2);", nullptr,
                                   nullptr, nullptr),
                      SQLITE_OK);
            sql = "SELECT count(*) AS n FROM u";
        }
        ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        if (plain) connection = NEBDbConnection::initWithDataSource(source);
        std::promise<void> answered;
        std::thread letGo([&, shared = answered.get_future().share()] {
            if (c.letGoSoon)
                std::this_thread::sleep_for(std::chrono::seconds(1));
            else
                shared.wait();
            sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(holder);
        });
        const auto started = std::chrono::steady_clock::now();
        auto answer = std::async(std::launch::async, [&] {
            std::string reason;
            long long rows = -1;
            try {
                rows = connection->query(sql)[0]["n"].integerValue();
            } catch (const ns::Exception& e) {
                reason = e.reason();
            }
            return std::make_pair(rows, reason);
        });
        const bool finished = dbtest::finishes(answer);
        const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        EXPECT_TRUE(finished) << "the query waits for the test's clock";
        // A query left waiting is let go by moving time, so that the test ends either way.
        for (int i = 0; i < 60 && answer.wait_for(std::chrono::milliseconds(200)) != std::future_status::ready; ++i)
            clock->advance(1);
        const auto [rows, reason] = answer.get();
        answered.set_value();
        letGo.join();
        connection->close();
        if (c.letGoSoon) {
            EXPECT_EQ(rows, 2) << reason;
            EXPECT_GE(waited, 0.5);
        } else {
            EXPECT_EQ(reason.rfind(kText8 + ". '", 0), 0u) << reason;
            EXPECT_NE(reason.find("locked"), std::string::npos) << reason;
            EXPECT_GE(waited, 4.0);  // the whole wait, not a refusal at once
        }
    }
}

TEST_F(NEBDbConnectionTest, AnOrdinaryOpenStopsTheSynchroniserAndWaitsForItsPass) {
    const auto& synchro = SynchroDB::sharedSynchroDB();
    synchro->setIsExecuting(true);

    // The synchroniser's own connection neither stops nor waits for it.
    auto forSynchro = NEBDbConnection::initWithDataSource(kMain, true, true);
    EXPECT_TRUE(forSynchro->isSynchroConnection());
    EXPECT_FALSE(synchro->isStopping());
    forSynchro->close();

    auto ordinary = std::async(std::launch::async, [] { return NEBDbConnection::initWithDataSource(kMain); });
    EXPECT_TRUE(dbtest::stillWaiting(ordinary));
    EXPECT_TRUE(synchro->isStopping());
    synchro->setIsExecuting(false);
    ASSERT_TRUE(dbtest::finishes(ordinary));
    auto connection = ordinary.get();
    EXPECT_TRUE(synchro->isStopping());
    connection->close();
    EXPECT_FALSE(synchro->isStopping());
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
