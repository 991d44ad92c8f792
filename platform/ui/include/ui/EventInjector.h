// Touch input for hosts and tests: builds touches and events and sends them through Window::sendEvent, the
// path a real window takes, so overrides of sendEvent, hit-testing, gesture recognisers and the responder chain
// all see them.
//
// Use: ui::EventInjector::tap(*window, {100, 40});
//      ui::EventInjector::drag(*window, {{10, 10}, {60, 10}, {120, 10}}, 0.016);
//      ui::EventInjector::longPress(*window, {50, 50}, 0.6);
// Points are in window coordinates. Time passes only where a helper says so: with a manual clock the helper
// advances it (and pumps the main run loop so that timers come due); with the system clock it pumps the main
// run loop for that long.
// Threads: main thread only.
#pragma once

#include <string>
#include <vector>

#include "ui/Geometry.h"
#include "ui/KeyPress.h"
#include "ui/Touch.h"

namespace ui {

class Window;
class TextField;

class EventInjector {
public:
    // One finger: down, then up at the same point (tapCount taps, each a full down and up).
    static void tap(Window& window, Point point, unsigned tapCount = 1);
    // Several fingers down together and up together.
    static void multiTouchTap(Window& window, const std::vector<Point>& points);
    // One finger down at the first point, moved through the others, up at the last; `secondsPerStep` passes
    // between movements (and before lifting).
    static void drag(Window& window, const std::vector<Point>& points, double secondsPerStep = 0.016);
    // Down, held for `seconds`, up.
    static void longPress(Window& window, Point point, double seconds = 0.6);

    // Touch by touch: each sends one event holding the given touch.
    static TouchPtr touchDown(Window& window, Point point, unsigned tapCount = 1);
    static void touchMove(Window& window, const TouchPtr& touch, Point point);
    static void touchUp(Window& window, const TouchPtr& touch);
    static void touchCancel(Window& window, const TouchPtr& touch);
    // The mouse wheel of the desktop host: scrolls the innermost scroll view under the point (window coordinates)
    // that can move by `delta` points of content (ScrollView::scrollByWheel: content insets, scrollEnabled,
    // dragging reports); one at its edge passes the wheel to the scroll view around it. Answers whether a scroll
    // view moved. The end of the scroll is reported ScrollView::kWheelEndDelay later (see wait()).
    static bool scroll(Window& window, Point point, Point delta);

    // Typed input, sent to the current first responder (Responder::insertText / deleteBackward); answers false
    // and sends nothing without a first responder.
    static bool typeText(const std::string& text);
    static bool deleteBackward();
    // An edit-menu action (ui::kEditActionPaste ...) on the first responder, as the edit menu sends it: only when
    // the first responder is a text input that offers the action now. Answers whether it was performed.
    static bool performEditAction(const std::string& action);
    // Taps the text field's clear button (its clearButtonRectForBounds, through the window like any tap).
    static void tapClearButton(Window& window, TextField& field);
    // A key that types no text: to the first responder, or to the window without one.
    static void pressKey(Window& window, Key key);
    // A key of a hardware keyboard, as the desktop window host sends every key (ui/KeyPress.h): a text field or
    // text view being edited types it; otherwise it travels from the first responder (or the window without one)
    // to the first KeyPressHandler that takes it; a press nobody takes is typed into the first responder
    // (typeText; Backspace: deleteBackward) or, for a key that types none, sent as pressKey sends it. Answers
    // whether an editing text input or a handler took it.
    static bool pressHardwareKey(Window& window, const KeyPress& press);

    // Lets `seconds` pass on the clock (see above), running what comes due on the main run loop.
    static void wait(double seconds);
};

}  // namespace ui
