// CampaignPerClub: the clubs in which a campaign is offered (table "campaign_per_club", key "campaign" and "club",
// main data source; club "*" means every club). Reference data from the server, read only.
//
//     std::optional<std::string> clubs = CampaignPerClub::getClubCodesStringForCampaignCode("SPRING");   // "A,B"
//
// Threads: the class operations may be called from any thread.
#pragma once

#include <optional>
#include <string>

#include "orm/NEBOrmModel.h"

#define CAMPAIGN_PER_CLUB_COLUMNS(X)   \
    X(campaign, setCampaign, NSString) \
    X(club, setClub, NSString)

class CampaignPerClub : public NEBOrmModel {
    NEB_RECORD(CampaignPerClub, NEBOrmModel, CAMPAIGN_PER_CLUB_COLUMNS)

    // "*" when a row of the campaign names "*"; otherwise its club codes joined by "," in the order read; nullopt
    // when the campaign has no rows. Raises the connection's exceptions.
    static std::optional<std::string> getClubCodesStringForCampaignCode(const std::string& campaign);
};
