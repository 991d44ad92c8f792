// NEBSqlSelectStatement: builds the text of a SELECT from result columns, tables, joins, conditions, groupings,
// orderings, limits and compound parts, added in any order.
//
//     auto select = std::make_shared<NEBSqlSelectStatement>();
//     select->column("code");
//     select->column("descr");
//     select->from("store");
//     select->whereOperatorValue("code", "=", "A1");
//     select->orderBy("descr", true);
//     select->statement();  // "SELECT code, descr FROM store WHERE code = 'A1' ORDER BY descr DESC;"
//
// Names of the operations: a selector keyword that only adds a detail is an overload or a defaulted argument
// (from: / from:alias:, orderBy: / orderBy:descending: / orderBy:descending:nulls:, the connector: forms, whose
// default is "AND"). Where a later keyword changes what an argument means, the keywords up to it are joined:
// where:operator:column: is whereOperatorColumn (the other side is an identifier), where:operator:value: is
// whereOperatorValue (the other side is a value); likewise joinOnOperatorColumn / joinOnOperatorValue and
// groupByHavingOperatorColumn / groupByHavingOperatorValue. join: / join:alias: / join:type: /
// join:alias:type: are join(table), joinWithAlias(table, alias), joinWithType(table, type) and
// join(table, alias, type), since alias and type are both texts. orderBy:nulls: is orderBy(column, false, nulls).
//
// Identifiers and values are ns::Value as NEBSqlExpression describes them; a select statement object (wrapped in
// an ns::Value) may stand as a value or identifier and is written as a subquery. Every operation checks what it is
// given and raises NEBSqlException at once, adding nothing; what was added before stays.
//
// A plain object for one thread at a time; held by shared_ptr so that it can travel inside an ns::Value.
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

class NEBSqlSelectStatement : public ns::Object, public NEBSqlStatement, public NEBSqlDataManipulationCommand {
public:
    NEBSqlSelectStatement() = default;

    // ---- Result columns ----

    // Writes SELECT DISTINCT when set.
    void distinct(bool distinct) { m_distinct = distinct; }
    // The column list used while no column was added: "table.*" for a table ("t" and "t.*" alike), "*" for nil.
    // Drops the columns added so far. Raises for a bad identifier.
    void all(const ns::Value& table);
    // Adds a result column (an identifier), or "column AS alias".
    void column(const ns::Value& column);
    void column(const ns::Value& column, std::string_view alias);
    // Adds each entry as column() does; entries before a bad one stay added.
    void columns(const ns::Array& columns);

    // ---- Tables and joins ----

    // Adds a FROM table (an identifier, a subquery too), or "table alias".
    void from(const ns::Value& table);
    void from(const ns::Value& table, std::string_view alias);
    // Adds "TYPE JOIN table [alias]" (a blank alias adds none). No type means INNER, "," means CROSS; raises
    // "Invalid join type token provided." for a type not accepted.
    void join(const ns::Value& table) { join(table, {}, {}); }
    void joinWithAlias(const ns::Value& table, std::string_view alias) { join(table, alias, {}); }
    void joinWithType(const ns::Value& table, std::string_view type) { join(table, {}, type); }
    void join(const ns::Value& table, std::string_view alias, std::string_view type);
    // Constraints of the last join: "left OP right" (identifiers) or "column OP value" (values, dates always in
    // the database format) to its ON list, or a column to its USING list. Raise "Must declare a JOIN clause
    // before declaring a constraint." without a join, and "May not declare two different types of constraints
    // on a JOIN statement." when ON and USING would be mixed on one join.
    void joinOnOperatorColumn(const ns::Value& left, std::string_view op, const ns::Value& right,
                              std::string_view connector = "AND");
    void joinOnOperatorValue(const ns::Value& column, std::string_view op, const ns::Value& value,
                             std::string_view connector = "AND");
    void joinUsing(const ns::Value& column);

    // ---- WHERE ----

