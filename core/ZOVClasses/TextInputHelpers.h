// TextInputHelpers: the theme readings that the themed text field and text view share (not a public interface):
// whether the custom text colours its own first character, and whether a skin is a dark one (the keyboard then
// takes the dark appearance).
//
//     if (textinputhelpers::isDarkSkin(engine.currentSkin())) setKeyboardAppearance(ui::KeyboardAppearance::Dark);
//
// Threads: pure functions, safe from any thread.
#pragma once

#include <optional>
#include <string>

#include "ns/AttributedString.h"
#include "ns/Strings.h"
#include "ui/TextAttributes.h"

namespace textinputhelpers {

// Whether the text gives its first character a foreground colour of its own (the theme's text colour then stays
// off it).
inline bool firstCharacterHasOwnColour(const std::optional<ns::AttributedString>& text) {
    return text && text->length() > 0 && !text->attributeAtIndex(ui::kForegroundColorAttributeName, 0).isNull();
}

// Whether the skin's name says it is dark ("dark" in any letter case).
inline bool isDarkSkin(const std::string& skin) { return ns::lowercased(skin).find("dark") != std::string::npos; }

}  // namespace textinputhelpers
