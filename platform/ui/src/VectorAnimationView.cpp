/*
 * Draws a ring of dots in which one lit dot travels round with a fading tail, and reports the end
 * of a run through a completion. Progress is derived from the uptime, not counted in frames:
 * m_baseProgress holds what was reached before m_startUptime, and the time since then is added on
 * top. The repeating timer only asks for redraws, while a delayed block on the main queue ends a
 * run that does not loop. m_generation lets that block notice that it belongs to an older run.
 */
#include "ui/VectorAnimationView.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "ns/Clock.h"
#include "ns/Dispatch.h"
#include "ns/Timer.h"
#include "ui/GraphicsContext.h"

namespace ui {

namespace {

constexpr double kRedrawInterval = 1.0 / 30.0;

double uptimeNow() { return ns::Clock::current().uptime(); }

}  // namespace

void VectorAnimationView::dropRedrawTimer() {
    if (m_redrawTimer) m_redrawTimer->invalidate();
    m_redrawTimer.reset();
}

VectorAnimationView::~VectorAnimationView() { dropRedrawTimer(); }

void VectorAnimationView::setLoopAnimation(bool loop) {
    if (loop == m_loop) return;
    m_loop = loop;
    // An ended animation shows its last frame, a looping one wraps round to its first.
    setNeedsDisplay();
}

// Progress made at the old speed is stored first, as progressNow() applies the current speed to
// all the time since m_startUptime. Halfway through at speed 1, a change to 2 stores 0.5 and
// leaves a quarter of kCycleDuration to run.
void VectorAnimationView::setAnimationSpeed(double speed) {
    if (m_playing) {
        m_baseProgress = progressNow();
        m_startUptime = uptimeNow();
    }
    m_speed = speed;
    if (m_playing && !m_loop) scheduleEnd();
}

double VectorAnimationView::progressNow() const {
    if (!m_playing || m_speed <= 0) return m_baseProgress;
    return m_baseProgress + (uptimeNow() - m_startUptime) * m_speed / kCycleDuration;
}

// Looping keeps only the fraction, so 2.25 becomes 0.25; otherwise progress stays at 1 once the
// end is reached.
double VectorAnimationView::animationProgress() const {
    const double p = progressNow();
    if (m_loop) return p - std::floor(p);
    return p >= 1 ? 1 : p;
}

int VectorAnimationView::litDotIndex() const {
    const int index = static_cast<int>(std::floor(animationProgress() * kDotCount));
    // Progress 1 gives kDotCount, one past the last dot, and is brought back to the last one.
    return index >= kDotCount ? kDotCount - 1 : index;
}

void VectorAnimationView::play() { play(nullptr); }

void VectorAnimationView::play(Completion completion) {
    // A completion that is replaced gets false, through the main queue rather than inside this
    // call. If the animation is already running, it carries on and only the completion changes.
    if (m_completion) {
        auto earlier = std::move(m_completion);
        m_completion = nullptr;
        ns::dispatchAsync(ns::mainQueue(), [earlier] { earlier(false); });
    }
    m_completion = std::move(completion);
    if (m_playing) return;
    // A run that reached its end starts over; a paused one continues from its stored progress.
    if (!m_loop && m_baseProgress >= 1) m_baseProgress = 0;
    m_playing = true;
    m_startUptime = uptimeNow();
    ++m_generation;
    if (!m_loop) scheduleEnd();
    // Held weakly so that the timer does not keep the view alive. The view must already be owned
    // by a shared_ptr when play() is called.
    std::weak_ptr<View> weakSelf = std::static_pointer_cast<View>(shared_from_this());
    dropRedrawTimer();
    m_redrawTimer = ns::Timer::scheduledTimer(kRedrawInterval, true, [weakSelf](ns::Timer& timer) {
        auto self = weakSelf.lock();
        if (!self) {
            timer.invalidate();
            return;
        }
        self->setNeedsDisplay();
    });
    setNeedsDisplay();
}

void VectorAnimationView::scheduleEnd() {
    if (m_speed <= 0) return;
    const unsigned generation = ++m_generation;
    const double remaining = (1 - m_baseProgress) * kCycleDuration / m_speed;
    std::weak_ptr<View> weakSelf = std::static_pointer_cast<View>(shared_from_this());
    ns::dispatchAfter(remaining < 0 ? 0 : remaining, ns::mainQueue(), [weakSelf, generation] {
        auto self = std::static_pointer_cast<VectorAnimationView>(weakSelf.lock());
        if (!self || self->m_generation != generation || !self->m_playing || self->m_loop) return;
        self->m_baseProgress = 1;
        self->finish(true);
    });
}

void VectorAnimationView::finish(bool finished) {
    m_playing = false;
    ++m_generation;
    dropRedrawTimer();
    setNeedsDisplay();
    if (m_completion) {
        // Moved out before the call, with the state already settled, so that the completion can
        // call play() and install a new completion without losing it.
        auto completion = std::move(m_completion);
        m_completion = nullptr;
        completion(finished);
    }
}

void VectorAnimationView::stop() {
    const bool wasPlaying = m_playing;
    // Reset before finish(), so that its redraw and the completion see the first frame. A
    // completion left waiting by pause() is answered with false too.
    m_baseProgress = 0;
    if (wasPlaying || m_completion) {
        finish(false);
    } else {
        setNeedsDisplay();  // a paused animation goes back to its first frame
    }
}

// The completion is kept, not called: it is answered by a later play(), stop() or the end of the
// run.
void VectorAnimationView::pause() {
    if (!m_playing) return;
    m_baseProgress = progressNow();
    m_playing = false;
    ++m_generation;
    dropRedrawTimer();
}

void VectorAnimationView::drawRect(GraphicsContext& context, const Rect&) {
    const Rect b = bounds();
    Float side = std::min(b.size.width, b.size.height);
    Float w = side, h = side;
    if (contentMode() == ViewContentMode::ScaleToFill) {
        w = b.size.width;
        h = b.size.height;
    } else if (contentMode() == ViewContentMode::ScaleAspectFill) {
        side = std::max(b.size.width, b.size.height);
        w = h = side;
    }
    const Point centre(b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2);
    // In a 100 by 100 view the ring has radius 35 and the dots are 8 wide, so they reach 39 from
    // the centre and stay within the 50 available.
    const Float radiusX = w * 0.35, radiusY = h * 0.35;
    const Float dot = std::min(w, h) * 0.08;
    const int lit = litDotIndex();
    for (int i = 0; i < kDotCount; ++i) {
        // The quarter turn subtracted puts dot 0 at the top; with y pointing down, the following
        // dots run clockwise.
        const double angle = 2 * std::numbers::pi * i / kDotCount - std::numbers::pi / 2;
        const Point p(centre.x + radiusX * std::cos(angle), centre.y + radiusY * std::sin(angle));
        // The lit dot is full, the ones behind it fade out like a tail.
        const int behind = (lit - i + kDotCount) % kDotCount;
        // The first dot behind gets 0.68, the second 0.56; from the sixth on the formula falls
        // below 0.15, which is the floor.
        const double alpha = behind == 0 ? 1.0 : std::max(0.15, 0.8 - 0.12 * behind);
        ColorPtr tint = tintColor();
        context.setFillColor(tint ? Color::rgba(tint->red(), tint->green(), tint->blue(), alpha)
                                  : Color::white(0.5, alpha));
        context.fillEllipse(Rect(p.x - dot / 2, p.y - dot / 2, dot, dot));
    }
}

const ns::Class& VectorAnimationView::staticClass() {
    static const ns::Class cls("VectorAnimationView", &View::staticClass());
    return cls;
}
const ns::Class& VectorAnimationView::objectClass() const { return staticClass(); }

}  // namespace ui
