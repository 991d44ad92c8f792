// ColorSkinIndexes: the indexes of the colour skin's table (UIColorSkin::getColorThemeDictionary) that several
// themed classes pick by number (not a public interface).
//
//     const ThemeName tint = UIColorSkin::getColorThemeNameForIndex(colorindex::kTintDefault);
#pragma once

#include <cstdint>

namespace colorindex {

inline constexpr std::int64_t kDefault = 0;                // "default"
inline constexpr std::int64_t kNavigationItemDefault = 1;  // "navigationItemDefaultColor"
inline constexpr std::int64_t kTintDefault = 6;            // "tintDefaultColor"

}  // namespace colorindex
