// Rounding on the decimal value a number was written as, half away from zero: the one rounding of money amounts,
// quantities and points, shared by every layer above.
//
// A double such as 1.005 is stored as 1.00499999999999989...; rounding that binary value gives 1.00, where the
// decimal number the user or the server wrote rounds to 1.01. So the value is first read as its 15 significant
// decimal digits (what it was typed or computed as, free of the binary tail), that text is rounded digit by digit,
// and the answer is the double nearest to the rounded decimal.
//
//     double vat = ns::roundDecimal(50.0 - 50.0 / 1.24, 2);   // 9.68
//     double tens = ns::roundDecimal(15.0, -1);               // 20
//
// A pure function: safe from any thread.
#pragma once

namespace ns {

// The most places either way that roundDecimal honours; a count beyond is taken as this.
inline constexpr int kMaxRoundingDecimals = 15;

// The value rounded to `decimals` places after the point (a negative count rounds to tens, hundreds, ...), halves
// away from zero. NaN, infinities and zero are answered unchanged; a value with no digit beyond the places as well.
double roundDecimal(double value, int decimals);

}  // namespace ns
