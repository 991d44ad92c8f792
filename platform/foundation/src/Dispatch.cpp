#include "ns/Dispatch.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "RuntimeSupport.h"
#include "ns/Clock.h"
#include "ns/RunLoop.h"

namespace ns {

namespace {

// The serial queue whose block the calling thread is running, if any (for inline dispatchSync).
thread_local const DispatchQueue* t_currentSerialQueue = nullptr;

// How long an idle serial queue keeps its thread before letting it end.
constexpr auto kSerialQueueLinger = std::chrono::seconds(1);

void runReporting(const DispatchQueue& queue, DispatchBlock& block) {
    try {
        block();
    } catch (...) {
        detail::reportUncaughtException("a block on queue \"" + queue.label() + "\"", std::current_exception());
    }
}

// Runs `block` through queue.async() and waits for it; rethrows what it threw.
void asyncAndWait(DispatchQueue& queue, DispatchBlock block) {
    struct Completion {
        std::mutex mutex;
        std::condition_variable cv;
        bool done{false};
        std::exception_ptr error;
    } completion;
    queue.async([&completion, block = std::move(block)] {
        std::exception_ptr error;
        try {
            block();
        } catch (...) {
            error = std::current_exception();
        }
        // Notify under the lock: the waiter may destroy `completion` as soon as it sees `done`.
        std::lock_guard lock(completion.mutex);
        completion.error = error;
        completion.done = true;
        completion.cv.notify_all();
    });
    std::unique_lock lock(completion.mutex);
    completion.cv.wait(lock, [&] { return completion.done; });
    if (completion.error) std::rethrow_exception(completion.error);
}

class MainQueue final : public DispatchQueue {
public:
    MainQueue() : DispatchQueue("main-thread") {}
    bool isSerial() const override { return true; }
    void async(DispatchBlock block) override { RunLoop::main().perform(std::move(block)); }
    void sync(DispatchBlock block) override {
        if (isMainThread()) {
            block();
        } else {
            asyncAndWait(*this, std::move(block));
        }
    }
};

class GlobalQueue final : public DispatchQueue {
public:
    GlobalQueue() : DispatchQueue("global-default"), m_width(detail::defaultConcurrency()) {
        detail::addShutdownWaker([this] {
            std::lock_guard lock(m_mutex);
            m_cv.notify_all();
        });
    }
    bool isSerial() const override { return false; }

    void async(DispatchBlock block) override {
        if (!block) return;
        std::lock_guard lock(m_mutex);
        if (detail::runtimeShuttingDown()) return;
        m_tasks.push_back(std::move(block));
        if (static_cast<int>(m_tasks.size()) > m_idle && m_threads < m_width) {
            ++m_threads;
            detail::startRuntimeThread([this] { work(); });
        } else {
            m_cv.notify_one();
        }
    }

    void sync(DispatchBlock block) override { block(); }

private:
    void work() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            ++m_idle;
            m_cv.wait(lock, [&] { return !m_tasks.empty() || detail::runtimeShuttingDown(); });
            --m_idle;
            if (detail::runtimeShuttingDown()) break;
            DispatchBlock block = std::move(m_tasks.front());
            m_tasks.pop_front();
            lock.unlock();
            runReporting(*this, block);
            block = nullptr;  // captures are released outside the lock
            lock.lock();
        }
        --m_threads;
    }

    const int m_width;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<DispatchBlock> m_tasks;
    int m_threads{0};
    int m_idle{0};
};

class SerialQueue final : public DispatchQueue {
public:
    explicit SerialQueue(std::string label) : DispatchQueue(std::move(label)) {}
    bool isSerial() const override { return true; }

    void async(DispatchBlock block) override {
        if (!block) return;
        std::lock_guard lock(m_mutex);
        if (detail::runtimeShuttingDown()) return;
        m_tasks.push_back(std::move(block));
        if (m_threadRunning) {
            m_cv.notify_one();
            return;
        }
        m_threadRunning = true;
        try {
            detail::startRuntimeThread(
                [self = std::static_pointer_cast<SerialQueue>(shared_from_this())] { self->drain(); });
        } catch (...) {
            m_threadRunning = false;
            throw;
        }
    }

