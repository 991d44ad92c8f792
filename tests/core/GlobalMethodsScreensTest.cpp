// The screen operations of GlobalMethods: root and top screen, the screenshot, the safe area, and the animated
// ending of the application on a manual clock, with the process's end observed through the exit handler.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>

#include "GeneralClasses/GlobalMethods.h"
#include "TestContainer.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ns/Clock.h"
#include "ns/ProcessInfo.h"
#include "ns/RunLoop.h"
#include "ns/UserDefaults.h"
#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/Image.h"
#include "ui/Screen.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;

namespace {

void pump() { ns::RunLoop::main().runUntilIdle(); }

class ScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        ns::Clock::setCurrent(clock);
        Screen::mainScreen()->setBounds({0, 0, 200, 100});
        Screen::mainScreen()->setSafeAreaInsets({});
        app.setStatusBarFrame({});
        app.setExitHandler([this](int status) { exitStatus = status; });
    }
    void TearDown() override {
        pump();
        app.setExitHandler({});
        app.setDelegate(nullptr);
        ns::Clock::setCurrent(nullptr);
    }

    // A key window over the whole screen with a root controller, kept by the application delegate.
    std::shared_ptr<Window> keyWindow() {
        auto window = View::create<Window>(Screen::mainScreen()->bounds());
        window->setRootViewController(std::make_shared<ViewController>());
        window->makeKeyAndVisible();
        auto delegate = std::make_shared<ApplicationDelegate>();
        delegate->setWindow(window);
        app.setDelegate(delegate);
        return window;
    }

    Application& app = Application::sharedApplication();
    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::optional<int> exitStatus;
};

}  // namespace

TEST_F(ScreensTest, TopScreenFollowsPresentedScreensFromTheRoot) {
    EXPECT_EQ(GlobalMethods::getRootViewController(), nullptr);  // no key window
    EXPECT_EQ(GlobalMethods::getTopViewController(), nullptr);

    auto window = keyWindow();
    auto root = window->rootViewController();
    EXPECT_EQ(GlobalMethods::getRootViewController(), root);
    EXPECT_EQ(GlobalMethods::getTopViewController(), root);  // nothing presented: the root itself

    auto first = std::make_shared<ViewController>();
    auto second = std::make_shared<ViewController>();
    root->presentViewController(first, false, {});
    pump();
    EXPECT_EQ(GlobalMethods::getTopViewController(), first);
    first->presentViewController(second, false, {});
    pump();
    EXPECT_EQ(GlobalMethods::getTopViewController(), second);
    EXPECT_EQ(GlobalMethods::getRootViewController(), root);
    second->dismissViewControllerAnimated(false, {});
    pump();
    EXPECT_EQ(GlobalMethods::getTopViewController(), first);
}

TEST_F(ScreensTest, ScreenshotIsTheScreenAtScaleOneWithTheWindowOverBlack) {
    Screen::mainScreen()->setScale(2);
    ImagePtr empty = GlobalMethods::getScreenShotOfApp();  // no key window: black
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->pixelWidth(), 200);
    EXPECT_EQ(empty->scale(), 1);
    EXPECT_EQ(empty->colorAtPixel(100, 50)->red(), 0);
    EXPECT_EQ(empty->colorAtPixel(100, 50)->alpha(), 1);

    auto window = View::create<Window>(Rect(0, 0, 120, 100));  // narrower than the screen
    window->setBackgroundColor(Color::whiteColor());
    auto mark = View::create(Rect(10, 10, 20, 20));
    mark->setBackgroundColor(Color::redColor());
    window->addSubview(mark);
    window->makeKeyAndVisible();
    ImagePtr shot = GlobalMethods::getScreenShotOfApp();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->pixelWidth(), 200);
    EXPECT_EQ(shot->pixelHeight(), 100);
    EXPECT_EQ(shot->scale(), 1);
    auto rgb = [&](int x, int y) {
        auto c = shot->colorAtPixel(x, y);
        return std::array<double, 3>{c->red(), c->green(), c->blue()};
    };
    EXPECT_EQ(rgb(20, 20), (std::array<double, 3>{1, 0, 0}));   // the red view
    EXPECT_EQ(rgb(60, 60), (std::array<double, 3>{1, 1, 1}));   // the window
    EXPECT_EQ(rgb(160, 50), (std::array<double, 3>{0, 0, 0}));  // beyond the window: black
}

