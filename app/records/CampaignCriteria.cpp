#include "records/CampaignCriteria.h"

#include "orm/NEBOrmSelectStatement.h"

NEB_RECORD_DEFINE(CampaignCriteria, [](NEBOrmClass& c) {
    c.setTable("campaign_criteria")
        .setPrimaryKey({"campaign", "criterion"})
        .setAutoIncremented(false)
        .setLangDescrModelClass("CampaignCriteriaLangDescr");
})
NEB_RECORD_DEFINE(CampaignCriteriaLangDescr, [](NEBOrmClass& c) {
    c.setTable("campaign_criteria_lang_descr").setPrimaryKey({"campaign", "criterion", "language"});
})

std::vector<std::shared_ptr<CampaignCriteria>> CampaignCriteria::fetchCampaignCriteriaForCampaign(
    const std::string& campaign) {
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    select->whereOperatorValue("campaign_criteria.campaign", "=", ns::Value(campaign));
    select->whereOperatorValue("campaign_criteria.active", "=", ns::Value(1));
    select->orderBy("sort");
    return select->query<CampaignCriteria>();
}
