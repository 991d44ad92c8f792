// The main screen with its user bar, on a real database and session, driven as a store employee drives it: the
// triggers that bring up the logged-in users screen (return to the foreground, the idle time, the start-up screen's
// request), a second trigger while the locking form is up, the users button in a store that demands the PIN, the
// resets when the user or the shift day changes, the end of the program when the users screen closes with nobody
// current; the bar itself (the tablet's name and badges, the phone's shortcuts) and the pictures in both skins at
// phone and tablet size, under build/screens/shell/.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AttendanceScreenTestSupport.h"
#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "Menu/MenuContainerViewController.h"
#include "Menu/MenuItem.h"
#include "Menu/MenuPropertyList.h"
#include "Menu/MenuViewController.h"
#include "ReferenceRows.h"
#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "Synchro/SynchroDB.h"
#include "Synchro/SynchroMethods.h"
#include "Synchro/SynchroStatus.h"
#include "TestContainer.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ns/Bundle.h"
#include "ns/PropertyList.h"
#include "ns/UserDefaults.h"
#include "records/Attendance.h"
#include "records/Dt.h"
#include "records/Iuser.h"
#include "records/IuserPinPolicy.h"
#include "records/Store.h"
#include "shell/AppMainViewController.h"
#include "shell/AppSettings.h"
#include "shell/GlobalsDelegateObject.h"
#include "shell/LoggedInUsersViewController.h"
#include "shell/MenuUserBarButtonItemView.h"
#include "shell/UserPageViewController.h"
#include "ui/Application.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/ImageRenderer.h"
#include "ui/Layer.h"
#include "ui/BarButtonItem.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

namespace {

constexpr const char* kToday = "2026-01-05 09:00:00";
constexpr const char* kYesterday = "2026-01-04 09:00:00";
constexpr double kOneDay = 24 * 3600;

const testsupport::ScreenForm& phone() { return testsupport::kScreenForms[0]; }
const testsupport::ScreenForm& tablet() { return testsupport::kScreenForms[1]; }

// A screen of the main container's menu entry, and the user page stand-in: a caption on the skin's background.
class PlainScreen : public ZOVViewController {
public:
    void viewDidLoad() override {
        ZOVViewController::viewDidLoad();
        auto caption = ui::View::create<ZOVLabel>();
        caption->applyTranslationKey("labelContactWays");
        caption->setTranslatesAutoresizingMaskIntoConstraints(false);
        view()->addSubview(caption);
        ui::LayoutConstraint::activateConstraints({
            caption->topAnchor().constraintEqualToAnchor(view()->safeAreaLayoutGuide()->topAnchor(), 24),
            caption->leadingAnchor().constraintEqualToAnchor(view()->safeAreaLayoutGuide()->leadingAnchor(), 20),
        });
    }
};

// What a delegate of the user bar hears.
class BarListener : public ns::Object, public MenuUserBarButtonItemViewDelegate {
public:
    std::vector<std::string> heard;
    void menuUserBarButtonItemViewDidUsersButtonTapped(MenuUserBarButtonItemView&,
                                                       const std::shared_ptr<ui::View>&) override {
        heard.push_back("users");
    }
    void menuUserBarButtonItemViewDidButtonTappedWithMenuItem(MenuUserBarButtonItemView&,
                                                              const std::shared_ptr<ui::View>&,
                                                              const std::shared_ptr<MenuItem>& item) override {
        heard.push_back("item " + item->menuIdentifier());
    }
};

class AppMainUserBarTest : public AttendanceScreenTest {
protected:
    void SetUp() override {
        AttendanceScreenTest::SetUp();
        // The frame reads the application's settings and menu list: the bundle gets them beside the records'
        // settings, the menu list with the two user entries the bar's shortcuts may show.
        const std::filesystem::path bundle = ns::Bundle::main()->bundlePath();
        for (const char* resource : {"GeneralAppSettings.plist", "SettingsInsideApplication.plist", "Info.plist",
                                     "Servers.plist", "SynchroSettings.plist"})
            if (!std::filesystem::exists(bundle / resource))
                std::filesystem::create_symlink(std::filesystem::path(ORVAN_RESOURCES_DIR) / resource,
                                                bundle / resource);
        auto list = ns::PropertyList::readFile(std::string(ORVAN_RESOURCES_DIR) + "/MenuPropertyList.plist");
        ASSERT_TRUE(list);
        ns::Value root = *list;
        ns::Value section = root["DEFAULT"];
        ns::Value items = section["leftMenuItems"];
        ns::Array entries = items.array();
        for (const auto& [id, image] :
             {std::pair{"userNotificationsID", "userNotifications"}, std::pair{"userProgressID", "userAgenda"}})
            entries.push_back(ns::Value{{"visible", ns::Value(true)},
                                        {"menuID", ns::Value(id)},
                                        {"menuLabel", ns::Value("menuLabelNotifications")},
                                        {"menuImage", ns::Value(image)}});
        section.set(ns::Value("leftMenuItems"), ns::Value(std::move(entries)));
        root.set(ns::Value("DEFAULT"), section);
        testsupport::writePlist((bundle / "MenuPropertyList.plist").string(), root);
        MenuPropertyList::resetCacheForTesting();
        GeneralAppSettingsPlist::resetCacheForTesting();

        // An order document: its unfinished documents count on the agenda badge.
        rawExecute("INSERT INTO document (code, descr, type) VALUES ('ORD', 'Order', 3)");
        Globals::sharedSingletonInstance()->setGlobalsDelegate(sessionObject);
        for (const std::string& key :
             {std::string("LastLoginUser"), std::string("LastLoginStore"), std::string("menuType"), shortcutsKey()})
            ns::UserDefaults::standard().removeObjectForKey(key);
        // The quiet connection checker: its timed checks post nothing while a test looks.
        CheckConnection::sharedCheckConnection()->clearData();
        CheckConnection::sharedCheckConnection()->setLastCheckConnectionDate(ns::Date::now());
        previousExit = ui::Application::sharedApplication().setExitHandler([this](int) { ++exits; });
    }
    void TearDown() override {
        ZOVProgressHUD::dismiss();
        main.reset();
        ui::Application::sharedApplication().setExitHandler(previousExit);
        Globals::sharedSingletonInstance()->checkAndStopUserIdleTimer();
        ui::Screen::mainScreen()->setSafeAreaInsets({});
        for (const std::string& key :
             {std::string("LastLoginUser"), std::string("LastLoginStore"), std::string("menuType"), shortcutsKey()})
            ns::UserDefaults::standard().removeObjectForKey(key);
        AttendanceScreenTest::TearDown();
        MenuPropertyList::resetCacheForTesting();
        GeneralAppSettingsPlist::resetCacheForTesting();
    }
    static std::string shortcutsKey() { return AppSettings::getKeyCodeForAppSetting(AppSettings::kMenuBarShortcuts); }

