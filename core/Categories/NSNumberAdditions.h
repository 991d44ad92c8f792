// Number helpers: null tests and the rounding the system uses (halves away from zero).
#pragma once

#include "ns/Value.h"

class NSNumberAdditions {
public:
    NSNumberAdditions() = delete;

    static bool isNull(const ns::Value& object);
    // Null, or a value of 0 as a double.
    static bool isNullOrZero(const ns::Value& number);
    // The number, or the integer 0 when it is null.
    static ns::Value getCheckedForNull(const ns::Value& number);
    // True when both are null; false when one is; else numeric equality (1 equals 1.0).
    static bool checkNumberIsEqualWithNumber(const ns::Value& a, const ns::Value& b);
    // The value rounded to `digits` places (negative: tens, hundreds, ...), halves away from zero, on the decimal
    // value it was written as (ns::roundDecimal): 0.125 -> 0.13, -0.125 -> -0.13, 1.005 -> 1.01.
    static ns::Value withDoubleRoundedBy(double value, int digits);
    static ns::Value withRoundedDouble(double value) { return withDoubleRoundedBy(value, 2); }
};

// Decimal-number helpers. The stand-in keeps decimal numbers as numbers (ns::Value reals and integers).
class NSDecimalNumberAdditions {
public:
    NSDecimalNumberAdditions() = delete;

    // The number when it is zero or more, else the number times -1.
    static ns::Value abs(const ns::Value& number);
    // The number, or zero when it is null.
    static ns::Value getCheckedForNull(const ns::Value& number);
};
