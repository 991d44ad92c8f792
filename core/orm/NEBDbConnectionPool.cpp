/*
 * Keeps one shared connection per data-source name in a map guarded by a mutex. Lookups reopen or
 * create under the lock, while closing walks a copy outside it. Closed connections stay mapped, so
 * the next request reopens the same object.
 */
#include "orm/NEBDbConnectionPool.h"

#include <exception>

#include "orm/NEBDbConnection.h"

NEBDbConnectionPool& NEBDbConnectionPool::sharedInstance() {
    static auto* pool = new NEBDbConnectionPool;  // lives for the whole run
    return *pool;
}

NEBDbConnectionPool::~NEBDbConnectionPool() {
    try {
        closeAll();
    } catch (...) {
        // A connection that cannot be closed now closes when its last user lets it go.
    }
}

std::shared_ptr<NEBDbConnection> NEBDbConnectionPool::connection(const std::string& dataSource) {
    std::lock_guard lock(m_mutex);
    auto found = m_connections.find(dataSource);
    if (found != m_connections.end()) {
        found->second->open();
        return found->second;
    }
    // A throw here leaves the map unchanged, so the next request for the name tries again.
    std::shared_ptr<NEBDbConnection> created = NEBDbConnection::initWithDataSource(dataSource);
    m_connections.emplace(dataSource, created);
    return created;
}

void NEBDbConnectionPool::closeAll() {
    std::map<std::string, std::shared_ptr<NEBDbConnection>, std::less<>> connections;
    {
        std::lock_guard lock(m_mutex);
        // The copied pointers keep the connections alive through the loop even if destoryAll()
        // empties the map meanwhile.
        connections = m_connections;
    }
    std::exception_ptr firstFailure;
    for (const auto& [name, connection] : connections) {
        try {
            connection->close();
        } catch (...) {
            // Only the first failure is kept, and the loop still tries the remaining connections.
            if (!firstFailure) firstFailure = std::current_exception();
        }
    }
    if (firstFailure) std::rethrow_exception(firstFailure);
}

void NEBDbConnectionPool::destoryAll() {
    std::lock_guard lock(m_mutex);
    m_connections.clear();
}
