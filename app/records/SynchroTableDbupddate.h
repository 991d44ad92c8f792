// SynchroTableDbupddate: per customer and table, the server's last update time of that customer's rows in that
// table (table "synchro_table_dbupddate", key tbkey + tbname; main data source; no change log). The rows arrive
// among the statements the server sends; the application only reads them, to ask the server for newer rows only:
//
//     ns::Error error;
//     std::optional<std::vector<std::string>> statements =
//         SynchroTableDbupddate::getStatementsForRefreshProcedureForCustomer("C1", &error);
//     bool ran = SynchroTableDbupddate::callRefreshProcedureForTable("customer_loyal", "C1");
//
// The refresh operations ask the server synchronously (they block until it answers): call them off the main thread.
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ns/Date.h"
#include "ns/Error.h"
#include "orm/NEBOrmModel.h"

#define SYNCHRO_TABLE_DBUPDDATE_COLUMNS(X) \
    X(tbkey, setTbkey, NSString)           \
    X(tbname, setTbname, NSString)         \
    X(dbupddate, setDbupddate, NSDate)

class SynchroTableDbupddate : public NEBOrmModel {
    NEB_RECORD(SynchroTableDbupddate, NEBOrmModel, SYNCHRO_TABLE_DBUPDDATE_COLUMNS)

public:
    // The customer's rows, in the order read; empty for an empty code.
    static std::vector<std::shared_ptr<SynchroTableDbupddate>> fetchDbupddateForCustomer(const std::string& customer);
    // The dbupddate of the customer's row of that table; nullopt when there is none or it has no date.
    static std::optional<ns::Date> dbupddateForCustomer(const std::string& customer, const std::string& tbname);

    // The call of the server's refresh of all the customer's data: the session parameters, @customer, and one
    // "@dbupddate_<table>" with the stored date (milliseconds) for each of the customer's dated rows whose table
    // name is a plain name (letters, digits, "_"; others are left out). Every value is written through the server
    // literal writer.
    static std::string refreshProcedureTextForCustomer(const std::string& customer);
    // The call of the server's refresh of one table of the customer ("spc_orvan_refresh_customer_<table>"): the
    // same parameters, with the date of the table itself as "@dbupddate" and, for "pr_tran", the dates of
    // "pr_tran_master" and "pr_tran_detail" as "@dbupddate_master" and "@dbupddate_detail". Nullopt for a table name
    // that is not a plain name.
    static std::optional<std::string> refreshProcedureTextForTable(const std::string& tbname,
                                                                   const std::string& customer);

    // The statements the server answers for the calls above, to run locally; nullopt without an error for an empty
    // code (or table), a table name that is not a plain name, or while the synchronisation address is not
    // reachable; nullopt with the error when the request fails.
    static std::optional<std::vector<std::string>> getStatementsForRefreshProcedureForCustomer(
        const std::string& customer, ns::Error* error);
    static std::optional<std::vector<std::string>> getStatementsForRefreshProcedureForTable(const std::string& tbname,
                                                                                            const std::string& customer,
                                                                                            ns::Error* error);
    // Fetches the table's statements and runs them in one local transaction; true when they ran (false for empty
    // input, offline, a failed request, no statements or a failed statement).
    static bool callRefreshProcedureForTable(const std::string& tbname, const std::string& customer);
};
