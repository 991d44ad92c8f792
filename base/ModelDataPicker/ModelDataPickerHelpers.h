// ModelDataPickerHelpers: small helpers that the picker cells share (not a public interface): how a colour given by
// a picker value (labelTextColorName, imageBackgroundColorName ...) is told apart, an RGB literal ("r|g|b" or
// "r|g|b|alpha", read by UIColorSkin::colorFromRGBString) from a skin colour name.
//
//     if (pickerhelpers::isRGBText(name)) label->setTextColor(UIColorSkin::colorFromRGBString(name));
//
// Threads: any thread.
#pragma once

#include <string>

namespace pickerhelpers {

// Whether the colour text is an RGB literal rather than a skin colour name.
inline bool isRGBText(const std::string& text) { return text.find('|') != std::string::npos; }

}  // namespace pickerhelpers
