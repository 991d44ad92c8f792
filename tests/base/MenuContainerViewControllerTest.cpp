// The menu container and its navigation controller in a window, driven as the frame and the side menus drive them
// and as a person touches them: entries' screens hosted and replaced, the overlay and the hosted screen's
// (de)activation while the left menu moves, the pans that may drag the menus, the back item and the pop transition of
// pushed screens, taking everything down, and the glass behind the bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Menu/MenuContainerNavigationController.h"
#include "Menu/MenuContainerViewController.h"
#include "Menu/MenuUnavailableViewController.h"
#include "Menu/MenuItem.h"
#include "Menu/MenuViewController.h"
#include "ScreenForms.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ZOVClasses/ZOVBarButtonItem.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/Clock.h"
#include "ui/Animation.h"
#include "ui/EventInjector.h"
#include "ui/Layer.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationItem.h"
#include "ui/TextField.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

// A screen opened from a menu entry that notes what the container tells it and answers the pan question as told.
class HostedScreen : public ZOVViewController, public MenuContainerViewControllerDelegate {
public:
    // The question is logged as well as answered, so events can hold "shouldPan" entries after a
    // drag. Tests that compare the whole log clear it first or do so before a drag.
    bool menuContainerViewControllerShouldhandlePanGestureRecognizer(MenuContainerViewController&,
                                                                     ui::GestureRecognizer&) override {
        events.push_back("shouldPan");
        return allowsPan;
    }
    // One callback serves both directions, and the flag picks the text. Together with the
    // did-callback below, a full change leaves two entries, such as "willDeactivate" then
    // "didDeactivate", so one vector shows both the direction and the order.
    void menuContainerViewControllerWillActivated(MenuContainerViewController&, bool activated) override {
        events.push_back(activated ? "willActivate" : "willDeactivate");
    }
    void menuContainerViewControllerDidActivated(MenuContainerViewController&, bool activated) override {
        events.push_back(activated ? "didActivate" : "didDeactivate");
    }
    void viewDidLoad() override {
        ZOVViewController::viewDidLoad();
        // The field is made when the view loads, so it is null on a screen that has not been shown
        // yet. Tests reach it after the screen is hosted and use it to bring a keyboard up.
        field = ui::View::create<ui::TextField>(ui::Rect(20, 20, 200, 32));
        view()->addSubview(field);
    }
    const ns::Class& objectClass() const override { return staticClass(); }
    static const ns::Class& staticClass() {
        // The string is the name that tests put into an entry as its screen class name, so the two
        // must stay equal. The factory makes a new screen on each call, which lets two entries
        // with the same class name hold different screens.
        static const ns::Class cls("MenuContainerHostedScreen", &ZOVViewController::staticClass(),
                                   [] { return ZOVViewController::create<HostedScreen>(); });
        return cls;
    }

    std::vector<std::string> events;
    bool allowsPan{true};
    std::shared_ptr<ui::TextField> field;
};
// Binding this reference runs staticClass() during static initialisation, before a test starts.
// The tests mention the class by its string name, so without this line nothing would have created
// the class object by the time the container looks for it.
[[maybe_unused]] const ns::Class& kHostedScreenClass = HostedScreen::staticClass();

// A screen class that makes no screen on this device (as the tablet-only store documents on a phone).
const ns::Class& tabletOnlyScreenClass() {
    // The class exists and can be found by name, but its factory returns null. That sets it apart
    // from a name that matches no class, and the two cases must lead to different messages on the
    // page shown instead.
    static const ns::Class cls("MenuContainerTabletOnlyScreen", &ZOVViewController::staticClass(),
                               []() -> std::shared_ptr<ns::Object> { return nullptr; });
    return cls;
}
[[maybe_unused]] const ns::Class& kTabletOnlyScreenClass = tabletOnlyScreenClass();

