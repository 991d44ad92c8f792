// ModelMethods: the refresh of single records. When the device lacks one row that another row refers to (a store, a
// user, a department...), or a screen needs a fresh copy of it, the server procedure spc_orvan_refresh_table answers
// the statements that recreate that row, and they are run on the local database in one transaction. Class
// operations only.
//
//     ModelMethods::refreshTableForNEBOrmModelTable("store", "S9");                  // queued while offline or busy
//     ns::Error error;                                                               // now, with the error
//     ModelMethods::refreshTableForNEBOrmModelTable("pr_template", "T1", "2", &error, false);
//
// A request that cannot be served at once (no connection, or another refresh running) waits in one process-wide
// queue of refresh keys, each key at most once; the queue is worked off on the core globals' download queue, one
// key per operation, after the next refresh that runs. Nothing of it is kept across runs. After a refresh applied
// its statements, Refresh_Table_Notif tells the screens which row changed.
//
// Table names reach the server only as plain names (letters, digits, "_"); key values are written as text
// literals of the server's dialect.
//
// Threads: every operation may be called from any thread. A refresh runs on the caller's thread and waits for the
// web service (a caller on the main thread waits too). The queue and the running count are guarded together, so a
// queued request and a running refresh never both pass the busy test. Refresh_Table_Notif is posted on the main
// thread: at once when the refresh ran there, else soon after on the main queue.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ns/Error.h"

// Posted after a refresh ran its statements. Object nil; user information "tbname", "keyvalue" and, only when a
// secondary key was given, "keyvalue2" (texts).
extern const char* const Refresh_Table_Notif;  // "Refresh_Table_Notif"

class ModelMethods {
public:
    ModelMethods() = delete;

    // The error domain of a refresh asked for without a connection (code 0).
    static constexpr const char* kConnectionErrorDomain = "Connection Error";
    // The error domain of a table name that is not a plain name (code 0); nothing is sent for it.
    static constexpr const char* kTableNameErrorDomain = "Invalid table name";
    // Joins the parts of a refresh key.
    static constexpr const char* kKeySeparator = "||";

    // As the main entry with queuing on, dropping the error. An empty secondary key means none.
    static void refreshTableForNEBOrmModelTable(const std::string& table, const std::string& primaryKey);
    static void refreshTableForNEBOrmModelTable(const std::string& table, const std::string& primaryKey,
                                                const std::string& secondaryKey);
    // The main entry. Nothing for an empty table or primary key (no error). Otherwise: a key already waiting
    // (queuing on) stops here; without a connection the error has the domain "Connection Error" and, queuing on,
    // the key waits; with a connection the refresh runs now, unless queuing is on and another refresh runs (the
    // key waits). A table name that is not plain is an error and is never queued.
    static void refreshTableForNEBOrmModelTable(const std::string& table, const std::string& primaryKey,
                                                const std::string& secondaryKey, ns::Error* error, bool addToQueue);

    // "table||primary" or "table||primary||secondary"; nullopt when the table or the primary key is empty.
    static std::optional<std::string> getKeyForNEBOrmModelTable(const std::string& table, const std::string& primaryKey,
                                                                const std::string& secondaryKey);

    // Calls the server and runs its statements now, whether or not another refresh runs. Removes the request's key
    // from the queue (also on failure). On success posts Refresh_Table_Notif (not for an answer without
    // statements, nor when running them fails). Afterwards, when keys wait, schedules the next one on the download
    // queue. The error is the server's or the database's.
    static void callRefreshTableProcedureForNEBOrmModelTable(const std::string& table, const std::string& primaryKey,
                                                             const std::string& secondaryKey, ns::Error* error);
    // Refreshes the first waiting key now (it leaves the queue with that refresh); nothing when none waits.
    static void callProcedureForNextKeyWithError(ns::Error* error);

    // The statements the server answers for the row (not run); nullopt when it answers none, when the table or the
    // primary key is empty, and with the error when the call fails or the table name is not plain. Does not look at
    // the connection state. Blocks while the server answers.
    static std::optional<std::vector<std::string>> refreshTableProcedureForTable(const std::string& table,
                                                                                 const std::string& primaryKey,
                                                                                 const std::string& secondaryKey,
                                                                                 ns::Error* error);
    // The procedure call that refreshTableProcedureForTable sends (the session's user, store and device and the
    // bundle's versions); empty when the table name is not plain or a key is missing.
    static std::string refreshTableStatement(const std::string& table, const std::string& primaryKey,
                                             const std::string& secondaryKey);

    // Whether a text may stand in SQL as a table name: non-empty, letters, digits and "_" only.
    static bool isPlainName(const std::string& name);

    // A copy of the waiting keys, first first; and whether a refresh is running (for diagnostics and tests).
    static std::vector<std::string> pendingRefreshKeys();
    static bool isRefreshing();
    // Empties the queue and forgets running refreshes. Tests only.
    static void resetForTesting();
    // Called on the caller's thread each time the main entry admits a request to run now, before the server is
    // asked (empty: nothing). Tests only: it lets a test hold a refresh at the moment it was admitted.
    static void setAdmittedHookForTesting(std::function<void(const std::string& key)> hook);
};
