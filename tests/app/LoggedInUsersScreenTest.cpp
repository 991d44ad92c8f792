// The logged-in users screen and its cards, on a real database and session, presented as the main screen presents
// it (a top container, style 0) and driven by taps: the sections and the cards' look, switching (with the store's
// PIN and the user's password), closing one of several attendances, closing the last one of today with its wait for
// the sending (ended by the synchroniser's report or by 60 seconds on the manual clock) and the end of the program,
// an earlier day's attendance closed through the end screen, adding a user through the login, and the pictures in
// both skins on a phone and a tablet.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "AttendanceScreenTestSupport.h"
#include "Categories/NSStringTranslationAdditions.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/Globals.h"
#include "Methods/DateTimeMethods.h"
#include "ReferenceRows.h"
#include "SetupClasses/SetupIpad.h"
#include "SlideMenu/SlideMenuButton.h"
#include "SlideMenu/SlideMenuView.h"
#include "Synchro/SynchroMethods.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ns/RunLoop.h"
#include "ns/UserDefaults.h"
#include "records/Attendance.h"
#include "records/Iuser.h"
#include "records/IuserPinPolicy.h"
#include "shell/AttendanceEndViewController.h"
#include "shell/GlobalsDelegateObject.h"
#include "shell/LoggedInUsersCollectionViewCell.h"
#include "shell/LoggedInUsersViewController.h"
#include "shell/PinSecurityViewController.h"
#include "shell/UserLoginViewController.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/CollectionViewLayoutAttributes.h"
#include "ui/GestureRecognizer.h"
#include "ui/KeyPress.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

namespace {

constexpr const char* kToday = "2026-01-05 09:00:00";
constexpr const char* kYesterday = "2026-01-04 09:00:00";
constexpr const char* kLastYear = "2025-12-30 08:15:00";

// What the user button hears of the cards (it is added to every card as a further delegate).
class CardListener : public ns::Object, public LoggedInUsersCollectionViewCellDelegate {
public:
    std::vector<std::string> selected;
    std::vector<std::string> closed;
    void loggedInUsersCollectionViewCellDidSelectAttendance(LoggedInUsersCollectionViewCell&,
                                                            const std::shared_ptr<Attendance>& att) override {
        selected.push_back(att && att->iuser().isString() ? att->iuser().stringValue() : "(add)");
    }
    void loggedInUsersCollectionViewCellDidCloseShiftButtonTappedForAttendance(
        LoggedInUsersCollectionViewCell&, const std::shared_ptr<Attendance>& att) override {
        closed.push_back(att->iuser().stringValue());
    }
};

// What the main screen hears when the container of the screen goes.
class ContainerListener : public ns::Object, public TopContainerViewControllerDelegate {
public:
    int dismissals = 0;
    std::shared_ptr<ns::Object> returned;
    void topContainerViewControllerDidDismissedForViewControllerWithReturnedObject(
        TopContainerViewController&, const std::shared_ptr<ui::ViewController>&,
        const std::shared_ptr<ns::Object>& object) override {
        ++dismissals;
        returned = object;
    }
};

std::string tr(const std::string& key) {
    return NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(key);
}

class LoggedInUsersScreenTest : public AttendanceScreenTest {
protected:
    void SetUp() override {
        AttendanceScreenTest::SetUp();
        ns::Clock::setCurrent(clock);
        Globals::sharedSingletonInstance()->setGlobalsDelegate(sessionObject);
        ns::UserDefaults::standard().removeObjectForKey("LastLoginUser");
        ns::UserDefaults::standard().removeObjectForKey("LastLoginStore");
        PinSecurityViewController::resetAttemptLimiters();
        rawExecute(
            "INSERT INTO iuser (code, descr, country, password, type) VALUES "
            "('U2', 'Nikos Georgiou', 'GR', 'pw2', 1), ('U3', 'Eleni Dimou', 'GR', 'pw3', 1)");
        rawExecute("UPDATE iuser SET password = 'pw1', type = 1 WHERE code = 'U1'");
        rawExecute(
            "INSERT INTO store (code, descr, country, vatcat, active, req_pass_iuser) VALUES "
            "('S3', 'Glyfada Mall', 'GR', 1, 1, 2), ('S4', 'Kifisia Corner', 'GR', 1, 1, 1)");
        previousExit = ui::Application::sharedApplication().setExitHandler([this](int) { ++exits; });
    }
    void TearDown() override {
        ZOVProgressHUD::dismiss();
        ui::Application::sharedApplication().setExitHandler(previousExit);
        users.reset();
        container.reset();
        AttendanceScreenTest::TearDown();
    }

