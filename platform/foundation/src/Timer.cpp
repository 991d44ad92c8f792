#include "ns/Timer.h"

#include <cmath>

#include "RunLoopCore.h"
#include "ns/Clock.h"
#include "ns/RunLoop.h"

namespace ns {

namespace {
// As the platform: a repeating timer's interval is at least 0.1 ms.
constexpr double kMinimumRepeatInterval = 0.0001;
}  // namespace

Timer::Timer(PrivateTag, double interval, bool repeats, Block block, double fireDate)
    : m_interval(interval),
      m_repeats(repeats),
      m_fireDate(fireDate),
      m_block(std::make_shared<const Block>(std::move(block))) {}

Timer::~Timer() = default;

std::shared_ptr<Timer> Timer::create(double intervalSeconds, bool repeats, Block block) {
    if (!(intervalSeconds > 0)) intervalSeconds = 0;  // also catches NaN
    if (repeats && intervalSeconds < kMinimumRepeatInterval) intervalSeconds = kMinimumRepeatInterval;
    double fireDate = Clock::currentShared()->uptime() + intervalSeconds;
    return std::make_shared<Timer>(PrivateTag{}, intervalSeconds, repeats, std::move(block), fireDate);
}

std::shared_ptr<Timer> Timer::scheduledTimer(double intervalSeconds, bool repeats, Block block) {
    std::shared_ptr<Timer> timer = create(intervalSeconds, repeats, std::move(block));
    RunLoop::current().addTimer(timer);
    return timer;
}

void Timer::invalidate() {
    std::shared_ptr<Timer> self = weak_from_this().lock();  // the loop may hold the last other reference
    std::shared_ptr<const Block> released;                 // destroyed outside every lock
    std::shared_ptr<detail::RunLoopCore> loop;
    {
        std::lock_guard lock(m_mutex);
        if (!m_valid) return;
        m_valid = false;
        released = std::move(m_block);
        loop = m_loop.lock();
    }
    if (loop) loop->removeTimer(this);
}

bool Timer::isValid() const {
    std::lock_guard lock(m_mutex);
    return m_valid;
}

void Timer::fire() {
    std::shared_ptr<Timer> self = weak_from_this().lock();
    std::shared_ptr<const Block> block;
    std::uint64_t reschedules;
    {
        std::lock_guard lock(m_mutex);
        if (!m_valid || !m_block || !*m_block) return;
        block = m_block;
        reschedules = m_rescheduleCount;
    }
    (*block)(*this);
    if (!m_repeats) {
        {
            std::lock_guard lock(m_mutex);
            if (m_rescheduleCount != reschedules) return;
        }
        invalidate();
    }
}

double Timer::fireDate() const {
    std::lock_guard lock(m_mutex);
    return m_fireDate;
}

void Timer::setFireDate(double uptime) {
    std::shared_ptr<detail::RunLoopCore> loop;
    {
        std::lock_guard lock(m_mutex);
        if (!m_valid) return;
        m_fireDate = uptime;
        ++m_rescheduleCount;
        loop = m_loop.lock();
    }
    if (loop) loop->wake();
}

void Timer::setFireDateFromNow(double seconds) { setFireDate(Clock::currentShared()->uptime() + seconds); }

bool Timer::schedulableFireDate(double& fireDate) const {
    std::lock_guard lock(m_mutex);
    if (!m_valid || m_firing) return false;
    fireDate = m_fireDate;
    return true;
}

void Timer::shiftFireDate(double seconds) {
    std::lock_guard lock(m_mutex);
    m_fireDate += seconds;
}

bool Timer::attach(const std::shared_ptr<detail::RunLoopCore>& loop) {
    std::lock_guard lock(m_mutex);
    if (!m_valid || m_attached) return false;
    m_attached = true;
    m_loop = loop;
    return true;
}

bool Timer::fireFromLoop(double now) {
    std::shared_ptr<Timer> self = shared_from_this();
    std::shared_ptr<const Block> block;
    std::uint64_t reschedules;
    {
        std::lock_guard lock(m_mutex);
        if (!m_valid || m_firing || m_fireDate > now) return false;
        block = m_block;
        if (m_repeats) {
            // The next multiple of the interval after the previous scheduled date that is still ahead: missed
            // intervals are skipped rather than fired in a burst.
            double missed = std::floor((now - m_fireDate) / m_interval);
            double next = m_fireDate + m_interval * (missed + 1);
            while (next <= now) next += m_interval;
            m_fireDate = next;
        }
        m_firing = true;  // a nested pump from inside the block does not fire it again
        reschedules = m_rescheduleCount;
    }
    bool finished = false;
    auto done = [&] {
        if (finished) return;
        finished = true;
        bool expire;
        {
            std::lock_guard lock(m_mutex);
            m_firing = false;
            // A one-shot timer is spent, unless its block gave it a new fire date.
            expire = !m_repeats && m_rescheduleCount == reschedules;
        }
        if (expire) invalidate();
    };
    try {
        if (block && *block) (*block)(*this);
    } catch (...) {
        done();
        throw;
    }
    done();
    return true;
}

}  // namespace ns
