// DemoDocuments: what the store-document screens need of the demo content beyond the items, customers and purchase
// history (see DemoData.h): more document types (order, stock count, export and import) with field view policies
// and a transformation, batch numbers with barcodes for a few items, the monthly sales of the first items in every
// store over the two years before the content's update date, two pre-orders of the current period, finalised
// store documents of the first store (orders, one from a pre-order and one cancelled, a stock count, a transfer out
// and the transfer in made from it), and activities of the first sales' customers on the sales' days that a sale
// may link (type groups 3 and 4).
//
//     DemoDocuments::add(database);   // inside DemoData::generate()'s transaction, after the items
//
// Every value is fixed or comes from a generator with a fixed seed: the content is the same on every machine and
// every day. One batch number and one pre-order description and the transfers' trade code hold a quote, so that quotes are carried as data.
//
// Threads: called inside the caller's transaction; it touches nothing else.
#pragma once

namespace devserver {

class CentralDatabase;

class DemoDocuments {
public:
    // Writes the rows; throws SqlError when a table or column is missing. Expects the demo items and stores.
    static void add(CentralDatabase& database);
};

}  // namespace devserver
