/*
 * Turns values, names and keywords into SQL text, and gathers conditions and sort terms for the
 * statement builders. The prepare functions each check one kind of input and return its text or
 * raise NEBSqlException. NEBSqlConditionList and NEBSqlOrdering call them before they store
 * anything, so a refused input leaves the lists as they were. Their appendTo methods only join the
 * stored texts, and connectors between conditions are settled at that point.
 */
#include "orm/NEBSqlExpression.h"

#include <cmath>

#include "GeneralClasses/GlobalFormatters.h"
#include "ns/Crypto.h"
#include "ns/DateFormatter.h"
#include "ns/Format.h"
#include "ns/RegularExpression.h"
#include "ns/Strings.h"
#include "orm/NEBException.h"
#include "orm/NEBSqlSelectStatement.h"
#include "orm/NEBString.h"

namespace {

constexpr const char* kInvalidConnector = "Invalid connector token provided.";
constexpr const char* kInvalidEnclosure = "Invalid enclosure token provided.";
constexpr const char* kInvalidJoinType = "Invalid join type token provided.";
constexpr const char* kInvalidSetOperator = "Invalid set operator token provided.";
constexpr const char* kInvalidWeight = "Invalid weight token provided.";
constexpr const char* kValueNotArray = "Operator requires the value to be declared as an array.";

// The keyword patterns, compiled once (function-local statics: thread-safe on first use, immutable afterwards).
constexpr auto kIgnoreCase = ns::RegularExpression::Options::caseInsensitive;
const ns::RegularExpression& connectorPattern() {
    static const ns::RegularExpression e("^(and|or)$", kIgnoreCase);
    return e;
}
const ns::RegularExpression& joinTypePattern() {
    static const ns::RegularExpression e("^((natural )?(cross|inner|(left( outer)?)))|(natural)$", kIgnoreCase);
    return e;
}
const ns::RegularExpression& setOperatorPattern() {
    static const ns::RegularExpression e("^(except|intersect|(union( all)?))$", kIgnoreCase);
    return e;
}
const ns::RegularExpression& weightPattern() {
    static const ns::RegularExpression e("^(first|last)$", kIgnoreCase);
    return e;
}

// A text literal: in single quotes, each single quote doubled. The text ends at its first NUL character, as the
// C text the platform would hand to SQLite does; nothing after it can reach the statement.
std::string textLiteral(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    std::string out;
    out.reserve(text.size() + 8);
    out += '\'';
    for (char c : text) {
        // The text it's becomes 'it''s', which SQL reads back as one quote inside the literal.
        if (c == '\'') out += '\'';
        out += c;
    }
    out += '\'';
    return out;
}

// A select statement as a subquery: its text in parentheses, without the final ";".
std::string subquery(const NEBSqlSelectStatement& select) {
    std::string text = select.statement();
    // The ";" would end the outer statement in the middle: "SELECT a FROM t;" has to become
    // "(SELECT a FROM t)".
    if (!text.empty() && text.back() == ';') text.pop_back();
    return "(" + text + ")";
}

}  // namespace

std::shared_ptr<NEBSqlExpression> NEBSqlExpression::sql(std::string expression) {
    return std::make_shared<NEBSqlExpression>(std::move(expression));
}

