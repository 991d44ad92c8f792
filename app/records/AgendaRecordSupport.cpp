/*
 * Turns record values, dates and queries into plain forms, with a fallback where a conversion
 * yields nothing: an empty text, or the date unchanged. The GMT day bounds go through
 * DateTimeMethods and end as texts, while the local ones stay dates, the end of day being rebuilt
 * from calendar components.
 */
#include "records/AgendaRecordSupport.h"

#include "Categories/NSDateAdditions.h"
#include "Methods/DateTimeMethods.h"
#include "ns/Calendar.h"
#include "ns/Strings.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBOrmModel.h"
#include "records/RecordValues.h"

namespace agenda {

bool isBlankValue(const ns::Value& value) { return value.isNull() || ns::isBlank(value.stringValue()); }

std::optional<std::int64_t> integerOf(const ns::Value& value) {
    if (value.isNull()) return std::nullopt;
    return value.integerValue();
}

std::string gmtDateTimeText(ns::Date date) {
    return DateTimeMethods::getDateTimeStringFromDate(date, true).value_or(std::string());
}

std::string localDateTimeText(ns::Date date) {
    return DateTimeMethods::getDateTimeStringFromDate(date).value_or(std::string());
}

std::pair<std::string, std::string> gmtDayBoundTexts(ns::Date from, const std::optional<ns::Date>& to) {
    // Instants are compared, not days: a `to` of 08:00 with a `from` of 10:00 on the same GMT day
    // is replaced too, harmlessly, since both widen to the same bounds.
    const ns::Date last = (!to || *to < from) ? from : *to;
    const ns::Date start = DateTimeMethods::getDateStartForGMTDate(from).value_or(from);
    const ns::Date end = DateTimeMethods::getDateEndForGMTDate(last).value_or(last);
    return {gmtDateTimeText(start), gmtDateTimeText(end)};
}

ns::Date localDayStart(ns::Date date) { return NSDateAdditions::getDateStart(date).value_or(date); }

ns::Date localDayEnd(ns::Date date) { return localTimeOfDay(date, 23, 59, 59); }

ns::Date localTimeOfDay(ns::Date date, int hour, int minute, int second) {
    const ns::Calendar calendar = ns::Calendar::current();
    const ns::DateComponents day = calendar.components(date);
    // Only year, month and day carry over, so 14:35 asked for 23, 59, 59 gives 23:59:59 of that
    // day.
    ns::DateComponents wanted;
    wanted.year = day.year;
    wanted.month = day.month;
    wanted.day = day.day;
    wanted.hour = hour;
    wanted.minute = minute;
    wanted.second = second;
    return calendar.dateFromComponents(wanted).value_or(date);
}

ns::Array boundQuery(NEBDbConnection* connection, const std::string& sql, const ns::Array& bindings,
                     const NEBOrmClass* modelClass) {
    if (connection) return connection->query(sql, bindings, modelClass, nullptr);
    // An answer that is not an array becomes an empty list, which callers cannot tell from no
    // rows.
    ns::Value rows = NEBDbConnection::classQuery(sql, bindings, modelClass, nullptr);
    return rows.isArray() ? rows.array() : ns::Array{};
}

ns::Value lastReadValue(const NEBOrmModel& record, const char* column) {
    const auto& last = record.lastRecordDictionary();
    if (!last) return {};
    auto found = last->find(ns::Value(column));
    return found == last->end() ? ns::Value() : found->second;
}

}  // namespace agenda
