// LoyaltyValues: how the loyalty screens and objects read a number column of a record or a query row: a number as
// it is, anything else (none, the null object, text) as 0. Internal to app/loyalty.
//
// Threads: any (pure functions).
#pragma once

#include <cstdint>

#include "ns/Value.h"

namespace loyaltyvalues {

inline double numberOf(const ns::Value& value) { return value.isNumber() ? value.doubleValue() : 0; }
inline std::int64_t integerOf(const ns::Value& value) { return value.isNumber() ? value.integerValue() : 0; }

}  // namespace loyaltyvalues
