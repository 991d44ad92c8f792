// CampaignActionGroupPerAction: an action group and action pair allowed in a campaign (table
// "campaign_action_group_per_action", every column part of the key). A campaign with no pairs allows its own
// action_group and action. Reference data from the server, read by the activity editor's action lists.
// Threads: a record belongs to one thread at a time.
#pragma once

#include "orm/NEBOrmModel.h"

#define CAMPAIGN_ACTION_GROUP_PER_ACTION_COLUMNS(X) \
    X(campaign, setCampaign, NSString)              \
    X(action_group, setAction_group, NSString)      \
    X(action, setAction, NSString)

class CampaignActionGroupPerAction : public NEBOrmModel {
    NEB_RECORD(CampaignActionGroupPerAction, NEBOrmModel, CAMPAIGN_ACTION_GROUP_PER_ACTION_COLUMNS)
};
