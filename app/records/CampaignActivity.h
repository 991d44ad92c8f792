// CampaignActivity: an activity type with which a contact of a campaign is recorded, and the contact status and
// way it sets (table "campaign_activity", key "campaign" and "activity"). Reference data from the server.
//
//     auto activities = CampaignActivity::fetchCampaignActivitiesForCampaing("SPRING");   // by status
//     auto one = CampaignActivity::cachedCampaignActivity("CALL", "SPRING");
//
// activityType is the kind of the activity type (activity.type), filled by the campaign's activity list only; it
// is no column of the table.
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

#define CAMPAIGN_ACTIVITY_COLUMNS(X)         \
    X(campaign, setCampaign, NSString)       \
    X(activity, setActivity, NSString)       \
    X(status, setStatus, NSNumber)           \
    X(contact_way, setContact_way, NSNumber) \
    X(activityType, setActivityType, NSNumber)

class CampaignActivity : public NEBOrmModel {
    NEB_RECORD(CampaignActivity, NEBOrmModel, CAMPAIGN_ACTIVITY_COLUMNS)

    using Activities = std::vector<std::shared_ptr<CampaignActivity>>;

    // The record loaded by key; null when no row has it.
    static std::shared_ptr<CampaignActivity> initWithCampaignActivity(const std::string& activity,
                                                                      const std::string& campaign);
    // nullopt for a blank code (no query); otherwise the campaign's activities whose type has an activity row, by
    // status, each with its activityType. Raises the connection's exceptions.
    static std::optional<Activities> fetchCampaignActivitiesForCampaing(const std::string& campaign);
    // null for an empty activity code; otherwise the record cached under the activity code, loaded for the campaign
    // on a miss and kept when found.
    static std::shared_ptr<CampaignActivity> cachedCampaignActivity(const std::string& activity,
                                                                    const std::string& campaign);
};
