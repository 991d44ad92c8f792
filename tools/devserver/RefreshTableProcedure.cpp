// spc_orvan_refresh_table: the statements that recreate one row of a table on a device (see ServerProcedures.h).
#include <algorithm>
#include <string>
#include <vector>

#include "CentralDatabase.h"
#include "ChangeLog.h"
#include "ProcedureRegistry.h"
#include "ServerProcedures.h"
#include "ns/Strings.h"

namespace devserver {

namespace {

// Accepts ASCII letters, digits and underscores only, so "dbo.Orders" fails on its dot and an
// accented letter fails on its bytes.
bool isPlainName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// A text argument: nullopt when the call does not give it (or gives NULL); any other kind of value is refused.
std::optional<std::string> textArgument(const ProcedureCall& call, const char* name) {
    const ns::Value& value = call.argument(name);
    if (value.isNull()) return std::nullopt;
    if (!value.isString()) throw SqlError(std::string("@") + name + " must be a text", 1);
    return value.string();
}

}  // namespace

// Checks the arguments, selects the matching rows as insert statements and numbers them. All
// refusals are thrown before the rows are read; a key that matches no row is not an error and
// gives an empty array.
ns::Array ServerProcedures::refreshTable(CentralDatabase& database, const ProcedureCall& call) {
    const std::optional<std::string> table = textArgument(call, "tbname");
    // The order matters: the first test protects the dereferences after it, and the name is
    // checked before shapeOf() gets it.
    if (!table || !isPlainName(*table) || !ChangeLog::isDataTable(*table))
        throw SqlError("@tbname is not a table: " + table.value_or("NULL"), 1);
    const TableShape shape = ChangeLog::shapeOf(database, *table);
    if (shape.columns.empty()) throw SqlError("no such table: " + *table, 1);
    if (shape.keyColumns.empty()) throw SqlError("table has no primary key: " + *table, 1);

    const std::optional<std::string> key = textArgument(call, "keyvalue");
    if (!key || ns::isBlank(*key)) throw SqlError("@keyvalue is required", 1);
    std::optional<std::string> key2 = textArgument(call, "keyvalue2");
    // A blank second key counts as not given, so it widens the selection to the first column
    // instead of matching blank values.
    if (key2 && ns::isBlank(*key2)) key2.reset();
    if (key2 && shape.keyColumns.size() < 2) throw SqlError("table has one key column: " + *table, 1);

    // The key's leading columns: every row of a longer key that begins with the values given.
    std::string where = sqlIdentifier(shape.keyColumns[0]) + " = ?1";
    // The values are bound in the order of the placeholders and never become part of the SQL text;
    // only the column and table names are joined in, through sqlIdentifier().
    std::vector<ns::Value> values{ns::Value(*key)};
    if (key2) {
        where += " AND " + sqlIdentifier(shape.keyColumns[1]) + " = ?2";
        values.push_back(ns::Value(*key2));
    }
    // Sorting by all key columns, not just those given, fixes the order of the rows and with it
    // their LogId.
    std::string order;
    for (const auto& column : shape.keyColumns) order += (order.empty() ? "" : ", ") + sqlIdentifier(column);
    const QueryResult rows = database.query("SELECT " + ChangeLog::insertExpression(shape, "") + " FROM " +
                                                sqlIdentifier(*table) + " WHERE " + where + " ORDER BY " + order,
                                            values);
    // Read once, so all rows of the answer carry the same InsDate.
    const ns::Value now = database.query(std::string("SELECT ") + ChangeLog::kNowExpression).scalar();
    ns::Array out;
    // Counts from 1 within each call: three rows get 1, 2 and 3, and the next call starts at 1
    // again.
    std::int64_t logId = 0;
    for (const auto& r : rows.rows) {
        ns::Dictionary d;
        d[ns::Value("Statement")] = r[0];
        d[ns::Value("LogId")] = ns::Value(static_cast<long long>(++logId));
        d[ns::Value("InsDate")] = now;
        out.push_back(ns::Value(std::move(d)));
    }
    return out;
}

}  // namespace devserver
