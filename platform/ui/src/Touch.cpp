/*
 * Holds the state of a single touch in window coordinates and groups touches into events that can
 * be filtered by view, window or gesture recogniser. A touch starts in create() and is then
 * changed by moveTo() and setPhase(), both of which renew its timestamp. The event filters return
 * subsets in the event's own order.
 */
#include "ui/Touch.h"

#include <algorithm>

#include "ns/Clock.h"
#include "ui/GestureRecognizer.h"
#include "ui/Window.h"

namespace ui {

// Both locations start equal, so the distance moved is zero until moveTo() runs. A tap count of 0
// is stored as 1.
TouchPtr Touch::create(const std::shared_ptr<Window>& window, Point locationInWindow, unsigned tapCount) {
    auto touch = std::make_shared<Touch>();
    touch->m_window = window;
    touch->m_location = touch->m_previousLocation = locationInWindow;
    touch->m_tapCount = tapCount == 0 ? 1 : tapCount;
    touch->m_timestamp = ns::Clock::current().uptime();
    return touch;
}

// The touch does not keep its recognisers alive; those already destroyed fail to lock and are left
// out.
std::vector<std::shared_ptr<GestureRecognizer>> Touch::gestureRecognizers() const {
    std::vector<std::shared_ptr<GestureRecognizer>> out;
    for (const auto& w : m_recognizers)
        if (auto r = w.lock()) out.push_back(std::move(r));
    return out;
}

Point Touch::locationInView(const View* view) const {
    if (!view) return m_location;
    return view->convertPointFromView(m_location, nullptr);
}

Point Touch::previousLocationInView(const View* view) const {
    if (!view) return m_previousLocation;
    return view->convertPointFromView(m_previousLocation, nullptr);
}

// Only one step back is kept: going from 10 to 15 to 18 leaves 15 as the previous location.
void Touch::moveTo(Point locationInWindow) {
    m_previousLocation = m_location;
    m_location = locationInWindow;
    m_phase = TouchPhase::Moved;
    m_timestamp = ns::Clock::current().uptime();
}

void Touch::setPhase(TouchPhase phase) {
    m_phase = phase;
    m_timestamp = ns::Clock::current().uptime();
}

Event::Event(EventType type, TouchSet touches)
    : m_type(type), m_touches(std::move(touches)), m_timestamp(ns::Clock::current().uptime()) {}

// Matches the touch's own view exactly; a touch in one of its subviews is not included.
TouchSet Event::touchesForView(const View* view) const {
    TouchSet out;
    for (const auto& t : m_touches)
        if (t->view().get() == view) out.push_back(t);
    return out;
}

TouchSet Event::touchesForWindow(const Window* window) const {
    TouchSet out;
    for (const auto& t : m_touches)
        if (t->window().get() == window) out.push_back(t);
    return out;
}

TouchSet Event::touchesForGestureRecognizer(const GestureRecognizer* recognizer) const {
    TouchSet out;
    for (const auto& t : m_touches) {
        const auto rs = t->gestureRecognizers();
        if (std::any_of(rs.begin(), rs.end(), [&](const auto& r) { return r.get() == recognizer; })) out.push_back(t);
    }
    return out;
}

}  // namespace ui
