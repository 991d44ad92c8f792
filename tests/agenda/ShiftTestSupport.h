// What the shift tests share: a real database file with the session user U1 in store S1, the shift categories and
// the stores the user works in, the skins' resources for pictures, shifts written through the record layer, local
// times from texts in the device's time zone, and a window in which screens are shown and drawn.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AgendaEngineTestSupport.h"
#include "AgendaTestSupport.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "ScreenForms.h"
#include "TestFonts.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ns/Bundle.h"
#include "ns/DateFormatter.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "ns/TimeZone.h"
#include "records/AppImageGroups.h"
#include "records/AttendanceShift.h"
#include "records/AttendanceShiftCategory.h"
#include "records/RecordValues.h"
#include "ui/AlertController.h"
#include "ui/Window.h"

namespace shifttest {

constexpr const char* kSaved = "attendanceShiftNotification";

class ShiftWindow : public testsupport::ScreenWindow {
public:
    ShiftWindow() : ScreenWindow("agenda-shifts") {}
};

// What a screen posted under the shift notification.
struct Posted {
    ns::Value object;
    ns::Value info;
};

class ShiftTest : public apptest::AppRecordsTest {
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
        clock->setNow(local("2025-03-10 10:00:00"));
        apptest::saveUser("U1", ns::Value("GOLD"));
        apptest::saveUser("U2", ns::Value("GOLD"));
        apptest::rawExecute("UPDATE iuser SET country = 'GR', descr = 'Eleni Georgiou' WHERE code = 'U1'");
        apptest::rawExecute("UPDATE iuser SET country = 'GR', descr = 'Nikos Dimitriou' WHERE code = 'U2'");
        apptest::rawExecute("INSERT INTO store (code, descr, country, active) VALUES ('S1', 'Kifisia', 'GR', 1)");
        apptest::rawExecute(
            "INSERT INTO userstore (iuser, store, fdateactive, tdateactive) VALUES "
            "('U1', 'S1', '2020-01-01 00:00:00', '2030-12-31 00:00:00')");
        apptest::rawExecute(
            "INSERT INTO attendance_shift_category (codeid, descr, active, rgb) VALUES "
            "(0, 'segmentWorking', 1, '24|110|60'), (1, 'shiftTraining', 1, '40|80|150'), "
            "(2, 'shiftInventory', 1, '150|64|0'), (3, 'shiftRetired', 0, '90|90|90')");
        apptest::addTranslations({{"segmentWorking", "Working"},
                                  {"shiftTraining", "Training"},
                                  {"shiftInventory", "Inventory"},
                                  {"buttonScheduled", "Scheduled shift"},
                                  {"labelAllDay", "All day"},
                                  {"timeFromTo", "From - To"},
                                  {"timeFrom", "From"},
                                  {"timeTo", "To"},
                                  {"attendanceShiftType", "Shift type"},
                                  {"store", "Store"},
                                  {"labelSelectedDates", "Days"},
                                  {"labelNotes", "Notes"},
                                  {"labelAccept", "Accept"}});
        m_observer =
            ns::NotificationCenter::defaultCenter().addObserver(kSaved, nullptr, [this](const ns::Notification& n) {
                posted.push_back({n.object, n.userInfo});
            });
    }
    void TearDown() override {
        ns::NotificationCenter::defaultCenter().removeObserver(m_observer);
        screens.TearDown();
        ns::TimeZone::setDefaultTimeZone(m_zone);
        AppRecordsTest::TearDown();
    }

    // "yyyy-MM-dd HH:mm:ss" in the device's time zone.
    static ns::Date local(const std::string& text) {
        return GlobalFormatters::dbDateTimeFormatter()->dateFromString(text).value();
    }
    static std::string localText(const ns::Value& date) {
        return date.isDate() ? GlobalFormatters::dbDateTimeFormatter()->stringFromDate(date.dateValue()) : "NULL";
    }

    // A stored shift of the user from `from` to `to` (local texts), then read back as stored.
    static std::shared_ptr<AttendanceShift> saveShift(const std::string& iuser, const std::string& from,
                                                      const std::string& to, std::int64_t approval = 1,
                                                      const std::shared_ptr<AttendanceShift>& head = nullptr) {
        auto shift = std::make_shared<AttendanceShift>();
        shift->initWithDefaultValues();
        shift->setIuser(iuser);
        shift->setFdategmt(local(from));
        shift->setTdategmt(local(to));
        shift->setApprovalstatus(approval);
        if (head) {
            shift->setRepeater_map(head->codeid());
            shift->setRepeater_pda(head->pda());
        }
        shift->saveOnConnection(nullptr);
        return AttendanceShift::initWithCodeid(shift->codeid().integerValue(), textOf(shift->pda()));
    }

    // The stored shifts, by start: "from|to|repeater_map|repeater_pda" with local times.
    static std::vector<std::string> storedShifts() {
        std::vector<std::string> out;
        for (const auto& row : apptest::rawRows(
                 "SELECT codeid, fdategmt, tdategmt, ifnull(repeater_map,'NULL') AS rm, ifnull(repeater_pda,'NULL') "
                 "AS rp FROM attendance_shift ORDER BY fdategmt"))
            out.push_back(row.at("fdategmt") + "|" + row.at("tdategmt") + "|" + row.at("rm") + "|" + row.at("rp"));
        return out;
    }
    static long long logRows() { return apptest::rawScalar("SELECT count(*) FROM attendance_shift_log"); }

    // A window showing a plain host screen, on a phone or a tablet, in a skin.
    void openHost(bool phone = false, const char* skin = testsupport::kScreenSkins[0]) {
        screens.openWindow(skin, testsupport::kScreenForms[phone ? 0 : 1]);
        host = ZOVViewController::create<ZOVViewController>();
        screens.showInWindow(ZOVNavigationController::createWithRoot(host));
        settle();
    }
    // Presents the screen from the host as the schedule presents its editor: on phones in the modal container, on
    // tablets in a window of 730 × 700 to 830 points wide, 30 points in from the screen's edges.
    void presentFromHost(const std::shared_ptr<ui::ViewController>& screen, bool phone) {
        if (phone)
            TopContainerViewController::presentVC(screen, true, 1, host);
        else
            TopContainerViewController::presentVC(screen, true, 6, host, true, ui::Size(0, 0),
                                                  ui::EdgeInsets{30, 30, 30, 30}, ui::Size(730, 700), ui::Size(830, 0),
                                                  false);
        // The presentation waits for the progress indicator's turn of a background queue.
        EXPECT_TRUE(ns::RunLoop::main().runUntil(
            [&] { return screen->isViewLoaded() && screen->view()->window() != nullptr; }, 10));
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
    // The screen presented last over the window's root, or null.
    ui::ViewControllerPtr presented() const {
        auto root = screens.window ? screens.window->rootViewController() : nullptr;
        ui::ViewControllerPtr shown = root ? root->presentedViewController() : nullptr;
        while (shown && shown->presentedViewController()) shown = shown->presentedViewController();
        return shown;
    }
    std::shared_ptr<ui::AlertController> shownAlert() const {
        return std::dynamic_pointer_cast<ui::AlertController>(presented());
    }

    std::vector<Posted> posted;
    ShiftWindow screens;
    std::shared_ptr<ZOVViewController> host;

private:
    ns::ObserverToken m_observer;
    ns::TimeZone m_zone;
};

}  // namespace shifttest