// The frame: notes the taps and pans the container hands on, and answers the pan question as told.
class Frame : public ns::Object, public MenuContainerViewControllerMainDelegate {
public:
    bool menuContainerViewControllerShouldhandlePanGestureRecognizer(MenuContainerViewController&,
                                                                     ui::GestureRecognizer&) override {
        events.push_back("shouldPan");
        return allowsPan;
    }
    void menuContainerViewControllerHandlePanGestureRecognizer(MenuContainerViewController&,
                                                               ui::GestureRecognizer&) override {
        // Pans are counted rather than logged, because one drag moves through several points and
        // may be reported more than once. Tests therefore ask whether the count is above zero and
        // do not expect an exact number.
        ++pans;
    }
    // The text records the state at the moment of the call. "left(keyboard up)" proves that the
    // container told the frame before it resigned the first responder; the reverse order would log
    // a plain "left".
    void menuContainerViewControllerDidLeftMenuBarButtonTapped(MenuContainerViewController&,
                                                               const std::shared_ptr<ns::Object>&) override {
        // Whether a keyboard was still up when the left menu was asked to close.
        events.push_back(ui::Responder::currentFirstResponder() ? "left(keyboard up)" : "left");
    }
    void menuContainerViewControllerDidRightMenuBarButtonTapped(MenuContainerViewController&,
                                                                const std::shared_ptr<ns::Object>&) override {
        events.push_back("right");
    }

    std::vector<std::string> events;
    bool allowsPan{true};
    int pans{0};
};

// A presented screen that notes when it goes.
class NotingScreen : public ZOVViewController {
public:
    // The log is borrowed, so the vector must outlive the screen's last appearance callback.
    // Several screens may share one log, which gives their events in one common order. A screen
    // that was not given a log notes nothing.
    void note(std::string name, std::vector<std::string>* log) {
        m_name = std::move(name);
        m_log = log;
    }
    void viewDidAppear(bool animated) override {
        ZOVViewController::viewDidAppear(animated);
        if (m_log) m_log->push_back(m_name + " shown");
    }
    void viewDidDisappear(bool animated) override {
        ZOVViewController::viewDidDisappear(animated);
        if (m_log) m_log->push_back(m_name + " gone");
    }

private:
    std::string m_name;
    std::vector<std::string>* m_log{nullptr};
};

// The label doubles as the identifier, so a test can compare the container's title with the text
// it passed here. The class name may be empty or unknown; the tests use both to reach the cases
// without a normal screen.
MenuItemPtr entry(const std::string& label, const std::string& className) {
    auto item = MenuItem::create();
    item->setMenuIdentifier(label);
    item->setMenuLabel(label);
    item->setViewControllerClassName(className);
    return item;
}

// Tests call open() before anything else, because container, nav and frame are null until then.
// The left menu is made later, by the first choose(), and is tied to the container that is current
// at that time.
class MenuContainerViewControllerTest : public testsupport::ScreenTest {
protected:
    MenuContainerViewControllerTest() : ScreenTest("base-menucontainer") {}
    void SetUp() override {
        testsupport::useBundleFonts();
        useClock(clock);
    }

    // The container becomes the root of its navigation controller and gets its main delegate
    // before it is shown, so the frame is already in place when the views load and appear. The
    // fixture keeps its own reference to the frame, so it stays alive however the container refers
    // to it. Calling this again replaces the container, the navigation controller and the frame.
    void open(const testsupport::ScreenForm& form = testsupport::kScreenForms[1], const char* skin = "ZV") {
        openWindow(skin, form);
        container = ZOVViewController::newFromXib<MenuContainerViewController>();
        nav = MenuContainerNavigationController::createWithRoot(container);
        frame = std::make_shared<Frame>();
        container->setMainDelegate(frame);
        showInWindow(nav);
        settle();
    }
    // Time passes first, then pending work runs, and layout comes last, so that positions read
    // afterwards are current. The one second is longer than the 0.45 second pop transition, so a
    // check of a running transition must come before this call.
    void settle() {
        ui::EventInjector::wait(1.0);
        pump();
        window->layoutIfNeeded();
    }

