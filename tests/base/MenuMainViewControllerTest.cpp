// The application frame in a window, driven as a store employee drives it: the menu bar buttons and the dimming
// overlay tapped, horizontal pans injected over the main container, for every left and right menu type, with the
// resting places of the menus and the main container read from the laid-out views; what the frame tells its
// delegate; two frames panned at once; the two side menus moved one after the other; a changed menu type setting.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Menu/MenuContainerNavigationController.h"
#include "Menu/MenuContainerViewController.h"
#include "Menu/MenuItem.h"
#include "Menu/MenuMainViewController.h"
#include "Menu/MenuMainViewControllerDelegate.h"
#include "Menu/MenuPropertyList.h"
#include "ScreenForms.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVBarButtonItem.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/Clock.h"
#include "ns/NotificationCenter.h"
#include "ns/UserDefaults.h"
#include "ui/EventInjector.h"
#include "ui/LayoutConstraint.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

ui::Rect frameOf(const std::shared_ptr<ui::View>& view) { return view->frame(); }

// The widths every test's menu list gives: left 60 / 120 / 300, right 0 / 100 / 240.
constexpr double kLeftMin = 60, kLeftIntermediate = 120, kLeftMax = 300;
constexpr double kRightMin = 0, kRightIntermediate = 100, kRightMax = 240;
constexpr double kTabletWidth = 1024;

std::shared_ptr<MenuPropertyList> menuList(std::int64_t rightType, double leftMin = kLeftMin) {
    return std::make_shared<MenuPropertyList>(ns::Value{
        {"LeftMenu", ns::Value{{"leftMenuMaxWidth", kLeftMax},
                               {"leftMenuMinWidth", leftMin},
                               {"leftMenuIntermediateWidth", kLeftIntermediate}}},
        {"RightMenu", ns::Value{{"rightMenuStyle", ns::Value{{"type", rightType}}},
                                {"rightMenuMaxWidth", kRightMax},
                                {"rightMenuMinWidth", kRightMin},
                                {"rightMenuIntermediateWidth", kRightIntermediate}}},
    });
}

// Notes what the frame tells its delegate.
class Listener : public ns::Object, public MenuMainViewControllerDelegate {
public:
    void menuMainViewControllerLeftMenuWillAppear(MenuMainViewController*, bool appear) override {
        events.push_back(appear ? "left will appear" : "left will disappear");
    }
    void menuMainViewControllerRightMenuWillAppear(MenuMainViewController*, bool appear) override {
        events.push_back(appear ? "right will appear" : "right will disappear");
    }
    void menuMainViewControllerLeftMenuDidAppeared(MenuMainViewController*, bool appeared) override {
        events.push_back(appeared ? "left did appear" : "left did disappear");
    }
    void menuMainViewControllerRightMenuDidAppeared(MenuMainViewController*, bool appeared) override {
        events.push_back(appeared ? "right did appear" : "right did disappear");
    }
    std::vector<std::string> events;
};

class MenuMainViewControllerTest : public testsupport::ScreenTest {
protected:
    MenuMainViewControllerTest() : ScreenTest("base-frame") {}
    void SetUp() override {
        testsupport::useBundleFonts();
        useClock(clock);
    }
    void TearDown() override {
        if (otherWindow) otherWindow->setRootViewController(nullptr);
        otherWindow.reset();
        ns::UserDefaults::standard().removeObjectForKey("menuType");
        ScreenTest::TearDown();
    }

