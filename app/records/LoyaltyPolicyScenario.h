// LoyaltyPolicyScenario: a club's loyalty scenario (table "loyalty_policy_scenario", key "code"): the loyalty
// policies it tries, in order, and how their points combine into the points rows of a document line.
//
//     auto scenario = LoyaltyPolicyScenario::cachedLoyaltyPolicyScenario("SC1");
//     auto rows = LoyaltyPolicyScenario::createPtLoyalsForPt(line, "GOLD");   // nullopt: no points in the club
//
// Scenarios and policies are cached for the life of the process (with their policy lists and value rows), so
// value rows that become valid after their policy was first read are seen only once the caches are emptied:
// uncacheClassModelDictionary() empties the scenario and the policy caches.
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

class LoyaltyPolicy;
class Pt;
class PtLoyal;

#define LOYALTY_POLICY_SCENARIO_COLUMNS(X)                 \
    X(code, setCode, NSString)                             \
    X(descr, setDescr, NSString)                           \
    X(dim_lines, setDim_lines, NSString)                   \
    X(policy_found_value, setPolicy_found_value, NSNumber) \
    X(offline_calc, setOffline_calc, NSNumber)             \
    X(recalculate, setRecalculate, NSNumber)               \
    X(shipping_address_validation, setShipping_address_validation, NSNumber)

class LoyaltyPolicyScenario : public NEBOrmModel {
    NEB_RECORD(LoyaltyPolicyScenario, NEBOrmModel, LOYALTY_POLICY_SCENARIO_COLUMNS)

    using PtLoyals = std::optional<std::vector<std::shared_ptr<PtLoyal>>>;

    // How the points of several policies combine (policy_found_value).
    enum FoundValue : int { kFirstFound = 1, kMostPoints = 2, kFewestPoints = 3, kAllFound = 4 };

    static std::shared_ptr<LoyaltyPolicyScenario> initWithCode(const std::string& code);
    // The cached scenario, loaded on a miss; null for an empty or unknown code.
    static std::shared_ptr<LoyaltyPolicyScenario> cachedLoyaltyPolicyScenario(const std::string& code);
    // Empties the scenario cache and the policy cache.
    static void uncacheClassModelDictionary();

    // offline_calc as a boolean.
    bool shouldCalculateLoyals() const;
    // The scenario's policies in dim_lines order (from the policy cache); empty when none is found.
    std::vector<std::shared_ptr<LoyaltyPolicy>> loyaltyPolicyArray();

    // The points rows of the line in the club: the club's scenario decides which policies give rows and how they
    // combine; nullopt when none.
    static PtLoyals createPtLoyalsForPt(const std::shared_ptr<Pt>& line, const std::string& club);
    // The same with this scenario (no club lookup).
    PtLoyals createPtLoyalsForPtWithScenario(const std::shared_ptr<Pt>& line, const std::string& club);

private:
    std::optional<std::vector<std::shared_ptr<LoyaltyPolicy>>> m_policies;
};
