// The demo content of the discount policies: every demo store has a scenario naming the three policies (one and two
// dimensions, one locked); their values hold one batch of two brands, all valid today; the tables belong to the
// module the devices refresh; and a description holding a quote is stored as it is.
#include <gtest/gtest.h>

#include <string>

#include "CentralDatabase.h"
#include "DemoDatabaseTest.h"
#include "DemoData.h"
#include "TestContainer.h"
#include "ns/FileManager.h"

namespace {
namespace ORVAN_TEST_FILE {

using devserver::CentralDatabase;
using devserver::DemoData;
using ns::Value;

class DemoDiscountsTest : public demotest::DemoDatabaseTest {};

TEST_F(DemoDiscountsTest, EveryStoreHasAScenarioWithPoliciesAndValuesValidToday) {
    EXPECT_EQ(count("SELECT count(*) FROM store WHERE ifnull(disc_policy_scenario,'') = ''"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM store s JOIN disc_policy_scenario d ON d.code = s.disc_policy_scenario"),
              count("SELECT count(*) FROM store"));
    EXPECT_EQ(text("SELECT group_concat(code || ':' || ifnull(dim2,'-') || ':' || access_right) FROM (SELECT * FROM "
                   "disc_policy ORDER BY code)"),
              "DPB:-:1,DPL:-:0,DPSB:BRAND:1");
    const std::string today = "strftime('%Y-%m-%d %H:%M:%S', 'now')";
    EXPECT_EQ(count("SELECT count(*) FROM disc_policy_data WHERE fdateactive > " + today + " OR tdateactive < " +
                    today),
              0);
    // One batch: two brands sharing a key, numbered 1 and 2.
    EXPECT_EQ(count("SELECT count(DISTINCT batch_map || batch_pda) FROM disc_policy_data WHERE batch_map IS NOT NULL"),
              1);
    EXPECT_EQ(text("SELECT group_concat(line) FROM (SELECT line FROM disc_policy_data WHERE batch_map IS NOT NULL "
                   "ORDER BY line)"),
              "1,2");
    EXPECT_GE(count("SELECT count(*) FROM disc_policy_data WHERE code = 'DPL'"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM disc_policy_data WHERE code = 'DPSB'"), count("SELECT count(*) FROM store"));
    EXPECT_EQ(count("SELECT count(*) FROM server_module WHERE module = 'log_master' AND tbname IN ('disc_policy', "
                    "'disc_policy_scenario', 'disc_policy_data')"),
              3);
    EXPECT_EQ(count("SELECT count(*) FROM disc_policy WHERE descr LIKE '%\"house\"%'"), 1);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
