// The progress indicator: box sizes with and without text and cancel button, small hosts, reuse per host view,
// show after dismissal, fades on the clock, the cancel notification, and placement above the keyboard.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Categories/NSStringTranslationAdditions.h"
#include "GeneralClasses/Globals.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVCALayer.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/Clock.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "ui/Accessibility.h"
#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/Device.h"
#include "ui/Keyboard.h"
#include "ui/MotionEffect.h"
#include "ui/Screen.h"
#include "ui/VectorAnimationView.h"
#include "ui/ViewController.h"
#include "ui/VisualEffectView.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;

namespace {

// Runs each test on a manual clock with a key window, an application delegate and an 800x600 host
// view. Shows, dismissals and fades move on when a test calls advance or turns the main loop
// itself, and the names of the posted notifications gather in posted, where count reads them.
class ZOVProgressHUDTest : public ::testing::Test {
protected:
    // The manual clock goes in first, so what is built after it already reads test time. The
    // delegate gets the window because the shared indicator is expected over the application
    // window, while the host serves the tests that show inside a view.
    void SetUp() override {
        ns::Clock::setCurrent(clock);
        window = View::create<Window>(Screen::mainScreen()->bounds());
        window->setRootViewController(std::make_shared<ViewController>());
        window->makeKeyAndVisible();
        delegate = std::make_shared<ApplicationDelegate>();
        delegate->setWindow(window);
        Application::sharedApplication().setDelegate(delegate);
        host = View::create(Rect(0, 0, 800, 600));
        window->addSubview(host);
        for (const char* name : {ZOVProgressHUDWillAppearNotification, ZOVProgressHUDDidAppearNotification,
                                 ZOVProgressHUDWillDisappearNotification, ZOVProgressHUDDidDisappearNotification,
                                 ZOVProgressHUDDidReceiveTouchEventNotification,
                                 ZOVProgressHUDDidTouchDownInsideNotification, CANCEL_NSURLREQUEST_NOTIF}) {
            observers.observe(name, {}, [this](const ns::Notification& n) { posted.push_back(n.name); });
        }
    }
    // Observers go first: their callbacks write to posted and to a local of one test that is
    // already gone by now. The advance then lets leftover fades and queued work finish while the
    // delegate and the manual clock are still in place.
    void TearDown() override {
        observers.removeAll();
        Keyboard::sharedKeyboard().hide(0);
        advance(1);
        Application::sharedApplication().setDelegate(nullptr);
        ns::Clock::setCurrent(nullptr);
    }
    // The first drain starts work that is already queued, so its fade begins at the present time;
    // the clock then jumps, and the second drain runs what has come due. Without the first drain,
    // a queued show would start its fade only after the jump and be unfinished on return.
    void advance(double seconds) {
        ns::RunLoop::main().runUntilIdle();
        clock->advance(seconds);
        ns::RunLoop::main().runUntilIdle();
    }
    // Counts from the start of the test, since posted is not cleared in between. A test that shows
    // twice must expect the sum, or an unchanged number if the second show posts nothing.
    int count(const std::string& name) const {
        return static_cast<int>(std::count(posted.begin(), posted.end(), name));
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<Window> window;
    std::shared_ptr<ApplicationDelegate> delegate;
    ViewPtr host;
    // Its callbacks append to posted, which is declared later and therefore destroyed earlier, so
    // TearDown has to empty this scope before the members go.
    ns::ObserverScope observers;
    // Names in the order of posting, with repeats kept.
    std::vector<std::string> posted;
};

}  // namespace

TEST_F(ZOVProgressHUDTest, BoxSizeFollowsTextAndCancelButton) {
    struct Case {
        std::string status;
        bool cancel;
        double extraHeight;  // over the text height rounded up; for no text, the whole height
    };
    // A label 20.3 high counts as 21, so the box is 21 + 113 = 134 high without the cancel button
    // and 21 + 160 = 181 with it. The 50 in the second row equals the button height checked in the
    // cancel button test.
    const Case cases[] = {
        {"progressLoading", false, 3 + 100 + 5 + 5},
        {"progressLoading", true, 50 + 0 + 100 + 5 + 5},
        {"", false, 70},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status + (c.cancel ? " with cancel" : ""));
        // A new host for each case, because a host keeps its indicator and a second show on it
        // would reuse the box of the case before.
        auto view = View::create(Rect(0, 0, 800, 600));
        auto hud = ZOVProgressHUD::showWithStatus(c.status, view, c.cancel);
        ASSERT_TRUE(hud);
        const Rect box = hud->hudView()->bounds();
        EXPECT_DOUBLE_EQ(box.size.width, 200);
        // With no text there is no label to measure, so this branch checks the whole height and
        // leaves before statusLabel is used.
        if (c.status.empty()) {
            EXPECT_DOUBLE_EQ(box.size.height, c.extraHeight);
            EXPECT_FALSE(hud->hasStatusLabel()) << "the label is dropped";
            EXPECT_EQ(hud->indefiniteAnimatedView()->frame(), box) << "the animation fills the box";
            continue;
        }
        auto label = hud->statusLabel();
        EXPECT_EQ(label->text(), "Loading...") << "the translation of the key";
        // The label may have a fractional height; the box is built from the height rounded up, so
        // the same rounding is needed here for an exact comparison.
        const double textHeight = std::ceil(label->frame().size.height);
        EXPECT_GT(textHeight, 0);
        EXPECT_DOUBLE_EQ(box.size.height, textHeight + c.extraHeight);
        const double animationBottom = hud->indefiniteAnimatedView()->frame().maxY();
        // Without the button the label starts 3 points below the animation; with it the label
        // overlaps the animation's last 10 points. For an animation ending at 105 that is 108 or
        // 95.
        EXPECT_DOUBLE_EQ(label->frame().minY(), c.cancel ? animationBottom - 10 : animationBottom + 3);
        EXPECT_TRUE(hud->indefiniteAnimatedView()->isAnimationPlaying());
    }
}

