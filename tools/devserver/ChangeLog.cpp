#include "ChangeLog.h"

#include <algorithm>
#include <array>

#include "CentralDatabase.h"
#include "DeviceRefreshProcedures.h"
#include "IdentityProvider.h"

namespace devserver {

namespace {

constexpr const char* kTriggerPrefix = "server_log_";

constexpr std::array kServerTables = {ChangeLog::kLogTable,
                                      ChangeLog::kModuleTable,
                                      ChangeLog::kProcedureCallTable,
                                      ChangeLog::kVersionTable,
                                      ChangeLog::kContextTable,
                                      IdentityProvider::kStateTable,
                                      DeviceRefreshProcedures::kLoyaltyCountedTable};

// The server's own SQL quotes the names it reads; the statements for devices keep names bare, as the device's
// statement builders write them.
std::string valueOf(std::string_view prefix, const std::string& column) {
    return "quote(" + std::string(prefix) + sqlIdentifier(column) + ")";
}

// Joins fixed texts and SQL expressions into one concatenation expression; consecutive texts are merged.
class Concatenation {
public:
    void text(std::string_view t) { m_pending += t; }
    void expression(const std::string& e) {
        flushText();
        m_parts.push_back(e);
    }
    std::string str() {
        flushText();
        std::string out;
        for (std::size_t i = 0; i < m_parts.size(); ++i) out += (i ? " || " : "") + m_parts[i];
        return out.empty() ? "''" : out;
    }

private:
    void flushText() {
        if (!m_pending.empty()) m_parts.push_back(sqlLiteral(m_pending));
        m_pending.clear();
    }
    std::vector<std::string> m_parts;
    std::string m_pending;
};

// The columns that identify a row: the key, or all columns when the table has none.
const std::vector<std::string>& matchColumns(const TableShape& shape) {
    return shape.keyColumns.empty() ? shape.columns : shape.keyColumns;
}

void appendWhere(Concatenation& c, const TableShape& shape, std::string_view oldPrefix) {
    const char* op = shape.keyColumns.empty() ? " IS " : " = ";
    c.text(" WHERE ");
    bool first = true;
    for (const auto& column : matchColumns(shape)) {
        if (!first) c.text(" AND ");
        first = false;
        c.text(column + op);
        c.expression(valueOf(oldPrefix, column));
    }
}

std::string triggerName(const std::string& table, const char* action) {
    return sqlIdentifier(std::string(kTriggerPrefix) + table + "_" + action);
}

}  // namespace

void ChangeLog::createServerTables(CentralDatabase& database) {
    database.execute(
        "CREATE TABLE IF NOT EXISTS server_log (log_id INTEGER PRIMARY KEY AUTOINCREMENT, tbname TEXT NOT NULL, "
        "statement TEXT NOT NULL, ins_date TEXT NOT NULL, pda TEXT);"
        "CREATE INDEX IF NOT EXISTS server_log_tbname ON server_log (tbname, log_id);"
        "CREATE TABLE IF NOT EXISTS server_module (module TEXT NOT NULL, tbname TEXT NOT NULL, "
        "PRIMARY KEY (module, tbname));"
        "CREATE TABLE IF NOT EXISTS server_procedure_call (call_id INTEGER PRIMARY KEY AUTOINCREMENT, "
        "name TEXT NOT NULL, arguments TEXT NOT NULL, terminal TEXT, call_date TEXT NOT NULL);"
        "CREATE TABLE IF NOT EXISTS server_version (version TEXT PRIMARY KEY, applied_date TEXT NOT NULL);"
        "CREATE TABLE IF NOT EXISTS server_context (id INTEGER PRIMARY KEY CHECK (id = 1), pda TEXT);"
        "INSERT OR IGNORE INTO server_context (id, pda) VALUES (1, NULL);"
        "CREATE TABLE IF NOT EXISTS server_identity_state (username TEXT PRIMARY KEY, state TEXT NOT NULL);"
        "CREATE TABLE IF NOT EXISTS server_loyal_counted (kind TEXT NOT NULL, map INTEGER NOT NULL, pda TEXT NOT NULL, "
        "club TEXT NOT NULL, store TEXT, customer TEXT, loyal NUMERIC, PRIMARY KEY (kind, map, pda, club));"
        "CREATE INDEX IF NOT EXISTS server_loyal_counted_customer ON server_loyal_counted (customer);");
}

bool ChangeLog::isDataTable(std::string_view table) {
    if (table.empty() || table.rfind("sqlite_", 0) == 0 || table == "synchro_status") return false;
    if (table.size() >= 4 && table.substr(table.size() - 4) == "_log") return false;
    return std::find(kServerTables.begin(), kServerTables.end(), table) == kServerTables.end();
}

std::vector<std::string> ChangeLog::dataTables(CentralDatabase& database) {
    std::vector<std::string> out;
    const auto result = database.query("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    for (const auto& row : result.rows)
        if (isDataTable(row[0].string())) out.push_back(row[0].string());
    return out;
}

TableShape ChangeLog::shapeOf(CentralDatabase& database, const std::string& table) {
    TableShape shape;
    shape.name = table;
    const auto info = database.query("PRAGMA table_info(" + sqlIdentifier(table) + ")");
    std::vector<std::pair<std::int64_t, std::string>> keys;
    for (const auto& row : info.rows) {  // cid, name, type, notnull, dflt_value, pk
        shape.columns.push_back(row[1].string());
        if (row[5].integerValue() > 0) keys.emplace_back(row[5].integerValue(), row[1].string());
    }
    std::sort(keys.begin(), keys.end());
    for (auto& key : keys) shape.keyColumns.push_back(key.second);
    return shape;
}

namespace {
void dropTriggersInTransaction(CentralDatabase& database, std::string_view prefix) {
    const auto result = database.query("SELECT name FROM sqlite_master WHERE type = 'trigger' AND substr(name, 1, ?1) = ?2",
                                       {ns::Value(static_cast<long long>(prefix.size())), ns::Value(std::string(prefix))});
    for (const auto& row : result.rows) database.execute("DROP TRIGGER IF EXISTS " + sqlIdentifier(row[0].string()));
}
}  // namespace

void ChangeLog::dropTriggers(CentralDatabase& database) {
    database.transaction([&] { dropTriggersInTransaction(database, kTriggerPrefix); });
}

void ChangeLog::createTriggers(CentralDatabase& database) {
    database.transaction([&] { createTriggersInTransaction(database); });
}

void ChangeLog::createTriggersInTransaction(CentralDatabase& database) {
    dropTriggersInTransaction(database, kTriggerPrefix);
    for (const auto& table : dataTables(database)) {
        const TableShape shape = shapeOf(database, table);
        if (shape.columns.empty()) continue;
        const std::string marker = sqlLiteral(markerBlock(table));
        const struct {
            const char* action;
            const char* event;
            std::string statement;
        } triggers[] = {
            {"insert", "INSERT", insertExpression(shape, "NEW.")},
            {"update", "UPDATE", updateExpression(shape, "NEW.", "OLD.")},
            {"delete", "DELETE", deleteExpression(shape, "OLD.")},
        };
        for (const auto& t : triggers) {
            database.execute("CREATE TRIGGER " + triggerName(table, t.action) + " AFTER " + t.event + " ON " +
                             sqlIdentifier(table) +
                             " BEGIN INSERT INTO server_log (tbname, statement, ins_date, pda) VALUES (" +
                             sqlLiteral(table) + ", " + marker + " || " + t.statement + ", " + kNowExpression +
                             ", (SELECT pda FROM server_context WHERE id = 1)); END");
        }
    }
}

std::string ChangeLog::markerBlock(std::string_view table) { return "|-|<tb>" + std::string(table) + "</tb>|-|"; }

std::string ChangeLog::insertExpression(const TableShape& shape, std::string_view rowPrefix) {
    Concatenation c;
    // The device rewrites "(id" to "(rowid" in the statements it fetches; a first column whose name only begins
    // with "id" is written after a blank so that it keeps its own name there.
    const bool shield = !shape.columns.empty() && shape.columns.front().rfind("id", 0) == 0;
    c.text("INSERT OR REPLACE INTO " + shape.name + (shield ? " ( " : " ("));
    for (std::size_t i = 0; i < shape.columns.size(); ++i) c.text((i ? ", " : "") + shape.columns[i]);
    c.text(") VALUES (");
    for (std::size_t i = 0; i < shape.columns.size(); ++i) {
        if (i) c.text(", ");
        c.expression(valueOf(rowPrefix, shape.columns[i]));
    }
    c.text(")");
    return c.str();
}

std::string ChangeLog::updateExpression(const TableShape& shape, std::string_view newPrefix,
                                        std::string_view oldPrefix) {
    Concatenation c;
    c.text("UPDATE " + shape.name + " SET ");
    for (std::size_t i = 0; i < shape.columns.size(); ++i) {
        c.text((i ? ", " : "") + shape.columns[i] + " = ");
        c.expression(valueOf(newPrefix, shape.columns[i]));
    }
    appendWhere(c, shape, oldPrefix);
    return c.str();
}

std::string ChangeLog::deleteExpression(const TableShape& shape, std::string_view oldPrefix) {
    Concatenation c;
    c.text("DELETE FROM " + shape.name);
    appendWhere(c, shape, oldPrefix);
    return c.str();
}

void ChangeLog::setTerminal(CentralDatabase& database, const ns::Value& terminal) {
    database.query("UPDATE server_context SET pda = ?1 WHERE id = 1",
                   {terminal.isString() ? terminal : ns::Value::null()});
}

}  // namespace devserver