// Chooses the literal by the value's type. Cases that have no SQL form leave the switch with break
// and meet the exception at the end. The formatter matters only for a date passed directly.
std::string NEBSqlExpression::prepareValue(const ns::Value& value, const ns::DateFormatter* dateFormatter) {
    using Type = ns::Value::Type;
    switch (value.type()) {
        case Type::Nil:
        case Type::Null:
            return "NULL";
        case Type::Array: {
            std::string out = "(";
            const ns::Array& items = value.array();
            for (std::size_t i = 0; i < items.size(); ++i) {
                if (i) out += ", ";
                // Elements go through this same function without the formatter, so dates in a list
                // take the default format and a nested array gets its own parentheses. One element
                // that cannot be written raises for the whole array; an empty array gives "()".
                out += prepareValue(items[i]);
            }
            out += ')';
            return out;
        }
        case Type::Real:
            // NaN and infinity have no SQL number literal, so they fall through to the exception.
            if (!std::isfinite(value.doubleValue())) break;
            return value.description();
        case Type::Bool:
        case Type::Integer:
            return value.description();
        case Type::String:
            return textLiteral(value.string());
        case Type::Data:
            return "x'" + ns::hexString(value.data()) + "'";
        case Type::Date: {
            const ns::DateFormatter& formatter =
                dateFormatter ? *dateFormatter : *GlobalFormatters::dbDateTimeFormatter();
            // Doubling quotes changes nothing for date patterns; it keeps a pattern with a quoted "'" harmless.
            return textLiteral(formatter.stringFromDate(value.dateValue()));
        }
        case Type::Object:
            // Expression text goes in as it stands, without quotes. This is how a function call or
            // a column name can take the place of a value, and its quoting is up to whoever built
            // the expression.
            if (auto expression = value.objectAs<NEBSqlExpression>()) return expression->expression();
            if (auto select = value.objectAs<NEBSqlSelectStatement>()) return subquery(*select);
            break;
        case Type::Dictionary:
            break;
    }
    throw NEBSqlException(ns::format("Unable to prepare value. '%@'", value));
}

// Returns a name with the blanks around each dot-separated part removed, an expression's own text,
// or a select in parentheses. Numbers, dates, lists and nulls are refused.
std::string NEBSqlExpression::prepareIdentifier(const ns::Value& identifier) {
    if (identifier.isString()) {
        const std::string_view text = identifier.string();
        std::string out;
        out.reserve(text.size());
        std::size_t start = 0;
        while (true) {
            // For " store . descr " the first pass adds "store" and a dot, the second finds no
            // further dot, adds "descr" and stops: "store.descr". In that last pass the length is
            // larger than the rest of the text, and substr cuts it at the end.
            const std::size_t dot = text.find('.', start);
            // A part that is only "*" with blanks around comes out as "*", like every part: trimmed.
            out += ns::trimmingWhitespaceAndNewlines(text.substr(start, dot - start));
            if (dot == std::string_view::npos) break;
            out += '.';
            start = dot + 1;
        }
        return out;
    }
    if (identifier.isObject()) {
        if (auto expression = identifier.objectAs<NEBSqlExpression>()) return expression->expression();
        if (auto select = identifier.objectAs<NEBSqlSelectStatement>()) return subquery(*select);
    }
    throw NEBSqlException(ns::format("Unable to prepare identifier. '%@'", identifier));
}

std::string NEBSqlExpression::prepareAlias(std::string_view alias) { return ns::trimmingWhitespaceAndNewlines(alias); }

std::string NEBSqlExpression::prepareConnector(std::string_view connector) {
    // Nearly every condition comes with "AND" or "OR", in some case of ASCII letters: those are told without the
    // expression (which accepts them, and no other text of two or three ASCII letters).
    auto isAsciiCase = [connector](std::string_view lower) {
        if (connector.size() != lower.size()) return false;
        // Setting bit 0x20 turns an ASCII capital into its small letter: 'A' is 0x41 and becomes
        // 0x61, 'a'. The size test above keeps the index inside both texts.
        for (std::size_t i = 0; i < lower.size(); ++i)
            if ((connector[i] | 0x20) != lower[i]) return false;
        return true;
    };
    if (isAsciiCase("and")) return "AND";
    if (isAsciiCase("or")) return "OR";
    if (!NEBString::matchesRegex(connector, connectorPattern())) throw NEBSqlException(kInvalidConnector);
    return ns::uppercased(connector);
}

