#include "ui/GestureRecognizer.h"

#include <algorithm>
#include <cmath>

#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "ns/Timer.h"
#include "ui/Control.h"
#include "ui/Touch.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace ui {

namespace {

using State = GestureRecognizerState;

// How far a finger may stray before a tap fails.
constexpr Float kTapAllowableMovement = 10;
// How long the next tap of a multiple tap may wait.
constexpr double kMaximumTapInterval = 0.35;
// How far fingers move before a pan begins.
constexpr Float kPanHysteresis = 10;
constexpr Float kSwipeMinimumDistance = 50;
constexpr double kSwipeMaximumDuration = 0.5;

Float distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

Point centroid(const TouchSet& touches) {
    Point c;
    if (touches.empty()) return c;
    for (const auto& t : touches) {
        const Point p = t->locationInView(nullptr);
        c.x += p.x;
        c.y += p.y;
    }
    return {c.x / touches.size(), c.y / touches.size()};
}

bool isTerminal(State s) { return s == State::Ended || s == State::Cancelled || s == State::Failed; }

}  // namespace

GestureRecognizer::~GestureRecognizer() {
    if (m_timer) m_timer->invalidate();
}

void GestureRecognizer::addTarget(std::weak_ptr<ns::Object> target, Action action) {
    if (action) m_targets.push_back({std::move(target), true, std::move(action)});
}

void GestureRecognizer::addAction(Action action) {
    if (action) m_targets.push_back({{}, false, std::move(action)});
}

void GestureRecognizer::removeTarget(const ns::Object* target) {
    if (!target) {
        m_targets.clear();
        return;
    }
    std::erase_if(m_targets, [&](const Target& t) { return t.hasTarget && t.target.lock().get() == target; });
}

void GestureRecognizer::setEnabled(bool enabled) {
    if (enabled == m_enabled) return;
    if (!enabled) {
        if (m_state == State::Began || m_state == State::Changed) {
            setState(State::Cancelled);
        } else if (m_state == State::Possible) {
            setState(State::Failed);
        }
        m_enabled = false;
        resetIfFinished();
    } else {
        m_enabled = true;
    }
}

void GestureRecognizer::requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other) {
    if (!other || other.get() == this) return;
    m_requiredToFail.push_back(other);
    other->m_waitingOnMe.push_back(std::static_pointer_cast<GestureRecognizer>(shared_from_this()));
}

Point GestureRecognizer::locationInView(const View* view) const {
    const Point inWindow = m_touches.empty() ? m_lastLocationInWindow : centroid(m_touches);
    if (!view) return inWindow;
    return view->convertPointFromView(inWindow, nullptr);
}

bool GestureRecognizer::isTracking() const {
    return m_enabled && (m_state == State::Possible || m_state == State::Began || m_state == State::Changed);
}

void GestureRecognizer::attachToView(const std::shared_ptr<View>& view) {
    m_view = view;
    if (!view) {
        if (m_state == State::Began || m_state == State::Changed) setState(State::Cancelled);
        m_touches.clear();
        doReset();
    }
}

bool GestureRecognizer::canRecognizeSimultaneouslyWith(GestureRecognizer& other) {
    if (auto d = delegate()) {
        if (d->gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(*this, other)) return true;
    }
    if (auto d = other.delegate()) {
        if (d->gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(other, *this)) return true;
    }
    return false;
}

void GestureRecognizer::touchesBegan(const TouchSet& touches, Event*) {
    m_participating = true;
    for (const auto& t : touches) {
        if (std::find(m_touches.begin(), m_touches.end(), t) == m_touches.end()) m_touches.push_back(t);
    }
    m_lastLocationInWindow = centroid(m_touches);
}

void GestureRecognizer::touchesMoved(const TouchSet&, Event*) { m_lastLocationInWindow = centroid(m_touches); }

void GestureRecognizer::touchesEnded(const TouchSet&, Event*) { m_lastLocationInWindow = centroid(m_touches); }

void GestureRecognizer::touchesCancelled(const TouchSet&, Event*) {
    if (m_state == State::Began || m_state == State::Changed) {
        setState(State::Cancelled);
    } else if (m_state == State::Possible) {
        setState(State::Failed);
    }
}