    // The entry chosen in the left menu, whose first delegate is the container.
    ui::ViewControllerPtr choose(const MenuItemPtr& item) {
        // The menu is made once and the container added once, so repeated choices reach the
        // container through the same delegate entry. Marking it as the left menu matters: the
        // right menu button follows choices made there, but not those of a right menu.
        if (!menu) {
            menu = ZOVViewController::newFromXib<MenuViewController>();
            menu->setMenuType(MenuViewController::kLeftMenu);
            menu->addDelegate(container);
        }
        // The choice goes through the menu's own selection method and not straight to the
        // container, so the delegate path is exercised too. The result is read back from the
        // container and is null when the entry left it empty.
        menu->didSelectMenuItem(item);
        settle();
        return container->hostedViewController();
    }
    // The left menu opens over the screen, then closes again, as the frame reports it.
    void leftMenu(bool appear) {
        // Both reports carry the same flag and follow each other without a pause. With a
        // HostedScreen in the container, leftMenu(false) thus yields "willActivate" and
        // "didActivate", and leftMenu(true) yields the deactivation pair.
        container->menuMainViewControllerLeftMenuWillAppear(nullptr, appear);
        container->menuMainViewControllerLeftMenuDidAppeared(nullptr, appear);
        settle();
    }
    // The cast gives null when nothing is hosted or when the hosted screen is of another class,
    // such as the not-available page. Callers use the result unchecked, so they must have chosen
    // an entry with the HostedScreen class.
    std::shared_ptr<HostedScreen> hosted() const {
        return std::dynamic_pointer_cast<HostedScreen>(container->hostedViewController());
    }
    ui::Point centerOf(const std::shared_ptr<ui::View>& view) const {
        // The injector takes points of the window, so the view's own bounds are converted to
        // window coordinates first. The view has to be laid out by then, or the touch lands in the
        // wrong place.
        const ui::Rect f = view->convertRectToView(view->bounds(), window.get());
        return {f.midX(), f.midY()};
    }
    // A one-finger drag across the hosted area by (dx, dy) from its centre.
    void dragBy(double dx, double dy) {
        const ui::Point c = centerOf(container->view());
        std::vector<ui::Point> points;
        // Seven points are made, from the centre at step 0 to the full offset at step 6. For (120,
        // 10) each step adds 20 across and about 1.67 down, so the direction is the same along the
        // whole drag.
        for (int step = 0; step <= 6; ++step) points.push_back({c.x + dx * step / 6, c.y + dy * step / 6});
        ui::EventInjector::drag(*window, points, 0.016);
        settle();
    }
    std::string title() const { return container->zovNavigationItem()->titleLabel()->text(); }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<MenuContainerViewController> container;
    std::shared_ptr<MenuContainerNavigationController> nav;
    std::shared_ptr<Frame> frame;
    std::shared_ptr<MenuViewController> menu;
};

TEST_F(MenuContainerViewControllerTest, AnEntrysScreenIsHostedHiddenUntilTheLeftMenuFirstGivesItBack) {
    open();
    auto customers = entry("menuCustomers", "MenuContainerHostedScreen");
    auto screen = choose(customers);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(container->hostedViewController(), screen);
    EXPECT_EQ(container->delegateObject(), screen);
    EXPECT_TRUE(screen->view()->isDescendantOfView(container->mainContainterControllerView().get()));
    EXPECT_EQ(title(), "menuCustomers");
    // The screen is already a child with its title set, yet both views are still transparent.
    // Choosing an entry does not reveal the first screen; the report that the left menu goes away
    // does.
    EXPECT_EQ(container->mainContainterControllerView()->alpha(), 0);
    EXPECT_EQ(container->shadowView()->alpha(), 0);

    leftMenu(false);
    EXPECT_EQ(container->mainContainterControllerView()->alpha(), 1);
    EXPECT_EQ(container->shadowView()->alpha(), 1);
    // The log was not cleared before, so the comparison also shows that hosting by itself sent the
    // screen no activation message.
    EXPECT_EQ(hosted()->events, (std::vector<std::string>{"willActivate", "didActivate"}));
}

TEST_F(MenuContainerViewControllerTest, ChoosingAnotherEntryReplacesTheScreenAndTheFirstComesBackTheSame) {
    open();
    auto first = entry("first", "MenuContainerHostedScreen");
    auto second = entry("second", "MenuContainerHostedScreen");
    auto firstScreen = choose(first);
    auto secondScreen = choose(second);
    ASSERT_NE(secondScreen, nullptr);
    // Both entries name the same class, yet each has a screen of its own. The screen belongs to
    // the entry and not to the class name.
    EXPECT_NE(firstScreen, secondScreen);
    // Comparing the whole list checks two things at once: the second screen was added and the
    // first one was removed. The line below makes sure that the first one's view left the
    // hierarchy too.
    EXPECT_EQ(container->childViewControllers(), std::vector<ui::ViewControllerPtr>{secondScreen});
    EXPECT_EQ(firstScreen->view()->superview(), nullptr);

    // The entry keeps its screen: the same one is hosted again, alone.
    EXPECT_EQ(choose(first), firstScreen);
    EXPECT_EQ(container->childViewControllers(), std::vector<ui::ViewControllerPtr>{firstScreen});
    // Hosting the hosted screen once more leaves it in place.
    EXPECT_EQ(container->showViewControllerForMenuItem(first), firstScreen);
    EXPECT_EQ(container->childViewControllers().size(), 1u);
}

