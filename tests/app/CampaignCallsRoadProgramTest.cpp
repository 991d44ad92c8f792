// The road to the agenda's campaign calls in the shipped program, as `make run` shows it on a tablet at the demo
// agenda's store: the side menu's Agenda, then the campaign-calls page lists the day's repeated-campaign calls of the
// first campaign; a call's history shows its recorded activities as cards, its contact panel the customer's data;
// its badge records a call (the campaign's call activity, contact way 1), which writes the call's status, activity
// and contact way and reaches the central database; its menu edits the notes, which are saved at once, and opens
// the customer. Every screen reached is audited and pictured under build/screens/road-campaign-calls/.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ActivityRoads.h"
#include "DemoRepeatedCampaigns.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "ProgramDriver.h"
#include "ProgramRoads.h"
#include "TextView/TextViewViewController.h"
#include "ViewClasses/SegmentedButtonsScrollView.h"
#include "ViewClasses/SegmentedButtonsView.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVTextView.h"
#include "agenda/activity/ActivityStatusView.h"
#include "agenda/activity/CustomerActivityEditViewController.h"
#include "agenda/main/AgendaMainViewController.h"
#include "campaigns/AgendaRepeatedCampaignViewController.h"
#include "campaigns/CampaignTranTableViewCell.h"
#include "customers/page/CustomerContainerViewController.h"
#include "records/RecordValues.h"

