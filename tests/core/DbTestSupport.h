// Helpers of the database tests: a private copy of the database fixture bundle, the application's library folder,
// and raw SQLCipher access to database files (to create them and to look at them past the connection).
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "GeneralClasses/GlobalMethods.h"
#include "BuildPaths.h"
#include "TestContainer.h"
#include "ns/Crypto.h"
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

namespace detail {

// The salt SQLCipher keeps in an encrypted file's first 16 bytes; none for a missing, empty or plain file.
inline std::optional<std::string> fileSalt(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string salt(16, '\0');
    if (!in.read(salt.data(), static_cast<std::streamsize>(salt.size()))) return std::nullopt;
    if (salt == std::string("SQLite format 3\0", 16)) return std::nullopt;
    return salt;
}

// The raw keys already derived in this process, by salt and passphrase: SQLCipher derives the key from a passphrase
// with many thousand rounds of PBKDF2 on every opening, which made that derivation most of the time of a test that
// reads its database past the connection again and again.
struct DerivedKeys {
    std::mutex mutex;
    std::map<std::pair<std::string, std::string>, std::string> keys;
};
inline DerivedKeys& derivedKeys() {
    static auto* keys = new DerivedKeys;
    return *keys;
}

inline bool opensWith(sqlite3* db, const std::string& pragma) {
    return sqlite3_exec(db, pragma.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The raw key of the passphrase for the salt, as the library derives it with its default settings (hexadecimal);
// none where the library names settings this helper does not know.
inline std::optional<std::string> deriveRawKey(sqlite3* db, const std::string& passphrase, const std::string& salt) {
    auto text = [db](const char* sql) {
        std::string value;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
            if (const unsigned char* column = sqlite3_column_text(statement, 0))
                value = reinterpret_cast<const char*>(column);
        sqlite3_finalize(statement);
        return value;
    };
    const int iterations = std::atoi(text("PRAGMA cipher_default_kdf_iter").c_str());
    const std::string algorithm = text("PRAGMA cipher_default_kdf_algorithm");
    ns::DigestAlgorithm digest = ns::DigestAlgorithm::sha1;
    if (algorithm == "PBKDF2_HMAC_SHA256")
        digest = ns::DigestAlgorithm::sha256;
    else if (algorithm == "PBKDF2_HMAC_SHA512")
        digest = ns::DigestAlgorithm::sha512;
    else if (!algorithm.empty() && algorithm != "PBKDF2_HMAC_SHA1")
        return std::nullopt;
    if (iterations <= 0) return std::nullopt;
    const ns::Data key = ns::pbkdf2(passphrase, ns::Data(salt.begin(), salt.end()), iterations, 32, digest);
    if (key.size() != 32) return std::nullopt;
    return ns::hexString(key);
}

}  // namespace detail

// Opens the file with raw SQLCipher, keyed when a key is given; the handle (to be closed with sqlite3_close, also
// on failure) and the result code. An existing encrypted file is keyed with the raw key derived from the key and
// its salt once per process; a new file, or a key that does not open the file, is keyed with the passphrase itself.
//
// Like the program's own connections, the handle waits a while for a lock another connection holds (a screen
// reading on its background queue while a test writes) instead of failing at once with "database is locked".
inline int rawOpen(const std::string& path, const std::string& key, sqlite3** db) {
    constexpr int kLockWaitMilliseconds = 10000;
    int rc = sqlite3_open(path.c_str(), db);
    if (rc == SQLITE_OK) sqlite3_busy_timeout(*db, kLockWaitMilliseconds);
    if (rc != SQLITE_OK || key.empty()) return rc;
    if (const std::optional<std::string> salt = detail::fileSalt(path)) {
        detail::DerivedKeys& derived = detail::derivedKeys();
        std::optional<std::string> raw;
        {
            std::lock_guard lock(derived.mutex);
            if (auto found = derived.keys.find({*salt, key}); found != derived.keys.end()) raw = found->second;
        }
        if (!raw) raw = detail::deriveRawKey(*db, key, *salt);
        if (raw && detail::opensWith(*db, "PRAGMA key = \"x'" + *raw + "'\";")) {
            std::lock_guard lock(derived.mutex);
            derived.keys[{*salt, key}] = *raw;
            return SQLITE_OK;
        }
        // Keyed with a key that did not open the file: start again on a fresh handle.
        sqlite3_close(*db);
        *db = nullptr;
        rc = sqlite3_open(path.c_str(), db);
        if (rc != SQLITE_OK) return rc;
        sqlite3_busy_timeout(*db, kLockWaitMilliseconds);
    }
    return sqlite3_exec(*db, ("PRAGMA key = '" + key + "';").c_str(), nullptr, nullptr, nullptr);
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
//
// Running a long script (the bundle's upgrade scripts are hundreds of statements) costs a test far more than
// copying its result: the first test of a build to ask for a script keeps the file it made in the build's test
// cache, under the script's and key's digest, and every later test (in this process or another) copies that file.
// A script that fails is never kept, and reports its failure as before.
inline void createDatabase(const std::string& path, const std::string& key, const std::string& sql) {
    namespace fs = std::filesystem;
    fs::remove(path);
    constexpr std::size_t kCachedScriptSize = 16 * 1024;
    if (sql.size() < kCachedScriptSize) {
        RawResult result = raw(path, key, sql);
        ASSERT_EQ(result.rc, SQLITE_OK) << result.message;
        return;
    }
    const std::string digest = ns::hexString(ns::sha256(key + std::string(1, '\0') + sql));
    const fs::path cached = fs::path(testsupport::build::testCacheDir()) / ("database-" + digest + ".sqlite");
    std::error_code error;
    if (!fs::exists(cached, error)) {
        RawResult result = raw(path, key, sql);
        ASSERT_EQ(result.rc, SQLITE_OK) << result.message;
        // Written beside its final name and renamed into place, so a test reading the cache never sees half a file.
        fs::create_directories(cached.parent_path(), error);
        const fs::path partial = cached.string() + "." + std::to_string(::getpid()) + ".partial";
        if (fs::copy_file(path, partial, fs::copy_options::overwrite_existing, error)) fs::rename(partial, cached, error);
        if (error) fs::remove(partial, error);
        return;
    }
    ASSERT_TRUE(fs::copy_file(cached, path, fs::copy_options::overwrite_existing, error))
        << "cannot copy the cached database " << cached << ": " << error.message();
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
