// Helpers of the database tests: a private copy of the database fixture bundle, the application's library folder,
// and raw SQLCipher access to database files (to create them and to look at them past the connection).
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <map>
#include <string>
#include <vector>

#include "GeneralClasses/GlobalMethods.h"
#include "TestContainer.h"
#include "ns/Exception.h"
#include "orm/NEBDbConnection.h"

namespace dbtest {

// The database tests (and every other test of their programs) run with the language of the shipped bundle
// selected, so that record selects join their description tables as they do in the application. A test that needs
// no language selects "" itself.
inline const bool kShippedLanguageSelected = testsupport::selectLanguageInEveryTest(testsupport::kShippedLanguage);

// The main data source of the fixture bundle (its first section) and its file.
inline constexpr const char* kMain = "Orvan_V3";
inline constexpr const char* kMainFile = "Orvan_V3.sqlite";

// Copies tests/fixtures/DbBundle to a new folder, points the main bundle there and answers the folder, so that a
// test may add database files to its bundle.
inline std::string useDatabaseBundle() { return testsupport::useFixtureCopy("DbBundle"); }

inline std::string libraryPath() { return GlobalMethods::getApplicationLibraryPath().value_or(""); }
inline std::string libraryFile(const std::string& name) { return libraryPath() + "/" + name; }

struct RawResult {
    int rc{SQLITE_OK};
    std::string message;
    std::vector<std::vector<std::string>> rows;                 // every value as text ("NULL" for NULL)
    std::vector<std::map<std::string, std::string>> namedRows;  // the same rows, column name -> value
};

// Opens the file with raw SQLCipher, keyed when a key is given; the handle (to be closed with sqlite3_close, also
// on failure) and the result code.
inline int rawOpen(const std::string& path, const std::string& key, sqlite3** db) {
    int rc = sqlite3_open(path.c_str(), db);
    if (rc == SQLITE_OK && !key.empty())
        rc = sqlite3_exec(*db, ("PRAGMA key = '" + key + "';").c_str(), nullptr, nullptr, nullptr);
    return rc;
}

// Runs the SQL on a handle that rawOpen opened.
inline RawResult rawOn(sqlite3* db, const std::string& sql) {
    RawResult result;
    auto collect = [](void* out, int count, char** values, char** names) {
        auto* collected = static_cast<RawResult*>(out);
        std::vector<std::string>& row = collected->rows.emplace_back();
        std::map<std::string, std::string>& named = collected->namedRows.emplace_back();
        for (int i = 0; i < count; ++i) {
            row.push_back(values[i] ? values[i] : "NULL");
            named[names[i]] = row.back();
        }
        return 0;
    };
    result.rc = sqlite3_exec(db, sql.c_str(), collect, &result, nullptr);
    if (result.rc != SQLITE_OK) result.message = sqlite3_errmsg(db);
    return result;
}

// Runs the SQL on the file with raw SQLCipher, keyed first when a key is given.
inline RawResult raw(const std::string& path, const std::string& key, const std::string& sql) {
    sqlite3* db = nullptr;
    RawResult result;
    result.rc = rawOpen(path, key, &db);
    if (result.rc == SQLITE_OK)
        result = rawOn(db, sql);
    else
        result.message = sqlite3_errmsg(db);
    sqlite3_close(db);
    return result;
}

// Creates a database file (replacing any) with the schema and rows of `sql`, encrypted when a key is given.
inline void createDatabase(const std::string& path, const std::string& key, const std::string& sql) {
    std::filesystem::remove(path);
    RawResult result = raw(path, key, sql);
    ASSERT_EQ(result.rc, SQLITE_OK) << result.message;
}

// The count of rows of a table, read past the connection.
inline long long rawCount(const std::string& path, const std::string& table) {
    RawResult result = raw(path, NEBDbConnection::databaseKey(), "SELECT count(*) FROM " + table);
    EXPECT_EQ(result.rc, SQLITE_OK) << result.message;
    return result.rows.empty() ? -1 : std::stoll(result.rows[0][0]);
}

// The main database, encrypted with the key of the settings: table t (id, name) with two rows.
inline void createMainDatabase() {
    createDatabase(libraryFile(kMainFile), NEBDbConnection::databaseKey(),
                   "CREATE TABLE t (id INTEGER PRIMARY KEY, name VARCHAR(50));"
                   "INSERT INTO t (name) VALUES ('one'), ('two');");
}

// The reason of the exception the block raises; "" when it raises none.
template <class Block>
std::string reasonOf(Block&& block) {
    try {
        block();
    } catch (const ns::Exception& e) {
        return e.reason();
    }
    return {};
}

// Whether a future is still pending after a short real time: the way to see that a thread is waiting.
template <class T>
bool stillWaiting(const std::future<T>& future) {
    return future.wait_for(std::chrono::milliseconds(150)) == std::future_status::timeout;
}

template <class T>
bool finishes(const std::future<T>& future) {
    return future.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
}

}  // namespace dbtest
