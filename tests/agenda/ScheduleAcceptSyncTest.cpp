// A demo shift series waiting for acceptance, accepted from its second day on the shift schedule of a tablet of the
// second demo store with "This and later shifts": the next pass of the synchroniser carries the two accepted shifts,
// with their update stamps, to the central database of the development web service over real HTTP on 127.0.0.1 and
// sends their change-log rows; the first day of the series stays waiting on both sides.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "DemoData.h"
#include "DemoStoreSyncTest.h"
#include "DemoShifts.h"
#include "Menu/ActionMenuButton.h"
#include "RecordSyncTest.h"
#include "ScreenForms.h"
#include "SynchroDBTestSupport.h"
#include "TestFonts.h"
#include "WebServiceTestSupport.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "agenda/shifts/ScheduleDetailViewController.h"
#include "agenda/shifts/ScheduleMainViewController.h"
#include "ns/Bundle.h"
#include "ns/PropertyList.h"
#include "records/AppImageGroups.h"
#include "records/AppNeighbours.h"
#include "records/AttendanceShift.h"
#include "shell/AppShellNeighbours.h"
#include "shell/RemoteSetupIpad.h"
#include "ui/AlertController.h"
#include "ui/EventInjector.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace synctest;
using devserver::DemoShifts;

// The owner of the waiting series.
constexpr const char* kUser = "nikos";

class ScheduleAcceptSyncTest : public agendasync::DemoStoreSyncTest {
protected:
    void SetUp() override {
        RecordSyncTest::SetUp();
        joinDemoStore(kUser, DemoShifts::kStore, {"log_master", "log_other"});
        if (HasFatalFailure()) return;
    }
    void TearDown() override {
        win.TearDown();
        AppNeighbours::reset();
        RecordSyncTest::TearDown();
    }
    void settle() {
        for (int i = 0; i < 4; ++i) {
            ui::EventInjector::wait(0.3);
            if (win.window) win.window->layoutIfNeeded();
        }
    }
    std::shared_ptr<ui::AlertController> shownAlert() const {
        auto shown = win.window ? win.window->rootViewController()->presentedViewController() : nullptr;
        while (shown && shown->presentedViewController()) shown = shown->presentedViewController();
        return std::dynamic_pointer_cast<ui::AlertController>(shown);
    }
    // A column of the demo shift in the central database, as text.
    std::string centralValue(int key, const char* column) {
        ns::Error error;
        const auto rows = central->queryCentral("SELECT ifnull(" + std::string(column) + ",'NULL') AS v FROM attendance_shift "
                                              "WHERE codeid = " + std::to_string(key) + " AND pda = 'TAB-ST02'",
                                              &error);
        return rows && rows->size() == 1 ? (*rows)[0]["v"].stringValue() : "missing";
    }

    testsupport::ScreenWindow win{"agenda-shifts"};
};

TEST_F(ScheduleAcceptSyncTest, AcceptingASeriesFromItsSecondDayReachesTheCentralDatabase) {
    const int first = DemoShifts::kWaitingSeries;
    auto second = AttendanceShift::initWithCodeid(first + 1, DemoShifts::kDevice);
    ASSERT_TRUE(second);
    ASSERT_EQ(second->approvalstatus().integerValue(), DemoShifts::kWaiting);
    win.openWindow("ZV", testsupport::kScreenForms[1]);
    auto screen = std::dynamic_pointer_cast<ScheduleMainViewController>(
        ns::Class::named("ScheduleMainViewController")->create());
    ASSERT_TRUE(screen);
    win.showInWindow(ZOVNavigationController::createWithRoot(screen));
    settle();
    auto page = screen->scheduleDetailViewController();
    ASSERT_TRUE(page);

    // The second day's block chose accept: the question of the series, answered "This and later shifts".
    auto button = ui::View::create<ActionMenuButton>(ui::Rect(0, 0, 30, 30));
    button->setUserInfoObject(second);
    page->actionMenuButtonDidSelectActionMenuCode(*button, ScheduleDetailViewController::kActionAccept);
    ASSERT_TRUE(pumpUntil([&] { return shownAlert() != nullptr; }));
    auto alert = shownAlert();
    EXPECT_EQ(alert->title(), "Accept shift");
    ui::AlertActionPtr later;
    for (const auto& action : alert->actions())
        if (action->title() == "This and later shifts") later = action;
    ASSERT_TRUE(later);
    alert->tapAction(later);
    settle();
    EXPECT_EQ(localScalar("SELECT count(*) FROM attendance_shift_log WHERE log_transfer <> 1"), 2);

    sendingPass();
    EXPECT_EQ(localScalar("SELECT count(*) FROM attendance_shift_log WHERE log_transfer <> 1"), 0);
    EXPECT_EQ(centralValue(first, "approvalstatus"), "0") << "the earlier day stays waiting";
    for (int key : {first + 1, first + 2}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(centralValue(key, "approvalstatus"), "1");
        EXPECT_EQ(centralValue(key, "upduser"), kUser);
        EXPECT_NE(centralValue(key, "upddate"), "NULL");
        EXPECT_NE(centralValue(key, "updpda"), "NULL");
    }
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
