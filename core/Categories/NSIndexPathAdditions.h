// Index paths written as "section/row" text.
#pragma once

#include <optional>
#include <string_view>

#include "ns/IndexPath.h"

class NSIndexPathAdditions {
public:
    NSIndexPathAdditions() = delete;

    // Section = integer value of the text before the first "/", row = of the text after it; nullopt without "/".
    static std::optional<ns::IndexPath> getIndexPathFromString(std::string_view text);
};
