// Touches and events: what the window dispatches to gesture recognisers and views.
//
// A Touch is one finger from touch-down to lift-off: the window updates the same object through its phases
// (began, moved or stationary, ended or cancelled), so a view can compare touches by identity across calls. An
// Event groups the touches of one moment; Window::sendEvent dispatches it.
//
// Use: hosts and tests do not build these by hand; EventInjector (tap, drag, long press, or touch by touch)
// creates them and sends them through Window::sendEvent, the same path a real window would use.
// Ownership: the injector and the window hold touches by shared_ptr while they are down; a touch holds its view
// and window weakly, and the recognisers it is delivered to weakly (they hold the touch while it is down).
// Threads: main thread only.
#pragma once

#include <memory>
#include <vector>

#include "ui/Geometry.h"
#include "ui/Responder.h"

namespace ui {

class View;
class Window;
class GestureRecognizer;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

class Touch {
public:
    // A touch that begins at a point of the window, stamped with the clock's uptime.
    static TouchPtr create(const std::shared_ptr<Window>& window, Point locationInWindow, unsigned tapCount = 1);
    Touch() = default;
    Touch(const Touch&) = delete;
    Touch& operator=(const Touch&) = delete;

    TouchPhase phase() const { return m_phase; }
    // The location in `view`'s coordinates (null: the window's).
    Point locationInView(const View* view) const;
    Point previousLocationInView(const View* view) const;
    // The view the touch began on (hit-testing), or null when nothing took it.
    std::shared_ptr<View> view() const { return m_view.lock(); }
    std::shared_ptr<Window> window() const { return m_window.lock(); }
    // 1 for a single tap, 2 for the second tap of a double tap ...
    unsigned tapCount() const { return m_tapCount; }
    // The clock's uptime at the last change.
    double timestamp() const { return m_timestamp; }
    // The recognisers the touch is delivered to (fixed when it began; those released since left out).
    std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers() const;

    // Host side: moves the touch to a new window location (phase Moved) or into another phase, stamping the time.
    void moveTo(Point locationInWindow);
    void setPhase(TouchPhase phase);

private:
    friend class Window;

    TouchPhase m_phase{TouchPhase::Began};
    Point m_location;
    Point m_previousLocation;
    std::weak_ptr<View> m_view;
    std::weak_ptr<Window> m_window;
    unsigned m_tapCount{1};
    double m_timestamp{0};
    // Weak: a recogniser holds its touches while they are down.
    std::vector<std::weak_ptr<GestureRecognizer>> m_recognizers;
    // Whether the view still receives this touch (false once a recogniser cancelled it there, or when the view
    // could not take it).
    bool m_deliverToView{true};
    // Whether the view has seen the touch begin (so a cancellation must tell it).
    bool m_viewSawBegan{false};
};

enum class EventType { Touches, Presses };

class Event {
public:
    explicit Event(EventType type = EventType::Touches, TouchSet touches = {});

    EventType type() const { return m_type; }
    // Every touch of the event, the ones that did not change included.
    const TouchSet& allTouches() const { return m_touches; }
    // The touches of the event on that view / in that window / delivered to that recogniser.
    TouchSet touchesForView(const View* view) const;
    TouchSet touchesForWindow(const Window* window) const;
    TouchSet touchesForGestureRecognizer(const GestureRecognizer* recognizer) const;
    double timestamp() const { return m_timestamp; }

private:
    EventType m_type;
    TouchSet m_touches;
    double m_timestamp{0};
};

}  // namespace ui