TEST_F(ZOVProgressHUDTest, SmallHostShrinksTheBoxAndCentresIt) {
    struct Case {
        Size host;
        Size box;
    };
    // Each side is the smaller of the normal size (200 by 70) and the host's side less 4. A
    // 150x100 host limits only the width, giving 146x70; a 300x50 host limits only the height,
    // giving 200x46; 120x40 limits both.
    const Case cases[] = {
        {{150, 100}, {146, 70}}, {{300, 50}, {200, 46}}, {{120, 40}, {116, 36}}, {{400, 300}, {200, 70}}};
    for (const auto& c : cases) {
        auto view = View::create(Rect(0, 0, c.host.width, c.host.height));
        auto hud = ZOVProgressHUD::showWithStatus("", view);
        const Rect box = hud->hudView()->frame();
        EXPECT_EQ(box.size, c.box) << c.host.width << "x" << c.host.height;
        // Inside a host view the box sits at the exact middle, unlike the shared indicator, whose
        // centre is placed at 0.45 of the height.
        EXPECT_DOUBLE_EQ(box.midX(), c.host.width / 2);
        EXPECT_DOUBLE_EQ(box.midY(), c.host.height / 2);
    }
}

TEST_F(ZOVProgressHUDTest, AHostViewKeepsOneIndicatorShownAtOnce) {
    // Before the first show the lookup finds nothing, and a dismissal reports through its false
    // result that there was nothing to dismiss.
    EXPECT_FALSE(ZOVProgressHUD::HUDForView(host));
    EXPECT_FALSE(ZOVProgressHUD::dismissForView(host));
    auto first = ZOVProgressHUD::showWithStatus("a", host);
    EXPECT_DOUBLE_EQ(first->alpha(), 1) << "no fade for a host view";
    // Already posted when the show returns, with no turn of the loop. The shared indicator posts
    // it only after its fade.
    EXPECT_EQ(count(ZOVProgressHUDDidAppearNotification), 1);
    auto second = ZOVProgressHUD::showWithStatus("b", host);
    EXPECT_EQ(first, second);
    EXPECT_EQ(ZOVProgressHUD::HUDForView(host), first);
    EXPECT_EQ(count(ZOVProgressHUDWillAppearNotification), 1) << "a second show only changes the text";
    EXPECT_EQ(first->statusLabel()->text(), "b");

    EXPECT_TRUE(ZOVProgressHUD::dismissForView(host));
    // Showing on a host is immediate but dismissing is not: the indicator leaves the host after
    // the queued work has run and 0.15 seconds have passed.
    advance(0.15);
    EXPECT_FALSE(ZOVProgressHUD::HUDForView(host));
    EXPECT_EQ(count(ZOVProgressHUDDidDisappearNotification), 1);
    // The local pointer keeps the removed indicator alive, so its animation can still be asked
    // whether it stopped.
    EXPECT_FALSE(first->indefiniteAnimatedView()->isAnimationPlaying());
}

