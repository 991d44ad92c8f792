/*
 * Collects the parts of an SQL UPDATE and joins them into text on demand. Assignments are rendered
 * to strings as they are added, while conditions and ordering gather in their own helper objects.
 * The setters may run in any order, because statement() alone fixes the clause order and can be
 * called repeatedly.
 */
#include "orm/NEBSqlUpdateStatement.h"

void NEBSqlUpdateStatement::table(const ns::Value& table) { m_table = NEBSqlExpression::prepareIdentifier(table); }

void NEBSqlUpdateStatement::columnValue(std::string_view column, const ns::Value& value,
                                        const ns::DateFormatter* dateFormatter) {
    // Preparing comes before the push, so an exception here leaves m_columns unchanged.
    const std::string prepared = NEBSqlExpression::prepareValue(value, dateFormatter);
    std::string text;
    // The 3 is the length of " = ".
    text.reserve(column.size() + 3 + prepared.size());
    text += column;
    text += " = ";
    text += prepared;
    m_columns.push_back(std::move(text));
}

void NEBSqlUpdateStatement::whereBlock(std::string_view enclosure, std::string_view connector) {
    m_where.addBlock(enclosure, connector);
}

void NEBSqlUpdateStatement::whereOperatorColumn(const ns::Value& left, std::string_view op, const ns::Value& right,
                                                std::string_view connector) {
    m_where.addColumnCondition(left, op, right, connector);
}

void NEBSqlUpdateStatement::whereOperatorValue(const ns::Value& column, std::string_view op, const ns::Value& value,
                                               std::string_view connector) {
    m_where.addValueCondition(column, op, value, {}, connector);
}

void NEBSqlUpdateStatement::whereOperatorValue(const ns::Value& column, std::string_view op, const ns::Value& value,
                                               const ns::DateFormatter* dateFormatter, std::string_view connector) {
    // The same formatter fills all three slots, so both BETWEEN bounds format dates like a plain
    // comparison.
    m_where.addValueCondition(column, op, value, {dateFormatter, dateFormatter, dateFormatter}, connector);
}

std::string NEBSqlUpdateStatement::statement() const {
    std::string out;
    out.reserve(128 + 24 * m_columns.size());
    out += "UPDATE ";
    out += m_table.value_or("(null)");
    out += " SET ";
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        // No comma precedes the first assignment: two entries give "a = 1, b = 2".
        if (i) out += ", ";
        out += m_columns[i];
    }
    // Without this check, an update with no conditions would end in a bare WHERE.
    if (!m_where.empty()) {
        out += " WHERE ";
        m_where.appendTo(out);
    }
    m_ordering.appendTo(out);
    out += ';';
    return out;
}
