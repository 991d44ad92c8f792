// The keyboard model: the six notifications in the platform's order with their frames and duration, the did-
// notifications only once the animation time has passed, and the keyboard's window where its height is found.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ns/Clock.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "ui/Keyboard.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;

namespace {

// One notification as received, copied so that a test can check it afterwards. A frame is empty
// when the user info holds no valid rectangle.
struct Posted {
    std::string name;
    std::optional<Rect> begin;
    std::optional<Rect> end;
    double duration;
};

// Runs each test on a clock moved by hand and records what the keyboard posts. The keyboard is one
// object shared by all tests, so each must leave it hidden with nothing waiting.
class KeyboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before a test touches the keyboard, so that its animations are timed by this clock
        // and not by real time.
        ns::Clock::setCurrent(clock);
        for (const char* name : {UIKeyboardWillShowNotification, UIKeyboardDidShowNotification,
                                 UIKeyboardWillHideNotification, UIKeyboardDidHideNotification,
                                 UIKeyboardWillChangeFrameNotification, UIKeyboardDidChangeFrameNotification}) {
            // Every name appends to the same list, which therefore shows the order across the six
            // notifications. The closure holds a plain pointer to the fixture, so the observers
            // must go before the fixture does.
            observers.observe(name, {}, [this](const ns::Notification& n) {
                posted.push_back({n.name, rectFromValue(n.userInfo[UIKeyboardFrameBeginUserInfoKey]),
                                  rectFromValue(n.userInfo[UIKeyboardFrameEndUserInfoKey]),
                                  n.userInfo[UIKeyboardAnimationDurationUserInfoKey].doubleValue()});
            });
        }
    }
    // The order matters: the keyboard is hidden and its last notifications delivered while the
    // clock and observers are still in place; then the observers go, and the clock last.
    void TearDown() override {
        Keyboard::sharedKeyboard().hide(0);
        // The notifications a test's animations left waiting on this clock are delivered now, not in a later test.
        advance(1);
        observers.removeAll();
        ns::Clock::setCurrent(nullptr);
    }
    // Moves the time first and then drains the main run loop, where work that has come due is
    // delivered.
    void advance(double seconds) {
        clock->advance(seconds);
        ns::RunLoop::main().runUntilIdle();
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& p : posted) out.push_back(p.name);
        return out;
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    ns::ObserverScope observers;
    std::vector<Posted> posted;
};

}  // namespace

TEST_F(KeyboardTest, ShowAndHidePostInThePlatformOrderWithFrames) {
    const Rect screen = Screen::mainScreen()->bounds();
    auto& keyboard = Keyboard::sharedKeyboard();
    keyboard.show(300, 0.25);
    EXPECT_TRUE(keyboard.isVisible());
    EXPECT_EQ(names(),
              (std::vector<std::string>{"UIKeyboardWillChangeFrameNotification", "UIKeyboardWillShowNotification"}));
    advance(0.2);
    EXPECT_EQ(posted.size(), 2u) << "the did-notifications wait for the animation";
    // 0.2 and 0.05 make exactly the 0.25 of the animation, so the did-notifications are due at its
    // end and not some time after.
    advance(0.05);
    ASSERT_EQ(names(),
              (std::vector<std::string>{"UIKeyboardWillChangeFrameNotification", "UIKeyboardWillShowNotification",
                                        "UIKeyboardDidChangeFrameNotification", "UIKeyboardDidShowNotification"}));
    // The hidden frame keeps the keyboard's height and lies just under the screen. On a screen 800
    // high, the shown frame starts at 500 and the hidden one at 800, both 300 high.
    const Rect shown(0, screen.maxY() - 300, screen.size.width, 300);
    const Rect below(0, screen.maxY(), screen.size.width, 300);
    // The did-notifications carry the same frames and duration as the will-notifications.
    for (const auto& p : posted) {
        EXPECT_EQ(p.begin, below) << p.name;
        EXPECT_EQ(p.end, shown) << p.name;
        EXPECT_DOUBLE_EQ(p.duration, 0.25) << p.name;
    }
    EXPECT_EQ(keyboard.frame(), shown);

    posted.clear();
    keyboard.hide(0.3);
    advance(0.3);
    // A mismatch ends the test here, so the indexing below never reaches into a shorter list.
    ASSERT_EQ(names(),
              (std::vector<std::string>{"UIKeyboardWillChangeFrameNotification", "UIKeyboardWillHideNotification",
                                        "UIKeyboardDidChangeFrameNotification", "UIKeyboardDidHideNotification"}));
    // Hiding swaps the two frames of showing.
    EXPECT_EQ(posted[0].begin, shown);
    EXPECT_EQ(posted[0].end, below);
    EXPECT_FALSE(keyboard.isVisible());
}

TEST_F(KeyboardTest, RepeatsPostNothingAndAHeightChangeIsAFrameChange) {
    auto& keyboard = Keyboard::sharedKeyboard();
    keyboard.hide();
    // Time passes before the check, so that a did-notification posted late would be caught too.
    advance(1);
    EXPECT_TRUE(posted.empty()) << "hiding a hidden keyboard";

    keyboard.show(260);
    advance(1);
    // Drops what the first showing posted; whatever the list holds after this comes from the
    // repeat.
    posted.clear();
    keyboard.show(260);
    advance(1);
    EXPECT_TRUE(posted.empty()) << "showing again at the same height";

    keyboard.show(320);
    advance(1);
    // Guards the indexing below. The frame change is posted first, so index 1 is the will-show,
    // which comes even though the keyboard is already visible.
    ASSERT_EQ(posted.size(), 4u);
    EXPECT_EQ(posted[1].name, "UIKeyboardWillShowNotification");
    // The begin frame is the keyboard as it stood, 260 high, and not a frame below the screen.
    EXPECT_DOUBLE_EQ(posted[1].begin->size.height, 260);
    EXPECT_DOUBLE_EQ(posted[1].end->size.height, 320);

    posted.clear();
    keyboard.show(0);
    advance(1);
    EXPECT_EQ(posted[1].name, "UIKeyboardWillHideNotification") << "a height of 0 hides";
}

