// A demo appointment moved by dragging its box on the appointment screen of a tablet of the second demo store, then
// saved: the next pass of the synchroniser carries the moved start activity and its entry to the central database
// of the development web service over real HTTP on 127.0.0.1, with their change-log rows sent.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "AppointmentScreenTestSupport.h"
#include "DemoAgenda.h"
#include "DemoData.h"
#include "DemoStoreSyncTest.h"
#include "RecordSyncTest.h"
#include "ScreenForms.h"
#include "SynchroDBTestSupport.h"
#include "TestFonts.h"
#include "WebServiceTestSupport.h"
#include "ns/Bundle.h"
#include "ns/PropertyList.h"
#include "records/AppImageGroups.h"
#include "records/AppNeighbours.h"
#include "shell/AppShellNeighbours.h"
#include "shell/RemoteSetupIpad.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace synctest;
using devserver::DemoAgenda;
using ns::Value;
using Row = CustomerActiveAppointmentsTableViewCell;

constexpr const char* kUser = "eleni";

// Joins a demo store as one user, moves an appointment with simulated touches and then follows the
// change through the local change log to the central database. The test needs that order: the save
// has to close the screen and leave an unsent log row before the sending pass runs, and the
// central rows are read after it.
class AppointmentDragSyncTest : public agendasync::DemoStoreSyncTest {
protected:
    void SetUp() override {
        RecordSyncTest::SetUp();
        // The local database is set up for this user and store, with the four logs named here,
        // before the test looks for the demo appointment.
        joinDemoStore(kUser, DemoAgenda::kStore, {"log_master", "log_customer", "log_at", "log_agenda"});
        if (HasFatalFailure()) return;
    }
    void TearDown() override {
        // The window closes while the neighbours and the database its screens may use are still
        // there.
        win.TearDown();
        AppNeighbours::reset();
        RecordSyncTest::TearDown();
    }
    // Four waits of 0.3 make 1.2 seconds, with a layout after each so the next wait sees the new
    // positions.
    void settle() {
        for (int i = 0; i < 4; ++i) {
            ui::EventInjector::wait(0.3);
            if (win.window) win.window->layoutIfNeeded();
        }
    }
    // A failed query is reported with the service's error text and gives an empty array, so the
    // caller's check of the row count stops the test.
    ns::Array queryCentral(const std::string& sql) {
        ns::Error error;
        auto rows = central->queryCentral(sql, &error);
        EXPECT_TRUE(rows) << error.localizedDescription();
        return rows.value_or(ns::Array{});
    }

    appointmenttest::AppointmentWindow win;
};

