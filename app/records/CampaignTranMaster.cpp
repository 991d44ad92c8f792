#include "records/CampaignTranMaster.h"

#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "orm/AppDBConnection.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/CampaignTranCriteria.h"
#include "records/CampaignTranDetail.h"

NEB_RECORD_DEFINE(CampaignTranMaster, [](NEBOrmClass& c) {
    c.setTable("campaign_tran_master")
        .setPrimaryKey({"map", "pda"})
        .setAutoIncremented(false)
        .setLogModelClass("CampaignTranMasterLog")
        .setColumnsThatExistInModelButNotInDatabase({"campaignDetailCount", "campaignCompletionCount",
                                                     "campaignRejectedCount", "campaignAppointmentCount",
                                                     "fdateactivecriteria", "tdateactivecriteria"});
})
NEB_RECORD_DEFINE(CampaignTranMasterLog, [](NEBOrmClass& c) {
    c.setTable("campaign_tran_master_log")
        .setPrimaryKey({"log_id"})
        .setAutoIncremented(true)
        .setNotNull({})
        .setEnableOriginalRecord(false);
})

void CampaignTranMaster::initWithDefaultValues() {}

std::shared_ptr<CampaignTranMaster> CampaignTranMaster::createCampaignTranMasterForCriteria(
    const std::vector<CampaignCriterion>&) {
    return nullptr;
}

bool CampaignTranMaster::cancelCampaignTranMaster(ns::Error*) { return false; }

const CampaignTranMaster::CriteriaRows& CampaignTranMaster::campaignCriteriaArray() {
    if (!m_criteria) m_criteria.emplace();
    return *m_criteria;
}

ns::Value CampaignTranMaster::campaignDetailCount() { return slotValue(kSlotBase + kSlot_campaignDetailCount); }

void CampaignTranMaster::getAllCampaignTranDetailCountsForMapCode(const ns::Value&) {}

CampaignTranMaster::Runs CampaignTranMaster::fetchCampains() {
    return NEBOrmSelectStatement::initWithModel(&staticOrmClass())->query<CampaignTranMaster>();
}