TEST_F(ZOVProgressHUDTest, TheOverlayCoversItsHostOnly) {
    // On a host view the overlay stays inside it (a host smaller than the window, placed off the origin); shown for
    // the whole program it covers the window.
    host->setFrame(Rect(0, 64, 375, 603));
    // The overlay is a subview of the host, so its frame is in the host's own coordinates: it must
    // be (0, 0, 375, 603), without the 64 points by which the host itself is moved down.
    auto hud = ZOVProgressHUD::showWithStatus("a", host);
    ASSERT_TRUE(hud);
    ASSERT_EQ(hud->overlayView()->superview(), host);
    EXPECT_EQ(hud->overlayView()->frame(), host->bounds());
    ZOVProgressHUD::dismissForView(host);
    // Lets the host's indicator go completely before the shared one is asked for.
    advance(1);

    ZOVProgressHUD::show();
    advance(0.5);
    auto shared = ZOVProgressHUD::sharedView();
    ASSERT_TRUE(shared->overlayView()->superview());
    EXPECT_EQ(shared->overlayView()->frame(), window->bounds());
    ZOVProgressHUD::dismiss();
    advance(1);
}

TEST_F(ZOVProgressHUDTest, AShowAfterADismissalKeepsTheIndicatorUp) {
    // Asked for at once after the dismissal, and once the dismissal's fade has begun.
    for (bool fadeStarted : {false, true}) {
        SCOPED_TRACE(fadeStarted ? "fade started" : "at once");
        auto hud = ZOVProgressHUD::showWithStatus("a", host);
        ZOVProgressHUD::dismissForView(host);
        // Turns the loop without moving the clock, so the dismissal has begun its fade but cannot
        // have finished it. In the other pass the dismissal is still waiting in the queue when the
        // show arrives.
        if (fadeStarted) ns::RunLoop::main().runUntilIdle();
        ZOVProgressHUD::showWithStatus("a", host);
        // One second is well past the 0.15 second fade, so a dismissal that was still in force
        // would have removed the indicator by now.
        advance(1);
        EXPECT_EQ(ZOVProgressHUD::HUDForView(host), hud);
        EXPECT_DOUBLE_EQ(hud->alpha(), 1);
        // The show must not block later dismissals. This also empties the host, so the second pass
        // starts with a new indicator.
        ZOVProgressHUD::dismissForView(host);
        advance(1);
        EXPECT_FALSE(ZOVProgressHUD::HUDForView(host));
    }
}

TEST_F(ZOVProgressHUDTest, TheSharedIndicatorIsQueuedAndFadesIn) {
    ZOVProgressHUD::showWithStatus("progressLoading");
    EXPECT_FALSE(ZOVProgressHUD::isVisible()) << "nothing before the main loop turns";
    // A single turn is enough to put the indicator up. It counts as visible from here on, although
    // its fade has only begun, which is why the will-appear notification is there and the
    // did-appear one is not.
    ns::RunLoop::main().runOnce();
    EXPECT_TRUE(ZOVProgressHUD::isVisible());
    EXPECT_EQ(ZOVProgressHUD::status(), "progressLoading");
    auto shared = ZOVProgressHUD::sharedView();
    EXPECT_TRUE(shared->window()) << "over the application window";
    EXPECT_EQ(count(ZOVProgressHUDWillAppearNotification), 1);
    EXPECT_EQ(count(ZOVProgressHUDDidAppearNotification), 0);
    advance(0.15);
    EXPECT_EQ(count(ZOVProgressHUDDidAppearNotification), 1);

    ZOVProgressHUD::dismiss();
    // Visibility ends as soon as the dismissal starts, while the view stays in the window until
    // the fade is over. The two are therefore checked at different times.
    ns::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(ZOVProgressHUD::isVisible());
    EXPECT_EQ(count(ZOVProgressHUDWillDisappearNotification), 1);
    advance(0.15);
    EXPECT_FALSE(shared->window()) << "out of the view tree";
    EXPECT_EQ(ZOVProgressHUD::status(), "");
}

