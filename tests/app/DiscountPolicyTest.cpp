// Policy dimensions and the discount resolution of a document line over the current store's scenario: which value
// row prices a line under each rule of the scenario, what a line gives for each dimension, and that codes with
// quotes are compared as codes. A database that cannot be read is an error to the caller, never "no discount".
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "ns/Exception.h"
#include "records/AppRecordCache.h"
#include "records/DiscPolicy.h"
#include "records/DiscPolicyData.h"
#include "records/DiscPolicyScenario.h"
#include "records/Dt.h"
#include "records/PolicyObject.h"
#include "records/Pt.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

namespace {

constexpr const char* kAlways = "2000-01-01 00:00:00";
constexpr const char* kForever = "2999-12-31 23:59:59";

class DiscountPolicyTest : public AppRecordsTest {
protected:
    void SetUp() override {
        AppRecordsTest::SetUp();
        rawExecute(
            "INSERT INTO store (code, descr, country, vatcat, storetype, storegroup, disc_policy_scenario) VALUES "
            "('S1', 'Main', 'GR', 1, 'MALL', 'NORTH', 'SC')");
        rawExecute("INSERT INTO document (code, type, type_group) VALUES ('RS', 3, 2), ('ORD', 1, 1)");
        rawExecute("INSERT INTO itemtype (code, vsales2, vsales3) VALUES ('NORM', 0, 0), ('SMPL', 1, 0)");
        rawExecute(
            "INSERT INTO item (code, descr, itemtype, brand, cat1, cat2, cat3, cat4) VALUES "
            "('I1', 'Shirt', 'NORM', 'B1', 'C1A', 'C2A', 'C3A', 'C4A'), "
            "('I2', 'Probe', 'SMPL', 'B1', 'C1A', 'C2A', 'C3A', 'C4A'), "
            "('I3', 'Quoted', 'NORM', 'B''Q', NULL, NULL, NULL, NULL)");
        rawExecute("INSERT INTO customer (code, fname, lname, custgroup) VALUES ('C1', 'Ann', 'Lee', 'VIP')");
        rawExecute(
            "INSERT INTO custgroupcolor_customer (custgroupcolor, club, customer) VALUES ('RED', 'GOLD', 'C1'), "
            "('BLUE', 'SILVER', 'C1')");
    }

    void scenario(int rule, const std::string& dimLines) {
        rawExecute("DELETE FROM disc_policy_scenario");
        rawExecute("INSERT INTO disc_policy_scenario (code, dim_lines, policy_found_price) VALUES ('SC', '" + dimLines +
                   "', " + std::to_string(rule) + ")");
        NEBOrmClass::uncacheAllModelsDictionary();
    }
    void policy(const std::string& code, const std::string& dim1, const std::string& dim2, int priority = 0) {
        rawExecute("INSERT INTO disc_policy (code, dim1, dim2, typeprice, priority) VALUES ('" + code + "', '" + dim1 +
                   "', '" + dim2 + "', 1, " + std::to_string(priority) + ")");
    }
    void row(int map, const std::string& code, const std::string& dim1, const std::string& dim2, double value,
             const std::string& store = "*", const std::string& from = kAlways, const std::string& to = kForever) {
        rawExecute(
            "INSERT INTO disc_policy_data (map, pda, store, code, line, dim1, dim2, fdateactive, tdateactive, "
            "value, iscancelrow) VALUES (" +
            std::to_string(map) + ", 'SRV', '" + store + "', '" + code + "', " + std::to_string(map) + ", '" + dim1 +
            "', '" + dim2 + "', '" + from + "', '" + to + "', " + std::to_string(value) + ", 0)");
    }