void GestureRecognizer::forgetTouches(const TouchSet& touches) {
    if (!m_touches.empty()) m_lastLocationInWindow = centroid(m_touches);
    std::erase_if(m_touches,
                  [&](const TouchPtr& t) { return std::find(touches.begin(), touches.end(), t) != touches.end(); });
}

namespace {

// As on the platform, the default action of a control wins over a single one-finger tap that a recogniser of one of
// its ancestors would recognise: a tap on a button inside a tappable row is the button's, and the row's tap fails.
// A disabled control leaves the tap to the ancestor.
bool tapBelongsToControlBelow(const GestureRecognizer& recognizer, const TouchSet& touches, const View* own) {
    const auto* tap = dynamic_cast<const TapGestureRecognizer*>(&recognizer);
    if (!tap || tap->numberOfTapsRequired() != 1 || tap->numberOfTouchesRequired() != 1) return false;
    for (const TouchPtr& touch : touches) {
        for (ViewPtr v = touch->view(); v && v.get() != own; v = v->superview()) {
            if (auto control = std::dynamic_pointer_cast<Control>(v); control && control->isEnabled()) return true;
        }
    }
    return false;
}

}  // namespace

void GestureRecognizer::setState(State state) {
    if (isTerminal(m_state)) return;
    if (m_state == State::Possible) {
        if (state == State::Changed || state == State::Possible) return;
        if (state == State::Cancelled) state = State::Failed;
        if (m_pendingRecognition) {
            // Already waiting for the required recognisers; only a failure gets through.
            if (state != State::Failed) return;
            m_pendingRecognition = false;
        }
        if (state == State::Began || state == State::Ended) {
            if (tapBelongsToControlBelow(*this, m_touches, m_view.lock().get())) {
                commitState(State::Failed);
                return;
            }
            if (auto d = delegate(); d && !d->gestureRecognizerShouldBegin(*this)) {
                commitState(State::Failed);
                return;
            }
            if (!touchedViewsAllowBeginning()) {
                commitState(State::Failed);
                return;
            }
            for (const auto& w : m_requiredToFail) {
                auto other = w.lock();
                if (other && other->m_enabled && other->m_state == State::Possible && other->m_participating) {
                    m_pendingRecognition = true;
                    m_pendingState = state;
                    return;
                }
            }
        }
    } else {
        // Began or Changed.
        if (state == State::Possible || state == State::Began) return;
        if (state == State::Failed) state = State::Cancelled;
    }
    commitState(state);
}

bool GestureRecognizer::touchedViewsAllowBeginning() {
    // The views under the fingers, from each touch's own view up to (not including) the recogniser's view: the
    // views this recogniser would take the touches from.
    auto own = m_view.lock();
    for (const auto& touch : TouchSet(m_touches)) {
        for (ViewPtr v = touch->view(); v && v != own; v = v->superview()) {
            if (!v->allowsGestureRecognizerToBegin(*this)) return false;
        }
    }
    return true;
}

void GestureRecognizer::commitState(State state) {
    auto keepAlive = shared_from_this();
    const State previous = m_state;
    m_state = state;
    if (state == State::Failed) {
        cancelTimer();
    } else {
        sendActions();
    }
    if (previous == State::Possible && (state == State::Began || state == State::Ended)) {
        // Recognised: the others on the same touches fail unless allowed alongside, those waiting for this one
        // to fail fail, and the view's touches are cancelled.
        for (const auto& t : TouchSet(m_touches)) {
            for (const auto& other : t->gestureRecognizers()) {
                if (other.get() == this || other->m_state != State::Possible) continue;
                if (!canRecognizeSimultaneouslyWith(*other)) {
                    other->m_pendingRecognition = false;
                    other->commitState(State::Failed);
                }
            }
        }
        if (m_cancelsTouchesInView) {
            if (auto v = view()) {
                if (auto w = v->window()) w->cancelTouchesInViews(m_touches);
            }
        }
    }
    if (state == State::Began || state == State::Ended || state == State::Failed || state == State::Cancelled) {
        const bool failed = state == State::Failed || state == State::Cancelled;
        for (const auto& w : std::vector<std::weak_ptr<GestureRecognizer>>(m_waitingOnMe)) {
            if (auto waiter = w.lock()) waiter->requiredRecognizerFinished(*this, failed);
        }
    }
}

