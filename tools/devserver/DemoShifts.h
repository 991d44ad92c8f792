// DemoShifts: the shift categories and the planned shifts of the second demo store's users (eleni, nikos) in the
// demo content (see DemoData.h), so that the shift schedule has weeks to show: a series of three accepted working
// days, a series of three evenings not yet accepted, a locked training shift, a whole day off and a single shift
// with notes holding a quote and a semicolon; the categories with their colours and names in both languages.
//
//     DemoShifts::add(database);                        // inside DemoData::generate's transaction
//     DemoShifts::placeAround(database, "2026-03-10");  // once the service runs: the days move around that day
//
// A series shares the key of its first shift (repeater_map, repeater_pda). Shift times are written as the wall
// clock the users meant ("GMT" dates, as the devices keep them). The content is written around 5 January 2026 and
// moved by whole days like the to-dos (DemoToDos.h), as changes the devices of earlier runs fetch too; a central
// database of an earlier run without the shifts gets them then. Shifts and their categories come to the devices
// with module "log_other" (the shifts by store).
//
// Threads: called inside the caller's transaction or under the caller's database lock; it touches nothing else.
#pragma once

#include <string>

namespace devserver {

class CentralDatabase;

class DemoShifts {
public:
    static constexpr const char* kStore = "ST02";
    static constexpr const char* kDevice = "TAB-ST02";
    static constexpr int kFirstKey = 7201;
    static constexpr int kLastKey = 7299;
    // The first shift: its creation date tells the day the content stands around.
    static constexpr int kAnchorKey = 7201;
    // The heads of the accepted and the waiting series.
    static constexpr int kAcceptedSeries = 7201;
    static constexpr int kWaitingSeries = 7211;
    // Approval states.
    static constexpr int kWaiting = 0;
    static constexpr int kAccepted = 1;
    static constexpr int kLocked = 2;

    // Writes the rows; throws SqlError when a table or column is missing.
    static void add(CentralDatabase& database);
    // The day ("yyyy-MM-dd") the first shift was recorded on; empty when the shifts are not there.
    static std::string anchorDay(CentralDatabase& database);
    // As DemoToDos::placeAround, for the shifts.
    static void placeAround(CentralDatabase& database, const std::string& day);
};

}  // namespace devserver
