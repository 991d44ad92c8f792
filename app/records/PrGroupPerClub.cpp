/*
 * Answers which recommendation groups a club offers, as plain group codes.
 * getCachedPrGroupPerClubCode looks in the class cache first and, on a miss, runs
 * fetchPrGroupsForClubCode and stores the list under the club code.
 */
#include "records/PrGroupPerClub.h"

#include "ns/Strings.h"
#include "orm/NEBOrmSelectStatement.h"

NEB_RECORD_DEFINE(PrGroupPerClub, [](NEBOrmClass& c) {
    c.setTable("pr_group_per_club").setPrimaryKey({"club", "pr_group"}).setAutoIncremented(false);
})

std::vector<std::string> PrGroupPerClub::fetchPrGroupsForClubCode(const std::string& club) {
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    select->whereOperatorValue("club", "=", ns::Value(club));
    std::vector<std::string> groups;
    for (const auto& row : select->query<PrGroupPerClub>())
        if (!row->pr_group().isNull()) groups.push_back(row->pr_group().stringValue());
    return groups;
}

std::optional<std::vector<std::string>> PrGroupPerClub::getCachedPrGroupPerClubCode(const std::string& club) {
    if (ns::isBlank(club)) return std::nullopt;
    // The entry is copied out so that the query below runs outside withCachedModels. The optional
    // also separates a miss from a stored empty list: a club without groups is queried once, then
    // answered from the cache.
    std::optional<ns::Value> cached;
    staticOrmClass().withCachedModels([&](ns::Dictionary& cache) {
        auto it = cache.find(ns::Value(club));
        if (it != cache.end()) cached = it->second;
    });
    std::vector<std::string> groups;
    if (cached) {
        for (const ns::Value& code : cached->array()) groups.push_back(code.stringValue());
        return groups;
    }
    groups = fetchPrGroupsForClubCode(club);
    ns::Value list(ns::Array(groups.begin(), groups.end()));
    // Two threads that miss together both query, and the later store replaces the earlier one.
    staticOrmClass().withCachedModels([&](ns::Dictionary& cache) { cache[ns::Value(club)] = list; });
    return groups;
}