TEST_F(MenuContainerViewControllerTest, AnEntryWithoutAScreenEmptiesTheContainer) {
    open();
    auto customers = entry("menuCustomers", "MenuContainerHostedScreen");
    choose(customers);
    leftMenu(false);
    // The content must be visible at this point, otherwise the zero alpha expected further down
    // would merely be the starting state and prove nothing.
    ASSERT_EQ(container->mainContainterControllerView()->alpha(), 1);

    auto broken = entry("menuBroken", "");
    // An empty class name gives no screen at all. A name that is set but unknown is handled
    // differently and gives the not-available page.
    EXPECT_EQ(choose(broken), nullptr);
    EXPECT_TRUE(container->childViewControllers().empty());
    EXPECT_EQ(container->delegateObject(), nullptr);
    EXPECT_EQ(title(), "");
    EXPECT_EQ(container->mainContainterControllerView()->alpha(), 0);
    EXPECT_EQ(container->shadowView()->alpha(), 0);
    EXPECT_EQ(broken->selectedViewController(), nullptr);
}

TEST_F(MenuContainerViewControllerTest, AnEntryWhoseScreenClassDoesNotExistShowsTheNotAvailablePageUnderItsCaption) {
    open();
    choose(entry("menuCustomers", "MenuContainerHostedScreen"));
    leftMenu(false);

    auto later = entry("menuLater", "NoSuchScreenClass");
    auto page = std::dynamic_pointer_cast<MenuUnavailableViewController>(choose(later));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(container->childViewControllers(), std::vector<ui::ViewControllerPtr>{page});
    EXPECT_EQ(title(), "menuLater");
    // The page is visible without another report from the left menu, because the container had
    // already been revealed for the earlier entry.
    EXPECT_EQ(container->mainContainterControllerView()->alpha(), 1);
    EXPECT_EQ(later->selectedViewController(), page);
    // The translation key is compared and not the shown text, so the check does not depend on the
    // wording or the language.
    EXPECT_EQ(page->messageLabel()->translationKey(), MenuUnavailableViewController::kMessageKey);
}

// An entry whose screen class exists but makes no screen here says that it opens on tablets, never a blank page.
TEST_F(MenuContainerViewControllerTest, AnEntryWhoseScreenIsNotMadeOnThisDeviceSaysWhereItOpens) {
    open();
    choose(entry("menuCustomers", "MenuContainerHostedScreen"));
    leftMenu(false);

    auto returns = entry("menuReturns", "MenuContainerTabletOnlyScreen");
    auto page = std::dynamic_pointer_cast<MenuUnavailableViewController>(choose(returns));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(container->childViewControllers(), std::vector<ui::ViewControllerPtr>{page});
    EXPECT_EQ(title(), "menuReturns");
    EXPECT_EQ(page->messageLabel()->translationKey(), MenuUnavailableViewController::kNotOnThisDeviceMessageKey);
}

TEST_F(MenuContainerViewControllerTest, TheOverlayDimsTheScreenWhileTheLeftMenuIsOpenAndATapOnItClosesIt) {
    open();
    choose(entry("menuCustomers", "MenuContainerHostedScreen"));
    leftMenu(false);
    // Revealing the screen has just logged an activation pair. Clearing it leaves the deactivation
    // pair alone in the log for the comparison below.
    hosted()->events.clear();

    leftMenu(true);
    auto overlay = container->mainContainerDisableImageView();
    EXPECT_EQ(overlay->alpha(), 1);
    // The last subview lies in front of its siblings. The overlay has to be there to cover the
    // hosted screen and to receive the tap instead of it.
    EXPECT_EQ(container->view()->subviews().back(), overlay);
    EXPECT_EQ(hosted()->events, (std::vector<std::string>{"willDeactivate", "didDeactivate"}));

    // A tap on the dimmed screen reaches the overlay, not the screen, and acts as the left menu button.
    ui::EventInjector::tap(*window, centerOf(container->mainContainterControllerView()));
    settle();
    EXPECT_EQ(frame->events, std::vector<std::string>{"left"});

    leftMenu(false);
    EXPECT_EQ(overlay->alpha(), 0);
    ui::EventInjector::tap(*window, centerOf(container->mainContainterControllerView()));
    settle();
    // The list still holds the single "left" from the first tap. The same touch at the same place
    // added nothing, so the overlay takes no taps once its alpha is back at 0.
    EXPECT_EQ(frame->events, std::vector<std::string>{"left"});
}