    // Open attendances of the device: (attid, user, store, start).
    struct Open {
        std::int64_t attid;
        const char* user;
        const char* store;
        const char* start;
    };
    // Writes the attendances and makes the first one's current: the session takes the others from the device.
    void session(const std::vector<Open>& opens) {
        for (const Open& o : opens)
            rawExecute("INSERT INTO attendance (attid, pda, store, iuser, category, start) VALUES (" +
                       std::to_string(o.attid) + ", 'PDA-A1', '" + o.store + "', '" + o.user + "', 0, '" + o.start +
                       "')");
        for (const auto& a : Attendance::fetchAttendancesForType(3, opens.front().user, ""))
            if (a->attid() == Value(opens.front().attid)) GlobalsDelegateObject::applyCurrentAttendance(a);
        ASSERT_TRUE(GlobalsDelegateObject::currentAttendance());
    }
    static std::shared_ptr<Attendance> of(const std::string& user) {
        return GlobalsDelegateObject::attendanceForUser(user);
    }

    // The screen in a container over a plain screen, as the main screen presents it: style 0, no bar, insets.
    void present(const char* skin = testsupport::kScreenSkins[0],
                 const testsupport::ScreenForm& form = testsupport::kScreenForms[0]) {
        screens.openWindow(skin, form);
        host = ZOVViewController::create<ZOVViewController>();
        screens.showInWindow(host);
        users = ZOVViewController::newFromStoryboard<LoggedInUsersViewController>();
        users->setUserCellDelegate(cardListener);
        users->setDidOpenedFromUser(true);
        container = TopContainerViewController::newWithVC(users, TopContainerViewController::kPresentationCentered,
                                                          nullptr, false, ui::EdgeInsets{22, 10, 10, 10});
        container->addDelegate(containerListener);
        container->presentFromViewController(host, false);
        settle();
    }
    void settle(double seconds = 1.0) {
        ui::EventInjector::wait(seconds);
        screens.pump();
        if (screens.window) screens.window->layoutIfNeeded();
    }
    // Runs the main loop until the condition holds (a switch passes through a background queue).
    bool waitFor(const std::function<bool()>& condition) {
        const bool met = ns::RunLoop::main().runUntil(condition, 10.0);
        screens.pump();
        return met;
    }

    std::shared_ptr<LoggedInUsersCollectionViewCell> card(const std::string& user) {
        auto list = users->loggedInUsersCollectionView();
        for (const auto& cell : list->visibleCells()) {
            auto c = std::dynamic_pointer_cast<LoggedInUsersCollectionViewCell>(cell);
            if (!c) continue;
            const auto& att = c->attendance();
            const std::string code = att && att->iuser().isString() ? att->iuser().stringValue() : "(add)";
            if (code == user) return c;
        }
        return nullptr;
    }
    std::vector<std::vector<std::string>> sectionUsers() {
        std::vector<std::vector<std::string>> out;
        for (const auto& section : users->sectionsMutableArray()) {
            out.emplace_back();
            for (const auto& att : section)
                out.back().push_back(att->attid().isNull() ? "(add)" : att->iuser().stringValue());
        }
        return out;
    }
    void tapView(const std::shared_ptr<ui::View>& view) {
        ASSERT_TRUE(view);
        screens.window->layoutIfNeeded();
        const ui::Rect frame = view->convertRectToView(view->bounds(), screens.window.get());
        ui::EventInjector::tap(*screens.window, ui::Point(frame.midX(), frame.midY()));
        screens.pump();
    }
    // A tap on the card away from its buttons (its name).
    void tapCard(const std::string& user) {
        auto c = card(user);
        ASSERT_TRUE(c) << user;
        tapView(c->isAddCard() ? std::static_pointer_cast<ui::View>(c->addView())
                               : std::static_pointer_cast<ui::View>(c->userNameLabel()));
    }
    void tapClose(const std::string& user) {
        auto c = card(user);
        ASSERT_TRUE(c) << user;
        tapView(c->closeShiftButton());
        settle();
    }
    void answerAlert(const char* buttonKey) {
        auto alert = shownAlert();
        ASSERT_TRUE(alert);
        const std::string title = tr(buttonKey);
        for (const auto& action : alert->actions()) {
            if (action->title().value_or("") == title) {
                alert->tapAction(action);
                settle();
                return;
            }
        }
        FAIL() << "no action " << buttonKey;
    }
    template <class T>
    std::shared_ptr<T> shown() {
        for (ui::ViewControllerPtr vc = screens.window->rootViewController(); vc; vc = vc->presentedViewController()) {
            auto top = std::dynamic_pointer_cast<TopContainerViewController>(vc);
            auto inside = top ? top->containerZOVViewController() : vc;
            if (auto found = std::dynamic_pointer_cast<T>(inside)) return found;
        }
        return nullptr;
    }
    void typeAndReturn(const std::string& text) {
        ASSERT_TRUE(ui::EventInjector::typeText(text));
        settle(0.05);
        ASSERT_TRUE(ui::EventInjector::typeText("\n"));
        settle();
    }
    bool sessionHolds(const std::string& user) { return of(user) != nullptr; }
    static bool finished(std::int64_t attid) {
        return rawScalar("SELECT count(*) FROM attendance WHERE finish IS NOT NULL AND attid = " +
                         std::to_string(attid)) == 1;
    }

