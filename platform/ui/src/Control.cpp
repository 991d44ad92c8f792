/*
 * Turns the touches delivered to a view into control events and runs the actions registered for
 * them. A touch is adopted in touchesBegan, followed in touchesMoved and let go in touchesEnded or
 * touchesCancelled; on the way the tracking hooks are consulted, the highlight is updated and
 * sendActionsForControlEvents calls the matching registrations. Changes of the enabled, selected
 * and highlighted flags go through stateDidChange, which asks for a redraw.
 */
#include "ui/Control.h"

#include <algorithm>

#include "ui/Touch.h"

namespace ui {

// Put together from the three flags at each call, so states combine: a selected control that is
// disabled reports Disabled and Selected together.
ControlState Control::state() const {
    ControlState s = ControlStateNormal;
    if (m_highlighted) s |= ControlStateHighlighted;
    if (!m_enabled) s |= ControlStateDisabled;
    if (m_selected) s |= ControlStateSelected;
    return s;
}

void Control::setEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    // The flag is cleared directly, not through setHighlighted, so stateDidChange runs once for
    // both changes.
    if (!enabled && m_highlighted) m_highlighted = false;
    stateDidChange();
}

void Control::setSelected(bool selected) {
    if (m_selected == selected) return;
    m_selected = selected;
    stateDidChange();
}

void Control::setHighlighted(bool highlighted) {
    if (m_highlighted == highlighted) return;
    m_highlighted = highlighted;
    stateDidChange();
}

void Control::setContentHorizontalAlignment(ControlContentHorizontalAlignment alignment) {
    m_horizontalAlignment = alignment;
    setNeedsLayout();
}

void Control::setContentVerticalAlignment(ControlContentVerticalAlignment alignment) {
    m_verticalAlignment = alignment;
    setNeedsLayout();
}

void Control::stateDidChange() { setNeedsDisplay(); }

std::uint64_t Control::addAction(Action action, ControlEvents events) {
    // The counter is shared with addTarget, so an id names one registration whichever way it was
    // added.
    const std::uint64_t id = m_nextId++;
    m_actions.push_back(Registration{id, false, {}, std::move(action), events});
    return id;
}

std::uint64_t Control::addTarget(const std::shared_ptr<ns::Object>& target, Action action, ControlEvents events) {
    const std::uint64_t id = m_nextId++;
    // The target is held weakly and does not live longer because of the control. The extra flag
    // tells a registration that never had a target from one whose target is gone; both lock to
    // null.
    m_actions.push_back(Registration{id, target != nullptr, target, std::move(action), events});
    return id;
}

void Control::removeAction(std::uint64_t id, ControlEvents events) {
    for (auto& r : m_actions)
        if (r.id == id) r.events &= ~events;
    // Only the given events are struck off above. A registration for touch down and cancel that
    // loses touch down stays for cancel, and goes when no event is left.
    std::erase_if(m_actions, [](const Registration& r) { return r.events == 0; });
}

void Control::removeTarget(const ns::Object* target, ControlEvents events) {
    for (auto& r : m_actions) {
        // A null target matches every registration, those made by addAction included. With a real
        // target, an expired one locks to null and does not match.
        if (!target || (r.hasTarget && r.target.lock().get() == target)) r.events &= ~events;
    }
    std::erase_if(m_actions, [](const Registration& r) { return r.events == 0; });
}

ControlEvents Control::allControlEvents() const {
    ControlEvents all = 0;
    for (const auto& r : m_actions)
        if (!r.hasTarget || !r.target.expired()) all |= r.events;
    return all;
}

void Control::sendActionsForControlEvents(ControlEvents events, Event* event) {
    std::erase_if(m_actions, [](const Registration& r) { return r.hasTarget && r.target.expired(); });
    // An action may add or remove actions, or release the control: work on a copy, keep the control alive.
    auto self = shared_from_this();
    const std::vector<Registration> actions = m_actions;
    for (const auto& r : actions) {
        // The test is on overlap, so a registration that matches several of the events sent
        // together is still called once.
        if ((r.events & events) == 0 || !r.action) continue;
        std::shared_ptr<ns::Object> target = r.target.lock();  // held for the call
        // An earlier action in this loop may have released the target after the purge at the top.
        if (r.hasTarget && !target) continue;
        r.action(*this, event);
    }
}