TEST_F(AppointmentDragSyncTest, AnAppointmentMovedByDragReachesTheCentralDatabase) {
    auto agd = Agd::initWithCodeid(DemoAgenda::kFirstKey, DemoAgenda::kDevice);
    ASSERT_TRUE(agd);
    // The demo entry has to be pending at the start; another status fails here and not later in
    // the drag.
    ASSERT_EQ(agd->getAgendaStatus(), 2) << "pending";
    win.openWindow("ZV", testsupport::kScreenForms[1]);
    auto host = ZOVViewController::create<ZOVViewController>();
    win.showInWindow(ZOVNavigationController::createWithRoot(host));
    auto opened = UserTransactionsAppointmentScreen::newAppointmentScreen();
    ASSERT_TRUE(opened.interface);
    // The entry is handed over before presenting, so the screen opens on it and not as a new
    // appointment.
    opened.interface->setCustomerAgd(agd);
    opened.interface->presentFromViewController(host);
    ASSERT_TRUE(pumpUntil([&] { return appointmenttest::containedOver(host) != nullptr; }));
    settle();
    auto screen = std::dynamic_pointer_cast<CustomerAppointmentViewController>(appointmenttest::containedOver(host));
    ASSERT_TRUE(screen);
    auto day = screen->activeAppointmentsViewController();
    ASSERT_TRUE(day);
    auto table = day->currentDayTableView();
    ASSERT_TRUE(table);

    // The entry's hour, and two hours away from it.
    const auto rows = day->getDayTableViewArrayForTableView(*table);
    // Stays -1 when the entry is in no row, which the assertion after the loops catches.
    int hour = -1;
    // The row's index is its hour, and its item holds lists of entries. The match is by object, so
    // it compares with the screen's own entry and not with the one loaded at the top of the test.
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (const auto& list : rows[i]->itemObject().array())
            for (const auto& entry : list.array())
                if (entry.objectAs<Agd>() == screen->customerAgd()) hour = int(i);
    ASSERT_GE(hour, 0) << "the entry stands in its hour";
    // Keeps the target inside the day: an entry at 10 goes to 12, while one at 22 goes back to 20.
    const int target = hour <= 21 ? hour + 2 : hour - 2;
    // The earlier of the two hours is put at the top, so that start and target can be on screen
    // together and the drag needs no scrolling.
    table->setContentOffset({0, table->rectForRowAtIndexPath(ns::IndexPath::forRow(std::min(hour, target), 0)).origin.y},
                            false);
    settle();
    auto row = std::dynamic_pointer_cast<Row>(table->cellForRowAtIndexPath(ns::IndexPath::forRow(hour, 0)));
    ASSERT_TRUE(row);
    auto box = appointmenttest::currentBox(*row);
    ASSERT_TRUE(box);

    // Touches are given in window coordinates, so both points are converted, and only after the
    // scrolling has settled.
    const ui::Point from = box->convertPointToView(box->bounds().center(), win.window.get());
    const ui::Rect targetRect = table->rectForRowAtIndexPath(ns::IndexPath::forRow(target, 0));
    // Twenty points below the top edge of the target row, in the early part of the hour; the start
    // is expected on the full hour.
    const ui::Point to = table->convertPointToView(
        {targetRect.origin.x + targetRect.size.width / 2, targetRect.origin.y + 20}, win.window.get());
    auto touch = ui::EventInjector::touchDown(*win.window, from);
    // The finger rests before it moves, because holding is what begins the drag; the next line
    // makes sure it began before the first move.
    ui::EventInjector::wait(0.6);
    ASSERT_TRUE(Row::isDragging());
    // Six equal steps down or up with x unchanged: over 120 points the finger stops at 20, 40 and
    // so on, and the sixth step lands exactly on the target height.
    for (int step = 1; step <= 6; ++step)
        ui::EventInjector::touchMove(*win.window, touch, {from.x, from.y + (to.y - from.y) * step / 6});
    ui::EventInjector::wait(0.3);
    ui::EventInjector::touchUp(*win.window, touch);
    settle();

    auto at = screen->customerAppointmentEditViewController()->customerAt();
    const auto startText = DateTimeMethods::getDateTimeStringFromDate(at->start().dateValue()).value_or("");
    const std::string hh = (target < 10 ? "0" : "") + std::to_string(target);
    // The first 11 characters are the date and the space, so the rest is the time; for target 9 it
    // must be "09:00:00".
    ASSERT_EQ(startText.substr(11), hh + ":00:00");
    screen->didDoneButtonTapped(nullptr);
    settle();
    EXPECT_FALSE(appointmenttest::containedOver(host)) << "the save closed the screen";
    // One unsent log row for the moved activity shows that the save queued the change once and
    // that nothing has sent it yet.
    EXPECT_EQ(localScalar("SELECT count(*) FROM at_log WHERE atid = 7001 AND log_transfer <> 1"), 1);

    sendingPass();
    // Counts the unsent rows of the whole log, so other changes left behind would fail here too.
    for (const char* log : {"at_log", "agd_log"})
        EXPECT_EQ(localScalar(std::string("SELECT count(*) FROM ") + log + " WHERE log_transfer <> 1"), 0) << log;
    // The number is looked up together with the device, since the two make up the key of an
    // activity.
    const auto moved = queryCentral("SELECT start, finish, upddate FROM at WHERE atid = 7001 AND pda = 'TAB-ST02'");
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0]["start"].stringValue(), startText);
    // The appointment keeps its length of one hour: moved to 12:00 it ends at 13:00.
    EXPECT_EQ(moved[0]["finish"].stringValue().substr(11), (target + 1 < 10 ? "0" : "") + std::to_string(target + 1) + ":00:00");
    EXPECT_FALSE(moved[0]["upddate"].isNull()) << "the update stamp came along";
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