TEST_F(MenuContainerViewControllerTest, AnEmptyContainerIsNeverDimmed) {
    open();
    leftMenu(true);
    // With no hosted screen the report that the menu opens leaves the overlay transparent, and the
    // closing report below leaves the main view hidden as well. Both depend on there being a
    // screen to show.
    EXPECT_EQ(container->mainContainerDisableImageView()->alpha(), 0);
    leftMenu(false);
    EXPECT_EQ(container->mainContainterControllerView()->alpha(), 0);
}

TEST_F(MenuContainerViewControllerTest, TheMenuButtonsTellTheFrameAndTheRightOneFollowsItsFlag) {
    open();
    // The item is taken from the navigation bar rather than from the container, so the check
    // covers what is really on display before it is tapped.
    auto left = nav->navigationBar()->topItem()->leftBarButtonItem();
    ASSERT_EQ(left, container->leftMenuBarButton());
    ui::EventInjector::tap(*window, centerOf(left->itemView()));
    settle();
    EXPECT_EQ(frame->events, std::vector<std::string>{"left"});

    auto& items = container->navigationItem()->rightBarButtonItems();
    EXPECT_TRUE(items.empty());
    container->setIsRightMenuBarButtonVisible(true);
    // The flag is set to true twice on purpose. The size of 1 below shows that the second call
    // does not add the button again.
    container->setIsRightMenuBarButtonVisible(true);
    ASSERT_EQ(container->navigationItem()->rightBarButtonItems().size(), 1u);
    // The new button needs a layout pass before its centre is computed for the tap.
    settle();
    ui::EventInjector::tap(*window, centerOf(container->rightMenuBarButton()->itemView()));
    settle();
    EXPECT_EQ(frame->events, (std::vector<std::string>{"left", "right"}));
    container->setIsRightMenuBarButtonVisible(false);
    EXPECT_TRUE(container->navigationItem()->rightBarButtonItems().empty());
}

TEST_F(MenuContainerViewControllerTest, TheRightMenuButtonFollowsTheLastEntryChosenInTheLeftMenu) {
    open();
    auto withRight = entry("withRight", "MenuContainerHostedScreen");
    // Having a right menu controller is what makes an entry show the button. The "plain" entry
    // further down has none, and choosing it takes the button away again.
    withRight->setRightMenuViewController(ZOVViewController::create<ZOVViewController>());
    choose(withRight);
    EXPECT_TRUE(container->isRightMenuBarButtonVisible());
    EXPECT_EQ(container->navigationItem()->rightBarButtonItem(), container->rightMenuBarButton());
    choose(entry("plain", "MenuContainerHostedScreen"));
    EXPECT_FALSE(container->isRightMenuBarButtonVisible());
    EXPECT_TRUE(container->navigationItem()->rightBarButtonItems().empty());

    // A right menu's choices leave the button alone.
    auto right = ZOVViewController::newFromXib<MenuViewController>();
    right->setMenuType(MenuViewController::kRightMenu);
    right->addDelegate(container);
    container->setIsRightMenuBarButtonVisible(true);
    // This entry has no right menu of its own, so the same choice made in the left menu would hide
    // the button. It stays visible because the choice comes from a right menu.
    right->didSelectMenuItem(entry("rightEntry", "MenuContainerHostedScreen"));
    EXPECT_TRUE(container->isRightMenuBarButtonVisible());
}

