// Loyalty schemes, balances, policies and line points: the days a scheme counts, balances limited to the user's
// clubs, the points of a line by typecalc (whole numbers, halves away from zero on the decimal value), the value
// row a line matches, and how a scenario combines the rows of its policies.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "orm/NEBDbConnection.h"
#include "records/CustomerLoyal.h"
#include "records/Document.h"
#include "records/Dt.h"
#include "records/Loyal.h"
#include "records/LoyaltyPolicy.h"
#include "records/LoyaltyPolicyData.h"
#include "records/LoyaltyPolicyScenario.h"
#include "records/Pt.h"
#include "records/PtLoyal.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

namespace {

// Exercises the loyalty records in two ways: the rules for days, points and row matching run on
// objects built in memory from tables of cases, while schemes, balances, scenarios and the
// document decision read rows the tests insert with raw SQL. The fixture gives each test a user
// and the document types RS and RR, on which the line builder and later expectations rely. Cached
// records outlive a change to their rows, so a test that changes such a row empties the caches
// before reading again. The date helper dereferences the parsed result directly, so its text must
// be in the database's date-time format.
ns::Date at(const char* text) { return *GlobalFormatters::dbDateTimeFormatter()->dateFromString(text); }

class LoyaltyTest : public AppRecordsTest {
protected:
    void SetUp() override {
        AppRecordsTest::SetUp();
        // The comma-separated list is what limits the balances below: GOLD and SILVER are visible,
        // BRONZE is not.
        saveUser(kUser, Value("GOLD,SILVER"));
        // RS counts on the outgoing side (exp_qty and exp_val are 1) and RR on the incoming side.
        // The points tests use them as sale and return and expect the sign of the points to
        // follow.
        rawExecute(
            "INSERT INTO document (code, type, type_group, imp_qty, imp_val, exp_qty, exp_val) VALUES "
            "('RS', 3, 2, 0, 0, 1, 1), ('RR', 3, 3, 1, 1, 0, 0)");
    }

    // A line of the item with the given values, on a header of the document type.
    std::shared_ptr<Pt> line(const char* doccode, const char* item, double linevalue, double disc, double expQty) {
        auto dt = std::make_shared<Dt>();
        dt->initWithDefaultValues();
        dt->setDoccode(Value(doccode));
        auto pt = std::make_shared<Pt>();
        pt->initWithDefaultValues();
        pt->setDtModel(dt);
        pt->setItemValue(Value(item));
        pt->setLine(Value(1));
        pt->setLinevalue(Value(linevalue));
        pt->setDisc_value(Value(disc));
        // The sign of expQty picks the side, so no quantity column goes negative: 2 gives exp_qty
        // 2 and imp_qty 0, -1 gives imp_qty 1 and exp_qty 0. The value after discount goes to the
        // same side, for example 100 - 10 = 90 in imp_value for a return. A quantity of zero
        // leaves all four columns at 0.
        pt->setExp_qty(Value(expQty > 0 ? expQty : 0));
        pt->setImp_qty(Value(expQty < 0 ? -expQty : 0));
        pt->setExp_value(Value(expQty > 0 ? linevalue - disc : 0));
        pt->setImp_value(Value(expQty < 0 ? linevalue - disc : 0));
        return pt;
    }
};

TEST_F(LoyaltyTest, ASchemeCountsPointsBetweenItsDaysBothIncluded) {
    struct Case {
        const char* name;
        const char* fdate;  // "" for none
        const char* tdate;
        const char* day;
        bool counts;
    } cases[] = {
        {"open scheme", "", "", "2026-03-05 12:00:00", true},
        {"first day, late", "2026-03-05 00:00:00", "2026-03-05 00:00:00", "2026-03-05 23:59:59", true},
        {"day before", "2026-03-05 00:00:00", "2026-03-05 00:00:00", "2026-03-04 23:59:59", false},
        {"day after", "2026-03-05 00:00:00", "2026-03-05 00:00:00", "2026-03-06 00:00:00", false},
        {"end of period at noon", "2026-03-01 00:00:00", "2026-03-10 12:00:00", "2026-03-10 18:00:00", true},
        {"only an end", "", "2026-03-10 00:00:00", "2026-03-11 08:00:00", false},
    };
    // Whole days are compared, not times: an end at noon on the 10th still counts 18:00 that day,
    // and a start and end on the same midnight cover that day up to 23:59:59.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Loyal scheme;
        // An empty text leaves the date unset, and an unset date leaves that side of the period
        // open.
        if (*c.fdate) scheme.setFdate(at(c.fdate));
        if (*c.tdate) scheme.setTdate(at(c.tdate));
        EXPECT_EQ(scheme.isLoyalCalculationActiveForDate(at(c.day)), c.counts);
    }
    Loyal closed;  // no date: now, which the clock holds
    closed.setFdate(at("2030-01-01 00:00:00"));
    EXPECT_FALSE(closed.isLoyalCalculationActiveForDate(std::nullopt));
}

