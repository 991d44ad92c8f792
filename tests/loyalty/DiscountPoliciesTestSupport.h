// What the discount policy tests share: the loyalty content (LoyaltyTest) with a discount scenario for the store S1
// and helpers that save value rows and read them back from the database.
//
// Content added:
//   brands A, B, C, D (active); store S1 uses the scenario SC with the policies, in dim_lines order:
//     PB  "Brand discount"   dim1 BRAND            percentage (typeprice 1), editable
//     PSB "Store and brand"  dim1 STORE, dim2 BRAND amount (typeprice 2), editable
//     PL  "Locked policy"    dim1 BRAND            percentage, access_right 0
//   the clock at 2026-03-05 10:00.
#pragma once

#include <string>
#include <vector>

#include "LoyaltyTestSupport.h"
#include "records/DiscPolicy.h"
#include "records/DiscPolicyData.h"
#include "records/DiscPolicyScenario.h"
#include "records/RecordValues.h"
#include "orm/NEBDbConnection.h"

namespace loyaltytest {

class DiscountPoliciesTest : public LoyaltyTest {
protected:
    void SetUp() override {
        LoyaltyTest::SetUp();
        apptest::rawExecute(
            "INSERT INTO brand (code, descr, active) VALUES ('A', 'Alpha', 1), ('B', 'Beta', 1), ('C', 'Gamma', 1), "
            "('D', 'Delta', 1);"
            "UPDATE store SET disc_policy_scenario = 'SC' WHERE code = 'S1';"
            "INSERT INTO disc_policy_scenario (code, descr, dim_lines, policy_found_price) VALUES "
            "('SC', 'Store scenario', 'PB,PSB,PL', 1);"
            "INSERT INTO disc_policy (code, descr, dim1, dim2, typeprice, rgb, access_right) VALUES "
            "('PB', 'Brand discount', 'BRAND', NULL, 1, '0|102|178', 1), "
            "('PSB', 'Store and brand', 'STORE', 'BRAND', 2, '200|90|40', 1), "
            "('PL', 'Locked policy', 'BRAND', NULL, 1, '120|120|120', 0)");
    }

    static std::string day(int d, const char* time = "00:00:00") {
        char text[32];
        std::snprintf(text, sizeof text, "2026-03-%02d %s", d, time);
        return text;
    }
    static ns::Date dateOf(const std::string& text) {
        return *GlobalFormatters::dbDateTimeFormatter()->dateFromString(text);
    }

    // A value row of the policy saved with its change-log row, valid from the start of day `from` to the end of
    // day `to` of March 2026; in a batch when batchMap is not 0.
    static std::shared_ptr<DiscPolicyData> savedValue(const char* policy, const std::string& dim1,
                                                      const std::string& dim2, double value, int from, int to,
                                                      std::int64_t batchMap = 0, std::int64_t line = 0) {
        auto row = std::make_shared<DiscPolicyData>();
        row->initWithDefaultValues();
        row->setDiscPolicyModel(DiscPolicy::cachedDiscPolicy(policy));
        row->setDim1(ns::Value(dim1));
        row->setDim2(dim2.empty() ? ns::Value() : ns::Value(dim2));
        row->setValue(ns::Value(value));
        row->setFdateactive(ns::Value(dateOf(day(from))));
        row->setTdateactive(ns::Value(dateOf(day(to, "23:59:59"))));
        if (batchMap) {
            row->setBatch_map(ns::Value(batchMap));
            row->setBatch_pda(ns::Value(std::string(apptest::kDevice)));
            row->setLine(ns::Value(line));
        }
        row->saveOnConnection(nullptr);
        return row;
    }
    // A batch of the policy's first dimension values, saved row by row (lines 1, 2, ...), keyed by the first row.
    static std::vector<std::shared_ptr<DiscPolicyData>> savedBatch(const char* policy,
                                                                   const std::vector<std::string>& values,
                                                                   double value, int from, int to) {
        std::vector<std::shared_ptr<DiscPolicyData>> rows;
        const std::int64_t batch = 7700 + static_cast<std::int64_t>(values.size());
        std::int64_t line = 1;
        for (const auto& v : values) rows.push_back(savedValue(policy, v, "", value, from, to, batch, line++));
        return rows;
    }

    // The stored rows of the policy as "dim1/dim2 value cancelled line batched", ordered by dim values and map.
    static std::vector<std::string> storedRows(const std::string& policy) {
        std::vector<std::string> rows;
        const ns::Value result = NEBDbConnection::classQuery(
            "SELECT dim1, ifnull(dim2,'') AS dim2, value, ifnull(iscancelrow,0) AS c, ifnull(line,0) AS line, "
            "CASE WHEN ifnull(batch_map,0) <> 0 AND ifnull(batch_pda,'') <> '' THEN 1 ELSE 0 END AS b "
            "FROM disc_policy_data WHERE code = ? ORDER BY dim1, dim2, map",
            ns::Array{ns::Value(policy)}, nullptr, nullptr);
        for (const ns::Value& row : result.array()) {
            std::string text = textOf(row["dim1"]);
            if (!textOf(row["dim2"]).empty()) text += "/" + textOf(row["dim2"]);
            text += " " + std::to_string(static_cast<long long>(row["value"].doubleValue()));
            if (row["c"].integerValue() == 1) text += " cancelled";
            text += " line" + std::to_string(row["line"].integerValue());
            if (row["b"].integerValue() == 1) text += " batched";
            rows.push_back(text);
        }
        return rows;
    }
};

}  // namespace loyaltytest
