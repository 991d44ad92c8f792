// CampaignTranCriteria: one criterion value with which a campaign run was made (table "campaign_tran_critiria",
// key "map", "pda" and "field_name", default data source), and CampaignTranCriteriaLog, its change-log companion.
//
//     auto rows = CampaignTranCriteria::fetchCampaignTranCriteriaForCampaignTranMaster(*run);
//     auto shown = CampaignTranCriteria::fetchCampaignTranCriteriaWithoutDatesAndNotesForMapCode(map, pda);
//
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

class CampaignTranMaster;

#define CAMPAIGN_TRAN_CRITERIA_COLUMNS(X)    \
    X(map, setMap, NSNumber)                 \
    X(pda, setPda, NSString)                 \
    X(field_name, setField_name, NSString)   \
    X(field_value, setField_value, NSString) \
    X(columnDescr, setColumnDescr, NSString) \
    X(valueDescr, setValueDescr, NSString)

class CampaignTranCriteria : public NEBOrmModel {
    NEB_RECORD(CampaignTranCriteria, NEBOrmModel, CAMPAIGN_TRAN_CRITERIA_COLUMNS)

    using Rows = std::vector<std::shared_ptr<CampaignTranCriteria>>;

    static Rows fetchCampaignTranCriteriaForCampaignTranMaster(const CampaignTranMaster& run);
    // The run's rows, unordered. Raises the connection's exceptions.
    static Rows fetchCampaignTranCriteriaForMapCode(const ns::Value& map, const std::string& pda);
    // The run's rows except "notes", "fdate" and "tdate", each with its caption in the selected language (the
    // campaign criterion's description, "" when none) in columnDescr, in the campaign criteria's sort order.
    static Rows fetchCampaignTranCriteriaWithoutDatesAndNotesForMapCode(const ns::Value& map, const std::string& pda);
};

class CampaignTranCriteriaLog : public CampaignTranCriteria {
    NEB_RECORD(CampaignTranCriteriaLog, CampaignTranCriteria, NEB_LOG_COLUMNS)
};