TEST_F(MenuContainerViewControllerTest, OnlyAHorizontalDragOnTheRootScreenThatEveryoneAllowsDragsTheMenus) {
    open();
    choose(entry("menuCustomers", "MenuContainerHostedScreen"));
    leftMenu(false);
    auto screen = hosted();

    struct Case {
        const char* name;
        double dx, dy;
        bool frameAllows, screenAllows, leftButtonEnabled;
        bool pans;
    };
    // The last column is the expected outcome. The first three rows vary the direction, and equal
    // distances, 60 by 60, do not count as horizontal. Each of the other rows takes away one
    // permission from an otherwise valid horizontal drag, one of them to the left, so a single
    // refusal is enough to stop the pan.
    const Case cases[] = {
        {"horizontal", 120, 10, true, true, true, true},
        {"vertical", 10, 120, true, true, true, false},
        {"diagonal", 60, 60, true, true, true, false},
        {"frame refuses", 120, 0, false, true, true, false},
        {"screen refuses", -120, 0, true, false, true, false},
        {"no menu button enabled", 120, 0, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one container and one screen, so the counter and every permission are set
        // anew each time. Otherwise a refusal from one row would carry over into the next.
        frame->pans = 0;
        frame->allowsPan = c.frameAllows;
        screen->allowsPan = c.screenAllows;
        container->leftMenuBarButton()->setEnabled(c.leftButtonEnabled);
        dragBy(c.dx, c.dy);
        EXPECT_EQ(frame->pans > 0, c.pans);
    }
}

TEST_F(MenuContainerViewControllerTest, APushedScreenStopsTheMenuPansUntilItIsPopped) {
    open();
    choose(entry("menuCustomers", "MenuContainerHostedScreen"));
    leftMenu(false);
    nav->pushViewController(ZOVViewController::create<ZOVViewController>(), false);
    settle();
    frame->pans = 0;
    dragBy(120, 0);
    EXPECT_EQ(frame->pans, 0);

    nav->popViewControllerAnimated(false);
    settle();
    dragBy(120, 0);
    // The same drag now reaches the frame, which shows that the zero above was caused by the
    // pushed screen and not by a drag that could not work here.
    EXPECT_GT(frame->pans, 0);
}

TEST_F(MenuContainerViewControllerTest, ResigningTheKeyboardClosesAnOpenLeftMenuFirst) {
    open();
    choose(entry("menuCustomers", "MenuContainerHostedScreen"));
    leftMenu(false);
    ui::EventInjector::tap(*window, centerOf(hosted()->field));
    settle();
    ASSERT_TRUE(hosted()->field->isFirstResponder());

    // With the menu closed only the keyboard goes.
    container->checkAndResignKeyboard();
    EXPECT_TRUE(frame->events.empty());
    EXPECT_EQ(ui::Responder::currentFirstResponder(), nullptr);

    hosted()->field->becomeFirstResponder();
    leftMenu(true);
    // Opening the left menu already drops the keyboard.
    EXPECT_EQ(ui::Responder::currentFirstResponder(), nullptr);
    // The field is focused again by hand, since opening the menu has just dropped the keyboard.
    // Menu open and keyboard up together are the state that the next call has to deal with.
    hosted()->field->becomeFirstResponder();
    container->checkAndResignKeyboard();
    EXPECT_EQ(frame->events, std::vector<std::string>{"left(keyboard up)"});
    EXPECT_EQ(ui::Responder::currentFirstResponder(), nullptr);
}

TEST_F(MenuContainerViewControllerTest, APushedScreenGetsABackItemCaptionedOnTabletsOnlyAndKeepsTheRightItem) {
    for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
        SCOPED_TRACE(form.name);
        open(form);
        // The title is set directly, without an entry, because the back item's caption is built
        // from the title of the screen below.
        container->applyNavigationTitle("menuCustomers");
        container->setIsRightMenuBarButtonVisible(true);
        auto pushed = ZOVViewController::create<ZOVViewController>();
        nav->pushViewController(pushed, false);
        settle();
        auto back = pushed->navigationItem()->leftBarButtonItem();
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(pushed->zovNavigationItem()->leftNavigationItemType(), ZOVNavigationItemMethods::kBack);
        const bool tablet = form.idiom == ui::UserInterfaceIdiom::Pad;
        EXPECT_EQ(back->title(), tablet ? "Back to menuCustomers" : "");
        EXPECT_EQ(pushed->navigationItem()->rightBarButtonItem(), container->rightMenuBarButton());

        // A screen with a left item of its own keeps it.
        auto own = ZOVViewController::create<ZOVViewController>();
        // The close item is added before the push, so the navigation controller finds the left
        // side already taken and must not put its back item there.
        own->zovNavigationItem()->addNavigationItemType(ZOVNavigationItemMethods::kClose);
        nav->pushViewController(own, false);
        EXPECT_EQ(own->zovNavigationItem()->leftNavigationItemType(), ZOVNavigationItemMethods::kClose);
    }
}