void GestureRecognizer::requiredRecognizerFinished(GestureRecognizer&, bool failed) {
    if (m_state != State::Possible) return;
    if (!failed) {
        m_pendingRecognition = false;
        commitState(State::Failed);
        resetIfFinished();
        return;
    }
    if (!m_pendingRecognition) return;
    for (const auto& w : m_requiredToFail) {
        auto other = w.lock();
        if (other && other->m_enabled && other->m_state == State::Possible && other->m_participating) return;
    }
    m_pendingRecognition = false;
    commitState(m_pendingState);
    resetIfFinished();
}

void GestureRecognizer::sendActions() {
    std::erase_if(m_targets, [](const Target& t) { return t.hasTarget && t.target.expired(); });
    const auto targets = m_targets;  // an action may add or remove targets
    for (const auto& t : targets) {
        if (t.hasTarget) {
            auto alive = t.target.lock();
            if (!alive) continue;
            t.action(*this);
        } else {
            t.action(*this);
        }
    }
}

void GestureRecognizer::resetIfFinished() {
    if (isTerminal(m_state) && m_touches.empty()) doReset();
}

void GestureRecognizer::doReset() {
    cancelTimer();
    m_state = State::Possible;
    m_pendingRecognition = false;
    m_participating = false;
    reset();
}

void GestureRecognizer::startTimer(double seconds, std::function<void()> block) {
    cancelTimer();
    std::weak_ptr<GestureRecognizer> weak = std::static_pointer_cast<GestureRecognizer>(shared_from_this());
    m_timer = ns::Timer::create(seconds, false, [weak, block = std::move(block)](ns::Timer&) {
        auto self = weak.lock();
        if (!self) return;
        self->m_timer.reset();
        block();
        self->resetIfFinished();
    });
    ns::RunLoop::main().addTimer(m_timer);
}

void GestureRecognizer::cancelTimer() {
    if (m_timer) {
        m_timer->invalidate();
        m_timer.reset();
    }
}

const ns::Class& GestureRecognizer::staticClass() {
    static const ns::Class cls("UIGestureRecognizer", &ns::Class::rootClass());
    return cls;
}
const ns::Class& GestureRecognizer::objectClass() const { return staticClass(); }

// ---- Tap ----

void TapGestureRecognizer::touchesBegan(const TouchSet& touches, Event* event) {
    GestureRecognizer::touchesBegan(touches, event);
    if (state() != State::Possible || m_tapsDone >= m_tapsRequired) return;
    cancelTimer();
    for (const auto& t : touches) m_starts.emplace_back(t.get(), t->locationInView(nullptr));
    m_maxTouchesThisTap = std::max<unsigned>(m_maxTouchesThisTap, static_cast<unsigned>(activeTouches().size()));
    if (m_maxTouchesThisTap > m_touchesRequired) setState(State::Failed);
}

void TapGestureRecognizer::touchesMoved(const TouchSet& touches, Event* event) {
    GestureRecognizer::touchesMoved(touches, event);
    if (state() != State::Possible) return;
    for (const auto& t : touches) {
        for (const auto& [touch, start] : m_starts) {
            if (touch == t.get() && distance(start, t->locationInView(nullptr)) > kTapAllowableMovement) {
                setState(State::Failed);
                return;
            }
        }
    }
}

void TapGestureRecognizer::touchesEnded(const TouchSet& touches, Event* event) {
    GestureRecognizer::touchesEnded(touches, event);
    if (state() != State::Possible || m_tapsDone >= m_tapsRequired) return;
    // The tap is complete when its last finger lifts.
    if (activeTouches().size() > touches.size()) return;
    if (m_maxTouchesThisTap != m_touchesRequired) {
        setState(State::Failed);
        return;
    }
    ++m_tapsDone;
    m_maxTouchesThisTap = 0;
    m_starts.clear();
    if (m_tapsDone == m_tapsRequired) {
        setState(State::Recognized);
        return;
    }
    startTimer(kMaximumTapInterval, [this] { setState(State::Failed); });
}

