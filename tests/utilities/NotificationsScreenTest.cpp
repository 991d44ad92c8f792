// The reminder screen and its custom panel: the periods offered for an event three hours ahead and for one that
// has begun, a chosen period dropped when the event moves, the keypad's and the unit bar's limit, the custom text
// per device, the form's save (new record, existing record read back first, never opened with the date kept or
// moved), the phone's panel with its own title and Done button. Pictures in both skins at phone and tablet size
// under build/screens/reminders/, held to the screen audit.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "Categories/NSStringTranslationAdditions.h"
#include "DataPicker/NumPadViewController.h"
#include "EditTableViewController/EditTableViewCell.h"
#include "EditTableViewController/EditTableViewController.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "ScreenForms.h"
#include "TestFonts.h"
#include "ViewClasses/SegmentedButtonsView.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/Bundle.h"
#include "ns/ProcessInfo.h"
#include "ns/UserDefaults.h"
#include "records/AppImageGroups.h"
#include "records/At.h"
#include "records/ToDoTran.h"
#include "ui/EventInjector.h"
#include "ui/UserNotificationCenter.h"
#include "ui/Window.h"
#include "utilities/LocalNotificationsManager.h"
#include "utilities/NotificationsViewController.h"

namespace {
namespace ORVAN_TEST_FILE {

using LNM = LocalNotificationsManager;

// The test clock is set to this instant in SetUp, and inMinutes counts from it, so whether a
// period is past never depends on the real time.
constexpr double kNow = 1773136800;  // 2026-03-10 10:00:00 GMT
// The screens listen for this name and the saves post it. The two must match, or a save schedules
// nothing.
constexpr const char* kAppointmentSaved = "customerActivityNotification";
// The keys of the screen's nine buttons, shortest period first. "0m" is the event's own time and
// "Custom" opens the panel; the others name fixed periods, kept in minutes in the choice ("1d" is
// 1440).
constexpr const char* kAllKeys[] = {"0m", "15m", "30m", "1h", "2h", "1d", "3d", "1w", "Custom"};

class ReminderScreenWindow : public testsupport::ScreenWindow {
public:
    ReminderScreenWindow() : ScreenWindow("reminders") {}
};

// A small appointment form, as the agenda's editor hosts the screen: the "notif" item (no column behind it) with
// the screen as its custom list screen, the appointment in the save list and its update notification.
class ReminderFixtureForm : public EditTableViewController {
public:
    // The test fills in record and reminders before the form's view is built, because
    // buildEditViewController reads both. The form makes notifItem itself.
    std::shared_ptr<At> record;
    std::shared_ptr<NotificationsViewController> reminders;
    std::shared_ptr<EditTableViewItem> notifItem;

    // The base class builds first, then the row is added to section 0. Adding the record as an
    // update model makes updateEditModels save it and post the form's update notification with it.
    void buildEditViewController() override {
        EditTableViewController::buildEditViewController();
        notifItem = EditTableViewItem::initWithColumnName("notif", record);
        notifItem->setCustomListViewController(reminders);
        addCellItem(notifItem, 0);
        addUpdateModel(record);
    }
};

class ReminderScreenTest : public apptest::AppRecordsTest {
protected:
    // Prepares what the screens read while they are built: skins, fonts, images and translations
    // in the bundle, the clock, the system version and one customer. The base class comes first
    // because it provides the database and the clock used below.
    void SetUp() override {
        AppRecordsTest::SetUp();
        const std::filesystem::path bundle = ns::Bundle::main()->bundlePath();
        // Links the real resources into the test's bundle instead of copying them. create_symlink
        // throws if the name already exists, so each test needs a bundle folder without these
        // entries.
        for (const char* resource : {"Colors-Skin.plist", "Fonts-Skin.plist", "Fonts.plist", "FontNames.plist",
                                     "ZV-Images.bundle", "ZVDark-Images.bundle", "en.lproj", "el.lproj"})
            std::filesystem::create_symlink(std::filesystem::path(ORVAN_RESOURCES_DIR) / resource, bundle / resource);
        testsupport::useBundleFonts();
        AppImageGroups::install();
        clock->setNow(ns::Date::fromTimeIntervalSince1970(kNow));
        // The version is process-wide, so it is saved before being replaced and TearDown puts it
        // back for the tests that follow.
        m_versionBefore = ns::ProcessInfo::systemVersion();
        ns::ProcessInfo::setSystemVersion("16.4");
        // The notification centre is shared by the whole process. Reminders left by an earlier
        // test would otherwise be read back here, as several tests reuse the same record ids.
        ui::UserNotificationCenter::currentNotificationCenter().resetForTesting();
        // The customer that appointment() refers to by the code C1.
        apptest::rawExecute(
            "INSERT INTO customer (code, fname, lname, mobile, active) VALUES ('C1', 'Maria', 'Papadopoulou', "
            "'6944000001', 1)");
    }
    // Undoes SetUp in reverse: the windows go first, while the records and settings their screens
    // use still exist, and the base class goes last.
    void TearDown() override {
        screens.TearDown();
        ui::UserNotificationCenter::currentNotificationCenter().resetForTesting();
        ns::ProcessInfo::setSystemVersion(m_versionBefore);
        AppRecordsTest::TearDown();
    }