TEST_F(MenuContainerViewControllerTest, PoppingWithAnimationRevealsFromTheLeftInsteadOfThePlatformAnimation) {
    open();
    nav->pushViewController(ZOVViewController::create<ZOVViewController>(), false);
    settle();
    // No settle() follows, because its one second wait would outlast the 0.45 second transition
    // that is examined below.
    nav->popViewControllerAnimated(true);
    // The stack changed at once, under the one-off transition.
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    // The transition is looked up on the layer of the navigation controller's own view, since it
    // covers the change of the whole stack and not just one screen.
    auto transition =
        std::dynamic_pointer_cast<ui::Transition>(nav->view()->layer()->animationForKey(ui::kTransitionKey));
    ASSERT_NE(transition, nullptr);
    EXPECT_EQ(transition->type(), ui::kTransitionReveal);
    EXPECT_EQ(transition->subtype(), ui::kTransitionFromLeft);
    EXPECT_DOUBLE_EQ(transition->duration(), 0.45);
}

TEST_F(MenuContainerViewControllerTest, DismissingEverythingTakesThePresentedScreensDownInnermostFirst) {
    open();
    choose(entry("menuCustomers", "MenuContainerHostedScreen"));
    leftMenu(false);
    // A pushed screen is added below the presented ones, so that the call also has a navigation
    // stack to unwind. The final checks expect the container alone on it.
    nav->pushViewController(ZOVViewController::create<ZOVViewController>(), false);
    settle();
    std::vector<std::string> order;
    auto lower = ZOVViewController::create<NotingScreen>();
    auto upper = ZOVViewController::create<NotingScreen>();
    lower->note("lower", &order);
    upper->note("upper", &order);
    container->presentViewController(lower, false, {});
    settle();
    lower->presentViewController(upper, false, {});
    settle();
    ASSERT_EQ(lower->presentedViewController(), upper);
    // Presenting the two screens has already logged that they were shown. Dropping those entries
    // leaves just what the dismissal causes.
    order.clear();

    container->dismissAllViewControllers();
    settle();
    // The lower screen comes back for a moment: the upper one went first.
    EXPECT_EQ(order, (std::vector<std::string>{"lower shown", "upper gone", "lower gone"}));
    EXPECT_EQ(nav->presentedViewController(), nullptr);
    EXPECT_EQ(lower->presentingViewController(), nullptr);
    EXPECT_EQ(upper->presentingViewController(), nullptr);
    EXPECT_EQ(nav->viewControllers(), std::vector<ui::ViewControllerPtr>{container});
    EXPECT_TRUE(container->childViewControllers().empty());
    EXPECT_EQ(container->delegateObject(), nullptr);
    EXPECT_EQ(container->mainContainterControllerView()->alpha(), 0);
}

TEST_F(MenuContainerViewControllerTest, TheGlassShowsOnlyWhenTheSkinHasItsOwnImageAndFollowsASkinChange) {
    open(testsupport::kScreenForms[1], "ZV");
    EXPECT_EQ(nav->blurImageView()->alpha(), 1);
    EXPECT_NE(nav->blurImageView()->image(), nullptr);

    // The new skin is stored first and announced second, so that whoever reacts to the
    // notification already reads the new value. The glass is checked after the pending work has
    // run.
    ns::UserDefaults::standard().setObject(ns::Value("ZVDark"), "skin");
    ns::NotificationCenter::defaultCenter().post("UpdateSkinNotif");
    pump();
    EXPECT_EQ(nav->blurImageView()->alpha(), 0);

    // Going back to the first skin shows that the glass can return and was not just removed. It
    // also leaves the stored skin at the value the window was opened with.
    ns::UserDefaults::standard().setObject(ns::Value("ZV"), "skin");
    ns::NotificationCenter::defaultCenter().post("UpdateSkinNotif");
    pump();
    EXPECT_EQ(nav->blurImageView()->alpha(), 1);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