    std::shared_ptr<Dt> header(const char* doccode = "RS", const char* customer = "C1") {
        auto dt = std::make_shared<Dt>();
        dt->initWithDefaultValues();
        dt->setDoccode(Value(doccode));
        dt->setCustomer(Value(customer));
        return dt;
    }
    std::shared_ptr<Pt> line(const std::shared_ptr<Dt>& dt, const char* item = "I1") {
        auto pt = std::make_shared<Pt>();
        pt->setDtModel(dt);
        pt->setItem(Value(item));
        return pt;
    }
    // The map of the row that prices a line of item I1 in a sale to C1 (0: none).
    std::int64_t resolvedMap(const std::shared_ptr<Dt>& dt, const char* item = "I1") {
        auto pt = line(dt, item);
        std::shared_ptr<DiscPolicyData> found = DiscPolicyData::calculateDiscPolicyDataForPt(pt.get(), dt.get());
        return found ? found->map().integerValue() : 0;
    }
};

TEST_F(DiscountPolicyTest, DimensionNamesTypesAndGroups) {
    struct Case {
        const char* name;
        std::int64_t type, group;
    } cases[] = {
        {"GLOBAL", 10, 1},
        {" brand \n", 31, 3},
        {"custcolor2", 26, 2},
        {"CAT4", 35, 3},
        {"STOREGROUP", 13, 1},
        {"COLOUR", PolicyObject::kUndefined, PolicyObject::kUndefined},
        {"", PolicyObject::kUndefined, PolicyObject::kUndefined},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PolicyObject::policyDimTypeForDimColumn(c.name), c.type);
        EXPECT_EQ(PolicyObject::policyDimGroupForDimColumn(c.name), c.group);
    }
    EXPECT_EQ(PolicyObject::policyDimDictionary().size(), 17u);
    EXPECT_EQ(PolicyObject::policyDimColumnForDimType(31), std::optional<std::string>("BRAND"));
    EXPECT_EQ(PolicyObject::policyDimColumnForDimType(14), std::nullopt);
    EXPECT_EQ(PolicyObject::policyDimColumnForDimType(PolicyObject::kUndefined), std::nullopt);
    EXPECT_EQ(PolicyObject::getPtColumnForDimColumn("cat2"), std::optional<std::string>("itemModel.cat2"));
    EXPECT_EQ(PolicyObject::getPtColumnForDimColumn("STORE"), std::nullopt);
}

TEST_F(DiscountPolicyTest, ValuesOfAHeaderAndLine) {
    auto dt = header();
    auto pt = line(dt);
    using V = std::optional<std::string>;
    struct Case {
        const char* dim;
        const char* club;
        V expected;
    } cases[] = {
        {"GLOBAL", "", V("GLOBAL")},
        {"STORE", "", V("S1")},
        {"STORETYPE", "", V("MALL")},
        {"storegroup", "", V("NORTH")},
        {"CUSTOMER", "", V("C1")},
        {"CLUB", "GOLD", V("GOLD")},
        {"CLUB", "", V("")},
        {"CUSTGROUP", "", V("VIP")},
        {"CUSTGROUP2", "", std::nullopt},
        {"CUSTCOLOR", "", V("RED|BLUE")},
        {"CUSTCOLOR", "SILVER", V("BLUE")},
        {"CUSTCOLOR2", "", std::nullopt},
        {"ITEM", "", V("I1")},
        {"BRAND", "", V("B1")},
        {"CAT3", "", V("C3A")},
        {"CAT4", "", V("C4A")},
        {"NOPE", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dim) + "/" + c.club);
        EXPECT_EQ(PolicyObject::getStringValueForDimColumn(c.dim, dt.get(), pt.get(), c.club), c.expected);
    }
    EXPECT_EQ(PolicyObject::getStringValueForDimColumn("GLOBAL", nullptr, pt.get()), std::nullopt);
    EXPECT_EQ(PolicyObject::getStringValueForDimColumn("GLOBAL", dt.get(), nullptr), std::nullopt);
}