    // A moment relative to the test's now: 180 gives 13:00 GMT on the same day, and a negative
    // number gives an event that has already begun.
    static ns::Date inMinutes(double minutes) { return ns::Date::fromTimeIntervalSince1970(kNow + minutes * 60); }
    static std::string tr(const char* key) {
        return NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(key);
    }

    // Builds the record in memory only and writes no row. The isNew flag decides how the screen
    // starts: a new record gets the event time preselected, an existing one has its scheduled
    // reminders read back.
    static std::shared_ptr<At> appointment(long long atid, const ns::Date& start, bool isNew) {
        auto at = std::make_shared<At>();
        at->setAtid(ns::Value(atid));
        at->setStart(ns::Value(start));
        at->setCustomer(ns::Value("C1"));
        at->setIsNew(isNew);
        return at;
    }
    // The screen as the appointment editor configures it.
    static std::shared_ptr<NotificationsViewController> screenFor(const std::shared_ptr<NEBOrmModel>& record,
                                                                  const char* column = "start",
                                                                  const char* notification = kAppointmentSaved) {
        // The date column tells the screen which field holds the event's time: "start" for an
        // appointment, "eventdate" for a to-do. The notification name tells it which save to
        // answer.
        auto screen = ZOVViewController::newFromStoryboard<NotificationsViewController>();
        screen->setModelObject(record);
        screen->setModelObjectDateColumnName(column);
        screen->setNotificationName(notification);
        return screen;
    }

