/*
 * Maps the record to its table, whose three-column key is not auto-incremented.
 */
#include "records/CampaignActionGroupPerAction.h"

NEB_RECORD_DEFINE(CampaignActionGroupPerAction, [](NEBOrmClass& c) {
    c.setTable("campaign_action_group_per_action")
        .setPrimaryKey({"campaign", "action_group", "action"})
        .setAutoIncremented(false);
})