namespace {
namespace ORVAN_TEST_FILE {

using programtest::Person;
using Calls = devserver::DemoRepeatedCampaigns;
using Row = CampaignTranTableViewCell;

class CampaignCallsRoadProgramTest : public activityroads::AgendaStoreRoadTest {
protected:
    CampaignCallsRoadProgramTest() : AgendaStoreRoadTest("road-campaign-calls") {}
    // The page's row of the call (null when it is not listed).
    static std::shared_ptr<Row> callRow(AgendaRepeatedCampaignViewController& page, int map) {
        auto table = page.getCurrentDetailTableView();
        if (!table) return nullptr;
        for (std::int64_t r = 0; r < table->numberOfRowsInSection(0); ++r) {
            table->scrollToRow(ns::IndexPath::forRow(r, 0), ui::TableViewScrollPosition::None, false);
            Person::settle(0.2);
            auto row = std::dynamic_pointer_cast<Row>(table->cellForRowAtIndexPath(ns::IndexPath::forRow(r, 0)));
            auto record = row ? row->record() : nullptr;
            if (record && record->valueForKey("map").integerValue() == map) return row;
        }
        return nullptr;
    }
    static std::string callOnDevice(int map) {
        return deviceText(
            "SELECT status || ' ' || ifnull(activity, '-') || ' ' || ifnull(contact_way, '-') FROM "
            "campaign_repeated_tran WHERE pda = 'SRV' AND map = " +
            std::to_string(map));
    }
};

TEST_F(CampaignCallsRoadProgramTest, ACallIsRecordedThroughTheBadgeAndReachesTheCentralDatabase) {
    startAtTheAgendaStore("tablet", [&](CustomerSearchViewController&) {
        chooseMenuEntry("agendaMenuID");
        auto agenda = waitForScreen<AgendaMainViewController>(30);
        ASSERT_TRUE(agenda) << "the entry opens the agenda";
        waitForIndicator(*agenda);
        auto strip = agenda->menuView();
        ASSERT_TRUE(strip);
        Person::tapView(strip->segmentedButtonsView()->getButtonForIndex(3));
        Person::settle();
        auto page = waitForScreen<AgendaRepeatedCampaignViewController>(30);
        ASSERT_TRUE(page) << "the campaign-calls page has its class";
        waitForIndicator(*agenda);
        ASSERT_TRUE(Person::waitFor(
            [&] {
                auto table = page->getCurrentDetailTableView();
                return table && table->numberOfRowsInSection(0) >= 3;
            },
            60))
            << "the day's weekly calls";
        ASSERT_FALSE(page->filterVisibleSectionsArray().empty());
        EXPECT_EQ(page->filterVisibleSectionsArray().front()->sectionObject().stringValue(), Calls::kWeeklyCampaign);
        shoot("c1-calls");

        // The first call's history: the two activities recorded for it.
        auto first = callRow(*page, Calls::kFirstCall);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->customerOtherCampaignArray().size(), 1u) << "the customer's birthday call under it";
        Person::tapView(first->historyButton());
        Person::settle();
        first = callRow(*page, Calls::kFirstCall);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->selectedButtonString(), Row::kHistory);
        EXPECT_EQ(first->customerScrollViewArray().size(), 2u);
        shoot("c2-history");
        Person::tapView(first->moreInfoButton());
        Person::settle();
        first = callRow(*page, Calls::kFirstCall);
        EXPECT_EQ(first->selectedButtonString(), Row::kMoreInfo);
        shoot("c3-contact");

        // The third call, still to make: its badge records a call.
        const int open = Calls::kFirstCall + 2;
        EXPECT_EQ(callOnDevice(open), "0 - 1");
        auto row = callRow(*page, open);
        ASSERT_TRUE(row);
        auto badge = row->activityStatusView();
        ASSERT_TRUE(badge && badge->actionButton());
        Person::tapView(badge);
        Person::settle();
        auto list = std::dynamic_pointer_cast<ModelDataPickerTableViewController>(topScreen());
        ASSERT_TRUE(list && list->modelDataTableView()) << "the badge opens its menu";
        shoot("c4-status-menu");
        // The campaign reaches customers two ways: the first level offers the contact ways (the call first), the
        // second the call's activities.
        Person::tapView(list->modelDataTableView()->cellForRowAtIndexPath(ns::IndexPath{0, 0}));
        Person::settle();
        auto ways = std::dynamic_pointer_cast<ModelDataPickerTableViewController>(topScreen());
        if (ways && ways != list && ways->modelDataTableView()) {
            shoot("c4-status-menu-call");
            Person::tapView(ways->modelDataTableView()->cellForRowAtIndexPath(ns::IndexPath{0, 0}));
            Person::settle();
        }
        auto editor = waitForScreen<CustomerActivityEditViewController>(20);
        ASSERT_TRUE(editor) << "the call opens the activity editor";
        shoot("c5-editor");
        ASSERT_TRUE(activityroads::saveEditor(*editor));
        EXPECT_TRUE(Person::waitFor([&] { return callOnDevice(open) == "1 CALL 1"; }, 30)) << callOnDevice(open);
        EXPECT_TRUE(
            centralBecomes("SELECT status || ' ' || activity || ' ' || contact_way FROM "
                           "campaign_repeated_tran WHERE pda = 'SRV' AND map = " +
                               std::to_string(open),
                           "1 CALL 1", 120))
            << "the call reaches the central database";
        shoot("c6-recorded");

        // The notes, from the row's menu: saved when the editor closes.
        row = callRow(*page, open);
        ASSERT_TRUE(row);
        auto& entries = row->listMenuButton()->actionPickerMutableArray();
        ASSERT_EQ(entries.size(), 2u);
        row->actionMenuButtonDidSelectActionDataPickerObject(*row->listMenuButton(), entries[0]);
        Person::settle();
        ASSERT_TRUE(typeNotesAndSave("Will come on Friday", "c7-notes")) << "the menu's notes entry opens the editor";
        EXPECT_TRUE(Person::waitFor(
            [&] {
                return deviceText("SELECT notes FROM campaign_repeated_tran WHERE pda = 'SRV' AND map = " +
                                  std::to_string(open)) == "Will come on Friday";
            },
            30));

        // The customer, from the row's menu.
        row = callRow(*page, open);
        ASSERT_TRUE(row);
        row->actionMenuButtonDidSelectActionDataPickerObject(*row->listMenuButton(),
                                                             row->listMenuButton()->actionPickerMutableArray()[1]);
        auto customer = waitForScreen<CustomerContainerViewController>(60);
        ASSERT_TRUE(customer) << "the menu's customer entry opens the customer";
        shoot("c8-customer");
    });
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