    // A new window showing the screen pushed onto a form's navigation controller.
    std::shared_ptr<ZOVNavigationController> show(const char* skin, const testsupport::ScreenForm& form,
                                                  const ui::ViewControllerPtr& screen) {
        // Opens a fresh window even when the test has already opened one. Tests call openWindow
        // before building the screen so that skin and device form are in force by then, and must
        // pass the same form here.
        screens.openWindow(skin, form);
        auto nav = ZOVNavigationController::createWithRoot(ZOVViewController::create<ZOVViewController>());
        screens.showInWindow(nav);
        // Pushed over an empty root, so the screen has something to go back to. Without animation
        // it is in place at once.
        nav->pushViewController(screen, false);
        settle();
        return nav;
    }
    void openWindow(bool phone) {
        screens.openWindow(testsupport::kScreenSkins[0], testsupport::kScreenForms[phone ? 0 : 1]);
    }
    std::shared_ptr<ZOVNavigationController> show(const ui::ViewControllerPtr& screen, bool phone = false) {
        return show(testsupport::kScreenSkins[0], testsupport::kScreenForms[phone ? 0 : 1], screen);
    }
    // Lets animations and queued work finish before anything is checked. The second pump handles
    // what the layout pass itself has queued.
    void settle() {
        ui::EventInjector::wait(1.0);
        screens.pump();
        screens.window->layoutIfNeeded();
        screens.pump();
    }
    // Taps the middle of the view through the window, as a finger would, so a covered or misplaced
    // button is not hit by accident of a direct call. The assertion leaves only this helper: with
    // a null view the failure is recorded and the calling test goes on.
    void tap(const std::shared_ptr<ui::View>& view) {
        ASSERT_TRUE(view);
        // The point is converted from the current frames, so pending layout has to be done first.
        screens.window->layoutIfNeeded();
        const ui::Rect bounds = view->bounds();
        ui::EventInjector::tap(
            *screens.window,
            view->convertPointToView({bounds.size.width / 2, bounds.size.height / 2}, screens.window.get()));
        settle();
    }
    // Waits for the record's choice to be read back (the answer comes through the main queue).
    void waitForChoice(const std::shared_ptr<NotificationsViewController>& screen) {
        ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return screen->hasReadExistingChoice(); }, 10));
    }
    // The reminders pending for the record, read back.
    LNM::ExistingReminders pendingFor(std::int64_t id) {
        // Turns the manager's asynchronous answer into a return value by running the main loop
        // until the callback has come, for at most 10 seconds. It looks up appointments only; a
        // to-do with the same number is a different entry.
        LNM::ExistingReminders answer;
        bool done = false;
        LNM::getExistingLocalNotificationsWithNotificationId(id, LNM::kKindAppointment,
                                                             [&](const LNM::ExistingReminders& existing) {
                                                                 answer = existing;
                                                                 done = true;
                                                             });
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(ns::RunLoop::main().runUntil([&] { return done; }, 10));
        return answer;
    }
    // Schedules through the manager directly, without a screen, to set up a record that already
    // has reminders. The minutes are a dictionary such as {"15m": 15, "Custom": 90}.
    void schedule(const std::shared_ptr<At>& at, const ns::Value& minutes) {
        bool done = false;
        LNM::rescheduleLocalNotificationForModel(at, minutes, [&] { done = true; });
        ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return done; }, 10));
    }
    // The form's save: its update notification for the record, then the reminders' work done.
    void postSave(const std::shared_ptr<NEBOrmModel>& record) {
        // Stands in for the form: the screen learns of a save only through this notification.
        ZOVViewController::sendUpdateNotification(kAppointmentSaved, record, nullptr);
        pendingFor(0);  // operations run in order: this answer comes after the save's
    }

    // A member and not a base class, so the test framework does not call its TearDown; the
    // fixture's own TearDown has to.
    ReminderScreenWindow screens;

private:
    std::string m_versionBefore;
};

// A period is offered only if its reminder would still lie ahead. With 180 minutes left, 120 fits
// and 1440 does not. Five minutes after the start nothing fits, not even the event time or a
// custom period, so the choice is empty and the row has no text.
TEST_F(ReminderScreenTest, PeriodsOfANewAppointmentThreeHoursAheadAndOfOneThatHasBegun) {
    const struct {
        const char* name;
        double startInMinutes;
        std::vector<std::string> enabled;
        ns::Value chosen;
    } cases[] = {
        {"three hours", 180, {"0m", "15m", "30m", "1h", "2h", "Custom"}, ns::Value{{"0m", 0}}},
        {"begun", -5, {}, ns::Value(ns::Dictionary{})},
    };
    for (bool phone : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (phone ? " phone" : " tablet"));
            openWindow(phone);
            auto screen = screenFor(appointment(40, inMinutes(c.startInMinutes), true));
            show(screen, phone);
            for (const char* key : kAllKeys) {
                SCOPED_TRACE(key);
                auto button = screen->buttonForKey(key);
                ASSERT_TRUE(button);
                const bool enabled = std::find(c.enabled.begin(), c.enabled.end(), key) != c.enabled.end();
                EXPECT_EQ(button->isEnabled(), enabled);
                EXPECT_NEAR(button->alpha(), enabled ? 1.0 : NotificationsViewController::kDisabledAlpha, 1e-6);
                // Only the event time is preselected, and only where it can be chosen; the other
                // enabled periods wait for a tap.
                EXPECT_EQ(button->isSelected(), std::string(key) == "0m" && !c.chosen.dictionary().empty());
            }
            EXPECT_EQ(screen->selectedPeriodsMutableDictionary(), c.chosen);
            EXPECT_EQ(screen->displayValue(),
                      c.chosen.dictionary().empty() ? ns::Value() : ns::Value(tr("buttonEventTime")));
        }
    }
}

