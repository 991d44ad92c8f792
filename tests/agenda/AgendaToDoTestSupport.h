// What the to-do editor's and the to-do row's tests share: a real database file with to-do categories (two active
// and an inactive one), the user's clubs, stored to-dos written through the record layer, the device's pending
// reminders, the application's skins, pictures and strings, and a window in which the editor is presented in its
// modal container from a host screen.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AgendaTestSupport.h"
#include "Methods/DateTimeMethods.h"
#include "ScreenForms.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVViewController.h"
#include "agenda/todo/AgendaToDoEditViewController.h"
#include "ns/Bundle.h"
#include "ns/NotificationCenter.h"
#include "ns/ProcessInfo.h"
#include "ns/RunLoop.h"
#include "ns/TimeZone.h"
#include "orm/NEBOrmModel.h"
#include "records/AppImageGroups.h"
#include "records/RecordValues.h"
#include "records/ToDoTran.h"
#include "ui/UserNotificationCenter.h"
#include "ui/Window.h"
#include "utilities/LocalNotificationsManager.h"
#include "AgendaReminderTestSupport.h"

namespace todotest {

using LNM = LocalNotificationsManager;

// The test clock is set to this moment in SetUp, and the default time zone is GMT there, so local
// times in the tests read 14:20 as well. The clock does not stand still afterwards: a call of
// settle moves it on by two seconds.
constexpr double kNow = 1773152400;  // 2026-03-10 14:20:00 GMT
constexpr const char* kSaved = AgendaToDoEditViewController::kUpdateNotificationName;

// Stands in for the page that opens the editor: it is the screen under the modal container and
// also the delegate told when that container goes away.
class ToDoHost : public ZOVViewController, public TopContainerViewControllerDelegate {
public:
    std::vector<std::shared_ptr<ns::Object>> returned;
    void topContainerViewControllerDidDismissedForViewControllerWithReturnedObject(
        TopContainerViewController&, const std::shared_ptr<ui::ViewController>&,
        const std::shared_ptr<ns::Object>& object) override {
        // A null object is recorded too, so the size of the list counts the dismissals, and an
        // entry tells whether the editor handed something back.
        returned.push_back(object);
    }
};

// Prepares the database, the device state and the resources before a test and puts the
// process-wide settings back after it. A test either works on an editor without a window, through
// newEditor and build, or shows it over the host with present and lets settle carry the work
// forward. Results are then read from three places: the host's returned objects, the posted
// notifications and the raw database rows.
class ToDoTest : public apptest::AppRecordsTest {
protected:
    explicit ToDoTest(const std::string& area) : screens(area) {}

    void SetUp() override {
        AppRecordsTest::SetUp();
        const std::filesystem::path bundle = ns::Bundle::main()->bundlePath();
        // A resource already in the bundle is skipped, because SetUp runs again for the next test
        // and create_symlink throws when the link exists.
        for (const char* resource : {"Colors-Skin.plist", "Fonts-Skin.plist", "Fonts.plist", "FontNames.plist",
                                     "ZV-Images.bundle", "ZVDark-Images.bundle", "en.lproj", "el.lproj"})
            if (!std::filesystem::exists(bundle / resource))
                std::filesystem::create_symlink(std::filesystem::path(ORVAN_RESOURCES_DIR) / resource,
                                                bundle / resource);
        testsupport::useBundleFonts();
        testsupport::selectLanguage("en");
        AppImageGroups::install();
        // The zone is kept before it is replaced, since it belongs to the whole process and
        // TearDown must restore it. Under GMT a to-do due at "2026-03-10 16:05:00" is shown as
        // 16:05 on a machine in any zone.
        m_zone = ns::TimeZone::defaultTimeZone();
        ns::TimeZone::setDefaultTimeZone(ns::TimeZone::gmt());
        clock->setNow(ns::Date::fromTimeIntervalSince1970(kNow));
        m_versionBefore = ns::ProcessInfo::systemVersion();
        ns::ProcessInfo::setSystemVersion("16.4");
        // Cleared here and again in TearDown, so pendingFor finds just the reminders scheduled by
        // the running test.
        ui::UserNotificationCenter::currentNotificationCenter().resetForTesting();

        apptest::rawExecute(
            "INSERT INTO iuser (code, descr, country, clubs) VALUES ('U1', 'Maria Kosta', 'GR', 'GOLD')");
        apptest::rawExecute("INSERT INTO club (code, descr, active) VALUES ('GOLD', 'Gold club', 1)");
        // The colours cover both ways of writing rgb, a triple such as 46|139|87 and a colour
        // name. OLD is inactive, for tests of what an inactive category does.
        apptest::rawExecute(
            "INSERT INTO todo_categ (code, descr, active, rgb) VALUES ('CALL', 'Calls to make', 1, '46|139|87'), "
            "('ORDER', 'Orders to place', 1, 'tintDefaultColor'), ('OLD', 'Old tasks', 0, '120|120|120')");
        // The rows above were written by raw SQL, past the record classes, so models cached
        // earlier are dropped after the inserts and before a test reads records.
        NEBOrmClass::uncacheAllModelsDictionary();
        // The block captures this fixture, so the token must be kept and the observer removed
        // before the fixture is destroyed.
        m_observer = ns::NotificationCenter::defaultCenter().addObserver(
            kSaved, nullptr, [this](const ns::Notification& n) { posted.push_back(n.object); });
    }
    // The observer goes first, so closing the window can add nothing more to posted; the base
    // class, set up first, is torn down last.
    void TearDown() override {
        ns::NotificationCenter::defaultCenter().removeObserver(m_observer);
        screens.TearDown();
        ui::UserNotificationCenter::currentNotificationCenter().resetForTesting();
        ns::ProcessInfo::setSystemVersion(m_versionBefore);
        ns::TimeZone::setDefaultTimeZone(m_zone);
        AppRecordsTest::TearDown();
    }