    // U1's attendance in S1 from `start`, made current.
    void sessionFrom(const char* start, std::int64_t attid = 1) {
        rawExecute("INSERT INTO attendance (attid, pda, store, iuser, category, start) VALUES (" +
                   std::to_string(attid) + ", 'PDA-A1', 'S1', 'U1', 0, '" + start + "')");
        for (const auto& a : Attendance::fetchAttendancesForType(3, "U1", ""))
            if (a->attid() == Value(attid)) GlobalsDelegateObject::applyCurrentAttendance(a);
        ASSERT_TRUE(GlobalsDelegateObject::currentAttendance());
    }
    // A PIN policy for U1 in a store that demands the PIN: PIN security is active for the current user.
    void pinPolicy() {
        apptest::saveRow<IuserPinPolicy>({{"code", Value("PA")},
                                          {"descr", Value("PA")},
                                          {"type", Value(0)},
                                          {"min_alphanumeric", Value(4)},
                                          {"allow_last_pin", Value(0)},
                                          {"days_expired", Value(0)},
                                          {"idle_time", Value(300)}});
        rawExecute("UPDATE iuser SET pin_policy = 'PA' WHERE code = 'U1'");
        rawExecute("UPDATE store SET req_pass_iuser = 2 WHERE code = 'S1'");
        NEBOrmClass::uncacheAllModelsDictionary();
    }
    // The main screen made by its class name, as the start-up screen makes it.
    static std::shared_ptr<AppMainViewController> makeMain() {
        const ns::Class* cls = ns::Class::named("AppMainViewController");
        return cls ? std::dynamic_pointer_cast<AppMainViewController>(cls->create()) : nullptr;
    }
    // The main screen as the window's root, in the skin and form, with an entry's screen hosted.
    void showMain(const char* skin = "ZV", const testsupport::ScreenForm& form = testsupport::kScreenForms[1]) {
        ns::UserDefaults::standard().setObject(ns::Value(0), "menuType");
        screens.openWindow(skin, form);
        ui::Screen::mainScreen()->setSafeAreaInsets({20, 0, 0, 0});
        main = makeMain();
        ASSERT_TRUE(main);
        screens.showInWindow(main);
        settle();
        hostEntry("menuLabelCustomers");
    }
    void hostEntry(const char* label) {
        auto entry = MenuItem::create();
        entry->setMenuIdentifier(label);
        entry->setMenuLabel(label);
        entry->setViewControllerClassName("AppMainUserBarPlainScreen");
        main->leftMenuViewController()->didSelectMenuItem(entry);
        settle();
    }
    void settle(double seconds = 1.0) {
        ui::EventInjector::wait(seconds);
        screens.pump();
        if (screens.window) screens.window->layoutIfNeeded();
    }
    void post(const char* name) {
        ns::NotificationCenter::defaultCenter().post(name, ns::Value());
        settle();
    }
    std::shared_ptr<MenuUserBarButtonItemView> bar() { return main->getMenuUserBarButtonItemView(); }
    static std::size_t cachedUsers() {
        std::size_t n = 0;
        Iuser::staticOrmClass().withCachedModels([&](ns::Dictionary& cache) { n = cache.size(); });
        return n;
    }
    // The container presented over the main screen, and the users screen it holds.
    std::shared_ptr<TopContainerViewController> shownContainer() {
        return std::dynamic_pointer_cast<TopContainerViewController>(main->presentedViewController());
    }
    std::shared_ptr<LoggedInUsersViewController> shownUsers() {
        auto container = shownContainer();
        return container
                   ? std::dynamic_pointer_cast<LoggedInUsersViewController>(container->containerZOVViewController())
                   : nullptr;
    }
    void tapAt(const std::shared_ptr<ui::View>& view, double x, double y) {
        ASSERT_TRUE(view);
        screens.window->layoutIfNeeded();
        const ui::Point point = view->convertPointToView({x, y}, screens.window.get());
        ui::EventInjector::tap(*screens.window, point);
        screens.pump();
    }

