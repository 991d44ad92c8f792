// DemoPriceLists: the stores' own price lists in the demo content (see DemoData.h): a collection price for the first
// demo items in every demo store, so that the price list shows items with prices. DemoData puts the table into the
// module "log_other" that the price list refreshes (a store's set-up receives that store's rows; later changes reach
// the other devices of the store).
//
//     DemoPriceLists::add(database);   // inside DemoData::generate()'s transaction, after the stores and items
//
// Every value is fixed: the content is the same on every machine and every day.
//
// Threads: called inside the caller's transaction; it touches nothing else.
#pragma once

namespace devserver {

class CentralDatabase;

class DemoPriceLists {
public:
    // Writes the rows; throws SqlError when a table or column is missing. Expects the demo stores and items.
    static void add(CentralDatabase& database);
};

}  // namespace devserver