TEST_F(ReminderScreenTest, ChosenPeriodThatBecomesPastIsDroppedWhenTheEventMoves) {
    openWindow(false);
    // The event is 10140 minutes ahead, a week and an hour, so every fixed period fits at first.
    auto screen = screenFor(appointment(41, inMinutes(7 * 24 * 60 + 60), true));
    show(screen);
    tap(screen->buttonForKey("3d"));
    tap(screen->buttonForKey("15m"));
    EXPECT_EQ(screen->selectedPeriodsMutableDictionary(), (ns::Value{{"0m", 0}, {"15m", 15}, {"3d", 4320}}));
    // The text follows the order of the periods, not of the taps: three days was tapped first but
    // stands last.
    EXPECT_EQ(screen->displayValue(),
              ns::Value(tr("buttonEventTime") + " ," + tr("button15Minutes") + " ," + tr("button3Days")));

    // Now 1500 minutes remain. Three days (4320) no longer fits and must leave both the button and
    // the choice, while 15 minutes stays chosen.
    screen->setCurrentDate(inMinutes(24 * 60 + 60));  // tomorrow
    auto threeDays = screen->buttonForKey("3d");
    EXPECT_FALSE(threeDays->isSelected());
    EXPECT_FALSE(threeDays->isEnabled());
    EXPECT_NEAR(threeDays->alpha(), NotificationsViewController::kDisabledAlpha, 1e-6);
    EXPECT_EQ(screen->selectedPeriodsMutableDictionary(), (ns::Value{{"0m", 0}, {"15m", 15}}));
    // One day is 1440 minutes, just inside the 1500 left.
    EXPECT_TRUE(screen->buttonForKey("1d")->isEnabled());
}

// The limit is number times unit against the minutes left, here 4320. It is checked on both ways
// of changing the product: typing a digit and switching the unit. A refused step leaves number and
// unit as they were.
TEST_F(ReminderScreenTest, TheKeypadAndTheUnitsRefuseWhatWouldRemindBeforeNow) {
    openWindow(false);
    auto screen = screenFor(appointment(42, inMinutes(3 * 24 * 60), true));
    show(screen);
    tap(screen->customNotifButton());
    // The panel fades in over this time, so its alpha is final only after the wait.
    ui::EventInjector::wait(NotificationsViewController::kCustomAnimationSeconds);
    screens.pump();
    EXPECT_DOUBLE_EQ(screen->customNotifView()->alpha(), 1.0);
    auto panel = screen->customReminderVC();
    // Weeks: not even one fits in three days.
    tap(panel->periodSegmentedControl()->getButtonForIndex(3));
    // With no number entered, one whole unit must fit. A week is 10080 minutes, so the bar stays
    // on minutes.
    EXPECT_EQ(panel->periodSegmentedControl()->selectedSegment(), 0u);
    // A day does fit, and segmentValue gives the unit's length in minutes.
    tap(panel->periodSegmentedControl()->getButtonForIndex(2));
    EXPECT_EQ(panel->segmentValue(), 1440);
    auto pad = panel->numPadView();
    pad->typeHardwareKey("5");
    screens.pump();
    EXPECT_EQ(panel->customNotifLabel()->text(), "") << "5 days is more than the three days left";
    // The custom button is on, but without an accepted number there is no "Custom" entry to
    // schedule.
    EXPECT_FALSE(screen->selectedPeriodsMutableDictionary().dictionary().count(ns::Value("Custom")));
    // Two days are 2880 minutes, within the limit. The refused 5 has left nothing behind,
    // otherwise this would read 52.
    pad->typeHardwareKey("2");
    screens.pump();
    EXPECT_EQ(panel->customNotifLabel()->text(), "2");
    EXPECT_EQ(panel->totalMinutes(), ns::Value(2880));
    EXPECT_EQ(screen->selectedPeriodsMutableDictionary()["Custom"], ns::Value(2880));
    EXPECT_EQ(screen->displayValue(), ns::Value(tr("buttonEventTime") + " ,2 " + tr("labelDays")));
    // With 2 entered, hours fit (2 hours) but weeks do not.
    tap(panel->periodSegmentedControl()->getButtonForIndex(3));
    // Two weeks would be 20160 minutes, so the bar stays on days.
    EXPECT_EQ(panel->periodSegmentedControl()->selectedSegment(), 2u);
    tap(panel->periodSegmentedControl()->getButtonForIndex(1));
    // The number 2 is kept and only the unit changes, so the choice falls from 2880 to 120
    // minutes.
    EXPECT_EQ(screen->selectedPeriodsMutableDictionary()["Custom"], ns::Value(120));

    // Turning the custom choice off drops it.
    tap(screen->customNotifButton());
    ui::EventInjector::wait(NotificationsViewController::kCustomAnimationSeconds);
    screens.pump();
    EXPECT_DOUBLE_EQ(screen->customNotifView()->alpha(), 0.0);
    EXPECT_EQ(screen->selectedPeriodsMutableDictionary(), (ns::Value{{"0m", 0}}));
}

