/*
 * Runs posted blocks and due timers one at a time on the thread that drives the loop, while other
 * threads may post blocks, add timers or ask it to stop. RunLoop is a front for a shared
 * RunLoopCore, whose mutex guards the queue, timers, clock, stop flag and wakeup counter. The
 * waiting run methods share one cycle: read the counter, try runOne(), and if nothing was ready,
 * sleep in waitForWork(). Timers follow the current Clock, whereas callers' time limits are in
 * real time.
 */
#include "ns/RunLoop.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "RunLoopCore.h"
#include "RuntimeSupport.h"
#include "ns/Clock.h"
#include "ns/Timer.h"

namespace ns {

namespace {

// Recorded during the library's static initialisation, which runs on the thread that goes on to run main().
const std::thread::id g_mainThreadId = std::this_thread::get_id();

// Real-time waits are cut into pieces of at most this length so that no duration arithmetic overflows.
constexpr double kMaxWaitSlice = 3600.0;
// runUntil() also re-checks its predicate this often, for conditions other threads set without going through
// the loop.
constexpr double kPredicateRecheck = 0.02;

using SteadyClock = std::chrono::steady_clock;

SteadyClock::time_point realDeadline(double seconds) {
    // The cap of 100 years is about 3.15e18 nanoseconds, which fits a signed 64-bit count, so an
    // infinite limit works too.
    seconds = std::clamp(seconds, 0.0, 100.0 * 365 * 24 * 3600);
    return SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(seconds));
}

double secondsUntil(SteadyClock::time_point deadline) {
    return std::chrono::duration<double>(deadline - SteadyClock::now()).count();
}

}  // namespace

bool isMainThread() { return std::this_thread::get_id() == g_mainThreadId; }

namespace detail {

std::shared_ptr<RunLoopCore> RunLoopCore::create() {
    auto core = std::make_shared<RunLoopCore>();
    core->scale = Clock::currentShared();
    std::weak_ptr<RunLoopCore> weak = core;
    // The weak reference keeps the listener from holding the core alive. scale is set first
    // because wake() reads it through nowLocked().
    core->listenerId = Clock::addTimeListener([weak] {
        if (auto c = weak.lock()) c->wake();
    });
    return core;
}

RunLoopCore::~RunLoopCore() { Clock::removeTimeListener(listenerId); }

void RunLoopCore::wake() {
    {
        std::lock_guard lock(mutex);
        nowLocked();  // a clock change (this is also the time listener) moves the timers onto the new scale
        ++wakeups;
    }
    cv.notify_all();
}

// Call with the mutex held. After a clock swap timers keep their remaining time: old uptime 100,
// new uptime 20 and a timer at 105 give a shift of -80 and a date of 25, still 5 seconds away.
double RunLoopCore::nowLocked() {
    std::shared_ptr<Clock> clock = Clock::currentShared();
    double now = clock->uptime();
    if (clock != scale) {
        double shift = now - scale->uptime();
        for (const auto& t : timers) t->shiftFireDate(shift);
        scale = std::move(clock);
    }
    return now;
}

void RunLoopCore::addTimer(const std::shared_ptr<Timer>& timer) {
    {
        std::lock_guard lock(mutex);
        nowLocked();  // the new timer's date is on the current clock: bring the others onto it first
        timers.push_back(timer);
        ++wakeups;
    }
    cv.notify_all();
}

void RunLoopCore::removeTimer(const Timer* timer) {
    std::shared_ptr<Timer> released;  // destroyed after the lock is released
    std::lock_guard lock(mutex);
    auto it = std::find_if(timers.begin(), timers.end(), [&](const auto& t) { return t.get() == timer; });
    if (it != timers.end()) {
        released = std::move(*it);
        timers.erase(it);
    }
}

std::shared_ptr<Timer> RunLoopCore::dueTimerLocked(double now) {
    std::shared_ptr<Timer> best;
    double bestDate = 0;
    for (const auto& t : timers) {
        double date;
        if (!t->schedulableFireDate(date) || date > now) continue;
        // The strict comparison lets the timer listed first win a tie: at now 4, dates 5, 3, 3
        // pick the first 3.
        if (!best || date < bestDate) {
            best = t;
            bestDate = date;
        }
    }
    return best;
}

std::optional<double> RunLoopCore::nextFireDateLocked() {
    std::optional<double> next;
    for (const auto& t : timers) {
        double date;
        if (t->schedulableFireDate(date) && (!next || date < *next)) next = date;
    }
    return next;
}

// Does at most one piece of work, blocks before timers, and returns whether it did any. Callbacks
// run without the lock so they can call back into the loop, and a block has already left the
// queue, so a nested run does not repeat it.
bool RunLoopCore::runOne() {
    std::function<void()> block;
    {
        std::lock_guard lock(mutex);
        if (!blocks.empty()) {
            block = std::move(blocks.front());
            blocks.pop_front();
        }
    }
    if (block) {
        block();
        return true;
    }
    double now;
    {
        std::lock_guard lock(mutex);
        now = nowLocked();
    }
    // When a timer declines to fire, the next due one is tried. The declining timer must no longer
    // be due at this same now, or the loop would not end.
    for (;;) {
        std::shared_ptr<Timer> timer;
        {
            std::lock_guard lock(mutex);
            timer = dueTimerLocked(now);
        }
        if (!timer) return false;
        if (timer->fireFromLoop(now)) return true;
    }
}

// The caller must read seenWakeups before looking for work. If it read 7 and another thread raises
// the counter to 8 before this lock is taken, ready() is true at once and the change is not slept
// through.
void RunLoopCore::waitForWork(std::uint64_t seenWakeups, std::optional<double> maxRealSeconds, bool wakeOnStop) {
    std::unique_lock lock(mutex);
    auto ready = [&] { return !blocks.empty() || (wakeOnStop && stopRequested) || wakeups != seenWakeups; };
    if (ready()) return;
    std::optional<double> wait = maxRealSeconds;
    double now = nowLocked();
    if (!scale->isManual()) {
        // With the system clock the next timer comes due by itself; a manual clock wakes us through wake().
        if (std::optional<double> next = nextFireDateLocked()) {
            double untilTimer = std::max(0.0, *next - now);
            wait = wait ? std::min(*wait, untilTimer) : untilTimer;
        }
    }
    // This can time out with nothing to do, as after the first hour of a two-hour wait; callers
    // loop and work out the rest.
    if (wait) {
        cv.wait_for(lock, std::chrono::duration<double>(std::clamp(*wait, 0.0, kMaxWaitSlice)), ready);
    } else {
        cv.wait(lock, ready);
    }
}

}  // namespace detail