TEST_F(DiscountPolicyTest, LinesThatCarryAValueAreComparedAsCodes) {
    auto dt = header();
    PolicyObject::Lines lines{line(dt, "I1"), line(dt, "I3"), line(dt, "I2")};
    auto items = [](const std::optional<PolicyObject::Lines>& found) {
        std::vector<std::string> codes;
        if (found)
            for (const auto& pt : *found) codes.push_back(pt->item().stringValue());
        return codes;
    };
    EXPECT_EQ(items(PolicyObject::getPtModelsArrayFrom(lines, dt.get(), "BRAND", "  B1 ")),
              (std::vector<std::string>{"I1", "I2"}));
    // A quote in a code is a character of the code, not the end of a predicate.
    EXPECT_EQ(items(PolicyObject::getPtModelsArrayFrom(lines, dt.get(), "BRAND", "B'Q")),
              (std::vector<std::string>{"I3"}));
    EXPECT_EQ(items(PolicyObject::getPtModelsArrayFrom(lines, dt.get(), "BRAND", "B1' OR '1'='1")),
              (std::vector<std::string>{}));
    EXPECT_EQ(items(PolicyObject::getPtModelsArrayFrom(lines, dt.get(), "STORE", "S1")),
              (std::vector<std::string>{"I1", "I3", "I2"}));
    EXPECT_EQ(PolicyObject::getPtModelsArrayFrom(lines, dt.get(), "STORE", "S2"), std::nullopt);
    EXPECT_EQ(PolicyObject::getPtModelsArrayFrom(lines, nullptr, "BRAND", "B1"), std::nullopt);
    EXPECT_EQ(PolicyObject::getPtModelsArrayFrom({}, dt.get(), "BRAND", "B1"), std::nullopt);
}

