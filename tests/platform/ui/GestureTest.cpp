// Gesture recognisers fed with injected touches through the window, on a manual clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "ui/Control.h"
#include "ui/EventInjector.h"
#include "ui/GestureRecognizer.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;
using State = GestureRecognizerState;

namespace {

const char* name(State s) {
    switch (s) {
        case State::Possible:
            return "possible";
        case State::Began:
            return "began";
        case State::Changed:
            return "changed";
        case State::Ended:
            return "ended";
        case State::Cancelled:
            return "cancelled";
        case State::Failed:
            return "failed";
    }
    return "?";
}

// A view that logs the touch calls it receives.
class TouchView : public View {
public:
    std::vector<std::string> log;
    void touchesBegan(const TouchSet&, Event*) override { log.push_back("began"); }
    void touchesMoved(const TouchSet&, Event*) override { log.push_back("moved"); }
    void touchesEnded(const TouchSet&, Event*) override { log.push_back("ended"); }
    void touchesCancelled(const TouchSet&, Event*) override { log.push_back("cancelled"); }
};

// A touch view that refuses the recognisers of the views around it while `keeps` is set.
class KeepingView : public TouchView {
public:
    bool keeps = true;
    std::vector<const GestureRecognizer*> asked;
    bool allowsGestureRecognizerToBegin(GestureRecognizer& recognizer) override {
        asked.push_back(&recognizer);
        return !keeps;
    }
};

class Delegate : public GestureRecognizerDelegate {
public:
    bool shouldBegin = true;
    bool shouldReceive = true;
    bool simultaneous = false;
    bool gestureRecognizerShouldBegin(GestureRecognizer&) override { return shouldBegin; }
    bool gestureRecognizerShouldReceiveTouch(GestureRecognizer&, Touch&) override { return shouldReceive; }
    bool gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(GestureRecognizer&,
                                                                             GestureRecognizer&) override {
        return simultaneous;
    }
};

class GestureTest : public ::testing::Test {
protected:
    void SetUp() override {
        ns::Clock::setCurrent(clock);
        window = View::create<Window>(Rect(0, 0, 400, 400));
        window->makeKeyAndVisible();
        view = View::create<TouchView>(Rect(0, 0, 300, 300));
        window->addSubview(view);
    }
    void TearDown() override {
        ns::RunLoop::main().runUntilIdle();
        ns::Clock::setCurrent(nullptr);
    }

