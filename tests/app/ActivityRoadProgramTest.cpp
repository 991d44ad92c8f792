// The roads to the agenda's activity screens in the shipped program, as `make run` shows them on a tablet and on a
// phone, with the demo agenda of the second store: the customer page's activities page, whose appointment row's
// status badge completes, undoes and cancels the appointment through its menu and the activity editor, each choice
// seen on the row, in the device's database and, after the synchroniser's pass, in the central database. Every
// screen reached is audited and pictured under build/screens/road-activity/.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "ActivityRoads.h"
#include "CustomerPageRoads.h"
#include "DemoAgenda.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "Menu/ActionMenuButton.h"
#include "ProgramDriver.h"
#include "ProgramRoads.h"
#include "Synchro/SynchroDB.h"
#include "ZOVClasses/ZOVTextView.h"
#include "agenda/activity/ActivityStatusView.h"
#include "agenda/activity/ActivityTableViewCell.h"
#include "agenda/activity/CustomerActivityEditViewController.h"
#include "agenda/activity/CustomerActivityStatusObject.h"
#include "customers/profile/CustomerProfileTimelineCollectionViewCell.h"
#include "customers/search/CustomerSearchTableViewCell.h"
#include "customers/search/CustomerSearchViewController.h"
#include "loyalty/UserTransactionsTableViewCell.h"
#include "loyalty/UserTransactionsViewController.h"
#include "records/At.h"
#include "shell/MenuUserBarButtonItemView.h"