// The total is kept in minutes, and the text goes through the units from the largest down. 2880
// divides by 60 too, but days win; 90 divides by nothing larger than a minute. Phones have no
// weeks, so 20160 becomes 14 days there.
TEST_F(ReminderScreenTest, TheCustomTextTakesTheLargestUnitThatDividesIt) {
    const struct {
        std::int64_t minutes;
        bool phone;
        std::string number;
        const char* unitKey;
    } cases[] = {
        {90, false, "90", "labelMinutes"}, {120, false, "2", "labelHours"},  {2880, false, "2", "labelDays"},
        {20160, false, "2", "labelWeeks"}, {20160, true, "14", "labelDays"}, {10080, true, "7", "labelDays"},
        {0, false, "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.minutes) + (c.phone ? " phone" : " tablet"));
        openWindow(c.phone);
        auto panel = ZOVViewController::newFromXib<CustomReminderViewController>();
        // Setting the total also moves the unit bar, which is checked below.
        panel->setTotalMinutesValue(ns::Value(c.minutes));
        // Zero means no custom period: both texts are empty, and the null unit key skips the check
        // of the bar.
        const std::string expected = c.unitKey ? c.number + " " + tr(c.unitKey) : std::string();
        EXPECT_EQ(panel->createCustomNotifStringWithPeriodLabel(true), expected);
        EXPECT_EQ(panel->createCustomNotifString(), c.number);
        if (c.unitKey) {
            auto bar = panel->periodSegmentedControl();
            EXPECT_EQ(bar->getTitleForIndex(bar->selectedSegment()), tr(c.unitKey));
        }
    }
}

// The choice is made while the record is new and saved after the insert has cleared that flag. The
// screen must schedule what was tapped and not treat the record as one whose reminders are still
// to be read.
TEST_F(ReminderScreenTest, SavingANewAppointmentSchedulesItsChoice) {
    openWindow(false);
    auto at = appointment(43, inMinutes(5 * 60), true);
    auto screen = screenFor(at);
    show(screen);
    tap(screen->buttonForKey("1h"));
    at->setIsNew(false);  // the record layer's insert
    postSave(at);
    EXPECT_EQ(pendingFor(43).minutes, (ns::Value{{"0m", 0}, {"1h", 60}}));
    // Another record's save, or another notification, is not this screen's.
    tap(screen->buttonForKey("2h"));
    // The tap on two hours makes the screen's choice differ from what is scheduled. If it answered
    // either of the next two posts, the 2h entry would show up for record 43.
    postSave(appointment(44, inMinutes(5 * 60), false));
    // The right record under the wrong name, the counterpart of the post above.
    ns::NotificationCenter::defaultCenter().post("AgendaToDoTranUpdateNotif", ns::Value(at), ns::Value());
    EXPECT_EQ(pendingFor(43).minutes, (ns::Value{{"0m", 0}, {"1h", 60}}));
}

// Appointments and to-dos are numbered separately, so both can have a 12. The kind keeps their
// reminders apart, which is why the lookup is made twice, once for each kind.
TEST_F(ReminderScreenTest, ATodosScreenSchedulesOnTheTodosNotificationUnderItsOwnKind) {
    openWindow(true);  // the to-do editor makes the screen on phones too
    auto todo = std::make_shared<ToDoTran>();
    todo->setMap(ns::Value(12));
    todo->setEventdate(ns::Value(inMinutes(4 * 60)));
    auto screen = screenFor(todo, "eventdate", "AgendaToDoTranUpdateNotif");
    show(screen, true);
    tap(screen->buttonForKey("30m"));
    todo->setIsNew(false);
    ZOVViewController::sendUpdateNotification("AgendaToDoTranUpdateNotif", todo, nullptr);
    LNM::ExistingReminders toDos;
    bool done = false;
    // Written out here because pendingFor asks for appointments only.
    LNM::getExistingLocalNotificationsWithNotificationId(12, LNM::kKindToDo, [&](const LNM::ExistingReminders& e) {
        toDos = e;
        done = true;
    });
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return done; }, 10));
    EXPECT_EQ(toDos.minutes, (ns::Value{{"0m", 0}, {"30m", 30}}));
    EXPECT_EQ(pendingFor(12).minutes, ns::Value(ns::Dictionary{})) << "appointment 12 has none";
}

