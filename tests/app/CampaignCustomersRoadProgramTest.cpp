// The road through a campaign transaction's customers in the shipped program on a tablet, as `make run` shows it at
// the second store: Campaigns from the side menu, the spring offers' transaction of 120 customers opens its customers
// screen (a segment per status caption; the online shop's customers the device lacks are downloaded meanwhile and
// the rows reload); on the page of customers without a status, the first row's badge records a call, which writes
// the row's status, activity and contact way and reaches the central database through the synchroniser; the row's
// history and contact panels open; its menu edits the notes, saved at once, and opens the customer, from whom the
// user comes back to the customers. Every screen reached is audited and pictured under
// build/screens/road-campaign-customers/.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ActivityRoads.h"
#include "DemoCampaigns.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "ModelDataPicker/SearchClasses/SearchTableView.h"
#include "ProgramDriver.h"
#include "ProgramRoads.h"
#include "Synchro/SynchroDB.h"
#include "TextView/TextViewViewController.h"
#include "ViewClasses/SegmentedButtonsView.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVTableView.h"
#include "agenda/activity/ActivityStatusView.h"
#include "agenda/activity/CustomerActivityEditViewController.h"
#include "campaigns/CampaignTranDetailCollectionViewCell.h"
#include "campaigns/CampaignTranDetailViewController.h"
#include "campaigns/CampaignTranMasterTableViewCell.h"
#include "campaigns/CampaignTranMasterViewController.h"
#include "campaigns/CampaignTranTableViewCell.h"
#include "customers/page/CustomerContainerViewController.h"
#include "records/CampaignTranDetail.h"

namespace {
namespace ORVAN_TEST_FILE {

using devserver::DemoCampaigns;
using programtest::Person;
using Row = CampaignTranTableViewCell;

// Drives the program through the screens as a user would, and checks each recorded change in the
// device's database, and the call also in the central one. The helpers look rows up afresh from
// the screen, because a tap or a background download can reload the table and leave an earlier row
// pointer out of date.
class CampaignCustomersRoadProgramTest : public programtest::RoadTest<::testing::Test> {
protected:
    CampaignCustomersRoadProgramTest() : RoadTest(std::string(ORVAN_SCREENS_DIR) + "/road-campaign-customers") {}