    static ns::Date at(const std::string& text) { return apptest::gmt(text); }
    // The local wall-clock text "yyyy-MM-dd HH:mm:ss" of a date.
    static std::string local(const ns::Value& date) {
        // A value that is no date gives "none" and a date that cannot be formatted gives an empty
        // text, so a failed comparison tells the two apart.
        return date.isDate() ? DateTimeMethods::getDateTimeStringFromDate(date.dateValue()).value_or("") : "none";
    }

    // A stored to-do of the user, read back through the record layer.
    static std::shared_ptr<ToDoTran> savedToDo(const std::string& notes, const std::string& due,
                                               const std::string& category = "CALL", int completed = 0) {
        // Defaults are filled in before the setters run; in the other order they could overwrite
        // the values the test asked for.
        auto todo = std::make_shared<ToDoTran>();
        todo->initWithDefaultValues();
        todo->setTodo_categ(ns::Value(category));
        todo->setClub(ns::Value("GOLD"));
        todo->setNotes(ns::Value(notes));
        todo->setEventdate(ns::Value(at(due)));
        todo->setCompleted(ns::Value(completed));
        todo->saveOnConnection(nullptr);
        // The to-do is fetched again by its number and device, so the caller holds what was stored
        // and not the object just filled in. Setters called on it later change the object in
        // memory until it is saved again.
        return ToDoTran::initWithMap(todo->map().integerValue(), textOf(todo->pda()));
    }

    static std::shared_ptr<AgendaToDoEditViewController> newEditor() {
        return ZOVViewController::newFromXib<AgendaToDoEditViewController>();
    }
    // Asking for the view loads it, which has to happen before the editor is prepared. No window
    // is involved, so this suits tests that do not tap or draw.
    static void build(AgendaToDoEditViewController& form) {
        (void)form.view();
        form.prepareEditViewController();
    }
    // Presents the editor in its modal container from a host screen, as the to-do page does.
    void present(const std::shared_ptr<AgendaToDoEditViewController>& form, const char* skin = "ZV",
                 const testsupport::ScreenForm& size = testsupport::kScreenForms[1]) {
        screens.openWindow(skin, size);
        // The host is kept in the fixture so that a test can read its returned objects once the
        // editor has closed. It is on screen and settled before the editor is presented over it.
        host = ZOVViewController::create<ToDoHost>();
        screens.showInWindow(ZOVNavigationController::createWithRoot(host));
        settle();
        TopContainerViewController::presentVC(form, false, 2, host);
        settle();
    }
    // Four rounds of half a second make two seconds of test time. A round moves the clock, lets
    // the queued work run and then lays the window out, so work started by one round is picked up
    // by the next. Without a window the layout is left out.
    void settle() {
        for (int i = 0; i < 4; ++i) {
            clock->advance(0.5);
            screens.pump();
            if (screens.window) screens.window->layoutIfNeeded();
        }
    }

    // The device's pending reminders of the to-do.
    LNM::ExistingReminders pendingFor(std::int64_t map) { return agendatest::pendingReminders(map, LNM::kKindToDo); }

    // Gives the first row alone, so the query should select a single one; when nothing matches the
    // map is empty.
    static std::map<std::string, std::string> row(const std::string& sql) {
        const auto rows = apptest::rawRows(sql);
        return rows.empty() ? std::map<std::string, std::string>{} : rows.front();
    }
    static long long number(const std::string& sql) { return apptest::rawScalar(sql); }

    testsupport::ScreenWindow screens;
    std::shared_ptr<ToDoHost> host;
    // The objects of the save notifications in the order they were posted; a fresh fixture for
    // each test starts it empty.
    std::vector<ns::Value> posted;

private:
    ns::ObserverToken m_observer;
    ns::TimeZone m_zone;
    std::string m_versionBefore;
};

}  // namespace todotest