    // A frame of the given left type (the user setting) and right type (its menu list), shown in a new window.
    std::shared_ptr<MenuMainViewController> open(std::int64_t leftType, std::int64_t rightType,
                                                 double leftMin = kLeftMin) {
        ns::UserDefaults::standard().setObject(ns::Value(leftType), "menuType");
        openWindow("ZV", testsupport::kScreenForms[1]);
        auto made = ZOVViewController::newFromXib<MenuMainViewController>();
        made->setMenuPList(menuList(rightType, leftMin));
        showInWindow(made);
        settle();
        return made;
    }
    void settle() {
        ui::EventInjector::wait(1.0);
        pump();
        window->layoutIfNeeded();
        if (otherWindow) otherWindow->layoutIfNeeded();
    }
    static ui::Point centerOf(const std::shared_ptr<ui::View>& view, ui::Window& in) {
        const ui::Rect f = view->convertRectToView(view->bounds(), &in);
        return {f.midX(), f.midY()};
    }
    void tapLeftButton(MenuMainViewController& f) {
        ui::EventInjector::tap(*window,
                               centerOf(f.mainContainerViewController()->leftMenuBarButton()->itemView(), *window));
        settle();
    }
    void tapRightButton(MenuMainViewController& f) {
        ui::EventInjector::tap(*window,
                               centerOf(f.mainContainerViewController()->rightMenuBarButton()->itemView(), *window));
        settle();
    }
    // A one-finger horizontal drag by dx across the visible part of the main container, at mid height, starting
    // at `at` (a part of the visible width) from its leading side.
    void panMain(MenuMainViewController& f, ui::Window& in, double dx, double at = 0.5) {
        const ui::Rect main = f.mainContainerView()->convertRectToView(f.mainContainerView()->bounds(), &in);
        const double left = std::max(main.minX(), 0.0), right = std::min(main.maxX(), in.bounds().size.width);
        const ui::Point start{left + (right - left) * at, main.midY()};
        std::vector<ui::Point> points;
        for (int step = 0; step <= 8; ++step) points.push_back({start.x + dx * step / 8, start.y});
        ui::EventInjector::drag(in, points, 0.016);
        settle();
    }
    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<ui::Window> otherWindow;
};

// Where the left menu and the main container rest at width k (content-area coordinates, tablet width).
struct LeftRest {
    double leftX, mainX, mainWidth;
    double leftAlpha;
};
struct LeftTypeCase {
    std::int64_t type;
    LeftRest open;   // k = 300, as the frame starts
    double closedK;  // where the left button puts it from open
    LeftRest closed;
    double openLeftY;      // the menu's top
    double openMainInset;  // the main container's top and bottom inset when open
};

const LeftTypeCase kLeftTypeCases[] = {
    // Hangs on the main container, both slide; the main container keeps its width (pushed out past the edge).
    {0, {0, 300, 1024, 1}, 60, {-240, 60, 1024, 0}, 0, 0},
    // As 0, but the main container's trailing edge stays: it narrows.
    {5, {0, 300, 724, 1}, 60, {-240, 60, 964, 0}, 0, 0},
    // Fixed under the main container, which slides off it and keeps its width.
    {1, {0, 300, 1024, 1}, 120, {0, 120, 1024, 1}, 0, 0},
    {6, {0, 300, 724, 1}, 120, {0, 120, 904, 1}, 0, 0},
    // As 1, and the main container shrinks by a quarter of k at top and bottom.
    {2, {0, 300, 1024, 1}, 120, {0, 120, 1024, 1}, 0, 75},
    // Over the main container, 44 below the top; the main container keeps a margin of the minimum width.
    {3, {0, 60, 964, 1}, 60, {-240, 60, 964, 0}, 44, 0},
    // As 3, always at full width, fading.
    {4, {0, 60, 964, 1}, 60, {0, 60, 964, 0}, 44, 0},
};

void expectLeftRest(MenuMainViewController& frame, const LeftRest& rest) {
    const ui::Rect left = frameOf(frame.leftMenuContainerView());
    const ui::Rect main = frameOf(frame.mainContainerView());
    EXPECT_DOUBLE_EQ(left.minX(), rest.leftX);
    EXPECT_DOUBLE_EQ(left.size.width, kLeftMax);
    EXPECT_DOUBLE_EQ(main.minX(), rest.mainX);
    EXPECT_DOUBLE_EQ(main.size.width, rest.mainWidth);
    EXPECT_DOUBLE_EQ(frame.leftMenuContainerView()->alpha(), rest.leftAlpha);
}

