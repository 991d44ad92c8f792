/*
 * Fills the campaign tables with activity types, campaigns, captions and criteria, then writes
 * three transactions that list customers to contact, and later shifts the dates of all this by
 * whole days. The constant tables are tied together by campaign code, and addContent walks through
 * them before it picks the customers from the database, so customers and club memberships must
 * already be there. The spring campaign is only linked to here, not created. moveContent measures
 * its shift from the registration day stored with the large transaction. The public methods at the
 * end pass straight on to these functions.
 */
#include "DemoCampaigns.h"

#include <array>
#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "CentralDatabase.h"
#include "DemoRows.h"
#include "ns/Value.h"

namespace devserver {

// A named namespace: the service's sources are compiled together, and other demo parts have names like these.
namespace campaigncontent {

using demo::cell;
using demo::kContentUpdated;
using demo::Rows;

// The spring offers (DemoActivities) hold the large transaction; the two others are this content's own.
constexpr const char* kSpring = "SPRING";
constexpr const char* kNewSeason = "NEWSEASON";
constexpr const char* kFirstClub = "CL01";
constexpr const char* kSecondClub = "CL02";
constexpr const char* kFirstStore = "ST01";
// Registered on the morning of the content's day: that day is what the service moves.
constexpr const char* kRegistered = "2026-01-05 09:30:00";
// The validity of the two campaigns created here and of their transactions. It encloses the
// registration day, and since moveContent shifts all of them by the same number of days, that
// stays so.
constexpr const char* kCampaignFrom = "2025-12-01 00:00:00";
constexpr const char* kCampaignTo = "2026-04-30 23:59:59";
// Stored as text among a transaction's criteria values, not in date columns, which is why
// moveContent has a separate update for them.
constexpr const char* kPeriodFrom = "2026-01-05 00:00:00";
constexpr const char* kPeriodTo = "2026-02-28 00:00:00";
// Exact counts, not upper limits: addContent throws when the stores have fewer matching customers.
constexpr int kGiftCount = 9;
constexpr int kFirstStoreCount = 15;
constexpr int kByCall = 1;
constexpr int kByEmail = 3;

// A campaign that addContent creates. The club ends up in campaign_per_club, not in the campaign's
// own row.
struct DemoCampaign {
    const char* code;
    const char* descr;
    const char* greek;
    const char* club;
    int sort;
};
constexpr std::array<DemoCampaign, 2> kCampaigns{{
    {kNewSeason, "New season calls", "Κλήσεις νέας σεζόν", kFirstClub, 2},
    {DemoCampaigns::kSkippingCampaign, "VIP days", "Ημέρες VIP", kSecondClub, 3},
}};

// The activity types only campaigns record (view_list 0: the general activity lists leave them out). The gift
// exchange is type 8, which makes a campaign's customer download bring the loyalty tables too.
struct CampaignType {
    const char* code;
    const char* descr;
    const char* greek;
    int type;
    int group;
};
constexpr std::array<CampaignType, 3> kTypes{{
    {"CMAIL", "Campaign e-mail", "Email καμπάνιας", 5, 2},
    {"CREFUSE", "Not interested", "Δεν ενδιαφέρεται", 2, 2},
    {"CGIFT", "Gift exchange", "Ανταλλαγή δώρου", 8, 4},
}};

// What each campaign's actions record: the status an action gives (1 done, 2 pending, 3 rejected) and its contact
// way (1 call, 3 e-mail).
struct DemoCampaignActivity {
    const char* campaign;
    const char* activity;
    int status;
    int contactWay;
};
// The skipping campaign has no row with status 2, in step with kSkippingLabels, which captions 1
// and 3 alone. A status 2 row added for it would need a caption there too.
constexpr std::array<DemoCampaignActivity, 11> kCampaignActivities{{
    {kSpring, "SPRCALL", 1, kByCall},
    {kSpring, "CMAIL", 1, kByEmail},
    {kSpring, "FCALL", 2, kByCall},
    {kSpring, "CREFUSE", 3, kByCall},
    {kNewSeason, "CALL", 1, kByCall},
    {kNewSeason, "CMAIL", 1, kByEmail},
    {kNewSeason, "FCALL", 2, kByCall},
    {kNewSeason, "CREFUSE", 3, kByCall},
    {DemoCampaigns::kSkippingCampaign, "CALL", 1, kByCall},
    {DemoCampaigns::kSkippingCampaign, "CGIFT", 1, kByCall},
    {DemoCampaigns::kSkippingCampaign, "CREFUSE", 3, kByCall},
}};
using Triple = std::array<const char*, 3>;
// (campaign, activity, action) and (campaign, action group, action).
constexpr std::array<Triple, 9> kActionsPerActivity{{
    {kSpring, "SPRCALL", "INFO"},
    {kSpring, "CMAIL", "INFO"},
    {kSpring, "FCALL", "FOLLOW"},
    {kNewSeason, "CALL", "INFO"},
    {kNewSeason, "CALL", "FOLLOW"},
    {kNewSeason, "CMAIL", "INFO"},
    {kNewSeason, "FCALL", "FOLLOW"},
    {DemoCampaigns::kSkippingCampaign, "CALL", "INFO"},
    {DemoCampaigns::kSkippingCampaign, "CGIFT", "INFO"},
}};
// The same shape as the list above, but the middle item is an action group instead of an activity.
// The compiler cannot tell the two lists apart, so a row put in the wrong one goes unnoticed.
constexpr std::array<Triple, 4> kGroupsPerAction{{
    {kSpring, "ADVICE", "INFO"},
    {kSpring, "AFTER", "FOLLOW"},
    {kNewSeason, "ADVICE", "INFO"},
    {DemoCampaigns::kSkippingCampaign, "ADVICE", "INFO"},
}};

// The captions of the campaign that skips status 2.
struct DemoLabel {
    int status;
    const char* descr;
    const char* greek;
};
constexpr std::array<DemoLabel, 2> kSkippingLabels{{{1, "Invited", "Προσκλήθηκε"}, {3, "Declined", "Αρνήθηκε"}}};

// The criteria the transactions were made with, as the campaigns describe them.
struct DemoCriterion {
    const char* criterion;
    const char* descr;
    const char* greek;
    int sort;
};
// The criterion with sort 1 is the one addContent marks as mandatory, so changing the order also
// changes which one is required. A transaction stores no value named dateperiod; its period is
// held as fdate and tdate.
constexpr std::array<DemoCriterion, 3> kCriteria{{
    {"club", "Club", "Λέσχη", 1},
    {"brand", "Brand", "Μάρκα", 2},
    {"dateperiod", "Period", "Περίοδος", 3},
}};

struct DemoTransaction {
    // Key of the transaction together with the device. It must lie from kLargeMap to
    // kFirstStoreMap, the range moveContent updates.
    int map;
    const char* store;
    const char* campaign;
    const char* club;
    const char* notes;
    // Null when the transaction was not narrowed by brand; no brand value is written then.
    const char* brand;
};
constexpr std::array<DemoTransaction, 3> kTransactions{{
    {DemoCampaigns::kLargeMap, DemoCampaigns::kStore, kSpring, kFirstClub,
     "Spring offers for the Friends Club; mention the 20% on linen", "BR01"},
    {DemoCampaigns::kGiftMap, DemoCampaigns::kStore, DemoCampaigns::kSkippingCampaign, kSecondClub,
     "Invite to the VIP evening and offer the gift", nullptr},
    {DemoCampaigns::kFirstStoreMap, kFirstStore, kNewSeason, kFirstClub, "New season: call the regulars", "BR03"},
}};

// How far the large transaction has got: by position, the first 24 reached, the next 6 refused, 4 to call later.
struct Progress {
    // 0 means not contacted yet, and the activity is then null.
    int status;
    const char* activity;
    int contactWay;
};
// Positions count from 1. Each test relies on the ones before it, so the limits must stay in
// rising order: 18 is a call, 19 to 24 are e-mails, 25 to 30 refusals, 31 to 34 later calls, and
// from 35 on nothing has happened.
Progress progressAt(int position) {
    if (position <= 18) return {1, "SPRCALL", kByCall};
    if (position <= 24) return {1, "CMAIL", kByEmail};
    if (position <= 30) return {3, "CREFUSE", kByCall};
    if (position <= 34) return {2, "FCALL", kByCall};
    return {0, nullptr, kByCall};
}

// Returns the first column of each row in the order of the query. No match gives an empty list;
// addContent checks the sizes afterwards.
std::vector<std::string> codes(CentralDatabase& database, const std::string& sql, const std::vector<ns::Value>& args) {
    std::vector<std::string> out;
    for (const auto& row : database.query(sql, args).rows) out.push_back(row.at(0).stringValue());
    return out;
}

// Whether the text is a day "yyyy-MM-dd" of the calendar.
bool isDay(const std::string& text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    // Digits are checked first so that the conversions below cannot throw.
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (text[i] < '0' || text[i] > '9') return false;
    // Building the date does not check it: month 13 or 30 February is accepted here and shows up
    // in ok().
    const std::chrono::year_month_day day{std::chrono::year{std::stoi(text.substr(0, 4))},
                                          std::chrono::month{static_cast<unsigned>(std::stoi(text.substr(5, 2)))},
                                          std::chrono::day{static_cast<unsigned>(std::stoi(text.substr(8, 2)))}};
    return day.ok();
}

// Starts no transaction itself, and the check on the number of customers comes after the campaign
// rows were added. Undoing those when it throws is up to the caller.
void addContent(CentralDatabase& database) {
    using D = DemoCampaigns;
    Rows types(
        database, "activity",
        {"code", "descr", "type", "type_group", "view_list", "view_data", "view_action_group", "view_action_event"});
    // The base tables carry the English text; the tables ending in lang_descr add the Greek one
    // under language "el".
    Rows typeNames(database, "activity_lang_descr", {"code", "language", "descr"});
    for (const CampaignType& t : kTypes) {
        types.add({cell(t.code), cell(t.descr), cell(t.type), cell(t.group), cell(0), cell(1), cell(0), cell(0)});
        typeNames.add({cell(t.code), cell("el"), cell(t.greek)});
    }

    Rows campaigns(database, "campaign",
                   {"code", "descr", "fdateactive", "tdateactive", "action", "is_minicampaign", "repeated", "sort"});
    Rows campaignNames(database, "campaign_lang_descr", {"code", "language", "descr"});
    Rows perClub(database, "campaign_per_club", {"campaign", "club"});
    for (const DemoCampaign& c : kCampaigns) {
        campaigns.add({cell(c.code), cell(c.descr), cell(kCampaignFrom), cell(kCampaignTo), cell("INFO"), cell(0),
                       cell(0), cell(c.sort)});
        campaignNames.add({cell(c.code), cell("el"), cell(c.greek)});
        perClub.add({cell(c.code), cell(c.club)});
    }
    // Links the spring campaign to its club; the loop above covers just the campaigns created
    // here.
    perClub.add({cell(kSpring), cell(kFirstClub)});

    Rows activities(database, "campaign_activity", {"campaign", "activity", "status", "contact_way"});
    for (const DemoCampaignActivity& a : kCampaignActivities)
        activities.add({cell(a.campaign), cell(a.activity), cell(a.status), cell(a.contactWay)});
    Rows actions(database, "campaign_action_per_activity", {"campaign", "activity", "action"});
    for (const Triple& t : kActionsPerActivity) actions.add({cell(t[0]), cell(t[1]), cell(t[2])});
    Rows groups(database, "campaign_action_group_per_action", {"campaign", "action_group", "action"});
    for (const Triple& t : kGroupsPerAction) groups.add({cell(t[0]), cell(t[1]), cell(t[2])});

    Rows labels(database, "campaign_status_label", {"campaign", "status", "descr"});
    // Here the text comes before the language, unlike in the other translation tables, and the
    // cells below follow that order.
    Rows labelNames(database, "campaign_status_label_lang_descr", {"campaign", "status", "descr", "language"});
    for (const DemoLabel& l : kSkippingLabels) {
        labels.add({cell(D::kSkippingCampaign), cell(l.status), cell(l.descr)});
        labelNames.add({cell(D::kSkippingCampaign), cell(l.status), cell(l.greek), cell("el")});
    }

    Rows criteria(database, "campaign_criteria", {"campaign", "criterion", "descr", "sort", "active", "mandatory"});
    Rows criteriaNames(database, "campaign_criteria_lang_descr", {"campaign", "criterion", "language", "descr"});
    // Every campaign gets the same three criteria, nine rows in each of the two tables, the spring
    // campaign included.
    for (const char* campaign : {kSpring, kNewSeason, D::kSkippingCampaign})
        for (const DemoCriterion& c : kCriteria) {
            criteria.add(
                {cell(campaign), cell(c.criterion), cell(c.descr), cell(c.sort), cell(1), cell(c.sort == 1 ? 1 : 0)});
            criteriaNames.add({cell(campaign), cell(c.criterion), cell("el"), cell(c.greek)});
        }

    // The customers: the second store's own first, then (the last positions) the online shop's, which no device
    // holds until it downloads them.
    std::vector<std::string> large =
        codes(database,
              "SELECT c.code FROM customer c JOIN club_customer m ON m.customer = c.code AND m.club = ?1 "
              "WHERE c.initialstore IS NOT NULL AND ifnull(c.active, 1) = 1 "
              "ORDER BY CASE WHEN c.initialstore = ?2 THEN 0 ELSE 1 END, c.code LIMIT ?3",
              {cell(kFirstClub), cell(D::kStore), cell(D::kLargeCount - D::kLargeOnline)});
    // Descending order with a limit picks the highest codes of the customers without a store. A
    // null in active counts as active.
    const std::vector<std::string> online =
        codes(database,
              "SELECT c.code FROM customer c JOIN club_customer m ON m.customer = c.code AND m.club = ?1 "
              "WHERE c.initialstore IS NULL AND ifnull(c.active, 1) = 1 ORDER BY c.code DESC LIMIT ?2",
              {cell(kFirstClub), cell(D::kLargeOnline)});
    // Appended backwards to restore ascending order: codes read as 9, 8 are added as 8, 9. The two
    // queries split on whether initialstore is null, so no customer falls into both.
    large.insert(large.end(), online.rbegin(), online.rend());
    const std::vector<std::string> gift =
        codes(database,
              "SELECT c.code FROM customer c JOIN club_customer m ON m.customer = c.code AND m.club = ?1 "
              "WHERE c.initialstore = ?2 AND ifnull(c.active, 1) = 1 ORDER BY c.code LIMIT ?3",
              {cell(kSecondClub), cell(D::kStore), cell(kGiftCount)});
    const std::vector<std::string> firstStore =
        codes(database,
              "SELECT c.code FROM customer c JOIN club_customer m ON m.customer = c.code AND m.club = ?1 "
              "WHERE c.initialstore = ?2 AND ifnull(c.active, 1) = 1 ORDER BY c.code LIMIT ?3",
              {cell(kFirstClub), cell(kFirstStore), cell(kFirstStoreCount)});
    // The limits keep the lists from being longer, so a difference means too few customers. The
    // large list has to be full because progressAt and the online customers' places at its end go
    // by position.
    if (static_cast<int>(large.size()) != D::kLargeCount || static_cast<int>(gift.size()) != kGiftCount ||
        static_cast<int>(firstStore.size()) != kFirstStoreCount)
        throw std::runtime_error("the demo campaigns need more customers of the first two stores");

    Rows masters(database, "campaign_tran_master",
                 {"map", "pda", "store", "iuser", "campaign", "club", "fdateactive", "tdateactive", "notes", "curdate",
                  "iscanceled", "dbupddate"});
    Rows details(database, "campaign_tran_detail",
                 {"map", "pda", "customer", "club", "sort", "more_info", "notes", "activity", "status", "contact_way",
                  "dbupddate"});
    Rows values(database, "campaign_tran_critiria", {"map", "pda", "field_name", "field_value"});
    for (const DemoTransaction& t : kTransactions) {
        // Compares the text; comparing the two pointers would depend on whether equal literals
        // share storage.
        const bool spring = std::string(t.campaign) == kSpring;
        // The spring transaction has its own validity, January to June, while the others take the
        // dates of the campaigns created here.
        masters.add({cell(t.map), cell(D::kDevice), cell(t.store), ns::Value::null(), cell(t.campaign), cell(t.club),
                     cell(spring ? "2026-01-01 00:00:00" : kCampaignFrom),
                     cell(spring ? "2026-06-30 23:59:59" : kCampaignTo), cell(t.notes), cell(kRegistered), cell(0),
                     cell(kContentUpdated)});
        // Any map other than the first two gets the first store's customers, so a further
        // transaction needs its own case here.
        const std::vector<std::string>& customers =
            t.map == D::kLargeMap ? large : (t.map == D::kGiftMap ? gift : firstStore);
        for (std::size_t i = 0; i < customers.size(); ++i) {
            const int position = static_cast<int>(i) + 1;
            // Only the large transaction has been worked on; in the other two each customer starts
            // with status 0 and no activity.
            const Progress p = t.map == D::kLargeMap ? progressAt(position) : Progress{0, nullptr, kByCall};
            // The remark about linen falls on positions 1, 8, 15 and so on, and the note on the
            // second customer of the large transaction alone.
            details.add(
                {cell(t.map), cell(D::kDevice), cell(customers[i]), cell(t.club), cell(position),
                 cell(position % 7 == 1 ? "Bought linen last spring" : "Regular customer"),
                 cell(position == 2 && t.map == D::kLargeMap ? "Call after 5 pm; she's away on Mondays" : nullptr),
                 cell(p.activity), cell(p.status), cell(p.contactWay), cell(kContentUpdated)});
        }
        // The criteria are name and value rows, so a transaction has four of them, or five with a
        // brand.
        values.add({cell(t.map), cell(D::kDevice), cell("club"), cell(t.club)});
        if (t.brand) values.add({cell(t.map), cell(D::kDevice), cell("brand"), cell(t.brand)});
        values.add({cell(t.map), cell(D::kDevice), cell("fdate"), cell(kPeriodFrom)});
        values.add({cell(t.map), cell(D::kDevice), cell("tdate"), cell(kPeriodTo)});
        values.add({cell(t.map), cell(D::kDevice), cell("notes"), cell(t.notes)});
    }
}

std::string anchorOf(CentralDatabase& database) {
    using D = DemoCampaigns;
    // The first ten characters of curdate are the day without its time; right after addContent
    // this is 2026-01-05.
    const auto found = database.query(
        "SELECT substr(curdate, 1, 10) FROM campaign_tran_master WHERE map = ?1 AND "
        "pda = ?2",
        {cell(D::kLargeMap), cell(D::kDevice)});
    return found.rows.empty() ? std::string() : found.rows.front().at(0).stringValue();
}

void moveContent(CentralDatabase& database, const std::string& day) {
    using D = DemoCampaigns;
    // Both days must be real dates before the difference is taken; an absent transaction gives an
    // empty anchor and ends the move two lines on.
    if (!isDay(day)) return;
    const std::string anchor = anchorOf(database);
    if (!isDay(anchor)) return;
    // Whole days, negative for an earlier day: moving from 2026-01-05 to 2025-12-31 gives -5 and
    // the modifier "-5 days".
    const long long days =
        database.query("SELECT CAST(round(julianday(?1) - julianday(?2)) AS INTEGER)", {cell(day), cell(anchor)})
            .scalar()
            .integerValue();
    if (days == 0) return;
    const std::string modifier = (days > 0 ? "+" : "") + std::to_string(days) + " days";
    const auto moved = [](const char* column) {
        return std::string(column) + " = strftime('%Y-%m-%d %H:%M:%S', " + column + ", ?1)";
    };
    // One parameter holds all three codes, separated by commas. The query puts commas around both
    // the list and the code, so that whole codes match: SPRING is found, SEASON is not, although
    // NEWSEASON contains it. A code must therefore hold no comma.
    const ns::Value campaignsOfContent = cell(std::string(kSpring) + "," + kNewSeason + "," + D::kSkippingCampaign);
    database.query("UPDATE campaign SET " + moved("fdateactive") + ", " + moved("tdateactive") +
                       " WHERE instr(',' || ?2 || ',', ',' || code || ',') > 0",
                   {cell(modifier), campaignsOfContent});
    // Moving curdate along is what makes a repeated call with the same day do nothing, as anchorOf
    // then returns that day.
    database.query("UPDATE campaign_tran_master SET " + moved("fdateactive") + ", " + moved("tdateactive") + ", " +
                       moved("curdate") + " WHERE pda = ?2 AND map BETWEEN ?3 AND ?4",
                   {cell(modifier), cell(D::kDevice), cell(D::kLargeMap), cell(D::kFirstStoreMap)});
    // The field names are needed in the condition because field_value also holds clubs, brands and
    // notes; strftime would turn such text into null and lose it.
    database.query(
        "UPDATE campaign_tran_critiria SET field_value = strftime('%Y-%m-%d %H:%M:%S', field_value, ?1) "
        "WHERE field_name IN ('fdate', 'tdate') AND pda = ?2 AND map BETWEEN ?3 AND ?4",
        {cell(modifier), cell(D::kDevice), cell(D::kLargeMap), cell(D::kFirstStoreMap)});
}

}  // namespace campaigncontent

void DemoCampaigns::add(CentralDatabase& database) { campaigncontent::addContent(database); }

std::string DemoCampaigns::anchorDay(CentralDatabase& database) { return campaigncontent::anchorOf(database); }

// Can be called again with another day: the distance is taken from the stored day, not from the
// day the content was written for.
void DemoCampaigns::placeAround(CentralDatabase& database, const std::string& day) {
    campaigncontent::moveContent(database, day);
}

}  // namespace devserver
