/*
 * Writes a small fixed set of to-do categories and to-dos into the central database and later
 * moves their dates by whole days, so that they stand around a chosen day. The rows are first
 * written around one fixed day; from then on the creation date of the anchor row records where the
 * content stands, so every move is computed from the stored rows. placeAround reads that date,
 * inserts the rows if they are missing, and turns the difference into one SQLite date modifier for
 * both date columns. The day arithmetic in DemoDays serves the demo shifts too.
 */
#include "DemoToDos.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <vector>

#include "CentralDatabase.h"
#include "ChangeLog.h"
#include "DemoData.h"
#include "DemoRows.h"
#include "ns/Value.h"

namespace devserver {

namespace {

using demo::cell;
using demo::kContentUpdated;
using demo::Rows;

// The day the content is written around, before the service first moves it (the demo agenda's too).
constexpr std::chrono::year_month_day kDaysWrittenAround{std::chrono::year{2026}, std::chrono::January,
                                                         std::chrono::day{5}};
constexpr const char* kToDoClub = "CL01";
// The module the devices fetch the to-dos and their categories with.
constexpr const char* kToDoModule = "log_agenda";

struct DemoToDoCategory {
    const char* code;
    const char* descr;
    const char* greek;
    int active;
    // Written to the database as it is, so a name such as "tintDefaultColor" can stand where the
    // others have three numbers.
    const char* rgb;
};
constexpr std::array<DemoToDoCategory, 4> kToDoCategories{{
    {"CALLS", "Customer calls", "Κλήσεις πελατών", 1, "46|139|87"},
    {"ORDERS", "Orders to place", "Παραγγελίες", 1, "tintDefaultColor"},
    {"WINDOW", "Window display", "Βιτρίνα", 1, "200|120|40"},
    {"STOCK", "Stock count", "Απογραφή", 0, "120|120|120"},
}};

struct DemoToDo {
    // Must lie between kFirstKey and kLastKey: placeAround moves only that range, and a row
    // outside it would stay on its old day.
    int key;
    int day;  // days from the content's day
    // Joined to the day with a space; strftime must be able to read the result when the days are
    // moved.
    const char* time;
    const char* user;
    const char* category;
    const char* notes;
    int completed;
};
// The first to-do's notes hold a quote and a semicolon.
constexpr std::array<DemoToDo, 6> kToDos{{
    {7101, 0, "11:00:00", "eleni", "CALLS", "Call Maria about the \"Navy\" coat; she's a size 38", 0},
    {7102, 0, "16:30:00", "nikos", "ORDERS", "Order the spring catalogue for the window", 1},
    {7103, 0, "18:00:00", "eleni", "WINDOW", "Dress the window for the spring offers", 0},
    {7104, 1, "09:00:00", "nikos", "CALLS", "Remind the wedding customers of their fitting", 0},
    {7105, -1, "12:00:00", "eleni", "STOCK", "Count the gift vouchers before the inventory", 0},
    {7106, 2, "10:30:00", "nikos", "ORDERS", "Ask the head office for sizes 36 to 42", 1},
}};

const std::array<const char*, 3> kToDoTables{"todo_categ", "todo_categ_lang_descr", "todo_tran"};

}  // namespace

// Counts through sys_days, so month and year ends come out right: offset -1 gives "2026-01-04" and
// offset 27 gives "2026-02-01".
std::string DemoDays::dayText(int offset) {
    const std::chrono::year_month_day day{std::chrono::sys_days{kDaysWrittenAround} + std::chrono::days{offset}};
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u", static_cast<int>(day.year()),
                  static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
    return buffer;
}

bool DemoDays::isDay(const std::string& text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    // Digits are checked before std::stoi sees the parts, since it would accept a sign or leading
    // spaces and throws on text without a number.
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (text[i] < '0' || text[i] > '9') return false;
    const std::chrono::year_month_day day{std::chrono::year{std::stoi(text.substr(0, 4))},
                                          std::chrono::month{static_cast<unsigned>(std::stoi(text.substr(5, 2)))},
                                          std::chrono::day{static_cast<unsigned>(std::stoi(text.substr(8, 2)))}};
    // The shape alone lets "2026-02-30" through; ok() rejects it, leap years included.
    return day.ok();
}

std::string DemoDays::modifierFrom(CentralDatabase& database, const std::string& anchor, const std::string& day) {
    if (!isDay(day) || !isDay(anchor)) return "";
    // julianday gives real numbers, so the difference is rounded before the cast, which would cut
    // 63.99 down to 63. From 2026-01-05 to 2026-03-10 the result is 64, and the modifier "+64
    // days".
    const long long days =
        database.query("SELECT CAST(round(julianday(?1) - julianday(?2)) AS INTEGER)", {cell(day), cell(anchor)})
            .scalar()
            .integerValue();
    if (days == 0) return "";
    return (days > 0 ? "+" : "") + std::to_string(days) + " days";
}

// Plain inserts that do not look for rows already there; placeAround calls this only when the
// anchor row is missing.
void DemoToDos::add(CentralDatabase& database) {
    Rows categories(database, "todo_categ", {"code", "descr", "active", "rgb"});
    Rows names(database, "todo_categ_lang_descr", {"code", "language", "descr"});
    for (const DemoToDoCategory& c : kToDoCategories) {
        categories.add({cell(c.code), cell(c.descr), cell(c.active), cell(c.rgb)});
        names.add({cell(c.code), cell("el"), cell(c.greek)});
        names.add({cell(c.code), cell("en"), cell(c.descr)});
    }
    Rows todos(database, "todo_tran",
               {"map", "pda", "store", "iuser", "todo_categ", "notes", "eventdate", "completed", "canceled", "club",
                "curdate", "dbupddate"});
    // Recorded on the morning of the content's day: the first to-do's creation date is the content's day.
    const std::string recorded = DemoDays::dayText(0) + " 08:00:00";
    for (const DemoToDo& t : kToDos)
        todos.add({cell(t.key), cell(kDevice), cell(kStore), cell(t.user), cell(t.category), cell(t.notes),
                   cell(DemoDays::dayText(t.day) + " " + t.time), cell(t.completed), cell(0), cell(kToDoClub),
                   cell(recorded), cell(kContentUpdated)});
}

std::string DemoToDos::anchorDay(CentralDatabase& database) {
    const auto found = database.query("SELECT substr(curdate, 1, 10) FROM todo_tran WHERE map = ?1 AND pda = ?2",
                                      {cell(kAnchorKey), cell(kDevice)});
    return found.rows.empty() ? std::string() : found.rows.front().at(0).stringValue();
}

void DemoToDos::placeAround(CentralDatabase& database, const std::string& day) {
    if (!DemoDays::isDay(day)) return;
    if (anchorDay(database).empty()) {
        // The demo content of an earlier run, from before the to-dos: they come now, as changes.
        if (!DemoData::isPresent(database)) return;
        // The rows and their module entries belong together: once the anchor row exists, later
        // calls skip this block and would not add the entries.
        database.transaction([&] {
            add(database);
            for (const char* table : kToDoTables)
                database.query(std::string("INSERT OR IGNORE INTO ") + ChangeLog::kModuleTable +
                                   " (module, tbname) VALUES (?1, ?2)",
                               {cell(kToDoModule), cell(table)});
        });
    }
    // The anchor is read again because rows added just above stand around 2026-01-05, whatever
    // `day` is.
    const std::string modifier = DemoDays::modifierFrom(database, anchorDay(database), day);
    if (modifier.empty()) return;
    // Each date keeps its time.
    database.query(
        "UPDATE todo_tran SET eventdate = strftime('%Y-%m-%d %H:%M:%S', eventdate, ?1), curdate = "
        "strftime('%Y-%m-%d %H:%M:%S', curdate, ?1) WHERE pda = ?2 AND map BETWEEN ?3 AND ?4",
        {cell(modifier), cell(kDevice), cell(kFirstKey), cell(kLastKey)});
}

}  // namespace devserver
