#include "RuntimeSupport.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ns::detail {

namespace {

struct Registry {
    std::mutex mutex;
    std::condition_variable cv;
    int liveThreads{0};
    // The handle of every thread not yet joined, and those whose body has returned. A thread whose body returned
    // still runs its thread-local clean-up (the crypto library's among others) before it ends; it is joined, so
    // that process exit never unloads a library while one of its clean-ups is still running.
    std::map<std::uint64_t, std::thread> threads;
    std::vector<std::uint64_t> finished;
    std::uint64_t nextThreadId{1};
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

// Takes the handles of the threads whose body has returned; the caller joins them without the registry's lock.
std::vector<std::thread> takeFinishedLocked(Registry& r) {
    std::vector<std::thread> done;
    for (std::uint64_t id : r.finished) {
        auto found = r.threads.find(id);
        if (found == r.threads.end()) continue;
        done.push_back(std::move(found->second));
        r.threads.erase(found);
    }
    r.finished.clear();
    return done;
}

void joinAll(std::vector<std::thread>& done) {
    for (std::thread& thread : done)
        if (thread.joinable() && thread.get_id() != std::this_thread::get_id())
            thread.join();
        else if (thread.joinable())
            thread.detach();
}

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
    std::vector<std::thread> done;
    {
        std::unique_lock lock(r.mutex);
        r.cv.wait_for(lock, kExitGrace, [&] { return r.liveThreads == 0; });
        done = takeFinishedLocked(r);
    }
    // Threads still inside a block after the grace keep their handles (never destroyed) and are left running.
    joinAll(done);
}

int defaultConcurrency() {
    static const int width = std::max(4, static_cast<int>(std::thread::hardware_concurrency()));
    return width;
}

void startRuntimeThread(std::function<void()> body) {
    Registry& r = registry();
    std::vector<std::thread> done;
    {
        std::lock_guard lock(r.mutex);
        if (!r.exitHandlerInstalled) {
            r.exitHandlerInstalled = true;
            std::atexit(shutdownAtExit);
        }
        done = takeFinishedLocked(r);
    }
    // Threads that ended earlier are joined here, so their handles do not pile up in a long-running process.
    joinAll(done);
    // The handle is stored under the lock the new thread needs to report its end, so it is there by then.
    std::lock_guard lock(r.mutex);
    const std::uint64_t id = r.nextThreadId++;
    auto run = [body = std::move(body), id] {
        try {
            body();
        } catch (...) {
            reportUncaughtException("runtime thread", std::current_exception());
        }
        Registry& reg = registry();
        std::lock_guard endLock(reg.mutex);
        --reg.liveThreads;
        reg.finished.push_back(id);
        reg.cv.notify_all();
    };
    ++r.liveThreads;
    try {
        r.threads.emplace(id, std::thread(std::move(run)));
    } catch (...) {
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
