// PrGroupPerClub: which recommendation groups a customer club offers (table "pr_group_per_club", key "club" and
// "pr_group", default data source). Reference data from the server, read only.
//
//     auto groups = PrGroupPerClub::getCachedPrGroupPerClubCode("GOLD");   // the group codes, cached per club
//
// Threads: the class operations may be called from any thread (the cache is guarded by the record base's lock).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

#define PR_GROUP_PER_CLUB_COLUMNS(X) \
    X(club, setClub, NSString)       \
    X(pr_group, setPr_group, NSString)

class PrGroupPerClub : public NEBOrmModel {
    NEB_RECORD(PrGroupPerClub, NEBOrmModel, PR_GROUP_PER_CLUB_COLUMNS)

    // The group codes of the club's rows, in the order the database answers them. Raises the connection's
    // exceptions.
    static std::vector<std::string> fetchPrGroupsForClubCode(const std::string& club);
    // nullopt for a blank club code; otherwise the club's group codes, read once and then kept in the class cache
    // until the record layer empties it.
    static std::optional<std::vector<std::string>> getCachedPrGroupPerClubCode(const std::string& club);
};
