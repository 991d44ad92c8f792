// The demo's mini-campaigns run from the form of a tablet of the second store (ST02) against the development web
// service over real HTTP on 127.0.0.1: both are offered today (the service dates them from its start), the one with
// a 30-day limit and the one without; a free value holding quotes and a semicolon reaches the campaign's procedure
// as typed; the master, its customer rows (the club's active members) and criterion rows are saved together and
// reach the central database through the shipped synchronisation lists.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "DemoMiniCampaigns.h"
#include "DemoStoreSyncTest.h"
#include "FreeReportProcedures.h"
#include "MiniCampaignFormTestSupport.h"
#include "ScreenForms.h"
#include "ServerProcedures.h"
#include "criteria/CampaignCriteriaMethods.h"
#include "records/Campaign.h"
#include "records/CampaignTranCriteria.h"
#include "records/CampaignTranDetail.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace minicampaigntest;
using devserver::DemoMiniCampaigns;
using ns::Value;

constexpr const char* kTyped = "O'Hara's \"linen\" list; call after 5";

class DemoStoreWithScreens : public agendasync::DemoStoreSyncTest {
protected:
    testsupport::ScreenWindow screens{"campaigns"};
};

class MiniCampaignEndToEndTest : public MiniCampaignForms<DemoStoreWithScreens> {
protected:
    void SetUp() override {
        RecordSyncTest::SetUp();
        joinDemoStore("eleni", "ST02", {"log_master", "log_customer", "log_campaign"});
        CampaignCriteriaMethods::installCampaignEngine();
    }
    void TearDown() override {
        screens.TearDown();
        RecordSyncTest::TearDown();
    }
    long long centralCount(const std::string& sql) {
        const auto rows = synctest::centralRows(*central, "(" + sql + ")", "n");
        return rows.empty() ? -1 : std::stoll(rows.front());
    }
};

