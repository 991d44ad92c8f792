/*
 * Searches, compares, sorts and joins dynamically typed arrays, returning results without changing
 * the inputs. The string searches funnel into one lookup that compares text exactly, while the
 * object searches turn arrays into hash sets and so ignore order and repeats. Sorting extracts a
 * value from each element by key and ranks it by kind before comparing within that kind. No state
 * is kept between calls.
 */
#include "Categories/NSArrayAdditions.h"

#include <algorithm>
#include <unordered_set>

#include "ns/Object.h"
#include "ns/Strings.h"

namespace {

bool stringEqual(const ns::Value& a, const ns::Value& b) {
    return a.isString() && b.isString() && a.string() == b.string();
}

bool containsString(const ns::Array& array, const ns::Value& text) {
    return std::any_of(array.begin(), array.end(),
                       [&](const ns::Value& element) { return stringEqual(element, text); });
}

std::unordered_set<ns::Value> asSet(const ns::Array& array) { return {array.begin(), array.end()}; }

// The value of the key of a dictionary element or an object element; nil for anything else.
ns::Value valueOfKey(const ns::Value& element, const std::string& key) {
    if (element.isDictionary()) return element[key];
    // The second test keeps an object value holding a null pointer from being dereferenced; it
    // falls through to nil.
    if (element.isObject() && element.object()) return element.object()->valueForKey(key);
    return ns::Value();
}

// Ascending order as the platform's sort descriptors compare: nil first, numbers by value, texts and dates in
// their own order; values of different kinds by kind.
int rank(const ns::Value& value) {
    if (value.isNull()) return 0;
    if (value.isNumber()) return 1;
    if (value.isString()) return 2;
    if (value.isDate()) return 3;
    return 4;
}

// Must stay a strict ordering for the sort: equal values, including two nils, yield false both
// ways. The rank check comes first so that each case reads both sides as the same kind; the number
// 10 thus precedes the text "2".
bool ascending(const ns::Value& a, const ns::Value& b) {
    int rankA = rank(a);
    int rankB = rank(b);
    if (rankA != rankB) return rankA < rankB;
    switch (rankA) {
        case 1:
            return a.doubleValue() < b.doubleValue();
        case 2:
            return ns::compare(a.string(), b.string()) == ns::ComparisonResult::orderedAscending;
        case 3:
            return a.dateValue() < b.dateValue();
        case 4:
            return a.description() < b.description();
        default:
            return false;
    }
}

}  // namespace

bool NSArrayAdditions::containsStringFromStringCommaSeparatedString(const ns::Array& array, const std::string& text) {
    ns::Array pieces;
    // Pieces are not trimmed here before the exact comparison.
    for (std::string& piece : ns::componentsSeparatedBy(text, ",")) pieces.emplace_back(std::move(piece));
    return containsStringFromStringsArray(array, pieces);
}

bool NSArrayAdditions::containsStringFromStringsArray(const ns::Array& array, const ns::Array& strings) {
    return !getFirstStringContainedFromStringsArray(array, strings).isNil();
}

// The order of strings decides the result, not that of array: with array [b, a] and strings [a, b]
// it returns a. Only string values can match, so nil always means no match.
ns::Value NSArrayAdditions::getFirstStringContainedFromStringsArray(const ns::Array& array, const ns::Array& strings) {
    for (const ns::Value& text : strings)
        if (containsString(array, text)) return text;
    return ns::Value();
}

bool NSArrayAdditions::containsObjectFromArray(const ns::Array& array, const ns::Value& other) {
    if (other.isNull()) return false;
    std::unordered_set<ns::Value> mine = asSet(array);
    return std::any_of(other.array().begin(), other.array().end(),
                       [&](const ns::Value& element) { return mine.contains(element); });
}

// A nil other gives false, but an empty one gives true, since no element is missing.
bool NSArrayAdditions::containsAllObjectFromArray(const ns::Array& array, const ns::Value& other) {
    if (other.isNull()) return false;
    std::unordered_set<ns::Value> mine = asSet(array);
    return std::all_of(other.array().begin(), other.array().end(),
                       [&](const ns::Value& element) { return mine.contains(element); });
}

// Repeats don't count: [1, 1, 2] and [2, 1] are the same.
bool NSArrayAdditions::containsSameObjectsWithArray(const ns::Array& array, const ns::Value& other) {
    if (other.isNull()) return false;
    return asSet(array) == asSet(other.array());
}

ns::Array NSArrayAdditions::sortedArrayWithKey(const ns::Array& array, const std::string& key) {
    ns::Array sorted = array;
    // Stability keeps elements with equal keys in their original order; those without a value for
    // the key come first.
    std::stable_sort(sorted.begin(), sorted.end(), [&](const ns::Value& a, const ns::Value& b) {
        return ascending(valueOfKey(a, key), valueOfKey(b, key));
    });
    return sorted;
}

ns::Value NSArrayAdditions::mergeArrayWithArray(const ns::Value& first, const ns::Value& second) {
    const ns::Array& a = first.array();
    const ns::Array& b = second.array();
    // Two empty inputs give nil rather than an empty array, so callers must handle both. Otherwise
    // repeats stay: [1, 2] and [2, 3] give [1, 2, 2, 3].
    if (a.empty() && b.empty()) return ns::Value();
    ns::Array merged;
    merged.reserve(a.size() + b.size());
    merged.insert(merged.end(), a.begin(), a.end());
    merged.insert(merged.end(), b.begin(), b.end());
    return ns::Value(std::move(merged));
}
