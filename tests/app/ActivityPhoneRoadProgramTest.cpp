// The agenda's activity half as one road on a phone, in the shipped program with the demo agenda of the second store:
// the employee opens a customer from the search (a tap on the row), records a phone call from the activities page's
// actions menu, sees it with its badge, cancels it through the badge's menu (a bottom sheet), opens it from the
// profile's timeline in the activity detail screen, and opens an activity of the user page's history in the editor.
// Each step is checked in the device's database; the synchroniser's pass brings the call to the central database.
// Every screen reached is audited and pictured under build/screens/road-activity-phone/.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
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
#include "agenda/activity/CustomerActivityDetailViewController.h"
#include "agenda/activity/CustomerActivityEditViewController.h"
#include "agenda/activity/CustomerActivityStatusObject.h"
#include "customers/profile/CustomerProfileTimelineCollectionViewCell.h"
#include "customers/search/CustomerSearchViewController.h"
#include "loyalty/UserTransactionsTableViewCell.h"
#include "loyalty/UserTransactionsViewController.h"
#include "records/At.h"
#include "shell/MenuUserBarButtonItemView.h"

namespace {
namespace ORVAN_TEST_FILE {

using programtest::Person;
using Status = CustomerActivityStatusObject;

// The call of the device's history (the demo content writes it, 35 minutes before the set-up, for every new device).
constexpr std::int64_t kHistoryCall = 910007;
// The demo agenda's instant service of today: eleni's skin advice to the store's second customer.
constexpr std::int64_t kInstantService = 7008;

class ActivityPhoneRoadProgramTest : public activityroads::AgendaStoreRoadTest {
protected:
    ActivityPhoneRoadProgramTest() : AgendaStoreRoadTest("road-activity-phone") {}
};

TEST_F(ActivityPhoneRoadProgramTest, ACallRecordedForACustomerIsSeenCancelledOpenedInItsDetailAndTheHistory) {
    startAtTheAgendaStore("phone", [&](CustomerSearchViewController& search) {
        const std::string customer =
            deviceText("SELECT customer FROM at WHERE atid = " + std::to_string(kInstantService));
        ASSERT_NE(customer, "(none)") << "the device holds the demo agenda's instant service";

        // The search's row, tapped (a phone's rows have no action buttons): the customer's page.
        EXPECT_TRUE(search.openProfileWhenSelectCell()) << "a phone's search row opens the customer by a tap";
        auto page = customerroads::openCustomer(search, customer);
        ASSERT_TRUE(page) << Person::alertText();
        ASSERT_TRUE(Person::waitFor([] { return !ZOVProgressHUD::isVisible(); }, 60));
        shoot("1-customer");

        // The activities page's actions: a phone call, its action and a note, saved.
        auto activities = activityroads::openActivitiesPage(*page);
        ASSERT_TRUE(activities);
        auto editor = activityroads::recordFromPageActions(*activities, "CALL");
        ASSERT_TRUE(editor) << Person::alertText();
        EXPECT_TRUE(editor->isNew());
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
        shoot("2-recording");
        const long long before = deviceCount("SELECT count(*) FROM at");
        ASSERT_TRUE(activityroads::saveEditor(*editor));
        ASSERT_TRUE(editor->customerAt());
        const std::int64_t recorded = editor->customerAt()->atid().integerValue();
        const std::string id = std::to_string(recorded);
        EXPECT_EQ(deviceCount("SELECT count(*) FROM at"), before + 1) << "the save stores one activity";
        EXPECT_EQ(deviceText("SELECT customer || '/' || activity || '/' || ifnull(iscanceled, 0) || '/' || notes "
                             "FROM at WHERE atid = " +
                             id),
                  customer + "/CALL/0/Asked about the winter coats; call again");

        // The calls of the activities page: the call with its badge, not cancelled.
        activityroads::selectActivitiesSection(*activities, 1);
        auto row = activityroads::activityRow(*activities, recorded);
        ASSERT_TRUE(row) << "the calls list the recorded call";
        const auto shown = shownStatus(*activities, recorded);
        ASSERT_TRUE(shown);
        EXPECT_NE(*shown, Status::kStatusCanceled);
        shoot("3-activities");

        // Cancelled through the badge's menu (a bottom sheet) and the editor's save.
        auto menu = activityroads::openStatusMenu(*row);
        ASSERT_TRUE(menu);
        shoot("4-badge-menu");
        editor = activityroads::chooseFromStatusMenu(*menu, Status::kStatusCanceled);
        ASSERT_TRUE(editor);
        EXPECT_TRUE(editor->isForCancelation());
        shoot("5-cancelling");
        ASSERT_TRUE(activityroads::saveEditor(*editor));
        EXPECT_EQ(deviceText("SELECT iscanceled FROM at WHERE atid = " + id), "1");
        EXPECT_EQ(deviceCount("SELECT count(*) FROM at"), before + 1) << "the cancellation adds no activity";
        EXPECT_EQ(shownStatus(*activities, recorded), Status::kStatusCanceled);
        shoot("6-cancelled");

        // The profile's timeline: the call's row opens its detail screen.
        ASSERT_TRUE(activityroads::selectCustomerPage(*page, 0));
        auto timeline = activityroads::showTimeline(*page);
        ASSERT_TRUE(timeline);
        ASSERT_TRUE(activityroads::timelineRow(*timeline, recorded)) << "the timeline lists the call";
        shoot("7-timeline", cutInTheTimeline(*timeline));
        auto detail = activityroads::openDetailFromTimeline(*timeline, recorded);
        ASSERT_TRUE(detail);
        shoot("8-detail");
        EXPECT_EQ(deviceText("SELECT iscanceled FROM at WHERE atid = " + id), "1") << "opening changes nothing";
        // Closed by its bar's back button, as a person leaves it.
        auto back = barButton(*detail, false);
        ASSERT_TRUE(back) << "the detail shows its back button";
        Person::tapView(back);
        ASSERT_TRUE(Person::waitFor([] { return !Person::shown<CustomerActivityDetailViewController>(); }, 20))
            << "the back button closes the detail";
        Person::settle();

        // The user page's history: its activities, the device's call of the last hour opened in the editor.
        // A phone's bar shows the agenda button only when the shortcut setting names it; the menu's entry is there.
        auto main = mainScreen();
        ASSERT_TRUE(main);
        auto bar = main->getMenuUserBarButtonItemView();
        if (bar && bar->userAgendaButton())
            Person::tapView(bar->userAgendaButton());
        else
            chooseMenuEntry(MenuUserBarButtonItemView::kUserProgressMenuId);
        if (HasFatalFailure()) return;
        auto history = waitForScreen<UserTransactionsViewController>(
            [](UserTransactionsViewController& s) { return !s.shouldShowTempTransactions() && s.isViewLoaded(); });
        ASSERT_TRUE(history) << "the agenda button opens the user page's history";
        history->segmentedButtonsView()->tapButtonAtSegment(1);
        Person::settle();
        auto entry = historyRow(*history, kHistoryCall);
        ASSERT_TRUE(entry) << "the history's activities list the device's call";
        shoot("9-history");
        chooseRowAction(*entry, ActionMenuButton::kActionEdit);
        editor = waitForScreen<CustomerActivityEditViewController>(20);
        ASSERT_TRUE(editor) << "the history row's edit opens the activity editor";
        ASSERT_TRUE(editor->customerAt());
        EXPECT_EQ(editor->customerAt()->atid().integerValue(), kHistoryCall);
        EXPECT_FALSE(editor->isForCancelation());
        shoot("10-history-edit");

        // The synchroniser's pass sends the recorded and cancelled call.
        const std::shared_ptr<SynchroDB>& synchro = SynchroDB::sharedSynchroDB();
        synchro->runSynchronizerNow();
        ASSERT_TRUE(Person::waitFor(
            [&] { return deviceCount("SELECT count(*) FROM at_log WHERE log_transfer = 0") == 0; }, 120))
            << "the synchroniser sends the activities";
        Person::waitFor([&] { return !synchro->isPassDispatchedForTesting() && !synchro->isExecuting(); }, 120);
        EXPECT_TRUE(centralBecomes("SELECT customer || '/' || activity || '/' || iscanceled FROM at WHERE atid = " +
                                       id + " AND pda <> '" + devserver::DemoAgenda::kDevice + "'",
                                   customer + "/CALL/1"))
            << "the recorded and cancelled call reaches the central database";
    });
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
