/*
 * Fetches the default rows of a table for a club and country and writes them into a record as
 * typed values. initNebOrmModelWithDefaultValues drives this: the two-argument fetch gives the
 * rows for the login store's country, typedDefault converts each text by the column's declared
 * type, and the record's setter by key stores the result. fetchDefaultsValuesForTable stands
 * apart: it narrows the select to one column and binds its arguments as given, without blank
 * checks or a fallback country.
 */
#include "records/TableDefaultValuePerClub.h"

#include <cmath>
#include <cstdlib>

#include "ns/Strings.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/ReferenceLookups.h"

NEB_RECORD_DEFINE(TableDefaultValuePerClub, [](NEBOrmClass& c) {
    c.setTable("table_default_value_per_club")
        .setPrimaryKey({"club", "country", "table_name", "column_name"})
        .setAutoIncremented(false)
        .setDataSource([] { return NEBOrmModel::getDatasourceName(); });
})

namespace {

// The default text as a value of the column's declared type; nullopt when it does not read as that type.
std::optional<ns::Value> typedDefault(const NEBOrmModel& record, const std::string& column, const ns::Value& text) {
    // Anything that is not text, a null included, is passed on unconverted.
    if (!text.isString()) return text;
    const std::string_view type = record.ormClass().fieldTypeName(column);
    const std::string& s = text.string();
    if (type == "NSNumber" || type == "NSDecimalNumber" || type == "q" || type == "i" || type == "d" || type == "B") {
        char* end = nullptr;
        const double d = std::strtod(s.c_str(), &end);
        // strtod has to consume the whole text: "12abc" stops at "a" and is refused. Empty text,
        // "inf", "nan" and a number too large for a double, such as "1e400", are refused too.
        if (s.empty() || !end || *end != '\0' || !std::isfinite(d)) return std::nullopt;
        // Whole numbers become integers, so "5.0" gives 5 while "2.5" stays a double. The limit
        // lies just under 2^53 (about 9.007e15), up to which a double holds whole numbers exactly,
        // and it keeps the cast within long long.
        if (d == std::trunc(d) && std::fabs(d) < 9.0e15) return ns::Value(static_cast<long long>(d));
        return ns::Value(d);
    }
    if (type == "NSDate") {
        auto formatter = record.ormClass().dateFormatterForColumn(column);
        if (!formatter) return std::nullopt;
        if (auto date = formatter->dateFromString(s)) return ns::Value(*date);
        return std::nullopt;
    }
    return text;
}

}  // namespace

NEBOrmModel& TableDefaultValuePerClub::initNebOrmModelWithDefaultValues(NEBOrmModel& record, const std::string& club) {
    for (const auto& row : fetchDefaultsColumnValuesForTable(record.ormClass().table(), club)) {
        const std::string column = row->column_name().stringValue();
        // A key the record responds to is still skipped when its class has no slot for it.
        if (column.empty() || !record.respondsToKey(column) || record.ormClass().slotOf(column) < 0) continue;
        if (auto value = typedDefault(record, column, row->def_value())) record.setValueForKey(*value, column);
    }
    return record;
}

TableDefaultValuePerClub::Rows TableDefaultValuePerClub::fetchDefaultsColumnValuesForTable(const std::string& table,
                                                                                           const std::string& club) {
    // A blank table or club gives nullopt in the three-argument fetch; here it becomes an empty
    // list, so the loop over the defaults does nothing.
    return fetchDefaultsColumnValuesForTable(table, club, ReferenceLookups::loginStoreCountry()).value_or(Rows{});
}

std::optional<TableDefaultValuePerClub::Rows> TableDefaultValuePerClub::fetchDefaultsColumnValuesForTable(
    const std::string& table, const std::string& club, const std::string& country) {
    if (ns::isBlank(table) || ns::isBlank(club)) return std::nullopt;
    const std::string inCountry = ns::isBlank(country) ? ReferenceLookups::loginStoreCountry() : country;
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    select->whereOperatorValue("table_name", "=", ns::Value(table));
    select->whereOperatorValue("club", "=", ns::Value(club));
    select->whereOperatorValue("country", "=", ns::Value(inCountry));
    return select->query<TableDefaultValuePerClub>();
}

TableDefaultValuePerClub::Rows TableDefaultValuePerClub::fetchDefaultsValuesForTable(const std::string& table,
                                                                                     const std::string& club,
                                                                                     const std::string& column,
                                                                                     const std::string& country) {
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    select->whereOperatorValue("table_name", "=", ns::Value(table));
    select->whereOperatorValue("club", "=", ns::Value(club));
    select->whereOperatorValue("country", "=", ns::Value(country));
    select->whereOperatorValue("column_name", "=", ns::Value(column));
    return select->query<TableDefaultValuePerClub>();
}