    std::shared_ptr<GlobalsDelegateObject> sessionObject = std::make_shared<GlobalsDelegateObject>();
    std::shared_ptr<CardListener> cardListener = std::make_shared<CardListener>();
    std::shared_ptr<ContainerListener> containerListener = std::make_shared<ContainerListener>();
    std::shared_ptr<ZOVViewController> host;
    std::shared_ptr<LoggedInUsersViewController> users;
    std::shared_ptr<TopContainerViewController> container;
    ui::Application::ExitHandler previousExit;
    int exits = 0;
};

TEST_F(LoggedInUsersScreenTest, TheSceneOfTheUsersStoryboard) {
    auto scene = ZOVViewController::newFromStoryboard<LoggedInUsersViewController>();
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->nibName(), "LoggedInUsersViewController");
    scene->loadViewIfNeeded();
    EXPECT_TRUE(scene->loggedInUsersCollectionView());
    EXPECT_TRUE(scene->storeLabel());
    EXPECT_TRUE(scene->topView());
    EXPECT_FALSE(scene->addButton()) << "the skin takes the add button away";
    for (const char* nib :
         {LoggedInUsersCollectionViewCell::kPhoneNibName, LoggedInUsersCollectionViewCell::kTabletNibName}) {
        auto cell = LoggedInUsersCollectionViewCell::newFromXibName<LoggedInUsersCollectionViewCell>(std::string(nib));
        ASSERT_TRUE(cell) << nib;
        EXPECT_TRUE(cell->userPhotoButton() && cell->closeShiftButton() && cell->userNameLabel() &&
                    cell->storeDescrLabel() && cell->startShiftLabel() && cell->startShiftDataLabel() &&
                    cell->addImageView() && cell->containerView() && cell->mainView() && cell->addView())
            << nib;
    }
}