void TapGestureRecognizer::reset() {
    m_tapsDone = 0;
    m_maxTouchesThisTap = 0;
    m_starts.clear();
}

const ns::Class& TapGestureRecognizer::staticClass() {
    static const ns::Class cls("UITapGestureRecognizer", &GestureRecognizer::staticClass());
    return cls;
}
const ns::Class& TapGestureRecognizer::objectClass() const { return staticClass(); }

// ---- Long press ----

void LongPressGestureRecognizer::touchesBegan(const TouchSet& touches, Event* event) {
    GestureRecognizer::touchesBegan(touches, event);
    if (state() != State::Possible) return;
    const auto count = activeTouches().size();
    if (count > m_touchesRequired) {
        setState(State::Failed);
        return;
    }
    if (count == m_touchesRequired) {
        m_start = locationInView(nullptr);
        // Without a minimum duration the press begins as the finger comes down, as on the platform (a quick tap
        // is then a press that began and ended).
        if (m_minimumPressDuration <= 0) {
            setState(State::Began);
            return;
        }
        startTimer(m_minimumPressDuration, [this] {
            if (state() == State::Possible) setState(State::Began);
        });
    }
}

void LongPressGestureRecognizer::touchesMoved(const TouchSet& touches, Event* event) {
    GestureRecognizer::touchesMoved(touches, event);
    if (state() == State::Possible) {
        if (distance(m_start, locationInView(nullptr)) > m_allowableMovement) setState(State::Failed);
    } else if (state() == State::Began || state() == State::Changed) {
        setState(State::Changed);
    }
}

void LongPressGestureRecognizer::touchesEnded(const TouchSet& touches, Event* event) {
    GestureRecognizer::touchesEnded(touches, event);
    if (state() == State::Possible) {
        setState(State::Failed);
    } else if (state() == State::Began || state() == State::Changed) {
        setState(State::Ended);
    }
}

void LongPressGestureRecognizer::reset() { m_start = {}; }

const ns::Class& LongPressGestureRecognizer::staticClass() {
    static const ns::Class cls("UILongPressGestureRecognizer", &GestureRecognizer::staticClass());
    return cls;
}
const ns::Class& LongPressGestureRecognizer::objectClass() const { return staticClass(); }

// ---- Pan ----

Point PanGestureRecognizer::centroidInWindow() const { return centroid(activeTouches()); }

namespace {
// A vector in window coordinates expressed along `view`'s axes.
Point vectorInView(Point v, const View* view) {
    if (!view) return v;
    const Point a = view->convertPointFromView({0, 0}, nullptr);
    const Point b = view->convertPointFromView(v, nullptr);
    return {b.x - a.x, b.y - a.y};
}
Point vectorFromView(Point v, const View* view) {
    if (!view) return v;
    const Point a = view->convertPointToView({0, 0}, nullptr);
    const Point b = view->convertPointToView(v, nullptr);
    return {b.x - a.x, b.y - a.y};
}
}  // namespace

Point PanGestureRecognizer::translationInView(const View* view) const {
    return vectorInView({m_lastPoint.x - m_origin.x, m_lastPoint.y - m_origin.y}, view);
}

void PanGestureRecognizer::setTranslation(Point translation, const View* view) {
    const Point t = vectorFromView(translation, view);
    m_origin = {m_lastPoint.x - t.x, m_lastPoint.y - t.y};
}

Point PanGestureRecognizer::velocityInView(const View* view) const { return vectorInView(m_velocity, view); }

void PanGestureRecognizer::touchesBegan(const TouchSet& touches, Event* event) {
    GestureRecognizer::touchesBegan(touches, event);
    const auto count = activeTouches().size();
    if (state() == State::Possible) {
        if (count > m_maxTouches) {
            setState(State::Failed);
            return;
        }
        m_origin = m_lastPoint = centroidInWindow();
        m_lastTime = ns::Clock::current().uptime();
    } else {
        // A finger added mid-gesture moves the centroid; keep the translation continuous.
        const Point c = centroidInWindow();
        m_origin = {m_origin.x + c.x - m_lastPoint.x, m_origin.y + c.y - m_lastPoint.y};
        m_lastPoint = c;
    }
}

