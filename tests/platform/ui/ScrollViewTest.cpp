// The scroll view driven by injected pans through its window, on a manual clock: what the delegate hears, where
// the content goes while dragged and where it comes to rest.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "ui/EventInjector.h"
#include "ui/Keyboard.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;

namespace {

// Logs the delegate calls, with the states the scroll view shows at each.
class Recorder : public ScrollViewDelegate {
public:
    std::vector<std::string> log;
    // Counted apart from the log, so that tests can compare the whole log without knowing how many
    // steps a scroll took.
    int scrolls = 0;
    void scrollViewDidScroll(ScrollView&) override { ++scrolls; }
    void scrollViewWillBeginDragging(ScrollView& s) override {
        // The suffix is the state read inside the call. Tests expect "willBeginDragging tracking",
        // so tracking must already be on when the delegate hears of the drag.
        log.push_back(std::string("willBeginDragging") + (s.isTracking() ? " tracking" : ""));
    }
    void scrollViewDidEndDragging(ScrollView& s, bool decelerate) override {
        // " dragging" is added only if the flag is still set during the call. The expected strings
        // lack it, so the scroll view has to clear its state before it tells the delegate.
        log.push_back(std::string("didEndDragging ") + (decelerate ? "decelerate" : "rest") +
                      (s.isDragging() ? " dragging" : ""));
    }
    void scrollViewWillBeginDecelerating(ScrollView&) override { log.push_back("willBeginDecelerating"); }
    void scrollViewDidEndDecelerating(ScrollView& s) override {
        log.push_back(std::string("didEndDecelerating") + (s.isDecelerating() ? " decelerating" : ""));
    }
};

// A view that takes first responder, as a text field does.
class Field : public View {
public:
    bool canBecomeFirstResponder() const override { return true; }
};

// A finger that moves slowly: 10 points every half second (20 points a second, no flick).
std::vector<Point> slowPath(Point from, Point to) {
    // The path includes its starting point, so a drag of n steps has n + 1 points. A distance
    // under 10 gives no steps and leaves the start alone, which also keeps the division by steps
    // from ever meeting zero.
    std::vector<Point> points{from};
    const Float dx = to.x - from.x, dy = to.y - from.y;
    // The longer axis sets the number of steps, rounded down: 200 points make 20 steps of 10,
    // while 25 points make 2 steps of 12.5.
    const int steps = int(std::max(std::abs(dx), std::abs(dy)) / 10);
    // Multiplying before dividing makes the last point land on the target, so tests can compare
    // offsets exactly.
    for (int i = 1; i <= steps; ++i) points.push_back({from.x + dx * i / steps, from.y + dy * i / steps});
    return points;
}

class ScrollViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The manual clock goes in before any view exists, so that nothing here starts out on
        // another clock.
        ns::Clock::setCurrent(clock);
        window = View::create<Window>(Rect(0, 0, 1024, 768));
        window->makeKeyAndVisible();
        scroll = View::create<ScrollView>(Rect(0, 0, 320, 480));
        scroll->setContentSize({320, 5000});
        scroll->setDelegate(recorder);
        window->addSubview(scroll);
    }
    void TearDown() override {
        // First responder, keyboard and current clock are shared by the whole process, so they are
        // put back for the next test. The run loop is drained while the manual clock is still
        // current, and only then is the clock taken away.
        if (auto r = Responder::currentFirstResponder()) r->resignFirstResponder();
        Keyboard::sharedKeyboard().hide(0);
        ns::RunLoop::main().runUntilIdle();
        ns::Clock::setCurrent(nullptr);
    }

    void slowDrag(Point from, Point to) { EventInjector::drag(*window, slowPath(from, to), 0.5); }
    // Three 40-point moves 16 ms apart: 2500 points a second.
    void flick(Point from, Float dy) {
        // dy is one step, so the finger travels three times as far. A negative dy moves the finger
        // up and makes the content offset grow.
        EventInjector::drag(*window,
                            {from, {from.x, from.y + dy}, {from.x, from.y + 2 * dy}, {from.x, from.y + 3 * dy}}, 0.016);
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<Window> window;
    std::shared_ptr<ScrollView> scroll;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(ScrollViewTest, CodeMovesTheContentAndReportsOnlyChanges) {
    // Clears any layout still pending, so that the needsLayout check below can only be answered by
    // the offset change.
    scroll->layoutIfNeeded();
    scroll->setContentOffset({0, 300});
    EXPECT_EQ(scroll->contentOffset(), Point(0, 300));
    EXPECT_EQ(scroll->bounds().origin, Point(0, 300));
    EXPECT_TRUE(scroll->needsLayout()) << "a list tiles its cells again after scrolling";
    scroll->setContentOffset({0, 300});
    // The offset is checked with no wait in between: even an animated change shows its final value
    // at once. It counts as one scroll, which with the move to 300 makes the 2 expected.
    scroll->setContentOffset({0, 50}, true);
    EXPECT_EQ(scroll->contentOffset(), Point(0, 50));
    EXPECT_EQ(recorder->scrolls, 2) << "setting the same offset again is no scroll";
    EXPECT_TRUE(recorder->log.empty()) << "code does not drag";

    // Insets widen the range a drag settles in.
    scroll->setContentInset({10, 0, 216, 0});
    // The smallest offset is the top inset negated. The largest is content plus bottom inset less
    // the view's height, here 5000 + 216 - 480 = 4736.
    EXPECT_EQ(scroll->minimumContentOffset(), Point(0, -10));
    EXPECT_EQ(scroll->maximumContentOffset(), Point(0, 5000 + 216 - 480));
    // The same sum now gives 100 + 216 - 480 = -164, which lies below the smallest offset of -10,
    // so the largest is raised to -10.
    scroll->setContentSize({100, 100});
    EXPECT_EQ(scroll->maximumContentOffset(), Point(0, -10)) << "never below the smallest";
}

TEST_F(ScrollViewTest, SlowDragFollowsTheFingerAndRests) {
    auto touch = EventInjector::touchDown(*window, {160, 400});
    EXPECT_TRUE(scroll->isTracking());
    EXPECT_FALSE(scroll->isDragging()) << "not before the finger moved";
    // Twenty moves of 10 points, from 390 to 200. With the touch down at 400 the finger covers 200
    // points, and the content must have moved by all of them, including those before the drag was
    // recognised.
    for (Float y = 390; y >= 200; y -= 10) {
        EventInjector::wait(0.5);
        EventInjector::touchMove(*window, touch, {160, y});
    }
    EXPECT_TRUE(scroll->isDragging());
    EXPECT_EQ(scroll->contentOffset(), Point(0, 200)) << "the content moves with the finger, on one axis only";
    EventInjector::wait(0.5);
    EventInjector::touchUp(*window, touch);
    EXPECT_FALSE(scroll->isTracking());
    EXPECT_FALSE(scroll->isDragging());
    EXPECT_FALSE(scroll->isDecelerating());
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"willBeginDragging tracking", "didEndDragging rest"}));
    // A loose bound for the 20 moves, as the exact number of reports is not what matters here.
    EXPECT_GT(recorder->scrolls, 10);
}