// Two active attendances of today (the current one marked) and one of yesterday: on a phone the sections are the
// two users and the earlier day's under its header; a tablet adds the add card after the active ones. The earlier
// day's card cannot be selected but can be closed, and names its store.
TEST_F(LoggedInUsersScreenTest, SectionsAndCards) {
    session({{1, "U1", "S1", kToday}, {2, "U2", "S1", "2026-01-05 10:30:00"}, {3, "U3", "S1", kYesterday}});
    const struct {
        const testsupport::ScreenForm& form;
        std::vector<std::vector<std::string>> sections;
    } cases[] = {
        {testsupport::kScreenForms[0], {{"U2", "U1"}, {"U3"}}},
        {testsupport::kScreenForms[1], {{"U2", "U1", "(add)"}, {"U3"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form.name);
        present(testsupport::kScreenSkins[0], c.form);
        EXPECT_EQ(sectionUsers(), c.sections);
        EXPECT_TRUE(users->shouldClose());
        EXPECT_EQ(users->zovNavigationItem()->leftNavigationItemType(), ZOVNavigationItemMethods::kClose);
        EXPECT_EQ(users->zovNavigationItem()->titleKey(), "loggedInUsersTitle");
        EXPECT_TRUE(card("U1")->isCurrentUser());
        EXPECT_FALSE(card("U2")->isCurrentUser());
        EXPECT_EQ(card("U1")->userNameLabel()->text(), "Maria Papadopoulou");
        auto earlier = card("U3");
        ASSERT_TRUE(earlier);
        EXPECT_EQ(earlier->storeDescrLabel()->text(), "Athens Centre");
        EXPECT_FALSE(earlier->tapPress()->isEnabled());
        EXPECT_FALSE(earlier->userPhotoButton()->isEnabled());
        EXPECT_TRUE(earlier->closeShiftButton()->isEnabled());
        const bool phone = c.form.idiom == ui::UserInterfaceIdiom::Phone;
        auto header = users->loggedInUsersCollectionView()->supplementaryViewForElementKind(
            ui::kCollectionElementKindSectionHeader, ns::IndexPath{1, 0});
        EXPECT_EQ(header != nullptr, phone);
        EXPECT_EQ(static_cast<bool>(users->editButtonView()), phone) << "the floating add button is a phone's";
        if (!phone) {
            auto add = card("(add)");
            ASSERT_TRUE(add);
            EXPECT_TRUE(add->addView() && !add->addView()->isHidden());
            EXPECT_TRUE(add->mainView()->isHidden());
        }
        // The earlier day's card: a tap selects nothing.
        tapCard("U3");
        settle();
        EXPECT_TRUE(cardListener->selected.empty());
        EXPECT_EQ(GlobalsDelegateObject::currentAttendance(), of("U1"));
    }
}

// The start line: day, short month and time in this year; the full date and time for a start in an earlier year.
TEST_F(LoggedInUsersScreenTest, TheStartShowsTheYearOnlyForAnEarlierYear) {
    session({{1, "U1", "S1", kToday}, {3, "U3", "S1", kLastYear}});
    present();
    ASSERT_TRUE(card("U1") && card("U3"));
    const std::string caption = tr("buttonAttendanceStartShift") + ": ";
    const ns::Date today = gmt(kToday);
    const ns::Date lastYear = gmt(kLastYear);
    EXPECT_EQ(card("U1")->storeDescrLabel()->text(),
              caption + DateTimeMethods::getDisplayDateMonthStringFromDate(today, true).value_or("") + " " +
                  GlobalFormatters::displayTimeFormatter()->stringFromDate(today));
    EXPECT_EQ(card("U3")->startShiftLabel()->text(),
              caption + DateTimeMethods::getDisplayDateTimeStringFromDate(lastYear, true).value_or(""));
    EXPECT_NE(card("U3")->startShiftLabel()->text().find("2025"), std::string::npos);
    EXPECT_EQ(card("U1")->storeDescrLabel()->text().find("2026"), std::string::npos);
}

// A tap on another user's card (no check in the store) makes that user current and closes the screen with the
// attendance.
TEST_F(LoggedInUsersScreenTest, ATapSwitchesTheUser) {
    session({{1, "U1", "S1", kToday}, {2, "U2", "S1", kToday}});
    present();
    EXPECT_TRUE(sessionObject->pauseUserIdleTimer()) << "the idle timer rests while the screen shows";
    tapCard("U2");
    ASSERT_TRUE(waitFor([&] { return containerListener->dismissals > 0; }));
    settle();
    EXPECT_FALSE(sessionObject->pauseUserIdleTimer());
    EXPECT_EQ(GlobalsDelegateObject::currentAttendance(), of("U2"));
    EXPECT_EQ(containerListener->returned, of("U2"));
    EXPECT_EQ(cardListener->selected, (std::vector<std::string>{"U2"})) << "the user button hears it too";
    EXPECT_FALSE(ZOVProgressHUD::isVisible());
}

// Closing one of two attendances of today asks nothing, saves the finish now and removes the attendance; the other
// user goes on (current when the closed one was).
TEST_F(LoggedInUsersScreenTest, ClosingOneOfTwo) {
    const struct {
        const char* closed;
        const char* currentAfter;
    } cases[] = {{"U2", "U1"}, {"U1", "U2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.closed);
        rawExecute("DELETE FROM attendance");
        rawExecute("DELETE FROM attendance_log");
        sessionObject = std::make_shared<GlobalsDelegateObject>();
        Globals::sharedSingletonInstance()->setGlobalsDelegate(sessionObject);
        session({{1, "U1", "S1", kToday}, {2, "U2", "S1", kToday}});
        present();
        const std::int64_t attid = of(c.closed)->attid().integerValue();
        tapClose(c.closed);
        EXPECT_FALSE(shownAlert()) << "no confirmation";
        EXPECT_TRUE(finished(attid));
        EXPECT_EQ(rawScalar("SELECT count(*) FROM attendance_log WHERE attid = " + std::to_string(attid)), 1);
        EXPECT_FALSE(sessionHolds(c.closed));
        EXPECT_EQ(GlobalsDelegateObject::currentAttendance(), of(c.currentAfter));
        EXPECT_FALSE(users->isWaitingForSending());
        EXPECT_EQ(sectionUsers(), (std::vector<std::vector<std::string>>{{c.currentAfter}}));
        settle(10);
        EXPECT_EQ(exits, 0);
    }
}

// Closing the only attendance of today: the confirmation, the finish saved, "progressSendingAttendance" while the
// screen waits for the synchroniser's report of the sent row or for 60 seconds; then the attendance leaves the
// session and the program ends after "progressTerminatingApp".
TEST_F(LoggedInUsersScreenTest, ClosingTheLastOfTodayWaitsForTheSendingThenEnds) {
    const struct {
        const char* name;
        bool reported;  // the synchroniser reports the row sent; otherwise 60 seconds pass
    } cases[] = {{"reported", true}, {"timed out", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exits = 0;
        rawExecute("DELETE FROM attendance");
        rawExecute("DELETE FROM attendance_log");
        sessionObject = std::make_shared<GlobalsDelegateObject>();
        Globals::sharedSingletonInstance()->setGlobalsDelegate(sessionObject);
        session({{1, "U1", "S1", kToday}});
        present();
        std::vector<std::string> moduleNotices;
        auto added = ns::NotificationCenter::defaultCenter().addObserver(
            SYNC_ADD_NOTIF_CENTER, Value(),
            [&](const ns::Notification& n) { moduleNotices.push_back("+" + n.object.stringValue()); });
        auto removed = ns::NotificationCenter::defaultCenter().addObserver(
            SYNC_REMOVE_NOTIF_CENTER, Value(),
            [&](const ns::Notification& n) { moduleNotices.push_back("-" + n.object.stringValue()); });

        tapClose("U1");
        auto alert = shownAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), tr("alertTitleCloseLastAttendance"));
        EXPECT_FALSE(finished(1)) << "nothing before the answer";
        answerAlert("buttonYes");
        EXPECT_TRUE(finished(1));
        EXPECT_TRUE(users->isWaitingForSending());
        EXPECT_FALSE(users->shouldClose());
        EXPECT_TRUE(ZOVProgressHUD::isVisible());
        EXPECT_EQ(ZOVProgressHUD::status(), "progressSendingAttendance");
        EXPECT_EQ(moduleNotices, (std::vector<std::string>{"+attendance"}));

        // A report before the row was sent, and one of another module, do not end the wait.
        ns::NotificationCenter::defaultCenter().post(SYNC_POST_NOTIF, Value("attendance"));
        rawExecute("UPDATE attendance_log SET log_transfer = 1 WHERE attid = 1");
        ns::NotificationCenter::defaultCenter().post(SYNC_POST_NOTIF, Value("customer"));
        settle(30);
        EXPECT_TRUE(users->isWaitingForSending());
        EXPECT_TRUE(sessionHolds("U1"));
        if (c.reported) {
            ns::NotificationCenter::defaultCenter().post(SYNC_POST_NOTIF, Value("attendance"));
        } else {
            settle(30);
        }
        screens.pump();
        EXPECT_FALSE(users->isWaitingForSending());
        EXPECT_FALSE(users->autoCloseTimer());
        EXPECT_FALSE(sessionHolds("U1"));
        EXPECT_FALSE(GlobalsDelegateObject::currentAttendance());
        EXPECT_EQ(moduleNotices, (std::vector<std::string>{"+attendance", "-attendance"}));
        EXPECT_EQ(ZOVProgressHUD::status(), "progressTerminatingApp");
        EXPECT_EQ(exits, 0);
        settle(3.0);
        settle(2.0);
        EXPECT_EQ(exits, 1) << "the program ends after the terminating indicator";
        ns::NotificationCenter::defaultCenter().removeObserver(added);
        ns::NotificationCenter::defaultCenter().removeObserver(removed);
    }
}

// The wait removes the attendance it waited for, not whatever is current when it ends: here the current user is one
// of an earlier day, and closing the other user's only attendance of today must leave that user current and the
// program running.
TEST_F(LoggedInUsersScreenTest, TheWaitRemovesTheClosedAttendanceNotTheCurrentOne) {
    session({{3, "U3", "S1", kYesterday}, {1, "U1", "S1", kToday}});
    ASSERT_EQ(GlobalsDelegateObject::currentAttendance(), of("U3"));
    present();
    tapClose("U1");
    answerAlert("buttonYes");
    ASSERT_TRUE(users->isWaitingForSending());
    EXPECT_EQ(users->closingAttendance()->attid(), Value(1));
    settle(61);
    EXPECT_FALSE(sessionHolds("U1"));
    EXPECT_TRUE(sessionHolds("U3"));
    EXPECT_EQ(GlobalsDelegateObject::currentAttendance(), of("U3"));
    settle(5);
    EXPECT_EQ(exits, 0);
}

// An earlier day's attendance is closed through the end screen, shown with its proposed finish; its cancel leaves
// the attendance open; its button closes it (no confirmation, the other user goes on).
TEST_F(LoggedInUsersScreenTest, AnEarlierDaysAttendanceShowsTheEndScreen) {
    session({{1, "U1", "S1", kToday}, {3, "U3", "S1", kYesterday}});
    present();
    tapClose("U3");
    EXPECT_FALSE(shownAlert());
    auto end = shown<AttendanceEndViewController>();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->selectedFinishDate(), gmt("2026-01-04 09:01:00"));
    // Its Cancel, in its bar.
    auto item = end->zovNavigationItem()->leftBarButtonAtIndex(0);
    ASSERT_TRUE(item);
    auto cancel = item->customView() ? item->customView() : item->itemView();
    ASSERT_TRUE(cancel && cancel->window()) << "the bar's Cancel is shown";
    tapView(cancel);
    settle();
    EXPECT_FALSE(shown<AttendanceEndViewController>());
    EXPECT_FALSE(finished(3));
    EXPECT_TRUE(sessionHolds("U3"));

    tapClose("U3");
    end = shown<AttendanceEndViewController>();
    ASSERT_TRUE(end);
    tapView(end->doneButton());
    settle();
    EXPECT_TRUE(finished(3));
    EXPECT_FALSE(sessionHolds("U3"));
    EXPECT_FALSE(shown<AttendanceEndViewController>());
    EXPECT_FALSE(users->isWaitingForSending());
    EXPECT_EQ(GlobalsDelegateObject::currentAttendance(), of("U1"));
}

// In a store that asks the PIN (req_pass_iuser 2), a tap on a user's card shows the PIN screen first: a user with a
// PIN policy types the PIN, one without types the password; a right one makes the user current and closes the
// screen. The screen has no close item in such a store.
TEST_F(LoggedInUsersScreenTest, APinStoreAsksBeforeSwitching) {
    apptest::saveRow<IuserPinPolicy>({{"code", Value("PA")},
                                      {"descr", Value("PA")},
                                      {"type", Value(0)},
                                      {"min_alphanumeric", Value(4)},
                                      {"allow_last_pin", Value(0)},
                                      {"days_expired", Value(0)},
                                      {"idle_time", Value(300)}});
    rawExecute("UPDATE iuser SET pin_policy = 'PA' WHERE code = 'U2'");
    NEBOrmClass::uncacheAllModelsDictionary();
    ASSERT_TRUE(Iuser::cachedIuserWithCode("U2")->applySecurityPin("bird", nullptr));
    const struct {
        const char* user;
        const char* secret;
        std::uint64_t mode;
    } cases[] = {{"U2", "bird", PinSecurityViewController::kModeVerify},
                 {"U3", "pw3", PinSecurityViewController::kModePassword}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        rawExecute("DELETE FROM attendance");
        sessionObject = std::make_shared<GlobalsDelegateObject>();
        Globals::sharedSingletonInstance()->setGlobalsDelegate(sessionObject);
        containerListener->dismissals = 0;
        session({{1, "U1", "S3", kToday}, {2, c.user, "S3", kToday}});
        present();
        EXPECT_NE(users->zovNavigationItem()->leftNavigationItemType(), ZOVNavigationItemMethods::kClose);
        tapCard(c.user);
        auto pin = shown<PinSecurityViewController>();
        ASSERT_TRUE(pin);
        EXPECT_EQ(pin->pinVCType(), c.mode);
        EXPECT_EQ(GlobalsDelegateObject::currentAttendance(), of("U1")) << "nothing before the check";
        typeAndReturn(c.secret);
        ASSERT_TRUE(waitFor([&] { return containerListener->dismissals > 0; }));
        EXPECT_EQ(GlobalsDelegateObject::currentAttendance(), of(c.user));
    }
}

// A store that wants the user's password (req_pass_iuser 1): the current user's own card passes; another user's
// card asks that user's password before it is selected; closing one of two asks the password and then reaches the
// screen without a second tap; closing today's only active attendance asks nothing at the card.
TEST_F(LoggedInUsersScreenTest, APasswordStoreAsksTheCardUsersPassword) {
    const struct {
        const char* name;
        std::vector<Open> opens;
        const char* user;
        bool close;
        bool asked;
    } cases[] = {
        {"own card", {{1, "U1", "S4", kToday}, {2, "U2", "S4", kToday}}, "U1", false, false},
        {"another user's card", {{1, "U1", "S4", kToday}, {2, "U2", "S4", kToday}}, "U2", false, true},
        {"closing one of two", {{1, "U1", "S4", kToday}, {2, "U2", "S4", kToday}}, "U2", true, true},
        {"closing the only active", {{1, "U1", "S4", kToday}, {3, "U3", "S4", kYesterday}}, "U1", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rawExecute("DELETE FROM attendance");
        sessionObject = std::make_shared<GlobalsDelegateObject>();
        Globals::sharedSingletonInstance()->setGlobalsDelegate(sessionObject);
        cardListener->selected.clear();
        cardListener->closed.clear();
        session(c.opens);
        present();
        if (c.close) {
            tapClose(c.user);
        } else {
            tapCard(c.user);
            settle();
        }
        auto& heard = c.close ? cardListener->closed : cardListener->selected;
        auto pin = shown<PinSecurityViewController>();
        EXPECT_EQ(static_cast<bool>(pin), c.asked);
        if (pin) {
            EXPECT_EQ(pin->pinVCType(), PinSecurityViewController::kModePassword);
            EXPECT_EQ(pin->iuser()->code(), Value(c.user)) << "the card user's password";
            EXPECT_TRUE(heard.empty()) << "nothing before the password";
            typeAndReturn(std::string("pw") + (c.user + 1));
        }
        EXPECT_EQ(heard, (std::vector<std::string>{c.user}));
        if (shownAlert()) answerAlert("buttonNo");
        // A switch passes through a background queue: let it end before the next case.
        waitFor([] { return ZOVProgressHUD::status().empty(); });
    }
}

// Switching to another user of a password store, typed on a keyboard as in the program's window: the prompt asks
// for the password, shows what is typed in its one editing field, and after a wrong try takes the keyboard again in
// that same field; the right password switches. Both skins, phone and tablet.
TEST_F(LoggedInUsersScreenTest, TheSwitchingPasswordPromptTakesWhatIsTypedInOneField) {
    std::function<int(const ui::ViewPtr&)> editingFields = [&](const ui::ViewPtr& view) {
        auto field = std::dynamic_pointer_cast<ui::TextField>(view);
        int count = field && field->isEditing() ? 1 : 0;
        for (const auto& sub : view->subviews()) count += editingFields(sub);
        return count;
    };
    auto press = [this](const std::string& keys) {
        for (char key : keys) {
            ui::EventInjector::pressHardwareKey(*screens.window, ui::KeyPress{std::string(1, key), std::nullopt});
            settle(0.05);
        }
    };
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string name = std::string("users-switch-password-") + skin + "-" + form.name;
            SCOPED_TRACE(name);
            rawExecute("DELETE FROM attendance");
            sessionObject = std::make_shared<GlobalsDelegateObject>();
            Globals::sharedSingletonInstance()->setGlobalsDelegate(sessionObject);
            PinSecurityViewController::resetAttemptLimiters();
            cardListener->selected.clear();
            session({{1, "U1", "S4", kToday}, {2, "U2", "S4", kToday}});
            present(skin, form);
            tapCard("U2");
            settle();
            auto pin = shown<PinSecurityViewController>();
            ASSERT_TRUE(pin);
            EXPECT_EQ(pin->pinTitleLabel()->text(), tr("messageApplyPassword"));
            EXPECT_EQ(tr("messageApplyPassword").find("administrator"), std::string::npos);
            auto field = pin->selectedTextField();
            ASSERT_TRUE(field);
            EXPECT_TRUE(field->isFirstResponder());
            EXPECT_EQ(editingFields(screens.window), 1);
            press("pw");
            EXPECT_EQ(field->text(), "pw") << "the first characters typed reach the box";
            auto typed = screens.shoot(name + "-typed");
            EXPECT_TRUE(typed.isClean()) << typed.summary();
            press("9\n");
            settle();
            EXPECT_EQ(field->text(), "");
            EXPECT_TRUE(field->isFirstResponder());
            EXPECT_EQ(editingFields(screens.window), 1) << "one caret after a wrong try";
            press("pw");
            EXPECT_EQ(field->text(), "pw");
            auto again = screens.shoot(name + "-again");
            EXPECT_TRUE(again.isClean()) << again.summary();
            press("2\n");
            settle();
            EXPECT_EQ(cardListener->selected, (std::vector<std::string>{"U2"}));
            waitFor([] { return ZOVProgressHUD::status().empty(); });
        }
    }
    screens.writeFindings();
}

