#include "DemoLoyalty.h"

#include <array>
#include <string>
#include <vector>

#include "DemoRows.h"

namespace devserver {

namespace {

using demo::cell;
using demo::Rows;

struct DemoScenario {
    const char* code;
    const char* descr;
    int addressRule;
};
constexpr std::array<DemoScenario, 3> kScenarios{{{"LPS0", "Gifts in store", 0},
                                                  {"LPS1", "Gifts shipped to the customer's address", 1},
                                                  {"LPS2", "Gifts shipped to a checked address (\"verified\")", 2}}};

struct DemoClubRule {
    const char* club;
    const char* scenario;
};
constexpr std::array<DemoClubRule, 2> kClubRules{{{"CL01", "LPS1"}, {"CL02", "LPS2"}}};

// A gift: the position of the item among the demo items (in code order), the unit quantity, the points of a unit
// and whether the quantity may change.
struct DemoGift {
    const char* club;
    int item;
    double qty;
    double loyal;
    int changeQty;
};
constexpr std::array<DemoGift, 7> kGifts{{{"CL01", 0, 1, 300, 0},
                                          {"CL01", 1, 2, 450, 1},
                                          {"CL01", 2, 4, 125.5, 1},
                                          {"CL01", 3, 1, 1000, 0},
                                          {"CL02", 4, 1, 200, 0},
                                          {"CL02", 5, 5, 600, 1},
                                          {"CL02", 0, 1, 350, 0}}};

// The loyalty policy of every scenario: one point per euro of a line's value after discount, whatever the brand
// (a policy counts over a dimension: the brand, with one value row per brand); counted on the device.
constexpr const char* kPolicy = "LP01";
constexpr const char* kPolicyDimension = "BRAND";
constexpr int kPolicyCalcOnValue = 1;
constexpr double kPointsPerEuro = 1;
constexpr int kFirstPolicyFound = 1;

// The balance of the first customer of each club.
constexpr int kFirstCustomerPoints = 2400;

}  // namespace

void DemoLoyalty::add(CentralDatabase& database) {
    Rows scenarios(database, "loyalty_policy_scenario", {"code", "descr", "shipping_address_validation"});
    for (const DemoScenario& s : kScenarios) scenarios.add({cell(s.code), cell(s.descr), cell(s.addressRule)});
    database.query("UPDATE loyalty_policy_scenario SET dim_lines = ?1, policy_found_value = ?2, offline_calc = 1",
                   {cell(kPolicy), cell(kFirstPolicyFound)});
    Rows policies(database, "loyalty_policy", {"code", "descr", "dim1", "typecalc"});
    policies.add({cell(kPolicy), cell("One point per euro"), cell(kPolicyDimension), cell(kPolicyCalcOnValue)});
    database.query(
        "INSERT INTO loyalty_policy_data (tab_id, loyalty_policy, dim1, value) SELECT (SELECT count(*) FROM brand b "
        "WHERE b.code <= brand.code), ?1, code, ?2 FROM brand",
        {cell(kPolicy), ns::Value(kPointsPerEuro)});
    for (const DemoClubRule& rule : kClubRules)
        database.query("UPDATE club SET loyalty_policy_scenario = ?1 WHERE code = ?2",
                       {cell(rule.scenario), cell(rule.club)});

    std::vector<std::string> items;
    for (const auto& row : database.query("SELECT code FROM item ORDER BY code LIMIT 6").rows)
        items.push_back(row.at(0).stringValue());
    Rows gifts(database, "loyal_exchange_gift", {"club", "item", "qty", "loyal", "change_qty", "active"});
    for (const DemoGift& g : kGifts) {
        if (static_cast<std::size_t>(g.item) >= items.size()) continue;
        gifts.add({cell(g.club), cell(items[static_cast<std::size_t>(g.item)]), cell(g.qty), cell(g.loyal),
                   cell(g.changeQty), cell(1)});
    }

    // The gift list offers the items of the brands the user's department sells: every department sells every brand.
    database.query(
        "INSERT OR IGNORE INTO depbrd (depcode, brand) SELECT department.code, brand.code FROM department, brand", {});

    for (const DemoClubRule& rule : kClubRules)
        database.query(
            "UPDATE customer_loyal SET loyal = ?1, loyal_exchange = 0 WHERE club = ?2 AND customer = "
            "(SELECT min(customer) FROM customer_loyal WHERE club = ?2)",
            {cell(kFirstCustomerPoints), cell(rule.club)});
}

}  // namespace devserver