    // Adds a recogniser whose actions log "<tag>:<state>".
    template <class T>
    std::shared_ptr<T> add(const std::string& tag, View* on = nullptr) {
        auto r = GestureRecognizer::create<T>();
        r->addAction([this, tag](GestureRecognizer& g) { actions.push_back(tag + ":" + name(g.state())); });
        (on ? on : view.get())->addGestureRecognizer(r);
        return r;
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<Window> window;
    std::shared_ptr<TouchView> view;
    std::vector<std::string> actions;
};

using Actions = std::vector<std::string>;

}  // namespace

TEST_F(GestureTest, TapRecognisesAndCancelsTheViewsTouches) {
    auto tap = add<TapGestureRecognizer>("tap");
    EventInjector::tap(*window, {50, 50});
    EXPECT_EQ(actions, Actions{"tap:ended"});
    EXPECT_EQ(view->log, (Actions{"began", "cancelled"}));
    EXPECT_EQ(tap->state(), State::Possible) << "reset once the touches are gone";

    // Without cancelling, the view sees the whole tap; a finger that strays fails the tap.
    tap->setCancelsTouchesInView(false);
    view->log.clear();
    actions.clear();
    EventInjector::tap(*window, {50, 50});
    EXPECT_EQ(view->log, (Actions{"began", "ended"}));
    EventInjector::drag(*window, {{50, 50}, {70, 50}});
    EXPECT_EQ(actions, Actions{"tap:ended"});

    // Touches outside the view never reach its recognisers.
    EventInjector::tap(*window, {350, 350});
    EXPECT_EQ(actions, Actions{"tap:ended"});
}

// A tap on an enabled control is the control's: the single tap of an ancestor's recogniser fails there.
TEST_F(GestureTest, TapOnAControlIsTheControls) {
    auto tap = add<TapGestureRecognizer>("tap");
    auto button = View::create<Control>(Rect(200, 200, 60, 40));
    view->addSubview(button);
    int pressed = 0;
    button->addAction([&](Control&, Event*) { ++pressed; }, ControlEventTouchUpInside);
    EventInjector::tap(*window, {230, 220});
    EXPECT_EQ(pressed, 1);
    EXPECT_TRUE(actions.empty());
    EventInjector::tap(*window, {50, 50});
    EXPECT_EQ(actions, Actions{"tap:ended"}) << "beside the control the tap is the view's";

    // A disabled control leaves the tap to the view; a double tap is not a control's default action.
    actions.clear();
    button->setEnabled(false);
    EventInjector::tap(*window, {230, 220});
    EXPECT_EQ(actions, Actions{"tap:ended"});
    EXPECT_EQ(pressed, 1);
    button->setEnabled(true);
    actions.clear();
    tap->setNumberOfTapsRequired(2);
    EventInjector::tap(*window, {230, 220}, 1);
    EventInjector::tap(*window, {230, 220}, 2);
    EXPECT_EQ(actions, Actions{"tap:ended"});
}

TEST_F(GestureTest, SingleTapWaitsForTheDoubleTapToFail) {
    auto single = add<TapGestureRecognizer>("single");
    auto twice = add<TapGestureRecognizer>("double");
    twice->setNumberOfTapsRequired(2);
    single->requireGestureRecognizerToFail(twice);

    EventInjector::tap(*window, {50, 50}, 2);
    EXPECT_EQ(actions, Actions{"double:ended"});

    actions.clear();
    EventInjector::tap(*window, {50, 50});
    EXPECT_TRUE(actions.empty()) << "the double tap may still come";
    EventInjector::wait(0.2);
    EXPECT_TRUE(actions.empty());
    EventInjector::wait(0.2);
    EXPECT_EQ(actions, Actions{"single:ended"});

    // Both are ready again afterwards.
    actions.clear();
    EventInjector::tap(*window, {50, 50}, 2);
    EXPECT_EQ(actions, Actions{"double:ended"});
}

TEST_F(GestureTest, TwoFingerTapNeedsTwoFingers) {
    auto tap = add<TapGestureRecognizer>("two");
    tap->setNumberOfTouchesRequired(2);
    view->setMultipleTouchEnabled(true);
    EventInjector::tap(*window, {50, 50});
    EXPECT_TRUE(actions.empty());
    EventInjector::multiTouchTap(*window, {{40, 40}, {80, 80}});
    EXPECT_EQ(actions, Actions{"two:ended"});
    EXPECT_EQ(tap->state(), State::Possible);
}

TEST_F(GestureTest, LongPressBeginsAfterTheMinimumDurationOnTheClock) {
    auto press = add<LongPressGestureRecognizer>("press");
    EventInjector::longPress(*window, {50, 50}, 0.3);
    EXPECT_TRUE(actions.empty());

    auto touch = EventInjector::touchDown(*window, {50, 50});
    EventInjector::wait(0.49);
    EXPECT_TRUE(actions.empty());
    EventInjector::wait(0.02);
    EXPECT_EQ(actions, Actions{"press:began"});
    EXPECT_EQ(view->log.back(), "cancelled");
    EventInjector::touchMove(*window, touch, {80, 50});  // moving after it began is part of the gesture
    EventInjector::touchUp(*window, touch);
    EXPECT_EQ(actions, (Actions{"press:began", "press:changed", "press:ended"}));

    // Moving more than the allowable movement before the time fails it.
    actions.clear();
    touch = EventInjector::touchDown(*window, {50, 50});
    EventInjector::touchMove(*window, touch, {50, 65});
    EventInjector::wait(1);
    EventInjector::touchUp(*window, touch);
    EXPECT_TRUE(actions.empty());
}

// Without a minimum duration the press begins as the finger comes down: a quick tap is a press that began and ended.
TEST_F(GestureTest, LongPressWithoutMinimumDurationBeginsAtTouchDown) {
    auto press = add<LongPressGestureRecognizer>("press");
    press->setMinimumPressDuration(0);
    EventInjector::tap(*window, {50, 50});
    EXPECT_EQ(actions, (Actions{"press:began", "press:ended"}));
    EXPECT_EQ(press->state(), State::Possible) << "ready for the next press";
}

TEST_F(GestureTest, PanReportsTranslationAndVelocityAfterTheHysteresis) {
    auto pan = add<PanGestureRecognizer>("pan");
    std::vector<Point> translations;
    pan->addAction([&](GestureRecognizer& g) {
        translations.push_back(static_cast<PanGestureRecognizer&>(g).translationInView(view.get()));
    });
    Point velocityAtEnd;
    pan->addAction([&](GestureRecognizer& g) {
        if (g.state() == State::Ended) velocityAtEnd = static_cast<PanGestureRecognizer&>(g).velocityInView(nullptr);
    });
    EventInjector::drag(*window, {{20, 20}, {25, 20}, {40, 20}, {70, 20}}, 0.1);
    EXPECT_EQ(actions, (Actions{"pan:began", "pan:changed", "pan:ended"}));
    EXPECT_EQ(translations, (std::vector<Point>{{20, 0}, {50, 0}, {50, 0}}));
    EXPECT_NEAR(velocityAtEnd.x, 300, 1e-6);  // 30 points in the last 0.1 s
    EXPECT_EQ(view->log, (Actions{"began", "moved", "cancelled"}));

    // setTranslation moves the origin the translation is measured from.
    actions.clear();
    translations.clear();
    pan->addAction([&](GestureRecognizer& g) {
        if (g.state() == State::Began) static_cast<PanGestureRecognizer&>(g).setTranslation({0, 0}, nullptr);
    });
    EventInjector::drag(*window, {{20, 20}, {40, 20}, {60, 20}}, 0.1);
    EXPECT_EQ(translations.back(), (Point{20, 0}));
    EXPECT_EQ(pan->translationInView(nullptr), (Point{0, 0})) << "reset after the gesture";

    // A short movement is no pan.
    actions.clear();
    EventInjector::drag(*window, {{20, 20}, {25, 22}}, 0.1);
    EXPECT_TRUE(actions.empty());
}

TEST_F(GestureTest, SwipeNeedsDirectionDistanceAndSpeed) {
    auto swipe = add<SwipeGestureRecognizer>("swipe");
    struct Case {
        const char* name;
        std::vector<Point> points;
        double secondsPerStep;
        unsigned direction;
        bool recognised;
    };
    const Case cases[] = {
        {"quick stroke right", {{20, 100}, {60, 100}, {100, 105}}, 0.05, SwipeGestureRecognizerDirectionRight, true},
        {"stroke left against a right swipe",
         {{200, 100}, {150, 100}, {100, 100}},
         0.05,
         SwipeGestureRecognizerDirectionRight,
         false},
        {"stroke left",
         {{200, 100}, {150, 100}, {100, 100}},
         0.05,
         SwipeGestureRecognizerDirectionLeft | SwipeGestureRecognizerDirectionRight,
         true},
        {"slow stroke",
         {{20, 100}, {50, 100}, {80, 100}, {110, 100}},
         0.3,
         SwipeGestureRecognizerDirectionRight,
         false},
        {"too short", {{20, 100}, {40, 100}, {60, 100}}, 0.05, SwipeGestureRecognizerDirectionRight, false},
        {"diagonal", {{20, 100}, {60, 140}, {100, 180}}, 0.05, SwipeGestureRecognizerDirectionRight, false},
        {"down", {{100, 20}, {100, 60}, {102, 100}}, 0.05, SwipeGestureRecognizerDirectionDown, true},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        actions.clear();
        swipe->setDirection(tc.direction);
        EventInjector::drag(*window, tc.points, tc.secondsPerStep);
        EXPECT_EQ(actions, tc.recognised ? Actions{"swipe:ended"} : Actions{});
    }
}

TEST_F(GestureTest, DelegateVetoesAndSimultaneousRecognition) {
    auto delegate = std::make_shared<Delegate>();
    auto tap = add<TapGestureRecognizer>("tap");
    tap->setDelegate(delegate);

    delegate->shouldBegin = false;
    EventInjector::tap(*window, {50, 50});
    EXPECT_TRUE(actions.empty());
    EXPECT_EQ(view->log, (Actions{"began", "ended"}));

    // A touch the delegate keeps away never reaches the recogniser; the view still gets it.
    delegate->shouldBegin = true;
    delegate->shouldReceive = false;
    view->log.clear();
    EventInjector::tap(*window, {50, 50});
    EXPECT_TRUE(actions.empty());
    EXPECT_EQ(view->log, (Actions{"began", "ended"}));

    // Two recognisers on one touch: the first to recognise fails the other, unless a delegate allows both.
    delegate->shouldReceive = true;
    auto pan = add<PanGestureRecognizer>("pan");
    auto outerPan = add<PanGestureRecognizer>("outer", window.get());
    EventInjector::drag(*window, {{20, 20}, {40, 20}, {60, 20}}, 0.05);
    EXPECT_EQ(actions, (Actions{"pan:began", "pan:changed", "pan:ended"}));
    actions.clear();
    pan->setDelegate(delegate);
    delegate->simultaneous = true;
    EventInjector::drag(*window, {{20, 20}, {40, 20}}, 0.05);
    EXPECT_EQ(actions, (Actions{"pan:began", "outer:began", "pan:ended", "outer:ended"}));

    // A disabled recogniser takes no part.
    actions.clear();
    pan->setEnabled(false);
    outerPan->setEnabled(false);
    EventInjector::drag(*window, {{20, 20}, {40, 20}}, 0.05);
    EXPECT_TRUE(actions.empty());
}

// The views under a finger have their say before a recogniser of a view around them begins: one that refuses keeps
// its touches whole (no cancelling), also for touches on its subviews; its own recognisers and those of views inside
// it are not its to refuse, and a view that allows lets the outer recogniser take the touches as before.
TEST_F(GestureTest, AViewUnderTheFingerMayKeepItFromTheRecognisersAroundIt) {
    auto keeper = View::create<KeepingView>(Rect(20, 20, 200, 200));
    view->addSubview(keeper);
    auto inner = View::create<TouchView>(Rect(100, 100, 50, 50));
    keeper->addSubview(inner);
    auto outerPan = add<PanGestureRecognizer>("outer");
    auto outerTap = add<TapGestureRecognizer>("tap");
    const std::vector<Point> across = {{60, 60}, {70, 60}, {80, 60}, {120, 60}, {160, 60}};

    EventInjector::drag(*window, across, 0.05);
    EXPECT_TRUE(actions.empty()) << "the outer pan failed";
    EXPECT_EQ(keeper->log, (Actions{"began", "moved", "moved", "moved", "moved", "ended"}));
    EXPECT_EQ(keeper->asked, std::vector<const GestureRecognizer*>{outerPan.get()});
    EventInjector::tap(*window, {60, 60});
    EXPECT_TRUE(actions.empty()) << "and so does the outer tap";
    EXPECT_EQ(keeper->asked.back(), outerTap.get());

    // A finger on a subview of the refusing view: the subview keeps it whole, the refusing view being asked too.
    keeper->asked.clear();
    EventInjector::drag(*window, {{130, 130}, {150, 130}, {170, 130}}, 0.05);
    EXPECT_TRUE(actions.empty());
    EXPECT_EQ(inner->log, (Actions{"began", "moved", "moved", "ended"}));
    EXPECT_EQ(keeper->asked, std::vector<const GestureRecognizer*>{outerPan.get()});

    // The refusing view's own pan, and a pan of the subview, begin: no view around them is asked.
    keeper->asked.clear();
    add<PanGestureRecognizer>("own", keeper.get());
    EventInjector::drag(*window, across, 0.05);
    EXPECT_EQ(actions, (Actions{"own:began", "own:changed", "own:changed", "own:changed", "own:ended"}));
    EXPECT_TRUE(keeper->asked.empty());
    keeper->gestureRecognizers().front()->setEnabled(false);

    // Allowed, the outer pan takes the touches over and the view sees them cancelled.
    actions.clear();
    keeper->log.clear();
    keeper->keeps = false;
    EventInjector::drag(*window, across, 0.05);
    EXPECT_EQ(actions.front(), "outer:began");
    EXPECT_EQ(actions.back(), "outer:ended");
    EXPECT_EQ(keeper->log, (Actions{"began", "cancelled"}));
}

TEST_F(GestureTest, WindowSubclassSeesEveryInjectedEvent) {
    class WatchingWindow : public Window {
    public:
        std::vector<std::size_t> touchCounts;
        void sendEvent(Event& event) override {
            touchCounts.push_back(event.allTouches().size());
            Window::sendEvent(event);
        }
    };
    auto watching = View::create<WatchingWindow>(Rect(0, 0, 200, 200));
    watching->makeKeyAndVisible();
    EXPECT_TRUE(watching->isKeyWindow());
    EXPECT_FALSE(window->isKeyWindow());
    auto target = View::create<TouchView>(Rect(0, 0, 100, 100));
    watching->addSubview(target);
    auto tap = add<TapGestureRecognizer>("tap", target.get());
    EventInjector::tap(*watching, {10, 10});
    EXPECT_EQ(watching->touchCounts, (std::vector<std::size_t>{1, 1}));
    EXPECT_EQ(actions, Actions{"tap:ended"});
    EXPECT_EQ(target->log, (Actions{"began", "cancelled"}));
}

TEST_F(GestureTest, SecondFingersFollowMultipleAndExclusiveTouch) {
    auto other = View::create<TouchView>(Rect(310, 0, 80, 80));
    window->addSubview(other);
    // A view without multiple touch gets only its first finger.
    auto first = EventInjector::touchDown(*window, {10, 10});
    auto second = EventInjector::touchDown(*window, {20, 20});
    EventInjector::touchUp(*window, second);
    EventInjector::touchUp(*window, first);
    EXPECT_EQ(view->log, (Actions{"began", "ended"}));

    // While an exclusive-touch view has a finger, other views get none, and the other way round.
    view->log.clear();
    other->setExclusiveTouch(true);
    first = EventInjector::touchDown(*window, {10, 10});
    second = EventInjector::touchDown(*window, {320, 10});
    EventInjector::touchUp(*window, second);
    EventInjector::touchUp(*window, first);
    EXPECT_EQ(view->log, (Actions{"began", "ended"}));
    EXPECT_TRUE(other->log.empty());
    first = EventInjector::touchDown(*window, {320, 10});
    second = EventInjector::touchDown(*window, {10, 10});
    EventInjector::touchCancel(*window, second);
    EventInjector::touchCancel(*window, first);
    EXPECT_EQ(other->log, (Actions{"began", "cancelled"}));
    EXPECT_EQ(view->log, (Actions{"began", "ended"}));
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
