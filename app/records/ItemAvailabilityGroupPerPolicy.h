// ItemAvailabilityGroupPerPolicy: the groups of each availability policy (table
// "item_availability_group_per_policy", key group then policy, columns policy then group). Reference data from the
// server; read only.
//
//     std::vector<std::string> allowed =
//         ItemAvailabilityGroupPerPolicy::fetchItemAvailabilityGroupCodesForItemAvailabilityScenario("S1");
//
// Threads: a record belongs to one thread at a time; the class operation may be called from any thread.
#pragma once

#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

#define ITEM_AVAILABILITY_GROUP_PER_POLICY_COLUMNS(X)                  \
    X(item_availability_policy, setItem_availability_policy, NSString) \
    X(item_availability_group, setItem_availability_group, NSString)

class ItemAvailabilityGroupPerPolicy : public NEBOrmModel {
    NEB_RECORD(ItemAvailabilityGroupPerPolicy, NEBOrmModel, ITEM_AVAILABILITY_GROUP_PER_POLICY_COLUMNS)

    // The group codes the scenario's policies allow, in the order the database answers (a group of two policies
    // comes twice); empty for a blank code, a missing scenario or blank policies. Raises the connection's
    // exceptions.
    static std::vector<std::string> fetchItemAvailabilityGroupCodesForItemAvailabilityScenario(
        const std::string& scenario);
};