// The floating add button (phone) and the add card (tablet) open the login; a good login makes the new user current
// and the screen stays open with its close item enabled.
TEST_F(LoggedInUsersScreenTest, AddingAUserThroughTheLogin) {
    // The device and the store count as set up, so that the login ends at once.
    for (const char* code : {kDevice, "S1"}) ASSERT_TRUE(SetupIpad::setSetupCompletedForKeyCode(code, "", nullptr));
    for (const auto& form : testsupport::kScreenForms) {
        SCOPED_TRACE(form.name);
        rawExecute("DELETE FROM attendance");
        sessionObject = std::make_shared<GlobalsDelegateObject>();
        Globals::sharedSingletonInstance()->setGlobalsDelegate(sessionObject);
        session({{1, "U1", "S1", kToday}, {2, "U2", "S1", kToday}});
        present(testsupport::kScreenSkins[0], form);
        if (form.idiom == ui::UserInterfaceIdiom::Phone) {
            ASSERT_TRUE(users->editButtonView());
            tapView(std::static_pointer_cast<ui::View>(users->editButtonView()->actionButton()));
            settle();
        } else {
            tapCard("(add)");
            settle();
        }
        // Under load the login may come up a little later than the settling time.
        ASSERT_TRUE(waitFor([&] { return shown<UserLoginViewController>() != nullptr; }));
        auto login = shown<UserLoginViewController>();
        ASSERT_TRUE(login);
        EXPECT_EQ(login->delegate().get(), static_cast<UserLoginViewControllerDelegate*>(users.get()));
        // A phone slides the login up from the bottom; a tablet centres it, 600 x 400, 80 points from the top.
        auto loginContainer = login->topContainerViewController();
        ASSERT_TRUE(loginContainer);
        if (form.idiom == ui::UserInterfaceIdiom::Phone) {
            EXPECT_EQ(loginContainer->selectedPresentationStyle(), TopContainerViewController::kPresentationFromBottom);
        } else {
            EXPECT_EQ(loginContainer->selectedPresentationStyle(), TopContainerViewController::kPresentationCentered);
            EXPECT_EQ(loginContainer->customSize(), (ui::Size{600, 400}));
            EXPECT_DOUBLE_EQ(loginContainer->customEdgeInsets().top, 80);
        }
        // The login ends with a new attendance of U3 (what its button does once the checks pass).
        rawExecute(
            "INSERT INTO attendance (attid, pda, store, iuser, category, start) VALUES "
            "(7, 'PDA-A1', 'S1', 'U3', 0, '2026-01-05 11:00:00')");
        auto added = Attendance::fetchAttendancesForType(3, "U3", "").front();
        login->checkAndDismissUserLoginVCWithAttendance(added);
        ASSERT_TRUE(waitFor([&] { return !shown<UserLoginViewController>(); }));
        settle();
        EXPECT_FALSE(shown<UserLoginViewController>());
        EXPECT_EQ(GlobalsDelegateObject::currentAttendance(), added);
        EXPECT_TRUE(users->shouldClose());
        EXPECT_EQ(containerListener->dismissals, 0) << "the screen stays";
        const auto active = sectionUsers().front();
        EXPECT_NE(std::find(active.begin(), active.end(), "U3"), active.end()) << "the new user has a card";
    }
}