TEST_F(KeyboardTest, TheKeyboardWindowHoldsTheHostViewOfItsHeight) {
    auto& keyboard = Keyboard::sharedKeyboard();
    // There is a window only while the keyboard is shown; before and after, the answer is empty.
    EXPECT_FALSE(keyboard.keyboardWindow());
    keyboard.show(280);
    auto window = keyboard.keyboardWindow();
    ASSERT_TRUE(window);
    // Compares the addresses of the class objects: the window must have a class of its own.
    EXPECT_NE(&window->objectClass(), &Window::staticClass()) << "not the plain window class";
    EXPECT_GT(window->windowLevel(), kWindowLevelStatusBar);
    EXPECT_FALSE(window->isHidden());
    // The exact counts guard the indexing and fix the nesting of window, container and host view,
    // whose bounds give the keyboard's height.
    ASSERT_EQ(window->subviews().size(), 1u);
    const auto& container = window->subviews()[0];
    EXPECT_EQ(container->objectClass().name(), "UIInputSetContainerView");
    ASSERT_EQ(container->subviews().size(), 1u);
    EXPECT_EQ(container->subviews()[0]->objectClass().name(), "UIInputSetHostView");
    EXPECT_DOUBLE_EQ(container->subviews()[0]->bounds().size.height, 280);
    keyboard.hide();
    // No time has passed since hiding: the window goes at once, without waiting for the animation.
    EXPECT_FALSE(keyboard.keyboardWindow());
}

TEST(KeyboardRectValue, RoundTripsAndRejectsWhatIsNoRectangle) {
    // A fraction and a negative origin must both survive the round trip.
    const Rect r(1.5, -2, 300, 40);
    EXPECT_EQ(rectFromValue(valueWithRect(r)), r);

    ns::Dictionary missingHeight{
        {ns::Value("X"), ns::Value(1)}, {ns::Value("Y"), ns::Value(2)}, {ns::Value("Width"), ns::Value(3)}};
    // All four keys are there, but one holds text, so a check for the keys alone would not be
    // enough.
    ns::Dictionary textWidth{{ns::Value("X"), ns::Value(1)},
                             {ns::Value("Y"), ns::Value(2)},
                             {ns::Value("Width"), ns::Value("wide")},
                             {ns::Value("Height"), ns::Value(4)}};
    const ns::Value bad[] = {ns::Value(), ns::Value("0,0,10,10"), ns::Value(12), ns::Value(std::move(missingHeight)),
                             ns::Value(std::move(textWidth))};
    // Anything short of four numbers gives no rectangle at all, not one with zeros filled in.
    for (const auto& v : bad) EXPECT_EQ(rectFromValue(v), std::nullopt);
}

// With a hardware keyboard (the desktop host) editing still posts the six notifications, but every frame they
// carry lies below the screen with no height, so a screen that makes room for the keyboard makes none.
TEST_F(KeyboardTest, AHardwareKeyboardTakesNoRoom) {
    Keyboard& keyboard = Keyboard::sharedKeyboard();
    ASSERT_FALSE(keyboard.isHardwareKeyboardAttached()) << "tests model the on-screen keyboard by default";
    advance(10);  // what earlier tests left on the run loop
    posted.clear();
    // Set before showing, as the frames depend on it. No assertion stands between here and the
    // reset below, so the test cannot end early and leave the shared setting on.
    keyboard.setHardwareKeyboardAttached(true);
    const Rect screen = Screen::mainScreen()->bounds();
    const Rect offscreen(0, screen.maxY(), screen.width(), 0);

    keyboard.show(260);
    advance(Keyboard::kAnimationDuration);
    keyboard.hide();
    advance(Keyboard::kAnimationDuration);
    keyboard.setHardwareKeyboardAttached(false);

    // Both rounds are in one list: four notifications from showing, then four from hiding.
    EXPECT_EQ(names(), (std::vector<std::string>{UIKeyboardWillChangeFrameNotification, UIKeyboardWillShowNotification,
                                                 UIKeyboardDidChangeFrameNotification, UIKeyboardDidShowNotification,
                                                 UIKeyboardWillChangeFrameNotification, UIKeyboardWillHideNotification,
                                                 UIKeyboardDidChangeFrameNotification, UIKeyboardDidHideNotification}));
    // Begin and end are the same empty frame at the bottom edge, although a height of 260 was
    // asked for.
    for (const Posted& p : posted) {
        EXPECT_EQ(p.begin, offscreen) << p.name;
        EXPECT_EQ(p.end, offscreen) << p.name;
    }

    // The on-screen keyboard comes back with the setting.
    posted.clear();
    keyboard.show(260);
    ASSERT_FALSE(posted.empty());
    // No time has passed, so the last entry is the will-show, which already carries the final
    // frame.
    EXPECT_EQ(posted.back().end, Rect(0, screen.maxY() - 260, screen.width(), 260));
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