TEST_F(ScreensTest, SafeAreaOfTheKeyOrFirstWindowRaisedToTheStatusBar) {
    struct Case {
        const char* what;
        const char* system;
        bool windows;
        bool key;
        Float statusBar;
        EdgeInsets expected;
    };
    // The first window's own screen has insets {30, 5, 10, 5}; the key window's (the main screen) {47, 0, 34, 0}.
    const Case cases[] = {
        {"no window: only the status bar", "17.0", false, false, 20, {20, 0, 0, 0}},
        {"no window, no status bar", "17.0", false, false, 0, {}},
        {"key window, inset below the bar", "17.0", true, true, 20, {47, 0, 34, 0}},
        {"key window, bar below the inset", "17.0", true, true, 60, {60, 0, 34, 0}},
        {"no key window: the first window", "17.0", true, false, 20, {30, 5, 10, 5}},
        {"before 11.0: all zero", "10.3", true, true, 60, {}},
    };
    for (const Case& c : cases) {
        ns::ProcessInfo::setSystemVersion(c.system);
        app.setStatusBarFrame(c.statusBar > 0 ? Rect{0, 0, 200, c.statusBar} : Rect{});
        Screen::mainScreen()->setSafeAreaInsets({47, 0, 34, 0});
        std::shared_ptr<Window> first, second;
        if (c.windows) {
            auto own = std::make_shared<Screen>();
            own->setSafeAreaInsets({30, 5, 10, 5});
            first = View::create<Window>(Rect(0, 0, 200, 100));
            first->setScreen(own);
            second = View::create<Window>(Rect(0, 0, 200, 100));
            if (c.key) second->makeKeyAndVisible();
        }
        // Windows of earlier cases are gone (the application lists them weakly).
        ASSERT_EQ(app.windows().size(), c.windows ? 2u : 0u) << c.what;
        ASSERT_EQ(app.keyWindow() != nullptr, c.key) << c.what;
        EXPECT_EQ(GlobalMethods::windowSafeAreaInsets(), c.expected) << c.what;
    }
    ns::ProcessInfo::setSystemVersion("");
}

TEST_F(ScreensTest, TerminationEndsTheProcessAfterTheIndicatorAndTheAnimation) {
    struct Case {
        bool delay;
        double exitAfter;  // seconds on the clock
    };
    for (const Case c : {Case{true, 4.5}, Case{false, 1.5}}) {
        SCOPED_TRACE(c.delay ? "with delay" : "at once");
        exitStatus.reset();
        auto window = keyWindow();
        const double start = clock->uptime();

        GlobalMethods::preparingAppTerminationWithDelay(c.delay);
        pump();
        EXPECT_FALSE(window->isUserInteractionEnabled());  // the window ignores touches from the start
        if (c.delay) {
            EXPECT_TRUE(ZOVProgressHUD::isVisible());
            EXPECT_EQ(ZOVProgressHUD::status(), "progressTerminatingApp");
            EXPECT_EQ(window->layer()->animationForKey("exitApplication"), nullptr);
            clock->advance(2.75);
            pump();
            EXPECT_EQ(window->layer()->animationForKey("exitApplication"), nullptr);  // not yet
            clock->advance(0.25);
            pump();
        }
        // The window is going: the indicator is hidden, the window's final state is set, the animation runs.
        EXPECT_FALSE(ZOVProgressHUD::isVisible());
        auto animation = std::dynamic_pointer_cast<Transition>(window->layer()->animationForKey("exitApplication"));
        ASSERT_NE(animation, nullptr);
        EXPECT_EQ(animation->type(), kTransitionFlip);
        EXPECT_EQ(animation->subtype(), kTransitionFromLeft);
        EXPECT_EQ(animation->duration(), 1.5);
        EXPECT_EQ(window->bounds().size, Size(0, 0));
        EXPECT_EQ(window->transform(), AffineTransform::scale(0.01, 0.01));

        const double elapsed = clock->uptime() - start;
        clock->advance(c.exitAfter - elapsed - 0.25);
        pump();
        EXPECT_FALSE(exitStatus) << "ended before the animation stopped";
        clock->advance(0.25);
        pump();
        EXPECT_EQ(exitStatus, 0);
        EXPECT_EQ(clock->uptime() - start, c.exitAfter);
    }
}

TEST_F(ScreensTest, TerminationWithoutAWindowStillEnds) {
    GlobalMethods::preparingAppTerminationWithDelay(false);
    pump();
    clock->advance(1.25);
    pump();
    EXPECT_FALSE(exitStatus);
    clock->advance(0.25);
    pump();
    EXPECT_EQ(exitStatus, 0);
}

// The status bar's content is light where the skin's status-bar colour (theme colour 12 of the font colours) is
// near white, as it is in the shipped default skin.
TEST(GlobalMethodsStatusBar, StyleFollowsTheSkinsStatusBarColour) {
    testsupport::ensureRegistered();
    ns::UserDefaults::standard().setObject(ns::Value("ZV"), "skin");
    const ui::ColorPtr colour = UIColorSkin::colorTheme(12, 1);
    ASSERT_NE(colour, nullptr);
    EXPECT_GT(colour->whiteLevel(), 0.9);
    EXPECT_EQ(GlobalMethods::getStatusBarStyle(), ui::StatusBarStyle::LightContent);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