TEST_F(ZOVProgressHUDTest, TheSharedIndicatorFollowsTheLastAskInCallOrder) {
    // Shows and dismissals asked for on the main thread within one turn of the main loop, before the queued show
    // has run: the last one asked for wins, whether the indicator was up or down before.
    enum class Ask { Show, Dismiss };
    struct Case {
        const char* name;
        bool upBefore;
        std::vector<Ask> asks;
        bool upAfter;
    };
    const Case cases[] = {
        {"down: show then dismiss", false, {Ask::Show, Ask::Dismiss}, false},
        {"up: show then dismiss", true, {Ask::Show, Ask::Dismiss}, false},
        {"up: dismiss then show", true, {Ask::Dismiss, Ask::Show}, true},
        {"down: show, dismiss, show", false, {Ask::Show, Ask::Dismiss, Ask::Show}, true},
        {"down: show, show, dismiss", false, {Ask::Show, Ask::Show, Ask::Dismiss}, false},
    };
    // The same shared object serves all the cases, so each has to leave it down for the next one.
    auto shared = ZOVProgressHUD::sharedView();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second of waiting completes the fade in, so the asks below meet an indicator that is
        // fully up, not one still appearing.
        if (c.upBefore) {
            ZOVProgressHUD::showWithStatus("progressLoading");
            advance(1);
            ASSERT_TRUE(ZOVProgressHUD::isVisible());
        }
        // The loop is not turned between the asks. They all wait together, and what counts is
        // their order and not how long each takes to run.
        for (Ask ask : c.asks) {
            if (ask == Ask::Show)
                ZOVProgressHUD::showWithStatus("progressLoading");
            else
                ZOVProgressHUD::dismiss();
        }
        advance(1);
        EXPECT_EQ(ZOVProgressHUD::isVisible(), c.upAfter);
        // Checked apart from isVisible, because a dismissed indicator stops being visible before
        // its view leaves the window. Either one could be right with the other wrong.
        EXPECT_EQ(shared->window() != nullptr, c.upAfter) << "the cover stays only while the indicator is up";
        // Brings the indicator down whatever the case left behind. If the cover stayed, the
        // remaining cases would start from the wrong state, so the assertion below ends the test.
        ZOVProgressHUD::dismiss();
        advance(1);
        ASSERT_FALSE(shared->window());
    }
}

TEST_F(ZOVProgressHUDTest, CancelButtonPostsTheCancelAndTheIndicatorStays) {
    auto hud = ZOVProgressHUD::showWithStatus("progressLoading", host, true);
    EXPECT_TRUE(hud->isUserInteractionEnabled());
    std::shared_ptr<ZOVButton> button;
    std::shared_ptr<ZOVView> separator;
    // Finds the two parts by their type. The box is left out by name, so that it cannot be taken
    // for the separator should it be a ZOVView as well.
    for (const auto& v : hud->subviews()) {
        if (auto b = std::dynamic_pointer_cast<ZOVButton>(v)) button = b;
        if (auto s = std::dynamic_pointer_cast<ZOVView>(v); s && s != hud->hudView()) separator = s;
    }
    ASSERT_TRUE(button);
    ASSERT_TRUE(separator);
    EXPECT_EQ(button->currentTitle(),
              NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("buttonCancel"));
    // Settles any pending layout first, because the positions below are read from the frames.
    hud->layoutIfNeeded();
    const Rect box = hud->hudView()->frame();
    // With the box ending at 400 the separator starts at 350 and the button at 351. The button is
    // 50 high, so it reaches 401, one point past the box.
    EXPECT_DOUBLE_EQ(button->frame().minY(), box.maxY() - 49);
    EXPECT_DOUBLE_EQ(button->frame().size.height, 50);
    EXPECT_DOUBLE_EQ(separator->frame().minY(), box.maxY() - 50);
    EXPECT_DOUBLE_EQ(separator->frame().minX(), box.minX() + 10);

    button->sendActionsForControlEvents(ControlEventTouchUpInside);
    // Spelled out instead of using the constant that SetUp observes, so the test also holds the
    // constant to this exact text.
    EXPECT_EQ(count("CANCEL_NSURLREQUEST_NOTIFICATION"), 1);
    advance(1);
    EXPECT_EQ(ZOVProgressHUD::HUDForView(host), hud) << "the waiting screen dismisses it";
    EXPECT_DOUBLE_EQ(hud->alpha(), 1);

    // Taking the button away also stops the indicator from accepting touches, which it did only
    // for the sake of the button. The separator stays where it was.
    ZOVProgressHUD::removeCancelRequestButtonFromView(host);
    EXPECT_FALSE(hud->isUserInteractionEnabled());
    EXPECT_FALSE(button->superview());
    EXPECT_EQ(separator->superview(), hud);
}

