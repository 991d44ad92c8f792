// The road through a campaign's customers on a phone in the shipped program, with the demo data and the development
// web service: the second store's user opens Campaigns from the side menu, then the spring offers' transaction of 120
// customers; its customers list's filter button offers the statuses, "Pending" keeps the four customers waiting for a
// follow-up; the first of them opens its detail, whose status badge records a call (the campaign's call, contact way
// 1), which writes the row's status, activity and contact way and reaches the central database; the edit button
// saves the notes; back on the list, the more-details button shows the transaction's information. Every screen
// reached is audited and pictured under build/screens/road-campaign-phone/.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ActivityRoads.h"
#include "DemoCampaigns.h"
#include "Filter/FilterButton.h"
#include "Filter/FilterViewController.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "ModelDataPicker/SearchClasses/SearchTableView.h"
#include "ProgramDriver.h"
#include "ProgramRoads.h"
#include "SlideMenu/SlideMenuView.h"
#include "Synchro/SynchroDB.h"
#include "TextView/TextViewViewController.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVTableView.h"
#include "agenda/activity/ActivityStatusView.h"
#include "agenda/activity/CustomerActivityEditViewController.h"
#include "agenda/activity/CustomerActivityStatusObject.h"
#include "campaigns/CampaignTranDetailActivityTableViewCell.h"
#include "campaigns/CampaignTranDetailMBViewController.h"
#include "campaigns/CampaignTranDetailViewMBViewController.h"
#include "campaigns/CampaignTranMasterDetailMBViewController.h"
#include "campaigns/CampaignTranMasterTableViewCell.h"
#include "campaigns/CampaignTranMasterViewController.h"
#include "records/RecordValues.h"

namespace {
namespace ORVAN_TEST_FILE {

using devserver::DemoCampaigns;
using programtest::Person;

// Each step of the road leans on the screen the previous one left open, so the checks that guard a
// pointer or a screen are ASSERTs and the value checks are mostly EXPECTs. The helpers read the
// outcome in two places: the device's own database, and the central database of the running
// program, which a change reaches only after a synchronisation.
class CampaignPhoneRoadProgramTest : public programtest::RoadTest<::testing::Test> {
protected:
    CampaignPhoneRoadProgramTest() : RoadTest(std::string(ORVAN_SCREENS_DIR) + "/road-campaign-phone") {}

