// CustParamScenario: a named configuration of the customer screens (table "cust_param_scenario", key "code"),
// reference data from the server that the program only reads. A club names its scenario; the scenario says how
// many fields the first edit section holds, whether the required-column rules apply, whether the customer may be
// offered an e-mail, and whose fields marked for checking are shown in full (only_login_store: 0 or null every
// customer's, 1 those of the login store's customers, 2 those of customers of the login store or its group).
//
//     auto scenario = CustParamScenario::cachedScenarioWithCode("ZV");      // the caller's own copy, or null
//     int64_t n = CustParamScenario::getCustomerEditFirstSectionFieldsCountForScenario("ZV");   // 13 by default
//     bool limited = scenario && scenario->shouldCheckFieldsForCurstore("S1,S3");
//
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

// custParamStoresArray is a field of the record, not a column: the store codes of the login store's group.
#define CUST_PARAM_SCENARIO_COLUMNS(X)                                           \
    X(code, setCode, NSString)                                                   \
    X(descr, setDescr, NSString)                                                 \
    X(only_login_store, setOnly_login_store, NSNumber)                           \
    X(count_view_edit_first_section, setCount_view_edit_first_section, NSNumber) \
    X(check_required, setCheck_required, NSNumber)                               \
    X(send_email_pr, setSend_email_pr, NSNumber)                                 \
    X(custParamStoresArray, setCustParamStoresArray, NSArray)

class CustParamScenario : public NEBOrmModel {
    NEB_RECORD(CustParamScenario, NEBOrmModel, CUST_PARAM_SCENARIO_COLUMNS)

    // The number of fields in the first edit section when a scenario does not say.
    static constexpr std::int64_t kDefaultFirstSectionFieldsCount = 13;

    // The scenario from the class cache, loaded on a miss; null for an empty code or one without a row (nothing is
    // cached then).
    static std::shared_ptr<CustParamScenario> cachedScenarioWithCode(const std::string& code);
    // The record with that code loaded by key; null when no row (or several) has it.
    static std::shared_ptr<CustParamScenario> initWithScenarioCode(const std::string& code);
    // count_view_edit_first_section when the scenario exists and the value is set and not 0, else 13.
    static std::int64_t getCustomerEditFirstSectionFieldsCountForScenario(const std::string& code);

    // The store codes of the login store's group (only_login_store 2), else empty; worked out on first use with the
    // login store of that moment and kept in the record.
    std::vector<std::string> custParamStoresArray();
    std::vector<std::string> fetchStoresCodesForCustParamScenario() const;
    // Whether the fields marked for checking must be shown limited for a customer of these stores (codes joined by
    // ","; the customer's curstore).
    bool shouldCheckFieldsForCurstore(const std::string& customerStores);
};