    void sync(DispatchBlock block) override {
        if (t_currentSerialQueue == this) {
            block();
        } else {
            asyncAndWait(*this, std::move(block));
        }
    }

private:
    void drain() {
        t_currentSerialQueue = this;
        std::weak_ptr<DispatchQueue> weak = weak_from_this();
        int waker = detail::addShutdownWaker([weak] {
            if (auto q = std::static_pointer_cast<SerialQueue>(weak.lock())) {
                std::lock_guard lock(q->m_mutex);
                q->m_cv.notify_all();
            }
        });
        std::unique_lock lock(m_mutex);
        for (;;) {
            if (m_tasks.empty()) {
                m_cv.wait_for(lock, kSerialQueueLinger,
                              [&] { return !m_tasks.empty() || detail::runtimeShuttingDown(); });
            }
            if (m_tasks.empty() || detail::runtimeShuttingDown()) break;
            DispatchBlock block = std::move(m_tasks.front());
            m_tasks.pop_front();
            lock.unlock();
            runReporting(*this, block);
            block = nullptr;
            lock.lock();
        }
        m_threadRunning = false;
        lock.unlock();
        detail::removeShutdownWaker(waker);
        t_currentSerialQueue = nullptr;
    }

    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<DispatchBlock> m_tasks;
    bool m_threadRunning{false};
};

// Delayed dispatch. A clock advance hands the blocks that became due to their queues on the advancing thread;
// a thread of its own does it for the system clock.
class Scheduler {
public:
    static Scheduler& shared() {
        static Scheduler* s = new Scheduler;  // never destroyed
        return *s;
    }

    void schedule(double seconds, std::shared_ptr<DispatchQueue> queue, DispatchBlock block) {
        std::lock_guard lock(m_mutex);
        if (detail::runtimeShuttingDown()) return;
        double deadline = nowLocked() + seconds;
        m_items.emplace(deadline, Item{std::move(queue), std::move(block)});
        if (!m_threadStarted) {
            m_threadStarted = true;
            detail::startRuntimeThread([this] { loop(); });
        }
        m_cv.notify_all();
    }

private:
    struct Item {
        std::shared_ptr<DispatchQueue> queue;
        DispatchBlock block;
    };

    Scheduler() : m_scale(Clock::currentShared()) {
        Clock::addTimeListener([this] {
            std::lock_guard lock(m_mutex);
            dispatchDueLocked(nowLocked());
            m_cv.notify_all();
        });
        detail::addShutdownWaker([this] {
            std::lock_guard lock(m_mutex);
            m_cv.notify_all();
        });
    }

    // The current clock's uptime. When another clock was installed, the pending deadlines are moved onto its
    // scale first, so that the time remaining to each carries over (work scheduled under a test's manual clock
    // does not all come due when the system clock is restored).
    double nowLocked() {
        std::shared_ptr<Clock> clock = Clock::currentShared();
        double now = clock->uptime();
        if (clock != m_scale) {
            double shift = now - m_scale->uptime();
            std::multimap<double, Item> shifted;
            for (auto& [deadline, item] : m_items) shifted.emplace_hint(shifted.end(), deadline + shift, std::move(item));
            m_items.swap(shifted);
            m_scale = std::move(clock);
        }
        return now;
    }

    // Hands due items to their queues in deadline order (equal deadlines in scheduling order). Queuing never
    // runs a block, so it is done under the lock, which keeps the order across concurrent callers.
    void dispatchDueLocked(double now) {
        while (!m_items.empty() && m_items.begin()->first <= now) {
            Item item = std::move(m_items.begin()->second);
            m_items.erase(m_items.begin());
            item.queue->async(std::move(item.block));
        }
    }

    void loop() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            if (detail::runtimeShuttingDown()) return;
            double now = nowLocked();
            dispatchDueLocked(now);
            if (m_items.empty() || m_scale->isManual()) {
                m_cv.wait(lock);
            } else {
                double wait = std::min(m_items.begin()->first - now, 3600.0);
                m_cv.wait_for(lock, std::chrono::duration<double>(wait));
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::shared_ptr<Clock> m_scale;  // the clock whose uptime scale the deadlines are on
    std::multimap<double, Item> m_items;
    bool m_threadStarted{false};
};

}  // namespace

DispatchQueue::~DispatchQueue() = default;

std::shared_ptr<DispatchQueue> DispatchQueue::createSerial(std::string label) {
    return std::make_shared<SerialQueue>(std::move(label));
}

