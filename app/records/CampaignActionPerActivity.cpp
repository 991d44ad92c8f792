/*
 * Ties the record to its table; campaign, activity and action together identify a row.
 */
#include "records/CampaignActionPerActivity.h"

NEB_RECORD_DEFINE(CampaignActionPerActivity, [](NEBOrmClass& c) {
    c.setTable("campaign_action_per_activity")
        .setPrimaryKey({"campaign", "activity", "action"})
        .setAutoIncremented(false);
})
