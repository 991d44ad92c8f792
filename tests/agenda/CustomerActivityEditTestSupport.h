// What the activity editor's tests share: a real database file with activity types (an appointment whose
// completion is its own type, a call, a sale visit), the user's club, a customer and the actions offered; saved
// appointments with their agenda entries; campaign rows; the device's pending reminders; and a window in which the
// editor is presented in its modal container from a host screen that keeps what the container hands back.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AgendaTestSupport.h"
#include "ScreenForms.h"
#include "TestFonts.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVViewController.h"
#include "agenda/activity/CustomerActivityEditViewController.h"
#include "ns/Bundle.h"
#include "ns/NotificationCenter.h"
#include "ns/ProcessInfo.h"
#include "ns/RunLoop.h"
#include "ns/TimeZone.h"
#include "records/Agd.h"
#include "records/AppImageGroups.h"
#include "records/At.h"
#include "records/CampaignActivity.h"
#include "records/CampaignTranDetail.h"
#include "records/RecordValues.h"
#include "ui/EventInjector.h"
#include "ui/UserNotificationCenter.h"
#include "ui/Window.h"
#include "utilities/LocalNotificationsManager.h"
#include "AgendaReminderTestSupport.h"

namespace activityedittest {

using LNM = LocalNotificationsManager;

constexpr double kNow = 1773136800;  // 2026-03-10 10:00:00 GMT
constexpr const char* kSaved = "customerActivityNotification";

// The screen the editor is presented from: it keeps what the modal container handed back when it closed.
class EditorHost : public ZOVViewController, public TopContainerViewControllerDelegate {
public:
    std::vector<std::shared_ptr<ns::Object>> returned;
    void topContainerViewControllerDidDismissedForViewControllerWithReturnedObject(
        TopContainerViewController&, const std::shared_ptr<ui::ViewController>&,
        const std::shared_ptr<ns::Object>& object) override {
        returned.push_back(object);
    }
};

class EditorWindow : public testsupport::ScreenWindow {
public:
    EditorWindow() : ScreenWindow("agenda-activity-editor") {}
};

// What the editor posted under its update notification.
struct Posted {
    ns::Value object;
    ns::Value info;
};

class ActivityEditTest : public apptest::AppRecordsTest {
protected:
    void SetUp() override {
        AppRecordsTest::SetUp();
        const std::filesystem::path bundle = ns::Bundle::main()->bundlePath();
        for (const char* resource : {"Colors-Skin.plist", "Fonts-Skin.plist", "Fonts.plist", "FontNames.plist",
                                     "ZV-Images.bundle", "ZVDark-Images.bundle", "en.lproj", "el.lproj"})
            if (!std::filesystem::exists(bundle / resource))
                std::filesystem::create_symlink(std::filesystem::path(ORVAN_RESOURCES_DIR) / resource,
                                                bundle / resource);
        testsupport::useBundleFonts();
        AppImageGroups::install();
        m_zone = ns::TimeZone::defaultTimeZone();
        ns::TimeZone::setDefaultTimeZone(ns::TimeZone::gmt());
        clock->setNow(ns::Date::fromTimeIntervalSince1970(kNow));
        m_versionBefore = ns::ProcessInfo::systemVersion();
        ns::ProcessInfo::setSystemVersion("16.4");
        ui::UserNotificationCenter::currentNotificationCenter().resetForTesting();

        apptest::insertActivityTypes();
        apptest::rawExecute(
            "INSERT INTO activity (code, descr, type, type_group, view_list, view_data) VALUES "
            "('DONE', 'Appointment kept', 5, 5, 0, 1)");
        apptest::rawExecute("UPDATE activity SET complete_appointment_code = 'DONE' WHERE code = 'APP'");
        apptest::saveUser("U1", ns::Value("GOLD"));
        apptest::rawExecute("INSERT INTO club (code, descr, active) VALUES ('GOLD', 'Gold', 1)");
        apptest::rawExecute(
            "INSERT INTO customer (code, fname, lname, mobile, active) VALUES ('C1', 'Maria', 'Papadopoulou', "
            "'6944000001', 1)");
        apptest::rawExecute("INSERT INTO club_customer (club, customer, active) VALUES ('GOLD', 'C1', 1)");
        apptest::rawExecute(
            "INSERT INTO action (code, descr, fdateactive, tdateactive, sort) VALUES "
            "('A1', 'Fitting', '2025-01-01 00:00:00', '2027-12-31 00:00:00', 1)");
        apptest::rawExecute("INSERT INTO action_per_club (action, club) VALUES ('A1', '*')");
        apptest::rawExecute("INSERT INTO action_per_activity (action, activity) VALUES ('A1', '*')");
        m_observer =
            ns::NotificationCenter::defaultCenter().addObserver(kSaved, nullptr, [this](const ns::Notification& n) {
                posted.push_back({n.object, n.userInfo});
            });
    }
    void TearDown() override {
        ns::NotificationCenter::defaultCenter().removeObserver(m_observer);
        screens.TearDown();
        ui::UserNotificationCenter::currentNotificationCenter().resetForTesting();
        ns::ProcessInfo::setSystemVersion(m_versionBefore);
        ns::TimeZone::setDefaultTimeZone(m_zone);
        AppRecordsTest::TearDown();
    }