    std::shared_ptr<GlobalsDelegateObject> sessionObject = std::make_shared<GlobalsDelegateObject>();
    std::shared_ptr<AppMainViewController> main;
    ui::Application::ExitHandler previousExit;
    int exits = 0;
};

[[maybe_unused]] const ns::Class& kPlainScreenClass = []() -> const ns::Class& {
    static const ns::Class cls("AppMainUserBarPlainScreen", &ZOVViewController::staticClass(),
                               [] { return ZOVViewController::create<PlainScreen>(); });
    return cls;
}();

// ---- Triggers ----

struct TriggerCase {
    const char* name;
    const char* trigger;
    const char* start;
    bool pin;
    bool opens;
};

const TriggerCase kTriggerCases[] = {
    {"ForegroundToday", ui::UIApplicationWillEnterForegroundNotification, kToday, false, false},
    {"ForegroundEarlierDay", ui::UIApplicationWillEnterForegroundNotification, kYesterday, false, true},
    {"ForegroundTodayWithPin", ui::UIApplicationWillEnterForegroundNotification, kToday, true, true},
    {"IdleWithoutPin", USER_IDLE_TIME_NOTIF, kToday, false, false},
    {"IdleEarlierDayWithoutPin", USER_IDLE_TIME_NOTIF, kYesterday, false, false},
    {"IdleWithPin", USER_IDLE_TIME_NOTIF, kToday, true, true},
    {"StartUpRequest", AppMainViewController::kShouldOpenLoggedInUsersVC, kToday, false, true},
};

class AppMainTriggerTest : public AppMainUserBarTest, public ::testing::WithParamInterface<TriggerCase> {};

// Each trigger opens the locking form (centred, inset, not closable from outside, not opened by the user) or
// leaves the screen alone.
TEST_P(AppMainTriggerTest, OpensTheLockingFormOrNot) {
    const TriggerCase& c = GetParam();
    sessionFrom(c.start);
    if (c.pin) pinPolicy();
    showMain();
    ASSERT_FALSE(shownContainer());
    post(c.trigger);
    if (!c.opens) {
        EXPECT_FALSE(shownContainer());
        EXPECT_FALSE(main->shouldOpenLoggedInUsersVC());
        return;
    }
    auto users = shownUsers();
    ASSERT_TRUE(users);
    EXPECT_FALSE(users->didOpenedFromUser());
    EXPECT_FALSE(main->shouldOpenLoggedInUsersVC()) << "the flag is cleared once the screen opens";
    auto container = shownContainer();
    EXPECT_EQ(container->selectedPresentationStyle(), TopContainerViewController::kPresentationCentered);
    EXPECT_EQ(container->customEdgeInsets(), AppMainViewController::kLockedUsersInsets);
    EXPECT_FALSE(main->topContainerViewControllerShouldClose(*container));
    EXPECT_EQ(main->lastContainerViewController(), container);
}

INSTANTIATE_TEST_SUITE_P(Triggers, AppMainTriggerTest, ::testing::ValuesIn(kTriggerCases),
                         [](const ::testing::TestParamInfo<TriggerCase>& info) { return info.param.name; });

// The start-up screen asks before the main screen shows: the request waits and is carried out when it shows.
TEST_F(AppMainUserBarTest, TheStartUpRequestWaitsUntilTheScreenShows) {
    sessionFrom(kToday);
    screens.openWindow("ZV", tablet());
    main = makeMain();
    ASSERT_TRUE(main);
    main->loadViewIfNeeded();
    post(AppMainViewController::kShouldOpenLoggedInUsersVC);
    EXPECT_TRUE(main->shouldOpenLoggedInUsersVC());
    EXPECT_FALSE(main->presentedViewController());
    screens.showInWindow(main);
    settle();
    auto users = shownUsers();
    ASSERT_TRUE(users) << "the logged-in users screen opens as the main screen shows";
    EXPECT_FALSE(users->didOpenedFromUser());
    EXPECT_FALSE(main->shouldOpenLoggedInUsersVC());
}

// A second trigger while the locking form is up leaves it alone; once the attendance is of an earlier day the form
// is dismissed and opened afresh.
TEST_F(AppMainUserBarTest, ASecondTriggerLeavesTheLockAloneUnlessTheDayChanged) {
    sessionFrom(kToday);
    pinPolicy();
    showMain();
    post(USER_IDLE_TIME_NOTIF);
    auto first = shownContainer();
    ASSERT_TRUE(first && shownUsers());
    post(USER_IDLE_TIME_NOTIF);
    post(ui::UIApplicationWillEnterForegroundNotification);
    EXPECT_EQ(shownContainer(), first) << "the lock stays as it is";
    EXPECT_FALSE(first->presentedViewController());

    clock->advance(kOneDay);
    ASSERT_TRUE(GlobalsDelegateObject::currentAttendance()->isFromPastDay());
    post(ui::UIApplicationWillEnterForegroundNotification);
    auto second = shownContainer();
    ASSERT_TRUE(second && shownUsers());
    EXPECT_NE(second, first) << "the lock is opened afresh";
    EXPECT_FALSE(first->presentingViewController()) << "the first lock is gone";
}

// The users button: a drop-down from the bar that the user may close, or in a store that demands the PIN the inset
// form that only closes from within.
TEST_F(AppMainUserBarTest, TheUsersButtonOpensTheDropDownOrThePinForm) {
    const struct {
        int reqPass;
        bool dropDown;
    } cases[] = {{0, true}, {1, true}, {2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("req_pass_iuser " + std::to_string(c.reqPass));
        rawExecute("DELETE FROM attendance");
        rawExecute("UPDATE store SET req_pass_iuser = " + std::to_string(c.reqPass) + " WHERE code = 'S1'");
        NEBOrmClass::uncacheAllModelsDictionary();
        sessionFrom(kToday);
        showMain();
        auto name = bar()->userNameLabel();
        ASSERT_TRUE(name);
        tapAt(name, name->bounds().width() / 2, name->bounds().height() / 2);
        settle();
        auto users = shownUsers();
        ASSERT_TRUE(users);
        auto container = shownContainer();
        EXPECT_EQ(users->didOpenedFromUser(), c.dropDown);
        EXPECT_EQ(container->selectedPresentationStyle(), c.dropDown
                                                              ? TopContainerViewController::kPresentationUnderSender
                                                              : TopContainerViewController::kPresentationCentered);
        EXPECT_EQ(container->senderView(), c.dropDown ? ui::ViewPtr(bar()->userView()) : nullptr);
        EXPECT_EQ(main->topContainerViewControllerShouldClose(*container), c.dropDown);
        EXPECT_EQ(users->userCellDelegate(), bar());
        container->dismissWithReturnedObject(nullptr, false);
        settle();
        main.reset();
    }
}

// On a tablet the bar shows the user's name without a photo, beside the title; a tap left of the name does
// nothing, a tap on the name is the users button.
TEST_F(AppMainUserBarTest, TheTabletBarShowsTheNameAndIgnoresTapsLeftOfIt) {
    sessionFrom(kToday);
    showMain();
    auto view = bar();
    ASSERT_TRUE(view);
    EXPECT_FALSE(view->isPhoneLayout());
    EXPECT_EQ(view->iuserCode(), "U1");
    EXPECT_EQ(view->storeCode(), "S1");
    EXPECT_EQ(view->userNameLabel()->text(), "Maria Papadopoulou");
    EXPECT_FALSE(view->userPhotoImageView()) << "no photo on a tablet";
    // Placed beside the title, up to the bar's right edge, as tall as the bar.
    auto navBar = std::dynamic_pointer_cast<ui::NavigationBar>(view->superview());
    ASSERT_TRUE(navBar);
    auto title = navBar->titleViewShown();
    ASSERT_TRUE(title);
    EXPECT_GE(view->frame().minX(), title->frame().maxX());
    EXPECT_LE(view->frame().maxX(), navBar->bounds().maxX());
    EXPECT_EQ(view->frame().height(), navBar->bounds().height());

    auto listener = std::make_shared<BarListener>();
    view->setDelegate(listener);
    const ui::Rect nameInUser =
        view->userNameLabel()->convertRectToView(view->userNameLabel()->bounds(), view->userView().get());
    ASSERT_GT(nameInUser.minX(), 8) << "there is room left of the name";
    tapAt(view->userView(), nameInUser.minX() - 4, nameInUser.midY());
    EXPECT_TRUE(listener->heard.empty()) << "a tap left of the name does nothing";
    tapAt(view->userView(), nameInUser.midX(), nameInUser.midY());
    EXPECT_EQ(listener->heard, std::vector<std::string>{"users"});
}

// The bell opens the notifications screen: a build that has no such screen does not offer it, and the agenda
// button then ends the bar.
TEST_F(AppMainUserBarTest, TheBellIsOfferedOnlyWithTheNotificationsScreen) {
    sessionFrom(kToday);
    showMain();
    auto view = bar();
    ASSERT_TRUE(view);
    auto bell = view->notificationsButton();
    ASSERT_TRUE(bell);
    view->layoutIfNeeded();
    const bool built = ns::Class::named("UserNotificationsViewController") != nullptr;
    EXPECT_EQ(!bell->isHidden() && bell->frame().width() > 0, built);
    if (!built) {
        auto agenda = view->userAgendaButton();
        ASSERT_TRUE(agenda);
        EXPECT_NEAR(agenda->convertRectToView(agenda->bounds(), view.get()).maxX(), view->bounds().maxX(), 1);
    }
}

// The shift day changes: the user page goes, every record cache is emptied, the screens presented over the main
// container are dismissed and the menu is rebuilt. A change of the user only takes the user page away.
TEST_F(AppMainUserBarTest, TheUserOrShiftDayChangeResetsTheScreens) {
    sessionFrom(kToday);
    showMain();
    for (const bool shiftDay : {false, true}) {
        SCOPED_TRACE(shiftDay ? "shift day" : "user");
        auto page = ZOVViewController::create<PlainScreen>();
        main->setUserPageViewController(page);
        main->menuUserBarButtonItemViewDidUserAgendaButtonTapped(*bar(), bar()->userAgendaButton());
        settle();
        ASSERT_EQ(shownContainer() ? shownContainer()->containerZOVViewController() : nullptr, page);
        // A user in the users' record cache.
        ASSERT_TRUE(Iuser::cachedIuserWithCode("U1"));
        ASSERT_GT(cachedUsers(), 0u);
        const auto itemsBefore = main->leftMenuViewController()->menuItemsArray();
        ASSERT_FALSE(itemsBefore.empty());

        post(shiftDay ? UpdateShiftStartDateNotif : UpdateCurrentUserNotif);
        EXPECT_FALSE(main->userPageViewController()) << "the user page is dropped";
        EXPECT_FALSE(page->topContainerViewController() &&
                     page->topContainerViewController()->presentingViewController());
        EXPECT_EQ(cachedUsers() == 0, shiftDay) << "record caches emptied";
        const auto itemsAfter = main->leftMenuViewController()->menuItemsArray();
        ASSERT_FALSE(itemsAfter.empty());
        EXPECT_EQ(itemsAfter.front() != itemsBefore.front(), shiftDay) << "the menu rebuilt";
    }
    // The user page closed from outside is dropped too, to be made afresh.
    main->setUserPageViewController(ZOVViewController::create<PlainScreen>());
    main->menuUserBarButtonItemViewDidUserAgendaButtonTapped(*bar(), bar()->userAgendaButton());
    settle();
    ASSERT_TRUE(shownContainer());
    shownContainer()->dismissWithReturnedObject(nullptr, false);
    settle();
    EXPECT_FALSE(main->userPageViewController());
    // A screen presented over the main container goes with a change of the shift day.
    auto over = ZOVViewController::create<PlainScreen>();
    main->mainContainerViewController()->presentViewController(over, false, nullptr);
    settle();
    ASSERT_TRUE(over->presentingViewController());
    post(UpdateShiftStartDateNotif);
    EXPECT_FALSE(over->presentingViewController());
}

// The agenda button, tapped on the bar, opens the application's own user page in a container dropped from it.
TEST_F(AppMainUserBarTest, TheAgendaButtonOpensTheUserPage) {
    sessionFrom(kToday);
    showMain();
    auto agenda = bar()->userAgendaButton();
    ASSERT_TRUE(agenda);
    tapAt(agenda, agenda->bounds().midX(), agenda->bounds().midY());
    settle();
    ASSERT_TRUE(shownContainer());
    EXPECT_TRUE(std::dynamic_pointer_cast<UserPageViewController>(shownContainer()->containerZOVViewController()));
    EXPECT_EQ(shownContainer()->containerZOVViewController(), main->userPageViewController());
}

// The users screen closes with nobody current: the program ends after its terminating indicator; with someone
// current nothing ends.
TEST_F(AppMainUserBarTest, TheUsersScreenClosingWithNobodyCurrentEndsTheProgram) {
    sessionFrom(kToday);
    showMain();
    for (const bool nobody : {false, true}) {
        SCOPED_TRACE(nobody ? "nobody current" : "a user current");
        main->openLoggedInUsersViewControllerFromUser(true);
        settle();
        auto container = shownContainer();
        ASSERT_TRUE(container && shownUsers());
        if (nobody) {
            GlobalsDelegateObject::removeAttendance(GlobalsDelegateObject::currentAttendance(), true);
            ASSERT_EQ(Globals::sharedSingletonInstance()->iuserCode().value_or(""), "");
        }
        container->dismissWithReturnedObject(nullptr, false);
        settle(0.1);
        EXPECT_EQ(ZOVProgressHUD::status() == "progressTerminatingApp", nobody) << "the terminating indicator";
        settle(GlobalMethods::kTerminationDelaySeconds + 2);
        settle(2);
        EXPECT_EQ(exits, nobody ? 1 : 0);
    }
}

// The users screen ends the program when its last shift is closed; its container closing with nobody current then
// asks for the same end: the terminating indicator runs once and the program is ended once.
TEST_F(AppMainUserBarTest, ClosingTheLastShiftAndThenTheUsersScreenEndsTheProgramOnce) {
    sessionFrom(kToday);
    showMain();
    main->openLoggedInUsersViewControllerFromUser(true);
    settle();
    auto container = shownContainer();
    auto users = shownUsers();
    ASSERT_TRUE(container && users);
    users->closeShiftAttendance(GlobalsDelegateObject::currentAttendance());
    settle(0.1);
    ASSERT_EQ(ZOVProgressHUD::status(), "progressTerminatingApp");
    // The container goes while the window is already on its way out.
    settle(GlobalMethods::kTerminationDelaySeconds);
    ASSERT_FALSE(ZOVProgressHUD::isVisible());
    container->dismissWithReturnedObject(nullptr, false);
    settle(0.1);
    EXPECT_FALSE(ZOVProgressHUD::isVisible()) << "the terminating indicator is not shown a second time";
    settle(GlobalMethods::kTerminationDelaySeconds + 2);
    settle(GlobalMethods::kTerminationDelaySeconds + GlobalMethods::kExitAnimationSeconds + 1);
    EXPECT_EQ(exits, 1) << "the program is ended once";
}

// ---- The bar ----

// A phone with no shortcut setting: both shortcut buttons are hidden and no badge is kept.
TEST_F(AppMainUserBarTest, APhoneWithoutShortcutsHidesBothButtons) {
    sessionFrom(kToday);
    showMain("ZV", phone());
    auto view = bar();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->isPhoneLayout());
    EXPECT_EQ(view->leftMenuUserActionButton()->alpha(), 0);
    EXPECT_EQ(view->rightMenuUserActionButton()->alpha(), 0);
    EXPECT_FALSE(view->isUserNotificationsEnabled());
    EXPECT_FALSE(view->notificationsButton());
    EXPECT_FALSE(view->userAgendaButton());
    EXPECT_TRUE(view->menuItemsArray().empty());
}

// A notifications shortcut shows the unread count, and a synchronisation that brought notification changes
// updates it; one that brought none leaves it. The other shortcut has no badge and reports its entry.
TEST_F(AppMainUserBarTest, ANotificationsShortcutShowsTheUnreadCount) {
    ns::UserDefaults::standard().setObject(ns::Value("userNotificationsID, customersMenuID"), shortcutsKey());
    rawExecute("INSERT INTO notification (codeid, reading) VALUES (1, 0), (2, 0), (4, 1)");
    sessionFrom(kToday);
    showMain("ZV", phone());
    auto view = bar();
    ASSERT_TRUE(view);
    auto notifications = view->notificationsButton();
    ASSERT_EQ(notifications, view->rightMenuUserActionButton()) << "the first entry goes to the right button";
    EXPECT_EQ(view->leftMenuUserActionButton()->alpha(), 1);
    EXPECT_FALSE(view->leftMenuUserActionButton()->notificationLabel()) << "no badge for another entry";
    ASSERT_TRUE(notifications->notificationLabel());
    EXPECT_EQ(notifications->notificationLabel()->text(), "2");
    EXPECT_GT(notifications->notificationLabel()->alpha(), 0);

    rawExecute("INSERT INTO notification (codeid, reading) VALUES (3, 0)");
    const auto report = [](const char* module, std::int64_t statements) {
        auto status = std::make_shared<SynchroStatus>();
        status->setTipos("GET");
        status->setStatus(1);
        status->setTotal_statements(statements);
        ns::NotificationCenter::defaultCenter().post(SYNC_POST_NOTIF, ns::Value(module),
                                                     ns::Value{{SYNC_POST_NOTIF_STATUS_KEY, ns::Value(status)}});
    };
    report("log_notif", 0);
    settle();
    EXPECT_EQ(notifications->notificationLabel()->text(), "2") << "nothing came";
    report("log_customer", 4);
    settle();
    EXPECT_EQ(notifications->notificationLabel()->text(), "2") << "another module";
    report("log_notif", 1);
    settle();
    EXPECT_EQ(notifications->notificationLabel()->text(), "3");

    auto listener = std::make_shared<BarListener>();
    view->setDelegate(listener);
    tapAt(view->leftMenuUserActionButton(), 22, 22);
    EXPECT_EQ(listener->heard, std::vector<std::string>{"item customersMenuID"});
}

// Deleting an unfinished sale refreshes the agenda badge while it shows, not while it is hidden.
TEST_F(AppMainUserBarTest, TheAgendaBadgeFollowsDeletedSalesOnlyWhileVisible) {
    sessionFrom(kToday);
    showMain();
    auto agenda = bar()->userAgendaButton();
    ASSERT_TRUE(agenda && agenda->notificationLabel());
    EXPECT_EQ(agenda->notificationLabel()->alpha(), 0) << "no unfinished sales";
    const auto countBefore = DtTemp::getDtTempsCountForCustomerSalesAndOrder();
    ASSERT_EQ(countBefore, 0);
    // Two unfinished sales appear; while the badge is hidden the notice changes nothing.
    rawExecute(
        "INSERT INTO dt_temp (map, pda, store, doccode, customer) VALUES (1, 'PDA-A1', 'S1', 'ORD', 'C1'), "
        "(2, 'PDA-A1', 'S1', 'ORD', 'C1')");
    ASSERT_EQ(DtTemp::getDtTempsCountForCustomerSalesAndOrder(), 2);
    post("transactionTempDeleteNotifNotification");
    EXPECT_EQ(agenda->notificationLabel()->alpha(), 0);
    // Shown (as after a refresh), a deletion brings the new count.
    bar()->updateBadgeForSalesNotification();
    ASSERT_GT(agenda->notificationLabel()->alpha(), 0);
    EXPECT_EQ(agenda->notificationLabel()->text(), "2");
    rawExecute("DELETE FROM dt_temp WHERE map = 2");
    post("transactionTempDeleteNotifNotification");
    EXPECT_EQ(agenda->notificationLabel()->text(), "1");
}

// A change of the current user on a phone makes every shortcut's screen open afresh.
TEST_F(AppMainUserBarTest, AUserChangeOnAPhoneRenewsTheShortcutScreens) {
    ns::UserDefaults::standard().setObject(ns::Value("customersMenuID,userProgressID"), shortcutsKey());
    sessionFrom(kToday);
    showMain("ZV", phone());
    auto view = bar();
    ASSERT_EQ(view->menuItemsArray().size(), 2u);
    EXPECT_EQ(view->userAgendaButton(), view->leftMenuUserActionButton());
    std::vector<ui::ViewControllerPtr> kept;
    for (const auto& item : view->menuItemsArray()) {
        item->setMainViewController(ZOVViewController::create<PlainScreen>());
        kept.push_back(item->mainViewController());
    }
    post(UpdateCurrentUserNotif);
    for (std::size_t i = 0; i < kept.size(); ++i) {
        SCOPED_TRACE(view->menuItemsArray()[i]->menuIdentifier());
        EXPECT_NE(view->menuItemsArray()[i]->mainViewController(), kept[i]);
    }
}

// The window laid out and drawn at two pixels per point.
ui::ImagePtr drawnAtTwice(ui::Window& window) {
    window.layoutIfNeeded();
    return ui::ImageRenderer(window.bounds().size, 2, true).image(
        [&](ui::GraphicsContext& c) { window.layer()->renderInContext(c); });
}

// How many pixels of the area of the picture (drawn at scale 2) stand out from the colour most of them have.
int pixelsStandingOut(const ui::Image& picture, const ui::Rect& area) {
    std::vector<ui::ColorPtr> colours;
    std::map<std::uint32_t, int> counts;
    for (int y = static_cast<int>(area.minY() * 2); y < static_cast<int>(area.maxY() * 2); ++y) {
        for (int x = static_cast<int>(area.minX() * 2); x < static_cast<int>(area.maxX() * 2); ++x) {
            auto c = picture.colorAtPixel(x, y);
            if (!c) continue;
            colours.push_back(c);
            ++counts[picture.pixels()[static_cast<std::size_t>(y * picture.pixelWidth() + x)]];
        }
    }
    if (counts.empty()) return 0;
    std::uint32_t most = 0;
    int best = -1;
    for (const auto& [pixel, n] : counts)
        if (n > best) most = pixel, best = n;
    const ui::Color back(((most >> 16) & 0xFF) / 255.0, ((most >> 8) & 0xFF) / 255.0, (most & 0xFF) / 255.0, 1.0);
    int standing = 0;
    for (const auto& c : colours)
        if (std::abs(c->red() - back.red()) > 0.25 || std::abs(c->green() - back.green()) > 0.25 ||
            std::abs(c->blue() - back.blue()) > 0.25)
            ++standing;
    return standing;
}

// The bar's button that dropped a panel down (the users from the name, the user page from the agenda button) stays
// drawn where it was, over the panel, in both skins: the employee sees it and taps it to fold the panel away.
TEST_F(AppMainUserBarTest, TheButtonThatDroppedAPanelShowsOverItAndFoldsItAway) {
    sessionFrom(kToday);
    for (const char* skin : testsupport::kScreenSkins) {
        for (const bool page : {false, true}) {
            const std::string name = std::string(skin) + "-tablet-main-userbar-" + (page ? "userpage" : "users");
            SCOPED_TRACE(name);
            showMain(skin, tablet());
            std::shared_ptr<ui::View> button = page ? std::static_pointer_cast<ui::View>(bar()->userAgendaButton())
                                                    : std::static_pointer_cast<ui::View>(bar()->userNameLabel());
            ASSERT_TRUE(button);
            tapAt(button, button->bounds().midX(), button->bounds().midY());
            settle();
            auto container = shownContainer();
            ASSERT_TRUE(container);
            auto copy = container->senderImageView();
            ASSERT_TRUE(copy);
            EXPECT_EQ(copy->alpha(), 1);
            auto& window = screens.window;
            auto picture = drawnAtTwice(*window);
            ASSERT_TRUE(picture);
            const ui::Rect area = copy->convertRectToView(copy->bounds(), window.get());
            EXPECT_GT(pixelsStandingOut(*picture, area), 40) << "the button is lost over the panel";
            // It lies over what it repeats: a button's icon, not the button's corner.
            std::shared_ptr<ui::View> repeated = bar()->userView();
            if (page) repeated = bar()->userAgendaButton()->imageView();
            ASSERT_TRUE(repeated);
            const ui::Rect original = repeated->convertRectToView(repeated->bounds(), window.get());
            EXPECT_NEAR(area.minX(), original.minX(), 1);
            EXPECT_NEAR(area.minY(), original.minY(), 1);
            EXPECT_NEAR(area.width(), original.width(), 1);
            screens.shoot(name);
            // A tap on it folds the panel away.
            tapAt(copy, copy->bounds().midX(), copy->bounds().midY());
            settle();
            EXPECT_FALSE(shownContainer()) << "the button did not fold the panel away";
            main.reset();
        }
    }
}

// ---- Pictures ----

// On a phone the users button shows the user's photo (the default person without one) round on the bar, in both
// skins: the person stands out, and no square of the skin's background frames it.
TEST_F(AppMainUserBarTest, APhonesUserButtonShowsThePhotoRoundOnTheBar) {
    sessionFrom(kToday);
    for (const char* skin : testsupport::kScreenSkins) {
        SCOPED_TRACE(skin);
        showMain(skin, phone());
        auto photo = bar()->userPhotoImageView();
        ASSERT_TRUE(photo);
        auto& window = screens.window;
        auto picture = drawnAtTwice(*window);
        ASSERT_TRUE(picture);
        const ui::Rect area = photo->convertRectToView(photo->bounds(), window.get());
        EXPECT_GT(pixelsStandingOut(*picture, area), 40) << "the person does not show";
        // Just inside the photo's corner, the bar shows as it does beside the photo on the same line.
        const auto corner = picture->colorAtPixel(static_cast<int>((area.minX() + 1) * 2),
                                                  static_cast<int>((area.minY() + 1) * 2));
        const auto beside = picture->colorAtPixel(static_cast<int>((area.minX() - 3) * 2),
                                                  static_cast<int>((area.minY() + 1) * 2));
        ASSERT_TRUE(corner && beside);
        EXPECT_NEAR(corner->red(), beside->red(), 0.05);
        EXPECT_NEAR(corner->green(), beside->green(), 0.05);
        EXPECT_NEAR(corner->blue(), beside->blue(), 0.05);
        screens.shoot(std::string(skin) + "-phone-main-userbar-photo");
        main.reset();
    }
}

TEST_F(AppMainUserBarTest, TheMainScreenWithTheUserBarPassesTheAudit) {
    rawExecute("INSERT INTO notification (codeid, reading) VALUES (1, 0), (2, 0), (3, 0)");
    rawExecute(
        "INSERT INTO dt_temp (map, pda, store, doccode, customer) VALUES (1, 'PDA-A1', 'S1', 'ORD', 'C1'), "
        "(2, 'PDA-A1', 'S1', 'ORD', 'C1')");
    ns::UserDefaults::standard().setObject(ns::Value("userNotificationsID,userProgressID"), shortcutsKey());
    sessionFrom(kToday);
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string name = std::string(skin) + "-" + form.name + "-main-userbar";
            SCOPED_TRACE(name);
            showMain(skin, form);
            auto view = bar();
            ASSERT_TRUE(view);
            // The badges carry their counts.
            if (view->userAgendaButton()) view->updateBadgeForSalesNotification();
            settle();
            auto report = screens.shoot(name);
            EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
            if (!view->isPhoneLayout()) {
                // The drop-down of the users from the bar.
                auto label = view->userNameLabel();
                tapAt(label, label->bounds().width() / 2, label->bounds().height() / 2);
                settle();
                ASSERT_TRUE(shownUsers());
                report = screens.shoot(name + "-users");
                EXPECT_TRUE(report.isClean()) << name << "-users\n" << report.summary();
            }
            main.reset();
        }
    }
    screens.writeFindings();
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