std::string NEBSqlExpression::prepareEnclosure(std::string_view enclosure) {
    // The comparison is exact, so a parenthesis with a blank beside it is refused.
    // NEBSqlConditionList::appendTo relies on these exact texts to recognise blocks.
    if (enclosure != "(" && enclosure != ")") throw NEBSqlException(kInvalidEnclosure);
    return std::string(enclosure);
}

std::string NEBSqlExpression::prepareJoinType(std::string_view type) {
    // Both short forms are replaced before the pattern test, which has no match for an empty type
    // or a comma.
    if (type.empty())
        type = "INNER";
    else if (type == ",")
        type = "CROSS";
    if (!NEBString::matchesRegex(type, joinTypePattern())) throw NEBSqlException(kInvalidJoinType);
    return ns::uppercased(type);
}

std::string NEBSqlExpression::prepareOperator(std::string_view op, std::string_view type) {
    // Only the type "SET", in any letter case, has its operator checked against the pattern; for
    // other types the operator is just uppercased.
    if (ns::uppercased(type) == "SET" && !NEBString::matchesRegex(op, setOperatorPattern()))
        throw NEBSqlException(kInvalidSetOperator);
    return ns::uppercased(op);
}

std::string NEBSqlExpression::prepareSortOrder(bool descending) { return descending ? "DESC" : "ASC"; }

std::string NEBSqlExpression::prepareSortWeight(std::optional<std::string_view> weight) {
    // "DEFAULT" is a marker for addOrder, which then adds no null sorting; it does not reach the
    // SQL text.
    if (!weight) return "DEFAULT";
    if (!NEBString::matchesRegex(*weight, weightPattern())) throw NEBSqlException(kInvalidWeight);
    return ns::uppercased(*weight);
}

// ---- NEBSqlConditionList ----

void NEBSqlConditionList::add(std::string_view connector, std::string text) {
    // The connector is prepared before the push, so an invalid one raises while the list is still
    // unchanged. It is checked even for the first condition, where appendTo will not write it.
    std::string prepared = NEBSqlExpression::prepareConnector(connector);
    m_items.push_back({std::move(prepared), std::move(text)});
}

void NEBSqlConditionList::addBlock(std::string_view enclosure, std::string_view connector) {
    // A parenthesis is stored as an item of its own. Nothing here counts them, so each opened
    // block must be closed by the caller.
    add(connector, NEBSqlExpression::prepareEnclosure(enclosure));
}

void NEBSqlConditionList::addColumnCondition(const ns::Value& left, std::string_view op, const ns::Value& right,
                                             std::string_view connector) {
    // Both sides are identifiers, so the right one may also be a select: "id", "in" and a select
    // give "id IN (SELECT ...)".
    std::string text = NEBSqlExpression::prepareIdentifier(left);
    text += ' ';
    text += ns::uppercased(op);
    text += ' ';
    text += NEBSqlExpression::prepareIdentifier(right);
    add(connector, std::move(text));
}

// Writes "column OP value" in one of three shapes, chosen by the uppercased operator: two bounds,
// a list, or a single value. The column "age" with "between" and the list 18, 30 gives "age
// BETWEEN 18 AND 30". The text is complete before add() is called, so a failure on the way stores
// nothing.
void NEBSqlConditionList::addValueCondition(const ns::Value& column, std::string_view op, const ns::Value& value,
                                            const NEBSqlConditionFormatters& formatters, std::string_view connector) {
    std::string oper = ns::uppercased(op);
    std::string text = NEBSqlExpression::prepareIdentifier(column);
    text.reserve(text.size() + oper.size() + 32);
    if (oper == "BETWEEN" || oper == "NOT BETWEEN") {
        // Two bounds are needed; a shorter list is refused like a value that is not a list at all.
        if (!value.isArray() || value.count() < 2) throw NEBSqlException(kValueNotArray);
        text += ' ';
        text += oper;
        text += ' ';
        // Each bound has its own formatter, so the two dates can be written differently. Elements
        // after the second are ignored.
        text += NEBSqlExpression::prepareValue(value.at(0), formatters.lowerBound);
        text += " AND ";
        text += NEBSqlExpression::prepareValue(value.at(1), formatters.upperBound);
    } else if (oper == "IN" || oper == "NOT IN") {
        // A select object is refused here as well, since only an array counts as a list;
        // addColumnCondition takes a subquery on the right side.
        if (!value.isArray()) throw NEBSqlException(kValueNotArray);
        text += ' ';
        text += oper;
        text += ' ';
        text += NEBSqlExpression::prepareValue(value);  // list elements never take the formatter
    } else {
        // In SQL a comparison with NULL by = or <> is not true for any row, so the null object
        // needs IS or IS NOT: "descr" with "!=" becomes "descr IS NOT NULL". Other operators are
        // kept as given.
        if (value.isNullObject()) {
            if (oper == "=")
                oper = "IS";
            else if (oper == "<>" || oper == "!=")
                oper = "IS NOT";
        }
        text += ' ';
        text += oper;
        text += ' ';
        text += NEBSqlExpression::prepareValue(value, formatters.plain);
    }
    add(connector, std::move(text));
}

