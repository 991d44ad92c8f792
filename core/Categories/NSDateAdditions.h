// Date helpers over the database day format.
#pragma once

#include <cstdint>
#include <optional>

#include "ns/Date.h"
#include "ns/Value.h"

class NSDateAdditions {
public:
    NSDateAdditions() = delete;

    static bool isNullDate(const ns::Value& object);
    // The date itself, or 1900-01-01 00:00:00.000 in the device's time zone for a null value.
    static ns::Date safeDateFromDate(const ns::Value& date);
    // The start of the date's day: the date written as "yyyy-MM-dd" and read back.
    static std::optional<ns::Date> getDateStart(ns::Date date);
    // The start plus 86399 seconds (23:59:59 of the same day).
    static std::optional<ns::Date> getDateEnd(ns::Date date);
    // Plus that many calendar days in the device's calendar.
    static ns::Date dateByAddingDays(ns::Date date, std::int64_t days);
};
