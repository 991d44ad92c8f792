// The campaign transaction controller on a real database file and the development web service on 127.0.0.1:
// opening a master (the first one reports the campaign changed, the same one again reads nothing, one without rows
// keeps what is shown and its update date), bringing single rows up to date after synchronisation (a change
// outside the shown segment touches the list only), and the download of the customers the device lacks (50, 50 and
// 20 codes, one code holding a quote, the loyalty tables for a gift-exchange campaign, one report after the last
// batch; offline, or when the server goes away, nothing is reported and the codes stay).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ModelDataPicker/ModelDataPicker.h"
#include "RecordSyncTest.h"
#include "SynchroDBTestSupport.h"
#include "campaigns/CampaignTranObject.h"
#include "ns/Strings.h"
#include "orm/NEBOrmModel.h"
#include "records/AppNeighbours.h"
#include "records/CampaignTranDetail.h"
#include "records/CampaignTranMaster.h"
#include "shell/AppShellNeighbours.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace synctest;

constexpr const char* kTransfer = "spc_orvan_customer_data_transfer";
constexpr const char* kStore = "S1";

struct RecordingDelegate : CampaignTranObjectDelegate {
    void didReplaceCampaignDetailAtIndexPath(ns::IndexPath indexPath,
                                             const std::shared_ptr<CampaignTranDetail>& detail) override {
        replaced.push_back(indexPath.row);
        replacedRows.push_back(detail);
    }
    void updateForCustomersThatNotExistsInDatabase(bool found) override { downloaded.push_back(found); }
    void presentCampaignTranDetailVC(bool present, bool same, bool changed) override {
        presented.push_back(std::string(present ? "Y" : "N") + (same ? "Y" : "N") + (changed ? "Y" : "N"));
    }
    std::vector<std::int64_t> replaced;
    std::vector<std::shared_ptr<CampaignTranDetail>> replacedRows;
    std::vector<bool> downloaded;
    std::vector<std::string> presented;
};

class CampaignTranObjectTest : public apptest::RecordSyncTest {
protected:
    void SetUp() override {
        RecordSyncTest::SetUp();
        central = startCentralFromBundleScripts();
        AppShellNeighbours::install();
        session->setStoreCode(std::string(kStore));
        localExecute(
            "INSERT INTO activity (code, descr, type, type_group) VALUES ('CALL', 'Call', 2, 2), "
            "('GIFT', 'Gift', 8, 4);"
            "INSERT INTO campaign_activity (campaign, activity, status, contact_way) VALUES "
            "('A', 'CALL', 1, 1), ('G', 'CALL', 1, 1), ('G', 'GIFT', 1, 1);");
        object = std::make_shared<CampaignTranObject>();
        object->setModelDataPicker(picker);
        object->setCampaignTranMasterDelegate(delegate);
        object->setCampaignTranDetailDelegate(delegate);
        NEBOrmClass::uncacheAllModelsDictionary();
    }
    void TearDown() override {
        object.reset();
        masters.clear();
        AppNeighbours::reset();
        RecordSyncTest::TearDown();
    }
    // A master of the store with customers `codes` (local customers unless `localCustomers` is false).
    void addMaster(int map, const char* campaign, const std::vector<std::string>& codes, bool localCustomers = true) {
        localExecute(
            "INSERT INTO campaign_tran_master (map, pda, store, campaign, club, iscanceled, curdate) VALUES (" +
            std::to_string(map) + ", 'HQ', '" + kStore + "', '" + campaign + "', 'CL01', 0, '2026-01-05 09:00:00')");
        int sort = 0;
        for (const std::string& code : codes) {
            const std::string quoted = "'" + ns::replacingOccurrences(code, "'", "''") + "'";
            localExecute(
                "INSERT INTO campaign_tran_detail (map, pda, customer, club, sort, status, dbupddate) VALUES (" +
                std::to_string(map) + ", 'HQ', " + quoted + ", 'CL01', " + std::to_string(++sort) +
                ", 0, '2026-01-05 09:00:00.000')");
            if (localCustomers)
                localExecute("INSERT INTO customer (code, fname, lname, active) VALUES (" + quoted + ", 'F', 'L', 1)");
        }
    }
    std::shared_ptr<CampaignTranMaster> master(int map) {
        for (const auto& run : CampaignTranMaster::fetchCampains())
            if (run->map().integerValue() == map) {
                masters.push_back(run);  // the list's results own the masters
                return run;
            }
        ADD_FAILURE() << "no master " << map;
        return nullptr;
    }
    static std::vector<std::string> codes(const std::string& prefix, int count) {
        std::vector<std::string> out;
        for (int i = 1; i <= count; ++i) out.push_back(prefix + std::to_string(1000 + i));
        return out;
    }
    bool settled() {
        return pumpUntil([&] { return !object->isDownloadingCustomers(); });
    }
    std::vector<std::size_t> batches() {
        std::vector<std::size_t> out;
        for (const auto& call : central->procedureCalls())
            if (call.name == kTransfer)
                out.push_back(ns::componentsSeparatedBy(call.argument("customercode_multi").stringValue(), ",").size());
        return out;
    }

