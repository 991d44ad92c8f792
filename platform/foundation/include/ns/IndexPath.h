// A position in a sectioned list: section and row (the item of a collection). Plain value.
#pragma once

#include <compare>
#include <cstdint>

namespace ns {

struct IndexPath {
    std::int64_t section{0};
    std::int64_t row{0};

    static constexpr IndexPath forRow(std::int64_t row, std::int64_t section) { return IndexPath{section, row}; }
    constexpr std::int64_t item() const { return row; }
    constexpr auto operator<=>(const IndexPath&) const = default;
};

}  // namespace ns
