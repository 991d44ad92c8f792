// Runs the SQL text of one execute request on the central database.
//
// The text is translated first (SqlDialect) and every procedure it calls is looked up; a statement that is not
// accepted, or a procedure that is not registered, fails the request before anything runs. Then all statements
// run in one transaction, with the request's device recorded as the cause of the changes (so the change log
// does not send a device its own changes back). Any failure rolls the whole request back, so a device that sends
// a packet again after a failure applies it exactly once; and a packet sent again after a success applies
// harmlessly (guarded inserts skip existing keys, updates and deletes repeat).
//
// Client statements may only read and write rows; every procedure call is recorded in server_procedure_call.
// Thread-safe: requests run one at a time on the central database.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ns/Value.h"

namespace devserver {

class CentralDatabase;
class ProcedureRegistry;

struct ExecuteOutcome {
    // The error code of every failure: the request's SQL was refused or failed.
    static constexpr std::int64_t kSqlErrorCode = 2;

    bool success{false};
    ns::Array rows;               // on success: the rows of the SELECTs and procedures, in order
    std::int64_t errorCode{0};    // on failure
    std::int64_t errorDetail{0};  // on failure: the database's result code, 0 for a refusal
    std::string errorText;        // on failure: the database's message or the refusal
};

class ExecuteService {
public:
    ExecuteService(CentralDatabase& database, ProcedureRegistry& procedures)
        : m_database(database), m_procedures(procedures) {}

    // Runs the text for the device (a string, or null). With answerRows false the rows are dropped (a "nonquery").
    ExecuteOutcome run(std::string_view sql, const ns::Value& terminal, bool answerRows);

    // The time the services of the process have spent handling execute requests so far, in seconds: every
    // BusyScope's time (the web service opens one over a request's whole handling: its signature, reading its body,
    // running it and writing the answer). What a benchmark subtracts to tell a device's share of a request from the
    // service's. Thread-safe.
    static double busySeconds();

    // Adds the time from its creation to its end to busySeconds().
    class BusyScope {
    public:
        BusyScope();
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;
        ~BusyScope();

    private:
        std::int64_t m_startNanoseconds;
    };

private:
    CentralDatabase& m_database;
    ProcedureRegistry& m_procedures;
};

}  // namespace devserver
