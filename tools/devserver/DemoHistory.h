// DemoHistory: the user history part of the demo content (see DemoData.h). A device's history lists what was done
// on that device, and a device's identifier is made when the program first starts, so the history cannot be
// written beforehand: the central database gets a trigger that, at a device's first set-up request, writes for
// that device, in the store and by the user the request names (the login that sets the device up; without them,
// store ST04 and user "mark"), with that store's first customers, one entry of every kind, dated a little before the
// set-up: a finalised sale with two lines (the one to cancel), a sale with a points-exchange line, a tourist's
// return, a sale cancelled the day before, a points exchange without a document, a pending appointment, a call
// linked to the first sale, a customer registered on the device, a personal recommendation (the skin care group,
// with a line in each of two categories) and a consultation.
// The set-up request that fires it then hands these rows to the device with the rest of its first data.
//
//     DemoHistory::add(database);   // inside DemoData::generate()'s transaction, after the customers and items
//
// The rows are the same for every device but for their device, store, user, customers, dates and the registered
// customer's code (made from the device's identifier). The recommendation's notes hold a quote, so that quotes are
// carried as data.
//
// Threads: called inside the caller's transaction; it touches nothing else.
#pragma once

namespace devserver {

class CentralDatabase;

class DemoHistory {
public:
    // Installs the trigger and the modules of the appointments and recommendations; throws SqlError when a table
    // or column is missing. Expects the demo stores with customers (ST04 with three at least), the items and the
    // document types.
    static void add(CentralDatabase& database);
};

}  // namespace devserver
