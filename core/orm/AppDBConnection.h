// AppDBConnection: the process-wide holder through which the whole system obtains and returns database
// connections for the main data source.
//
// It works in one of two modes, read at the first use from the general setting GLOBAL_DB_CONNECTION:
//   kept-open  one connection per data source is opened once and stays open; users check it out and back in
//              and take turns on that one object (waiting while another user holds it, at most 30 seconds of
//              that user's hold);
//   per-use    every request creates and opens a new connection (waiting at the process-wide gate), and
//              returning it closes it.
// Every user follows one pattern: obtain a connection, optionally begin a transaction, run statements, commit or
// roll back, and return the connection with closeConnection(), on failure too.
//
// Threads: every operation may be called from any thread. The holder's own dictionary is guarded by a lock that
// is never held while a request waits for a connection.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "ns/Error.h"

class NEBDbConnection;

class AppDBConnection {
public:
    using ConnectionsDictionary = std::map<std::string, std::shared_ptr<NEBDbConnection>, std::less<>>;

    // The shared holder, created on first use (also under concurrent first use); it lives for the whole run.
    static AppDBConnection& sharedDBConnection();
    // Tests: the shared holder closes and forgets its connections and reads its mode from the general settings
    // again at the next use, as in a new process.
    static void forgetSharedStateForTesting();

    // A holder of its own (tests); the mode comes from the general settings at the first use.
    AppDBConnection();
    AppDBConnection(const AppDBConnection&) = delete;
    AppDBConnection& operator=(const AppDBConnection&) = delete;
    // Closes every connection it made that is still connected (failures are ignored).
    ~AppDBConnection();

    // An ordinary connection to the main data source (NEBOrmModel::getDatasourceName()), or null with the error of
    // its creation (domain: the failure's text, code 1, user information "name" = "NEBDbException").
    std::shared_ptr<NEBDbConnection> connectionWithError(ns::Error* error);
    // The same for the synchroniser: it does not stop the synchroniser first.
    std::shared_ptr<NEBDbConnection> synchroConnectionWithError(ns::Error* error);
    // The connection both of the above use. Null with no error for a blank data-source name. May wait: at the
    // gate, or (kept-open) while another user holds the connection.
    std::shared_ptr<NEBDbConnection> getDBConnectionForDataSource(const std::string& dataSource, ns::Error* error,
                                                                  bool asSynchro);

    // Returns a connection: kept-open mode checks it back in (the database stays open); per-use mode forgets it
    // and closes it, raising the close failure (error 9). Null is ignored.
    void closeConnection(const std::shared_ptr<NEBDbConnection>& connection);
    // Closes every connection of the dictionary that is connected; the entries stay.
    void closeAllConnections();

    // The mode: kept-open when true. Read from the general settings at the first use unless set before.
    bool useGlobalConnection() const;
    void setUseGlobalConnection(bool on);

    // The connections made so far, by data-source name (the latest one of each in per-use mode).
    ConnectionsDictionary connectionsMutableDictionary() const;
    void setConnectionsMutableDictionary(ConnectionsDictionary connections);

private:
    mutable std::mutex m_mutex;  // guards the mode and the dictionary
    mutable std::optional<bool> m_useGlobalConnection;  // read at the first use
    ConnectionsDictionary m_connections;
    // Kept-open mode: one request at a time looks up or creates the shared connection, so that two first
    // requests never open two connections for one data source.
    std::mutex m_keptOpenCreation;
};
