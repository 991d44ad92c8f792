// The procedures the development web service knows from the start.
//
// - "spc_<version>_synchronization" (any version word): the changes a device fetches. Arguments: @tbname (the
//   module), @lastid (the last log id the device holds for it), @maxline (most rows, 2000 when missing or below
//   1), @pda (the device); the others a device sends (@lastdate, @version_..., @store, ...) are accepted and not
//   used. Answers the server_log rows with log_id > @lastid whose table belongs to the module and that another
//   device or the server itself caused, in log_id order: {"Statement", "LogId", "InsDate"}.
//   A table belongs to the modules that server_module names for it, and to "log_other" when it names none.
//   The module "log_initial" answers the initial download instead (see initialDownload).
// - "spc_orvan_noop" (a generic one for upgrade PROCEDURE lines and manual tests): answers no rows.
// - the customer refresh and data transfer, the item-balance refresh and the recalculations after a send
//   ("spc_orvan_loyal_multi", "spc_orvan_calc_item_balance"): see DeviceRefreshProcedures.h.
// - "spc_orvan_report_customer_term_trace": the consent history of a customer (@customer; the session arguments
//   @version_orvan, @dbversion, @pda, @store, @iuser are accepted and not used). One row per customer_term_trace row
//   of the customer, newest curdate first: its "Statement" holds the fields "<number>[:]<value>" joined by "[;]"
//   (1 store, 2 curdate as "yyyy-MM-dd HH:mm:ss", 3 iuser, 4 term_param, 5 term, 6 term_loyalty_policy,
//   7 term_policy, 8 communication_param, 9 communication_preferred, 10 accepted_loyalty, 11 accepted_term,
//   12 accepted_sign, 13 updated_columns, 14-16 accepted_variable1-3, 17-19 term_variable1-3 of the row's
//   term_param); NULL values are left out, numbers are written with a "." decimal point. No rows for a missing or
//   empty @customer.
// - "spc_orvan_setup_iuser": the statements that bring a device's iuser and userstore rows of one user (@iuser) up
//   to date: the user's row unless @dbupddateuser is given and the row is not newer, and, unless
//   @dbupddateuserstore is given and no assignment is newer, a delete of the user's assignments followed by the
//   current ones, with the rows of the stores they name (a device not yet set up offers them at the shift's
//   start). Nothing for a user the server does not know. Rows {"Statement", "LogId", "InsDate"}, statements
//   without a marker block (the device runs them as they come).
// - "spc_orvan_balance_per_item": the stock of one item (@item) in every store that has a balance row for it (the
//   session arguments are accepted and not used), stores by code. Each row's "Statement" holds the fields
//   "<number>[:]<value>" joined by "[;]": 1 the row's number in the answer, 2 "STORE", 3 the store code, 4 the
//   store's descr (left out when unknown), 5 the stock qty_inventory + imp_qty - exp_qty (empty ones 0) with a "."
//   decimal point, 6 nothing. No rows for a missing or empty @item.
// - "spc_orvan_refresh_item_pricelist_collection": the statements that bring a device's collection prices of one
//   store (@store) up to date: an INSERT OR REPLACE of each item_pricelist_collection row of the store whose
//   dbupddate is later than @dbupddate (every row of the store when @dbupddate is missing), by dbupddate then key.
//   The session arguments are accepted and not used. Rows {"Statement", "LogId", "InsDate"}; none for a missing or
//   empty @store.
//
// Every call of every procedure is also recorded in server_procedure_call by the request executor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ns/Value.h"

namespace devserver {

class CentralDatabase;
class ProcedureRegistry;
struct ProcedureCall;

class ServerProcedures {
public:
    static constexpr const char* kNoopProcedure = "spc_orvan_noop";
    static constexpr const char* kSetupIuserProcedure = "spc_orvan_setup_iuser";
    static constexpr const char* kInitialModule = "log_initial";
    static constexpr const char* kInitialCompleted = "log_initial_completed";
    static constexpr std::int64_t kDefaultMaxLine = 2000;

    // Registers the procedures above, and a procedure that answers no rows for each of `extraNames` that is not
    // registered yet (the names of the upgrade PROCEDURE lines).
    static void registerBuiltIns(ProcedureRegistry& registry, const std::vector<std::string>& extraNames = {});

    static constexpr const char* kCustomerTermTraceReport = "spc_orvan_report_customer_term_trace";

    static ns::Array synchronization(CentralDatabase& database, const ProcedureCall& call);
    static ns::Array setupIuser(CentralDatabase& database, const ProcedureCall& call);

    // The current rows of every data table, tables by name and rows in storage order, as
    // "|-|<tb>t</tb>|-|INSERT OR REPLACE INTO t (...) VALUES (...)" statements numbered 1..N (the LogId), followed by
    // number N+1: the statement that stores the synchro_status row ('log_initial_completed',
    // 'log_initial_completed', 'GET', status 1) on the device, which ends its initial download. Answers the numbers
    // above lastId, at most maxLine of them.
    // The consent history report (see above). Throws SqlError when the central database lacks the tables.
    static ns::Array customerTermTraceReport(CentralDatabase& database, const ProcedureCall& call);

