// NEBDbConnection: the system's only door to the local database, an SQLite database encrypted with SQLCipher,
// one file per data source (the sections of the bundle's "db" list).
//
// All connections of the process share one SQLite handle and take turns on it through a process-wide gate: one
// connection is active at a time; an opener waits (on a condition variable, against the current ns::Clock) while
// another connection is active and less than 30 seconds old, and takes an older one over. A connection that was
// taken over can no longer touch the handle: its statements raise and its close leaves the new holder's handle
// alone. Opening an ordinary connection first asks the synchroniser to stop and waits while it executes.
//
// Every failure raises NEBDbException (reason: the code's text; error 8 adds SQLite's message) after logging it
// (when database logging is on) and recording it through the session globals.
//
// Threads: connections are used from the main thread and from background queues. Opening, closing and checking
// out take the connection's own lock; execute and queries hold its statement mutex for the whole statement.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ns/Date.h"
#include "ns/Error.h"
#include "ns/Object.h"
#include "ns/Value.h"
#include "orm/NEBOrmModel.h"

struct sqlite3;
struct sqlite3_stmt;

// Error codes of the connection.
enum NEBDbErrorCode : std::int64_t {
    kNEBDbErrorNoConfiguration = 1,  // "Database configuration settings not found"
    kNEBDbErrorWrongParameters = 2,  // "Wrong parameters for Database configuration file"
    kNEBDbErrorFileNotExists = 3,    // "Database file not exists"
    kNEBDbErrorCannotCopy = 4,       // "Database file cannot be copied"
    kNEBDbErrorCannotOpen = 5,       // "Failed to open database connection"
    kNEBDbErrorCannotDecrypt = 6,    // "Failed to decrypt database file"
    kNEBDbErrorNoPrivileges = 7,     // "No priviliges to execute SQL statement"
    kNEBDbErrorExecuteFailed = 8,    // "Failed to execute SQL statement"
    kNEBDbErrorCannotClose = 9,      // "Failed to close database connection"
};

// Column type codes of the row reader.
enum NEBDbColumnType : int {
    kNEBColumnInteger = 1,
    kNEBColumnReal = 2,
    kNEBColumnText = 3,
    kNEBColumnBinary = 4,
    kNEBColumnNull = 5,
    kNEBColumnDate = 6,
};

class NEBDbConnection : public ns::Object {
public:
    // ---- Creation: each answers the opened connection or raises NEBDbException ----
    static std::shared_ptr<NEBDbConnection> initWithDataSource(const std::string& dataSource,
                                                               bool withMultithreadingSupport, bool forSynchro);
    static std::shared_ptr<NEBDbConnection> initWithDataSourceForSynchro(const std::string& dataSource,
                                                                         bool forSynchro) {
        return initWithDataSource(dataSource, true, forSynchro);
    }
    static std::shared_ptr<NEBDbConnection> initWithDataSource(const std::string& dataSource) {
        return initWithDataSource(dataSource, true, false);
    }
    static std::shared_ptr<NEBDbConnection> initWithMainDataSource();
    static std::shared_ptr<NEBDbConnection> initForSynchro();

    NEBDbConnection(const NEBDbConnection&) = delete;
    NEBDbConnection& operator=(const NEBDbConnection&) = delete;
    // Closes the connection when it is still connected (a failing close is logged, not raised).
    ~NEBDbConnection() override;

    // ---- Opening and closing ----
    // Opens the handle (stopping the synchroniser, waiting at the gate, applying the key); nothing when open, except
    // that a parked connection takes its turn back. The key and the encryption probe are the connection's own
    // statements: the data source's privileges and read-only flag limit only what callers run.
    void open();
    // Parks this connection's turn at the gate while the handle stays open and keyed: the next opener takes the
    // handle over at once, without waiting, as from a stale holder. Until then the connection's next statement (or
    // open()) takes the turn back without opening or keying again; once taken over it opens anew with open(). For a
    // holder that pauses between steps (the synchroniser's pass) and must not keep other openers waiting meanwhile.
    // Nothing when the connection does not hold the handle.
    void park();
    // Closes the handle; nothing when not connected. Raises error 9 when SQLite refuses (stays connected).
    void close();
    // Checks a kept-open connection out (waiting while another user holds it, at most 30 seconds of that hold)
    // and back in; the handle stays open.
    void connectAsSynchro(bool asSynchro);
    void disconnect();

