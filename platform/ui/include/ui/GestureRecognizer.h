// Gesture recognisers: objects attached to a view that turn the touches on it (and on its subviews) into taps,
// long presses, pans and swipes, with the platform's state machine and target-actions.
//
// Use: create with GestureRecognizer::create<T>(), add targets (a weakly held object and an action, or a plain
// action), attach with View::addGestureRecognizer. The window delivers touches to the recognisers of the touched
// view and of its superviews before the view itself; when a recogniser recognises, the others on the same
// touches fail unless a delegate allows recognising simultaneously, and with cancelsTouchesInView (the default)
// the view's touches are cancelled.
//
// Before leaving Possible a recogniser asks its delegate (gestureRecognizerShouldBegin), then each view under its
// touches below its own view (View::allowsGestureRecognizerToBegin); a no from either makes it fail.
//
// States: Possible → Began → Changed* → Ended (= Recognized) or Cancelled for continuous gestures; Possible →
// Recognized or Failed for discrete ones. Actions run on Began, Changed, Recognized/Ended and Cancelled. A
// recogniser that requires another to fail waits in Possible until that one fails (then it recognises) or
// recognises (then it fails). After a gesture ends the recogniser resets to Possible once its touches are gone.
//
// Ownership: the view owns its recognisers; a recogniser holds its view, its delegate and its targets weakly.
// Timers (long press, the wait between taps) run on the main run loop with the foundation clock.
// Threads: main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "ns/Object.h"
#include "ui/Geometry.h"
#include "ui/Touch.h"

namespace ns {
class Timer;
}

namespace ui {

class View;
class GestureRecognizer;

enum class GestureRecognizerState { Possible, Began, Changed, Ended, Cancelled, Failed, Recognized = Ended };

// The delegate's answers; every one optional, with the platform's default.
class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    // Asked when the recogniser is about to leave Possible; false makes it fail. Default true.
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer&) { return true; }
    // Asked for each touch before it is delivered; false keeps the touch from this recogniser. Default true.
    virtual bool gestureRecognizerShouldReceiveTouch(GestureRecognizer&, Touch&) { return true; }
    // Whether both may recognise together; either delegate saying yes allows it. Default false.
    virtual bool gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(GestureRecognizer&,
                                                                                     GestureRecognizer&) {
        return false;
    }
};

class GestureRecognizer : public ns::Object {
public:
    using Action = std::function<void(GestureRecognizer&)>;

    template <class T, class... Args>
    static std::shared_ptr<T> create(Args&&... args) {
        return std::make_shared<T>(std::forward<Args>(args)...);
    }
    GestureRecognizer() = default;
    ~GestureRecognizer() override;

    GestureRecognizerState state() const { return m_state; }
    // The view it is attached to, or null.
    std::shared_ptr<View> view() const { return m_view.lock(); }

    // Adds an action that runs while `target` is alive (its return to null drops the action).
    void addTarget(std::weak_ptr<ns::Object> target, Action action);
    // Adds an action without a target; it runs as long as the recogniser lives.
    void addAction(Action action);
    // Removes every action of the target (null: every action).
    void removeTarget(const ns::Object* target);

