// The server's change log: its own tables in the central database, and the triggers that record every change of
// a data table as the statement that repeats the change on a device.
//
// Server tables (never logged, never sent to devices):
//   server_log            log_id INTEGER PRIMARY KEY AUTOINCREMENT, tbname, statement, ins_date, pda
//   server_module         module, tbname: which tables a synchronisation module fetches
//   server_procedure_call call_id, name, arguments (JSON list of [name, value] pairs), terminal, call_date
//   server_version        version, applied_date: the version lists already applied
//   server_context        the one row whose pda the triggers copy: the device of the request being run
//   server_identity_state username, state: the identity provider's states of users (IdentityProvider)
//   server_loyal_counted  the points of each document already in the loyalty balances (DeviceRefreshProcedures)
//
// A data table is every other table, except the device-side change logs (names ending in "_log") and
// synchro_status. Each has three triggers that add a server_log row whose statement begins with the marker block
// "|-|<tb>TABLE</tb>|-|" and then repeats the change:
//   INSERT OR REPLACE INTO t (a, b) VALUES ('x', 1)
//   UPDATE t SET a = 'x', b = 1 WHERE k = 'old key'
//   DELETE FROM t WHERE k = 'old key'
// Values are written with SQLite's quote() (texts quoted with doubled quotes, blobs as X'..', NULL). The key is the
// table's primary key; a table without one is matched on all its columns (with IS, so NULLs match).
// Dates in ins_date and call_date are local time, "yyyy-MM-dd HH:mm:ss.SSS".
//
// The functions run on the given database and throw SqlError.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ns/Value.h"

namespace devserver {

class CentralDatabase;

struct TableShape {
    std::string name;
    std::vector<std::string> columns;     // in table order
    std::vector<std::string> keyColumns;  // primary key in key order; empty when the table has none
};

class ChangeLog {
public:
    static constexpr const char* kLogTable = "server_log";
    static constexpr const char* kModuleTable = "server_module";
    static constexpr const char* kProcedureCallTable = "server_procedure_call";
    static constexpr const char* kVersionTable = "server_version";
    static constexpr const char* kContextTable = "server_context";
    // The module of every table that no server_module row names.
    static constexpr const char* kDefaultModule = "log_other";
    // SQL expression of the current local time in the log's date format.
    static constexpr const char* kNowExpression = "strftime('%Y-%m-%d %H:%M:%f','now','localtime')";
    // An expression's value compared and ordered as a date: as text. A DATETIME column has numeric affinity, so
    // SQLite keeps a date text that looks like a number ("20260301") as a number and would compare it, and a
    // value compared with the column, as numbers; dates are compared as the texts they were written as.
    static std::string dateText(std::string_view expression) { return "CAST(" + std::string(expression) + " AS TEXT)"; }

    // Creates the server tables that are missing.
    static void createServerTables(CentralDatabase& database);

    // Whether a table of that name is a data table (see above). sqlite_ tables are never data tables.
    static bool isDataTable(std::string_view table);
    // The data tables of the database, sorted by name.
    static std::vector<std::string> dataTables(CentralDatabase& database);
    static TableShape shapeOf(CentralDatabase& database, const std::string& table);

    // Removes every trigger this class made, and makes the three triggers of every data table afresh (a table
    // may have gained columns since they were made). Each runs as one transaction: all triggers or none, and one
    // write to the disk instead of one per trigger (hundreds of them on a kept database at every start).
    static void dropTriggers(CentralDatabase& database);
    static void createTriggers(CentralDatabase& database);

    // "|-|<tb>TABLE</tb>|-|"
    static std::string markerBlock(std::string_view table);
    // SQL expressions whose value is the statement text of a row, without the marker block. The prefix qualifies
    // the column references: "NEW." and "OLD." in triggers, "" in a select over the table.
    static std::string insertExpression(const TableShape& shape, std::string_view rowPrefix);
    static std::string updateExpression(const TableShape& shape, std::string_view newPrefix,
                                        std::string_view oldPrefix);
    static std::string deleteExpression(const TableShape& shape, std::string_view oldPrefix);

    // Sets the device whose changes the triggers record (a string, or null for changes made centrally).
    static void setTerminal(CentralDatabase& database, const ns::Value& terminal);

private:
    // createTriggers' work, inside the transaction it opened.
    static void createTriggersInTransaction(CentralDatabase& database);
};

}  // namespace devserver
