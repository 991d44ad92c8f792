// List helpers. "String-equal" compares texts; the other operations compare values as ns::Value does.
#pragma once

#include <string>

#include "ns/Value.h"

class NSArrayAdditions {
public:
    NSArrayAdditions() = delete;

    // The text split at every "," (pieces not trimmed), then containsStringFromStringsArray.
    static bool containsStringFromStringCommaSeparatedString(const ns::Array& array, const std::string& text);
    // Some element of strings is string-equal to some element of array.
    static bool containsStringFromStringsArray(const ns::Array& array, const ns::Array& strings);
    // The first element of strings, in its order, found in array; nil when none.
    static ns::Value getFirstStringContainedFromStringsArray(const ns::Array& array, const ns::Array& strings);
    // Taken as sets: they share an element. False for a nil argument.
    static bool containsObjectFromArray(const ns::Array& array, const ns::Value& other);
    // Every element of other is in array. False for a nil argument.
    static bool containsAllObjectFromArray(const ns::Array& array, const ns::Value& other);
    // Both hold the same elements as sets. False for a nil argument.
    static bool containsSameObjectsWithArray(const ns::Array& array, const ns::Value& other);
    // A new list sorted ascending by each element's value for the key (dictionary entry or object key).
    static ns::Array sortedArrayWithKey(const ns::Array& array, const std::string& key);
    // Nil when both are nil or empty; else the first list's elements, then the second's.
    static ns::Value mergeArrayWithArray(const ns::Value& first, const ns::Value& second);
};
