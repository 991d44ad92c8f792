// DemoPurchases: the purchase history of the demo customers, part of the demo content (see DemoData.h).
//
//     DemoPurchases::add(database);   // inside DemoData::generate()'s transaction, after the items and customers
//
// Over the two years before the content's update date, about one store customer in four has finalised sales
// (document "RS", with their flat sales copies in pt_sales), some with a sample line of a tester item and some with
// a return ("RR", negative quantities); some have an open customer order (document "06", made here: the history reads
// customer orders by that code), one transformed into another document and one cancelled (neither is listed), and
// some have gift exchanges in the first club. Items get a life cycle by category (clothing 365 days, accessories
// 730, home none); justifications and a few item translations come with them, one justification code and one
// translation holding a quote, so that quotes are carried through as data. Every value is fixed or comes from a
// generator with a fixed seed: the content is the same on every machine and every day.
//
// Threads: called inside the caller's transaction; it touches nothing else.
#pragma once

namespace devserver {

class CentralDatabase;

class DemoPurchases {
public:
    // Writes the rows; throws SqlError when a table or column is missing. Expects the demo items and customers.
    static void add(CentralDatabase& database);
};

}  // namespace devserver
