// Private helpers shared by the runtime parts of the foundation (dispatch, operation queues, run loops, timers).
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "ns/Clock.h"

namespace ns::detail {

// The width of the global pool and the default of operation queues: max(4, hardware threads).
int defaultConcurrency();

// Threads the runtime starts (pool workers, serial queues, operation queues, the delayed-dispatch scheduler) are
// counted, and joined once their body has returned (by the next start, or at exit). At process exit the runtime
// marks itself shutting down, runs the registered wakers so that idle threads leave their waits, waits a short real
// time for threads still running a block, so that none of them runs user code while static objects are destroyed,
// and joins those that ended, so that none is still in its thread-local clean-up when libraries are unloaded. Work
// still queued then is dropped.
void startRuntimeThread(std::function<void()> body);
bool runtimeShuttingDown();
// What process exit does (see ns::endRuntimeThreads); again only waits.
void shutDownRuntime();
// A waker must lock the mutex its thread waits with before notifying, so that no wake-up is lost. It may be
// called after removeShutdownWaker returned (capture shared state).
int addShutdownWaker(std::function<void()> waker);
void removeShutdownWaker(int id);

// Reports an exception that escaped a block run on a runtime thread (which must not die of it).
void reportUncaughtException(std::string_view where, std::exception_ptr error) noexcept;

// While alive, notifies `cv` (after locking `mutex`) whenever the clock moves or is replaced. Must not be
// destroyed while the caller holds `mutex`.
class ClockWakeup {
public:
    ClockWakeup(std::mutex& mutex, std::condition_variable& cv);
    ~ClockWakeup();
    ClockWakeup(const ClockWakeup&) = delete;
    ClockWakeup& operator=(const ClockWakeup&) = delete;

private:
    struct Link {
        std::mutex mutex;
        std::mutex* userMutex;
        std::condition_variable* cv;
        bool active{true};
    };
    std::shared_ptr<Link> m_link;
    int m_listenerId{0};
};

// Waits on `cv` (with `lock` held on entry and on return) until pred() holds or the current clock's uptime
// reaches `deadline` (computed on the current clock). With a manual clock only an advance (or a notify) wakes
// it; real time passing does not. If the clock is replaced meanwhile, the time that remained carries over.
// Returns pred()'s last answer.
template <class Pred>
bool waitUntilUptime(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, double deadline, Pred pred) {
    if (pred()) return true;
    std::optional<ClockWakeup> wakeup;
    wakeup.emplace(*lock.mutex(), cv);
    bool result = false;
    std::shared_ptr<Clock> scale = Clock::currentShared();  // the clock `deadline` was computed on
    for (;;) {
        if (pred()) {
            result = true;
            break;
        }
        std::shared_ptr<Clock> clock = Clock::currentShared();
        double now = clock->uptime();
        if (clock != scale) {
            // The clock was replaced: the time that remained carries over to the new one.
            deadline += now - scale->uptime();
            scale = clock;
        }
        if (now >= deadline) break;
        if (clock->isManual()) {
            cv.wait(lock);
        } else {
            // Bounded so that a far deadline cannot overflow the clock arithmetic; the loop re-checks.
            cv.wait_for(lock, std::chrono::duration<double>(std::min(deadline - now, 3600.0)));
        }
    }
    lock.unlock();
    wakeup.reset();
    lock.lock();
    return result;
}

}  // namespace ns::detail
