/*
 * Collects the clauses of a SELECT as finished text and puts them together on demand. Each adding
 * operation checks and renders its arguments at once, then appends the result to the list of its
 * clause, so a raise leaves the lists as they were before that piece. Clauses may come in any
 * order, with two exceptions: a join constraint attaches to the join added last, and a HAVING
 * condition needs a GROUP BY column first. The final assembly reads the lists in a fixed clause
 * order and leaves out those that are empty.
 */
#include "orm/NEBSqlSelectStatement.h"

#include "ns/CustomCharacterSet.h"
#include "ns/RegularExpression.h"
#include "ns/Strings.h"
#include "orm/NEBException.h"
#include "orm/NEBString.h"

namespace {

constexpr const char* kNoJoin = "Must declare a JOIN clause before declaring a constraint.";
constexpr const char* kMixedConstraints = "May not declare two different types of constraints on a JOIN statement.";
constexpr const char* kNoGroupBy = "Must declare a GROUP BY clause before declaring a constraint.";
constexpr const char* kNotSelect = "May only combine a select statement.";

void appendJoined(std::string& out, const std::vector<std::string>& parts) {
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += ", ";
        out += parts[i];
    }
}

}  // namespace

// ---- Result columns ----

void NEBSqlSelectStatement::all(const ns::Value& table) {
    std::string all = "*";
    if (!table.isNil()) {
        all = NEBSqlExpression::prepareIdentifier(table);
        if (!ns::hasSuffix(all, ".*")) all += ".*";
    }
    // Reached only once the identifier is accepted, so a raise keeps both the old list and the
    // columns. The columns must go because statement() writes m_all only while m_columns is empty;
    // a column added later takes over again.
    m_all = std::move(all);
    m_columns.clear();
}

void NEBSqlSelectStatement::column(const ns::Value& column) {
    m_columns.push_back(NEBSqlExpression::prepareIdentifier(column));
}

void NEBSqlSelectStatement::column(const ns::Value& column, std::string_view alias) {
    std::string text = NEBSqlExpression::prepareIdentifier(column);
    text += " AS ";
    text += NEBSqlExpression::prepareAlias(alias);
    m_columns.push_back(std::move(text));
}

void NEBSqlSelectStatement::columns(const ns::Array& columns) {
    for (const ns::Value& entry : columns) column(entry);
}

// ---- Tables and joins ----

void NEBSqlSelectStatement::from(const ns::Value& table) {
    // A subquery is rendered here, not when the outer statement is written: changes made to the
    // inner select after this call do not show up in the outer text.
    m_tables.push_back(NEBSqlExpression::prepareIdentifier(table));
}

void NEBSqlSelectStatement::from(const ns::Value& table, std::string_view alias) {
    std::string text = NEBSqlExpression::prepareIdentifier(table);
    text += ' ';
    text += NEBSqlExpression::prepareAlias(alias);
    m_tables.push_back(std::move(text));
}

void NEBSqlSelectStatement::join(const ns::Value& table, std::string_view alias, std::string_view type) {
    // The text grows in a local string and is stored only after type and table have passed their
    // checks. For type ",", table "b" and alias " x " it becomes "CROSS JOIN b x".
    std::string text = NEBSqlExpression::prepareJoinType(type);
    text += " JOIN ";
    text += NEBSqlExpression::prepareIdentifier(table);
    const std::string preparedAlias = NEBSqlExpression::prepareAlias(alias);
    if (!preparedAlias.empty()) {  // a blank alias adds none, rather than a stray blank
        text += ' ';
        text += preparedAlias;
    }
    // The join starts with neither ON nor USING and receives the constraints that follow, until
    // another join is added.
    m_joins.push_back(Join{std::move(text), {}, {}});
}

// Finds the join to extend and checks that its other constraint list is still empty; `on` tells
// which list the caller wants to fill. The reference points into m_joins and is good only until
// the next join is added, so callers use it at once.
NEBSqlSelectStatement::Join& NEBSqlSelectStatement::lastJoinForConstraint(bool on) {
    if (m_joins.empty()) throw NEBSqlException(kNoJoin);
    Join& join = m_joins.back();
    if (on ? !join.usingColumns.empty() : !join.on.empty()) throw NEBSqlException(kMixedConstraints);
    return join;
}

void NEBSqlSelectStatement::joinOnOperatorColumn(const ns::Value& left, std::string_view op, const ns::Value& right,
                                                 std::string_view connector) {
    // A condition that raises leaves the ON list as it was, so a join without constraints can
    // still take USING instead.
    lastJoinForConstraint(true).on.addColumnCondition(left, op, right, connector);
}

void NEBSqlSelectStatement::joinOnOperatorValue(const ns::Value& column, std::string_view op, const ns::Value& value,
                                                std::string_view connector) {
    lastJoinForConstraint(true).on.addValueCondition(column, op, value, {}, connector);
}

void NEBSqlSelectStatement::joinUsing(const ns::Value& column) {
    // Looked up before the column is prepared, so a missing join is reported ahead of a bad
    // identifier.
    Join& join = lastJoinForConstraint(false);
    join.usingColumns.push_back(NEBSqlExpression::prepareIdentifier(column));
}

// ---- WHERE ----

void NEBSqlSelectStatement::whereBlock(std::string_view enclosure, std::string_view connector) {
    m_where.addBlock(enclosure, connector);
}

