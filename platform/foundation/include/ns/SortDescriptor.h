// ns::SortDescriptor: one sort key (a key path and a direction) over objects read with valueForKey, and the
// stable sort of records by a list of them, as the platform's sort descriptors order objects.
//
//     ns::sortUsingDescriptors(records, {{"sort", true}, {"field", true}});
//
// Values compare by kind as compareValuesForSort() says. Pure functions; safe from any thread so long as the
// objects sorted allow reading from it.
#pragma once

#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ns/Value.h"

namespace ns {

class Object;

// The value at a dotted key path: each step reads valueForKey of an object or the entry of a dictionary; nil
// once a step reaches anything else (nil included).
Value valueForKeyPath(const Value& target, std::string_view keyPath);
Value valueForKeyPath(const Object& target, std::string_view keyPath);

// Orders two values for sorting: null (nil or the null object) first, then numbers (Booleans included)
// numerically, texts by their characters exactly, dates in time order; values of different kinds by kind.
// Answers -1, 0 or 1.
int compareValuesForSort(const Value& a, const Value& b);

struct SortDescriptor {
    std::string key;  // a key path
    bool ascending{true};

    // -1, 0 or 1 for the two objects under this descriptor (descending reverses the order).
    int compare(const Object& a, const Object& b) const;
};

// -1, 0 or 1 under the descriptors in order: the first that tells the two apart decides.
int compareByDescriptors(const Object& a, const Object& b, std::span<const SortDescriptor> descriptors);

// Sorts the objects in place, stably: objects equal under every descriptor keep their order. Null pointers last.
template <class T>
void sortUsingDescriptors(std::vector<std::shared_ptr<T>>& objects, std::span<const SortDescriptor> descriptors) {
    std::stable_sort(objects.begin(), objects.end(), [&](const std::shared_ptr<T>& a, const std::shared_ptr<T>& b) {
        if (!a || !b) return a && !b;
        return compareByDescriptors(*a, *b, descriptors) < 0;
    });
}
template <class T>
void sortUsingDescriptors(std::vector<std::shared_ptr<T>>& objects, std::initializer_list<SortDescriptor> descriptors) {
    sortUsingDescriptors(objects, std::span<const SortDescriptor>(descriptors.begin(), descriptors.size()));
}

}  // namespace ns
