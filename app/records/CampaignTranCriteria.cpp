/*
 * Reads the criteria with which a campaign run was made, either as plain rows through the select
 * builder or, for display, through a handwritten query that adds captions and an order. Both ways
 * find a run by its map and pda, and both return records of the same class. The display query
 * fills columnDescr, while valueDescr is left for others to set.
 */
#include "records/CampaignTranCriteria.h"

#include "SetupClasses/SettingsBundle.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/CampaignTranMaster.h"

NEB_RECORD_DEFINE(CampaignTranCriteria, [](NEBOrmClass& c) {
    // The queries below spell this table name out in their text, so a rename has to reach them
    // too. The two description fields are declared as model-only because the table has no such
    // columns.
    c.setTable("campaign_tran_critiria")
        .setPrimaryKey({"map", "pda", "field_name"})
        .setAutoIncremented(false)
        .setLogModelClass("CampaignTranCriteriaLog")
        .setColumnsThatExistInModelButNotInDatabase({"columnDescr", "valueDescr"});
})
NEB_RECORD_DEFINE(CampaignTranCriteriaLog, [](NEBOrmClass& c) {
    // One criterion can be logged many times, so its map, pda and field_name can't be the key
    // here; the generated log_id is.
    c.setTable("campaign_tran_critiria_log")
        .setPrimaryKey({"log_id"})
        .setAutoIncremented(true)
        .setNotNull({})
        .setEnableOriginalRecord(false);
})

CampaignTranCriteria::Rows CampaignTranCriteria::fetchCampaignTranCriteriaForCampaignTranMaster(
    const CampaignTranMaster& run) {
    // A null pda is searched as empty text, since the callee takes a plain string.
    return fetchCampaignTranCriteriaForMapCode(run.map(), run.pda().isNull() ? std::string() : run.pda().stringValue());
}

CampaignTranCriteria::Rows CampaignTranCriteria::fetchCampaignTranCriteriaForMapCode(const ns::Value& map,
                                                                                     const std::string& pda) {
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    select->whereOperatorValue("campaign_tran_critiria.map", "=", map);
    select->whereOperatorValue("campaign_tran_critiria.pda", "=", ns::Value(pda));
    return select->query<CampaignTranCriteria>();
}

CampaignTranCriteria::Rows CampaignTranCriteria::fetchCampaignTranCriteriaWithoutDatesAndNotesForMapCode(
    const ns::Value& map, const std::string& pda) {
    const ns::Value language = SettingsBundle::languageSelection();
    // The inner join to the run supplies the campaign code that the captions are looked up by, so
    // criteria without a run row are not returned. The left joins keep criteria that have no
    // description: the caption is the one in the selected language, else the campaign criterion's
    // own, else "". The values are bound in the order of the question marks, and the language
    // comes first because its mark stands in a join, ahead of the where clause.
    const ns::Value rows = NEBDbConnection::classQuery(
        "select campaign_tran_critiria.map ,campaign_tran_critiria.pda ,campaign_tran_critiria.field_name "
        ",campaign_tran_critiria.field_value ,ifnull(ifnull(lang_descr.descr,campaign_criteria.descr),'') as "
        "columnDescr \n from campaign_tran_critiria \n inner join campaign_tran_master on \n  campaign_tran_master.map "
        "= campaign_tran_critiria.map and campaign_tran_master.pda = campaign_tran_critiria.pda \n left join "
        "campaign_criteria on  \n  campaign_criteria.campaign = campaign_tran_master.campaign and "
        "campaign_criteria.criterion = campaign_tran_critiria.field_name \n left join campaign_criteria_lang_descr "
        "lang_descr on  \n  lang_descr.campaign = campaign_criteria.campaign and lang_descr.criterion = "
        "campaign_criteria.criterion and lang_descr.language = ?\n where campaign_tran_critiria.map = ? and "
        "campaign_tran_critiria.pda = ? and campaign_tran_critiria.field_name not in ('notes','fdate','tdate') order "
        "by campaign_criteria.sort \n",
        ns::Array{language.isNull() ? ns::Value(std::string()) : ns::Value(language.stringValue()), map,
                  ns::Value(pda)},
        &staticOrmClass(), nullptr);
    Rows out;
    // A result that is not an array gives an empty list, and a row that is not a criteria record
    // is left out.
    if (!rows.isArray()) return out;
    for (const ns::Value& row : rows.array())
        if (auto criteria = row.objectAs<CampaignTranCriteria>()) out.push_back(std::move(criteria));
    return out;
}
