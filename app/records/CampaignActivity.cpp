#include "records/CampaignActivity.h"

#include "ns/Strings.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/AppRecordCache.h"
#include "records/AppRecordQueries.h"

NEB_RECORD_DEFINE(CampaignActivity, [](NEBOrmClass& c) {
    c.setTable("campaign_activity")
        .setPrimaryKey({"campaign", "activity"})
        .setColumnsThatExistInModelButNotInDatabase({"activityType"});
})

std::shared_ptr<CampaignActivity> CampaignActivity::initWithCampaignActivity(const std::string& activity,
                                                                             const std::string& campaign) {
    return AppRecordQueries::loadByKey<CampaignActivity>([&](CampaignActivity& a) {
        a.setCampaign(campaign);
        a.setActivity(activity);
    });
}

std::optional<CampaignActivity::Activities> CampaignActivity::fetchCampaignActivitiesForCampaing(
    const std::string& campaign) {
    if (ns::isBlank(campaign)) return std::nullopt;
    const ns::Value rows = NEBDbConnection::classQuery(
        "select campaign_activity.* ,activity.type as activityType \n from campaign_activity \n inner join activity on "
        "campaign_activity.activity = activity.code  \n where campaign_activity.campaign = ? order by "
        "campaign_activity.status \n",
        ns::Array{ns::Value(campaign)}, &staticOrmClass(), nullptr);
    Activities activities;
    if (!rows.isArray()) return activities;
    for (const ns::Value& row : rows.array())
        if (auto activity = row.objectAs<CampaignActivity>()) activities.push_back(std::move(activity));
    return activities;
}

std::shared_ptr<CampaignActivity> CampaignActivity::cachedCampaignActivity(const std::string& activity,
                                                                           const std::string& campaign) {
    if (activity.empty()) return nullptr;
    return AppRecordCache::lookup<CampaignActivity>(activity,
                                                    [&] { return initWithCampaignActivity(activity, campaign); });
}
