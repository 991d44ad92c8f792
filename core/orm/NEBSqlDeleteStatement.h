// NEBSqlDeleteStatement: builds "DELETE FROM table WHERE ... ORDER BY ... LIMIT n OFFSET n;".
//
// Names of the operations as in NEBSqlUpdateStatement, without a date formatter: dates in conditions are always
// written in the database date-time format. Every operation checks what it is given and raises NEBSqlException
// at once, adding nothing; what was added before stays.
//
// A plain object for one thread at a time.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "ns/Object.h"
#include "ns/Value.h"
#include "orm/NEBSqlExpression.h"
#include "orm/NEBSqlStatement.h"

class NEBSqlDeleteStatement : public ns::Object, public NEBSqlStatement, public NEBSqlDataManipulationCommand {
public:
    NEBSqlDeleteStatement() = default;

    // The table (an identifier); a later call replaces it.
    void table(const ns::Value& table);

    // Conditions as in NEBSqlSelectStatement.
    void whereBlock(std::string_view enclosure, std::string_view connector = "AND");
    void whereOperatorColumn(const ns::Value& left, std::string_view op, const ns::Value& right,
                             std::string_view connector = "AND");
    void whereOperatorValue(const ns::Value& column, std::string_view op, const ns::Value& value,
                            std::string_view connector = "AND");

    // As in NEBSqlSelectStatement.
    void orderBy(const ns::Value& column, bool descending = false, std::optional<std::string_view> nulls = {}) {
        m_ordering.addOrder(column, descending, nulls);
    }
    void orderBy(const ns::Value& column, const char* nulls) = delete;  // say orderBy(column, false, nulls)
    void limit(std::size_t limit) { m_ordering.setLimit(limit); }
    void limit(std::size_t limit, std::size_t offset) {
        m_ordering.setLimit(limit);
        m_ordering.setOffset(offset);
    }
    void offset(std::size_t offset) { m_ordering.setOffset(offset); }

    // The DELETE text ("(null)" stands for a table never set). Does not change the builder.
    std::string statement() const override;

private:
    std::optional<std::string> m_table;
    NEBSqlConditionList m_where;
    NEBSqlOrdering m_ordering;
};