    std::shared_ptr<ModelDataPicker> picker = ModelDataPicker::create();
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::shared_ptr<CampaignTranObject> object;
    std::vector<std::shared_ptr<CampaignTranMaster>> masters;
};

TEST_F(CampaignTranObjectTest, OpeningMastersReportsWhatTheScreenMustDo) {
    addMaster(1, "A", codes("C", 3));
    addMaster(2, "A", codes("D", 2));
    addMaster(3, "B", codes("E", 2));
    addMaster(4, "C", {});
    localExecute("UPDATE campaign_tran_detail SET dbupddate = '2026-02-01 10:00:00.000' WHERE map = 1");

    object->selectNewCampaignTranMaster(master(1));
    ASSERT_EQ(object->resultsLines().size(), 3u);
    const auto firstRow = object->resultsLines().front();
    EXPECT_EQ(object->detailMaxDbUpdate().value_or(""), "2026-02-01 10:00:00.000");
    EXPECT_EQ(object->campaignActivityArray().size(), 1u);
    // Read once: a master of the same campaign keeps them, one of another campaign reads its own.
    localExecute("DELETE FROM campaign_activity WHERE campaign = 'A'");

    struct Case {
        int map;
        const char* told;  // present, same, campaign changed
        int shownMap;
        std::size_t rows;
    };
    const std::vector<Case> cases{
        {1, "YYN", 1, 3},  // the same master, another object of it: nothing read
        {2, "YNN", 2, 2},  // another master of the campaign
        {3, "YNY", 3, 2},  // another campaign
        {4, "NNY", 3, 2},  // no rows: what is shown stays
    };
    delegate->presented.clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        if (c.map == 1) localExecute("DELETE FROM campaign_tran_detail WHERE map = 1 AND sort = 3");
        object->selectNewCampaignTranMaster(master(c.map));
        ASSERT_FALSE(delegate->presented.empty());
        EXPECT_EQ(delegate->presented.back(), c.told);
        EXPECT_EQ(object->campaignTranMaster()->map().integerValue(), c.shownMap);
        EXPECT_EQ(object->resultsLines().size(), c.rows);
        if (c.map == 1) {
            EXPECT_EQ(object->resultsLines().front(), firstRow) << "the rows were not read again";
        }
        if (c.map == 2) {
            EXPECT_EQ(object->campaignActivityArray().size(), 1u) << "the same campaign keeps them";
        }
        if (c.map == 3) {
            EXPECT_TRUE(object->campaignActivityArray().empty()) << "another campaign's are read";
        }
    }
    // The master without rows keeps the shown master's latest update, so synchronisation keeps refreshing it.
    EXPECT_EQ(object->detailMaxDbUpdate().value_or(""), "2026-01-05 09:00:00.000");
    // The first opening of a fresh object counts as a change of campaign.
    auto fresh = std::make_shared<CampaignTranObject>();
    fresh->setCampaignTranMasterDelegate(delegate);
    fresh->selectNewCampaignTranMaster(master(2));
    EXPECT_EQ(delegate->presented.back(), "YNY");
}