namespace {
namespace ORVAN_TEST_FILE {

using programtest::Person;
using Status = CustomerActivityStatusObject;

// The demo agenda's appointment of today, pending: eleni's fitting with the store's first customer.
constexpr std::int64_t kTodaysAppointment = 7001;
// The call of the device's history (the demo content writes it, 35 minutes before the set-up, for every new device).
constexpr std::int64_t kHistoryCall = 910007;
// The demo agenda's instant service of today: eleni's skin advice to the store's second customer.
constexpr std::int64_t kInstantService = 7008;

class ActivityRoadProgramTest : public activityroads::AgendaStoreRoadTest {
protected:
    ActivityRoadProgramTest() : AgendaStoreRoadTest("road-activity") {}
};

// The appointment's row on the customer's activities page: its badge completes it (a completion activity linked as
// its finish), undoes the completion (the completion cancelled, the link gone) and cancels it, each through the
// badge's menu and the editor's save; the synchroniser's pass brings all three to the central database.
// On a tablet: a phone's customer page shows its activities page to no tap nor swipe (the strip of its pages lies
// under the bar, and the profile's cards take the swipes).
TEST_F(ActivityRoadProgramTest, TheBadgeOfAnActivityRowCompletesUndoesAndCancelsIt) {
    startAtTheAgendaStore("tablet", [&](CustomerSearchViewController& search) {
        const std::string id = std::to_string(kTodaysAppointment);
        const std::string customer = deviceText("SELECT customer FROM at WHERE atid = " + id);
        ASSERT_NE(customer, "(none)") << "the device holds the demo agenda's appointment";
        auto page = customerroads::openCustomer(search, customer);
        ASSERT_TRUE(page) << Person::alertText();
        auto activities = activityroads::openActivitiesPage(*page);
        ASSERT_TRUE(activities);
        auto row = activityroads::activityRow(*activities, kTodaysAppointment);
        ASSERT_TRUE(row) << "the activities page lists the appointment";
        EXPECT_EQ(shownStatus(*activities, kTodaysAppointment), Status::kStatusPending);
        shoot("badge-1-activities");

        const auto completion = [&] {
            return deviceText("SELECT atid FROM at WHERE relatid = " + id + " AND ifnull(iscanceled, 0) = 0");
        };
        // Complete: the editor opens on a completion of the appointment; its save links the completion.
        auto editor = activityroads::chooseStatus(*row, Status::kStatusCompleted);
        ASSERT_TRUE(editor);
        EXPECT_TRUE(editor->isCompletion());
        shoot("badge-2-completing");
        ASSERT_TRUE(activityroads::saveEditor(*editor));
        const std::string completed = completion();
        EXPECT_NE(completed, "(none)") << "the completion is stored, linked to the appointment";
        EXPECT_EQ(shownStatus(*activities, kTodaysAppointment), Status::kStatusCompleted);
        shoot("badge-3-completed");

        // Undo: the completion cancelled, the appointment pending again.
        row = activityroads::activityRow(*activities, kTodaysAppointment);
        ASSERT_TRUE(row);
        editor = activityroads::chooseStatus(*row, Status::kNewStatusUndoCompletion);
        ASSERT_TRUE(editor);
        EXPECT_TRUE(editor->isForCancelation());
        shoot("badge-4-undoing");
        ASSERT_TRUE(activityroads::saveEditor(*editor));
        EXPECT_EQ(completion(), "(none)") << "no completion stands after the undo";
        EXPECT_EQ(deviceText("SELECT iscanceled FROM at WHERE atid = " + completed), "1");
        EXPECT_EQ(shownStatus(*activities, kTodaysAppointment), Status::kStatusPending);
        shoot("badge-5-undone");

        // Cancel: the appointment cancelled; its badge then takes no taps.
        row = activityroads::activityRow(*activities, kTodaysAppointment);
        ASSERT_TRUE(row);
        editor = activityroads::chooseStatus(*row, Status::kStatusCanceled);
        ASSERT_TRUE(editor);
        EXPECT_TRUE(editor->isForCancelation());
        ASSERT_TRUE(activityroads::saveEditor(*editor));
        EXPECT_EQ(deviceText("SELECT iscanceled FROM at WHERE atid = " + id), "1");
        EXPECT_EQ(shownStatus(*activities, kTodaysAppointment), Status::kStatusCanceled);
        row = activityroads::activityRow(*activities, kTodaysAppointment);
        ASSERT_TRUE(row && row->activityStatusView());
        EXPECT_FALSE(row->activityStatusView()->allowUserInteraction());
        shoot("badge-6-cancelled");

        // The synchroniser's pass sends the three changes.
        const std::shared_ptr<SynchroDB>& synchro = SynchroDB::sharedSynchroDB();
        synchro->runSynchronizerNow();
        ASSERT_TRUE(Person::waitFor(
            [&] { return deviceCount("SELECT count(*) FROM at_log WHERE log_transfer = 0") == 0; }, 120))
            << "the synchroniser sends the activities";
        Person::waitFor([&] { return !synchro->isPassDispatchedForTesting() && !synchro->isExecuting(); }, 120);
        EXPECT_TRUE(centralBecomes(
            "SELECT iscanceled FROM at WHERE atid = " + id + " AND pda = '" + devserver::DemoAgenda::kDevice + "'",
            "1"))
            << "the cancellation reaches the central database";
        EXPECT_EQ(program.centralText("SELECT relatid || '/' || iscanceled FROM at WHERE atid = " + completed +
                                      " AND pda <> '" + devserver::DemoAgenda::kDevice + "'"),
                  id + "/1")
            << "the undone completion reaches the central database";
    });
}

// What the agenda's activity half is for, as one road on a tablet: the employee finds a customer in the search,
// records a phone call from the row's actions, sees it with its badge on the customer's activities page, cancels it
// through the badge's menu, and opens an activity of the user page's history in the editor. (The timeline's entry
// opens its detail screen on phones only: that step is the road above.)
TEST_F(ActivityRoadProgramTest, ACallRecordedForACustomerIsSeenCancelledAndOpenedFromTheHistory) {
    startAtTheAgendaStore("tablet", [&](CustomerSearchViewController& search) {
        const std::string customer =
            deviceText("SELECT customer FROM at WHERE atid = " + std::to_string(kInstantService));
        ASSERT_NE(customer, "(none)");
        ASSERT_TRUE(customerroads::searchFor(search, customer));
        ASSERT_TRUE(search.customerAtRow(0) && search.customerAtRow(0)->code().stringValue() == customer)
            << customer << " is the search's first row";
        auto found = std::dynamic_pointer_cast<CustomerSearchTableViewCell>(
            search.searchResultsTableView()->cellForRowAtIndexPath(ns::IndexPath{0, 0}));
        ASSERT_TRUE(found);

        // The row's activity action: the editor, a phone call with its action and a note.
        customerroads::tapRowAction(found, CustomerSearchViewController::kActionActivity);
        auto editor = waitForScreen<CustomerActivityEditViewController>(30);
        ASSERT_TRUE(editor) << "the row's action opens the activity editor " << Person::alertText();
        for (const auto& [column, code] :
             {std::pair<const char*, const char*>{"activity", "CALL"}, {"action", "FOLLOW"}}) {
            auto item = editor->getItemForColumn(column);
            ASSERT_TRUE(item) << column;
            bool offered = false;
            for (const ns::Value& entry : item->listArray().value_or(ns::Array{}))
                offered = offered || EditTableViewItem::entryValueForKey(entry, "code").description() == code;
            ASSERT_TRUE(offered) << column << " offers " << code;
            item->refreshWithColumnValue(ns::Value(code));
            editor->refreshEditView();
            Person::settle();
        }
        auto notes = Person::formRowOf(*editor, "notes");
        ASSERT_TRUE(notes && notes->editTextView());
        Person::tapAndType(notes->editTextView(), "Asked about the winter coats; call again");
        notes->editTextView()->resignFirstResponder();
        Person::settle(0.3);
        shoot("flow-1-recording");
        ASSERT_TRUE(activityroads::saveEditor(*editor));
        const std::int64_t recorded = editor->customerAt()->atid().integerValue();
        EXPECT_EQ(deviceText("SELECT customer || '/' || activity FROM at WHERE atid = " + std::to_string(recorded)),
                  customer + "/CALL");

        // The customer's page, its activities, the calls: the call with its badge.
        auto page = customerroads::openFirstRow(search);
        ASSERT_TRUE(page) << Person::alertText();
        auto activities = activityroads::openActivitiesPage(*page);
        ASSERT_TRUE(activities);
        activityroads::selectActivitiesSection(*activities, 1);
        auto row = activityroads::activityRow(*activities, recorded);
        ASSERT_TRUE(row) << "the calls list the recorded call";
        EXPECT_NE(shownStatus(*activities, recorded), Status::kStatusCanceled);
        shoot("flow-2-activities");

        // Cancelled through the badge's menu.
        editor = activityroads::chooseStatus(*row, Status::kStatusCanceled);
        ASSERT_TRUE(editor);
        EXPECT_TRUE(editor->isForCancelation());
        ASSERT_TRUE(activityroads::saveEditor(*editor));
        EXPECT_EQ(deviceText("SELECT iscanceled FROM at WHERE atid = " + std::to_string(recorded)), "1");
        EXPECT_EQ(shownStatus(*activities, recorded), Status::kStatusCanceled);
        shoot("flow-3-cancelled");

        // The user page's history: its activities, the device's call of the last hour opened in the editor.
        auto main = mainScreen();
        ASSERT_TRUE(main);
        auto bar = main->getMenuUserBarButtonItemView();
        ASSERT_TRUE(bar && bar->userAgendaButton());
        Person::tapView(bar->userAgendaButton());
        auto history = waitForScreen<UserTransactionsViewController>(
            [](UserTransactionsViewController& s) { return !s.shouldShowTempTransactions() && s.isViewLoaded(); });
        ASSERT_TRUE(history) << "the agenda button opens the user page's history";
        history->segmentedButtonsView()->tapButtonAtSegment(1);
        Person::settle();
        auto entry = historyRow(*history, kHistoryCall);
        ASSERT_TRUE(entry) << "the history's activities list the device's call";
        shoot("flow-4-history");
        chooseRowAction(*entry, ActionMenuButton::kActionEdit);
        editor = waitForScreen<CustomerActivityEditViewController>(20);
        ASSERT_TRUE(editor) << "the history row's edit opens the activity editor";
        EXPECT_EQ(editor->customerAt()->atid().integerValue(), kHistoryCall);
        EXPECT_FALSE(editor->isForCancelation());
        shoot("flow-5-history-edit");
    });
}

// On a phone (the timeline opens an entry's detail on phones and in the retail edition, whose detail has no edit):
// the profile's timeline lists an instant service of the demo agenda; its row opens the activity's detail screen,
// whose edit button opens the activity editor on that activity.
TEST_F(ActivityRoadProgramTest, AnActivityOfTheTimelineOpensInItsDetailAndFromThereInTheEditor) {
    startAtTheAgendaStore("phone", [&](CustomerSearchViewController& search) {
        const std::string id = std::to_string(kInstantService);
        const std::string customer = deviceText("SELECT customer FROM at WHERE atid = " + id);
        ASSERT_NE(customer, "(none)") << "the device holds the demo agenda's instant service";
        auto page = customerroads::openCustomer(search, customer);
        ASSERT_TRUE(page) << Person::alertText();
        ASSERT_TRUE(Person::waitFor([] { return !ZOVProgressHUD::isVisible(); }, 60));
        auto timeline = activityroads::showTimeline(*page);
        ASSERT_TRUE(timeline);
        ASSERT_TRUE(activityroads::timelineRow(*timeline, kInstantService)) << "the timeline lists the service";
        shoot("timeline-1-timeline", cutInTheTimeline(*timeline));

        auto detail = activityroads::openDetailFromTimeline(*timeline, kInstantService);
        ASSERT_TRUE(detail);
        shoot("timeline-2-detail");

        auto editor = activityroads::editFromDetail(*detail);
        ASSERT_TRUE(editor);
        ASSERT_TRUE(editor->customerAt());
        EXPECT_EQ(editor->customerAt()->atid().integerValue(), kInstantService) << "the editor shows that activity";
        EXPECT_FALSE(editor->isNew());
        EXPECT_FALSE(editor->isForCancelation());
        shoot("timeline-3-edit");
    });
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
