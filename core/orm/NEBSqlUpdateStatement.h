// NEBSqlUpdateStatement: builds "UPDATE table SET a = 1, b = 'x' WHERE ... ORDER BY ... LIMIT n OFFSET n;".
//
// Names of the operations as in NEBSqlSelectStatement: table:, column:value:[withDateFormatter:] are table() and
// columnValue(); where:operator:column: is whereOperatorColumn, where:operator:value: whereOperatorValue (with a
// defaulted "AND" connector, or with a date formatter and a connector); the orderBy: family is orderBy(column
// [, descending[, nulls]]). Every operation checks what it is given and raises NEBSqlException at once, adding
// nothing; what was added before stays.
//
// A plain object for one thread at a time.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ns/Object.h"
#include "ns/Value.h"
#include "orm/NEBSqlExpression.h"
#include "orm/NEBSqlStatement.h"

class NEBSqlUpdateStatement : public ns::Object, public NEBSqlStatement, public NEBSqlDataManipulationCommand {
public:
    NEBSqlUpdateStatement() = default;

    // The table (an identifier); a later call replaces it.
    void table(const ns::Value& table);
    // Adds "column = value". The column name is written as given (the record layer passes its own column names);
    // the value is prepared with `dateFormatter` (not retained; nullptr for the database date-time format).
    void columnValue(std::string_view column, const ns::Value& value, const ns::DateFormatter* dateFormatter = nullptr);

    // Conditions as in NEBSqlSelectStatement. With a date formatter, the value of a plain comparison and both
    // BETWEEN bounds use it; IN lists use the database date-time format.
    void whereBlock(std::string_view enclosure, std::string_view connector = "AND");
    void whereOperatorColumn(const ns::Value& left, std::string_view op, const ns::Value& right,
                             std::string_view connector = "AND");
    void whereOperatorValue(const ns::Value& column, std::string_view op, const ns::Value& value,
                            std::string_view connector = "AND");
    void whereOperatorValue(const ns::Value& column, std::string_view op, const ns::Value& value,
                            const ns::DateFormatter* dateFormatter, std::string_view connector);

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

    // The UPDATE text ("(null)" stands for a table never set). Does not change the builder.
    std::string statement() const override;

private:
    std::optional<std::string> m_table;
    std::vector<std::string> m_columns;  // "column = value"
    NEBSqlConditionList m_where;
    NEBSqlOrdering m_ordering;
};
