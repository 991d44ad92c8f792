/*
 * Hands out database connections and takes them back, either sharing a stored one or opening one
 * per request. Requests meet in getDBConnectionForDataSource(), which stores what it opens in
 * m_connections; closeConnection() reads the mode again, so a connection must be returned under
 * the mode it was obtained in. m_mutex is held briefly for the dictionary and the mode,
 * m_keptOpenCreation for a whole lookup or opening.
 */
#include "orm/AppDBConnection.h"

#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "ns/Exception.h"
#include "ns/Strings.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBOrmModel.h"

namespace {

// The name a creation failure is reported under when the exception carries none.
constexpr const char* kDefaultExceptionName = "DB Connection Error";

}  // namespace

AppDBConnection& AppDBConnection::sharedDBConnection() {
    static auto* holder = new AppDBConnection;  // lives for the whole run, as background queues may still use it
    return *holder;
}

void AppDBConnection::forgetSharedStateForTesting() {
    AppDBConnection& holder = sharedDBConnection();
    // Done before the lock below: it takes m_mutex itself, and locking that twice on one thread
    // would deadlock.
    holder.closeAllConnections();
    std::lock_guard lock(holder.m_mutex);
    holder.m_connections.clear();
    holder.m_useGlobalConnection.reset();
}

AppDBConnection::AppDBConnection() = default;

AppDBConnection::~AppDBConnection() {
    try {
        closeAllConnections();
    } catch (...) {
        // A connection that cannot be closed now closes when its last user lets it go.
    }
}

std::shared_ptr<NEBDbConnection> AppDBConnection::connectionWithError(ns::Error* error) {
    return getDBConnectionForDataSource(NEBOrmModel::getDatasourceName(), error, false);
}

std::shared_ptr<NEBDbConnection> AppDBConnection::synchroConnectionWithError(ns::Error* error) {
    return getDBConnectionForDataSource(NEBOrmModel::getDatasourceName(), error, true);
}

std::shared_ptr<NEBDbConnection> AppDBConnection::getDBConnectionForDataSource(const std::string& dataSource,
                                                                               ns::Error* error, bool asSynchro) {
    ns::setError(error, ns::Error());
    if (ns::isBlank(dataSource)) return nullptr;

    // Declared out here so that in kept-open mode it stays locked through the opening below; in
    // per-use mode it stays empty.
    std::unique_lock<std::mutex> creation;
    if (useGlobalConnection()) {
        creation = std::unique_lock(m_keptOpenCreation);
        std::shared_ptr<NEBDbConnection> kept;
        {
            std::lock_guard lock(m_mutex);
            auto found = m_connections.find(dataSource);
            if (found != m_connections.end()) kept = found->second;
        }
        if (kept && kept->isConnected()) {
            // Let go before connectAsSynchro(), which may wait for the current user: if one user
            // holds its connection for 10 seconds, requests for other data sources still get
            // through.
            creation.unlock();
            kept->connectAsSynchro(asSynchro);
            return kept;
        }
    }

    std::shared_ptr<NEBDbConnection> connection;
    try {
        connection = NEBDbConnection::initWithDataSourceForSynchro(dataSource, asSynchro);
    } catch (const ns::Exception& e) {
        ns::Value userInfo = e.userInfo().isDictionary() ? e.userInfo() : ns::Value(ns::Dictionary());
        userInfo.set("name", e.name().empty() ? std::string(kDefaultExceptionName) : e.name());
        ns::setError(error, ns::Error(e.reason(), 1, std::move(userInfo)));
        return nullptr;
    }
    std::lock_guard lock(m_mutex);
    // Also replaces a kept connection that was found closed.
    m_connections[dataSource] = connection;
    return connection;
}

void AppDBConnection::closeConnection(const std::shared_ptr<NEBDbConnection>& connection) {
    if (!connection) return;
    if (useGlobalConnection()) {
        connection->disconnect();
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        for (auto entry = m_connections.begin(); entry != m_connections.end(); ++entry) {
            // Matched by object, not by name: if A and then B were opened for one source, the
            // entry is B, and returning A leaves it in place.
            if (entry->second == connection) {
                m_connections.erase(entry);
                break;
            }
        }
    }
    // Outside m_mutex, since closing can wait; if it throws, the entry is already gone.
    connection->close();
}

void AppDBConnection::closeAllConnections() {
    // Walks a copy, so m_mutex is free while connections close.
    for (const auto& [name, connection] : connectionsMutableDictionary())
        if (connection && connection->isConnected()) connection->close();
}

bool AppDBConnection::useGlobalConnection() const {
    std::lock_guard lock(m_mutex);
    if (!m_useGlobalConnection) m_useGlobalConnection = GeneralAppSettingsPlist::GlobalDBConnectionEnabled();
    return *m_useGlobalConnection;
}

void AppDBConnection::setUseGlobalConnection(bool on) {
    std::lock_guard lock(m_mutex);
    m_useGlobalConnection = on;
}

AppDBConnection::ConnectionsDictionary AppDBConnection::connectionsMutableDictionary() const {
    std::lock_guard lock(m_mutex);
    return m_connections;
}

void AppDBConnection::setConnectionsMutableDictionary(ConnectionsDictionary connections) {
    std::lock_guard lock(m_mutex);
    // A replaced connection with no other owner closes in its destructor.
    m_connections = std::move(connections);
}
