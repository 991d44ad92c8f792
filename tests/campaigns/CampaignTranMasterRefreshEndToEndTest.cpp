// The campaign transactions list of a demo store's tablet joined to the development web service on 127.0.0.1: it
// lists the store's demo transactions (the spring offers' 120 customers, ten of them the online shop's that the
// device lacks), and with manual refreshes on a pull runs "log_campaign" by hand: a customer worked through at the
// head office reaches the device's row and the list searches again, with the count up by one.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DemoCampaigns.h"
#include "DemoStoreSyncTest.h"
#include "ModelDataPicker/SearchClasses/SearchTableView.h"
#include "ScreenForms.h"
#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVRefreshControl.h"
#include "campaigns/CampaignTranMasterTableViewCell.h"
#include "campaigns/CampaignTranMasterViewController.h"
#include "ns/PropertyList.h"
#include "records/Customer.h"
#include "shell/AppSettings.h"

namespace {
namespace ORVAN_TEST_FILE {

using devserver::DemoCampaigns;
using List = CampaignTranMasterViewController;
using Value = ns::Value;

// Joins a demo store with the three log modules the test relies on, then turns manual refreshes on
// in the settings file. The window is a member, so it has to be closed in TearDown before the base
// class clears up.
class CampaignTranMasterRefreshEndToEndTest : public agendasync::DemoStoreSyncTest {
protected:
    CampaignTranMasterRefreshEndToEndTest() : screens("campaigns") {}
    void SetUp() override {
        RecordSyncTest::SetUp();
        joinDemoStore("eleni", DemoCampaigns::kStore, {"log_master", "log_customer", "log_campaign"});
        // Pull-to-refresh is offered when manual refreshes are on.
        const std::filesystem::path settings =
            std::filesystem::path(ns::Bundle::main()->bundlePath()) / "GeneralAppSettings.plist";
        // A missing file, or one that is not a dictionary, starts as an empty dictionary;
        // otherwise the other sections are kept.
        std::optional<Value> read = ns::PropertyList::readFile(settings.string());
        Value list = read && read->isDictionary() ? *read : Value(ns::Dictionary{});
        Value section = list.objectForKey(Value("DEFAULT"));
        if (!section.isDictionary()) section = Value(ns::Dictionary{});
        // Replaces the whole "App" entry of the section, so other keys it held are gone for this
        // run.
        section.mutableDictionary().insert_or_assign(
            Value("App"), Value(ns::Dictionary{{Value("enableManualProcRefresh"), Value(true)}}));
        list.mutableDictionary().insert_or_assign(Value("DEFAULT"), section);
        // With an error code the removal does not throw, for instance when there is no file yet.
        std::error_code ignored;
        std::filesystem::remove(settings, ignored);
        testsupport::writePlist(settings.string(), list);
        // The caches are dropped after the file is written. Settings read earlier would otherwise
        // stay in force and the list would offer no pull.
        AppSettings::resetCacheForTesting();
        GeneralAppSettingsPlist::resetCacheForTesting();
    }
    void TearDown() override {
        screens.TearDown();
        // Dropped again so that the next test does not start with the settings cached here.
        AppSettings::resetCacheForTesting();
        GeneralAppSettingsPlist::resetCacheForTesting();
        RecordSyncTest::TearDown();
    }
    // Looks only at the table's direct subviews. Null means that no pull is offered, which the
    // test takes as a failure.
    static std::shared_ptr<ZOVRefreshControl> refreshControl(List& list) {
        auto table = list.searchResultsTableView();
        if (!table) return nullptr;
        for (const auto& sub : table->subviews())
            if (auto control = std::dynamic_pointer_cast<ZOVRefreshControl>(sub)) return control;
        return nullptr;
    }
    // Finds the row by its description, so its position does not matter, but only among the
    // visible rows. "(no row)" can never equal a count, so a wait simply goes on while the row is
    // absent, and a failure message shows why.
    std::string springCount(List& list) {
        auto table = list.searchResultsTableView();
        for (const auto& path : table->indexPathsForVisibleRows())
            if (auto row =
                    std::dynamic_pointer_cast<CampaignTranMasterTableViewCell>(table->cellForRowAtIndexPath(path));
                row && row->campaignDescriptionDataLabel()->text() == "Spring offers")
                return row->customerCompletionDataLabel()->text();
        return "(no row)";
    }
    // Both conditions must hold in the same round: the expected number of rows and no progress
    // indicator.
    bool idle(List& list, std::size_t rows) {
        return pumpUntil([&] {
            screens.pump();
            return list.searchResultsMutableArray().size() == rows && !ZOVProgressHUD::isVisible();
        });
    }
    testsupport::ScreenWindow screens;
};

TEST_F(CampaignTranMasterRefreshEndToEndTest, APullRunsTheCampaignsModuleAndTheListCountsAgain) {
    const std::string large = std::to_string(DemoCampaigns::kLargeMap);
    EXPECT_EQ(synctest::localScalar("SELECT count(*) FROM campaign_tran_detail WHERE map = " + large),
              DemoCampaigns::kLargeCount);
    // All customer codes of the large transaction are handed in and those without a customer row
    // on the device come back. Their number must match the online shop's share.
    EXPECT_EQ(Customer::fetchCustomerCodesThatDontExistsInArray([&] {
                  std::vector<std::string> codes;
                  // Drops the first and last character of each returned row, leaving the bare
                  // code. This needs one column per row and a row that is not empty, since
                  // substr(1) throws on an empty string.
                  for (const auto& row : synctest::localRows("campaign_tran_detail", "customer", "map = " + large))
                      codes.push_back(row.substr(1, row.size() - 2));
                  return codes;
              }())
                  .size(),
              static_cast<std::size_t>(DemoCampaigns::kLargeOnline))
        << "the online shop's customers are not on the device";

    screens.openWindow("ZV", testsupport::kScreenForms[1]);
    auto list = ZOVViewController::newFromXib<List>();
    screens.showInWindow(ZOVNavigationController::createWithRoot(list));
    ASSERT_TRUE(idle(*list, 2));
    screens.pump();
    // The starting count is pinned down first, so that the later 31 can only come from the change
    // made below.
    EXPECT_EQ(springCount(*list), "30/120");

    // Worked through at the head office: a customer not reached yet, now reached.
    executeCentral(*central,
                   "UPDATE campaign_tran_detail SET status = 1, activity = 'SPRCALL', "
                   "dbupddate = strftime('%Y-%m-%d %H:%M:%f','now','localtime') WHERE map = " +
                       large + " AND sort = 60");
    auto control = refreshControl(*list);
    ASSERT_TRUE(control) << "manual refreshes offer the pull";
    control->pull();
    // The database is awaited before the list, so a failure tells whether the synchronisation or
    // the new search fell short.
    ASSERT_TRUE(pumpUntil([&] {
        screens.pump();
        return synctest::localScalar("SELECT status FROM campaign_tran_detail WHERE map = " + large +
                                     " AND sort = 60") == 1;
    })) << "the pull brings the change";
    // One customer was changed, so 30 becomes 31 while the total stays 120. The label is read anew
    // each round, because the search may replace the rows.
    ASSERT_TRUE(pumpUntil([&] {
        screens.pump();
        return springCount(*list) == "31/120";
    })) << springCount(*list);
    // The control must also stop by itself; a refresh that never ended would leave its indicator
    // turning although the data is right.
    ASSERT_TRUE(pumpUntil([&] {
        screens.pump();
        return !control->isRefreshing();
    }));
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