// For an existing record the choice arrives later, through the main queue. Until then the screen
// knows nothing of it, and a save that scheduled the empty state would wipe the user's reminders.
TEST_F(ReminderScreenTest, AnExistingAppointmentsChoiceIsReadBackBeforeItIsShownOrSaved) {
    auto at = appointment(12, inMinutes(3 * 24 * 60), false);
    schedule(at, ns::Value{{"15m", 15}, {"Custom", 90}});
    openWindow(false);
    // Opened and saved before the answer has come: the save waits for it and keeps the choice.
    auto early = screenFor(at);
    // Loads the view without running the main loop, so the periods are built while the answer is
    // still outstanding. The two checks below confirm just that state.
    early->loadViewIfNeeded();
    EXPECT_FALSE(early->hasReadExistingChoice());
    ASSERT_FALSE(early->availablePeriodsDictionary().isNil());
    // Sent directly and not through postSave, which would check for reminders before the wait for
    // the choice that follows.
    ZOVViewController::sendUpdateNotification(kAppointmentSaved, at, nullptr);
    waitForChoice(early);
    EXPECT_EQ(pendingFor(12).minutes, (ns::Value{{"15m", 15}, {"Custom", 90}}));

    auto screen = screenFor(at);
    waitForChoice(screen);
    // The text is ready before the view is shown, so a form can fill its row without opening the
    // screen. The stored 90 minutes come back as "90" and the unit.
    EXPECT_EQ(screen->displayValue(), ns::Value(tr("button15Minutes") + " ,90 " + tr("labelMinutes")));
    show(screen);
    EXPECT_TRUE(screen->buttonForKey("15m")->isSelected());
    EXPECT_FALSE(screen->eventTimeButton()->isSelected()) << "an existing record starts from its own choice";
    EXPECT_TRUE(screen->customNotifButton()->isSelected());
    // A stored custom period opens the panel straight away with its number filled in.
    EXPECT_DOUBLE_EQ(screen->customNotifView()->alpha(), 1.0);
    EXPECT_EQ(screen->customReminderVC()->customNotifLabel()->text(), "90");
    // A second tap on a chosen period takes it off, so the save leaves only the custom one.
    tap(screen->buttonForKey("15m"));
    postSave(at);
    EXPECT_EQ(pendingFor(12).minutes, (ns::Value{{"Custom", 90}}));
}

