/*
 * Writes a fixed set of calendar entries with their activities for one store, and later shifts
 * their dates by whole days. Each row of kEntries becomes a row of table at and, if it is an
 * entry, a row of agd under the same key; a completed one also gets a second activity that points
 * back at the first. Nothing is kept in memory between calls: placeAround learns from the stored
 * rows which day the content stands on, so it has an effect only after add has run.
 */
#include "DemoAgenda.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "CentralDatabase.h"
#include "DemoRows.h"
#include "ns/Value.h"

namespace devserver {

namespace {

using demo::cell;
using demo::kContentUpdated;
using demo::Rows;

constexpr const char* kClub = "CL01";
// The day the content is written around, before the service first moves it.
constexpr std::chrono::year_month_day kWrittenDay{std::chrono::year{2026}, std::chrono::January, std::chrono::day{5}};
// The customer of an entry: one of the store's first customers by code, or the online shop's.
constexpr int kOutside = -1;

// Pending leaves no mark of its own in the rows: it means not cancelled and no finish activity.
// The activities without an entry carry it too.
enum class State { pending, completed, cancelled };

// One activity: an entry's start activity when `entry` is set. A completed entry's completion follows it, `finishes`
// minutes after its start.
struct DemoEntry {
    // Becomes the atid and, for an entry, the codeid. It must lie between kFirstKey and kLastKey,
    // because placeAround picks the rows to move by that range.
    int key;
    int day;  // days from the content's day
    const char* time;
    const char* user;
    // Index 0 to 3 into the customers that add reads in code order, or kOutside.
    int customer;
    const char* activity;
    const char* actionGroup;
    const char* action;
    const char* notes;
    bool entry;
    State state;
    // Read for completed entries alone; the other rows hold 0.
    int finishes;
    const char* campaign;  // a call of that campaign (null: none)
};

// The completion of 7003 is 7004.
const std::array<DemoEntry, 8> kEntries{{
    {7001, 0, "10:00:00", "eleni", 0, "APPT", nullptr, "INFO", "Fitting of the spring coats; bring Maria's size 38",
     true, State::pending, 0, nullptr},
    {7002, 0, "12:30:00", "nikos", kOutside, "PCALL", nullptr, "FOLLOW", "Call back about the online order", true,
     State::pending, 0, nullptr},
    {7003, -1, "11:00:00", "eleni", 1, "APPT", nullptr, "INFO", "Skin check before the wedding", true, State::completed,
     40, nullptr},
    {7005, 1, "17:00:00", "nikos", 2, "APPT", nullptr, "REQ'1", "Wants to see the new collection", true, State::pending,
     0, nullptr},
    {7006, -2, "16:00:00", "eleni", 3, "APPT", nullptr, "INFO", "Away on holiday", true, State::cancelled, 0, nullptr},
    {7007, 3, "09:30:00", "eleni", 0, "FCALL", nullptr, "FOLLOW", "Ask how the coat fits", true, State::pending, 0,
     nullptr},
    {7008, 0, "09:15:00", "eleni", 1, "SERV", "ADVICE", "INFO", "Skin check: suggested the night cream", false,
     State::pending, 0, nullptr},
    {7009, -1, "10:30:00", "nikos", 2, "SPRCALL", nullptr, "INFO", "Will come on Friday for the offers", false,
     State::pending, 0, "SPRING"},
}};
// One fixed key serves for the completion, so the list can hold a single completed entry; a second
// would need a key of its own.
constexpr int kCompletionKey = 7004;
// The campaign's row the campaign call answers, on the head office's list.
constexpr int kCampaignRow = 7901;
constexpr const char* kCampaignDevice = "HQ";
constexpr int kContactByCall = 1;

// "yyyy-MM-dd" of the day `offset` days from the content's day.
std::string dayText(int offset) {
    // Going through sys_days carries over month and year ends: offset -2 gives 2026-01-03, and -6
    // would give 2025-12-30.
    const std::chrono::year_month_day day{std::chrono::sys_days{kWrittenDay} + std::chrono::days{offset}};
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u", static_cast<int>(day.year()),
                  static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
    return buffer;
}

// "HH:mm:ss" `minutes` after the time.
std::string timeAfter(const char* time, int minutes) {
    int h = 0, m = 0, s = 0;
    std::sscanf(time, "%d:%d:%d", &h, &m, &s);
    const int total = h * 60 + m + minutes;
    char buffer[16];
    // The hour wraps at 24 but the day is not carried. Callers put the start's own day in front,
    // so the start plus the minutes must stay before midnight. For example, 11:00:00 and 40 give
    // 660 + 40 = 700 minutes, which is 11:40:00.
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", total / 60 % 24, total % 60, s);
    return buffer;
}

// Whether the text is a day "yyyy-MM-dd" of the calendar.
bool isDay(const std::string& text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    // Checked before the conversions below, since std::stoi throws on text without a leading
    // number and would accept a sign.
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (text[i] < '0' || text[i] > '9') return false;
    const std::chrono::year_month_day day{std::chrono::year{std::stoi(text.substr(0, 4))},
                                          std::chrono::month{static_cast<unsigned>(std::stoi(text.substr(5, 2)))},
                                          std::chrono::day{static_cast<unsigned>(std::stoi(text.substr(8, 2)))}};
    // A day such as 2026-02-30 passes the digit test and is turned down here.
    return day.ok();
}

}  // namespace

void DemoAgenda::add(CentralDatabase& database) {
    std::vector<std::string> customers;
    for (const auto& row :
         database.query("SELECT code FROM customer WHERE initialstore = ?1 ORDER BY code LIMIT 4", {cell(kStore)}).rows)
        customers.push_back(row.at(0).stringValue());
    // Checked before the first row is written, because the entries index this list up to 3.
    if (customers.size() < 4) throw std::runtime_error("the demo agenda needs four customers of store ST02");

    // The cells of both add calls below follow this column order, so a new column needs a cell at
    // the same place in each of them.
    Rows activities(database, "at", {"atid",        "pda",          "store",           "customer",     "club",
                                     "activity",    "action_group", "action",          "start",        "finish",
                                     "notes",       "curuser",      "curdate",         "iscanceled",   "relatid",
                                     "relpda",      "rel_linenum",  "campaign",        "map_campaign", "pda_campaign",
                                     "contact_way", "is_tourist",   "exist_anonymous", "dbupddate"});
    Rows entries(database, "agd",
                 {"codeid", "pda", "store", "insdate", "start_atid", "finish_atid", "finish_pda", "curdate", "iuser",
                  "dbupddate"});
    for (const DemoEntry& e : kEntries) {
        const std::string day = dayText(e.day);
        const std::string start = day + " " + e.time;
        const std::string customer =
            e.customer == kOutside ? kOutsideCustomer : customers.at(static_cast<std::size_t>(e.customer));
        // Recorded on the morning of the content's day, the first entry's creation date is the content's day.
        const std::string recorded = dayText(0) + " 08:00:00";
        // An entry lasts one hour, so 10:00:00 finishes at 11:00:00, while an activity without an
        // entry finishes when it starts. The campaign row, its device and the contact way are
        // filled together or all left null.
        activities.add({cell(e.key),
                        cell(kDevice),
                        cell(kStore),
                        cell(customer),
                        cell(kClub),
                        cell(e.activity),
                        cell(e.actionGroup),
                        cell(e.action),
                        cell(start),
                        cell(e.entry ? day + " " + timeAfter(e.time, 60) : start),
                        cell(e.notes),
                        cell(e.user),
                        cell(recorded),
                        cell(e.state == State::cancelled ? 1 : 0),
                        ns::Value::null(),
                        ns::Value::null(),
                        cell(1),
                        cell(e.campaign),
                        e.campaign ? cell(kCampaignRow) : ns::Value::null(),
                        e.campaign ? cell(kCampaignDevice) : ns::Value::null(),
                        e.campaign ? cell(kContactByCall) : ns::Value::null(),
                        cell(0),
                        cell(0),
                        cell(kContentUpdated)});
        // 7008 and 7009 stop here: they have an activity but no row in agd.
        if (!e.entry) continue;
        const bool completed = e.state == State::completed;
        if (completed) {
            // The completion: an activity of the type the appointment is completed with, pointing back at the start.
            const std::string finished = day + " " + timeAfter(e.time, e.finishes);
            // For 7003 this writes 7004 from 11:40:00 to 11:41:00 on the same day, with relatid
            // 7003 and line number 2, where the start activity has line number 1. It keeps the
            // customer, user and action of the start.
            activities.add({cell(kCompletionKey),
                            cell(kDevice),
                            cell(kStore),
                            cell(customer),
                            cell(kClub),
                            cell("VISIT"),
                            ns::Value::null(),
                            cell(e.action),
                            cell(finished),
                            cell(day + " " + timeAfter(e.time, e.finishes + 1)),
                            cell("Dry skin: the day cream suits her"),
                            cell(e.user),
                            cell(recorded),
                            cell(0),
                            cell(e.key),
                            cell(kDevice),
                            cell(2),
                            ns::Value::null(),
                            ns::Value::null(),
                            ns::Value::null(),
                            ns::Value::null(),
                            cell(0),
                            cell(0),
                            cell(kContentUpdated)});
        }
        // The insertion date is the entry's day at midnight; the time of day is found in the start
        // activity. Without a completion both finish columns stay null, as a pair.
        entries.add({cell(e.key), cell(kDevice), cell(kStore), cell(day + " 00:00:00"), cell(e.key),
                     completed ? cell(kCompletionKey) : ns::Value::null(),
                     completed ? cell(kDevice) : ns::Value::null(), cell(recorded), cell(e.user),
                     cell(kContentUpdated)});
    }
}

std::string DemoAgenda::anchorDay(CentralDatabase& database) {
    const auto found = database.query("SELECT substr(curdate, 1, 10) FROM at WHERE atid = ?1 AND pda = ?2",
                                      {cell(kAnchorKey), cell(kDevice)});
    return found.rows.empty() ? std::string() : found.rows.front().at(0).stringValue();
}

void DemoAgenda::placeAround(CentralDatabase& database, const std::string& day) {
    if (!isDay(day)) return;
    const std::string anchor = anchorDay(database);
    // An empty anchor, which means the content is not there, fails this test as well.
    if (!isDay(anchor)) return;
    // The difference of two julianday values is a floating-point number and CAST cuts off its
    // fraction, so it is rounded first. From 2026-01-05 to 2026-03-10 it gives 64.
    const long long days =
        database.query("SELECT CAST(round(julianday(?1) - julianday(?2)) AS INTEGER)", {cell(day), cell(anchor)})
            .scalar()
            .integerValue();
    if (days == 0) return;
    // A negative number brings its own sign; a positive one gets a plus, as in "+64 days".
    const std::string modifier = (days > 0 ? "+" : "") + std::to_string(days) + " days";
    // Each date column keeps its time; a date the content left empty stays empty.
    const auto moved = [](const char* column) {
        return std::string(column) + " = strftime('%Y-%m-%d %H:%M:%S', " + column + ", ?1)";
    };
    // The range takes in the completion, which moves with its start. Shifting curdate as well
    // makes anchorDay return the new day, so a second call with the same day finds a difference of
    // 0 and changes nothing.
    database.query("UPDATE at SET " + moved("start") + ", " + moved("finish") + ", " + moved("curdate") +
                       " WHERE pda = ?2 AND atid BETWEEN ?3 AND ?4",
                   {cell(modifier), cell(kDevice), cell(kFirstKey), cell(kLastKey)});
    // The entries must move by the same modifier as their activities, or the calendar day and the
    // start time would drift apart.
    database.query(
        "UPDATE agd SET " + moved("insdate") + ", " + moved("curdate") + " WHERE pda = ?2 AND codeid BETWEEN ?3 AND ?4",
        {cell(modifier), cell(kDevice), cell(kFirstKey), cell(kLastKey)});
}

}  // namespace devserver
