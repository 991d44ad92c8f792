// DemoAgenda: the agenda of the second demo store (ST02) in the demo content (see DemoData.h), so that its users'
// calendar has days to show: appointments of both users (eleni, nikos) with the store's customers, one completed
// (its completion activity named as the entry's finish), one cancelled, one a call appointment, one a call to make
// later, one with a customer of the online shop (a device of the store lacks that customer until it fetches it),
// and two activities without an entry, one of them a call of the spring campaign. One note holds a quote and a
// semicolon, so that both are carried as data.
//
//     DemoAgenda::add(database);                       // inside DemoData::generate's transaction, after the customers
//     DemoAgenda::placeAround(database, "2026-03-10"); // once the service runs: the days move around that day
//
// The content is written on fixed days around 5 January 2026; the service moves them, keeping their distances, so
// that the first entry stands on the day it starts (a change like any other, which also reaches the devices that
// received the entries in an earlier run). The entries' activities (table "at") come to the devices with module
// "log_at", the entries (table "agd") with "log_agenda", both by store. Dates are in the devices' format, local time.
//
// Threads: called inside the caller's transaction or under the caller's database lock; it touches nothing else.
#pragma once

#include <string>

namespace devserver {

class CentralDatabase;

class DemoAgenda {
public:
    static constexpr const char* kStore = "ST02";
    // The device the entries were recorded on, and their first and last keys (atid and codeid alike).
    static constexpr const char* kDevice = "TAB-ST02";
    static constexpr int kFirstKey = 7001;
    static constexpr int kLastKey = 7099;
    // The first entry: its activity's creation date tells the day the content stands around.
    static constexpr int kAnchorKey = 7001;
    // The customer of the online shop that an entry names.
    static constexpr const char* kOutsideCustomer = "W00001";

    // Writes the rows; throws SqlError when a table or column is missing, std::runtime_error when the store has
    // fewer than four customers.
    static void add(CentralDatabase& database);
    // The day ("yyyy-MM-dd") the first entry stands on; empty when the content is not there.
    static std::string anchorDay(CentralDatabase& database);
    // Moves every date of the content's rows by whole days so that the first entry stands on `day` ("yyyy-MM-dd");
    // nothing when it stands there already, when the content is not there or when `day` is not a date. Throws
    // SqlError without the tables.
    static void placeAround(CentralDatabase& database, const std::string& day);
};

}  // namespace devserver
