// DiscPolicy: one discount policy (table "disc_policy", key "code"): its up to two dimensions (dim1, dim2, names of
// PolicyObject), whether its values are percentages or prices (typeprice), whether it is decisive (priority 1) and
// whether the device may edit its rows (access_right). Reference data from the server.
//
//     std::shared_ptr<DiscPolicy> policy = DiscPolicy::cachedDiscPolicy("P1");   // the caller's own copy
//     if (policy && policy->isPercentageType()) ...
//     std::optional<std::vector<std::string>> codes = DiscPolicy::storeDiscPolicyCodesArray();
//
// The class cache keeps policies by code; a code without a row answers null and is not kept. A database that cannot
// be read raises its exception to the caller (never "no policy").
// Threads: the class operations may be called from any thread; a record (and its colour) belongs to one thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

namespace ui {
class Color;
}

#define DISC_POLICY_COLUMNS(X)           \
    X(code, setCode, NSString)           \
    X(descr, setDescr, NSString)         \
    X(dim1, setDim1, NSString)           \
    X(dim2, setDim2, NSString)           \
    X(typeprice, setTypeprice, NSNumber) \
    X(typedisc, setTypedisc, NSNumber)   \
    X(rgb, setRgb, NSString)             \
    X(priority, setPriority, NSNumber)   \
    X(access_right, setAccess_right, NSNumber)

class DiscPolicy : public NEBOrmModel {
    NEB_RECORD(DiscPolicy, NEBOrmModel, DISC_POLICY_COLUMNS)

    using Policies = std::vector<std::shared_ptr<DiscPolicy>>;

    // The stored policy of the code; null for an empty code or no row. Raises on a database failure.
    static std::shared_ptr<DiscPolicy> initWithPolicy(const std::string& code);
    // The policy from the class cache, loaded on a miss; null as initWithPolicy.
    static std::shared_ptr<DiscPolicy> cachedDiscPolicy(const std::string& code);
    // The stored policies whose code is one of the codes (no order); empty for no codes.
    static Policies fetchDiscPoliciesForCodes(const std::vector<std::string>& codes);
    // The current store's scenario's dim_lines trimmed and split at ","; nullopt without a scenario or dim_lines.
    static std::optional<std::vector<std::string>> storeDiscPolicyCodesArray();

    bool isPercentageType() const;  // typeprice 1
    bool isPriceType() const;       // typeprice 2 or 3
    bool hasNoDisc() const;         // typeprice 3
    // The display colour read from rgb by the skin's colour reader, or a random opaque colour when rgb is empty;
    // made on first use and kept for this record.
    std::shared_ptr<ui::Color> rgbcolor();

private:
    std::shared_ptr<ui::Color> m_rgbcolor;
};