    static ns::Date at(const std::string& text) { return apptest::gmt(text); }

    // A stored appointment of C1 (its start activity of type APP from `start` to `finish`) with its agenda entry.
    static std::shared_ptr<Agd> saveAppointment(const std::string& start, const std::string& finish) {
        auto first = std::make_shared<At>();
        first->initWithDefaultValues();
        first->setCustomer(ns::Value("C1"));
        first->setClub(ns::Value("GOLD"));
        first->setActivity(ns::Value("APP"));
        first->setAction(ns::Value("A1"));
        first->setStart(ns::Value(at(start)));
        first->setFinish(ns::Value(at(finish)));
        first->saveOnConnection(nullptr);
        auto agd = std::make_shared<Agd>();
        agd->initWithDefaultValues();
        agd->setStartAt(first);
        agd->setStart_atid(first->atid());
        agd->setPda(first->pda());
        agd->setInsdate(ns::Value(at(start.substr(0, 10) + " 00:00:00")));
        agd->saveOnConnection(nullptr);
        return Agd::initWithCodeid(agd->codeid().integerValue(), textOf(agd->pda()));
    }

    // A new editor from its nib, built as it is when it first appears.
    static std::shared_ptr<CustomerActivityEditViewController> newEditor() {
        return ZOVViewController::newFromXib<CustomerActivityEditViewController>();
    }
    static void build(CustomerActivityEditViewController& form) {
        (void)form.view();
        form.prepareEditViewController();
    }

    // Presents the editor in its modal container from the host, in a tablet window, as the callers do.
    void present(const std::shared_ptr<CustomerActivityEditViewController>& form, bool phone = false) {
        openHost(phone);
        TopContainerViewController::presentVC(form, false, 2, host);
        settle();
    }
    // A window showing the host screen, on a phone or a tablet.
    void openHost(bool phone = false) {
        screens.openWindow(testsupport::kScreenSkins[0], testsupport::kScreenForms[phone ? 0 : 1]);
        host = ZOVViewController::create<EditorHost>();
        screens.showInWindow(ZOVNavigationController::createWithRoot(host));
        settle();
    }
    // Lets the screens settle: the manual clock moves on through the presentations' animations and delays.
    void settle() {
        for (int i = 0; i < 4; ++i) {
            clock->advance(0.5);
            screens.pump();
            if (screens.window) screens.window->layoutIfNeeded();
        }
    }

    // The device's pending reminders of the activity id.
    LNM::ExistingReminders pendingFor(std::int64_t id) {
        return agendatest::pendingReminders(id, LNM::kKindAppointment);
    }
    void schedule(const std::shared_ptr<At>& activity, const ns::Value& minutes) {
        bool done = false;
        LNM::rescheduleLocalNotificationForModel(activity, minutes, [&] { done = true; });
        ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return done; }, 10));
    }
    static std::size_t reminderCount(const LNM::ExistingReminders& existing) {
        return existing.minutes.isDictionary() ? existing.minutes.dictionary().size() : 0;
    }

    // The first row of a query: column -> value text ("NULL" for NULL); empty when there is no row.
    static std::map<std::string, std::string> row(const std::string& sql) {
        const auto rows = apptest::rawRows(sql);
        return rows.empty() ? std::map<std::string, std::string>{} : rows.front();
    }
    static long long number(const std::string& sql) { return apptest::rawScalar(sql); }

    std::vector<Posted> posted;
    std::shared_ptr<EditorHost> host;
    EditorWindow screens;

private:
    ns::ObserverToken m_observer;
    ns::TimeZone m_zone;
    std::string m_versionBefore;
};

}  // namespace activityedittest
