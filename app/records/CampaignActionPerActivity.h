// CampaignActionPerActivity: an action allowed for an activity type within a campaign (table
// "campaign_action_per_activity", every column part of the key; activity "*" means every type). A campaign with no
// rows allows its own action for every activity type. Reference data from the server, read by the activity
// editor's action lists.
// Threads: a record belongs to one thread at a time.
#pragma once

#include "orm/NEBOrmModel.h"

#define CAMPAIGN_ACTION_PER_ACTIVITY_COLUMNS(X) \
    X(campaign, setCampaign, NSString)          \
    X(activity, setActivity, NSString)          \
    X(action, setAction, NSString)

class CampaignActionPerActivity : public NEBOrmModel {
    NEB_RECORD(CampaignActionPerActivity, NEBOrmModel, CAMPAIGN_ACTION_PER_ACTIVITY_COLUMNS)
};
