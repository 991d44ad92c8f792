#include "Methods/MathMethods.h"

#include "GeneralClasses/GlobalFormatters.h"
#include "ns/DecimalRounding.h"
#include "ns/NumberFormatter.h"

double MathMethods::roundDoubleValue(double value) {
    return roundDoubleValue(value,
                            static_cast<std::int16_t>(GlobalFormatters::decimalFormatter()->minimumFractionDigits()));
}

double MathMethods::roundDoubleValue(double value, std::int16_t decimalPlaces) {
    return ns::roundDecimal(value, decimalPlaces);
}

float MathMethods::getPercentageForTotal(const ns::Value& total, const ns::Value& partial) {
    const float whole = static_cast<float>(total.doubleValue());
    if (whole == 0) return 0;
    return static_cast<float>(partial.doubleValue()) / whole;
}
