// The demo campaigns: the second store's devices get the spring offers' transaction of 120 customers (ten of them
// the online shop's, which the store's customer data leaves out) and a small one of a campaign whose captions skip
// status 2; the campaigns' activities reach customers by call and by e-mail and one exchanges gifts; the reference
// rows name only codes that exist; the service moves the campaigns' periods and the transactions around the day it
// starts, so they are active then, as changes the devices fetch.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ChangeLog.h"
#include "DemoCampaigns.h"
#include "DemoRepeatedCampaigns.h"
#include "DemoDatabaseTest.h"

namespace {
namespace ORVAN_TEST_FILE {

using devserver::DemoCampaigns;
using devserver::DemoRepeatedCampaigns;

class DemoCampaignsTest : public demotest::DemoDatabaseTest {
protected:
    std::vector<std::string> statementsOf(const std::string& module, const std::string& store, const std::string& table,
                                          const std::string& holding = "") {
        std::vector<std::string> out;
        for (const std::string& s : initialization(module, store))
            if (s.find("INTO " + table + " ") != std::string::npos && s.find(holding) != std::string::npos)
                out.push_back(s);
        return out;
    }
    // Whether the campaign is active on the day ("yyyy-MM-dd"), as the transactions list asks.
    bool activeOn(const std::string& campaign, const std::string& day) {
        return count(
                   "SELECT count(*) FROM campaign WHERE code = ?1 AND fdateactive <= ?2 || ' 12:00:00' AND "
                   "tdateactive >= ?2 || ' 12:00:00'",
                   {ns::Value(campaign), ns::Value(day)}) == 1;
    }
};

TEST_F(DemoCampaignsTest, TheSecondStoreGetsItsTransactionsWithOnlineCustomersToDownload) {
    // The stores' masters come with "log_campaign", each store its own.
    EXPECT_EQ(statementsOf("log_campaign", "ST02", "campaign_tran_master").size(), 2u);
    EXPECT_EQ(statementsOf("log_campaign", "ST01", "campaign_tran_master").size(), 1u);
    EXPECT_EQ(statementsOf("log_campaign", "ST02", "campaign_tran_detail", "(7901, 'HQ', ").size(),
              static_cast<std::size_t>(DemoCampaigns::kLargeCount));
    EXPECT_EQ(count("SELECT count(DISTINCT customer) FROM campaign_tran_detail WHERE map = 7901 AND pda = 'HQ'"), 120);
    EXPECT_EQ(count("SELECT max(sort) FROM campaign_tran_detail WHERE map = 7901"), 120);

    // The online shop's customers: on the server, not in the store's first customer data.
    const auto online = database->query(
        "SELECT d.customer FROM campaign_tran_detail d JOIN customer c ON c.code = d.customer "
        "WHERE d.map = 7901 AND c.initialstore IS NULL");
    ASSERT_EQ(online.rows.size(), static_cast<std::size_t>(DemoCampaigns::kLargeOnline));
    for (const auto& row : online.rows)
        EXPECT_TRUE(statementsOf("log_customer", "ST02", "customer", "'" + row.at(0).stringValue() + "'").empty())
            << row.at(0).stringValue();

    // 30 of the 120 worked through (done or rejected), 4 to call later.
    EXPECT_EQ(count("SELECT count(*) FROM campaign_tran_detail WHERE map = 7901 AND status IN (1, 3)"), 30);
    EXPECT_EQ(count("SELECT count(*) FROM campaign_tran_detail WHERE map = 7901 AND status = 2"), 4);
    // Criteria rows: the club, a brand, the period and the notes, which keeps its quote as data.
    EXPECT_EQ(count("SELECT count(*) FROM campaign_tran_critiria WHERE map = 7901"), 5);
    EXPECT_EQ(statementsOf("log_campaign", "ST02", "campaign_tran_detail", "'Call after 5 pm; she''s away").size(), 1u);
}

TEST_F(DemoCampaignsTest, CampaignsReachByCallAndEmailExchangeGiftsAndOneSkipsStatusTwo) {
    // The repeated campaigns' own activities are theirs to count.
    const std::string notRepeated = std::string(" AND campaign NOT IN ('") + DemoRepeatedCampaigns::kWeeklyCampaign +
                                    "', '" + DemoRepeatedCampaigns::kBirthdayCampaign + "')";
    EXPECT_EQ(count("SELECT count(*) FROM campaign_activity WHERE contact_way = 1" + notRepeated), 15);
    EXPECT_EQ(count("SELECT count(*) FROM campaign_activity WHERE contact_way = 3" + notRepeated), 4);
    EXPECT_EQ(text("SELECT group_concat(ca.campaign) FROM campaign_activity ca JOIN activity a ON a.code = "
                   "ca.activity WHERE a.type = 8"),
              DemoCampaigns::kSkippingCampaign);
    EXPECT_EQ(text("SELECT group_concat(status) FROM (SELECT status FROM campaign_status_label WHERE campaign = "
                   "'VIPDAYS' ORDER BY status)"),
              "1,3");
    EXPECT_EQ(count("SELECT count(*) FROM campaign_status_label WHERE campaign <> 'VIPDAYS'"), 0);
    // Campaign-only activity types stay out of the general activity lists.
    EXPECT_EQ(count("SELECT count(*) FROM activity WHERE code IN ('CMAIL', 'CREFUSE', 'CGIFT') AND view_list = 0"), 3);

    struct Case {
        const char* what;
        const char* orphans;
    };
    const std::vector<Case> cases{
        {"campaign activities",
         "SELECT activity FROM campaign_activity WHERE activity NOT IN (SELECT code FROM "
         "activity) OR campaign NOT IN (SELECT code FROM campaign)"},
        {"actions per activity",
         "SELECT action FROM campaign_action_per_activity WHERE action NOT IN (SELECT code FROM action) OR "
         "NOT EXISTS (SELECT 1 FROM campaign_activity ca WHERE ca.campaign = campaign_action_per_activity.campaign "
         "AND ca.activity = campaign_action_per_activity.activity)"},
        {"groups per action",
         "SELECT action FROM campaign_action_group_per_action WHERE action NOT IN (SELECT code FROM action) OR "
         "action_group NOT IN (SELECT code FROM action_group)"},
        {"campaigns per club", "SELECT club FROM campaign_per_club WHERE club NOT IN (SELECT code FROM club)"},
        {"masters' campaigns",
         "SELECT campaign FROM campaign_tran_master WHERE campaign NOT IN (SELECT code FROM "
         "campaign)"},
        {"detail customers",
         "SELECT customer FROM campaign_tran_detail WHERE customer NOT IN (SELECT code FROM "
         "customer)"},
        {"detail activities",
         "SELECT activity FROM campaign_tran_detail WHERE activity IS NOT NULL AND activity NOT "
         "IN (SELECT code FROM activity)"},
    };
    for (const Case& c : cases) {
        const auto rows = database->query(c.orphans).rows;
        EXPECT_TRUE(rows.empty()) << c.what << ": " << (rows.empty() ? "" : rows.front().at(0).stringValue());
    }
}

TEST_F(DemoCampaignsTest, TheServiceMakesTheCampaignsActiveAroundTheDayItStarts) {
    devserver::ChangeLog::createTriggers(*database);
    ASSERT_EQ(DemoCampaigns::anchorDay(*database), "2026-01-05");
    struct Case {
        const char* day;
        bool changes;
    };
    const std::vector<Case> cases{{"2026-12-20", true}, {"2026-12-20", false}, {"not a day", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        const long long before = count("SELECT count(*) FROM server_log");
        DemoCampaigns::placeAround(*database, c.day);
        EXPECT_EQ(count("SELECT count(*) FROM server_log") > before, c.changes);
    }
    EXPECT_EQ(DemoCampaigns::anchorDay(*database), "2026-12-20");
    for (const char* campaign : {"SPRING", "NEWSEASON", "VIPDAYS"}) {
        SCOPED_TRACE(campaign);
        EXPECT_TRUE(activeOn(campaign, "2026-12-20"));
    }
    EXPECT_EQ(count("SELECT count(*) FROM campaign_tran_master WHERE fdateactive <= '2026-12-20 12:00:00' AND "
                    "tdateactive >= '2026-12-20 12:00:00' AND curdate = '2026-12-20 09:30:00'"),
              3);
    // The criteria's period moved with them, and it reaches the devices as a change of "log_campaign".
    EXPECT_EQ(text("SELECT field_value FROM campaign_tran_critiria WHERE map = 7901 AND field_name = 'fdate'"),
              "2026-12-20 00:00:00");
    EXPECT_GT(count("SELECT count(*) FROM server_log WHERE tbname = 'campaign_tran_critiria'"), 0);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
