#include "records/AgendaRecordSupport.h"

#include <cmath>

#include "Categories/NSDateAdditions.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "ns/Strings.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBOrmModel.h"

namespace agenda {

namespace {
constexpr double kSecondsPerDay = 86400;
constexpr double kLastSecondOfDay = 86399;
}  // namespace

std::string textOf(const ns::Value& value) { return value.isNull() ? std::string() : value.stringValue(); }

bool isBlankValue(const ns::Value& value) { return value.isNull() || ns::isBlank(value.stringValue()); }

std::optional<std::int64_t> integerOf(const ns::Value& value) {
    if (value.isNull()) return std::nullopt;
    return value.integerValue();
}

std::string gmtDateTimeText(ns::Date date) { return GlobalFormatters::dbDateTimeGMTFormatter()->stringFromDate(date); }

std::string localDateTimeText(ns::Date date) { return GlobalFormatters::dbDateTimeFormatter()->stringFromDate(date); }

std::pair<std::string, std::string> gmtDayBoundTexts(ns::Date from, const std::optional<ns::Date>& to) {
    const ns::Date last = (!to || *to < from) ? from : *to;
    // GMT has no daylight saving: a GMT day is a whole multiple of 86400 seconds from the epoch.
    auto dayStart = [](ns::Date date) {
        return ns::Date::fromTimeIntervalSince1970(std::floor(date.timeIntervalSince1970() / kSecondsPerDay) *
                                                   kSecondsPerDay);
    };
    return {gmtDateTimeText(dayStart(from)), gmtDateTimeText(dayStart(last).addingTimeInterval(kLastSecondOfDay))};
}

ns::Date localDayStart(ns::Date date) { return NSDateAdditions::getDateStart(date).value_or(date); }

ns::Date localDayEnd(ns::Date date) { return localDayStart(date).addingTimeInterval(kLastSecondOfDay); }

ns::Array boundQuery(NEBDbConnection* connection, const std::string& sql, const ns::Array& bindings,
                     const NEBOrmClass* modelClass) {
    if (connection) return connection->query(sql, bindings, modelClass, nullptr);
    ns::Value rows = NEBDbConnection::classQuery(sql, bindings, modelClass, nullptr);
    return rows.isArray() ? rows.array() : ns::Array{};
}

}  // namespace agenda
