/*
 * Writes two repeated campaigns, their calls and one call's history around a fixed day, and later
 * shifts the calls and history to the day asked for. Dates are kept in the tables as offsets and
 * become text when the rows are inserted. From then on the database holds the position: the first
 * call's date is read back and the distance to the wanted day is applied to the rows in the
 * reserved key ranges. Inserting needs the store's customers to be there already. When the first
 * call is not found but the demo content is, the rows are inserted before the move.
 */
#include "DemoRepeatedCampaigns.h"

#include <array>
#include <stdexcept>
#include <utility>
#include <vector>

#include "CentralDatabase.h"
#include "ChangeLog.h"
#include "DemoData.h"
#include "DemoRows.h"
#include "DemoToDos.h"
#include "ns/Value.h"

namespace devserver {

// Named, not anonymous: the service's files are compiled together in batches.
namespace repeatedcalls {

using demo::cell;
using demo::kContentUpdated;
using demo::Rows;

// Written into each call and history row as it stands; storeCustomers() picks customers by store
// and does not look at their club.
constexpr const char* kClub = "CL01";

struct DemoCampaign {
    const char* code;
    const char* descr;
    const char* greek;
    int sort;
};
constexpr std::array<DemoCampaign, 2> kCampaigns{{
    {DemoRepeatedCampaigns::kWeeklyCampaign, "Weekly customer calls", "Εβδομαδιαίες κλήσεις", 1},
    {DemoRepeatedCampaigns::kBirthdayCampaign, "Birthday wishes", "Ευχές γενεθλίων", 2},
}};

// Each campaign's activities: a call (contact way 1) completes, a text message (contact way 3) rejects.
struct DemoCampaignActivity {
    const char* campaign;
    const char* activity;
    int status;
    int contactWay;
};
// The status belongs to the campaign and activity together: "SMS" gives 3 in the weekly campaign
// but 1 in the birthday one. The finished calls in kCalls carry the status listed here for their
// activity.
constexpr std::array<DemoCampaignActivity, 4> kCampaignActivities{{
    {DemoRepeatedCampaigns::kWeeklyCampaign, "CALL", 1, 1},
    {DemoRepeatedCampaigns::kWeeklyCampaign, "SMS", 3, 3},
    {DemoRepeatedCampaigns::kBirthdayCampaign, "CALL", 1, 1},
    {DemoRepeatedCampaigns::kBirthdayCampaign, "SMS", 1, 3},
}};

// A call with status 0 has no activity yet; one with another status names the activity that led to
// it. The first entry of kCalls is special: it must have the key kFirstCall and day 0, because
// anchorDay() measures the content's position by it and add() attaches the history to it.
struct DemoCall {
    // Stored as map, and together with the device it finds the row again. It must lie between
    // kFirstCall and kLastCall, or placeAround() would leave the call behind.
    int key;
    // From 0 to 3, an index into the list of storeCustomers().
    int customer;  // the store's customer, by position
    const char* campaign;
    int day;  // days from the content's day
    const char* time;
    const char* user;
    int status;
    const char* activity;
    int contactWay;
    const char* notes;
};
// The first customer is called in both campaigns on the content's day.
constexpr std::array<DemoCall, 8> kCalls{{
    {7301, 0, DemoRepeatedCampaigns::kWeeklyCampaign, 0, "09:00:00", "eleni", 0, nullptr, 1,
     "Asked about the \"Navy\" coat; call after six"},
    {7302, 1, DemoRepeatedCampaigns::kWeeklyCampaign, 0, "09:30:00", "eleni", 3, "SMS", 3, "Not interested"},
    {7303, 2, DemoRepeatedCampaigns::kWeeklyCampaign, 0, "10:00:00", "nikos", 0, nullptr, 1, nullptr},
    {7304, 0, DemoRepeatedCampaigns::kBirthdayCampaign, 0, "11:00:00", "nikos", 1, "CALL", 1, "Wished a happy day"},
    {7305, 3, DemoRepeatedCampaigns::kBirthdayCampaign, 0, "12:00:00", "eleni", 0, nullptr, 1, nullptr},
    {7306, 3, DemoRepeatedCampaigns::kWeeklyCampaign, -1, "10:00:00", "eleni", 1, "CALL", 1, "Will come on Friday"},
    {7307, 1, DemoRepeatedCampaigns::kWeeklyCampaign, 1, "09:00:00", "nikos", 0, nullptr, 1, nullptr},
    {7308, 2, DemoRepeatedCampaigns::kBirthdayCampaign, 2, "10:30:00", "eleni", 0, nullptr, 1, nullptr},
}};

// The first call's history: two activities recorded for it on the days before.
struct DemoHistoryActivity {
    // Must lie between kFirstActivity and kLastActivity, the range that placeAround() moves.
    int atid;
    const char* activity;
    int day;
    const char* time;
    const char* notes;
};
constexpr std::array<DemoHistoryActivity, 2> kHistory{{
    {7351, "SMS", -7, "10:15:00", "Sent the spring catalogue"},
    {7352, "CALL", -3, "17:40:00", "No answer; try in the evening"},
}};

// The module under which each table goes to the devices. Only placeAround() uses this list, when
// it adds the calls to a database that was filled without them. A further table written by add()
// needs its entry here.
const std::array<std::pair<const char*, const char*>, 5> kModules{{
    {"log_master", "campaign"},
    {"log_master", "campaign_lang_descr"},
    {"log_master", "campaign_activity"},
    {"log_agenda", "campaign_repeated_tran"},
    {"log_at", "at"},
}};

// Sorting by code gives each position the same customer as long as the store's customers stay the
// same, so calls 7301 and 7304 share one customer.
std::vector<std::string> storeCustomers(CentralDatabase& database) {
    std::vector<std::string> customers;
    for (const auto& row : database
                               .query("SELECT code FROM customer WHERE initialstore = ?1 ORDER BY code LIMIT 4",
                                      {cell(DemoRepeatedCampaigns::kStore)})
                               .rows)
        customers.push_back(row.at(0).stringValue());
    // Checked before add() writes its first row, since add() starts with this call. With fewer
    // than four customers the positions in kCalls could not all be filled.
    if (customers.size() < 4) throw std::runtime_error("the demo calls need four customers of store ST02");
    return customers;
}

}  // namespace repeatedcalls

namespace rc = repeatedcalls;
using demo::cell;
using demo::kContentUpdated;
using demo::Rows;

void DemoRepeatedCampaigns::add(CentralDatabase& database) {
    const std::vector<std::string> customers = rc::storeCustomers(database);
    // A call recorded for them carries the demo's product-information action, which every activity offers.
    Rows campaigns(database, "campaign",
                   {"code", "descr", "fdateactive", "repeated", "sort", "is_minicampaign", "action"});
    Rows names(database, "campaign_lang_descr", {"code", "language", "descr"});
    for (const rc::DemoCampaign& c : rc::kCampaigns) {
        // Active from well before the content's day, with no end: calls come whenever the service runs.
        campaigns.add({cell(c.code), cell(c.descr), cell(DemoDays::dayText(-365) + " 00:00:00"), cell(1), cell(c.sort),
                       cell(0), cell("INFO")});
        names.add({cell(c.code), cell("el"), cell(c.greek)});
        names.add({cell(c.code), cell("en"), cell(c.descr)});
    }
    Rows activities(database, "campaign_activity", {"campaign", "activity", "status", "contact_way"});
    for (const rc::DemoCampaignActivity& a : rc::kCampaignActivities)
        activities.add({cell(a.campaign), cell(a.activity), cell(a.status), cell(a.contactWay)});
    Rows calls(database, "campaign_repeated_tran",
               {"map", "pda", "store", "customer", "club", "campaign", "insdate", "notes", "activity", "status",
                "contact_way", "iscanceled", "iuser", "curdate", "dbupddate"});
    // The evening before the content's day, the same for each call. placeAround() moves it along
    // with the call's own date.
    const std::string created = DemoDays::dayText(-1) + " 22:00:00";
    for (const rc::DemoCall& c : rc::kCalls)
        calls.add({cell(c.key), cell(kCallDevice), cell(kStore),
                   cell(customers.at(static_cast<std::size_t>(c.customer))), cell(rc::kClub), cell(c.campaign),
                   cell(DemoDays::dayText(c.day) + " " + c.time), cell(c.notes), cell(c.activity), cell(c.status),
                   cell(c.contactWay), cell(0), cell(c.user), cell(created), cell(kContentUpdated)});
    Rows history(database, "at",
                 {"atid", "pda", "store", "customer", "club", "activity", "start", "finish", "notes", "curuser",
                  "curdate", "iscanceled", "rel_linenum", "campaign", "map_campaign_repeated", "pda_campaign_repeated",
                  "is_tourist", "exist_anonymous", "dbupddate"});
    // The history takes its customer, campaign, user and key from this call rather than repeating
    // them, so the two cannot drift apart.
    const rc::DemoCall& first = rc::kCalls.front();
    for (const rc::DemoHistoryActivity& a : rc::kHistory) {
        // Serves as start, finish and record date alike, so these activities have no duration.
        const std::string when = DemoDays::dayText(a.day) + " " + a.time;
        // Two devices appear in each row: pda is the handheld that recorded the activity, while
        // pda_campaign_repeated belongs to the key of the call and must equal that call's pda.
        history.add({cell(a.atid), cell(kActivityDevice), cell(kStore),
                     cell(customers.at(static_cast<std::size_t>(first.customer))), cell(rc::kClub), cell(a.activity),
                     cell(when), cell(when), cell(a.notes), cell(first.user), cell(when), cell(0), cell(1),
                     cell(first.campaign), cell(first.key), cell(kCallDevice), cell(0), cell(0),
                     cell(kContentUpdated)});
    }
}

std::string DemoRepeatedCampaigns::anchorDay(CentralDatabase& database) {
    // insdate is "yyyy-MM-dd HH:mm:ss", so its first ten characters are the day. The key needs
    // both parts, map and pda.
    const auto found =
        database.query("SELECT substr(insdate, 1, 10) FROM campaign_repeated_tran WHERE map = ?1 AND pda = ?2",
                       {cell(kFirstCall), cell(kCallDevice)});
    return found.rows.empty() ? std::string() : found.rows.front().at(0).stringValue();
}

// The distance is worked out from the stored date at each call, not from the day in the source, so
// repeated runs do not add up their shifts.
void DemoRepeatedCampaigns::placeAround(CentralDatabase& database, const std::string& day) {
    if (!DemoDays::isDay(day)) return;
    if (anchorDay(database).empty()) {
        // The demo content of an earlier run, from before the calls: they come now, as changes.
        if (!DemoData::isPresent(database)) return;
        // The rows and their module entries are written in the same transaction, as the devices
        // get these tables through their modules.
        database.transaction([&] {
            add(database);
            // A table name cannot be bound as a parameter, so the constant is joined into the
            // text; the values are bound. OR IGNORE passes over a pair that a unique key already
            // holds.
            for (const auto& [module, table] : rc::kModules)
                database.query(std::string("INSERT OR IGNORE INTO ") + ChangeLog::kModuleTable +
                                   " (module, tbname) VALUES (?1, ?2)",
                               {cell(module), cell(table)});
        });
    }
    // The first day is read again, because the calls may only just have been added. An empty
    // modifier means that there is nothing to move.
    const std::string modifier = DemoDays::modifierFrom(database, anchorDay(database), day);
    if (modifier.empty()) return;
    // Each date keeps its time; the moved rows are changes the devices fetch again.
    database.transaction([&] {
        // One modifier for all rows keeps their spacing. From 5 January to 10 March 2026 is 64
        // days, so call 7308, two days after the first, goes from 7 January to 12 March at the
        // same 10:30. The device and key range keep other calls out of the move.
        database.query(
            "UPDATE campaign_repeated_tran SET insdate = strftime('%Y-%m-%d %H:%M:%S', insdate, ?1), curdate = "
            "strftime('%Y-%m-%d %H:%M:%S', curdate, ?1) WHERE pda = ?2 AND map BETWEEN ?3 AND ?4",
            {cell(modifier), cell(kCallDevice), cell(kFirstCall), cell(kLastCall)});
        // The history moves by the same distance, so its entries stay 7 and 3 days before the
        // first call.
        database.query(
            "UPDATE at SET start = strftime('%Y-%m-%d %H:%M:%S', start, ?1), finish = strftime('%Y-%m-%d %H:%M:%S', "
            "finish, ?1), curdate = strftime('%Y-%m-%d %H:%M:%S', curdate, ?1) WHERE pda = ?2 AND atid BETWEEN ?3 "
            "AND ?4",
            {cell(modifier), cell(kActivityDevice), cell(kFirstActivity), cell(kLastActivity)});
    });
}

}  // namespace devserver
