// NEBSqlExpression: SQL text that is written out as it stands, and the class operations that turn each piece of
// a statement into text for the builders (NEBSqlSelectStatement, NEBSqlInsertStatement, NEBSqlUpdateStatement,
// NEBSqlDeleteStatement).
//
// Values and identifiers are ns::Value:
//   - a value (prepareValue) is nil, the null object, a number, a string, data, a date, an array of values, an
//     NEBSqlExpression or an NEBSqlSelectStatement object. Values always reach SQL as literals: strings quoted with
//     every "'" doubled, dates formatted and quoted, data as x'hex', numbers as their "%@" text. Text from outside
//     can therefore not change the shape of a statement through a value.
//   - an identifier (prepareIdentifier) is a string, an NEBSqlExpression or an NEBSqlSelectStatement object. An
//     identifier string is written bare, only trimmed around its dots, and a whole condition text may pass through
//     it: identifiers are for the code's own table, column and condition constants, never for outside text.
// Keyword tokens (connectors, enclosures, join types, set operators, sort weights) are checked against fixed
// case-insensitive patterns that must be found exactly once, then upper-cased. Comparison operators are only
// upper-cased.
//
// Failures raise NEBSqlException (no user information) with the reasons given below. The class operations keep
// no state and are safe from any thread; the keyword patterns are compiled once, on first use. An
// NEBSqlExpression object is immutable.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ns/Object.h"
#include "ns/Value.h"

namespace ns {
class DateFormatter;
}

class NEBSqlExpression : public ns::Object {
public:
    NEBSqlExpression() = default;
    // initWithSqlExpression: the text is written out unchanged, never quoted.
    explicit NEBSqlExpression(std::string expression) : m_expression(std::move(expression)) {}
    // +sql: a new expression around the text, ready to be wrapped in an ns::Value.
    static std::shared_ptr<NEBSqlExpression> sql(std::string expression);

    const std::string& expression() const { return m_expression; }

    // ---- Class operations ----

    // The SQL literal of a value, dates in the database date-time format ("yyyy-MM-dd HH:mm:ss").
    // nil and the null object give NULL; an array gives "(" + its elements (without formatter) joined by ", " + ")";
    // an NEBSqlExpression its text; an NEBSqlSelectStatement its statement in parentheses, without the ";".
    // A string is cut at its first NUL character, as the platform's C text of it would be.
    // Raises "Unable to prepare value. '%@'" for a dictionary, another object, or a real number SQL cannot read
    // back (NaN, infinity).
    static std::string prepareValue(const ns::Value& value) { return prepareValue(value, nullptr); }
    // The same with dates written by `dateFormatter` (not retained; nullptr for the database date-time format).
    static std::string prepareValue(const ns::Value& value, const ns::DateFormatter* dateFormatter);

    // The identifier text: a string split at every ".", each part trimmed of white space and line ends, joined
    // again ("t . col" gives "t.col", " * " gives "*"); nothing is quoted. An NEBSqlExpression gives its text, an
    // NEBSqlSelectStatement its statement in parentheses without the ";" (a subquery).
    // Raises "Unable to prepare identifier. '%@'" for anything else (nil included).
    static std::string prepareIdentifier(const ns::Value& identifier);

    // The alias trimmed of white space and line ends.
    static std::string prepareAlias(std::string_view alias);
    // "AND" or "OR" (any case); raises "Invalid connector token provided." otherwise.
    static std::string prepareConnector(std::string_view connector);
    // "(" or ")", unchanged; raises "Invalid enclosure token provided." otherwise.
    static std::string prepareEnclosure(std::string_view enclosure);
    // The upper-cased join type: "" (no type) gives "INNER", "," gives "CROSS"; then it must be one of the
    // accepted types (natural, cross, inner, left, left outer, natural cross/inner/left...), else raises
    // "Invalid join type token provided.".
    static std::string prepareJoinType(std::string_view type);
    // The upper-cased operator. When `type` upper-cased is "SET" it must be EXCEPT, INTERSECT, UNION or
    // UNION ALL, else raises "Invalid set operator token provided."; other types are not checked.
    static std::string prepareOperator(std::string_view op, std::string_view type);
    // "DESC" for descending, "ASC" otherwise.
    static std::string prepareSortOrder(bool descending);
    // No weight gives "DEFAULT"; "first" or "last" (any case) give "FIRST" or "LAST"; anything else raises
    // "Invalid weight token provided.".
    static std::string prepareSortWeight(std::optional<std::string_view> weight);

private:
    std::string m_expression;
};

// ---- Pieces shared by the builders ----

// Where a value condition applies the caller's date formatter; nullptr writes dates in the database date-time
// format. Not owned: the formatters must outlive the call that takes them.
struct NEBSqlConditionFormatters {
    const ns::DateFormatter* plain{nullptr};       // the value of a plain comparison
    const ns::DateFormatter* lowerBound{nullptr};  // the first bound of BETWEEN
    const ns::DateFormatter* upperBound{nullptr};  // the second bound of BETWEEN
};

// The conditions of a WHERE or HAVING clause, or the ON constraints of a join: pairs of a prepared connector and a
// condition text, "(" and ")" standing for block brackets. Each add prepares and checks its pieces first and adds
// nothing when one raises.
class NEBSqlConditionList {
public:
    bool empty() const { return m_items.empty(); }

    // A block bracket; raises for a bad enclosure or connector.
    void addBlock(std::string_view enclosure, std::string_view connector);
    // "left OP right": two identifiers and the upper-cased operator.
    void addColumnCondition(const ns::Value& left, std::string_view op, const ns::Value& right,
                            std::string_view connector);
    // "column OP value": BETWEEN and NOT BETWEEN take an array of two bounds ("column BETWEEN a AND b"), IN and
    // NOT IN an array ("column IN (1, 2)"); anything else raises "Operator requires the value to be declared as
    // an array.". With the null object "=" becomes IS, "<>" and "!=" become IS NOT; nil stays "= NULL".
    void addValueCondition(const ns::Value& column, std::string_view op, const ns::Value& value,
                           const NEBSqlConditionFormatters& formatters, std::string_view connector);
    // A whole condition given as one identifier text.
    void addCondition(const ns::Value& condition, std::string_view connector);

    // Appends the texts in order, each after " CONNECTOR " except the first, the one right after "(" and ")".
    void appendTo(std::string& out) const;

private:
    struct Item {
        std::string connector;
        std::string text;
    };
    void add(std::string_view connector, std::string text);

    std::vector<Item> m_items;
};

// ORDER BY, LIMIT and OFFSET, as the select, update and delete write them.
class NEBSqlOrdering {
public:
    // Adds "column ASC|DESC"; a FIRST or LAST weight puts "CASE WHEN column IS NULL THEN 0|1 ELSE 1|0 END, " in
    // front. Raises for a bad identifier or weight.
    void addOrder(const ns::Value& column, bool descending, std::optional<std::string_view> weight);
    // 0 writes no LIMIT, or no OFFSET; an OFFSET is written also without a LIMIT.
    void setLimit(std::size_t limit) { m_limit = limit; }
    void setOffset(std::size_t offset) { m_offset = offset; }

    // Appends " ORDER BY ...", " LIMIT n" and " OFFSET n" where set.
    void appendTo(std::string& out) const;

private:
    std::vector<std::string> m_terms;
    std::size_t m_limit{0};
    std::size_t m_offset{0};
};