// The screen can be saved without ever having been opened. It then keeps the stored periods and
// applies them to the new date, leaving out those that would be past. The event starts 2880
// minutes ahead; moved close it has 120 left, so 60 stays and 1440 goes.
TEST_F(ReminderScreenTest, SavingWithoutOpeningMovesTheRemindersOnlyWhenTheDateMoved) {
    const struct {
        const char* name;
        bool isNew;
        double movedBy;  // minutes
        ns::Value expected;
        double expectedStart;
    } cases[] = {
        {"date kept", false, 0, ns::Value{{"1h", 60}, {"1d", 1440}}, 2 * 24 * 60},
        {"date moved", false, 24 * 60, ns::Value{{"1h", 60}, {"1d", 1440}}, 3 * 24 * 60},
        // Moved so close that one day before is past: that reminder goes.
        {"moved close", false, -2 * 24 * 60 + 120, ns::Value{{"1h", 60}}, 120},
        {"new record", true, 24 * 60, ns::Value(ns::Dictionary{}), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases use appointment 45, so the reminders of the one before must go.
        ui::UserNotificationCenter::currentNotificationCenter().resetForTesting();
        auto at = appointment(45, inMinutes(2 * 24 * 60), false);
        if (!c.isNew) schedule(at, ns::Value{{"1h", 60}, {"1d", 1440}});
        at->setIsNew(c.isNew);
        auto screen = screenFor(at);
        // A new record has to report its choice as read as well, or this wait would fail in the
        // last case.
        waitForChoice(screen);
        at->setStart(ns::Value(inMinutes(2 * 24 * 60 + c.movedBy)));
        // The record and the screen both get the new date, as when the date is edited in the form.
        screen->setCurrentDate(inMinutes(2 * 24 * 60 + c.movedBy));
        at->setIsNew(false);
        postSave(at);
        const LNM::ExistingReminders existing = pendingFor(45);
        EXPECT_EQ(existing.minutes, c.expected);
        if (c.expectedStart >= 0) {
            ASSERT_TRUE(existing.eventDate);
            EXPECT_DOUBLE_EQ(existing.eventDate->timeIntervalSince1970(),
                             inMinutes(c.expectedStart).timeIntervalSince1970());
        }
        // The periods are built when the view loads. Nil shows that the save took the path of an
        // unopened screen.
        EXPECT_TRUE(screen->availablePeriodsDictionary().isNil()) << "the screen was never opened";
    }
}

// On a phone the panel is presented over the screen in its own navigation controller. What is
// typed stays in the panel until Done hands it over, unlike the tablet's panel, which reports each
// key.
TEST_F(ReminderScreenTest, OnPhonesThePanelHasItsOwnTitleAndDoneButton) {
    openWindow(true);
    // The factory gives no controller while a phone window is open.
    EXPECT_EQ(NotificationsViewController::newViewController(), nullptr) << "no phone class";
    auto screen = screenFor(appointment(46, inMinutes(3 * 60), true));
    show(screen, true);
    tap(screen->customNotifButton());
    auto panel = screen->customReminderVC();
    ASSERT_TRUE(panel->isViewLoaded());
    ASSERT_TRUE(panel->navigationController());
    EXPECT_NE(panel->navigationController()->presentingViewController(), nullptr);
    EXPECT_EQ(panel->periodSegmentedControl()->segments(), 3u) << "no weeks on phones";
    ASSERT_TRUE(panel->doneButton());
    panel->numPadView()->typeHardwareKey("4");
    panel->numPadView()->typeHardwareKey("5");
    screens.pump();
    EXPECT_FALSE(screen->selectedPeriodsMutableDictionary().dictionary().count(ns::Value("Custom")))
        << "the phone's panel reports on Done";
    tap(panel->doneButton());
    // The digits 4 and 5 make 45 in the first unit, minutes, which fits the 180 left.
    EXPECT_EQ(screen->selectedPeriodsMutableDictionary()["Custom"], ns::Value(45));
    // Done must close the panel. It may already have lost its navigation controller by then, so
    // that case counts as closed too.
    EXPECT_EQ(panel->navigationController() ? panel->navigationController()->presentingViewController() : nullptr,
              nullptr);
    EXPECT_EQ(screen->displayValue(), ns::Value(tr("buttonEventTime") + " ,45 " + tr("labelMinutes")));
}

// Goes the whole way round: the row opens the screen, the choice comes back as the row's text, and
// the form's save triggers the scheduling without the test posting anything itself.
TEST_F(ReminderScreenTest, HostedByAFormTheRowShowsTheChoiceAndTheFormsSaveSchedulesIt) {
    openWindow(false);
    auto form = ZOVViewController::newFromXib<ReminderFixtureForm>();
    form->record = std::make_shared<At>();
    form->record->initWithDefaultValues();
    form->record->setStart(ns::Value(inMinutes(2 * 24 * 60)));
    form->record->setCustomer(ns::Value("C1"));
    form->reminders = screenFor(form->record);
    // The same name the screen was given by screenFor; this is the only link between the form's
    // save and the reminders.
    form->setUpdateNotificationName(kAppointmentSaved);
    auto nav = show(form);
    // The row opens the screen.
    auto table = form->getActiveEditTableView();
    ASSERT_TRUE(table);
    std::shared_ptr<EditTableViewCell> row;
    // The row is found by its item and not by its position, so further rows in the form would not
    // matter.
    for (const auto& cell : table->visibleCells())
        if (auto edit = std::dynamic_pointer_cast<EditTableViewCell>(cell);
            edit && edit->editTableViewItem() == form->notifItem)
            row = edit;
    ASSERT_TRUE(row);
    tap(row);
    // The push may be animated, so the loop runs until the screen is on top, for at most 10
    // seconds.
    ASSERT_TRUE(ns::RunLoop::main().runUntil(
        [&] {
            screens.pump();
            return nav->topViewController() == form->reminders;
        },
        10));
    settle();
    tap(form->reminders->buttonForKey("15m"));
    // Going back is what writes the choice's text into the form's item.
    form->reminders->didBackButtonTapped(nullptr);
    settle();
    EXPECT_EQ(form->notifItem->getColumnValue(), ns::Value(tr("buttonEventTime") + " ," + tr("button15Minutes")));
    // The form's save posts its notification with the appointment: its reminders are scheduled.
    EXPECT_EQ(form->updateEditModels(), 1);
    // Read after the save, because the test gives this record no id of its own.
    const std::int64_t atid = form->record->atid().integerValue();
    EXPECT_EQ(pendingFor(atid).minutes, (ns::Value{{"0m", 0}, {"15m", 15}}));
}

// Takes two pictures per phone form, since the panel covers the screen, and one per tablet form,
// where both are seen together. The event is two days ahead, so some periods are shown disabled.
TEST_F(ReminderScreenTest, ScreenAndPanelInBothSkinsAndForms) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const bool phone = form.idiom == ui::UserInterfaceIdiom::Phone;
            screens.openWindow(skin, form);
            auto screen = screenFor(appointment(47, inMinutes(2 * 24 * 60), true));
            show(skin, form, screen);
            tap(screen->buttonForKey("1h"));
            tap(screen->customNotifButton());
            ui::EventInjector::wait(NotificationsViewController::kCustomAnimationSeconds);
            settle();
            // Skin and form are both in the name, so no combination overwrites another's picture.
            const std::string base = std::string(skin) + "-" + form.name;
            if (phone) {
                // The screen, then its panel over it.
                auto panel = screen->customReminderVC();
                panel->numPadView()->typeHardwareKey("3");
                settle();
                const auto report = screens.shoot(base + "-custom-panel");
                EXPECT_TRUE(report.isClean()) << base << "\n" << report.summary();
                tap(panel->doneButton());
                const auto list = screens.shoot(base + "-reminders");
                EXPECT_TRUE(list.isClean()) << base << "\n" << list.summary();
            } else {
                auto panel = screen->customReminderVC();
                // Three hours, 180 minutes, is well inside the two days left, so the panel accepts
                // both the unit and the digit.
                tap(panel->periodSegmentedControl()->getButtonForIndex(1));
                panel->numPadView()->typeHardwareKey("3");
                settle();
                const auto report = screens.shoot(base + "-reminders");
                EXPECT_TRUE(report.isClean()) << base << "\n" << report.summary();
            }
        }
    }
    screens.writeFindings();
}

