#include "Categories/NSIndexPathAdditions.h"

#include "ns/Value.h"

std::optional<ns::IndexPath> NSIndexPathAdditions::getIndexPathFromString(std::string_view text) {
    std::size_t slash = text.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    return ns::IndexPath::forRow(ns::Value(text.substr(slash + 1)).integerValue(),
                                 ns::Value(text.substr(0, slash)).integerValue());
}
