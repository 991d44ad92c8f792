// NEBDbConnectionPool: a plain pool of open connections by data-source name. It belongs to the database package
// beside the holder (AppDBConnection), which is what the system uses.
//
// Threads: every operation is safe from any thread; connection() runs under the pool's lock, so a first request
// for a name that has to wait at the gate holds up the pool's other users meanwhile.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

class NEBDbConnection;

class NEBDbConnectionPool {
public:
    // The shared pool, created on first use; it lives for the whole run.
    static NEBDbConnectionPool& sharedInstance();

    NEBDbConnectionPool() = default;
    NEBDbConnectionPool(const NEBDbConnectionPool&) = delete;
    NEBDbConnectionPool& operator=(const NEBDbConnectionPool&) = delete;
    // Closes every pooled connection (failures are ignored).
    ~NEBDbConnectionPool();

    // The pooled connection of the data source, reopened when it was closed; created and pooled when absent.
    // Raises the connection's NEBDbException when it cannot be created or opened.
    std::shared_ptr<NEBDbConnection> connection(const std::string& dataSource);
    // Closes every pooled connection; they stay pooled. Raises the first close failure (error 9).
    void closeAll();
    // Empties the pool without closing (the connections close when their last user lets them go).
    void destoryAll();

private:
    std::mutex m_mutex;
    std::map<std::string, std::shared_ptr<NEBDbConnection>, std::less<>> m_connections;
};