RunLoop::RunLoop(bool isMain) : m_core(detail::RunLoopCore::create()), m_isMain(isMain) {}

RunLoop::~RunLoop() = default;

RunLoop& RunLoop::main() {
    // Never deleted, so the reference stays valid even during static destruction.
    static RunLoop* loop = new RunLoop(true);
    return *loop;
}

RunLoop& RunLoop::current() {
    if (isMainThread()) return main();
    thread_local std::unique_ptr<RunLoop> loop;
    if (!loop) loop.reset(new RunLoop(false));
    return *loop;
}

bool RunLoop::isMain() const { return m_isMain; }

void RunLoop::perform(std::function<void()> block) {
    if (!block) return;
    {
        std::lock_guard lock(m_core->mutex);
        m_core->blocks.push_back(std::move(block));
    }
    m_core->cv.notify_all();
}

// Blocks posted meanwhile run too, so a block that keeps reposting itself keeps this from
// returning.
std::size_t RunLoop::runUntilIdle() {
    std::size_t count = 0;
    while (m_core->runOne()) ++count;
    return count;
}

bool RunLoop::runUntil(const std::function<bool()>& predicate, double maxRealSeconds) {
    const auto deadline = realDeadline(maxRealSeconds);
    for (;;) {
        std::uint64_t seen;
        {
            std::lock_guard lock(m_core->mutex);
            seen = m_core->wakeups;
        }
        if (predicate()) return true;
        if (m_core->runOne()) continue;
        double remaining = secondsUntil(deadline);
        // The deadline is checked only when no work was ready, so a limit of 0 still drains ready
        // work first.
        if (remaining <= 0) return predicate();
        // A stop request does not end this wait: its flag stays set until run() clears it, so
        // waking on it would make the loop spin.
        m_core->waitForWork(seen, std::min(remaining, kPredicateRecheck), false);
    }
}

bool RunLoop::runOnce(double maxRealSeconds) {
    const auto deadline = realDeadline(maxRealSeconds);
    for (;;) {
        std::uint64_t seen;
        {
            std::lock_guard lock(m_core->mutex);
            seen = m_core->wakeups;
        }
        if (m_core->runOne()) return true;
        double remaining = secondsUntil(deadline);
        if (remaining <= 0) return false;
        m_core->waitForWork(seen, remaining, false);
    }
}

void RunLoop::run() {
    for (;;) {
        std::uint64_t seen;
        {
            std::lock_guard lock(m_core->mutex);
            // A stop() made before run() ends it at once. Clearing the flag lets run() be called
            // again.
            if (m_core->stopRequested) {
                m_core->stopRequested = false;
                return;
            }
            seen = m_core->wakeups;
        }
        if (m_core->runOne()) continue;
        m_core->waitForWork(seen, std::nullopt, true);
    }
}

void RunLoop::stop() {
    {
        std::lock_guard lock(m_core->mutex);
        m_core->stopRequested = true;
    }
    m_core->cv.notify_all();
}

void RunLoop::addTimer(const std::shared_ptr<Timer>& timer) {
    if (!timer || !timer->attach(m_core)) return;
    m_core->addTimer(timer);
}

std::size_t RunLoop::pendingBlockCount() const {
    std::lock_guard lock(m_core->mutex);
    return m_core->blocks.size();
}

std::size_t RunLoop::timerCount() const {
    std::lock_guard lock(m_core->mutex);
    // The list can still hold timers that are no longer valid, so its size is not the answer.
    return static_cast<std::size_t>(
        std::count_if(m_core->timers.begin(), m_core->timers.end(), [](const auto& t) { return t->isValid(); }));
}

}  // namespace ns