    // Looks only through the rows now on screen, so a transaction scrolled out of view is not
    // found. The first row whose description equals the text exactly wins; a missing table, a cell
    // of another class or a cell without its label leads to null, which the caller must check.
    static std::shared_ptr<CampaignTranMasterTableViewCell> rowOf(CampaignTranMasterViewController& list,
                                                                  const std::string& description) {
        auto table = list.searchResultsTableView();
        if (!table) return nullptr;
        for (const auto& path : table->indexPathsForVisibleRows())
            if (auto row =
                    std::dynamic_pointer_cast<CampaignTranMasterTableViewCell>(table->cellForRowAtIndexPath(path));
                row && row->campaignDescriptionDataLabel() &&
                row->campaignDescriptionDataLabel()->text() == description)
                return row;
        return nullptr;
    }
    // Asks the central database again and again until the query gives exactly the expected text,
    // or the seconds run out. The upload runs on its own, so a single read right after a save
    // could come too early.
    bool centralBecomes(const std::string& sql, const std::string& expected, double seconds = 120) {
        return Person::waitFor([&] { return program.centralText(sql) == expected; }, seconds);
    }
    // Packs a customer's line into one text for a single comparison: "2 FCALL 1" is status 2,
    // activity FCALL, contact way 1. A null activity or contact way becomes "-", because in SQL
    // joining a null with || would make the whole text null.
    static std::string lineOnDevice(const std::string& customer) {
        return deviceText(
            "SELECT status || ' ' || ifnull(activity, '-') || ' ' || ifnull(contact_way, '-') FROM "
            "campaign_tran_detail WHERE pda = 'HQ' AND map = " +
            std::to_string(DemoCampaigns::kLargeMap) + " AND customer = '" + customer + "'");
    }
    // The synchroniser's initial download applied, as on a device that has caught up.
    static void waitForTheInitialDownload() {
        // Each try first lets the program run for a moment, then counts the finished download
        // entry; without that pause the synchroniser might get no turn. A timeout is recorded as a
        // failure but does not stop the road, since this is an EXPECT.
        EXPECT_TRUE(Person::waitFor(
            [] {
                Person::settle(1);
                return deviceCount(
                           "SELECT count(*) FROM synchro_status WHERE tipos = 'GET' AND status = 1 AND "
                           "packet = 'log_initial_completed'") == 1;
            },
            120));
    }
};

TEST_F(CampaignPhoneRoadProgramTest, APhoneWorksThroughTheCustomersOfACampaignByStatus) {
    const devserver::DemoLogin demo = programtest::Program::demoLogin(2);
    // The demo campaigns belong to one store, so a login of another store would fail much later,
    // on an empty list. Checking here gives the real cause.
    ASSERT_EQ(demo.store, DemoCampaigns::kStore);
    programtest::ProgramOptions options;
    options.device = "phone";
    // The whole road runs inside this lambda. A failed ASSERT returns from the lambda only, which
    // skips the remaining steps while start still gets control back.
    program.start(options, [&] {
        auto main = Person::startShift(Person::logIn(demo), demo);
        ASSERT_TRUE(main) << Person::alertText();
        Person::settle();
        // The counts checked below (two transactions, all the large campaign's customers, four
        // pending) are exact, so the data must have arrived before the list is opened.
        waitForTheInitialDownload();

        chooseMenuEntry("campaignsMenuID");
        auto list = waitForScreen<CampaignTranMasterViewController>(30);
        ASSERT_TRUE(list) << "the entry opens the campaign transactions";
        // Both conditions are needed: the two transactions are loaded and the progress display is
        // gone, so that the tap that follows meets a list at rest.
        ASSERT_TRUE(Person::waitFor(
            [&] { return list->searchResultsMutableArray().size() == 2 && !ZOVProgressHUD::isVisible(); }, 60));
        Person::settle();
        auto spring = rowOf(*list, "Spring offers");
        ASSERT_TRUE(spring);
        Person::tapView(spring);
        Person::settle();

        // The transaction's customers, all statuses.
        auto customers = waitForScreen<CampaignTranDetailMBViewController>(30);
        ASSERT_TRUE(customers) << "the transaction opens its customers list";
        // The label is compared as text with the demo data's own count, so a change of that
        // constant needs no change here. Waiting is needed because the screen opens before its
        // rows are counted.
        ASSERT_TRUE(Person::waitFor(
            [&] { return customers->filterResultsNumberLabel()->text() == std::to_string(DemoCampaigns::kLargeCount); },
            60))
            << customers->filterResultsNumberLabel()->text();
        Person::settle();
        EXPECT_EQ(customers->filterTitleLabel()->text(), "All statuses");
        shoot("p1-customers");

        // The filter button, then "Pending".
        Person::tapView(customers->filterButton());
        Person::settle();
        auto filter = waitForScreen<FilterViewController>(20);
        ASSERT_TRUE(filter && filter->filterTableView()) << "the filter button opens the statuses";
        ASSERT_EQ(filter->filterTableView()->numberOfRowsInSection(0), 5);
        shoot("p2-statuses");
        // Rows count from zero, so row 3 is the fourth of the five. Nothing here reads the row's
        // own text; the title "Pending" checked after the filter is applied proves that the right
        // one was chosen.
        Person::tapView(filter->filterTableView()->cellForRowAtIndexPath(ns::IndexPath::forRow(3, 0)));
        Person::settle();
        // The choice may take effect on the tap itself or wait for an apply button. Both ways are
        // accepted, and the customer count below is the real check.
        if (filter->isApplyButtonShown()) {
            Person::tapView(filter->applyButton());
            Person::settle();
        }
        ASSERT_TRUE(Person::waitFor([&] { return customers->filterResultsNumberLabel()->text() == "4"; }, 20))
            << "the four customers waiting for a follow-up: " << customers->filterResultsNumberLabel()->text();
        EXPECT_EQ(customers->filterTitleLabel()->text(), "Pending");
        shoot("p3-pending");

        // The first of them: its detail.
        auto table = customers->modelDataTableView();
        ASSERT_TRUE(table);
        Person::tapView(table->cellForRowAtIndexPath(ns::IndexPath::forRow(0, 0)));
        Person::settle();
        auto detail = waitForScreen<CampaignTranDetailViewMBViewController>(20);
        ASSERT_TRUE(detail) << "a row opens the customer's detail";
        ASSERT_TRUE(detail->activityStatusObject() && detail->record());
        // The test does not fix which customer comes first. The code is taken from the opened
        // record and every later query uses it, so the checks follow the same line even if the
        // order of the demo data changes.
        const std::string customer = textOf(detail->record()->valueForKey("customer"));
        // The starting point of the comparison: after the call the line must read "1 SPRCALL 1",
        // so the status goes from 2 to 1 and the activity from FCALL to SPRCALL, while the contact
        // way is 1 both times.
        EXPECT_EQ(lineOnDevice(customer), "2 FCALL 1");
        shoot("p4-detail");

        // The badge records a call.
        auto first = std::dynamic_pointer_cast<CampaignTranDetailActivityTableViewCell>(
            detail->detailTableView()->cellForRowAtIndexPath(ns::IndexPath::forRow(0, 0)));
        ASSERT_TRUE(first && first->activityStatusView());
        Person::tapView(first->activityStatusView());
        Person::settle();
        // Taken from the top of the screen stack rather than by class alone, because the next
        // level is a picker of the same class and the two are told apart by comparing pointers.
        auto menu = std::dynamic_pointer_cast<ModelDataPickerTableViewController>(topScreen());
        ASSERT_TRUE(menu && menu->modelDataTableView()) << "the badge opens its menu";
        shoot("p5-status-menu");
        // Two contact ways: the call first, then its actions (the campaign's call first).
        Person::tapView(menu->modelDataTableView()->cellForRowAtIndexPath(ns::IndexPath::forRow(0, 0)));
        Person::settle();
        // The second level is pushed in the sheet's own navigation.
        std::shared_ptr<ModelDataPickerTableViewController> actions;
        // Until the second level is pushed, the navigation's top is the first menu itself, hence
        // the comparison with menu. The result of the wait is not checked: after five seconds the
        // road goes on, and the editor expected below decides whether the call was reached.
        Person::waitFor(
            [&] {
                auto nav = menu->navigationController();
                actions = std::dynamic_pointer_cast<ModelDataPickerTableViewController>(nav ? nav->topViewController()
                                                                                            : topScreen());
                return actions && actions != menu;
            },
            5);
        // The condition is repeated because a wait that timed out can leave actions null or equal
        // to the first menu. In that case there is no second level to tap.
        if (actions && actions != menu && actions->modelDataTableView()) {
            shoot("p5-status-menu-call");
            Person::tapView(actions->modelDataTableView()->cellForRowAtIndexPath(ns::IndexPath::forRow(0, 0)));
            Person::settle();
        }
        auto editor = waitForScreen<CustomerActivityEditViewController>(20);
        ASSERT_TRUE(editor) << "the call opens the activity editor";
        shoot("p6-editor");
        ASSERT_TRUE(activityroads::saveEditor(*editor));
        // The device's row is checked before any synchronisation is asked for, which separates a
        // failed local save from a failed upload.
        EXPECT_TRUE(Person::waitFor([&] { return lineOnDevice(customer) == "1 SPRCALL 1"; }, 30))
            << lineOnDevice(customer);
        Person::settle();
        shoot("p7-recorded");
        // Asks for a run at once, but the upload ends later, so the central row is polled instead
        // of read once.
        SynchroDB::sharedSynchroDB()->runSynchronizerNow();
        EXPECT_TRUE(centralBecomes(
            "SELECT status || ' ' || activity || ' ' || contact_way FROM campaign_tran_detail WHERE pda = 'HQ' AND "
            "map = " +
                std::to_string(DemoCampaigns::kLargeMap) + " AND customer = '" + customer + "'",
            "1 SPRCALL 1"))
            << "the call reaches the central database";

        // The notes, through the edit button: saved when the editor closes.
        ASSERT_TRUE(detail->editButtonView());
        Person::tapView(detail->editButtonView());
        Person::settle();
        ASSERT_TRUE(typeNotesAndSave("Will come on Friday", "p8-notes")) << "the edit button opens the notes";
        // The editor's closing does not prove the save, so the notes are read from the device's
        // table until they match.
        EXPECT_TRUE(Person::waitFor(
            [&] {
                return deviceText("SELECT notes FROM campaign_tran_detail WHERE pda = 'HQ' AND map = " +
                                  std::to_string(DemoCampaigns::kLargeMap) + " AND customer = '" + customer + "'") ==
                       "Will come on Friday";
            },
            30));
        Person::settle();
        shoot("p9-detail-notes");

        // Back on the list, the transaction's information.
        auto back = barButton(*detail, false);
        ASSERT_TRUE(back);
        Person::tapView(back);
        Person::settle();
        // The same list object as before must become visible again; its filter and rows were kept
        // while the detail lay over it.
        ASSERT_TRUE(Person::waitFor([&] { return customers->isViewControllerVisible(); }, 20));
        Person::tapView(customers->moreDetailsButton());
        Person::settle();
        auto info = waitForScreen<CampaignTranMasterDetailMBViewController>(20);
        ASSERT_TRUE(info) << "the more-details button shows the transaction's information";
        // The description matches the row tapped at the start, which shows that the information
        // belongs to this transaction and not to the other one in the list.
        EXPECT_EQ(info->campaignDescriptionLabel()->text(), "Spring offers");
        shoot("p10-information");
    });
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
