// ValueHelpers: small readings of values that several core classes share (not a public interface): whether a value
// is a dictionary with entries, a number that may be missing, and a text that may be missing.
//
//     if (!valuehelpers::isNonEmptyDictionary(overrides)) return base;
//     const std::int64_t count = valuehelpers::integerOrZero(answer["count"]);
//
// Threads: pure functions, safe from any thread.
#pragma once

#include <cstdint>
#include <string>

#include "ns/Value.h"

namespace valuehelpers {

// Whether the value is a dictionary holding at least one entry.
inline bool isNonEmptyDictionary(const ns::Value& value) { return value.isDictionary() && value.count() > 0; }

// The value's integer; 0 for nil and null.
inline std::int64_t integerOrZero(const ns::Value& value) { return value.isNull() ? 0 : value.integerValue(); }

// The value's text when it is a string; "" for anything else.
inline std::string textOrEmpty(const ns::Value& value) { return value.isString() ? value.string() : std::string(); }

}  // namespace valuehelpers