    // ---- Statements ----
    // Runs the text: every statement's word is checked against the privileges before any runs, then they run in
    // turn (a failing one leaves the earlier ones done). Answers the new row id when the first word is INSERT,
    // else YES. Raises error 7 or 8, and error 5 when this object no longer holds the handle (closed, or taken
    // over by a later opener).
    ns::Value execute(std::string_view sql);
    // The same for a text of one statement whose parameters ("?", or "?NNN" to give the number) take the values
    // in order: the value at index i binds parameter i + 1. A string binds as text (up to its first NUL character,
    // as its literal would be written), an integer or Boolean as a 64-bit integer, a real as a double, data as a
    // blob, nil and the null object as NULL. Dates are never bound: the caller formats them with the column's date
    // formatter, as the literal path writes them. Raises error 8 without running anything for a real that is NaN
    // or infinite, a date or any other kind of value, a count of values that differs from the statement's
    // parameters, or a text of several statements; otherwise as execute(sql). The text with its "?"s is what
    // privileges, logging (followed by the values) and error texts see; a text that repeats reuses its prepared
    // statement.
    ns::Value execute(std::string_view sql, const ns::Array& bindings);
    // The same with the values viewed where they stand (pointers to them, in parameter order), none copied: for
    // callers whose values live on (a record's fields) while the statement runs.
    ns::Value execute(std::string_view sql, std::span<const ns::Value* const> bindings);
    ns::Value beginTransaction();     // "BEGIN IMMEDIATE TRANSACTION;"
    ns::Value commitTransaction();    // "COMMIT TRANSACTION;"
    ns::Value rollbackTransaction();  // "ROLLBACK TRANSACTION;"
    ns::Value vacuum();               // "VACUUM;"

    // ---- Queries: the rows of the first statement of the text ----
    // Each row is a dictionary (no class) or a record of the class (an ns::Object value). Raises error 7 or 8;
    // a failure while stepping raises too (never a truncated result); error 5 as for execute. A statement that
    // cannot be prepared is tried three times, a second apart on ns::Clock.
    ns::Array query(std::string_view sql);
    ns::Array query(std::string_view sql, const NEBOrmClass* modelClass);
    ns::Array query(std::string_view sql, const NEBOrmClass* modelClass,
                    const NEBDateFormatterDictionary* dateFormatterDictionary);
    // The same with bound values for the parameters of the first statement, as execute(sql, bindings) binds them
    // (and refuses what it refuses, with error 8).
    ns::Array query(std::string_view sql, const ns::Array& bindings, const NEBOrmClass* modelClass,
                    const NEBDateFormatterDictionary* dateFormatterDictionary);
    // The same, typed.
    template <class T = NEBOrmModel>
    std::vector<std::shared_ptr<T>> queryModels(std::string_view sql, const NEBOrmClass& modelClass) {
        std::vector<std::shared_ptr<T>> out;
        for (const ns::Value& row : query(sql, &modelClass))
            if (auto m = row.objectAs<T>()) out.push_back(std::move(m));
        return out;
    }
    // Whether the first statement of the text answers any row, its values bound as query() binds them: the same
    // checks, logging and failures as query(sql, bindings, ...), without reading the rows.
    bool queryHasRows(std::string_view sql, const ns::Array& bindings);
    // The same with the values to bind viewed where they stand (each must outlive the call).
    bool queryHasRows(std::string_view sql, std::span<const ns::Value* const> bindings);

    // ---- Class-level conveniences on a connection from the holder (returned afterwards, also on a raise) ----
    // NO for a blank statement; else executeStatementsFromArray with the one statement.
    static bool classExecute(std::string_view sql);
    // Runs the statements in one transaction; raises on failure (after rolling back).
    static bool executeStatementsFromArray(const std::vector<std::string>& statements);
    // The same, reporting failure through the error (domain = the exception's reason, code 0) instead.
    static bool executeStatementsFromArray(const std::vector<std::string>& statements, ns::Error* error);
    static bool executeStatementsFromArray(const std::vector<std::string>& statements, bool withExceptionHandling,
                                           ns::Error* error);
    // Nil for a blank statement; else the rows. Raises as query() does.
    static ns::Value classQuery(std::string_view sql, const NEBOrmClass* modelClass = nullptr,
                                const NEBDateFormatterDictionary* dateFormatterDictionary = nullptr);
    // The same with bound values (see query(sql, bindings, ...)).
    static ns::Value classQuery(std::string_view sql, const ns::Array& bindings, const NEBOrmClass* modelClass,
                                const NEBDateFormatterDictionary* dateFormatterDictionary);
    // The rows of all statements in order; nil for an empty list.
    static ns::Value queryStatementsArray(const std::vector<std::string>& statements, const NEBOrmClass* modelClass,
                                          const NEBDateFormatterDictionary* dateFormatterDictionary = nullptr);
    // The rows keyed by each record's primaryKeyString; nil when they cannot be keyed.
    static ns::Value dictionaryFromQuery(std::string_view sql, const NEBOrmClass& modelClass);

