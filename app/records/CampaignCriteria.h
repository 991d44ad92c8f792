// CampaignCriteria: a criterion that a staff member fills in to select a mini campaign's customers (table
// "campaign_criteria", key "campaign" and "criterion"), with CampaignCriteriaLangDescr, its captions per language.
// Reference data from the server, read only.
//
//     auto rows = CampaignCriteria::fetchCampaignCriteriaForCampaign("SPRING");   // active, in sort order
//
// Threads: the class operations may be called from any thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

#define CAMPAIGN_CRITERIA_COLUMNS(X)         \
    X(campaign, setCampaign, NSString)       \
    X(criterion, setCriterion, NSString)     \
    X(def_value, setDef_value, NSString)     \
    X(mandatory, setMandatory, NSNumber)     \
    X(descr, setDescr, NSString)             \
    X(sort, setSort, NSNumber)               \
    X(active, setActive, NSNumber)           \
    X(multiselect, setMultiselect, NSNumber) \
    X(multiselect_numofvalues, setMultiselect_numofvalues, NSNumber)

class CampaignCriteria : public NEBOrmModel {
    NEB_RECORD(CampaignCriteria, NEBOrmModel, CAMPAIGN_CRITERIA_COLUMNS)

    // The campaign's active criteria in the selected language, in sort order. Raises the connection's exceptions.
    static std::vector<std::shared_ptr<CampaignCriteria>> fetchCampaignCriteriaForCampaign(const std::string& campaign);
};

#define CAMPAIGN_CRITERIA_LANG_DESCR_COLUMNS(X) \
    X(campaign, setCampaign, NSString)          \
    X(criterion, setCriterion, NSString)        \
    X(language, setLanguage, NSString)          \
    X(descr, setDescr, NSString)

class CampaignCriteriaLangDescr : public NEBOrmModel {
    NEB_RECORD(CampaignCriteriaLangDescr, NEBOrmModel, CAMPAIGN_CRITERIA_LANG_DESCR_COLUMNS)
};
