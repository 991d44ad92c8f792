// ItemAvailabilityScenario: the availability policies that apply where a store names this scenario (table
// "item_availability_scenario", key "code"); policies is one policy code or several joined by "," without blanks.
// Reference data from the server; read only.
//
//     std::shared_ptr<ItemAvailabilityScenario> s =
//     ItemAvailabilityScenario::fetchItemAvailabilityScenarioForCode("S1");
//
// Threads: a record belongs to one thread at a time; the class operation may be called from any thread.
#pragma once

#include <memory>
#include <string>

#include "orm/NEBOrmModel.h"

#define ITEM_AVAILABILITY_SCENARIO_COLUMNS(X) \
    X(code, setCode, NSString)                \
    X(descr, setDescr, NSString)              \
    X(policies, setPolicies, NSString)        \
    X(dbupddate, setDbupddate, NSDate)

class ItemAvailabilityScenario : public NEBOrmModel {
    NEB_RECORD(ItemAvailabilityScenario, NEBOrmModel, ITEM_AVAILABILITY_SCENARIO_COLUMNS)

    // The scenario of the code; null for a blank code or when there is none. Raises the connection's exceptions.
    static std::shared_ptr<ItemAvailabilityScenario> fetchItemAvailabilityScenarioForCode(const std::string& code);
};