void PanGestureRecognizer::touchesMoved(const TouchSet& touches, Event* event) {
    GestureRecognizer::touchesMoved(touches, event);
    const Point c = centroidInWindow();
    const double now = ns::Clock::current().uptime();
    if (now > m_lastTime) {
        m_velocity = {(c.x - m_lastPoint.x) / (now - m_lastTime), (c.y - m_lastPoint.y) / (now - m_lastTime)};
        m_lastTime = now;
    }
    m_lastPoint = c;
    const auto count = activeTouches().size();
    if (state() == State::Possible) {
        if (count >= m_minTouches && count <= m_maxTouches && distance(c, m_origin) >= kPanHysteresis) {
            setState(State::Began);
        }
    } else if (state() == State::Began || state() == State::Changed) {
        setState(State::Changed);
    }
}

void PanGestureRecognizer::touchesEnded(const TouchSet& touches, Event* event) {
    GestureRecognizer::touchesEnded(touches, event);
    const bool last = activeTouches().size() <= touches.size();
    if (state() == State::Possible) {
        if (last) setState(State::Failed);
    } else if (state() == State::Began || state() == State::Changed) {
        if (last || activeTouches().size() - touches.size() < m_minTouches) setState(State::Ended);
    }
}

void PanGestureRecognizer::reset() {
    m_origin = m_lastPoint = m_velocity = {};
    m_lastTime = 0;
}

const ns::Class& PanGestureRecognizer::staticClass() {
    static const ns::Class cls("UIPanGestureRecognizer", &GestureRecognizer::staticClass());
    return cls;
}
const ns::Class& PanGestureRecognizer::objectClass() const { return staticClass(); }

// ---- Swipe ----

void SwipeGestureRecognizer::touchesBegan(const TouchSet& touches, Event* event) {
    GestureRecognizer::touchesBegan(touches, event);
    if (state() != State::Possible) return;
    if (activeTouches().size() > m_touchesRequired) {
        setState(State::Failed);
        return;
    }
    m_start = locationInView(nullptr);
    m_startTime = ns::Clock::current().uptime();
}

void SwipeGestureRecognizer::touchesMoved(const TouchSet& touches, Event* event) {
    GestureRecognizer::touchesMoved(touches, event);
    if (state() != State::Possible || activeTouches().size() != m_touchesRequired) return;
    if (ns::Clock::current().uptime() - m_startTime > kSwipeMaximumDuration) {
        setState(State::Failed);
        return;
    }
    const Point p = locationInView(nullptr);
    const Float dx = p.x - m_start.x, dy = p.y - m_start.y;
    struct Dir {
        unsigned bit;
        Float along, across;
    };
    const Dir dirs[] = {{SwipeGestureRecognizerDirectionRight, dx, dy},
                        {SwipeGestureRecognizerDirectionLeft, -dx, dy},
                        {SwipeGestureRecognizerDirectionUp, -dy, dx},
                        {SwipeGestureRecognizerDirectionDown, dy, dx}};
    for (const auto& d : dirs) {
        if ((m_direction & d.bit) && d.along >= kSwipeMinimumDistance && std::fabs(d.across) <= d.along / 2) {
            setState(State::Recognized);
            return;
        }
    }
}

void SwipeGestureRecognizer::touchesEnded(const TouchSet& touches, Event* event) {
    GestureRecognizer::touchesEnded(touches, event);
    if (state() == State::Possible) setState(State::Failed);
}

void SwipeGestureRecognizer::reset() {
    m_start = {};
    m_startTime = 0;
}

const ns::Class& SwipeGestureRecognizer::staticClass() {
    static const ns::Class cls("UISwipeGestureRecognizer", &GestureRecognizer::staticClass());
    return cls;
}
const ns::Class& SwipeGestureRecognizer::objectClass() const { return staticClass(); }

}  // namespace ui
