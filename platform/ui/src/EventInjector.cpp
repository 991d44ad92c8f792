/*
 * Drives the user interface from code as if a person were using it. Touch gestures are composed
 * from touchDown, touchMove and touchUp, each of which changes a Touch and sends it to the window
 * in an event; wait lets time pass between them. Text and keys go to the current first responder
 * instead, so a field has to have focus before typeText or deleteBackward can do anything.
 */
#include "ui/EventInjector.h"

#include <algorithm>

#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"
#include "ui/TextInput.h"
#include "ui/TextView.h"
#include "ui/Window.h"

namespace ui {

namespace {
std::shared_ptr<Window> shared(Window& window) { return std::static_pointer_cast<Window>(window.shared_from_this()); }

void send(Window& window, TouchSet touches) {
    Event event(EventType::Touches, std::move(touches));
    window.sendEvent(event);
}
}  // namespace

void EventInjector::wait(double seconds) {
    auto clock = ns::Clock::currentShared();
    auto& loop = ns::RunLoop::main();
    if (seconds > 0) {
        if (clock->isManual()) {
            // A manual clock does not move by itself, so it is pushed forward by the whole
            // interval instead of being waited for.
            if (auto* manual = dynamic_cast<ns::ManualClock*>(clock.get())) manual->advance(seconds);
        } else {
            const double until = clock->uptime() + seconds;
            loop.runUntil([&] { return ns::Clock::current().uptime() >= until; }, seconds + 1);
        }
    }
    // Reached for zero or negative times too, so wait(0) still lets the work already queued run.
    loop.runUntilIdle();
}

TouchPtr EventInjector::touchDown(Window& window, Point point, unsigned tapCount) {
    auto touch = Touch::create(shared(window), point, tapCount);
    send(window, {touch});
    // The caller needs this object for the later moves and the release: Control recognises the
    // touch it follows by pointer, so a new Touch at the same place would be ignored.
    return touch;
}

void EventInjector::touchMove(Window& window, const TouchPtr& touch, Point point) {
    touch->moveTo(point);
    send(window, {touch});
}

void EventInjector::touchUp(Window& window, const TouchPtr& touch) {
    // The phase has to change before sending, since the event carries the touch itself.
    touch->setPhase(TouchPhase::Ended);
    send(window, {touch});
}

void EventInjector::touchCancel(Window& window, const TouchPtr& touch) {
    touch->setPhase(TouchPhase::Cancelled);
    send(window, {touch});
}

void EventInjector::tap(Window& window, Point point, unsigned tapCount) {
    // A double tap is two full taps, the first with count 1 and the second with count 2, each with
    // a Touch of its own. A count of 0 sends nothing.
    for (unsigned i = 1; i <= tapCount; ++i) {
        auto touch = touchDown(window, point, i);
        touchUp(window, touch);
    }
}

void EventInjector::multiTouchTap(Window& window, const std::vector<Point>& points) {
    TouchSet touches;
    for (const Point& p : points) touches.push_back(Touch::create(shared(window), p));
    // All fingers go down in one event and come up in one event, not one after another.
    send(window, touches);
    for (const auto& t : touches) t->setPhase(TouchPhase::Ended);
    send(window, touches);
}

void EventInjector::drag(Window& window, const std::vector<Point>& points, double secondsPerStep) {
    if (points.empty()) return;
    auto touch = touchDown(window, points.front());
    for (std::size_t i = 1; i < points.size(); ++i) {
        wait(secondsPerStep);
        touchMove(window, touch, points[i]);
    }
    // The pause before the release is part of the gesture: 3 points give down, wait, move, wait,
    // move, wait, up. A single point gives a press held for one step.
    wait(secondsPerStep);
    touchUp(window, touch);
}

void EventInjector::longPress(Window& window, Point point, double seconds) {
    auto touch = touchDown(window, point);
    wait(seconds);
    touchUp(window, touch);
}

bool EventInjector::scroll(Window& window, Point point, Point delta) {
    ViewPtr view = window.hitTest(window.convertPointFromView(point, nullptr), nullptr);
    // The innermost scroll view that can move takes the wheel; one at its edge (or not scrolling) passes it out.
    for (; view; view = view->superview()) {
        auto* scrollView = dynamic_cast<ScrollView*>(view.get());
        if (scrollView && scrollView->scrollByWheel(delta)) return true;
    }
    return false;
}

bool EventInjector::typeText(const std::string& text) {
    auto responder = Responder::currentFirstResponder();
    if (!responder) return false;
    responder->insertText(text);
    return true;
}

bool EventInjector::performEditAction(const std::string& action) {
    // The cast gives null both when there is no first responder and when it is not a text input;
    // either way the result is false.
    auto input = std::dynamic_pointer_cast<TextInput>(Responder::currentFirstResponder());
    return input && input->performEditAction(action);
}

void EventInjector::tapClearButton(Window& window, TextField& field) {
    const Rect rect = field.clearButtonRectForBounds(field.bounds());
    // The rectangle is in the field's own coordinates and is converted before the tap, which goes
    // through ordinary touch delivery.
    tap(window, field.convertPointToView(rect.center(), nullptr));
}

bool EventInjector::deleteBackward() {
    auto responder = Responder::currentFirstResponder();
    if (!responder) return false;
    responder->deleteBackward();
    return true;
}

void EventInjector::pressKey(Window& window, Key key) {
    if (auto responder = Responder::currentFirstResponder()) {
        responder->keyPressed(key);
        return;
    }
    // Without a first responder the window gets the key.
    window.keyPressed(key);
}

bool EventInjector::pressHardwareKey(Window& window, const KeyPress& press) {
    std::shared_ptr<Responder> first = Responder::currentFirstResponder();
    // A text input being edited types what is pressed, as the platform's fields do.
    const auto field = std::dynamic_pointer_cast<TextField>(first);
    const auto view = std::dynamic_pointer_cast<TextView>(first);
    const bool editing = (field && field->isEditing()) || (view && view->isEditing());
    if (!editing) {
        // Outside editing, the press is offered along the responder chain, starting at the first
        // responder or, without one, at the window. The first handler that accepts it ends the
        // search, and nothing is typed.
        for (std::shared_ptr<Responder> responder =
                 first ? first : std::static_pointer_cast<Responder>(window.shared_from_this());
             responder; responder = responder->nextResponder()) {
            auto handler = std::dynamic_pointer_cast<KeyPressHandler>(responder);
            if (handler && handler->pressBegan(press)) return true;
        }
    }
    // Backspace arrives as a character, so it has to be tested before the branch that types
    // characters.
    if (press.characters == "\b") {
        deleteBackward();
    } else if (!press.characters.empty()) {
        typeText(press.characters);
    } else if (press.key) {
        pressKey(window, *press.key);
    }
    // Besides a handler's acceptance above, only characters delivered during editing count as
    // taken. A press without characters returns false even though the key has been passed on.
    return editing && !press.characters.empty();
}

}  // namespace ui