TEST_F(LoyaltyTest, AClubWithoutASchemeIsCachedAsAnEmptyScheme) {
    // An empty club code gives null, whereas a club without a row gives a scheme object with no
    // dates, which counts points. Callers therefore have to handle both outcomes.
    EXPECT_EQ(Loyal::cachedLoyalForClub(""), nullptr);
    std::shared_ptr<Loyal> none = Loyal::cachedLoyalForClub("GOLD");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->fdate().isNull());
    EXPECT_TRUE(none->isLoyalCalculationActiveForDate(std::nullopt));
    // Kept for the process: a row that arrives later is seen once the caches are emptied.
    rawExecute("INSERT INTO loyal (club, fdate) VALUES ('GOLD', '2030-01-01 00:00:00')");
    EXPECT_TRUE(Loyal::cachedLoyalForClub("GOLD")->fdate().isNull());
    NEBOrmClass::uncacheAllModelsDictionary();
    EXPECT_FALSE(Loyal::cachedLoyalForClub("GOLD")->fdate().isNull());
}

TEST_F(LoyaltyTest, BalancesAreThoseOfTheUsersClubs) {
    rawExecute(
        "INSERT INTO customer_loyal (club, customer, loyal, loyal_exchange) VALUES ('GOLD', 'C1', 120, 45), "
        "('SILVER', 'C1', NULL, NULL), ('BRONZE', 'C1', 10, 0), ('GOLD', 'C2', 5, 0);"
        "INSERT INTO customer_loyal_per_store (store, club, customer, loyal, loyal_exchange) VALUES "
        "('S1', 'GOLD', 'C1', 30, 10), ('S2', 'GOLD', 'C1', 99, 0)");
    auto all = CustomerLoyal::fetchCustomerLoyalForCustomer("C1", std::nullopt);
    ASSERT_EQ(all.size(), 2u);
    for (const auto& balance : all) {
        const double expected = balance->club() == Value("GOLD") ? 75.0 : 0.0;  // SILVER holds no values
        EXPECT_DOUBLE_EQ(balance->availableLoyal(), expected);
    }
    // Naming a club does not widen the user's rights: C1 has a BRONZE balance, but BRONZE is not
    // in the user's list.
    EXPECT_TRUE(CustomerLoyal::fetchCustomerLoyalForCustomer("C1", std::string("BRONZE")).empty());
    auto here = CustomerLoyalPerStore::fetchCustomerLoyalForCustomer("C1", std::string("GOLD"));
    // C1 has GOLD rows for S1 and S2, and only the S1 row comes back: 30 - 10 = 20.
    ASSERT_EQ(here.size(), 1u);
    EXPECT_DOUBLE_EQ(here.front()->totalAvailableLoyal(), 20.0);
    // The change must come after the first read of the total, which fixed it at 20;
    // availableLoyal() uses the new figure, 1000 - 10 = 990.
    here.front()->setLoyal(Value(1000));
    EXPECT_DOUBLE_EQ(here.front()->totalAvailableLoyal(), 20.0);  // kept once read
    EXPECT_DOUBLE_EQ(here.front()->availableLoyal(), 990.0);      // computed on each read

    // A user with no clubs sees no balances at all; a null list does not mean that every club is
    // allowed.
    saveUser(kUser, Value());
    EXPECT_TRUE(CustomerLoyal::fetchCustomerLoyalForCustomer("C1", std::nullopt).empty());
}

TEST_F(LoyaltyTest, CustomerAndClubReachTheQueryAsValues) {
    useOneConnection();
    // A club code with a comma cannot stand in a user's club list: the user's clubs are forced.
    auto sessionRecords = std::make_shared<FakeSessionRecords>();
    AppNeighbours::setSessionRecords(sessionRecords);
    for (const std::string& text : injectionCorpus()) {
        SCOPED_TRACE(text);
        // The text becomes the user's only club and is then stored as both club and customer. Rows
        // of earlier passes stay in the table, so finding exactly one row shows that the text was
        // compared as a plain value and did not widen the condition.
        sessionRecords->clubCodes[kUser] = {text};
        NEBDbConnection::classQuery("INSERT INTO customer_loyal (club, customer, loyal) VALUES (?, ?, 7)",
                                    ns::Array{Value(text), Value(text)}, nullptr, nullptr);
        auto found = CustomerLoyal::fetchCustomerLoyalForCustomer(text, text);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found.front()->customer(), Value(text));
        EXPECT_FALSE(LoyaltyPolicyData::fetchLoyaltyPolicyDataForPolicy(text).size());
    }
}

