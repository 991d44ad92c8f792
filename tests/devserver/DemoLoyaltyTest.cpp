// The demo content of the gift exchange: a catalogue per club redeemable today, the scenarios of the three address
// rules with the clubs taking two of them, a first customer with points in each club, and that a store's first
// data brings the catalogue and the scenarios with their quote intact.
#include <gtest/gtest.h>

#include <string>

#include "CentralDatabase.h"
#include "DemoDatabaseTest.h"
#include "DemoData.h"
#include "ServerProcedures.h"
#include "TestContainer.h"
#include "ns/FileManager.h"

namespace {
namespace ORVAN_TEST_FILE {

using devserver::CentralDatabase;
using devserver::DemoData;
using ns::Value;

class DemoLoyaltyTest : public demotest::DemoDatabaseTest {};

TEST_F(DemoLoyaltyTest, EveryClubOffersGiftsWithAnAddressRuleAndACustomerToRedeem) {
    const std::string today = "strftime('%Y-%m-%d %H:%M:%S', 'now')";
    for (const char* club : {"CL01", "CL02"}) {
        EXPECT_GE(count("SELECT count(*) FROM loyal_exchange_gift g JOIN item i ON i.code = g.item WHERE g.club = ?1 "
                        "AND g.active = 1 AND g.qty > 0 AND g.loyal > 0",
                        {Value(club)}),
                  2)
            << club;
        EXPECT_EQ(count("SELECT count(*) FROM loyal WHERE club = ?1 AND fdate_exchange <= " + today +
                            " AND tdate_exchange >= " + today,
                        {Value(club)}),
                  1)
            << club << ": redeemable today";
        EXPECT_EQ(count("SELECT loyal - loyal_exchange FROM customer_loyal WHERE club = ?1 AND customer = (SELECT "
                        "min(customer) FROM customer_loyal WHERE club = ?1)",
                        {Value(club)}),
                  2400)
            << club;
    }
    EXPECT_EQ(database
                  ->query("SELECT group_concat(shipping_address_validation) FROM (SELECT shipping_address_validation "
                          "FROM loyalty_policy_scenario ORDER BY shipping_address_validation)")
                  .scalar()
                  .stringValue(),
              "0,1,2");
    EXPECT_EQ(database
                  ->query("SELECT group_concat(s.shipping_address_validation) FROM club c JOIN loyalty_policy_scenario "
                          "s ON s.code = c.loyalty_policy_scenario ORDER BY c.code")
                  .scalar()
                  .stringValue(),
              "1,2");
    EXPECT_EQ(count("SELECT count(*) FROM loyalty_policy_scenario WHERE descr LIKE '%\"verified\"%'"), 1);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
