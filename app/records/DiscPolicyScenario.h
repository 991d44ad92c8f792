// DiscPolicyScenario: a store's discount scenario (table "disc_policy_scenario", key "code"): the ordered list of the
// discount policies in force (dim_lines) and how the resolution chooses among matching value rows
// (policy_found_price: 1 the first found, 2 the highest value, 3 the lowest). Reference data from the server.
//
//     std::shared_ptr<DiscPolicyScenario> scenario = DiscPolicyScenario::storeDiscPolicyScentario();
//
// The class cache keeps scenarios by code (emptied with the record layer's caches); a code without a row is not
// kept. A missing row answers null; a database that cannot be read raises its exception (NEBDbException) to the
// caller, so that a failure is never taken for "no scenario".
// Threads: the class operations may be called from any thread; a record belongs to one thread at a time.
#pragma once

#include <memory>
#include <string>

#include "orm/NEBOrmModel.h"

#define DISC_POLICY_SCENARIO_COLUMNS(X)  \
    X(code, setCode, NSString)           \
    X(descr, setDescr, NSString)         \
    X(dim_lines, setDim_lines, NSString) \
    X(dim_doc, setDim_doc, NSString)     \
    X(policy_found_price, setPolicy_found_price, NSNumber)

class DiscPolicyScenario : public NEBOrmModel {
    NEB_RECORD(DiscPolicyScenario, NEBOrmModel, DISC_POLICY_SCENARIO_COLUMNS)

    // The stored scenario of the code; null for an empty code or no row. Raises on a database failure.
    static std::shared_ptr<DiscPolicyScenario> initWithScenario(const std::string& code);
    // The scenario from the class cache (the caller's own copy), loaded on a miss; null as initWithScenario.
    static std::shared_ptr<DiscPolicyScenario> cachedDiscPolicyScenario(const std::string& code);
    // The scenario named by the current store's disc_policy_scenario; null without a store, a scenario code or row.
    static std::shared_ptr<DiscPolicyScenario> storeDiscPolicyScentario();
};
