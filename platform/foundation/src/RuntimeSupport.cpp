#include "RuntimeSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace ns::detail {

namespace {

struct Registry {
    std::mutex mutex;
    std::condition_variable cv;
    int liveThreads{0};
    bool shuttingDown{false};
    bool exitHandlerInstalled{false};
    std::map<int, std::function<void()>> wakers;
    int nextWakerId{1};
};

// Never destroyed: threads may still use it while the process exits.
Registry& registry() {
    static Registry* r = new Registry;
    return *r;
}

// How long process exit waits for runtime threads still running a block. A thread still running when the
// process's statics are destroyed would use them after they are gone, so the wait is generous: on a loaded machine
// a block can take well over half a second to reach its end. It ends as soon as the last thread is done.
constexpr auto kExitGrace = std::chrono::milliseconds(3000);

void shutdownAtExit() { shutDownRuntime(); }

}  // namespace

void shutDownRuntime() {
    Registry& r = registry();
    std::vector<std::function<void()>> wakers;
    {
        std::lock_guard lock(r.mutex);
        r.shuttingDown = true;
        for (auto& [id, w] : r.wakers) wakers.push_back(w);
    }
    for (auto& w : wakers) w();
    std::unique_lock lock(r.mutex);
    r.cv.wait_for(lock, kExitGrace, [&] { return r.liveThreads == 0; });
}

int defaultConcurrency() {
    static const int width = std::max(4, static_cast<int>(std::thread::hardware_concurrency()));
    return width;
}

void startRuntimeThread(std::function<void()> body) {
    Registry& r = registry();
    {
        std::lock_guard lock(r.mutex);
        if (!r.exitHandlerInstalled) {
            r.exitHandlerInstalled = true;
            std::atexit(shutdownAtExit);
        }
        ++r.liveThreads;
    }
    try {
        std::thread([body = std::move(body)] {
            try {
                body();
            } catch (...) {
                reportUncaughtException("runtime thread", std::current_exception());
            }
            Registry& reg = registry();
            std::lock_guard lock(reg.mutex);
            --reg.liveThreads;
            reg.cv.notify_all();
        }).detach();
    } catch (...) {
        std::lock_guard lock(r.mutex);
        --r.liveThreads;
        throw;
    }
}

bool runtimeShuttingDown() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return r.shuttingDown;
}

int addShutdownWaker(std::function<void()> waker) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    int id = r.nextWakerId++;
    r.wakers.emplace(id, std::move(waker));
    return id;
}

void removeShutdownWaker(int id) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.wakers.erase(id);
}

void reportUncaughtException(std::string_view where, std::exception_ptr error) noexcept {
    std::string what = "unknown exception";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    std::fprintf(stderr, "ns: uncaught exception in %.*s: %s\n", static_cast<int>(where.size()), where.data(),
                 what.c_str());
}

ClockWakeup::ClockWakeup(std::mutex& mutex, std::condition_variable& cv) : m_link(std::make_shared<Link>()) {
    m_link->userMutex = &mutex;
    m_link->cv = &cv;
    m_listenerId = Clock::addTimeListener([link = m_link] {
        std::lock_guard linkLock(link->mutex);
        if (!link->active) return;
        std::lock_guard userLock(*link->userMutex);
        link->cv->notify_all();
    });
}

ClockWakeup::~ClockWakeup() {
    Clock::removeTimeListener(m_listenerId);
    // A listener already copied out by the clock may still run: it finds the link inactive.
    std::lock_guard linkLock(m_link->mutex);
    m_link->active = false;
}

}  // namespace ns::detail
