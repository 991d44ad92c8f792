// The strike-through attribute of attributed text, as the platform spells it: an integer style; any style but 0
// draws one line through the middle of the run's characters (the single line is the one style drawn here).
#pragma once

#include <cstdint>

namespace ui {

inline constexpr const char* kStrikethroughStyleAttributeName = "NSStrikethrough";
inline constexpr std::int64_t kStrikethroughStyleNone = 0;
inline constexpr std::int64_t kStrikethroughStyleSingle = 1;

}  // namespace ui
