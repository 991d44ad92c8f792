// The date of a UTC calendar time, built without the calendar under test.
#pragma once

#include <ctime>

#include "ns/Date.h"

namespace platformtest {

inline ns::Date utc(int year, int month, int day, int hour = 0, int minute = 0, double second = 0) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    return ns::Date::fromTimeIntervalSince1970(static_cast<double>(timegm(&tm)) + second);
}

}  // namespace platformtest
