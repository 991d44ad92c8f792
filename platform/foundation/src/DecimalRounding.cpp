#include "ns/DecimalRounding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace ns {

namespace {

// Significant decimal digits a double keeps faithfully: the text of this many digits reads back as the value's
// decimal meaning (1.005 is 1.00499999999999989... as a double, "1.00500000000000e+00" as text).
constexpr int kSignificantDigits = 15;

constexpr std::int64_t pow10(int exponent) {
    std::int64_t result = 1;
    for (int i = 0; i < exponent; ++i) result *= 10;
    return result;
}

}  // namespace

double roundDecimal(double value, int decimals) {
    if (!std::isfinite(value) || value == 0.0) return value;
    decimals = std::clamp(decimals, -kMaxRoundingDecimals, kMaxRoundingDecimals);

    // |value| = digits x 10^(exponent - 14), digits holding 15 significant digits.
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::scientific,
                                       kSignificantDigits - 1);
    if (written.ec != std::errc()) return value;
    const std::string scientific(text, written.ptr);
    const std::size_t e = scientific.find('e');
    std::string digitText = scientific.substr(0, e);
    digitText.erase(1, 1);  // the decimal point after the first digit
    const int exponent = std::atoi(scientific.c_str() + e + 1);
    const std::int64_t digits = std::strtoll(digitText.c_str(), nullptr, 10);

    // digits x 10^shift is the value scaled by 10^decimals.
    const int shift = exponent - (kSignificantDigits - 1) + decimals;
    if (shift >= 0) return value;  // no digit beyond the wanted places
    std::int64_t scaled = 0;       // the value lies below a tenth of a unit of the last place: it rounds to zero
    if (-shift <= kSignificantDigits) {
        const std::int64_t divisor = pow10(-shift);
        scaled = digits / divisor;
        if (digits % divisor * 2 >= divisor) ++scaled;  // half away from zero (on the magnitude)
    }
    // The double nearest to scaled x 10^-decimals, read from decimal text so that no binary step adds an error.
    const std::string result = std::to_string(scaled) + "e" + std::to_string(-decimals);
    const double magnitude = std::strtod(result.c_str(), nullptr);
    return value < 0 ? -magnitude : magnitude;
}

}  // namespace ns