TEST_F(MenuMainViewControllerTest, EachLeftTypeOpensAndClosesByTheMenuButtonToItsRestingPlaces) {
    for (const LeftTypeCase& c : kLeftTypeCases) {
        SCOPED_TRACE("left type " + std::to_string(c.type));
        // The menu's start entry is opened when it first shows, which puts the menu at its intermediate width.
        auto frame = open(c.type, 0);
        EXPECT_DOUBLE_EQ(frame->leftIntermediateWidth(), c.closedK);
        EXPECT_DOUBLE_EQ(frame->leftActiveConstraint()->constant(), c.type == 4 ? kLeftMax : c.closedK);
        expectLeftRest(*frame, c.closed);

        tapLeftButton(*frame);
        EXPECT_DOUBLE_EQ(frame->leftActiveConstraint()->constant(), kLeftMax);
        expectLeftRest(*frame, c.open);
        EXPECT_DOUBLE_EQ(frameOf(frame->leftMenuContainerView()).minY(), c.openLeftY);
        const ui::Rect main = frameOf(frame->mainContainerView());
        const double contentHeight = frame->mainContainerView()->superview()->bounds().size.height;
        EXPECT_DOUBLE_EQ(main.minY(), c.openMainInset);
        EXPECT_DOUBLE_EQ(contentHeight - main.maxY(), c.openMainInset);

        tapLeftButton(*frame);
        expectLeftRest(*frame, c.closed);
    }
}

// Where the right menu and the main container rest (left type 3 with a zero minimum keeps the left out of the way).
struct RightRest {
    double rightX, rightWidth, mainWidth, mainInset, rightAlpha;
};
struct RightTypeCase {
    std::int64_t type;
    RightRest closed;  // as the frame starts
    RightRest open;    // after the right button
    RightRest again;   // after the right button once more: at the intermediate width
};

const RightTypeCase kRightTypeCases[] = {
    // Hangs on the main container's trailing edge, which moves in by k.
    {0, {1024, 240, 1024, 0, 1}, {784, 240, 784, 0, 1}, {1024, 240, 1024, 0, 1}},
    // Fixed at the trailing edge; the main container's trailing edge moves in over it.
    {1, {784, 240, 1024, 0, 1}, {784, 240, 784, 0, 1}, {784, 240, 924, 0, 1}},
    // Fills the k points beside the main container, which also shrinks at top and bottom.
    {2, {1024, 0, 1024, 0, 1}, {784, 240, 784, 60, 1}, {924, 100, 924, 25, 1}},
    // Slides over the main container from the trailing edge.
    {3, {1024, 240, 1024, 0, 1}, {784, 240, 1024, 0, 1}, {1024, 240, 1024, 0, 1}},
    // As 3, always at full width, fading.
    {4, {784, 240, 1024, 0, 0}, {784, 240, 1024, 0, 1}, {784, 240, 1024, 0, 0}},
};

void expectRightRest(MenuMainViewController& frame, const RightRest& rest) {
    const ui::Rect right = frameOf(frame.rightMenuContainerView());
    const ui::Rect main = frameOf(frame.mainContainerView());
    EXPECT_DOUBLE_EQ(right.minX(), rest.rightX);
    EXPECT_DOUBLE_EQ(right.size.width, rest.rightWidth);
    EXPECT_DOUBLE_EQ(main.size.width, rest.mainWidth);
    EXPECT_DOUBLE_EQ(main.minY(), rest.mainInset);
    EXPECT_DOUBLE_EQ(frame.rightMenuContainerView()->alpha(), rest.rightAlpha);
}

TEST_F(MenuMainViewControllerTest, EachRightTypeOpensAndClosesByTheMenuButtonToItsRestingPlaces) {
    for (const RightTypeCase& c : kRightTypeCases) {
        SCOPED_TRACE("right type " + std::to_string(c.type));
        auto frame = open(3, c.type, 0);
        frame->mainContainerViewController()->setIsRightMenuBarButtonVisible(true);
        settle();
        expectRightRest(*frame, c.closed);
        tapRightButton(*frame);
        // The right button also puts the left menu at its intermediate width.
        EXPECT_DOUBLE_EQ(frame->leftActiveConstraint()->constant(), 0);
        expectRightRest(*frame, c.open);
        tapRightButton(*frame);
        expectRightRest(*frame, c.again);
    }
}

