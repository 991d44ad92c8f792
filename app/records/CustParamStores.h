// CustParamStores: the store groups of a field scenario (table "cust_param_stores", key cust_param_scenario,
// store, storegroup); a scenario "*" stands for every scenario. Reference data from the server, only read.
//
//     std::vector<std::string> group = CustParamStores::fetchStoresCodesForCustParamScenarioCode("ZV");
//
// Threads: a record belongs to one thread at a time; the class operation may be called from any thread.
#pragma once

#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

#define CUST_PARAM_STORES_COLUMNS(X)                         \
    X(cust_param_scenario, setCust_param_scenario, NSString) \
    X(storegroup, setStoregroup, NSString)                   \
    X(store, setStore, NSString)

class CustParamStores : public NEBOrmModel {
    NEB_RECORD(CustParamStores, NEBOrmModel, CUST_PARAM_STORES_COLUMNS)

    // The stores of every group that the login store belongs to under the scenario (its own rows preferred to
    // those of "*"), in row order with repeats kept; empty without a login store, a row, or on a read failure.
    // Both codes are bound values.
    static std::vector<std::string> fetchStoresCodesForCustParamScenarioCode(const std::string& scenario);
};