void NEBSqlConditionList::addCondition(const ns::Value& condition, std::string_view connector) {
    // The whole condition is treated as an identifier, so it can be a string, an expression or a
    // subquery, and a string loses the blanks around its dots.
    add(connector, NEBSqlExpression::prepareIdentifier(condition));
}

void NEBSqlConditionList::appendTo(std::string& out) const {
    const Item* previous = nullptr;
    for (const Item& item : m_items) {
        // A connector is written before an item unless the item comes first, follows "(" or is
        // ")". The items a = 1, AND "(", AND b = 2, OR c = 3, AND ")" give "a = 1 AND (b = 2 OR c
        // = 3)": the connector stored with "(" joins the whole block, and the one stored with b =
        // 2 is dropped.
        if (previous && previous->text != "(" && item.text != ")") {
            out += ' ';
            out += item.connector;
            out += ' ';
        }
        out += item.text;
        previous = &item;
    }
}

// ---- NEBSqlOrdering ----

void NEBSqlOrdering::addOrder(const ns::Value& column, bool descending, std::optional<std::string_view> weight) {
    // All three parts are prepared before the term is stored, so a bad column or weight adds no
    // sort term.
    const std::string name = NEBSqlExpression::prepareIdentifier(column);
    const std::string order = NEBSqlExpression::prepareSortOrder(descending);
    const std::string prepared = NEBSqlExpression::prepareSortWeight(weight);
    std::string term;
    // The name appears twice when nulls are placed, and the fixed text around it takes at most 43
    // characters, so 48 avoids a second allocation.
    term.reserve(2 * name.size() + 48);
    // Sorting on "column IS NULL" first puts the nulls first (0 before 1) or last, whatever the order.
    if (prepared == "FIRST")
        term = "CASE WHEN " + name + " IS NULL THEN 0 ELSE 1 END, ";
    else if (prepared == "LAST")
        term = "CASE WHEN " + name + " IS NULL THEN 1 ELSE 0 END, ";
    // The column "descr", descending with nulls last, ends up as "CASE WHEN descr IS NULL THEN 1
    // ELSE 0 END, descr DESC". Both sort keys form one stored term, so they stay together and in
    // this order.
    term += name;
    term += ' ';
    term += order;
    m_terms.push_back(std::move(term));
}

void NEBSqlOrdering::appendTo(std::string& out) const {
    if (!m_terms.empty()) {
        out += " ORDER BY ";
        for (std::size_t i = 0; i < m_terms.size(); ++i) {
            if (i) out += ", ";
            out += m_terms[i];
        }
    }
    // Zero stands for "not set" in both numbers: a limit of 0 writes no LIMIT and so does not mean
    // "no rows".
    if (m_limit != 0) out += " LIMIT " + std::to_string(m_limit);
    if (m_offset != 0) out += " OFFSET " + std::to_string(m_offset);
}
