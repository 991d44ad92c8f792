// CustParamSort: an explicit position of a customer field in a scenario's edit form or overview (table
// "cust_param_sort", key cust_param_scenario, field). Reference data from the server, only read. A position of 1
// or more counts; anything else means none.
//
//     auto sorts = CustParamSort::cachedCustParamSortForScenario("");   // "" reads the "ZV" rows
//
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

#define CUST_PARAM_SORT_COLUMNS(X)                           \
    X(cust_param_scenario, setCust_param_scenario, NSString) \
    X(field, setField, NSString)                             \
    X(overview_sort, setOverview_sort, NSNumber)             \
    X(edit_sort, setEdit_sort, NSNumber)

class CustParamSort : public NEBOrmModel {
    NEB_RECORD(CustParamSort, NEBOrmModel, CUST_PARAM_SORT_COLUMNS)

    // The scenario code used where none is given.
    static constexpr const char* kDefaultScenario = "ZV";
    // The code itself, or "ZV" when it is null or blank.
    static std::string scenarioOrDefault(const std::string& code);

    // The scenario's rows ordered by field.
    static std::vector<std::shared_ptr<CustParamSort>> fetchCustParamSortForScenario(const std::string& code);
    // The same through the class cache (copies that the caller owns).
    static std::vector<std::shared_ptr<CustParamSort>> cachedCustParamSortForScenario(const std::string& code);
};