void NEBSqlSelectStatement::whereOperatorColumn(const ns::Value& left, std::string_view op, const ns::Value& right,
                                                std::string_view connector) {
    m_where.addColumnCondition(left, op, right, connector);
}

void NEBSqlSelectStatement::whereOperatorValue(const ns::Value& column, std::optional<std::string_view> op,
                                               const ns::Value& value, std::string_view connector) {
    whereOperatorValue(column, op, value, nullptr, connector);
}

void NEBSqlSelectStatement::whereOperatorValue(const ns::Value& column, std::optional<std::string_view> op,
                                               const ns::Value& value, const ns::DateFormatter* dateFormatter,
                                               std::string_view connector) {
    // Without an operator, `value` and `dateFormatter` are not looked at, so an unsupported value
    // does not raise here. An empty operator text still counts as an operator and takes the path
    // below.
    if (!op) {
        m_where.addCondition(column, connector);
        return;
    }
    m_where.addValueCondition(column, *op, value, {.plain = dateFormatter}, connector);
}

// ---- GROUP BY and HAVING ----

void NEBSqlSelectStatement::groupBy(const ns::Value& column) {
    m_groupBy.push_back(NEBSqlExpression::prepareIdentifier(column));
}

// Runs before a HAVING operation touches its list. As GROUP BY columns are only ever added,
// passing once means statement() cannot write HAVING without GROUP BY.
void NEBSqlSelectStatement::requireGroupBy() const {
    if (m_groupBy.empty()) throw NEBSqlException(kNoGroupBy);
}

void NEBSqlSelectStatement::groupByHavingBlock(std::string_view enclosure, std::string_view connector) {
    requireGroupBy();
    m_having.addBlock(enclosure, connector);
}

void NEBSqlSelectStatement::groupByHavingOperatorColumn(const ns::Value& left, std::string_view op,
                                                        const ns::Value& right, std::string_view connector) {
    requireGroupBy();
    m_having.addColumnCondition(left, op, right, connector);
}

void NEBSqlSelectStatement::groupByHavingOperatorValue(const ns::Value& column, std::string_view op,
                                                       const ns::Value& value, std::string_view connector) {
    groupByHavingOperatorValue(column, op, value, nullptr, connector);
}

void NEBSqlSelectStatement::groupByHavingOperatorValue(const ns::Value& column, std::string_view op,
                                                       const ns::Value& value, const ns::DateFormatter* dateFormatter,
                                                       std::string_view connector) {
    requireGroupBy();
    m_having.addValueCondition(column, op, value, {.upperBound = dateFormatter}, connector);
}

// ---- Compound selects ----

void NEBSqlSelectStatement::combine(std::string_view selectText, std::string_view op) {
    // Both statics are built on the first call and shared by later ones. Trimming ";" lets the
    // output of another builder's statement() be passed directly, without leaving a terminator in
    // the middle of the compound.
    static const ns::CustomCharacterSet kTrimmed(" ;\n\r\t\f");
    static const ns::RegularExpression kSelect("^select .+$", ns::RegularExpression::Options::caseInsensitive);
    std::string text = ns::trimmingCharacters(selectText, kTrimmed);
    // Matched after trimming, so a lone "select " is refused: its blank is already gone.
    if (!NEBString::matchesRegex(text, kSelect)) throw NEBSqlException(kNotSelect);
    // Raises for a bad set operator before anything is stored. "union" with "SELECT a FROM t;" is
    // kept as "UNION SELECT a FROM t".
    std::string part = NEBSqlExpression::prepareOperator(op, "SET");
    part += ' ';
    part += text;
    m_combine.push_back(std::move(part));
}

// ---- The text ----

std::string NEBSqlSelectStatement::statement() const {
    std::string out;
    out.reserve(256);
    out += "SELECT ";
    if (m_distinct) out += "DISTINCT ";
    // Explicit columns win over m_all, whose initial "*" makes a builder without columns select
    // everything.
    if (m_columns.empty())
        out += m_all;
    else
        appendJoined(out, m_columns);
    if (!m_tables.empty()) {
        out += " FROM ";
        appendJoined(out, m_tables);
    }
    for (const Join& join : m_joins) {
        out += ' ';
        out += join.text;
        // At most one of the two lists is filled, which lastJoinForConstraint() ensures, so the
        // else branch drops no constraint. With both empty the join is written bare.
        if (!join.on.empty()) {
            out += " ON (";
            join.on.appendTo(out);
            out += ')';
        } else if (!join.usingColumns.empty()) {
            out += " USING (";
            appendJoined(out, join.usingColumns);
            out += ')';
        }
    }
    // The keyword is written here because the condition list appends only its conditions; without
    // the check an empty list would leave a dangling WHERE. HAVING below works the same way.
    if (!m_where.empty()) {
        out += " WHERE ";
        m_where.appendTo(out);
    }
    if (!m_groupBy.empty()) {
        out += " GROUP BY ";
        appendJoined(out, m_groupBy);
    }
    if (!m_having.empty()) {
        out += " HAVING ";
        m_having.appendTo(out);
    }
    // Needs no check or leading blank: the ordering writes its own keywords and adds nothing for
    // parts that are not set.
    m_ordering.appendTo(out);
    for (const std::string& part : m_combine) {
        out += ' ';
        out += part;
    }
    // Written once, after the combined parts, whose own ";" was trimmed in combine().
    out += ';';
    return out;
}
