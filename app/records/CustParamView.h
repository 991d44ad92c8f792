// CustParamView: whether a customer field shows in a scenario's edit form ("edit") and overview ("overview"), and
// for which languages (table "cust_param_view", key cust_param_scenario, field). Reference data from the server,
// only read. On top of the rows this class builds the ordered field list of a type: the default fields of the
// type, less those a row hides, plus those a row shows, placed by the explicit positions of CustParamSort.
//
//     std::vector<std::string> fields = CustParamView::getVisibleEditFieldsForScenario("ZV", "el");
//     auto hidden = CustParamView::getHiddenOverviewFieldsForScenario("ZV");   // nullopt when none
//
// A null or blank scenario code reads the "ZV" rows. Built lists are cached per type and scenario (the caller
// gets its own copies); the language filter runs on every request. sort is a working field of the record, not a
// column. Threads: a record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

#define CUST_PARAM_VIEW_COLUMNS(X)                           \
    X(cust_param_scenario, setCust_param_scenario, NSString) \
    X(field, setField, NSString)                             \
    X(overview_visible, setOverview_visible, NSNumber)       \
    X(edit_visible, setEdit_visible, NSNumber)               \
    X(check_scenario, setCheck_scenario, NSNumber)           \
    X(view_languages, setView_languages, NSString)           \
    X(sort, setSort, NSNumber)

class CustParamView : public NEBOrmModel {
    NEB_RECORD(CustParamView, NEBOrmModel, CUST_PARAM_VIEW_COLUMNS)

    using Views = std::vector<std::shared_ptr<CustParamView>>;

    static constexpr const char* kTypeEdit = "edit";
    static constexpr const char* kTypeOverview = "overview";
    // The working position of a new record; built lists number from kBaseSort + 1.
    static constexpr std::int64_t kBaseSort = 1000;

    // A new record's defaults: sort 1000, view_languages "*".
    void initWithDefaultValues() override;
    static std::shared_ptr<CustParamView> newViewRecord();

    // The scenario's rows ordered by field (raises the connection's exceptions).
    static Views fetchCustParaViewArrayForScenario(const std::string& code);
    // Through the class cache, under the type followed by the code.
    static Views cachedCustParamViewArrayForScenario(const std::string& code, const std::string& type);
    // No type: the scenario's rows; a type: the built field list of the type (empty for an unknown type without
    // rows). Never fails for want of rows: an empty list.
    static Views loadCustParamViewArrayForScenario(const std::string& code, const std::string& type);
    // The default fields of "edit" or "overview"; nullopt for any other text.
    static std::optional<std::vector<std::string>> defaultFieldsArrayForType(const std::string& type);

    // nullopt for a blank type; else the cached list of the type, kept to the records active for the language when
    // one is given.
    static std::optional<Views> getCustParamViewArrayForScenario(const std::string& code, const std::string& type,
                                                                 const std::string& language);
    static std::vector<std::string> getVisibleFieldsForScenario(const std::string& code, const std::string& type,
                                                                const std::string& language);
    static std::vector<std::string> getVisibleEditFieldsForScenario(const std::string& code,
                                                                    const std::string& language);
    // In the application's selected language.
    static std::vector<std::string> getVisibleOverviewFieldsForScenario(const std::string& code);
    // The fields of the scenario's rows whose visibility of the type is 0; nullopt when there are none.
    static std::optional<std::vector<std::string>> getHiddenFieldsForScenario(const std::string& code,
                                                                              const std::string& type);
    static std::optional<std::vector<std::string>> getHiddenOverviewFieldsForScenario(const std::string& code);
    // Whether the scenario has a row for the field whose check_scenario is set and not 0.
    static bool shouldHideField(const std::string& field, const std::string& code);

    // True for a blank language, for view_languages null, blank or "*", or when one of its ","-separated codes is
    // the language exactly.
    bool isActiveForLanguage(const std::string& language) const;
};
