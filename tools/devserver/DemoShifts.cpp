#include "DemoShifts.h"

#include <array>
#include <string>

#include "CentralDatabase.h"
#include "ChangeLog.h"
#include "DemoData.h"
#include "DemoRows.h"
#include "DemoToDos.h"
#include "ns/Value.h"

namespace devserver {

namespace {

using demo::cell;
using demo::kContentUpdated;
using demo::Rows;

// The module the devices fetch the shifts and their categories with.
constexpr const char* kShiftModule = "log_other";
// The store's time zone, in whole hours from GMT, as the devices record it with each shift.
constexpr int kStoreTimeZone = 2;
// The manager who locked a shift.
constexpr const char* kManager = "mark";
constexpr const char* kManagerName = "Mark Ellis";

struct DemoShiftCategory {
    int codeid;
    const char* descr;
    const char* greek;
    const char* rgb;
};
// 0 is the working category the devices fall back on.
constexpr std::array<DemoShiftCategory, 4> kShiftCategories{{
    {0, "Working", "Εργασία", "24|110|60"},
    {1, "Training", "Εκπαίδευση", "70|110|200"},
    {2, "Day off", "Ρεπό", "110|110|110"},
    {3, "Leave", "Άδεια", "160|90|30"},
}};

struct DemoShift {
    int key;
    int series;  // the head's key (0: none)
    int day;     // days from the content's day
    const char* from;
    const char* to;
    const char* user;
    int category;
    int allday;
    int approval;
    const char* notes;
};
constexpr std::array<DemoShift, 9> kShifts{{
    // eleni's working week: accepted.
    {7201, 7201, 0, "09:00:00", "17:00:00", "eleni", 0, 0, DemoShifts::kAccepted, nullptr},
    {7202, 7201, 1, "09:00:00", "17:00:00", "eleni", 0, 0, DemoShifts::kAccepted, nullptr},
    {7203, 7201, 2, "09:00:00", "17:00:00", "eleni", 0, 0, DemoShifts::kAccepted, nullptr},
    // nikos's evenings: not accepted yet.
    {7211, 7211, 0, "13:00:00", "21:00:00", "nikos", 0, 0, DemoShifts::kWaiting, nullptr},
    {7212, 7211, 1, "13:00:00", "21:00:00", "nikos", 0, 0, DemoShifts::kWaiting, nullptr},
    {7213, 7211, 2, "13:00:00", "21:00:00", "nikos", 0, 0, DemoShifts::kWaiting, nullptr},
    // A training morning the manager locked, a day off, and a shift covering for a colleague.
    {7221, 0, 3, "10:00:00", "14:00:00", "eleni", 1, 0, DemoShifts::kLocked, "Training on the new tills"},
    {7222, 0, 4, "00:00:00", "23:59:59", "nikos", 2, 1, DemoShifts::kAccepted, nullptr},
    {7223, 0, -1, "12:00:00", "20:00:00", "nikos", 0, 0, DemoShifts::kAccepted,
     "Covers Maria's shift; the keys are at the \"front\" desk"},
}};

const std::array<const char*, 3> kShiftTables{"attendance_shift", "attendance_shift_category",
                                              "attendance_shift_category_lang_descr"};

}  // namespace

void DemoShifts::add(CentralDatabase& database) {
    Rows categories(database, "attendance_shift_category", {"codeid", "descr", "active", "rgb"});
    Rows names(database, "attendance_shift_category_lang_descr", {"codeid", "language", "descr"});
    for (const DemoShiftCategory& c : kShiftCategories) {
        categories.add({cell(c.codeid), cell(c.descr), cell(1), cell(c.rgb)});
        names.add({cell(c.codeid), cell("el"), cell(c.greek)});
        names.add({cell(c.codeid), cell("en"), cell(c.descr)});
    }
    Rows shifts(database, "attendance_shift",
                {"codeid", "pda", "iuser", "store", "category", "allday", "fdategmt", "tdategmt", "timezone", "notes",
                 "curdate", "approvaluser", "approvalusername", "approvalstatus", "repeater_map", "repeater_pda",
                 "dbupddate", "iscancelrow"});
    // Planned on the morning of the content's day: the first shift's creation date is the content's day.
    const std::string recorded = DemoDays::dayText(0) + " 08:00:00";
    for (const DemoShift& s : kShifts) {
        const std::string day = DemoDays::dayText(s.day);
        const bool locked = s.approval == kLocked;
        shifts.add({cell(s.key), cell(kDevice), cell(s.user), cell(kStore), cell(s.category), cell(s.allday),
                    cell(day + " " + s.from), cell(day + " " + s.to), cell(kStoreTimeZone), cell(s.notes),
                    cell(recorded), locked ? cell(kManager) : ns::Value::null(),
                    locked ? cell(kManagerName) : ns::Value::null(), cell(s.approval),
                    s.series ? cell(s.series) : ns::Value::null(), s.series ? cell(kDevice) : ns::Value::null(),
                    cell(kContentUpdated), cell(0)});
    }
}

std::string DemoShifts::anchorDay(CentralDatabase& database) {
    const auto found =
        database.query("SELECT substr(curdate, 1, 10) FROM attendance_shift WHERE codeid = ?1 AND pda = ?2",
                       {cell(kAnchorKey), cell(kDevice)});
    return found.rows.empty() ? std::string() : found.rows.front().at(0).stringValue();
}

void DemoShifts::placeAround(CentralDatabase& database, const std::string& day) {
    if (!DemoDays::isDay(day)) return;
    if (anchorDay(database).empty()) {
        // The demo content of an earlier run, from before the shifts: they come now, as changes.
        if (!DemoData::isPresent(database)) return;
        database.transaction([&] {
            add(database);
            for (const char* table : kShiftTables)
                database.query(std::string("INSERT OR IGNORE INTO ") + ChangeLog::kModuleTable +
                                   " (module, tbname) VALUES (?1, ?2)",
                               {cell(kShiftModule), cell(table)});
        });
    }
    const std::string modifier = DemoDays::modifierFrom(database, anchorDay(database), day);
    if (modifier.empty()) return;
    const auto moved = [](const char* column) {
        return std::string(column) + " = strftime('%Y-%m-%d %H:%M:%S', " + column + ", ?1)";
    };
    database.query("UPDATE attendance_shift SET " + moved("fdategmt") + ", " + moved("tdategmt") + ", " +
                       moved("curdate") + " WHERE pda = ?2 AND codeid BETWEEN ?3 AND ?4",
                   {cell(modifier), cell(kDevice), cell(kFirstKey), cell(kLastKey)});
}

}  // namespace devserver