TEST_F(MenuMainViewControllerTest, AHorizontalPanOverTheMainContainerClosesAndOpensTheLeftMenuOfEachType) {
    for (const LeftTypeCase& c : kLeftTypeCases) {
        SCOPED_TRACE("left type " + std::to_string(c.type));
        auto frame = open(c.type, 0);
        // From the intermediate width, 150 points towards the trailing edge: released past it, it opens fully.
        panMain(*frame, *window, 150);
        expectLeftRest(*frame, c.open);

        // From open, 250 points towards the leading edge: released short of the intermediate width, it closes to
        // the minimum. A sliding menu that the finger left there already is not animated again, so it stays shown;
        // a fading one, which does not move with the finger, fades out.
        panMain(*frame, *window, -250);
        LeftRest closed = c.closed;
        closed.leftAlpha = c.type == 4 ? 0 : 1;
        if (c.closedK != kLeftMin) {
            closed.mainX = kLeftMin;
            closed.mainWidth = c.type == 6 ? kTabletWidth - kLeftMin : c.closed.mainWidth;
        }
        expectLeftRest(*frame, closed);
        EXPECT_DOUBLE_EQ(frame->leftActiveConstraint()->constant(), c.type == 4 ? kLeftMax : kLeftMin);
    }
}

TEST_F(MenuMainViewControllerTest, AHorizontalPanInTheRightHalfOpensAndClosesTheRightMenuOfEachType) {
    for (const RightTypeCase& c : kRightTypeCases) {
        SCOPED_TRACE("right type " + std::to_string(c.type));
        auto frame = open(3, c.type, 0);
        frame->mainContainerViewController()->setIsRightMenuBarButtonVisible(true);
        settle();
        // Towards the leading edge, past the intermediate width: released, it opens fully.
        panMain(*frame, *window, -150, 0.75);
        expectRightRest(*frame, c.open);
        // Back towards the trailing edge, short of the intermediate width: it closes to the minimum.
        panMain(*frame, *window, 200, 0.75);
        expectRightRest(*frame, c.closed);
        // The left menu, nudged and released at its intermediate width, stays there.
        EXPECT_DOUBLE_EQ(frame->leftActiveConstraint()->constant(), 0);
    }
}

