#include "Categories/NSDateAdditions.h"

#include "GeneralClasses/GlobalFormatters.h"
#include "ns/Calendar.h"

namespace {

constexpr double kLastSecondOfDay = 86399.0;

}  // namespace

bool NSDateAdditions::isNullDate(const ns::Value& object) { return object.isNull(); }

ns::Date NSDateAdditions::safeDateFromDate(const ns::Value& date) {
    if (!date.isNull()) return date.dateValue();
    ns::DateComponents start;
    start.year = 1900;
    start.month = 1;
    start.day = 1;
    return ns::Calendar::current().dateFromComponents(start).value_or(ns::Date());
}

std::optional<ns::Date> NSDateAdditions::getDateStart(ns::Date date) {
    const auto& formatter = GlobalFormatters::dbDateFormatter();
    return formatter->dateFromString(formatter->stringFromDate(date));
}

std::optional<ns::Date> NSDateAdditions::getDateEnd(ns::Date date) {
    std::optional<ns::Date> start = getDateStart(date);
    if (!start) return std::nullopt;
    return start->addingTimeInterval(kLastSecondOfDay);
}

ns::Date NSDateAdditions::dateByAddingDays(ns::Date date, std::int64_t days) {
    ns::DateComponents step;
    step.day = static_cast<int>(days);
    return ns::Calendar::current().dateByAddingComponents(step, date);
}