TEST_F(LoyaltyTest, PointsOfALineByWhatThePolicyMultiplies) {
    // typecalc picks what the rate multiplies. With 1 it is the value after discount: (100 - 10) x
    // 0.05 = 4.5, giving 5. With 3 it is the quantity: 2 x 1.25 = 2.5, giving 3. An unknown code
    // gives 0 points. The 1.005 case guards the decimal rounding: in binary doubles 1.005 x 100
    // falls just below 100.5 and would round to 100 instead of 101.
    struct Case {
        const char* name;
        const char* doccode;
        int typecalc;
        double linevalue, disc, qty, rate;
        long long points;
    } cases[] = {
        {"value after discount, sale", "RS", 1, 100, 10, 1, 0.05, 5},      // 4.5 rounds up
        {"value after discount, return", "RR", 1, 100, 10, -1, 0.05, -5},  // halves away from zero
        {"signed value", "RS", 2, 50, 0, 1, 0.1, 5},
        {"signed quantity", "RS", 3, 20, 0, 2, 1.25, 3},  // 2.5 rounds up
        {"signed quantity of a return", "RR", 3, 20, 0, -2, 1.25, -3},
        {"decimal half (100.5 as 1.005 x 100)", "RS", 3, 10, 0, 1.005, 100, 101},
        {"unknown typecalc", "RS", 9, 100, 0, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto policy = std::make_shared<LoyaltyPolicy>();
        policy->setTypecalc(Value(c.typecalc));
        auto row = std::make_shared<LoyaltyPolicyData>();
        row->setValue(Value(c.rate));
        PtLoyal points;
        // The local variable keeps the line alive until calculateLoyal() has run, however the
        // points record holds it.
        const auto sold = line(c.doccode, "I1", c.linevalue, c.disc, c.qty);
        points.setPtModel(sold);
        points.setLoyaltyPolicyModel(policy);
        points.setLoyaltyPolicyDataModel(row);
        points.calculateLoyal();
        EXPECT_EQ(points.loyal(), Value(c.points));
    }
    PtLoyal incomplete;  // nothing changes without the line, the policy and the value row
    // Starting from 7 tells an untouched value apart from a calculation that ran and stored 0.
    incomplete.setLoyal(Value(7));
    incomplete.calculateLoyal();
    EXPECT_EQ(incomplete.loyal(), Value(7));
}

TEST_F(LoyaltyTest, ALineMatchesTheFirstValueRowOfItsDimensionValues) {
    auto row = [](long long id, const char* dim1, const char* dim2) {
        auto data = std::make_shared<LoyaltyPolicyData>();
        data->setTab_id(Value(id));
        data->setDim1(Value(dim1));
        data->setDim2(Value(dim2));
        return data;
    };
    const std::vector<std::shared_ptr<LoyaltyPolicyData>> rows{row(1, "B1", "RED"), row(2, "B2", "RED"),
                                                               row(3, "B2", "BLUE")};
    using Opt = std::optional<std::string>;
    // A dimension takes part only when its uses flag is set. Brand B2 alone stops at row 2, ahead
    // of row 3; adding BLUE leads to row 3. With neither flag set nothing matches. Lists are
    // separated by |: X|B1 with Y|RED finds row 1 through the second entry of each, while B2
    // against RED|BLUE finds nothing, although both combinations exist as rows.
    struct Case {
        const char* name;
        Opt value1, value2;
        bool uses1, uses2;
        long long expected;  // 0: none
    } cases[] = {
        {"brand B2", Opt("B2"), {}, true, false, 2},
        {"brand B3", Opt("B3"), {}, true, false, 0},
        {"no value", {}, {}, true, false, 0},
        {"empty value", Opt(""), {}, true, false, 0},
        {"colour only", {}, Opt("BLUE"), false, true, 3},
        {"both", Opt("B2"), Opt("BLUE"), true, true, 3},
        {"two colours against one brand", Opt("B2"), Opt("RED|BLUE"), true, true, 0},
        {"several values, one known", Opt("X|B1"), Opt("Y|RED"), true, true, 1},
        {"no dimension", Opt("B1"), Opt("RED"), false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto found = LoyaltyPolicy::matchingPolicyData(rows, c.value1, c.value2, c.uses1, c.uses2);
        // Row ids start at 1, so 0 can stand for no match.
        EXPECT_EQ(found ? found->tab_id().integerValue() : 0, c.expected);
    }
}

TEST_F(LoyaltyTest, AScenarioCombinesThePointsOfItsPolicies) {
    // Two policies over the item: 12 and 30 points for 2 units sold (rates 6 and 15); a third gives nothing.
    clock->setNow(at("2026-03-05 10:00:00"));
    rawExecute(
        "INSERT INTO club (code, loyalty_policy_scenario) VALUES ('GOLD', 'SC');"
        "INSERT INTO loyalty_policy (code, dim1, typecalc) VALUES ('P12', 'ITEM', 3), ('P30', 'item ', 3), "
        "('PNONE', 'ITEM', 3);"
        "INSERT INTO loyalty_policy_data (tab_id, loyalty_policy, dim1, value, fdateactive, tdateactive) VALUES "
        "(1, 'P12', 'I1', 6, NULL, NULL), (2, 'P30', 'I1', 15, '2026-03-01 00:00:00', '2026-03-31 00:00:00'), "
        "(3, 'P30', 'I1', 99, '2026-04-01 00:00:00', NULL), (4, 'PNONE', 'OTHER', 1, NULL, NULL)");
    struct Case {
        int foundValue;
        bool offline;
        std::vector<long long> points;
    } cases[] = {
        {1, true, {12}}, {2, true, {30}}, {3, true, {12}}, {4, true, {12, 30}},
        {5, true, {}},   {0, true, {}},   {4, false, {}},
    };
    // PNONE comes first in dim_lines, so each case also shows that a policy without a matching row
    // does not stop those after it. Code 4 keeps both rows, in the order of dim_lines; with
    // offline_calc off the same code gives nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.foundValue);
        rawExecute("DELETE FROM loyalty_policy_scenario");
        NEBDbConnection::classQuery(
            "INSERT INTO loyalty_policy_scenario (code, dim_lines, policy_found_value, offline_calc) VALUES "
            "('SC', 'PNONE,P12,P30', ?, ?)",
            ns::Array{Value(c.foundValue), Value(c.offline ? 1 : 0)}, nullptr, nullptr);
        // Without this the scenario cached in an earlier pass would be used again and the new
        // policy_found_value would not be seen.
        LoyaltyPolicyScenario::uncacheClassModelDictionary();
        auto rows = LoyaltyPolicyScenario::createPtLoyalsForPt(line("RS", "I1", 20, 0, 2), "GOLD");
        std::vector<long long> got;
        if (rows)
            for (const auto& row : *rows) {
                got.push_back(row->loyal().integerValue());
                EXPECT_EQ(row->club(), Value("GOLD"));
                EXPECT_EQ(row->pda(), Value(kDevice));
            }
        EXPECT_EQ(got, c.points);
        // No points means no list at all, not an empty one, so callers must test the optional
        // before reading it.
        EXPECT_EQ(rows.has_value(), !c.points.empty());
    }
}

TEST_F(LoyaltyTest, TheLoyaltyDecisionOfADocument) {
    rawExecute(
        "INSERT INTO document (code, type, type_group) VALUES ('T0', 0, 0), ('T1', 1, 1), ('T4', 3, 4), "
        "('T5', 3, 5), ('T6', 1, 6), ('T7', 3, 7);"
        "INSERT INTO store (code, calc_loyal) VALUES ('S1', 1)");
    auto header = [](const char* doccode, const char* customer) {
        auto dt = std::make_shared<Dt>();
        dt->initWithDefaultValues();
        dt->setDoccode(Value(doccode));
        dt->setCustomer(Value(customer));
        return dt;
    };
    EXPECT_FALSE(PtLoyal::shouldCalculateLoyalsForDt(nullptr));
    // RS passes below with customer C9 and the same store, so here the customer code alone makes
    // the answer false.
    EXPECT_FALSE(PtLoyal::shouldCalculateLoyalsForDt(header("RS", "00001")));
    // Customer and store are those of the passing cases, which leaves the document type to decide:
    // the groups 0, 1, 4, 5, 6 and 7 are refused, and only RS (group 2) and RR (group 3) pass.
    for (const char* type : {"T0", "T1", "T4", "T5", "T6", "T7"}) {
        SCOPED_TRACE(type);
        EXPECT_FALSE(PtLoyal::shouldCalculateLoyalsForDt(header(type, "C9")));
    }
    EXPECT_TRUE(PtLoyal::shouldCalculateLoyalsForDt(header("RS", "C9")));  // no customer record: club by club
    EXPECT_TRUE(PtLoyal::shouldCalculateLoyalsForDt(header("RR", "C9")));
    rawExecute("UPDATE store SET calc_loyal = 0");
    // The earlier calls may have cached the store with calc_loyal 1, so the caches are emptied for
    // the update to be seen. The same RS header then turns from true to false on the store's
    // setting alone.
    NEBOrmClass::uncacheAllModelsDictionary();
    EXPECT_FALSE(PtLoyal::shouldCalculateLoyalsForDt(header("RS", "C9")));
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
