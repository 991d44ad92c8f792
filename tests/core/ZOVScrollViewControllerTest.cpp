// The scroll screen against the keyboard model: the bottom insets take the overlap and the edited field scrolls
// into view; accessory strips, a keyboard moving down and a hidden screen change nothing; hiding restores the
// recorded insets; scrolling to a field above the visible part; the popover refusals.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ZOVClasses/ZOVPageViewController.h"
#include "ZOVClasses/ZOVScrollViewController.h"
#include "ns/Clock.h"
#include "ns/Log.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "ui/Device.h"
#include "ui/Keyboard.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;

namespace {

// The log lines written while it lives.
class LogCapture {
public:
    // The sink holds a pointer to this object, so the object must stay in place while it is
    // installed. Each line is copied, because a string_view does not own its text.
    LogCapture() {
        ns::Log::setSink([this](std::string_view line) { m_lines.emplace_back(line); });
    }
    // Takes the sink out before the lines are destroyed, so later logging cannot reach a dead
    // object.
    ~LogCapture() { ns::Log::setSink({}); }
    // Looks in each line separately, so a text split over two lines is not found.
    bool contains(std::string_view text) const {
        for (const auto& l : m_lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

private:
    std::vector<std::string> m_lines;
};

// Puts a scroll screen into a 1024x768 window and drives it with the keyboard model or with
// hand-made notifications. The bottom insets start at 5 for the content and 7 for the indicators,
// so a check can tell which of the two was changed or restored.
class ZOVScrollViewControllerTest : public ::testing::Test {
protected:
    // The window is already visible when the screen becomes its root, so the screen appears during
    // setup and begins to observe the keyboard. Later steps give it the scroll view to adjust and
    // the field to keep in sight.
    void SetUp() override {
        ns::Clock::setCurrent(clock);
        Device::currentDevice()->setUserInterfaceIdiom(UserInterfaceIdiom::Pad);
        Screen::mainScreen()->setBounds(Rect(0, 0, 1024, 768));
        window = View::create<Window>(Rect(0, 0, 1024, 768));
        window->makeKeyAndVisible();
        screen = ZOVViewController::create<ZOVScrollViewController>();
        window->setRootViewController(screen);
        scroll = View::create<ScrollView>(Rect(0, 0, 1024, 768));
        scroll->setContentSize(Size(1024, 2000));
        scroll->setContentInset(EdgeInsets{10, 0, 5, 0});
        scroll->setScrollIndicatorInsets(EdgeInsets{10, 0, 7, 0});
        screen->view()->addSubview(scroll);
        screen->setMainScrollView(scroll);
        field = View::create(Rect(0, 600, 300, 40));
        scroll->addSubview(field);
        screen->keyboardWillBeShownFrom(field, field);
    }
    // The keyboard goes down while the screen and the manual clock still exist. The last drain
    // runs what releasing the window may have queued, and only then is the clock taken out.
    void TearDown() override {
        Keyboard::sharedKeyboard().hide(0);
        settle(1);
        window.reset();
        ns::RunLoop::main().runUntilIdle();
        ns::Clock::setCurrent(nullptr);
    }
    // Works in two steps because the scroll starts only when the keyboard's change has been
    // handled. One long jump would start the scroll at its end and leave no time for it to finish.
    // With 0 seconds only the scroll is waited for.
    void settle(double seconds = Keyboard::kAnimationDuration) {
        clock->advance(seconds);
        ns::RunLoop::main().runUntilIdle();
        clock->advance(0.31);  // the animated scroll
        ns::RunLoop::main().runUntilIdle();
    }
    // Posts a did-change-frame notification with the two frames.
    void postFrameChange(const Rect& begin, const Rect& end) {
        // Goes around the keyboard model, so a test can choose any pair of frames.
        ns::NotificationCenter::defaultCenter().post(
            UIKeyboardDidChangeFrameNotification, ns::Value(),
            ns::Value(ns::Dictionary{{ns::Value(UIKeyboardFrameBeginUserInfoKey), valueWithRect(begin)},
                                     {ns::Value(UIKeyboardFrameEndUserInfoKey), valueWithRect(end)}}));
        ns::RunLoop::main().runUntilIdle();
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<Window> window;
    std::shared_ptr<ZOVScrollViewController> screen;
    std::shared_ptr<ScrollView> scroll;
    ViewPtr field;
};

TEST_F(ZOVScrollViewControllerTest, RisingKeyboardTakesTheOverlapAndHidingRestoresTheInsets) {
    ASSERT_TRUE(screen->isViewControllerVisible());
    ASSERT_TRUE(screen->didRegisterKeyboardNotifications());
    Keyboard::sharedKeyboard().show(216);
    settle();
    ASSERT_TRUE(screen->keyboardActiveFrameValue());
    // The keyboard covers 552 to 768, so the overlap is 216. It takes the place of the old bottom
    // inset and is not added to it, which would give 221.
    EXPECT_EQ(scroll->contentInset(), (EdgeInsets{10, 0, 216, 0}));
    EXPECT_EQ(scroll->scrollIndicatorInsets(), (EdgeInsets{10, 0, 216, 0}));
    // The field (600...640) was under the keyboard (from 552): its bottom meets the visible bottom.
    const Float visibleHeight = 768 - 10 - 216;
    // The visible height is 768 - 10 - 216 = 542, so the offset becomes 640 - 542 = 98.
    EXPECT_EQ(scroll->contentOffset().y, 640 - visibleHeight);

    Keyboard::sharedKeyboard().hide();
    settle();
    EXPECT_FALSE(screen->keyboardActiveFrameValue());
    EXPECT_EQ(scroll->contentInset(), (EdgeInsets{10, 0, 0, 0})) << "the recorded insets with bottom 0";
    EXPECT_EQ(scroll->scrollIndicatorInsets(), (EdgeInsets{10, 0, 7, 0})) << "the recorded indicator insets";
}

TEST_F(ZOVScrollViewControllerTest, FrameChangesThatAreNoKeyboardComingUpChangeNothing) {
    struct Case {
        const char* name;
        Rect begin;
        Rect end;
    };
    // Each case breaks one condition. The strip does move up, from 768 to 718, but is only 50
    // high; the second frame has a keyboard's height of 268, but its top goes down from 500 to
    // 600.
    const Case cases[] = {
        {"an accessory strip", Rect(0, 768, 1024, 50), Rect(0, 718, 1024, 50)},
        {"the keyboard moving down", Rect(0, 500, 1024, 268), Rect(0, 600, 1024, 268)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one screen, so a change let through by the first would also show in the
        // second.
        postFrameChange(c.begin, c.end);
        EXPECT_FALSE(screen->keyboardActiveFrameValue());
        EXPECT_EQ(scroll->contentInset(), (EdgeInsets{10, 0, 5, 0}));
    }
    // A notification without frames is read as nothing.
    ns::NotificationCenter::defaultCenter().post(UIKeyboardDidChangeFrameNotification, ns::Value(), ns::Value());
    // The notification carried no user info, so there are no frames to read and the screen must
    // stay as it was.
    EXPECT_FALSE(screen->keyboardActiveFrameValue());
}

TEST_F(ZOVScrollViewControllerTest, HiddenScreenIgnoresTheKeyboard) {
    auto other = ZOVViewController::create<ZOVViewController>();
    // Replacing the root makes the screen disappear, but the fixture still owns it. It is the end
    // of its observation, not its destruction, that keeps the keyboard from changing its insets.
    window->setRootViewController(other);
    EXPECT_FALSE(screen->isViewControllerVisible());
    EXPECT_FALSE(screen->didRegisterKeyboardNotifications()) << "observation ends with the disappearance";
    Keyboard::sharedKeyboard().show(216);
    settle();
    EXPECT_FALSE(screen->keyboardActiveFrameValue());
    EXPECT_EQ(scroll->contentInset(), (EdgeInsets{10, 0, 5, 0}));
}

TEST_F(ZOVScrollViewControllerTest, ScrollsToAFieldAboveTheVisiblePart) {
    struct Case {
        Float offset;
        Rect field;
        Float expected;
    };
    // The first field starts at 300, so the offset becomes 300 - 4 = 296. For the second, 2 - 4 =
    // -2 is raised to 0. The third lies between 600 and 640, inside the part visible from 500 on,
    // and nothing moves.
    const Case cases[] = {
        {500, Rect(0, 300, 100, 40), 296},  // 4 points above its top
        {500, Rect(0, 2, 100, 40), 0},      // not below 0
        {500, Rect(0, 600, 100, 40), 500},  // visible already
    };
    for (const auto& c : cases) {
        // Sets the starting offset again, since the case before may have scrolled.
        scroll->setContentOffset(Point(0, c.offset));
        screen->scrollToFrame(c.field);
        settle(0);
        EXPECT_EQ(scroll->contentOffset().y, c.expected);
    }
}

TEST_F(ZOVScrollViewControllerTest, PopoverPresentationRefusesWhatCannotBeShown) {
    LogCapture log;
    auto source = View::create(Rect(100, 100, 40, 40));
    screen->view()->addSubview(source);
    // Without a controller to present there is nothing to show, so the call logs an error and
    // returns; the next call does the same for a missing presenter.
    ZOVScrollViewController::presentAsPopover(nullptr, screen, source, PopoverArrowDirectionAny);
    EXPECT_TRUE(log.contains("(Error) Tried to present as popover a nil ViewController from ZOVViewController."));
    auto popover = std::make_shared<ViewController>();
    ZOVScrollViewController::presentAsPopover(popover, nullptr, source, PopoverArrowDirectionAny);
    EXPECT_TRUE(log.contains("from nil ViewController"));

    ZOVScrollViewController::presentAsPopover(popover, screen, source, PopoverArrowDirectionUp, false, Size(200, 100));
    // The presentation is checked after the loop has run, so that queued work is done.
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(screen->presentedViewController(), popover);
    EXPECT_EQ(popover->popoverPresentationController()->arrowDirection(), PopoverArrowDirectionUp);
    EXPECT_EQ(popover->preferredContentSize(), Size(200, 100));
    EXPECT_EQ(popover->popoverPresentationController()->delegate(), screen) << "the presenter keeps it a popover";
    // The first popover is still up, and a presenter holds one at a time, so this call is refused
    // with a log line.
    ZOVScrollViewController::presentAsPopover(std::make_shared<ViewController>(), screen, source,
                                              PopoverArrowDirectionAny);
    EXPECT_TRUE(log.contains("but this is already presenting anonther viewcontroller (UIViewController)."));
}

// The paged screens find their page controller by class name and expect the platform's page behaviour from it.
TEST(ZOVPageViewControllerTest, IsAPlatformPageControllerFoundByItsName) {
    const ns::Class& cls = ZOVPageViewController::staticClass();
    // Compared by address: the lookup by name must give the very same class object, not an equal
    // one.
    EXPECT_EQ(ns::Class::named("ZOVPageViewController"), &cls);
    EXPECT_TRUE(cls.isSubclassOfClass(ui::PageViewController::staticClass()));
    // Creates the object through the class, as code that knows only the name would do; the cast
    // proves that the concrete type came out.
    auto made = std::dynamic_pointer_cast<ZOVPageViewController>(cls.create());
    ASSERT_NE(made, nullptr);
    // The object must report its own class and not the platform class it derives from.
    EXPECT_EQ(&made->objectClass(), &cls);

    auto pages = std::make_shared<ZOVPageViewController>(ui::PageViewControllerTransitionStyle::Scroll,
                                                         ui::PageViewControllerNavigationOrientation::Vertical);
    EXPECT_EQ(pages->navigationOrientation(), ui::PageViewControllerNavigationOrientation::Vertical);
    auto page = std::make_shared<ui::ViewController>();
    // Without animation the page becomes a child during the call, so its parent can be checked at
    // once without turning the loop.
    pages->setViewControllers({page}, ui::PageViewControllerNavigationDirection::Forward, false, nullptr);
    EXPECT_EQ(page->parentViewController(), pages);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