TEST_F(CampaignTranObjectTest, SynchronisedChangesRefreshRowsInPlaceAndOnlyTheShownSegmentIsTold) {
    addMaster(1, "A", codes("C", 4));
    object->selectNewCampaignTranMaster(master(1));
    const auto rows = object->resultsLines();
    ASSERT_EQ(rows.size(), 4u);

    // Nothing changed: nothing read, nothing told.
    object->setModelResultsMutableArray(rows);
    object->checkCampaignTranDetailMaxDbUpdDateForMapCodeForSelectedMap();
    EXPECT_TRUE(delegate->replaced.empty());

    struct Case {
        const char* customer;
        std::int64_t segment;
        std::vector<std::shared_ptr<CampaignTranDetail>> shown;
        std::vector<std::int64_t> told;
    };
    const std::vector<Case> cases{
        {"C1002", 0, rows, {1}},                // all rows shown: the same position
        {"C1004", 1, {rows[0], rows[3]}, {1}},  // a segment holding it: its position there
        {"C1001", 3, {rows[3]}, {}},            // outside the segment: the list only
    };
    int minute = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.customer);
        delegate->replaced.clear();
        object->setSelectedSegment(c.segment);
        object->setModelResultsMutableArray(c.shown);
        localExecute("UPDATE campaign_tran_detail SET status = 1, notes = 'Reached', dbupddate = '2026-03-01 10:0" +
                     std::to_string(++minute) + ":00.000' WHERE customer = '" + c.customer + "'");
        object->checkCampaignTranDetailMaxDbUpdDateForMapCodeForSelectedMap();
        EXPECT_EQ(delegate->replaced, c.told);
        const auto& row = *std::find_if(rows.begin(), rows.end(),
                                        [&](const auto& r) { return r->customer().stringValue() == c.customer; });
        EXPECT_EQ(row->status().integerValue(), 1) << "the row object keeps its identity and takes the values";
        EXPECT_EQ(row->notes().stringValue(), "Reached");
        EXPECT_EQ(object->resultsLines().size(), 4u);
    }
    // Without a stored date there is nothing to compare with.
    object->setDetailMaxDbUpdate(std::nullopt);
    delegate->replaced.clear();
    localExecute("UPDATE campaign_tran_detail SET dbupddate = '2026-04-01 10:00:00.000' WHERE customer = 'C1002'");
    object->setSelectedSegment(0);
    object->setModelResultsMutableArray(rows);
    object->checkCampaignTranDetailMaxDbUpdDateForMapCodeForSelectedMap();
    EXPECT_TRUE(delegate->replaced.empty());
}

TEST_F(CampaignTranObjectTest, MissingCustomersAreDownloadedFiftyAtATimeAndTheRowsHandedOverOnce) {
    // 120 customers, one of them missing locally and holding a quote in its code; a gift-exchange campaign.
    std::vector<std::string> all = codes("K", 119);
    all.push_back("W'Q01");
    addMaster(1, "G", all);
    localExecute("DELETE FROM customer WHERE code = 'W''Q01'");
    std::string rows;
    for (const std::string& code : all)
        rows += (rows.empty() ? "" : ", ") + std::string("('") + ns::replacingOccurrences(code, "'", "''") +
                "', 'F', 'Downloaded', 1, 'P')";
    executeCentral(*central, "INSERT INTO customer (code, fname, lname, active, pda) VALUES " + rows);
    pointSynchroAt(central.get());

    object->selectNewCampaignTranMaster(master(1));
    ASSERT_EQ(object->customerThatNotExistsArray().size(), 120u) << "the whole list is refreshed";
    object->checkForCustomersThatNotExistsInDatabase();
    EXPECT_TRUE(object->isDownloadingCustomers());
    ASSERT_TRUE(pumpUntil([&] { return !delegate->downloaded.empty() && !object->isDownloadingCustomers(); }));
    EXPECT_EQ(batches(), (std::vector<std::size_t>{50, 50, 20}));
    EXPECT_EQ(delegate->downloaded, std::vector<bool>{true});
    EXPECT_TRUE(object->customerThatNotExistsArray().empty());
    EXPECT_EQ(localScalar("SELECT count(*) FROM customer WHERE lname = 'Downloaded'"), 120);
    // The rows were read again, with the downloaded customer's data, and handed over to both lists.
    ASSERT_EQ(object->resultsLines().size(), 120u);
    EXPECT_EQ(object->modelResultsMutableArray().size(), 120u);
    EXPECT_EQ(object->resultsLines().back()->customer().stringValue(), "W'Q01");
    EXPECT_NE(object->resultsLines().back()->customerFullName().stringValue().find("Downloaded"), std::string::npos);
    // The gift exchange brings the loyalty tables.
    bool loyalty = false;
    for (const auto& call : central->procedureCalls())
        if (call.name == kTransfer)
            loyalty = call.argument("customer_loyal").integerValue() == 1 &&
                      call.argument("customer_loyal_per_store").integerValue() == 1;
    EXPECT_TRUE(loyalty);
}