TEST_F(MiniCampaignEndToEndTest, TheDemoMiniCampaignsRunThroughTheServiceAndReachTheCentralDatabase) {
    // Both are active today on the device, the limited one with its 30 days.
    struct Case {
        const char* code;
        bool limited;
    };
    for (const Case& c : {Case{DemoMiniCampaigns::kLimited, true}, Case{DemoMiniCampaigns::kOpen, false}}) {
        SCOPED_TRACE(c.code);
        auto campaign = Campaign::cachedCampaignWithCode(c.code);
        ASSERT_TRUE(campaign);
        EXPECT_EQ(campaign->interval_days(), c.limited ? Value(30) : Value());
        EXPECT_EQ(textOf(campaign->proc_name()), devserver::ServerProcedures::kCampaignCustomers);
    }
    auto form = showForm("ZV", testsupport::kScreenForms[0]);
    ASSERT_TRUE(form);
    const std::set<std::string> offered = offeredCampaigns(*form);
    EXPECT_EQ(offered.count(DemoMiniCampaigns::kLimited), 1u);
    EXPECT_EQ(offered.count(DemoMiniCampaigns::kOpen), 1u);

    pick(*form, DemoMiniCampaigns::kLimited);
    std::vector<std::string> columns;
    for (const auto& criterio : *form->criteriaMutableArray()) columns.push_back(criterio->columnName());
    EXPECT_EQ(columns, (std::vector<std::string>{"campaign", "notes", "club", "fdate", "tdate", "itemcat1", "brand",
                                                 "consultation", "freevalue1"}));
    // The campaign runs only in the first club: the club is chosen already.
    EXPECT_EQ(selected(*form)["club"], "CL01");
    setValue(*form, "fdate", day("2026-01-01"));
    setValue(*form, "tdate", day("2026-01-31"));
    setValue(*form, "freevalue1", Value(kTyped));
    EXPECT_FALSE(shownAlert()) << "30 days are allowed";

    const std::size_t callsBefore = central->procedureCalls().size();
    run(*form);
    ASSERT_FALSE(shownAlert()) << shownAlert()->message().value_or("");
    ASSERT_EQ(opener->masters.size(), 1u);
    const auto calls = central->procedureCalls();
    ASSERT_GT(calls.size(), callsBefore);
    const auto& call = calls.back();
    EXPECT_EQ(call.name, devserver::ServerProcedures::kCampaignCustomers);
    EXPECT_EQ(call.argument("campaign"), Value(DemoMiniCampaigns::kLimited));
    EXPECT_EQ(devserver::FreeReportProcedures::criterionText(call.argument("freevalue1")), kTyped);
    EXPECT_EQ(devserver::FreeReportProcedures::criterionText(call.argument("club")), "CL01");

    const auto master = opener->masters.front();
    const long long members = centralCount(
        "SELECT count(*) AS n FROM customer c JOIN club_customer m ON m.customer = c.code WHERE m.club = 'CL01' "
        "AND m.active = 1 AND ifnull(c.active, 1) = 1");
    ASSERT_GT(members, 0);
    EXPECT_EQ(master->campaignDetailCount(), Value(members));
    const auto lines = CampaignTranDetail::fetchCampaignTranDetailForCampaignTranMaster(*master);
    ASSERT_EQ(static_cast<long long>(lines.size()), members);
    EXPECT_EQ(lines.front()->more_info(), Value(kTyped)) << "the procedure echoes the free value as typed";
    std::map<std::string, std::string> stored;
    for (const auto& row : CampaignTranCriteria::fetchCampaignTranCriteriaForCampaignTranMaster(*master))
        stored[textOf(row->field_name())] = textOf(row->field_value());
    EXPECT_EQ(stored, (std::map<std::string, std::string>{
                          {"club", "CL01"},
                          {"fdate", "2026-01-01"},
                          {"tdate", "2026-01-31"},
                          {"freevalue1", kTyped},
                          {"notes", textOf(Campaign::cachedCampaignWithCode(DemoMiniCampaigns::kLimited)->notes())}}));

    // The shipped send lists carry the master, its lines and its criteria to the central database.
    sendingPass();
    const std::string where = "map = " + textOf(master->map()) + " AND pda = '" + textOf(master->pda()) + "'";
    EXPECT_EQ(synctest::centralRows(*central, "campaign_tran_master", "map,pda,campaign,club,notes", where),
              synctest::localRows("campaign_tran_master", "map,pda,campaign,club,notes", where));
    EXPECT_EQ(synctest::centralRows(*central, "campaign_tran_detail", "map,pda,customer,club,sort,more_info", where),
              synctest::localRows("campaign_tran_detail", "map,pda,customer,club,sort,more_info", where));
    EXPECT_EQ(synctest::centralRows(*central, "campaign_tran_critiria", "map,pda,field_name,field_value", where),
              synctest::localRows("campaign_tran_critiria", "map,pda,field_name,field_value", where));
    EXPECT_EQ(static_cast<long long>(synctest::centralRows(*central, "campaign_tran_detail", "customer", where).size()),
              members);
}

TEST_F(MiniCampaignEndToEndTest, TheLimitedDemoCampaignRefusesALongerPeriodAndTheOpenOneHasAPeriodOfItsOwn) {
    struct Case {
        const char* code;
        const char* to;
        bool refused;
    };
    const std::vector<Case> cases{
        {DemoMiniCampaigns::kLimited, "2026-02-01", true},
        {DemoMiniCampaigns::kLimited, "2026-01-31", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " to " + c.to);
        auto form = showForm();
        ASSERT_TRUE(form);
        pick(*form, c.code);
        setValue(*form, "fdate", day("2026-01-01"));
        setValue(*form, "tdate", day(c.to));
        auto alert = shownAlert();
        EXPECT_EQ(static_cast<bool>(alert), c.refused);
        if (alert) {
            EXPECT_EQ(alert->message().value_or(""), "The period can be at most 30 days long.");
            dismissAlert();
        }
        screens.TearDown();
    }
    // The open campaign has a period of its own and no limit on it.
    auto form = showForm();
    ASSERT_TRUE(form);
    pick(*form, DemoMiniCampaigns::kOpen);
    std::vector<std::string> columns;
    for (const auto& criterio : *form->criteriaMutableArray()) columns.push_back(criterio->columnName());
    EXPECT_EQ(columns, (std::vector<std::string>{"campaign", "notes", "club", "dateperiod", "itemcat1", "brand",
                                                 "consultation", "freevalue1"}));
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
