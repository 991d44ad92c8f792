#include "Categories/NSNumberAdditions.h"

#include "ns/DecimalRounding.h"

bool NSNumberAdditions::isNull(const ns::Value& object) { return object.isNull(); }

bool NSNumberAdditions::isNullOrZero(const ns::Value& number) { return number.isNull() || number.doubleValue() == 0; }

ns::Value NSNumberAdditions::getCheckedForNull(const ns::Value& number) {
    return number.isNull() ? ns::Value(0) : number;
}

bool NSNumberAdditions::checkNumberIsEqualWithNumber(const ns::Value& a, const ns::Value& b) {
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    return a == b;  // numbers compare numerically across integer and real
}

ns::Value NSNumberAdditions::withDoubleRoundedBy(double value, int digits) {
    return ns::Value(ns::roundDecimal(value, digits));
}

ns::Value NSDecimalNumberAdditions::abs(const ns::Value& number) {
    if (number.isNull()) return ns::Value();
    if (number.doubleValue() >= 0) return number;
    if (number.isInteger()) return ns::Value(static_cast<long long>(-number.integerValue()));
    return ns::Value(-number.doubleValue());
}

ns::Value NSDecimalNumberAdditions::getCheckedForNull(const ns::Value& number) {
    return number.isNull() ? ns::Value(0) : number;
}