ViewPtr Control::hitTest(Point point, Event* event) {
    // The search of View is not reached, so subviews of a disabled control get no touch through it
    // either.
    if (!m_enabled) return nullptr;
    return View::hitTest(point, event);
}

bool Control::isInside(const Touch& touch) const {
    const Point p = touch.locationInView(this);
    // A negative inset enlarges the bounds by the slop on each side, so a finger slightly off the
    // control still counts as inside.
    return bounds().insetBy(-kTouchSlop, -kTouchSlop).contains(p);
}

void Control::touchesBegan(const TouchSet& touches, Event* event) {
    if (m_tracking || touches.empty() || !m_enabled) return;
    m_trackedTouch = touches.front();
    m_touchInside = true;
    m_tracking = beginTracking(*m_trackedTouch, event);
    setHighlighted(true);
    if (m_trackedTouch->tapCount() > 1) {
        sendActionsForControlEvents(ControlEventTouchDown | ControlEventTouchDownRepeat, event);
    } else {
        sendActionsForControlEvents(ControlEventTouchDown, event);
    }
}

void Control::touchesMoved(const TouchSet& touches, Event* event) {
    // Touches are matched by pointer, so other fingers in the set are ignored and the sender must
    // keep using the same Touch object.
    if (!m_trackedTouch || std::find(touches.begin(), touches.end(), m_trackedTouch) == touches.end()) return;
    const bool wasInside = m_touchInside;
    m_touchInside = isInside(*m_trackedTouch);
    setHighlighted(m_touchInside);
    // Once the hook returns false it is not asked again and endTracking is skipped, but the touch
    // is still followed and keeps sending drag and up events.
    if (m_tracking) m_tracking = continueTracking(*m_trackedTouch, event);
    ControlEvents events = m_touchInside ? ControlEventTouchDragInside : ControlEventTouchDragOutside;
    if (wasInside && !m_touchInside) events |= ControlEventTouchDragExit;
    if (!wasInside && m_touchInside) events |= ControlEventTouchDragEnter;
    sendActionsForControlEvents(events, event);
}

void Control::touchesEnded(const TouchSet& touches, Event* event) {
    if (!m_trackedTouch || std::find(touches.begin(), touches.end(), m_trackedTouch) == touches.end()) return;
    // Moving the pointer out leaves the member null, so hooks and actions called from here on find
    // no touch being followed.
    TouchPtr touch = std::move(m_trackedTouch);
    m_touchInside = isInside(*touch);
    if (m_tracking) endTracking(touch.get(), event);
    m_tracking = false;
    setHighlighted(false);
    sendActionsForControlEvents(
        m_touchInside ? ControlEventTouchUpInside | ControlEventPrimaryActionTriggered : ControlEventTouchUpOutside,
        event);
    m_touchInside = false;
}

void Control::touchesCancelled(const TouchSet& touches, Event* event) {
    if (!m_trackedTouch || std::find(touches.begin(), touches.end(), m_trackedTouch) == touches.end()) return;
    m_trackedTouch.reset();
    if (m_tracking) cancelTracking(event);
    m_tracking = false;
    m_touchInside = false;
    setHighlighted(false);
    sendActionsForControlEvents(ControlEventTouchCancel, event);
}

bool Control::beginTracking(Touch&, Event*) { return true; }
bool Control::continueTracking(Touch&, Event*) { return true; }
void Control::endTracking(Touch*, Event*) {}
void Control::cancelTracking(Event*) {}

const ns::Class& Control::staticClass() {
    static const ns::Class cls("UIControl", &View::staticClass(), [] { return View::create<Control>(); });
    return cls;
}
const ns::Class& Control::objectClass() const { return staticClass(); }

}  // namespace ui
