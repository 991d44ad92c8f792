#include "Synchro/SynchroDB.h"

const std::shared_ptr<SynchroDB>& SynchroDB::sharedSynchroDB() {
    // Never destroyed: connections on background queues may still ask for it while the process exits.
    static const auto* instance = new std::shared_ptr<SynchroDB>(new SynchroDB);
    return *instance;
}

bool SynchroDB::isStopping() const {
    std::lock_guard lock(m_mutex);
    return m_isStopping;
}

void SynchroDB::setIsStopping(bool stopping) {
    std::lock_guard lock(m_mutex);
    m_isStopping = stopping;
}

bool SynchroDB::isExecuting() const {
    std::lock_guard lock(m_mutex);
    return m_isExecuting;
}

void SynchroDB::setIsExecuting(bool executing) {
    {
        std::lock_guard lock(m_mutex);
        m_isExecuting = executing;
    }
    if (!executing) m_notExecuting.notify_all();
}

void SynchroDB::waitWhileExecuting() const {
    std::unique_lock lock(m_mutex);
    m_notExecuting.wait(lock, [this] { return !m_isExecuting; });
}
