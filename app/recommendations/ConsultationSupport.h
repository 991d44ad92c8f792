// What the consultation views share: the image groups and colour categories they theme from, and the colour and
// image names more than one of them uses.
#pragma once

#include <cstdint>

namespace consultation {
// Image group of the global images (arrows, the notes button).
inline constexpr std::int64_t kGlobalImages = 1;
// Colour categories: text colours, background colours.
inline constexpr std::int64_t kFontColors = 1;
inline constexpr std::int64_t kBackColors = 2;
inline constexpr const char* kEditBackground = "editBackgroundColor";
inline constexpr const char* kNotesImage = "notesButton";
inline constexpr const char* kRightArrowImage = "rightArrowButton";
inline constexpr const char* kLeftArrowImage = "leftArrowButton";
inline constexpr const char* kCategoryBorderColor = "categoryButtonBorderBackgroundColor";
// The text colour theme index the consultation titles use.
inline constexpr std::int64_t kTitleColorIndex = 4;
}  // namespace consultation