    // ---- Accessors ----
    // Whether this object opened the handle and still holds it: NO after close, and NO once a later opener took
    // the handle over from it (its statements then raise).
    bool isConnected() const;
    bool isSynchroConnection() const { return m_isSynchroConnection; }
    void setIsSynchroConnection(bool on) { m_isSynchroConnection = on; }
    std::optional<ns::Date> lastConnectionDate() const;
    void setLastConnectionDate(std::optional<ns::Date> date);
    bool disableLogging() const { return m_disableLogging; }
    void setDisableLogging(bool on) { m_disableLogging = on; }
    // Full path of the database file.
    const std::string& getDatasourceFile() const { return m_dataSource; }
    bool isReadonly() const { return m_readonly; }

    // ---- Encryption ----
    // Whether the handle cannot read the schema under its present key, or without one (probe; logging
    // suppressed): only a file SQLite finds to be no database counts. Another program's lock on the file is waited
    // for a few seconds; a probe that still fails otherwise raises NEBDbException (code 5) with SQLite's message.
    bool isDBEncrypted();
    // Applies the database key ("PRAGMA key = '...'").
    void decryptDb();
    void checkDBEncryptionWithError(ns::Error* error);
    // Marks the database files for protection until first unlock (the stand-in records nothing).
    void checkDBSQLiteFilesForDataProtection();

    // ---- Errors and logging ----
    static std::string getDBConnectionErrorStringFor(std::int64_t code);
    bool isLoggingEnabled() const;
    void logActivity(std::string_view text, bool asError = false) const;
    void logActivityError(std::int64_t code, std::string_view infoString, std::string_view statementError = {}) const;

    // ---- The synchroniser's stop flag ----
    // An ordinary connection sets the synchroniser's isStopping to `stop` and, when stopping, waits while the
    // synchroniser executes. A synchronisation connection does nothing.
    void checkAndStopSynchro(bool stop);
    static void checkAndStopSynchro(bool stop, bool asSynchroConnection);

    // The database key: the general setting "DATABASE_KEY".
    static std::string databaseKey();

    // Tests: forget the process-wide encryption decision, the derived keys and a kept handle, as a new process
    // would.
    static void resetProcessStateForTesting();
    // Tests: how many statements SQLite has prepared in this process. Statements are kept per handle so that a
    // text that repeats is prepared once: a text with bound values is kept at once, among the 128 kept longest
    // (the least recently used one finalized first); any other text is kept on trial, among the 16 newest such
    // texts, and joins the 128 when it comes again, so that a stream of one-off texts never pushes out the
    // statements that repeat.
    static std::uint64_t preparedStatementCountForTesting();
    // Tests: how many times connections of this process opened.
    static std::uint64_t openCountForTesting();
    // Tests: how many times this process opened a handle on a database file (and keyed it). A connection's close
    // keeps the handle, with its prepared statements, for the next opener of the same file, unless the file was
    // replaced or removed meanwhile, the key changed, or a transaction or a running statement was left on it.
    static std::uint64_t handleOpenCountForTesting();
    // Tests: how many times this process derived a key from the passphrase (its own derivations and the keyings
    // with the passphrase, which make SQLCipher derive). A file's key is derived once per process and passphrase.
    static std::uint64_t keyDerivationCountForTesting();
    // Tests: how many times this process described a query's result columns (their names, declared types, record
    // fields and formatters). A kept statement keeps its description for its next query with the same record class
    // and formatters (none, or the class's own) until SQLite compiles the statement anew (its step does so after a
    // change of the schema).
    static std::uint64_t columnDescriptionCountForTesting();
    // Tests: how many times this process looked along a data source's path for its file (whether it is there, and
    // which it is). A connection made while the kept handle's path is watched and nothing changed on the way to
    // its file does not look.
    static std::uint64_t fileLookCountForTesting();
    // Tests: how many transactions that changed rows this process committed on its handles (each one flushes the
    // file).
    static std::uint64_t commitCountForTesting();

private:
    NEBDbConnection() = default;
    struct Impl;

    std::string m_dataSource;
    // The file's device and inode as the connection's creation found them (a data folder's file), for its first
    // opening; none after it, and for a bundle's file.
    std::optional<std::pair<dev_t, ino_t>> m_fileIdentity;
    bool m_readonly{false};
    std::optional<std::set<std::string, std::less<>>> m_privileges;
    std::unique_ptr<std::mutex> m_mutex;  // statement mutex, present with multithreading support
    std::recursive_mutex m_objectLock;    // open / close / check-out
    // Guards m_isConnected and m_lastConnectionDate; m_checkedIn wakes a check-out waiting for the holder.
    mutable std::mutex m_stateMutex;
    std::condition_variable m_checkedIn;
    bool m_isConnected{false};
    std::atomic<bool> m_isSynchroConnection{false};
    std::atomic<bool> m_disableLogging{false};
    std::optional<ns::Date> m_lastConnectionDate;
    // The gate's turn this connection holds; 0 when none. Written under the gate's lock.
    std::atomic<std::uint64_t> m_generation{0};
};
