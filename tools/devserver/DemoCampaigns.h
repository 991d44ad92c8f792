// DemoCampaigns: the demo content of the stores' campaign work (see DemoData.h), so that the campaign list has
// transactions to show and work through:
//
//   - two campaigns besides the spring offers, each in its clubs: "NEWSEASON" with the default status captions and
//     "VIPDAYS" whose own captions skip status 2 (pending), with descriptions in both languages;
//   - the activities each campaign's actions record (a call and an e-mail, contact ways 1 and 3, a refusal, a call
//     to make later, and for "VIPDAYS" a gift exchange, activity type 8) with the actions and action groups they
//     take, and the campaign-only activity types behind them (kept out of the general activity lists);
//   - for the second store (ST02) a transaction of the spring offers over 120 customers of the first club, some of
//     them worked through already, ten of them customers of the online shop that a device of the store lacks until
//     it downloads them; a small "VIPDAYS" transaction in the second club; for the first store (ST01) one
//     "NEWSEASON" transaction; each with its criteria rows (the club, a brand, a period).
//
//     DemoCampaigns::add(database);                        // inside DemoData::generate's transaction
//     DemoCampaigns::placeAround(database, "2026-03-10");  // once the service runs: the campaigns are active then
//
// The content is written around 5 January 2026; the service moves every date of it (and the spring offers' active
// period) by whole days so that the transactions were registered on the day it starts, and so the campaigns are
// active whenever the program runs. The transactions, their customers and criteria come to the devices with module
// "log_campaign", the campaigns' tables with "log_master". Dates are in the devices' format, local time.
//
// Threads: called inside the caller's transaction or under the caller's database lock; it touches nothing else.
#pragma once

#include <string>

namespace devserver {

class CentralDatabase;

class DemoCampaigns {
public:
    static constexpr const char* kStore = "ST02";
    static constexpr const char* kDevice = "HQ";
    // The spring offers' transaction of the second store, its customer count and how many of them the online shop
    // holds (the last ones by position).
    static constexpr int kLargeMap = 7901;
    static constexpr int kLargeCount = 120;
    static constexpr int kLargeOnline = 10;
    static constexpr int kGiftMap = 7902;
    static constexpr int kFirstStoreMap = 7903;
    // The campaign whose status captions skip status 2, and the one that exchanges gifts.
    static constexpr const char* kSkippingCampaign = "VIPDAYS";

    // Writes the rows; throws SqlError when a table or column is missing, std::runtime_error when there are too few
    // customers.
    static void add(CentralDatabase& database);
    // The day ("yyyy-MM-dd") the transactions were registered on; empty when the content is not there.
    static std::string anchorDay(CentralDatabase& database);
    // Moves every date of the content by whole days so that the transactions stand on `day` ("yyyy-MM-dd"); nothing
    // when they stand there already, when the content is not there or when `day` is not a date. Throws SqlError
    // without the tables.
    static void placeAround(CentralDatabase& database, const std::string& day);
};

}  // namespace devserver
