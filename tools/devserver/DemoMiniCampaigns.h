// DemoMiniCampaigns: the demo content's mini-campaigns (see DemoData.h), which a store employee starts on the spot
// from the campaign transactions list, each selecting its customers through "spc_orvan_campaign_customers":
//
//   - "LINENWEEK", the linen week calls of the first club (CL01), whose period may be at most 30 days long
//     (interval_days 30), with the criteria club, start and end dates, item category, brand, consultation and a free
//     value;
//   - "BRANDEVE", the brand evening invitations of both demo clubs (CL01 and CL02), without a limit to its period,
//     with the criteria club, period, item category, brand, consultation and a free value;
//
// with descriptions and criteria captions in both languages, and the same activities: a call, an e-mail, a call to
// follow up (pending) and a refusal, all under the campaign's own action. The procedure finds the active members of the chosen
// club, which the demo's customers are.
//
//     DemoMiniCampaigns::add(database);                        // inside DemoData::generate's transaction
//     DemoMiniCampaigns::placeAround(database, "2026-03-10");  // once the service runs: active from a week before
//
// The campaigns come to the devices with module "log_master". Dates are in the devices' format, local time.
// Threads: called inside the caller's transaction or under the caller's database lock; it touches nothing else.
#pragma once

#include <string>

namespace devserver {

class CentralDatabase;

class DemoMiniCampaigns {
public:
    static constexpr const char* kLimited = "LINENWEEK";
    static constexpr const char* kOpen = "BRANDEVE";
    static constexpr int kLimitedDays = 30;
    // How long before and after the service's day the campaigns are active.
    static constexpr int kDaysBefore = 7;
    static constexpr int kDaysAfter = 90;

    // Writes the rows; throws SqlError when a table or column is missing.
    static void add(CentralDatabase& database);
    // Makes both campaigns active from kDaysBefore days before `day` ("yyyy-MM-dd") to the end of kDaysAfter days
    // after it; nothing when `day` is not a date or they are dated so already. Throws SqlError without the tables.
    static void placeAround(CentralDatabase& database, const std::string& day);
};

}  // namespace devserver