    // Opens "(" or closes ")" a group of conditions; the connector joins the group to what precedes it.
    void whereBlock(std::string_view enclosure, std::string_view connector = "AND");
    // "left OP right", both identifiers.
    void whereOperatorColumn(const ns::Value& left, std::string_view op, const ns::Value& right,
                             std::string_view connector = "AND");
    // "column OP value" (see NEBSqlConditionList::addValueCondition). A missing operator (std::nullopt) makes the
    // column text alone the whole condition: the way a ready condition text is passed.
    void whereOperatorValue(const ns::Value& column, std::optional<std::string_view> op, const ns::Value& value,
                            std::string_view connector = "AND");
    // The same with the caller's date formatter (not retained; may be nullptr) for the value of a plain
    // comparison; BETWEEN bounds and IN lists use the database date-time format.
    void whereOperatorValue(const ns::Value& column, std::optional<std::string_view> op, const ns::Value& value,
                            const ns::DateFormatter* dateFormatter, std::string_view connector);

    // ---- GROUP BY and HAVING ----

    void groupBy(const ns::Value& column);
    // As the WHERE operations, for HAVING; each raises "Must declare a GROUP BY clause before declaring a
    // constraint." while no GROUP BY column was added. With a date formatter, only the second bound of a BETWEEN
    // uses it; everything else uses the database date-time format.
    void groupByHavingBlock(std::string_view enclosure, std::string_view connector = "AND");
    void groupByHavingOperatorColumn(const ns::Value& left, std::string_view op, const ns::Value& right,
                                     std::string_view connector = "AND");
    void groupByHavingOperatorValue(const ns::Value& column, std::string_view op, const ns::Value& value,
                                    std::string_view connector = "AND");
    void groupByHavingOperatorValue(const ns::Value& column, std::string_view op, const ns::Value& value,
                                    const ns::DateFormatter* dateFormatter, std::string_view connector);

    // ---- ORDER BY, LIMIT, OFFSET ----

    // Adds "column ASC|DESC"; a weight "first" or "last" sorts the nulls first or last. Raises
    // "Invalid weight token provided." for another weight.
    void orderBy(const ns::Value& column, bool descending = false, std::optional<std::string_view> nulls = {}) {
        m_ordering.addOrder(column, descending, nulls);
    }
    // orderBy(column, "last") would silently read the weight as `descending`: say orderBy(column, false, "last").
    void orderBy(const ns::Value& column, const char* nulls) = delete;
    // 0 writes no LIMIT (no OFFSET); an OFFSET is written also without a LIMIT.
    void limit(std::size_t limit) { m_ordering.setLimit(limit); }
    void limit(std::size_t limit, std::size_t offset) {
        m_ordering.setLimit(limit);
        m_ordering.setOffset(offset);
    }
    void offset(std::size_t offset) { m_ordering.setOffset(offset); }

    // ---- Compound selects ----

    // Appends "OPERATOR select" to the statement. The text is trimmed of blanks, ";" and line ends at both ends
    // and must then be one line beginning with "select " (any case), else raises "May only combine a select
    // statement."; the operator must be EXCEPT, INTERSECT, UNION or UNION ALL, else raises "Invalid set operator
    // token provided.".
    void combine(std::string_view selectText, std::string_view op);

    // The SELECT text, ending in ";". Does not change the builder.
    std::string statement() const override;

private:
    struct Join {
        std::string text;  // "TYPE JOIN table [alias]"
        NEBSqlConditionList on;
        std::vector<std::string> usingColumns;
    };
    Join& lastJoinForConstraint(bool on);
    void requireGroupBy() const;

    bool m_distinct{false};
    std::string m_all{"*"};
    std::vector<std::string> m_columns;
    std::vector<std::string> m_tables;
    std::vector<Join> m_joins;
    NEBSqlConditionList m_where;
    std::vector<std::string> m_groupBy;
    NEBSqlConditionList m_having;
    NEBSqlOrdering m_ordering;
    std::vector<std::string> m_combine;
};
