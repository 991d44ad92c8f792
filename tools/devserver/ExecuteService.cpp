#include "ExecuteService.h"

#include <atomic>
#include <chrono>
#include <vector>

#include "CentralDatabase.h"
#include "ChangeLog.h"
#include "ProcedureRegistry.h"
#include "SqlDialect.h"
#include "ns/Crypto.h"
#include "ns/JSON.h"
#include "ns/Strings.h"

namespace devserver {

namespace {

ExecuteOutcome failure(std::int64_t detail, std::string text) {
    ExecuteOutcome outcome;
    outcome.errorCode = ExecuteOutcome::kSqlErrorCode;
    outcome.errorDetail = detail;
    outcome.errorText = std::move(text);
    return outcome;
}

// The arguments as a JSON list of [name, value] pairs (data as hexadecimal text).
std::string argumentsJson(const std::vector<ProcedureArgument>& arguments) {
    ns::Array list;
    for (const auto& a : arguments) {
        // A pass key is a secret: the record of the call keeps that it was given, never the key.
        if (ns::compare(a.name, "passkey", ns::CompareOptions::caseInsensitive) == ns::ComparisonResult::orderedSame) {
            list.push_back(ns::Value::array({ns::Value(a.name), ns::Value("(not recorded)")}));
            continue;
        }
        const ns::Value value = a.value.isData() ? ns::Value(ns::hexString(a.value.data())) : a.value;
        list.push_back(ns::Value::array({ns::Value(a.name), value}));
    }
    return ns::JSON::serialize(ns::Value(std::move(list))).value_or("[]");
}

std::atomic<std::int64_t> g_busyNanoseconds{0};

std::int64_t steadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

double ExecuteService::busySeconds() { return static_cast<double>(g_busyNanoseconds.load()) * 1e-9; }

ExecuteService::BusyScope::BusyScope() : m_startNanoseconds(steadyNanoseconds()) {}

ExecuteService::BusyScope::~BusyScope() { g_busyNanoseconds += steadyNanoseconds() - m_startNanoseconds; }

ExecuteOutcome ExecuteService::run(std::string_view sql, const ns::Value& terminal, bool answerRows) {
    std::vector<ServerStatement> statements;
    try {
        statements = SqlDialect::translate(sql);
    } catch (const DialectError& e) {
        return failure(0, e.what());
    }
    std::vector<Procedure> procedures(statements.size());
    for (std::size_t i = 0; i < statements.size(); ++i) {
        if (statements[i].kind != ServerStatement::Kind::Procedure) continue;
        auto procedure = m_procedures.find(statements[i].procedure);
        if (!procedure) return failure(0, "Could not find stored procedure '" + statements[i].procedure + "'.");
        procedures[i] = std::move(*procedure);
    }

    const ns::Value device = terminal.isString() ? terminal : ns::Value::null();
    ExecuteOutcome outcome;
    try {
        m_database.transaction([&] {
            ChangeLog::setTerminal(m_database, device);
            const std::string now =
                m_database.query(std::string("SELECT ") + ChangeLog::kNowExpression).scalar().stringValue();
            for (std::size_t i = 0; i < statements.size(); ++i) {
                const ServerStatement& statement = statements[i];
                QueryResult result;
                ns::Array procedureRows;
                switch (statement.kind) {
                    // A packet repeats a few statement shapes with different values: each shape is compiled
                    // once (with its table's change-log triggers), not once per statement.
                    case ServerStatement::Kind::Sql: {
                        CentralDatabase::Restriction restriction(m_database);
                        result = m_database.queryByShape(statement.sql);
                        break;
                    }
                    case ServerStatement::Kind::GuardedInsert: {
                        CentralDatabase::Restriction restriction(m_database);
                        if (m_database.queryByShape(statement.guard).rows.empty())
                            m_database.queryByShape(statement.sql);
                        break;
                    }
                    case ServerStatement::Kind::Procedure: {
                        ProcedureCall call{statement.procedure, statement.arguments, device, now};
                        m_database.query(
                            "INSERT INTO server_procedure_call (name, arguments, terminal, call_date) "
                            "VALUES (?1, ?2, ?3, ?4)",
                            {ns::Value(call.name), ns::Value(argumentsJson(call.arguments)), device, ns::Value(now)});
                        procedureRows = procedures[i](m_database, call);
                        break;
                    }
                }
                if (!answerRows) continue;
                for (auto& r : result.rowDictionaries()) outcome.rows.push_back(std::move(r));
                for (auto& r : procedureRows) outcome.rows.push_back(std::move(r));
            }
            // Changes made outside requests (a shell, the test interface) are the server's own.
            ChangeLog::setTerminal(m_database, ns::Value::null());
        });
    } catch (const SqlError& e) {
        return failure(e.code(), e.what());
    } catch (const std::exception& e) {
        return failure(0, e.what());
    }
    outcome.success = true;
    return outcome;
}

}  // namespace devserver
