// DemoDiscounts: the discount part of the demo content (see DemoData.h): one discount scenario per demo store, each
// with the same three policies: a percentage per brand (one dimension), an amount per store and brand (two
// dimensions) and a percentage per brand that the devices may not change (access_right 0); and their values: a
// batch of two brands, a third brand alone, a value of each store for one brand, and a value of the locked policy.
//
//     DemoDiscounts::add(database);   // inside DemoData::generate()'s transaction, after the stores and brands
//
// Every value is fixed and valid over a wide period, so that the discount policies screen shows them on any day.
// One policy description holds a quote, so that quotes are carried as data. The tables belong to the
// "log_master" module (DemoData's module list), so that devices receive them and are told when they change.
//
// Threads: called inside the caller's transaction; it touches nothing else.
#pragma once

namespace devserver {

class CentralDatabase;

class DemoDiscounts {
public:
    // Writes the rows; throws SqlError when a table or column is missing. Expects the demo stores and brands.
    static void add(CentralDatabase& database);
};

}  // namespace devserver
