// Controls: views that turn touches into actions (buttons, switches, segmented controls, pickers ...). A control
// has a state made of the platform's bits (highlighted, disabled, selected), tracks the touches that begin on it,
// and sends the actions registered for control events (touch down, touch up inside, value changed ...).
//
// Use:
//     auto button = ui::View::create<ui::Button>(ui::Rect(0, 0, 120, 44));
//     button->addAction([](ui::Control& sender, ui::Event*) { ... }, ui::ControlEventTouchUpInside);
//     button->addTarget(owner, [](ui::Control& sender, ui::Event*) { ... }, ui::ControlEventTouchUpInside);
//
// An action registered with a target is held with the target weakly: it is skipped (and dropped) once the target
// is gone, so a controller that registers itself does not keep itself alive. Touches reach a control through the
// window's ordinary touch dispatch (EventInjector in tests); a touch is "inside" while it is within the bounds
// grown by kTouchSlop on every side, as the platform's tracking is forgiving near the edges.
// Subclasses override the tracking hooks (beginTracking, continueTracking, endTracking, cancelTracking) and call
// sendActionsForControlEvents for the events they produce. A disabled control takes no touches.
// Threads: main thread only.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ui/View.h"

namespace ui {

// Control states; the platform's bit values. Combinations are bit sets (highlighted | selected ...).
using ControlState = unsigned;
inline constexpr ControlState ControlStateNormal = 0;
inline constexpr ControlState ControlStateHighlighted = 1 << 0;
inline constexpr ControlState ControlStateDisabled = 1 << 1;
inline constexpr ControlState ControlStateSelected = 1 << 2;
inline constexpr ControlState ControlStateFocused = 1 << 3;

// Control events; the platform's bit values.
using ControlEvents = std::uint64_t;
inline constexpr ControlEvents ControlEventTouchDown = 1 << 0;
inline constexpr ControlEvents ControlEventTouchDownRepeat = 1 << 1;
inline constexpr ControlEvents ControlEventTouchDragInside = 1 << 2;
inline constexpr ControlEvents ControlEventTouchDragOutside = 1 << 3;
inline constexpr ControlEvents ControlEventTouchDragEnter = 1 << 4;
inline constexpr ControlEvents ControlEventTouchDragExit = 1 << 5;
inline constexpr ControlEvents ControlEventTouchUpInside = 1 << 6;
inline constexpr ControlEvents ControlEventTouchUpOutside = 1 << 7;
inline constexpr ControlEvents ControlEventTouchCancel = 1 << 8;
inline constexpr ControlEvents ControlEventValueChanged = 1 << 12;
inline constexpr ControlEvents ControlEventPrimaryActionTriggered = 1 << 13;
inline constexpr ControlEvents ControlEventEditingDidBegin = 1 << 16;
inline constexpr ControlEvents ControlEventEditingChanged = 1 << 17;
inline constexpr ControlEvents ControlEventEditingDidEnd = 1 << 18;
inline constexpr ControlEvents ControlEventEditingDidEndOnExit = 1 << 19;
inline constexpr ControlEvents ControlEventAllTouchEvents = 0x00000FFF;
inline constexpr ControlEvents ControlEventAllEditingEvents = 0x000F0000;
inline constexpr ControlEvents ControlEventApplicationReserved = 0x0F000000;
inline constexpr ControlEvents ControlEventSystemReserved = 0xF0000000;
inline constexpr ControlEvents ControlEventAllEvents = 0xFFFFFFFF;

enum class ControlContentHorizontalAlignment { Center, Left, Right, Fill };
enum class ControlContentVerticalAlignment { Center, Top, Bottom, Fill };

class Control : public View {
public:
    // How far outside the bounds a tracked touch still counts as inside, in points.
    static constexpr Float kTouchSlop = 70;

    using Action = std::function<void(Control& sender, Event* event)>;

    Control() = default;

    // ---- State ----
    // The state bits: highlighted, disabled (not enabled), selected.
    ControlState state() const;
    bool isEnabled() const { return m_enabled; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted);

    ControlContentHorizontalAlignment contentHorizontalAlignment() const { return m_horizontalAlignment; }
    void setContentHorizontalAlignment(ControlContentHorizontalAlignment alignment);
    ControlContentVerticalAlignment contentVerticalAlignment() const { return m_verticalAlignment; }
    void setContentVerticalAlignment(ControlContentVerticalAlignment alignment);

    // ---- Target-actions ----
    // Registers an action for the events (a bit set). Answers an identifier for removeAction.
    std::uint64_t addAction(Action action, ControlEvents events);
    // The same, held with the target weakly (skipped once the target is gone).
    std::uint64_t addTarget(const std::shared_ptr<ns::Object>& target, Action action, ControlEvents events);
    // Removes the events from the action's registration (the whole registration when none remain).
    void removeAction(std::uint64_t id, ControlEvents events = ControlEventAllEvents);
    // Removes the events from every action registered with the target (null: every action).
    void removeTarget(const ns::Object* target, ControlEvents events = ControlEventAllEvents);
    // The events some live action is registered for.
    ControlEvents allControlEvents() const;
    // Sends the actions registered for any of the events, in the order they were registered.
    void sendActionsForControlEvents(ControlEvents events, Event* event = nullptr);

    // ---- Tracking ----
    bool isTracking() const { return m_tracking; }
    // Whether the tracked touch is inside (the bounds grown by kTouchSlop).
    bool isTouchInside() const { return m_touchInside; }

    // A disabled control is not hit.
    ViewPtr hitTest(Point point, Event* event) override;

    void touchesBegan(const TouchSet& touches, Event* event) override;
    void touchesMoved(const TouchSet& touches, Event* event) override;
    void touchesEnded(const TouchSet& touches, Event* event) override;
    void touchesCancelled(const TouchSet& touches, Event* event) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    // Tracking hooks. beginTracking answers whether to keep tracking the touch (the base: true);
    // continueTracking likewise for each move. The base hooks do nothing more.
    virtual bool beginTracking(Touch& touch, Event* event);
    virtual bool continueTracking(Touch& touch, Event* event);
    virtual void endTracking(Touch* touch, Event* event);
    virtual void cancelTracking(Event* event);
    // Called whenever the state bits change; the base redraws.
    virtual void stateDidChange();

private:
    struct Registration {
        std::uint64_t id;
        bool hasTarget;
        std::weak_ptr<ns::Object> target;
        Action action;
        ControlEvents events;
    };
    bool isInside(const Touch& touch) const;

    std::vector<Registration> m_actions;
    std::uint64_t m_nextId{1};
    TouchPtr m_trackedTouch;
    ControlContentHorizontalAlignment m_horizontalAlignment{ControlContentHorizontalAlignment::Center};
    ControlContentVerticalAlignment m_verticalAlignment{ControlContentVerticalAlignment::Center};
    bool m_enabled{true};
    bool m_selected{false};
    bool m_highlighted{false};
    bool m_tracking{false};
    bool m_touchInside{false};
};

}  // namespace ui
