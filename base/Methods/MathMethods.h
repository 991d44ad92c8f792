// MathMethods: the rounding of amounts as the application displays them, and the share of a part in a total, for
// the labels and progress indicators of reports and campaign summaries.
//
//     double shown = MathMethods::roundDoubleValue(2.125);               // 2.13 (the decimal formatter's 2 places)
//     float share = MathMethods::getPercentageForTotal(ns::Value(4), ns::Value(1));   // 0.25
//
// Rounding is half away from zero on the decimal value the number was written as (ns::roundDecimal): 2.125 to two
// places is 2.13 and -2.125 is -2.13, although the nearest binary doubles lie just below those halves.
// Class operations only; pure functions, safe from any thread (roundDoubleValue reads the shared decimal
// formatter, which is thread-safe).
#pragma once

#include <cstdint>

#include "ns/Value.h"

class MathMethods {
public:
    MathMethods() = delete;

    // The value rounded to the minimum fraction digits of the shared decimal formatter (2 as it is set up).
    static double roundDoubleValue(double value);
    // The value rounded to that many places (a negative count rounds to tens, hundreds...; at most 15 either way).
    // NaN and infinities come back unchanged.
    static double roundDoubleValue(double value, std::int16_t decimalPlaces);
    // The partial divided by the total, both read as single-precision numbers (nil and the null object read 0): a
    // fraction, 0.25 for a quarter; 0 when the total is 0.
    static float getPercentageForTotal(const ns::Value& total, const ns::Value& partial);
};
