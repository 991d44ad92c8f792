// The server procedures that bring a device's customer data and item balances up to date outside the change log,
// and the recalculations a device asks for after it has sent documents.
//
// - "spc_orvan_refresh_item_balance": the item_balance_sales and item_balance_inventory rows newer than the
//   newest the device holds: for each word W of "sales" and "inventory", the rows whose dbupddate is later than
//   @dbupddate_W, or equal to it with a dbupdid above @dbupdid_W (every row of the table without @dbupddate_W), by
//   dbupddate then dbupdid. Rows {"Statement" "|-|<tb>T</tb>|-|INSERT OR REPLACE ...", "LogId" 1..N, "InsDate"}.
// - "spc_orvan_refresh_customer": one customer's (@customer) rows of every customer table (kCustomerTables) whose
//   dbupddate is later than @dbupddate_<table> (all of them without it), each table followed by the
//   synchro_table_dbupddate row (tbkey the customer, tbname the table, dbupddate the newest of the customer's rows
//   there). "spc_orvan_refresh_customer_<table>" (registered for each of those tables and "pr_tran"; another table
//   is an unknown procedure) does the same for one table, its date in @dbupddate; for
//   "pr_tran" the tables pr_tran_master and pr_tran_detail, dated by @dbupddate_master and @dbupddate_detail. No
//   rows for a missing or empty @customer or an unknown table. Rows {"Statement" "INSERT OR REPLACE ...", "LogId",
//   "InsDate"}, statements without a marker block (the device runs them as they come).
// - "spc_orvan_customer_data_transfer": the rows of the customers named by @customercode or by @customercode_multi
//   (codes joined by ",") in the tables of the data parts whose parameter is 1: customer, club_customer,
//   customer_term, customer_loyal, customer_loyal_per_store, custcategory_tran, customer_card, customer_signature,
//   customer_notes, custgroupcolor_customer, custgroupcolor2_customer, and customer_pr_tran (pr_tran_master and
//   pr_tran_detail); other parts give nothing. Then, for each of those customers that the server knows, its row of
//   the device's customer_tables_dbupddate with the dates of the dated parts sent (as the customer search answers
//   them; "INSERT OR IGNORE" of the row, then "UPDATE" of those columns). Rows {"Statement" "INSERT OR REPLACE ..."
//   without a marker block, "LogId", "InsDate"}.
// - "spc_orvan_loyal_multi": brings the balances of each customer of @customer_multi (codes joined by ",") up to
//   date with the customer's documents and gift exchanges: customer_loyal per club and customer_loyal_per_store
//   per store and club keep what they hold and gain, since the last count, the change of the pt_loyal points of
//   the customer's documents (dt) in loyal and of the points of the customer's gift exchanges (gt) in
//   loyal_exchange; a cancelled document or exchange counts no points, so cancelling one takes its points back.
//   What was counted is kept per document and club in server_loyal_counted (kLoyaltyCountedTable); a balance
//   without documents behind it (an opening balance) stays as it is, and a second call without new documents
//   changes nothing. The customer's balance rows are dated now. Answers no rows.
// - "spc_orvan_calc_item_balance": recalculates item_balance_sales for every item, store and month of the
//   document lines of the calling device (@pda): qty and value the sums of pt.qty and pt.netvalue over all lines of
//   that item in that store's documents of that month (by dt.insdate); dbupddate becomes now and dbupdid the next
//   number. Answers no rows.
//
// Every argument is read as the value the request parser produced; no argument text is ever put into SQL.
#pragma once

#include "ns/Value.h"

namespace devserver {

class CentralDatabase;
class ProcedureRegistry;
struct ProcedureCall;

class DeviceRefreshProcedures {
public:
    static constexpr const char* kRefreshItemBalance = "spc_orvan_refresh_item_balance";
    static constexpr const char* kRefreshCustomer = "spc_orvan_refresh_customer";
    static constexpr const char* kRefreshCustomerTablePrefix = "spc_orvan_refresh_customer_";
    static constexpr const char* kCustomerDataTransfer = "spc_orvan_customer_data_transfer";
    static constexpr const char* kLoyalMulti = "spc_orvan_loyal_multi";
    static constexpr const char* kCalcItemBalance = "spc_orvan_calc_item_balance";
    // The server's own table of the points each document and exchange has given the balances so far: kind
    // ("earned" or "exchanged"), map, pda, club, store, customer, loyal; key (kind, map, pda, club).
    static constexpr const char* kLoyaltyCountedTable = "server_loyal_counted";

    // Registers the procedures above (replacing those of the same names).
    static void registerProcedures(ProcedureRegistry& registry);

    static ns::Array refreshItemBalance(CentralDatabase& database, const ProcedureCall& call);
    static ns::Array refreshCustomer(CentralDatabase& database, const ProcedureCall& call);
    static ns::Array refreshCustomerTable(CentralDatabase& database, const ProcedureCall& call);
    static ns::Array customerDataTransfer(CentralDatabase& database, const ProcedureCall& call);
    static ns::Array loyalMulti(CentralDatabase& database, const ProcedureCall& call);
    static ns::Array calcItemBalance(CentralDatabase& database, const ProcedureCall& call);

    // Records every document and exchange of the database as already counted in the balances, when nothing is
    // recorded yet: the balances a database is given (the demo's) already hold the points of its documents.
    static void countLoyaltyOfAllDocuments(CentralDatabase& database);
};

}  // namespace devserver