// Longer captions are the risk here, so the audit runs again in Greek. The language is a
// process-wide setting and is put back at the end: keep the checks in this body non-fatal, as an
// ASSERT would return before that.
TEST_F(ReminderScreenTest, InGreekTheCaptionsFit) {
    auto& defaults = ns::UserDefaults::standard();
    const ns::Value languageBefore = defaults.objectForKey("language");
    // Set before any screen is built, because the buttons take their captions then.
    defaults.setObject(ns::Value("el"), "language");
    for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
        const bool phone = form.idiom == ui::UserInterfaceIdiom::Phone;
        screens.openWindow("ZV", form);
        auto screen = screenFor(appointment(48, inMinutes(2 * 24 * 60), true));
        show("ZV", form, screen);
        // Proves that the Greek texts are really in use before the pictures are judged.
        EXPECT_EQ(screen->buttonForKey("2h")->titleForState(ui::ControlStateNormal).value_or(""), "2 ώρες πριν");
        tap(screen->customNotifButton());
        ui::EventInjector::wait(NotificationsViewController::kCustomAnimationSeconds);
        settle();
        const std::string name = std::string("ZV-") + form.name + (phone ? "-el-custom-panel" : "-el-reminders");
        const auto report = screens.shoot(name);
        EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
        // Closes the phone's panel before the next form opens its window.
        if (phone) tap(screen->customReminderVC()->doneButton());
    }
    screens.writeFindings();
    // If no language was set before, the key is removed, so later tests again find it absent.
    if (languageBefore.isNil()) {
        defaults.removeObjectForKey("language");
    } else {
        defaults.setObject(languageBefore, "language");
    }
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
