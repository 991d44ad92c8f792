/*
 * Turns a table and its column values into SQL text as they are handed over, so building the
 * statement only joins strings that were already checked.
 */
#include "orm/NEBSqlInsertStatement.h"

void NEBSqlInsertStatement::into(const ns::Value& table) { m_table = NEBSqlExpression::prepareIdentifier(table); }

void NEBSqlInsertStatement::columnValue(const ns::Value& column, const ns::Value& value,
                                        const ns::DateFormatter* dateFormatter) {
    std::string name = NEBSqlExpression::prepareIdentifier(column);
    // Both texts are ready before the map is touched, so a raise leaves an earlier value in place.
    // The trimmed name is the key: "t . a" and "t.a" share one entry.
    m_columns.insert_or_assign(std::move(name), NEBSqlExpression::prepareValue(value, dateFormatter));
}

std::string NEBSqlInsertStatement::statement() const {
    std::string out;
    out.reserve(64 + 24 * m_columns.size());
    out += " INSERT INTO ";
    out += m_table.value_or("(null)");
    out += ' ';
    if (!m_columns.empty()) {
        std::string values;
        values.reserve(16 * m_columns.size());
        out += '(';
        bool first = true;
        // One pass fills both lists, keeping names and values paired: b=2 then a=1 gives "(a, b)
        // VALUES (1, 2)".
        for (const auto& [name, value] : m_columns) {
            if (!first) {
                out += ", ";
                values += ", ";
            }
            first = false;
            out += name;
            values += value;
        }
        out += ") VALUES (";
        out += values;
        out += ')';
    }
    out += ';';
    return out;
}
