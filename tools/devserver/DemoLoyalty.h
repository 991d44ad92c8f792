// DemoLoyalty: the gift exchange part of the demo content (see DemoData.h): a gift catalogue for each demo club,
// redeemable inside the clubs' exchange period; the loyalty policy scenarios of the three shipping-address rules
// (0 none, 1 an address is taken, 2 the address must be validated), the clubs taking rules 1 and 2; and a known
// balance of points for the first demo customer of each club, so that there is something to redeem; and the brands
// each department sells, which decide the gifts a user may hand out.
//
//     DemoLoyalty::add(database);   // inside DemoData::generate()'s transaction, after the items and customers
//
// Every value is fixed: the content is the same on every machine and every day. One scenario description holds a
// quote, so that quotes are carried as data.
//
// Threads: called inside the caller's transaction; it touches nothing else.
#pragma once

namespace devserver {

class CentralDatabase;

class DemoLoyalty {
public:
    // Writes the rows; throws SqlError when a table or column is missing. Expects the demo clubs, items and
    // customers' points.
    static void add(CentralDatabase& database);
};

}  // namespace devserver