TEST_F(MenuMainViewControllerTest, ASwipeTowardsAClosedMenuIsRefused) {
    // Both menu buttons enabled: a swipe that begins would nudge the menu that does not follow the finger.
    struct Case {
        const char* name;
        double left, right;  // where the menus rest before the swipe
        double at;           // where the finger starts, as a part of the main container's width
        double dx;
    };
    const Case cases[] = {
        {"leftward in the left half, left menu closed", kLeftMin, kRightMin, 0.25, -200},
        {"rightward in the right half, right menu closed", kLeftIntermediate, kRightMin, 0.75, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto frame = open(1, 1);
        frame->mainContainerViewController()->setIsRightMenuBarButtonVisible(true);
        frame->applyOnActiveConstraint(frame->leftActiveConstraint(), c.left, false);
        frame->applyOnActiveConstraint(frame->rightActiveConstraint(), c.right, false);
        settle();
        auto listener = std::make_shared<Listener>();
        frame->setDelegate(listener);
        const ui::Rect main =
            frame->mainContainerView()->convertRectToView(frame->mainContainerView()->bounds(), window.get());
        const ui::Point start{main.minX() + main.size.width * c.at, main.midY()};
        std::vector<ui::Point> points;
        for (int step = 0; step <= 8; ++step) points.push_back({start.x + c.dx * step / 8, start.y});
        ui::EventInjector::drag(*window, points, 0.016);
        settle();
        EXPECT_DOUBLE_EQ(frame->leftActiveConstraint()->constant(), c.left);
        EXPECT_DOUBLE_EQ(frame->rightActiveConstraint()->constant(), c.right);
        EXPECT_TRUE(listener->events.empty());
    }
}

TEST_F(MenuMainViewControllerTest, ATapOnTheDimmedScreenClosesTheOpenLeftMenu) {
    auto frame = open(1, 0);
    auto container = frame->mainContainerViewController();
    // A screen hosted in the main container, as after choosing an entry of the left menu.
    auto item = MenuItem::create();
    item->setMenuLabel("menuLabelAgenda");
    item->setViewControllerClassName("ZOVViewController");
    ASSERT_NE(container->showViewControllerForMenuItem(item), nullptr);
    tapLeftButton(*frame);  // opens from 120 to 300: the screen is dimmed
    ASSERT_DOUBLE_EQ(frame->leftActiveConstraint()->constant(), kLeftMax);
    auto overlay = container->mainContainerDisableImageView();
    ASSERT_EQ(overlay->alpha(), 1);

    ui::EventInjector::tap(*window, centerOf(frame->mainContainerView(), *window));
    settle();
    EXPECT_DOUBLE_EQ(frame->leftActiveConstraint()->constant(), kLeftIntermediate);
    EXPECT_DOUBLE_EQ(frameOf(frame->mainContainerView()).minX(), kLeftIntermediate);
    EXPECT_EQ(overlay->alpha(), 0);
}

TEST_F(MenuMainViewControllerTest, TheDelegateHearsTheMenusWillAndDidAppearAndDisappear) {
    struct Case {
        const char* name;
        std::int64_t leftType, rightType;
        bool right;  // the right button, else the left one
        std::vector<std::string> events;
    };
    // Each button also moves the other side's menu to its intermediate width, which that menu announces too;
    // animations end in the order they began, a fading one (0.9 s) after a sliding one (0.4 s).
    const Case cases[] = {
        {"sliding left",
         1,
         0,
         false,
         {"right will disappear", "left will appear", "right did disappear", "left did appear", "right will disappear",
          "left will disappear", "right did disappear", "left did disappear"}},
        {"fading left",
         4,
         0,
         false,
         {"right will disappear", "left will appear", "right did disappear", "left did appear", "right will disappear",
          "left will disappear", "right did disappear", "left did disappear"}},
        {"sliding right",
         6,
         1,
         true,
         {"left will disappear", "right will appear", "left did disappear", "right did appear", "left will disappear",
          "right will disappear", "left did disappear", "right did disappear"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto frame = open(c.leftType, c.rightType);
        auto listener = std::make_shared<Listener>();
        frame->setDelegate(listener);
        frame->mainContainerViewController()->setIsRightMenuBarButtonVisible(c.right);
        settle();
        for (int tap = 0; tap < 2; ++tap) c.right ? tapRightButton(*frame) : tapLeftButton(*frame);
        EXPECT_EQ(listener->events, c.events);
    }
}

TEST_F(MenuMainViewControllerTest, OpeningOrClosingOneSideLeavesTheOtherSidesWidthAndPlace) {
    // Left type 0 pushes the main container out past the trailing edge by k, right type 0 moves its trailing edge
    // in by k. The left minimum is 0, so that the frame starts with the main container (and its right button) in
    // full view.
    auto frame = open(0, 0, 0);
    auto container = frame->mainContainerViewController();
    container->setIsRightMenuBarButtonVisible(true);
    settle();
    tapRightButton(*frame);
    ASSERT_DOUBLE_EQ(frame->leftActiveConstraint()->constant(), 0);
    ASSERT_DOUBLE_EQ(frame->rightActiveConstraint()->constant(), kRightMax);

    // Moving the left menu leaves the right menu's width, and the main container keeps the right's room.
    for (double k : {kLeftMax, 0.0, 150.0}) {
        SCOPED_TRACE(k);
        frame->animateActiveConstraint(frame->leftActiveConstraint(), k);
        settle();
        EXPECT_DOUBLE_EQ(frame->leftActiveConstraint()->constant(), k);
        EXPECT_DOUBLE_EQ(frame->rightActiveConstraint()->constant(), kRightMax);
        const ui::Rect main = frameOf(frame->mainContainerView());
        const ui::Rect right = frameOf(frame->rightMenuContainerView());
        EXPECT_DOUBLE_EQ(main.minX(), k);
        EXPECT_DOUBLE_EQ(main.size.width, kTabletWidth - kRightMax);
        EXPECT_DOUBLE_EQ(right.minX(), main.maxX());
        EXPECT_DOUBLE_EQ(right.size.width, kRightMax);
    }
    // And moving the right menu leaves the left menu's push.
    frame->animateActiveConstraint(frame->rightActiveConstraint(), kRightMin);
    settle();
    EXPECT_DOUBLE_EQ(frame->leftActiveConstraint()->constant(), 150);
    const ui::Rect main = frameOf(frame->mainContainerView());
    EXPECT_DOUBLE_EQ(main.minX(), 150);
    EXPECT_DOUBLE_EQ(main.size.width, kTabletWidth);

    // The right button still sees the right menu closed, and opens it.
    frame->animateActiveConstraint(frame->leftActiveConstraint(), 0);
    settle();
    tapRightButton(*frame);
    EXPECT_DOUBLE_EQ(frame->rightActiveConstraint()->constant(), kRightMax);
}

TEST_F(MenuMainViewControllerTest, APanInOneFrameDoesNotDisturbAPanInAnother) {
    auto first = open(1, 0);
    // A second frame, alive at the same time in a window of its own.
    otherWindow = ui::View::create<ui::Window>(window->bounds());
    auto second = ZOVViewController::newFromXib<MenuMainViewController>();
    second->setMenuPList(menuList(0));
    otherWindow->setRootViewController(second);
    otherWindow->makeKeyAndVisible();
    settle();
    ASSERT_DOUBLE_EQ(first->leftActiveConstraint()->constant(), kLeftIntermediate);
    ASSERT_DOUBLE_EQ(second->leftActiveConstraint()->constant(), kLeftIntermediate);

    // The first frame's pan: down and 150 points towards the trailing edge, the finger still on the glass.
    const ui::Rect main =
        first->mainContainerView()->convertRectToView(first->mainContainerView()->bounds(), window.get());
    const ui::Point start{(main.minX() + window->bounds().size.width) / 2, main.midY()};
    auto finger = ui::EventInjector::touchDown(*window, start);
    for (int step = 1; step <= 8; ++step) {
        ui::EventInjector::wait(0.016);
        ui::EventInjector::touchMove(*window, finger, {start.x + 150.0 * step / 8, start.y});
    }
    ASSERT_DOUBLE_EQ(first->leftActiveConstraint()->constant(), kLeftIntermediate + 150);

    // Meanwhile a whole pan in the second frame, 40 points back: released short of the intermediate width, it
    // closes.
    panMain(*second, *otherWindow, -40);
    EXPECT_DOUBLE_EQ(second->leftActiveConstraint()->constant(), kLeftMin);

    // The first finger lifts: its menu, released past the intermediate width after a move towards opening,
    // opens fully.
    ui::EventInjector::touchUp(*window, finger);
    settle();
    EXPECT_DOUBLE_EQ(first->leftActiveConstraint()->constant(), kLeftMax);
    EXPECT_DOUBLE_EQ(frameOf(first->mainContainerView()).minX(), kLeftMax);
    EXPECT_DOUBLE_EQ(second->leftActiveConstraint()->constant(), kLeftMin);
}

TEST_F(MenuMainViewControllerTest, AChangedMenuTypeSettingReconfiguresTheLeftMenuAndAnUnchangedOneLeavesIt) {
    auto frame = open(1, 0);
    ASSERT_DOUBLE_EQ(frame->leftActiveConstraint()->constant(), kLeftIntermediate);

    // Same type: the menus stay where they are.
    ns::NotificationCenter::defaultCenter().post("UpdateMenuNotif");
    settle();
    EXPECT_DOUBLE_EQ(frame->leftActiveConstraint()->constant(), kLeftIntermediate);
    EXPECT_EQ(frame->leftMenuType(), 1);

    // Type 3: the overlay menu, reopened at full width, 44 points below the top, the old push gone.
    ns::UserDefaults::standard().setObject(ns::Value(3), "menuType");
    ns::NotificationCenter::defaultCenter().post("UpdateMenuNotif");
    settle();
    EXPECT_EQ(frame->leftMenuType(), 3);
    EXPECT_EQ(frame->leftActiveConstraint(),
              frame->constraint(MenuMainViewController::Constraint::LeftTrailingWithSuperLeading));
    expectLeftRest(*frame, kLeftTypeCases[5].open);
    EXPECT_DOUBLE_EQ(frameOf(frame->leftMenuContainerView()).minY(), MenuMainViewController::kOverlayMenuTop);
    EXPECT_FALSE(frame->constraint(MenuMainViewController::Constraint::LeftLeadingWithSuperLeading)->isActive());
}

TEST_F(MenuMainViewControllerTest, AnEntryWithRightEntriesBringsItsRightMenuMadeOnceAndAnotherEntryTakesItAway) {
    auto frame = open(6, 1);
    auto menu = frame->leftMenuViewController();
    auto sub = MenuItem::create();
    sub->setMenuIdentifier("dayPlan");
    sub->setMenuLabel("menuLabelAgenda");
    auto withRight = MenuItem::create();
    withRight->setMenuIdentifier("agenda");
    withRight->setMenuLabel("menuLabelAgenda");
    withRight->setViewControllerClassName("ZOVViewController");
    withRight->setRightMenuItemsArray(std::vector<MenuItemPtr>{sub});
    auto plain = MenuItem::create();
    plain->setMenuIdentifier("reports");
    plain->setMenuLabel("menuLabelAgenda");
    plain->setViewControllerClassName("ZOVViewController");

    auto rightMenuShown = [&]() -> std::shared_ptr<MenuViewController> {
        for (const auto& child : frame->childViewControllers()) {
            auto right = std::dynamic_pointer_cast<MenuViewController>(child);
            if (right && right->viewIfLoaded() &&
                right->view()->isDescendantOfView(frame->rightMenuContainerView().get())) {
                return right;
            }
        }
        return nullptr;
    };

    menu->didSelectMenuItem(withRight);
    settle();
    auto right = std::dynamic_pointer_cast<MenuViewController>(withRight->rightMenuViewController());
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->menuType(), MenuViewController::kRightMenu);
    EXPECT_EQ(rightMenuShown(), right);
    // The entry's own screen is shown: the left menu steps to its intermediate width, the right opens fully.
    EXPECT_DOUBLE_EQ(frame->leftActiveConstraint()->constant(), kLeftIntermediate);
    EXPECT_DOUBLE_EQ(frame->rightActiveConstraint()->constant(), kRightMax);
    EXPECT_TRUE(frame->isRightMenuResizable());

    menu->didSelectMenuItem(plain);
    settle();
    EXPECT_EQ(rightMenuShown(), nullptr);
    EXPECT_TRUE(frame->rightMenuContainerView()->subviews().empty());
    EXPECT_DOUBLE_EQ(frame->rightActiveConstraint()->constant(), kRightMin);
    EXPECT_FALSE(frame->isRightMenuResizable());

    menu->didSelectMenuItem(withRight);
    settle();
    EXPECT_EQ(withRight->rightMenuViewController(), right);
    EXPECT_EQ(rightMenuShown(), right);

    // Choosing in the right menu closes the left menu and puts the right at its intermediate width.
    right->didSelectMenuItem(sub);
    settle();
    EXPECT_DOUBLE_EQ(frame->leftActiveConstraint()->constant(), kLeftMin);
    EXPECT_DOUBLE_EQ(frame->rightActiveConstraint()->constant(), kRightIntermediate);
}

TEST_F(MenuMainViewControllerTest, APanelDroppingFromTheTopSlidesTheMainContainerDownByItsHeight) {
    struct Case {
        std::uint64_t style;
        double shift;  // how far the main container moves down while the panel shows
    };
    const Case cases[] = {
        {TopContainerViewController::kPresentationBelowStatusBar, 200},
        {TopContainerViewController::kPresentationCentered, 0},
        {TopContainerViewController::kPresentationFromBottom, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        auto frame = open(6, 0);
        const ui::Rect before = frameOf(frame->mainContainerView());
        auto top = ZOVViewController::newFromXib<TopContainerViewController>();
        top->loadViewIfNeeded();
        top->setSelectedPresentationStyle(c.style);
        top->mainContainerView()->setFrame(ui::Rect(0, 0, 400, 200));

        frame->topContainerViewControllerDidBeginPresentContainerViewController(*top, true);
        ui::Rect main = frameOf(frame->mainContainerView());
        EXPECT_DOUBLE_EQ(main.minY(), before.minY() + c.shift);
        EXPECT_DOUBLE_EQ(main.size.height, before.size.height);

        frame->topContainerViewControllerDidBeginPresentContainerViewController(*top, false);
        main = frameOf(frame->mainContainerView());
        EXPECT_EQ(main, before);
    }
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
