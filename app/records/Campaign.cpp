/*
 * Loads campaigns by code, directly or through the class cache, and fetches the repeated and the
 * currently active mini campaigns as sorted lists. A title is found by passing the cached record
 * to the description method, which also handles a missing campaign. The list fetches do not use
 * the cache and query the table on each call.
 */
#include "records/Campaign.h"

#include "GeneralClasses/GlobalFormatters.h"
#include "ns/Date.h"
#include "ns/Strings.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/AppRecordCache.h"
#include "records/AppRecordQueries.h"
#include "records/RecordValues.h"

NEB_RECORD_DEFINE(Campaign, [](NEBOrmClass& c) {
    c.setTable("campaign")
        .setPrimaryKey({"code"})
        .setAutoIncremented(false)
        .setDataSource([] { return NEBOrmModel::getDatasourceName(); })
        .setLangDescrModelClass("CampaignLangDescr");
})
NEB_RECORD_DEFINE(CampaignLangDescr, [](NEBOrmClass& c) {
    c.setTable("campaign_lang_descr").setPrimaryKey({"code", "language"}).setAutoIncremented(false).setDataSource([] {
        return NEBOrmModel::getDatasourceName();
    });
})

std::shared_ptr<Campaign> Campaign::initWithCampaignCode(const std::string& code) {
    if (code.empty()) return nullptr;
    // The defaults are set before the code, so they cannot overwrite the key that the load relies
    // on.
    return AppRecordQueries::loadByKey<Campaign>([&](Campaign& c) {
        c.initWithDefaultValues();
        c.setCode(code);
    });
}

std::shared_ptr<Campaign> Campaign::cachedCampaignWithCode(const std::string& code) {
    return AppRecordCache::lookup<Campaign>(code, [&] { return initWithCampaignCode(code); });
}

std::string Campaign::getDescrForCampaignCode(const std::string& code) {
    // The temporary shared pointer lives until the call has returned, so the raw pointer stays
    // valid during it. A missing campaign arrives as null and gives an empty text.
    return getDescrForCampaign(cachedCampaignWithCode(code).get());
}

std::string Campaign::getDescrForCampaign(const Campaign* campaign) {
    if (!campaign) return {};
    const std::string descr = textOf(campaign->descr());
    // A descr of spaces counts as missing, so the code is shown instead; a blank code gives an
    // empty text, not its spaces.
    if (!ns::isBlank(descr)) return descr;
    const std::string code = textOf(campaign->code());
    return ns::isBlank(code) ? std::string() : code;
}

Campaign::Campaigns Campaign::fetchRepeatedCampaigns() {
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    select->whereOperatorValue("campaign.repeated", "=", ns::Value(1));
    // The order of these calls matters: sort ranks first and descr only settles ties.
    select->orderBy("sort");
    select->orderBy("descr");
    return select->query<Campaign>();
}

Campaign::Campaigns Campaign::fetchActiveMiniCampaigns() {
    // The start of today on the device, written as the dates are stored.
    const std::string today = GlobalFormatters::dbDateFormatter()->stringFromDate(ns::Date::now());
    // Both bounds are compared with midnight, not the current time. A campaign ending today,
    // stored as 00:00:00, therefore still matches at 14:30, where a comparison with the current
    // time would drop it. One starting today at 08:00 does not match until tomorrow.
    const ns::Value startOfToday(today + " 00:00:00");
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    select->whereOperatorValue("campaign.is_minicampaign", "=", ns::Value(1));
    select->whereOperatorValue("campaign.fdateactive", "<=", startOfToday);
    select->whereOperatorValue("campaign.tdateactive", ">=", startOfToday);
    select->orderBy("sort");
    select->orderBy("descr");
    return select->query<Campaign>();
}
