// DemoReports: the free reports of the demo content (see DemoData.h): the report category "SALES" with two
// reports offered in the demo clubs, their layout lines, columns and criteria.
//
// - "SALES_CAT" (procedure spc_orvan_freport_sales_by_category, FreeReportProcedures): the store's sales by item
//   category for the chosen club and period. Table line 1 for tablets (code and description fixed on the left, the
//   value fixed on the right; the server sends its footer), line 2 for phones (fewer columns; the footer is
//   computed on the device from the columns' sum and average). Criteria: club (mandatory), period (the current
//   month), item, consultation and a free value (the least value a category must reach to be listed).
// - "FR_CRITERIA" (spc_orvan_freport_criteria): the report of the call itself, every argument as the server read
//   it, in every club.
//
//     DemoReports::add(database);   // inside DemoData::generate()'s transaction, after the clubs
//
// DemoData puts the tables into "log_master", reference data that every device initialises from. Every value is
// fixed: the content is the same on every machine and every day.
//
// Threads: called inside the caller's transaction; it touches nothing else.
#pragma once

namespace devserver {

class CentralDatabase;

class DemoReports {
public:
    static constexpr const char* kCategory = "SALES";
    static constexpr const char* kSalesReport = "SALES_CAT";
    static constexpr const char* kCriteriaReport = "FR_CRITERIA";

    // Writes the rows; throws SqlError when a table or column is missing.
    static void add(CentralDatabase& database);
};

}  // namespace devserver
