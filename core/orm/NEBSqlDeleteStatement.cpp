/*
 * Collects a table, conditions and an ordering as prepared text, which statement() then joins in
 * the order SQL wants: table, WHERE, ORDER BY, LIMIT, OFFSET.
 */
#include "orm/NEBSqlDeleteStatement.h"

void NEBSqlDeleteStatement::table(const ns::Value& table) { m_table = NEBSqlExpression::prepareIdentifier(table); }

void NEBSqlDeleteStatement::whereBlock(std::string_view enclosure, std::string_view connector) {
    m_where.addBlock(enclosure, connector);
}

void NEBSqlDeleteStatement::whereOperatorColumn(const ns::Value& left, std::string_view op, const ns::Value& right,
                                                std::string_view connector) {
    m_where.addColumnCondition(left, op, right, connector);
}

void NEBSqlDeleteStatement::whereOperatorValue(const ns::Value& column, std::string_view op, const ns::Value& value,
                                               std::string_view connector) {
    m_where.addValueCondition(column, op, value, {}, connector);
}

std::string NEBSqlDeleteStatement::statement() const {
    std::string out;
    out.reserve(128);
    out += "DELETE FROM ";
    out += m_table.value_or("(null)");
    // WHERE is written only when there is a condition; without one, and without a limit, the
    // statement deletes all rows of the table.
    if (!m_where.empty()) {
        out += " WHERE ";
        m_where.appendTo(out);
    }
    m_ordering.appendTo(out);
    out += ';';
    return out;
}