    bool isEnabled() const { return m_enabled; }
    // Disabling cancels a gesture in progress (or fails a possible one) and resets.
    void setEnabled(bool enabled);
    std::shared_ptr<GestureRecognizerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<GestureRecognizerDelegate> d) { m_delegate = std::move(d); }
    // Whether recognising cancels the touches in the view; true by default.
    bool cancelsTouchesInView() const { return m_cancelsTouchesInView; }
    void setCancelsTouchesInView(bool c) { m_cancelsTouchesInView = c; }
    // This recogniser recognises only after `other` failed (a single tap waiting for a double tap).
    void requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other);

    // The centroid of the current touches (of the last ones once they are gone) in `view`'s coordinates (null:
    // the window's).
    Point locationInView(const View* view) const;
    std::size_t numberOfTouches() const { return m_touches.size(); }

    // ---- Driven by the window ----
    // Subclasses override these to move the state, calling the base first (it keeps the list of touches down).
    virtual void touchesBegan(const TouchSet& touches, Event* event);
    virtual void touchesMoved(const TouchSet& touches, Event* event);
    virtual void touchesEnded(const TouchSet& touches, Event* event);
    virtual void touchesCancelled(const TouchSet& touches, Event* event);
    // Whether the recogniser still takes touches (Possible, Began or Changed, and enabled).
    bool isTracking() const;
    // Back to Possible once the gesture is over and its touches are gone (the window calls this after each
    // event).
    void resetIfFinished();
    // Called by View::addGestureRecognizer / removeGestureRecognizer.
    void attachToView(const std::shared_ptr<View>& view);
    // Asked by the arbitration between two recognisers on the same touches.
    bool canRecognizeSimultaneouslyWith(GestureRecognizer& other);

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    // Subclasses move the state; the base checks the move, asks the delegate before leaving Possible, waits for
    // the recognisers this one requires to fail, runs the actions and arbitrates with the other recognisers.
    void setState(GestureRecognizerState state);
    // Clears the subclass's gesture state; the base's runs when the recogniser returns to Possible.
    virtual void reset() {}
    // Touches currently down on this recogniser.
    const TouchSet& activeTouches() const { return m_touches; }
    // Schedules `block` on the main run loop after `seconds` on the clock, replacing a pending one; cancelTimer
    // drops it.
    void startTimer(double seconds, std::function<void()> block);
    void cancelTimer();

private:
    friend class Window;
    // The window drops touches that ended or were cancelled, after the recogniser saw them.
    void forgetTouches(const TouchSet& touches);
    void commitState(GestureRecognizerState state);
    // Whether every view under its touches, below its own view, lets it begin (View::allowsGestureRecognizerToBegin).
    bool touchedViewsAllowBeginning();
    void requiredRecognizerFinished(GestureRecognizer& other, bool failed);
    void sendActions();
    void doReset();

    struct Target {
        std::weak_ptr<ns::Object> target;
        bool hasTarget;
        Action action;
    };
    GestureRecognizerState m_state{GestureRecognizerState::Possible};
    // A recognition held back until the recognisers this one requires to fail have failed.
    bool m_pendingRecognition{false};
    GestureRecognizerState m_pendingState{GestureRecognizerState::Possible};
    std::weak_ptr<View> m_view;
    std::weak_ptr<GestureRecognizerDelegate> m_delegate;
    std::vector<Target> m_targets;
    std::vector<std::weak_ptr<GestureRecognizer>> m_requiredToFail;
    std::vector<std::weak_ptr<GestureRecognizer>> m_waitingOnMe;
    TouchSet m_touches;
    Point m_lastLocationInWindow;
    std::shared_ptr<ns::Timer> m_timer;
    bool m_enabled{true};
    bool m_cancelsTouchesInView{true};
    // Whether it has received touches since its last reset (a recogniser that takes no part in a gesture does
    // not hold back those that require it to fail).
    bool m_participating{false};
};

// Recognises a number of taps with a number of fingers (1 and 1 by default). A finger that moves more than 10
// points fails it; with several taps, each next tap must start within 0.35 s on the clock.
class TapGestureRecognizer : public GestureRecognizer {
public:
    unsigned numberOfTapsRequired() const { return m_tapsRequired; }
    void setNumberOfTapsRequired(unsigned n) { m_tapsRequired = n == 0 ? 1 : n; }
    unsigned numberOfTouchesRequired() const { return m_touchesRequired; }
    void setNumberOfTouchesRequired(unsigned n) { m_touchesRequired = n == 0 ? 1 : n; }