TEST_F(ZOVProgressHUDTest, TouchesOnTheOverlayInsideAndOutsideTheBox) {
    auto hud = ZOVProgressHUD::showWithStatus("a", host);
    auto overlay = hud->overlayView();
    const Rect box = hud->hudView()->frame();
    // The box frame is in the indicator's coordinates while the overlay method expects a point in
    // its own, so both points are converted first.
    hud->overlayViewDidReceiveTouchEvent(hud->convertPointToView(Point(box.midX(), box.midY()), overlay.get()));
    // The height is still level with the top edge of the box; the 5 points to the left alone put
    // this touch outside.
    hud->overlayViewDidReceiveTouchEvent(hud->convertPointToView(Point(box.minX() - 5, box.minY()), overlay.get()));
    // Both touches post the general notification, and only the one in the middle of the box posts
    // the inside one as well.
    EXPECT_EQ(count(ZOVProgressHUDDidReceiveTouchEventNotification), 2);
    EXPECT_EQ(count(ZOVProgressHUDDidTouchDownInsideNotification), 1);
}

TEST_F(ZOVProgressHUDTest, DisplayDurationCountsUtf16Units) {
    struct Case {
        std::string text;
        double seconds;
    };
    std::string emoji;
    // A four-byte UTF-8 sequence takes two UTF-16 units, so 50 of them make 100 units out of 200
    // bytes.
    for (int i = 0; i < 50; ++i) emoji += "\xF0\x9F\x98\x80";
    // The emoji text must match 100 plain letters at 6.5 seconds. Counted by characters it would
    // be 50 long and get 5 seconds like the last case. The empty text and the 50 letters both get
    // 5, so short texts share a lower limit.
    const Case cases[] = {{"", 5}, {std::string(100, 'x'), 6.5}, {emoji, 6.5}, {std::string(50, 'x'), 5}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(ZOVProgressHUD::displayDurationForString(c.text), c.seconds);
}

TEST_F(ZOVProgressHUDTest, TheSharedBoxMovesUpForTheKeyboard) {
    const Rect screen = Screen::mainScreen()->bounds();
    ZOVProgressHUD::showWithStatus("");
    advance(0.15);
    auto shared = ZOVProgressHUD::sharedView();
    // The float arithmetic matters because of the floor. For a height of 1000 the float product
    // rounds to 450, but in double the same 0.45f gives slightly less than 450 and the floor would
    // be 449.
    EXPECT_DOUBLE_EQ(shared->hudView()->center().y, std::floor(static_cast<float>(screen.size.height) * 0.45f));

    Keyboard::sharedKeyboard().show(300, 0.25);
    // The full height is reported as soon as the keyboard starts to rise; the box is checked only
    // after the 0.25 seconds of the animation.
    EXPECT_DOUBLE_EQ(ZOVProgressHUD::visibleKeyboardHeight(), 300);
    advance(0.25);
    // The box is placed in what the keyboard leaves free: on a screen 1000 high, 700 remain and
    // the centre moves from 450 to 315.
    EXPECT_DOUBLE_EQ(shared->hudView()->center().y, std::floor(static_cast<float>(screen.size.height - 300) * 0.45f));
    Keyboard::sharedKeyboard().hide(0.25);
    advance(0.25);
    EXPECT_DOUBLE_EQ(shared->hudView()->center().y, std::floor(static_cast<float>(screen.size.height) * 0.45f));
    ZOVProgressHUD::dismiss();
    advance(0.15);
}

// While it is up the indicator is announced to the screen reader, its box drifts with the tilt and its animation
// view breathes without end; at the end of the dismissal the screen reader and the status bar hear of it and the
// endless animation is taken off.
TEST_F(ZOVProgressHUDTest, AShownIndicatorIsAnnouncedDriftsAndBreathesUntilDismissed) {
    // Code and argument of each accessibility post, in order. The observer holds a reference to
    // this local, so it must be removed before the loop runs again after the test body, which
    // TearDown does first.
    std::vector<std::pair<std::int64_t, ns::Value>> accessibility;
    observers.observe(ui::kAccessibilityPostedNotification, {}, [&](const ns::Notification& n) {
        accessibility.emplace_back(n.userInfo[ui::kAccessibilityNotificationKey].integerValue(),
                                   n.userInfo[ui::kAccessibilityArgumentKey]);
    });
    auto root = window->rootViewController();
    // A starting value, since the controller may already have been asked for updates while the
    // window was set up.
    const int statusBarUpdates = root->statusBarAppearanceUpdateRequests();

    auto hud = ZOVProgressHUD::showWithStatus("progressLoading", host);
    ASSERT_TRUE(hud);
    const std::string text = hud->statusLabel()->text();
    ASSERT_FALSE(text.empty());
    // Exactly two posts, the changed screen before the announcement. The announced text is the one
    // on the label, already translated, and not the key passed in.
    ASSERT_EQ(accessibility.size(), 2u);
    EXPECT_EQ(accessibility[0].first, ui::UIAccessibilityScreenChangedNotification);
    EXPECT_EQ(accessibility[1].first, ui::UIAccessibilityAnnouncementNotification);
    EXPECT_EQ(accessibility[1].second.stringValue(), text);

    auto animationLayer = hud->indefiniteAnimatedView()->layer();
    auto idle = std::dynamic_pointer_cast<BasicAnimation>(animationLayer->animationForKey("transform"));
    ASSERT_TRUE(idle);
    EXPECT_EQ(idle->duration(), 2);
    EXPECT_TRUE(idle->autoreverses());
    EXPECT_EQ(idle->repeatCount(), std::numeric_limits<float>::infinity());
    EXPECT_EQ(std::get<Transform3D>(idle->toValue()), Transform3D());
    // Two seconds each way make a cycle of four, so an hour is 900 cycles. Comparing the pointer
    // afterwards shows that it is the same animation and not one started anew.
    advance(3600);
    EXPECT_EQ(animationLayer->animationForKey("transform"), idle) << "it never ends by itself";
    EXPECT_EQ(root->statusBarAppearanceUpdateRequests(), statusBarUpdates);

    // Drops the posts of the show, so the size checked below counts those of the dismissal alone.
    accessibility.clear();
    ZOVProgressHUD::dismissForView(host);
    advance(0.15);
    ASSERT_FALSE(ZOVProgressHUD::HUDForView(host));
    EXPECT_FALSE(animationLayer->animationForKey("transform"));
    EXPECT_EQ(root->statusBarAppearanceUpdateRequests(), statusBarUpdates + 1);
    ASSERT_EQ(accessibility.size(), 1u);
    EXPECT_EQ(accessibility[0].first, ui::UIAccessibilityScreenChangedNotification);
}

TEST_F(ZOVProgressHUDTest, TheBoxDriftsAlongTheTiltAxesOfTheOrientation) {
    using Tilt = InterpolatingMotionEffectType;
    struct Case {
        DeviceOrientation orientation;
        Tilt xAxis;
        Tilt yAxis;
    };
    const Case cases[] = {
        {DeviceOrientation::Portrait, Tilt::TiltAlongHorizontalAxis, Tilt::TiltAlongVerticalAxis},
        {DeviceOrientation::LandscapeLeft, Tilt::TiltAlongVerticalAxis, Tilt::TiltAlongHorizontalAxis},
        {DeviceOrientation::LandscapeRight, Tilt::TiltAlongVerticalAxis, Tilt::TiltAlongHorizontalAxis},
    };
    auto device = Device::currentDevice();
    // The device is shared by the whole process, so its orientation is kept here and put back
    // after the cases.
    const DeviceOrientation before = device->orientation();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.orientation));
        device->setOrientation(c.orientation);
        auto hud = ZOVProgressHUD::showWithStatus("a", host);
        const auto& effects = hud->hudView()->motionEffects();
        ASSERT_EQ(effects.size(), 2u) << "replaced, not added to, at every placement";
        struct Expected {
            const char* keyPath;
            Tilt axis;
        };
        // In landscape the axes change places: center.x follows the vertical tilt and center.y the
        // horizontal one. The effects are compared by position, so the one for center.x has to
        // come first.
        const Expected expected[] = {{"center.x", c.xAxis}, {"center.y", c.yAxis}};
        for (std::size_t i = 0; i < 2; ++i) {
            auto effect = std::dynamic_pointer_cast<InterpolatingMotionEffect>(effects[i]);
            ASSERT_TRUE(effect);
            EXPECT_EQ(effect->keyPath(), expected[i].keyPath);
            EXPECT_EQ(effect->type(), expected[i].axis);
            EXPECT_EQ(effect->minimumRelativeValue(), -10);
            EXPECT_EQ(effect->maximumRelativeValue(), 10);
        }
        // Takes the indicator down completely, so the next case builds and places a new one under
        // its own orientation.
        ZOVProgressHUD::dismissForView(host);
        advance(1);
    }
    device->setOrientation(before);
}