    // Item balances across stores (see above). Throws SqlError when the central database lacks the tables.
    static constexpr const char* kBalancePerItem = "spc_orvan_balance_per_item";
    static ns::Array balancePerItem(CentralDatabase& database, const ProcedureCall& call);

    // Document field unlock (documents): whether @key2 (a field) of document type @key may be unlocked with
    // @passkey. One row whose "Statement" is "1" when the policy row of that type and field has that non-empty
    // pass key, else "0". The session arguments are accepted and not used.
    static constexpr const char* kPolicyUnlock = "spc_orvan_policy";
    static ns::Array policyUnlock(CentralDatabase& database, const ProcedureCall& call);
    // Collection prices of a store (see above). Throws SqlError when the central database lacks the table.
    static constexpr const char* kRefreshItemPricelistCollection = "spc_orvan_refresh_item_pricelist_collection";
    static ns::Array refreshItemPricelistCollection(CentralDatabase& database, const ProcedureCall& call);
    // ---- Campaigns ----
    // "spc_orvan_campaign_customers": a mini campaign's customer selection (@campaign, @club; the session arguments
    // and further criteria are accepted, @freevalue1 is echoed). One row per active customer with an active
    // membership of @club, by customer code: "1[:]<customer>[;]2[:]<@freevalue1, or the customer's last name>". No rows
    // for a missing @club. @club and @freevalue1 are criteria, read as the server reads them (their doubled quotes
    // mean one quote, FreeReportProcedures::criterionText).
    static constexpr const char* kCampaignCustomers = "spc_orvan_campaign_customers";
    static ns::Array campaignCustomers(CentralDatabase& database, const ProcedureCall& call);

    // "spc_orvan_initialization": a device's first data of one module (@tbname): for every data table that
    // server_module puts into the module (tables by name), an INSERT OR REPLACE of each row, in key order, without
    // a marker block (the device runs them as they come). In a store's modules ("log_master_store",
    // "log_update_store", "log_notif", "log_send", "log_customer", "log_other", "log_at", "log_campaign",
    // "log_agenda") a table with a store column gives only the rows of @store and the rows without a store. The
    // tables of "log_customer" leave out the customers without an initial store (the online shop's) and their rows
    // (storeCustomersCondition), here and in the initial download: a device downloads them from a search. The
    // answer ends with the statement that sets the device's GET position of the module (its synchro_status row,
    // packet = tbname = the module) to the module's greatest log id now (logPositionOfModule): the changes up to it
    // are in the first data, and a synchronisation that replayed them would overwrite what the employee saved
    // since. A device whose row of the module has a position already goes on from it (positionStatement). The session
    // arguments are accepted and not used. Rows {"Statement", "LogId" 1..N, "InsDate"}; none for a missing or empty
    // module, or one that server_module does not know (other than the default module).
    static constexpr const char* kInitialization = "spc_orvan_initialization";
    static ns::Array initialization(CentralDatabase& database, const ProcedureCall& call);

    // "spc_orvan_refresh_table": the statements that recreate one row on a device: an INSERT OR REPLACE of each row
    // of @tbname whose first key column is @keyvalue (and second @keyvalue2, when given), in key order, without a
    // marker block. @tbname must be a plain name (letters, digits, "_") of a data table with a primary key, the
    // key values texts; anything else is refused. The session arguments are accepted and not used. Rows
    // {"Statement", "LogId" 1..N, "InsDate"}; none when the server has no such row.
    static constexpr const char* kRefreshTable = "spc_orvan_refresh_table";
    static ns::Array refreshTable(CentralDatabase& database, const ProcedureCall& call);

    static ns::Array initialDownload(CentralDatabase& database, std::int64_t lastId, std::int64_t maxLine);

    // The condition that a row "l" of server_log belongs to a module: its table is one that server_module puts
    // into the module, or the module is the default one and server_module names the table for none. The module
    // is the parameter ?moduleParameter, the default module's name the one after it.
    static std::string logRowOfModule(int moduleParameter);
    // The greatest log id of the module's rows in server_log (0 when it has none): where the synchronisation of
    // the module stands now.
    static std::int64_t logPositionOfModule(CentralDatabase& database, const std::string& module);

    // The condition that leaves the online shop's customers (no initial store) out of a table of the customers'
    // module ("log_customer"): "" for any other table, or when the customer table has no initial store. What it
    // reads of the database besides the table's own columns is read once (storeCustomersModule) for a walk over
    // many tables within one request.
    struct StoreCustomersModule {
        bool customersHaveInitialStore{false};
        std::vector<std::string> tables;  // the customers' module's
    };
    static StoreCustomersModule storeCustomersModule(CentralDatabase& database);
    static std::string storeCustomersCondition(CentralDatabase& database, const StoreCustomersModule& module,
                                               const std::string& table);
};

}  // namespace devserver