    void touchesBegan(const TouchSet& touches, Event* event) override;
    void touchesMoved(const TouchSet& touches, Event* event) override;
    void touchesEnded(const TouchSet& touches, Event* event) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void reset() override;

private:
    unsigned m_tapsRequired{1};
    unsigned m_touchesRequired{1};
    unsigned m_tapsDone{0};
    unsigned m_maxTouchesThisTap{0};
    std::vector<std::pair<const Touch*, Point>> m_starts;
};

// Recognises fingers held still for minimumPressDuration (0.5 s on the clock) within allowableMovement (10
// points); then reports Began, Changed while they move, Ended when lifted.
class LongPressGestureRecognizer : public GestureRecognizer {
public:
    double minimumPressDuration() const { return m_minimumPressDuration; }
    void setMinimumPressDuration(double s) { m_minimumPressDuration = s < 0 ? 0 : s; }
    Float allowableMovement() const { return m_allowableMovement; }
    void setAllowableMovement(Float m) { m_allowableMovement = m; }
    unsigned numberOfTouchesRequired() const { return m_touchesRequired; }
    void setNumberOfTouchesRequired(unsigned n) { m_touchesRequired = n == 0 ? 1 : n; }

    void touchesBegan(const TouchSet& touches, Event* event) override;
    void touchesMoved(const TouchSet& touches, Event* event) override;
    void touchesEnded(const TouchSet& touches, Event* event) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void reset() override;

private:
    double m_minimumPressDuration{0.5};
    Float m_allowableMovement{10};
    unsigned m_touchesRequired{1};
    Point m_start;
};

// Recognises a drag once the fingers moved 10 points; reports translation and velocity.
class PanGestureRecognizer : public GestureRecognizer {
public:
    unsigned minimumNumberOfTouches() const { return m_minTouches; }
    void setMinimumNumberOfTouches(unsigned n) { m_minTouches = n == 0 ? 1 : n; }
    unsigned maximumNumberOfTouches() const { return m_maxTouches; }
    void setMaximumNumberOfTouches(unsigned n) { m_maxTouches = n; }
    // The movement since the gesture started (or since setTranslation), in `view`'s coordinate directions.
    Point translationInView(const View* view) const;
    void setTranslation(Point translation, const View* view);
    // Points per second, from the last two movements on the clock.
    Point velocityInView(const View* view) const;

    void touchesBegan(const TouchSet& touches, Event* event) override;
    void touchesMoved(const TouchSet& touches, Event* event) override;
    void touchesEnded(const TouchSet& touches, Event* event) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void reset() override;

private:
    Point centroidInWindow() const;
    unsigned m_minTouches{1};
    unsigned m_maxTouches{~0u};
    Point m_origin;     // in window coordinates
    Point m_lastPoint;  // in window coordinates
    double m_lastTime{0};
    Point m_velocity;  // in window coordinates, points per second
};

enum SwipeGestureRecognizerDirection : unsigned {
    SwipeGestureRecognizerDirectionRight = 1 << 0,
    SwipeGestureRecognizerDirectionLeft = 1 << 1,
    SwipeGestureRecognizerDirectionUp = 1 << 2,
    SwipeGestureRecognizerDirectionDown = 1 << 3,
};

// Recognises a quick stroke in one of the permitted directions (right by default): at least 50 points along the
// direction, at most half of that across it, within 0.5 s on the clock.
class SwipeGestureRecognizer : public GestureRecognizer {
public:
    unsigned direction() const { return m_direction; }
    void setDirection(unsigned d) { m_direction = d; }
    unsigned numberOfTouchesRequired() const { return m_touchesRequired; }
    void setNumberOfTouchesRequired(unsigned n) { m_touchesRequired = n == 0 ? 1 : n; }

    void touchesBegan(const TouchSet& touches, Event* event) override;
    void touchesMoved(const TouchSet& touches, Event* event) override;
    void touchesEnded(const TouchSet& touches, Event* event) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void reset() override;

private:
    unsigned m_direction{SwipeGestureRecognizerDirectionRight};
    unsigned m_touchesRequired{1};
    Point m_start;
    double m_startTime{0};
};

}  // namespace ui
