// The baseline offset attribute of attributed text: a number of points by which the characters of the run are
// raised above the line's baseline (negative lowers them), as the platform spells it. The line grows to hold the
// moved run. Used for instance to set the small decimals of a price level with the top of its large digits.
#pragma once

namespace ui {

inline constexpr const char* kBaselineOffsetAttributeName = "NSBaselineOffset";

}  // namespace ui