TEST_F(CampaignTranObjectTest, APausedDownloadFinishesItsBatchKeepsTheOtherCodesAndGoesOnWhenResumed) {
    addMaster(1, "A", codes("K", 120));
    localExecute("DELETE FROM customer");
    std::string rows;
    for (const std::string& code : codes("K", 120))
        rows += (rows.empty() ? "" : ", ") + std::string("('") + code + "', 'F', 'Downloaded', 1, 'P')";
    executeCentral(*central, "INSERT INTO customer (code, fname, lname, active, pda) VALUES " + rows);
    pointSynchroAt(central.get());
    object->selectNewCampaignTranMaster(master(1));
    ASSERT_EQ(object->customerThatNotExistsArray().size(), 120u);

    object->checkForCustomersThatNotExistsInDatabase();
    ASSERT_TRUE(object->isDownloadingCustomers());
    object->setDownloadPaused(true);  // the customer screen pushed over the customers screen
    ASSERT_TRUE(settled());
    EXPECT_EQ(batches(), std::vector<std::size_t>{50});
    EXPECT_EQ(object->customerThatNotExistsArray().size(), 70u);
    object->checkForCustomersThatNotExistsInDatabase();
    EXPECT_FALSE(object->isDownloadingCustomers()) << "nothing starts while paused";
    EXPECT_TRUE(delegate->downloaded.empty());

    object->setDownloadPaused(false);  // back into view
    object->checkForCustomersThatNotExistsInDatabase();
    ASSERT_TRUE(pumpUntil([&] { return !delegate->downloaded.empty() && !object->isDownloadingCustomers(); }));
    EXPECT_EQ(batches(), (std::vector<std::size_t>{50, 50, 20}));
    EXPECT_TRUE(object->customerThatNotExistsArray().empty());
    EXPECT_EQ(localScalar("SELECT count(*) FROM customer WHERE lname = 'Downloaded'"), 120);
}

TEST_F(CampaignTranObjectTest, WithoutTheServerNothingIsReportedAndTheCodesStay) {
    addMaster(1, "A", {"C1001", "W'Q01"});
    localExecute("DELETE FROM customer WHERE code = 'W''Q01'");
    executeCentral(*central,
                   "INSERT INTO customer (code, fname, lname, active, pda) VALUES ('W''Q01', 'F', 'L', 1, 'P')");
    object->selectNewCampaignTranMaster(master(1));
    ASSERT_EQ(object->customerThatNotExistsArray().size(), 2u);
    EXPECT_EQ(object->downloadTables(), (std::vector<std::string>{"customer", "club_customer", "customer_term"}));

    // Offline: nothing queued.
    pointSynchroAt(nullptr);
    object->checkForCustomersThatNotExistsInDatabase();
    EXPECT_FALSE(object->isDownloadingCustomers());

    // The address looked reachable, but the server is gone when the batch runs: the download answers NO.
    pointSynchroAt(central.get());
    central->stop();
    object->checkForCustomersThatNotExistsInDatabase();
    ASSERT_TRUE(settled());
    EXPECT_TRUE(delegate->downloaded.empty()) << "nothing counts as downloaded";
    EXPECT_EQ(object->customerThatNotExistsArray().size(), 2u);
    EXPECT_EQ(localScalar("SELECT count(*) FROM customer WHERE code = 'W''Q01'"), 0);
    EXPECT_EQ(object->resultsLines().size(), 2u);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