TEST_F(ScrollViewTest, FlickCoastsOnTheClockToRest) {
    flick({160, 400}, -40);
    const Point lifted = scroll->contentOffset();
    // Three steps of 40 points under the finger, before any coasting.
    EXPECT_EQ(lifted, Point(0, 120));
    EXPECT_TRUE(scroll->isDecelerating());
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"willBeginDragging tracking", "didEndDragging decelerate",
                                                       "willBeginDecelerating"}));
    // Two equal slices of time: the second must cover some ground, but less than the first.
    EventInjector::wait(0.1);
    const Float early = scroll->contentOffset().y;
    EventInjector::wait(0.1);
    const Float later = scroll->contentOffset().y;
    EXPECT_GT(early, lifted.y);
    EXPECT_GT(later, early) << "moving on with time";
    EXPECT_LT(later - early, early - lifted.y) << "and slowing";
    EventInjector::wait(10);
    EXPECT_FALSE(scroll->isDecelerating());
    // A speed v that dies away as exp(-t/T) covers v x T in all, so the content rests that far
    // beyond the 120 points it was dragged.
    EXPECT_NEAR(scroll->contentOffset().y, 120 + 2500 * ScrollView::kDecelerationTimeConstant, 1e-6)
        << "carried about velocity x time constant";
    EXPECT_EQ(recorder->log.back(), "didEndDecelerating");
    const int scrolls = recorder->scrolls;
    EventInjector::wait(1);
    EXPECT_EQ(recorder->scrolls, scrolls) << "the timer is gone";
}

