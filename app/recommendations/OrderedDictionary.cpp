/*
 * Ranks a key by linear search of a reference list: in {"A", "B"}, "B" gives 1 and "Z" gives 2.
 */
#include "recommendations/OrderedDictionary.h"

namespace ordereddictionary {

std::size_t rankOfKey(const std::vector<std::string>& reference, const std::string& key) {
    const auto found = std::find(reference.begin(), reference.end(), key);
    return static_cast<std::size_t>(found - reference.begin());
}

}  // namespace ordereddictionary
