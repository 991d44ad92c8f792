// DecimalRounding: the one rounding of money amounts and loyalty points.
//
// Amounts are rounded to 2 decimals and points to whole numbers, half away from zero, on the decimal value the
// number was written as: 1.005 rounds to 1.01 and 2.675 to 2.68, although the nearest binary doubles lie just below
// those halves. The rounding itself is the foundation's (ns::roundDecimal), which the core rounds with too, so that
// an amount comes out the same whichever layer rounds it.
//
//     double vat = DecimalRounding::roundAmount(50.0 - 50.0 / 1.24);   // 9.68
//     double points = DecimalRounding::roundPoints(12.5);              // 13
//
// Pure functions: safe from any thread. NaN and infinities are answered unchanged.
#pragma once

#include <algorithm>

#include "ns/DecimalRounding.h"

class DecimalRounding {
public:
    DecimalRounding() = delete;

    // Money amounts: 2 decimals.
    static constexpr int kAmountDecimals = 2;

    // The value rounded to `decimals` (0..15; a count outside is taken as the nearest end) places, half away from
    // zero.
    static double round(double value, int decimals) {
        return ns::roundDecimal(value, std::clamp(decimals, 0, ns::kMaxRoundingDecimals));
    }
    static double roundAmount(double value) { return round(value, kAmountDecimals); }
    static double roundPoints(double value) { return round(value, 0); }
};