TEST_F(ScrollViewTest, DecelerationStopsAtTheEndOrWhenInterrupted) {
    struct Case {
        const char* what;
        Size content;
        int interrupt;  // 0 none, 1 finger down, 2 offset set by code
        Float restsAt;  // with no interruption
    };
    // The range of the first case ends at 1000 - 480 = 520. The interrupted cases never read
    // restsAt, so their 0 is only a filler.
    const Case cases[] = {
        {"flick past the end stops at the end", {320, 1000}, 0, 1000 - 480},
        {"a finger down holds the content", {320, 5000}, 1, 0},
        {"code takes over", {320, 5000}, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one scroll view, so each starts again at the top, and the log is cleared
        // last to drop whatever the setup reported.
        scroll->setContentOffset({0, 0});
        scroll->setContentSize(c.content);
        recorder->log.clear();
        flick({160, 400}, -40);
        EventInjector::wait(0.1);
        // The interruption must meet a moving view, or the cases below would pass without testing
        // anything.
        ASSERT_TRUE(scroll->isDecelerating());
        if (c.interrupt == 1) {
            auto touch = EventInjector::touchDown(*window, {160, 300});
            // Read after the touch went down, so the second of waiting shows whether the content
            // is really held.
            const Point held = scroll->contentOffset();
            EventInjector::wait(1);
            EXPECT_EQ(scroll->contentOffset(), held);
            EventInjector::touchUp(*window, touch);
        } else if (c.interrupt == 2) {
            scroll->setContentOffset({0, 42});
            EventInjector::wait(1);
            EXPECT_EQ(scroll->contentOffset(), Point(0, 42));
        } else {
            EventInjector::wait(10);
            EXPECT_EQ(scroll->contentOffset(), Point(0, c.restsAt));
        }
        EXPECT_FALSE(scroll->isDecelerating());
        // The emptiness check comes first because back() on an empty vector is undefined.
        const bool ended = !recorder->log.empty() && recorder->log.back() == "didEndDecelerating";
        EXPECT_EQ(ended, c.interrupt == 0) << "only a deceleration that comes to rest reports its end";
    }
}

TEST_F(ScrollViewTest, PullingPastTheTopBouncesBackOrStops) {
    for (bool bounces : {true, false}) {
        SCOPED_TRACE(bounces ? "bounces" : "no bounce");
        scroll->setContentOffset({0, 0});
        scroll->setBounces(bounces);
        recorder->log.clear();
        auto touch = EventInjector::touchDown(*window, {160, 100});
        // The path begins at the point already touched, so the first move goes nowhere. The finger
        // then comes down 200 points, which gives an offset of -100 with bouncing and 0 without.
        for (const Point& p : slowPath({160, 100}, {160, 300})) {
            EventInjector::wait(0.5);
            EventInjector::touchMove(*window, touch, p);
        }
        EXPECT_EQ(scroll->contentOffset(), Point(0, bounces ? -100 : 0)) << "half the pull past the edge";
        EventInjector::wait(0.5);
        EventInjector::touchUp(*window, touch);
        // Springing back counts as a deceleration even though the finger was slow. Without
        // bouncing there is nothing to return from, and the end of the drag is the last call
        // logged.
        EXPECT_EQ(scroll->isDecelerating(), bounces);
        EventInjector::wait(2);
        EXPECT_EQ(scroll->contentOffset(), Point(0, 0));
        EXPECT_EQ(recorder->log.back(), bounces ? "didEndDecelerating" : "didEndDragging rest");
    }
}

TEST_F(ScrollViewTest, WhatMovesWhenTheContentFits) {
    struct Case {
        const char* what;
        bool alwaysBounceVertical;
        bool scrollEnabled;
        Float pulled;  // offset while the finger is 100 points up
        bool dragged;
    };
    // A drag on content that fits is still reported to the delegate although nothing moves. The
    // last case keeps always bouncing on, so that only the disabled scrolling can account for the
    // stillness.
    const Case cases[] = {
        {"content that fits stays", false, true, 0, true},
        {"always bouncing pulls", true, true, 50, true},
        {"scrolling off takes no drag", true, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With 300 points of content in a 480-point view, any upward pull is past the end, so 100
        // points of finger give 50 of offset.
        scroll->setContentSize({320, 300});
        scroll->setContentOffset({0, 0});
        scroll->setAlwaysBounceVertical(c.alwaysBounceVertical);
        scroll->setScrollEnabled(c.scrollEnabled);
        recorder->log.clear();
        auto touch = EventInjector::touchDown(*window, {160, 400});
        for (const Point& p : slowPath({160, 400}, {160, 300})) {
            EventInjector::wait(0.5);
            EventInjector::touchMove(*window, touch, p);
        }
        EXPECT_EQ(scroll->contentOffset(), Point(0, c.pulled));
        EventInjector::touchUp(*window, touch);
        EventInjector::wait(2);
        EXPECT_EQ(scroll->contentOffset(), Point(0, 0));
        EXPECT_EQ(!recorder->log.empty(), c.dragged);
        EXPECT_FALSE(scroll->isTracking());
    }
}

TEST_F(ScrollViewTest, PagingSettlesOnAPageAtMostOneAway) {
    struct Case {
        const char* what;
        bool fast;
        Float distance;  // finger movement to the left
        Float page;      // where it settles, in pages from the start page 1
    };
    // Pages are 320 wide and page 1 starts at 320. Slow drags settle on the nearest page: 100 ends
    // at 420, or 1.3 pages, and returns to 1; 200 ends at 520, or 1.6, and goes to 2. The flick of
    // 60 goes on from 1.2 pages because of its speed, and the one of 600 reaches 2.9 but is held
    // to page 2.
    const Case cases[] = {
        {"a short slow drag returns", false, 100, 1},  {"past half a page goes on", false, 200, 2},
        {"a slow drag back", false, -200, 0},          {"a short flick goes on", true, 60, 2},
        {"a long flick still one page", true, 600, 2},
    };
    scroll->setContentSize({320 * 5, 480});
    scroll->setPagingEnabled(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scroll->setContentOffset({320, 0});
        recorder->log.clear();
        const Point from{160, 240};
        if (c.fast) {
            const Float step = c.distance / 3;
            // Spelled out because flick() only moves up and down. A distance of 60 makes steps of
            // 20 points in 16 ms, or 1250 points a second.
            EventInjector::drag(
                *window, {from, {from.x - step, 240}, {from.x - 2 * step, 240}, {from.x - 3 * step, 240}}, 0.016);
        } else {
            slowDrag(from, {from.x - c.distance, 240});
        }
        EventInjector::wait(5);
        EXPECT_EQ(scroll->contentOffset(), Point(320 * c.page, 0));
        EXPECT_FALSE(scroll->isDecelerating());
    }
}

TEST_F(ScrollViewTest, KeyboardDismissModes) {
    struct Case {
        const char* what;
        ScrollViewKeyboardDismissMode mode;
        Float endY;  // where the finger lifts, dragging down from y 200
        bool dismissed;
    };
    // The keyboard is 216 high at the bottom of the 768-point screen: from y 552.
    const Case cases[] = {
        {"no dismissal", ScrollViewKeyboardDismissMode::None, 600, false},
        {"on drag", ScrollViewKeyboardDismissMode::OnDrag, 300, true},
        {"interactive, lifted over the keyboard", ScrollViewKeyboardDismissMode::Interactive, 600, true},
        {"interactive, lifted above it", ScrollViewKeyboardDismissMode::Interactive, 400, false},
    };
    auto screen = Screen::mainScreen();
    // The screen is shared with other tests, so its bounds are kept here and restored at the end.
    const Rect screenBounds = screen->bounds();
    screen->setBounds(Rect(0, 0, 1024, 768));
    Keyboard::sharedKeyboard().show(216, 0);
    EventInjector::wait(0);
    auto field = View::create<Field>(Rect(0, 0, 100, 30));
    scroll->addSubview(field);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Far enough down that the longest pull, 400 points, only brings the offset to 600 and
        // never reaches the top.
        scroll->setContentOffset({0, 1000});
        ASSERT_TRUE(field->becomeFirstResponder());
        scroll->setKeyboardDismissMode(c.mode);
        slowDrag({160, 200}, {160, c.endY});
        EXPECT_EQ(!field->isFirstResponder(), c.dismissed);
        // Cases that keep the keyboard leave the field as first responder, so it is resigned
        // before the next one begins.
        field->resignFirstResponder();
    }
    Keyboard::sharedKeyboard().hide(0);
    screen->setBounds(screenBounds);
}

TEST_F(ScrollViewTest, ReleasedWhileDeceleratingStopsCleanly) {
    flick({160, 400}, -40);
    ASSERT_TRUE(scroll->isDecelerating());
    std::weak_ptr<ScrollView> weak = scroll;
    // The superview's reference and the fixture's are both dropped. If the weak pointer had not
    // expired, something in the running deceleration would still own the view.
    scroll->removeFromSuperview();
    scroll.reset();
    EXPECT_TRUE(weak.expired()) << "the deceleration does not keep the view alive";
    // Lets the clock run on past the coast, so that a timer left behind would fire with its view
    // already gone.
    EventInjector::wait(5);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
