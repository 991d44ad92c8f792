#include "DemoMiniCampaigns.h"

#include <array>
#include <string>

#include "CentralDatabase.h"
#include "DemoRows.h"
#include "ServerProcedures.h"
#include "ns/Value.h"

namespace devserver {

// A named namespace: the service's sources are compiled together, and other demo parts have names like these.
namespace minicampaigncontent {

using demo::cell;
using demo::Rows;

// Until the service dates them, the campaigns stand around the content's day.
constexpr const char* kFrom = "2025-12-29 00:00:00";
constexpr const char* kTo = "2026-04-05 23:59:59";

struct MiniCampaign {
    const char* code;
    const char* descr;
    const char* greek;
    const char* notes;
    int intervalDays;                  // 0: no limit (stored as none)
    std::array<const char*, 2> clubs;  // a null entry: no further club
    int sort;
};
constexpr std::array<MiniCampaign, 2> kCampaigns{{
    {DemoMiniCampaigns::kLimited,
     "Linen week calls",
     "Κλήσεις εβδομάδας λευκών ειδών",
     "Call about the linen week: 20% on the new collection",
     DemoMiniCampaigns::kLimitedDays,
     {"CL01", nullptr},
     10},
    {DemoMiniCampaigns::kOpen,
     "Brand evening invitations",
     "Προσκλήσεις βραδιάς μάρκας",
     "Invite to the brand evening in the store",
     0,
     {"CL01", "CL02"},
     11},
}};

struct Criterion {
    const char* criterion;
    const char* descr;
    const char* greek;
    int mandatory;
};
constexpr std::array<Criterion, 7> kLimitedCriteria{{
    {"club", "Club", "Λέσχη", 1},
    {"fdate", "From", "Από", 0},
    {"tdate", "To", "Έως", 0},
    {"itemcat1", "Item category", "Κατηγορία είδους", 0},
    {"brand", "Brand", "Μάρκα", 0},
    {"consultation", "Consultation", "Συμβουλευτική", 0},
    {"freevalue1", "Note for the call", "Σημείωση κλήσης", 0},
}};
constexpr std::array<Criterion, 6> kOpenCriteria{{
    {"club", "Club", "Λέσχη", 1},
    {"dateperiod", "Period", "Περίοδος", 0},
    {"itemcat1", "Item category", "Κατηγορία είδους", 0},
    {"brand", "Brand", "Μάρκα", 0},
    {"consultation", "Consultation", "Συμβουλευτική", 0},
    {"freevalue1", "Note for the invitation", "Σημείωση πρόσκλησης", 0},
}};

// What the campaigns' customers are reached with: the status an activity gives (1 done, 2 pending, 3 rejected) and its
// contact way (1 call, 3 e-mail), the call first. The campaigns' own action serves every activity.
struct Activity {
    const char* activity;
    int status;
    int contactWay;
};
constexpr int kByCall = 1;
constexpr int kByEmail = 3;
constexpr std::array<Activity, 4> kActivities{{
    {"CALL", 1, kByCall},
    {"CMAIL", 1, kByEmail},
    {"FCALL", 2, kByCall},
    {"CREFUSE", 3, kByCall},
}};

template <std::size_t N>
void addCriteria(Rows& criteria, Rows& names, const char* campaign, const std::array<Criterion, N>& rows) {
    int sort = 0;
    for (const Criterion& c : rows) {
        ++sort;
        criteria.add({cell(campaign), cell(c.criterion), cell(c.descr), cell(sort), cell(1), cell(c.mandatory)});
        names.add({cell(campaign), cell(c.criterion), cell("el"), cell(c.greek)});
    }
}

void addContent(CentralDatabase& database) {
    Rows campaigns(database, "campaign",
                   {"code", "descr", "notes", "fdateactive", "tdateactive", "action", "is_minicampaign", "repeated",
                    "proc_name", "interval_days", "sort"});
    Rows names(database, "campaign_lang_descr", {"code", "language", "descr"});
    Rows perClub(database, "campaign_per_club", {"campaign", "club"});
    Rows activities(database, "campaign_activity", {"campaign", "activity", "status", "contact_way"});
    for (const MiniCampaign& c : kCampaigns) {
        campaigns.add({cell(c.code), cell(c.descr), cell(c.notes), cell(kFrom), cell(kTo), cell("INFO"), cell(1),
                       cell(0), cell(ServerProcedures::kCampaignCustomers),
                       c.intervalDays ? cell(c.intervalDays) : ns::Value::null(), cell(c.sort)});
        names.add({cell(c.code), cell("el"), cell(c.greek)});
        for (const char* club : c.clubs)
            if (club) perClub.add({cell(c.code), cell(club)});
        for (const Activity& a : kActivities)
            activities.add({cell(c.code), cell(a.activity), cell(a.status), cell(a.contactWay)});
    }
    Rows criteria(database, "campaign_criteria", {"campaign", "criterion", "descr", "sort", "active", "mandatory"});
    Rows criteriaNames(database, "campaign_criteria_lang_descr", {"campaign", "criterion", "language", "descr"});
    addCriteria(criteria, criteriaNames, DemoMiniCampaigns::kLimited, kLimitedCriteria);
    addCriteria(criteria, criteriaNames, DemoMiniCampaigns::kOpen, kOpenCriteria);
}

void dateAround(CentralDatabase& database, const std::string& day) {
    // A day the database cannot read gives no dates: nothing changes.
    const auto bounds =
        database.query("SELECT strftime('%Y-%m-%d 00:00:00', ?1, ?2), strftime('%Y-%m-%d 23:59:59', ?1, ?3)",
                       {cell(day), cell("-" + std::to_string(DemoMiniCampaigns::kDaysBefore) + " days"),
                        cell("+" + std::to_string(DemoMiniCampaigns::kDaysAfter) + " days")});
    if (bounds.rows.empty() || bounds.rows.front().at(0).isNull() || bounds.rows.front().at(1).isNull()) return;
    const ns::Value from = bounds.rows.front().at(0);
    const ns::Value to = bounds.rows.front().at(1);
    database.query(
        "UPDATE campaign SET fdateactive = ?1, tdateactive = ?2 WHERE code IN (?3, ?4) AND "
        "(fdateactive IS NOT ?1 OR tdateactive IS NOT ?2)",
        {from, to, cell(DemoMiniCampaigns::kLimited), cell(DemoMiniCampaigns::kOpen)});
}

}  // namespace minicampaigncontent

void DemoMiniCampaigns::add(CentralDatabase& database) { minicampaigncontent::addContent(database); }

void DemoMiniCampaigns::placeAround(CentralDatabase& database, const std::string& day) {
    minicampaigncontent::dateAround(database, day);
}

}  // namespace devserver
