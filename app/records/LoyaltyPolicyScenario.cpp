/*
 * Turns a document line into points rows. The club's record names a scenario, the scenario lists
 * policies, and each policy is asked in turn for a row, which policy_found_value then returns,
 * compares or collects. The static entry point finds the club and its scenario and hands over to
 * the instance method, which can also be called directly. Every step that finds nothing ends in
 * nullopt, so a returned vector holds at least one row.
 */
#include "records/LoyaltyPolicyScenario.h"

#include "records/AppRecordCache.h"
#include "records/AppRecordQueries.h"
#include "records/Club.h"
#include "records/LoyaltyPolicy.h"
#include "records/PtLoyal.h"
#include "records/RecordValues.h"

namespace {

// Null points count as 0, so such a row loses to any positive one under kMostPoints and wins
// against it under kFewestPoints.
std::int64_t pointsOf(const PtLoyal& row) { return row.loyal().isNull() ? 0 : row.loyal().integerValue(); }

}  // namespace

NEB_RECORD_DEFINE(LoyaltyPolicyScenario, [](NEBOrmClass& c) {
    c.setTable("loyalty_policy_scenario").setPrimaryKey({"code"}).setAutoIncremented(false).setDataSource([] {
        return NEBOrmModel::getDatasourceName();
    });
})

std::shared_ptr<LoyaltyPolicyScenario> LoyaltyPolicyScenario::initWithCode(const std::string& code) {
    if (code.empty()) return nullptr;
    return AppRecordQueries::loadByKey<LoyaltyPolicyScenario>([&](LoyaltyPolicyScenario& s) { s.setCode(code); });
}

std::shared_ptr<LoyaltyPolicyScenario> LoyaltyPolicyScenario::cachedLoyaltyPolicyScenario(const std::string& code) {
    return AppRecordCache::lookup<LoyaltyPolicyScenario>(code, [&] { return initWithCode(code); });
}

// Both caches have to go together: a cached scenario keeps its policies in m_policies, so emptying
// the policy cache alone would leave scenarios handing out the old policy objects.
void LoyaltyPolicyScenario::uncacheClassModelDictionary() {
    staticOrmClass().uncacheClassModelDictionary();
    LoyaltyPolicy::staticOrmClass().uncacheClassModelDictionary();
}

bool LoyaltyPolicyScenario::shouldCalculateLoyals() const {
    return !offline_calc().isNull() && offline_calc().boolValue();
}

std::vector<std::shared_ptr<LoyaltyPolicy>> LoyaltyPolicyScenario::loyaltyPolicyArray() {
    // The list is fetched once per object. An unsuccessful fetch is stored as an empty vector, so
    // it is not repeated, and a later change of dim_lines on this object has no effect on the
    // list.
    if (!m_policies)
        m_policies = LoyaltyPolicy::fetchLoyaltyPolicyForCodes(textOf(dim_lines()))
                         .value_or(std::vector<std::shared_ptr<LoyaltyPolicy>>{});
    return *m_policies;
}

LoyaltyPolicyScenario::PtLoyals LoyaltyPolicyScenario::createPtLoyalsForPt(const std::shared_ptr<Pt>& line,
                                                                           const std::string& club) {
    std::shared_ptr<Club> clubRecord = Club::cachedClubWithCode(club);
    if (!clubRecord) return std::nullopt;
    std::shared_ptr<LoyaltyPolicyScenario> scenario =
        cachedLoyaltyPolicyScenario(textOf(clubRecord->loyalty_policy_scenario()));
    if (!scenario) return std::nullopt;
    return scenario->createPtLoyalsForPtWithScenario(line, club);
}

LoyaltyPolicyScenario::PtLoyals LoyaltyPolicyScenario::createPtLoyalsForPtWithScenario(const std::shared_ptr<Pt>& line,
                                                                                       const std::string& club) {
    if (!shouldCalculateLoyals()) return std::nullopt;
    // A null policy_found_value becomes 0, which lies below kFirstFound and so gives no rows.
    const std::int64_t found = policy_found_value().isNull() ? 0 : policy_found_value().integerValue();
    if (found < kFirstFound || found > kAllFound) return std::nullopt;
    const std::vector<std::shared_ptr<LoyaltyPolicy>> policies = loyaltyPolicyArray();
    if (policies.empty()) return std::nullopt;

    // Under kMostPoints and kFewestPoints this holds at most one row, the best so far. For
    // policies giving 10, 30, 30 and 20 points, kMostPoints ends with the second row and
    // kFewestPoints with the first; kAllFound keeps all four in policy order.
    std::vector<std::shared_ptr<PtLoyal>> held;
    for (const auto& policy : policies) {
        std::shared_ptr<PtLoyal> row = policy->createPtLoyalForPt(line, club);
        if (!row) continue;
        // Returning here means the later policies are not asked at all, so the order of dim_lines
        // decides the result.
        if (found == kFirstFound) return std::vector<std::shared_ptr<PtLoyal>>{row};
        if (found == kAllFound) {
            held.push_back(row);
        } else if (held.empty()) {
            held.push_back(row);
        } else if (found == kMostPoints ? pointsOf(*row) > pointsOf(*held.front())
                                        : pointsOf(*row) < pointsOf(*held.front())) {
            held.front() = row;  // on equal points the earlier row stays
        }
    }
    if (held.empty()) return std::nullopt;
    return held;
}
