// SynchroDB: the synchroniser of the local database with the central server.
//
// For now this class holds only what the database connection needs of it: the two flags through which an
// ordinary connection asks a running pass to stop and waits for it to end. The synchroniser proper (its timer,
// passes, send and get phases) is built on this class later.
//
//   isStopping   set by an ordinary connection when it opens or is checked out, cleared when it closes or is
//                checked back in; a pass looks at it at each of its checks and ends early.
//   isExecuting  set by the synchroniser while it holds its own connection, cleared when it returns it.
//
// Threads: every operation is safe from any thread.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>

#include "ns/Object.h"

class SynchroDB : public ns::Object {
public:
    // The one instance, created on first use (also under concurrent first use) and never destroyed.
    static const std::shared_ptr<SynchroDB>& sharedSynchroDB();

    bool isStopping() const;
    void setIsStopping(bool stopping);

    bool isExecuting() const;
    // Clearing the flag wakes every thread in waitWhileExecuting().
    void setIsExecuting(bool executing);

    // Blocks until isExecuting() answers NO; returns at once when it already does. No time limit: a pass ends
    // soon after it sees isStopping().
    void waitWhileExecuting() const;

protected:
    SynchroDB() = default;

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_notExecuting;
    bool m_isStopping{false};
    bool m_isExecuting{false};
};