TEST_F(DiscountPolicyTest, ResolutionOverTheStoreScenario) {
    // Policies: P1 by brand, P2 by store, P3 decisive by item, PC by customer group, PD by brand and colour.
    policy("P1", "BRAND", "");
    policy("P2", "STORE", "");
    policy("P3", "ITEM", "", 1);
    policy("PC", "CUSTGROUP", "");
    policy("PD", "BRAND", "CUSTCOLOR2");
    row(11, "P1", "B1", "", 10);
    row(12, "P1", "B9", "", 50);  // another brand: never matches
    row(21, "P2", "S1", "", 15);
    row(22, "P2", "S1", "", 15, "S1");  // the store's own row comes before "*" in cache order
    row(31, "P3", "I1", "", 5);
    row(41, "PC", "VIP", "", 30);
    row(51, "PD", "B1", "", 40);  // the line has no second colour: PD matches nothing

    struct Case {
        const char* name;
        int rule;
        const char* dimLines;
        const char* customer;
        std::int64_t expected;
    } cases[] = {
        {"first found: first listed policy", 1, "P2,P1", "C1", 22},
        {"first found: order of the list", 1, "P1,P2", "C1", 11},
        {"highest value", 2, "P1,P2", "C1", 22},
        {"highest value across customer side", 2, "P1,PC,P2", "C1", 41},
        {"anonymous customer skips customer side", 2, "P1,PC,P2", "00001", 22},
        {"lowest value", 3, "P2,P1", "C1", 11},
        {"decisive policy listed after a lower one", 3, "P1,P3", "C1", 31},
        {"blank and unknown codes passed over", 2, " , NOPE, P1 ", "C1", 11},
        {"named second dimension without a value", 1, "PD", "C1", 0},
        {"unknown rule: nothing", 9, "P1,P2", "C1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scenario(c.rule, c.dimLines);
        EXPECT_EQ(resolvedMap(header("RS", c.customer)), c.expected);
    }

    scenario(2, "P1,P2");
    EXPECT_EQ(resolvedMap(header("ORD")), 0);       // not a customer sale
    EXPECT_EQ(resolvedMap(header("RS"), "I2"), 0);  // a sample item
}

TEST_F(DiscountPolicyTest, EqualValuesKeepTheFirstRow) {
    policy("P1", "BRAND", "");
    policy("P2", "STORE", "");
    row(11, "P1", "B1", "", 15);
    row(21, "P2", "S1", "", 15);
    scenario(2, "P1,P2");
    EXPECT_EQ(resolvedMap(header()), 11);
    scenario(3, "P2,P1");
    EXPECT_EQ(resolvedMap(header()), 21);
}

TEST_F(DiscountPolicyTest, AnEarlierDocumentUsesItsOwnDateAmongTheCachedRows) {
    policy("P1", "BRAND", "");
    // Row 11 held until 2025-06-30, row 12 holds from 2025-07-01; the cache holds the rows active now (the clock
    // stands at 2026-01-01), and a document of an earlier day is priced at its own date among them.
    row(11, "P1", "B1", "", 10, "*", kAlways, "2025-06-30 23:59:59");
    row(12, "P1", "B1", "", 20, "*", "2025-07-01 00:00:00", kForever);
    scenario(1, "P1");
    struct Case {
        const char* name;
        std::optional<double> insdate;  // seconds since 1970; none: today
        std::int64_t expected;
    } cases[] = {
        {"today", std::nullopt, 12},
        {"2025-08-01", 1754006400.0, 12},
        {"2025-05-12: its row expired before the cache was filled", 1747008000.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto dt = header();
        if (c.insdate) dt->setInsdate(Value(ns::Date::fromTimeIntervalSince1970(*c.insdate)));
        EXPECT_EQ(resolvedMap(dt), c.expected);
    }
}

TEST_F(DiscountPolicyTest, AFailingQueryReachesTheCallerAndMissingDataFallsBack) {
    policy("P1", "BRAND", "");
    row(11, "P1", "B1", "", 10);
    // A scenario code without a policy row is passed over.
    scenario(1, "GONE,P1");
    EXPECT_EQ(resolvedMap(header()), 11);

    // A database that cannot answer is not "no discount": the rows now come from a view whose reading fails.
    rawExecute("ALTER TABLE disc_policy_data RENAME TO disc_policy_data_moved");
    rawExecute(
        "CREATE VIEW disc_policy_data AS SELECT *, abs(-9223372036854775807 - 1) AS unreadable FROM "
        "disc_policy_data_moved");
    NEBOrmClass::uncacheAllModelsDictionary();
    auto dt = header();
    auto pt = line(dt);
    EXPECT_THROW(DiscPolicyData::calculateDiscPolicyDataForPt(pt.get(), dt.get()), ns::Exception);
    EXPECT_THROW(DiscPolicyData::fetchDiscPolicyDataForDiscPolicyCodes({"P1"}, std::nullopt, std::nullopt, false),
                 ns::Exception);
}

TEST_F(DiscountPolicyTest, TheRowCacheKeepsPoliciesWithRowsUntilUncached) {
    policy("P1", "BRAND", "");
    policy("P2", "STORE", "");
    row(11, "P1", "B1", "", 10);
    scenario(1, "P1,P2");
    auto all = DiscPolicyData::cachedDiscPolicyDataArrayForCode("");
    ASSERT_TRUE(all);
    EXPECT_EQ(all->size(), 1u);
    // P2 had no row: it was not kept, so a row that arrives later is found.
    row(21, "P2", "S1", "", 15);
    ASSERT_TRUE(DiscPolicyData::cachedDiscPolicyDataArrayForCode("P2"));
    // P1 stays as fetched until it is uncached.
    row(13, "P1", "B2", "", 20);
    EXPECT_EQ(DiscPolicyData::cachedDiscPolicyDataArrayForCode("P1")->size(), 1u);
    DiscPolicyData::uncacheDiscPolicyDataArrayForCode("P1");
    EXPECT_EQ(DiscPolicyData::cachedDiscPolicyDataArrayForCode("P1")->size(), 2u);
    // A caller that changes its answer changes no cached row.
    DiscPolicyData::cachedDiscPolicyDataArrayForCode("P1")->front()->setValue(Value(99));
    EXPECT_NE(DiscPolicyData::cachedDiscPolicyDataArrayForCode("P1")->front()->value(), Value(99));
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
