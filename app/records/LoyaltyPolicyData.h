// LoyaltyPolicyData: one value row of a loyalty policy (table "loyalty_policy_data", key "tab_id"): the points
// rate for the policy's dimension values within a period.
//
//     auto rows = LoyaltyPolicyData::fetchLoyaltyPolicyDataForPolicy("P1");   // valid today, in tab_id order
//
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

#define LOYALTY_POLICY_DATA_COLUMNS(X)             \
    X(tab_id, setTab_id, NSNumber)                 \
    X(loyalty_policy, setLoyalty_policy, NSString) \
    X(dim1, setDim1, NSString)                     \
    X(dim2, setDim2, NSString)                     \
    X(fdateactive, setFdateactive, NSDate)         \
    X(tdateactive, setTdateactive, NSDate)         \
    X(value, setValue, NSNumber)                   \
    X(iuser, setIuser, NSString)                   \
    X(curdate, setCurdate, NSDate)                 \
    X(dbupddate, setDbupddate, NSDate)

class LoyaltyPolicyData : public NEBOrmModel {
    NEB_RECORD(LoyaltyPolicyData, NEBOrmModel, LOYALTY_POLICY_DATA_COLUMNS)

    // The row with that tab_id, loaded; null when there is none.
    static std::shared_ptr<LoyaltyPolicyData> initWithId(std::int64_t tabId);
    // The policy's rows whose period (open ends count as open) holds the start of today, in tab_id order; empty
    // for an empty code. Raises the connection's exceptions.
    static std::vector<std::shared_ptr<LoyaltyPolicyData>> fetchLoyaltyPolicyDataForPolicy(const std::string& policy);
};