    // Only rows currently visible are searched, so a transaction further down the list gives null
    // just like one that does not exist.
    static std::shared_ptr<CampaignTranMasterTableViewCell> masterRow(CampaignTranMasterViewController& list,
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
    // Follows the selected segment, so the same call returns another page after a segment is
    // tapped.
    static std::shared_ptr<CampaignTranDetailCollectionViewCell> shownPage(CampaignTranDetailViewController& screen) {
        return screen.pageAtSection(screen.selectedSection());
    }
    // Null when the page or its table is missing, the table is empty, or the cell is of another
    // class. The row count is checked before the cell is asked for, so an empty page is not
    // indexed.
    static std::shared_ptr<Row> firstRow(CampaignTranDetailViewController& screen) {
        auto page = shownPage(screen);
        auto table = page ? page->mainTableView() : nullptr;
        if (!table || table->numberOfRowsInSection(0) == 0) return nullptr;
        return std::dynamic_pointer_cast<Row>(table->cellForRowAtIndexPath(ns::IndexPath::forRow(0, 0)));
    }
    // Joins status, activity and contact way into one text, so a single comparison covers all
    // three. In SQL, joining with NULL gives NULL, hence the dash for a missing value: status 0
    // with no activity and contact way 1 reads "0 - 1".
    static std::string lineOnDevice(const std::string& customer) {
        return deviceText(
            "SELECT status || ' ' || ifnull(activity, '-') || ' ' || ifnull(contact_way, '-') FROM "
            "campaign_tran_detail WHERE map = " +
            std::to_string(DemoCampaigns::kLargeMap) + " AND customer = '" + customer + "'");
    }
    // Polls until the central answer equals the expected text and returns false once the seconds
    // run out, since the synchroniser delivers changes some time after they are made on the
    // device.
    bool centralBecomes(const std::string& sql, const std::string& expected, double seconds = 60) {
        return Person::waitFor([&] { return program.centralText(sql) == expected; }, seconds);
    }
};

TEST_F(CampaignCustomersRoadProgramTest, AUserWorksThroughTheCustomersOfATransaction) {
    const devserver::DemoLogin demo = programtest::Program::demoLogin(2);
    // The transaction belongs to this store, so a login for another one would make the later steps
    // fail for a misleading reason.
    ASSERT_EQ(demo.store, DemoCampaigns::kStore);
    programtest::ProgramOptions options;
    options.device = "tablet";
    // The whole road runs inside this callback. A failed ASSERT returns from the callback only,
    // which skips the remaining steps because nothing follows the call to start.
    program.start(options, [&] {
        auto main = Person::startShift(Person::logIn(demo), demo);
        ASSERT_TRUE(main) << Person::alertText();
        Person::settle();
        // Counts the transaction's customers that have a customer record on the device, not the
        // transaction's lines. The same query is used before the download, where the online ones
        // are lacking, and after it, where the full count must be reached.
        const std::string members =
            "SELECT count(*) FROM customer WHERE code IN (SELECT customer FROM "
            "campaign_tran_detail WHERE map = " +
            std::to_string(DemoCampaigns::kLargeMap) + ")";
        ASSERT_EQ(deviceCount(members), DemoCampaigns::kLargeCount - DemoCampaigns::kLargeOnline)
            << "the online shop's customers are not on the device yet";

        chooseMenuEntry("campaignsMenuID");
        auto list = waitForScreen<CampaignTranMasterViewController>(30);
        ASSERT_TRUE(list) << "the entry opens the campaign transactions";
        // Both conditions are needed: rows may be present while the progress display still covers
        // the list and would be in the way of a tap.
        ASSERT_TRUE(Person::waitFor(
            [&] { return !list->searchResultsMutableArray().empty() && !ZOVProgressHUD::isVisible(); }, 60));
        Person::settle();
        auto spring = masterRow(*list, "Spring offers");
        ASSERT_TRUE(spring);
        Person::tapView(spring->campaignDescriptionDataLabel());
        Person::settle();

        // Waiting for the screen to be visible, not merely to exist, keeps the taps from starting
        // before it has appeared.
        auto screen = waitForScreen<CampaignTranDetailViewController>(
            [](CampaignTranDetailViewController& s) { return s.isViewControllerVisible(); }, 30);
        ASSERT_TRUE(screen) << "the transaction opens its customers";
        auto control = screen->segmentedControl();
        ASSERT_EQ(control->segments(), 5u) << "all, and the four statuses of the default captions";
        // The online shop's customers come down in the background, and the rows reload with them.
        EXPECT_TRUE(Person::waitFor(
            [&] {
                // The database count alone is not enough: the screen's own list of missing
                // customers must be empty and its download flag down, otherwise rows could still
                // be reloading under the next steps.
                return deviceCount(members) == DemoCampaigns::kLargeCount &&
                       screen->campaignTranDetailObject()->customerThatNotExistsArray().empty() &&
                       !screen->campaignTranDetailObject()->isDownloadingCustomers();
            },
            120))
            << "the missing customers are downloaded: " << deviceCount(members);
        Person::settle();
        waitForIndicator(*screen);
        auto page = shownPage(*screen);
        ASSERT_TRUE(page);
        // The first segment shows all lines whatever their status, so its page holds the full
        // count.
        EXPECT_EQ(page->detailsArray().size(), static_cast<std::size_t>(DemoCampaigns::kLargeCount));
        shoot("c1-customers");

        // The customers without a status: the first one's badge records a call.
        Person::tapView(control->getButtonForIndex(1));
        Person::settle();
        waitForIndicator(*screen);
        // From here firstRow reads the page of customers without a status; had the tap not changed
        // the segment, the row could be one that already has a status.
        ASSERT_EQ(screen->selectedSection(), 1);
        auto row = firstRow(*screen);
        ASSERT_TRUE(row);
        auto line = std::dynamic_pointer_cast<CampaignTranDetail>(row->record());
        ASSERT_TRUE(line);
        // The code is copied because the recorded call gives the line a status, after which the
        // first row of this page may be another customer. The device and central checks must keep
        // following this one.
        const std::string customer = line->customer().stringValue();
        // The contact way is already 1 before the call, so it is the change of status and activity
        // that proves the recording.
        EXPECT_EQ(lineOnDevice(customer), "0 - 1");
        shoot("c2-no-status");
        auto badge = row->activityStatusView();
        ASSERT_TRUE(badge && badge->actionButton());
        Person::tapView(badge);
        Person::settle();
        auto menu = std::dynamic_pointer_cast<ModelDataPickerTableViewController>(topScreen());
        ASSERT_TRUE(menu && menu->modelDataTableView()) << "the badge opens its menu";
        shoot("c3-status-menu");
        // Takes the first entry of the first level. The menu may then show a second level or go
        // straight to the editor, and the next lines accept both.
        Person::tapView(menu->modelDataTableView()->cellForRowAtIndexPath(ns::IndexPath{0, 0}));
        Person::settle();
        auto ways = std::dynamic_pointer_cast<ModelDataPickerTableViewController>(topScreen());
        // If the editor opened directly, the top screen is no picker and the cast gives null; if
        // the first menu is still on top, comparing with it prevents a second tap on the same
        // list.
        if (ways && ways != menu && ways->modelDataTableView()) {
            shoot("c3-status-menu-call");
            Person::tapView(ways->modelDataTableView()->cellForRowAtIndexPath(ns::IndexPath{0, 0}));
            Person::settle();
        }
        auto editor = waitForScreen<CustomerActivityEditViewController>(20);
        ASSERT_TRUE(editor) << "the call opens the activity editor";
        shoot("c4-editor");
        ASSERT_TRUE(activityroads::saveEditor(*editor));
        // The device must hold the change before the synchroniser is started below, otherwise that
        // run could find nothing to send.
        EXPECT_TRUE(Person::waitFor([&] { return lineOnDevice(customer) == "1 SPRCALL 1"; }, 30))
            << lineOnDevice(customer);
        const std::shared_ptr<SynchroDB>& synchro = SynchroDB::sharedSynchroDB();
        // Starts a run at once, so the central check does not depend on when the next one would
        // come by itself.
        synchro->runSynchronizerNow();
        // The central query has no replacement for NULL, so a line whose activity has not arrived
        // gives no text and cannot match too early.
        EXPECT_TRUE(centralBecomes(
            "SELECT status || ' ' || activity || ' ' || contact_way FROM campaign_tran_detail WHERE map = " +
                std::to_string(DemoCampaigns::kLargeMap) + " AND pda = 'HQ' AND customer = '" + customer + "'",
            "1 SPRCALL 1", 120))
            << "the call reaches the central database";
        Person::settle();
        waitForIndicator(*screen);
        shoot("c5-recorded");

        // The history and the contact panels of a row of the page.
        row = firstRow(*screen);
        ASSERT_TRUE(row);
        Person::tapView(row->historyButton());
        Person::settle();
        // Fetched again because opening the panel changes the row's height and may replace the
        // cell.
        row = firstRow(*screen);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->selectedButtonString(), Row::kHistory);
        // The height shows that the table made room for the panel, which the selected button by
        // itself would not prove.
        EXPECT_EQ(row->frame().height(), CampaignTranDetailCollectionViewCell::kHistoryRowHeight);
        shoot("c6-history");
        // Tapped while the history is open, so this also checks that one panel gives way to the
        // other. The contact panel then stays open for the check of the notes further down.
        Person::tapView(row->moreInfoButton());
        Person::settle();
        row = firstRow(*screen);
        EXPECT_EQ(row->selectedButtonString(), Row::kMoreInfo);
        EXPECT_EQ(row->frame().height(), CampaignTranDetailCollectionViewCell::kMoreInfoRowHeight);
        shoot("c7-contact");

        // The notes, from the row's menu: saved when the editor closes.
        const std::string rowCustomer =
            std::dynamic_pointer_cast<CampaignTranDetail>(row->record())->customer().stringValue();
        auto& entries = row->listMenuButton()->actionPickerMutableArray();
        ASSERT_EQ(entries.size(), 2u);
        // The choice is handed straight to the row's handler, so the menu itself is not opened
        // here; the entry passed is the row's own, as a real selection would pass it.
        row->actionMenuButtonDidSelectActionDataPickerObject(*row->listMenuButton(), entries[Row::kMenuNotes]);
        Person::settle();
        ASSERT_TRUE(typeNotesAndSave("Will come on Friday", "c8-notes")) << "the menu's notes entry opens the editor";
        EXPECT_TRUE(Person::waitFor(
            [&] {
                // Read from the device's table, so the check holds only once the notes are stored,
                // not merely typed.
                return deviceText("SELECT notes FROM campaign_tran_detail WHERE map = " +
                                  std::to_string(DemoCampaigns::kLargeMap) + " AND customer = '" + rowCustomer + "'") ==
                       "Will come on Friday";
            },
            30));
        row = firstRow(*screen);
        ASSERT_TRUE(row);
        // The label is polled because the row may be refreshed a moment after the notes are saved.
        EXPECT_TRUE(Person::waitFor([&] { return row->campaignNotesDataLabel()->text() == "Will come on Friday"; }, 10))
            << "the open contact panel shows the new notes: " << row->campaignNotesDataLabel()->text();

        // The customer, from the row's menu, and back to the customers.
        row = firstRow(*screen);
        ASSERT_TRUE(row);
        row->actionMenuButtonDidSelectActionDataPickerObject(*row->listMenuButton(),
                                                             row->listMenuButton()->actionPickerMutableArray()[1]);
        auto page2 = waitForScreen<CustomerContainerViewController>(60);
        ASSERT_TRUE(page2) << "the menu's customer entry opens the customer";
        ASSERT_TRUE(page2->customer());
        // Compared with the customer of the row whose menu was used, which need not be the one the
        // call was recorded for.
        EXPECT_EQ(page2->customer()->code(), rowCustomer);
        EXPECT_TRUE(Person::waitFor([] { return !ZOVProgressHUD::isVisible(); }, 30));
        // The customers screen is still alive beneath this one, so its download state can be read
        // while it is covered. Returning must lift the pause again, which is checked after the way
        // back.
        EXPECT_TRUE(screen->campaignTranDetailObject()->isDownloadPaused()) << "covered, the customers wait";
        shoot("c9-customer");
        auto back = barButton(*page2, false);
        ASSERT_TRUE(back) << "the customer screen's way back";
        Person::tapView(back);
        Person::settle();
        // Visibility is awaited first because the pause is tied to the screen being shown; reading
        // the flag during the transition could still find it set.
        EXPECT_TRUE(Person::waitFor([&] { return screen->isViewControllerVisible(); }, 20)) << "back on the customers";
        EXPECT_FALSE(screen->campaignTranDetailObject()->isDownloadPaused());
        shoot("c10-back");
    });
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