DispatchQueue& mainQueue() {
    static auto* queue = new std::shared_ptr<DispatchQueue>(std::make_shared<MainQueue>());
    return **queue;
}

DispatchQueue& globalQueue() {
    static auto* queue = new std::shared_ptr<DispatchQueue>(std::make_shared<GlobalQueue>());
    return **queue;
}

void dispatchAsync(DispatchQueue& queue, DispatchBlock block) { queue.async(std::move(block)); }
void dispatchAsync(const std::shared_ptr<DispatchQueue>& queue, DispatchBlock block) {
    queue->async(std::move(block));
}
void dispatchSync(DispatchQueue& queue, DispatchBlock block) { queue.sync(std::move(block)); }
void dispatchSync(const std::shared_ptr<DispatchQueue>& queue, DispatchBlock block) {
    queue->sync(std::move(block));
}

void endRuntimeThreads() { detail::shutDownRuntime(); }

void dispatchAfter(double seconds, DispatchQueue& queue, DispatchBlock block) {
    if (!block) return;
    if (!(seconds > 0)) {
        queue.async(std::move(block));
        return;
    }
    Scheduler::shared().schedule(seconds, queue.shared_from_this(), std::move(block));
}

void dispatchAfter(double seconds, const std::shared_ptr<DispatchQueue>& queue, DispatchBlock block) {
    dispatchAfter(seconds, *queue, std::move(block));
}

// Semaphore

struct Semaphore::State {
    std::mutex mutex;
    std::condition_variable cv;
    long count;
};

Semaphore::Semaphore(long value) : m_state(std::make_shared<State>()) { m_state->count = value; }

void Semaphore::signal() {
    std::lock_guard lock(m_state->mutex);
    ++m_state->count;
    m_state->cv.notify_one();
}

void Semaphore::wait() {
    std::unique_lock lock(m_state->mutex);
    m_state->cv.wait(lock, [&] { return m_state->count > 0; });
    --m_state->count;
}

bool Semaphore::wait(double timeoutSeconds) {
    std::unique_lock lock(m_state->mutex);
    double deadline = Clock::currentShared()->uptime() + timeoutSeconds;
    bool taken = detail::waitUntilUptime(lock, m_state->cv, deadline, [&] { return m_state->count > 0; });
    if (taken) --m_state->count;
    return taken;
}

// DispatchGroup

struct DispatchGroup::State {
    std::mutex mutex;
    std::condition_variable cv;
    long count{0};
    std::vector<std::pair<std::shared_ptr<DispatchQueue>, DispatchBlock>> notifications;
};

DispatchGroup::DispatchGroup() : m_state(std::make_shared<State>()) {}

void DispatchGroup::enter() {
    std::lock_guard lock(m_state->mutex);
    ++m_state->count;
}

void DispatchGroup::leave() {
    std::vector<std::pair<std::shared_ptr<DispatchQueue>, DispatchBlock>> notifications;
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->count <= 0) throw std::logic_error("DispatchGroup::leave() without a matching enter()");
        if (--m_state->count == 0) {
            notifications.swap(m_state->notifications);
            m_state->cv.notify_all();
        }
    }
    for (auto& [queue, block] : notifications) queue->async(std::move(block));
}

void DispatchGroup::wait() {
    std::unique_lock lock(m_state->mutex);
    m_state->cv.wait(lock, [&] { return m_state->count == 0; });
}

bool DispatchGroup::wait(double timeoutSeconds) {
    std::unique_lock lock(m_state->mutex);
    double deadline = Clock::currentShared()->uptime() + timeoutSeconds;
    return detail::waitUntilUptime(lock, m_state->cv, deadline, [&] { return m_state->count == 0; });
}

void DispatchGroup::notify(DispatchQueue& queue, DispatchBlock block) {
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->count > 0) {
            m_state->notifications.emplace_back(queue.shared_from_this(), std::move(block));
            return;
        }
    }
    queue.async(std::move(block));
}

void DispatchGroup::notify(const std::shared_ptr<DispatchQueue>& queue, DispatchBlock block) {
    notify(*queue, std::move(block));
}

void DispatchGroup::async(DispatchQueue& queue, DispatchBlock block) {
    enter();
    queue.async([group = *this, block = std::move(block)]() mutable {
        try {
            block();
        } catch (...) {
            group.leave();
            throw;
        }
        group.leave();
    });
}

}  // namespace ns
