// What the consultation views share: the image groups and colour categories they theme from, the colour and image
// names more than one of them uses, and the one way a count goes into a translated message.
#pragma once

#include <cstdint>
#include <string>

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

// The translation with the count in place of its first integer placeholder ("%d", "%i", "%ld", "%lu" ...); every
// other "%" stays as it is written, so a translation never acts as a format. Without an integer placeholder the
// translation is returned as it is.
std::string textWithCount(const std::string& translation, std::int64_t count);
}  // namespace consultation
