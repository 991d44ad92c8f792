// DemoToDos: the to-do categories and the to-dos of the second demo store (ST02) in the demo content (see
// DemoData.h), so that the agenda's to-do page has days to show: to-dos of both users (eleni, nikos) in the store's
// club, open and completed ones, one in a category no longer active; the categories with their colours and names in
// both languages. One note holds a quote and a semicolon, so that both are carried as data.
//
//     DemoToDos::add(database);                        // inside DemoData::generate's transaction
//     DemoToDos::placeAround(database, "2026-03-10");  // once the service runs: the days move around that day
//
// Like the demo agenda (DemoAgenda.h), the content is written on fixed days around 5 January 2026 and the service
// moves it by whole days so that the first to-do's creation day is the day it starts: a change like any other,
// which also reaches the devices that received the to-dos in an earlier run. A central database of an earlier run
// that holds the demo content but not the to-dos gets them at that moment, as changes as well. The to-dos and their
// categories come to the devices with module "log_agenda" (the to-dos by store). Dates are in the devices' format,
// local time.
//
// Threads: called inside the caller's transaction or under the caller's database lock; it touches nothing else.
#pragma once

#include <string>

namespace devserver {

class CentralDatabase;

// The days of the to-dos and the shifts: written around one fixed day, moved as a whole.
class DemoDays {
public:
    // "yyyy-MM-dd" of the day `offset` days from the day the content is written around (5 January 2026).
    static std::string dayText(int offset);
    // Whether the text is a day "yyyy-MM-dd" of the calendar.
    static bool isDay(const std::string& text);
    // The SQLite date modifier ("+3 days", "-1 days") that moves `anchor` to `day`; empty when either is not a day
    // or they are the same day.
    static std::string modifierFrom(CentralDatabase& database, const std::string& anchor, const std::string& day);
};

class DemoToDos {
public:
    static constexpr const char* kStore = "ST02";
    // The device the to-dos were recorded on, and their first and last keys (map).
    static constexpr const char* kDevice = "TAB-ST02";
    static constexpr int kFirstKey = 7101;
    static constexpr int kLastKey = 7199;
    // The first to-do: its creation date tells the day the content stands around.
    static constexpr int kAnchorKey = 7101;
    // The category no longer active that a to-do still has.
    static constexpr const char* kInactiveCategory = "STOCK";

    // Writes the rows; throws SqlError when a table or column is missing.
    static void add(CentralDatabase& database);
    // The day ("yyyy-MM-dd") the first to-do was recorded on; empty when the to-dos are not there.
    static std::string anchorDay(CentralDatabase& database);
    // Moves every date of the to-dos by whole days so that the first stands on `day` ("yyyy-MM-dd"); nothing when
    // it stands there already or `day` is not a date. A database with the demo content but without the to-dos gets
    // them first (with their modules); one without the demo content is left alone. Throws SqlError without the
    // tables.
    static void placeAround(CentralDatabase& database, const std::string& day);
};

}  // namespace devserver
