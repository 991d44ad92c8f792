#include "ns/Clock.h"

#include <atomic>
#include <chrono>
#include <map>
#include <vector>

namespace ns {

namespace {

struct ClockState {
    std::mutex mutex;
    std::shared_ptr<Clock> current;
    // Whether a clock is installed (current is set); read without the lock by Date::now().
    std::atomic<bool> installed{false};
    std::map<int, std::function<void()>> listeners;
    int nextListenerId{1};
};

// Never destroyed: runtime threads (pool workers, schedulers) may still read the clock while the process exits.
ClockState& clockState() {
    static ClockState* s = new ClockState;
    return *s;
}

const std::shared_ptr<Clock>& systemClock() {
    static const std::shared_ptr<Clock>* clock = new std::shared_ptr<Clock>(std::make_shared<SystemClock>());
    return *clock;
}

}  // namespace

Clock::~Clock() = default;

Clock& Clock::current() {
    // Kept alive by the installation only: see the header.
    return *currentShared();
}

std::shared_ptr<Clock> Clock::currentShared() {
    ClockState& s = clockState();
    std::lock_guard lock(s.mutex);
    return s.current ? s.current : systemClock();
}

void Clock::setCurrent(std::shared_ptr<Clock> clock) {
    {
        ClockState& s = clockState();
        std::lock_guard lock(s.mutex);
        s.current = std::move(clock);
        s.installed.store(s.current != nullptr, std::memory_order_release);
    }
    notifyTimeListeners();
}

// The program asks the time at every use of its database: while no test installed a clock, the system clock (never
// destroyed) is read with neither the lock nor a reference held. An installed clock is held for the call, as another
// thread may replace (and so release) it meanwhile.
Date Date::now() {
    if (!clockState().installed.load(std::memory_order_acquire)) return systemClock()->now();
    return Clock::currentShared()->now();
}

int Clock::addTimeListener(std::function<void()> listener) {
    ClockState& s = clockState();
    std::lock_guard lock(s.mutex);
    int id = s.nextListenerId++;
    s.listeners.emplace(id, std::move(listener));
    return id;
}

void Clock::removeTimeListener(int id) {
    ClockState& s = clockState();
    std::lock_guard lock(s.mutex);
    s.listeners.erase(id);
}

void Clock::notifyTimeListeners() {
    std::vector<std::function<void()>> toCall;
    {
        ClockState& s = clockState();
        std::lock_guard lock(s.mutex);
        for (auto& [id, l] : s.listeners) toCall.push_back(l);
    }
    for (auto& l : toCall) l();
}

Date SystemClock::now() const {
    using namespace std::chrono;
    double seconds = duration<double>(system_clock::now().time_since_epoch()).count();
    return Date::fromTimeIntervalSince1970(seconds);
}

double SystemClock::uptime() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

ManualClock::ManualClock(Date start) : m_now(start) {}

Date ManualClock::now() const {
    std::lock_guard lock(m_mutex);
    return m_now;
}

double ManualClock::uptime() const {
    std::lock_guard lock(m_mutex);
    return m_uptime;
}

void ManualClock::advance(double seconds) {
    {
        std::lock_guard lock(m_mutex);
        m_now = m_now.addingTimeInterval(seconds);
        m_uptime += seconds;
    }
    notifyTimeListeners();
}

void ManualClock::setNow(Date date) {
    {
        std::lock_guard lock(m_mutex);
        m_now = date;
    }
    notifyTimeListeners();
}

}  // namespace ns