// Every look in both skins on a phone and a tablet passes the audit.
TEST_F(LoggedInUsersScreenTest, PicturesPassTheAudit) {
    const struct {
        const char* name;
        std::vector<Open> opens;
    } looks[] = {
        {"users-one", {{1, "U1", "S1", kToday}}},
        {"users-two-and-earlier", {{1, "U1", "S1", kToday}, {2, "U2", "S1", kToday}, {3, "U3", "S1", kLastYear}}},
    };
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            for (const auto& look : looks) {
                const std::string name = std::string(look.name) + "-" + skin + "-" + form.name;
                SCOPED_TRACE(name);
                rawExecute("DELETE FROM attendance");
                sessionObject = std::make_shared<GlobalsDelegateObject>();
                Globals::sharedSingletonInstance()->setGlobalsDelegate(sessionObject);
                session(look.opens);
                present(skin, form);
                const auto report = screens.shoot(name);
                EXPECT_TRUE(report.isClean()) << report.summary();
            }
        }
    }
    screens.writeFindings();
}

}  // namespace

namespace {

// A long press on another user's photo opens the photo choices at once, even where the store wants the password.
TEST_F(LoggedInUsersScreenTest, ALongPressOnThePhotoOpensThePhotoChoices) {
    session({{1, "U1", "S4", kToday}, {2, "U2", "S4", kToday}});
    present();
    auto c = card("U2");
    ASSERT_TRUE(c);
    const ui::Rect frame =
        c->userPhotoButton()->convertRectToView(c->userPhotoButton()->bounds(), screens.window.get());
    ui::EventInjector::longPress(*screens.window, ui::Point(frame.midX(), frame.midY()), 0.8);
    settle();
    auto sheet = shownAlert();
    ASSERT_TRUE(sheet) << "the choices are shown";
    EXPECT_EQ(sheet->preferredStyle(), ui::AlertControllerStyle::ActionSheet);
    EXPECT_FALSE(shown<PinSecurityViewController>());
    EXPECT_TRUE(cardListener->selected.empty());
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