// The cover behind the box by mask type, and the blur under the box's content by style.
TEST_F(ZOVProgressHUDTest, CoverByMaskTypeAndBlurByStyle) {
    struct MaskCase {
        std::uint64_t mask;
        bool gradient;
        bool inner;
    };
    for (const MaskCase& c :
         {MaskCase{ZOVProgressHUD::kMaskGradient, true, false},
          MaskCase{ZOVProgressHUD::kMaskInnerGradient, true, true}, MaskCase{ZOVProgressHUD::kMaskBlack, false, false},
          MaskCase{ZOVProgressHUD::kMaskNone, false, false}}) {
        SCOPED_TRACE(c.mask);
        auto view = View::create(Rect(0, 0, 800, 600));
        auto hud = ZOVProgressHUD::initWithView(view);
        // The indicator is configured and put into the view before the show, which then finds it
        // there and uses it. A show on an empty view would create another one without this
        // setting.
        hud->setDefaultMaskType(c.mask);
        view->addSubview(hud);
        ZOVProgressHUD::showWithStatus("a", view);
        // The cast gives null for a missing layer as well as for one of another kind, so the black
        // and the empty mask are only checked for having no gradient.
        auto gradient = std::dynamic_pointer_cast<ZOVCALayer>(hud->backgroundLayer());
        EXPECT_EQ(gradient != nullptr, c.gradient);
        if (gradient) {
            EXPECT_EQ(gradient->isInnerView(), c.inner);
            EXPECT_EQ(gradient->frame(), hud->bounds());
            EXPECT_EQ(hud->layer()->sublayers().front(), gradient) << "beneath everything else";
        }
    }

    struct BlurCase {
        std::int64_t style;
        bool blurred;
        // Not compared when blurred is false, so the value in the skin row has no effect.
        BlurEffectStyle blur;
    };
    auto blurViews = [](const ViewPtr& box) {
        // Looks at direct subviews only; the vibrancy view sits inside the blur view and is
        // checked separately.
        std::vector<std::shared_ptr<VisualEffectView>> found;
        for (const auto& v : box->subviews())
            if (auto b = std::dynamic_pointer_cast<VisualEffectView>(v)) found.push_back(b);
        return found;
    };
    for (const BlurCase& c : {BlurCase{ZOVProgressHUD::kStyleLight, true, BlurEffectStyle::Light},
                              BlurCase{ZOVProgressHUD::kStyleDark, true, BlurEffectStyle::Dark},
                              BlurCase{ZOVProgressHUD::kStyleSkin, false, BlurEffectStyle::Light}}) {
        SCOPED_TRACE(c.style);
        auto view = View::create(Rect(0, 0, 800, 600));
        auto hud = ZOVProgressHUD::initWithView(view);
        hud->setDefaultStyle(c.style);
        view->addSubview(hud);
        ZOVProgressHUD::showWithStatus("a", view);
        ZOVProgressHUD::showWithStatus("b", view);  // laid out again: still one blur
        auto box = hud->hudView();
        auto blurs = blurViews(box);
        ASSERT_EQ(blurs.size(), c.blurred ? 1u : 0u);
        if (!c.blurred) continue;
        EXPECT_EQ(blurs[0]->style(), c.blur);
        EXPECT_EQ(blurs[0]->frame(), box->bounds());
        EXPECT_EQ(box->subviews().front(), blurs[0]) << "under the box's content";
        EXPECT_EQ(blurs[0]->subviews().size(), 1u) << "with its vibrancy view";

        // The same indicator changes style while it is up. The check comes after another show,
        // which lays the box out again and removes the blur.
        hud->setDefaultStyle(ZOVProgressHUD::kStyleSkin);
        ZOVProgressHUD::showWithStatus("c", view);
        EXPECT_TRUE(blurViews(box).empty()) << "the skin style takes the blur away";
    }
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
