// Skin fonts: a font theme name ("default", "title" ...), or a style and a size given by index or by name, turned
// into a platform font for the selected skin and the user's font-size setting.
//
// Two lists of the bundle are read: "Fonts" maps font faces and styles to the platform's font names
// ("FontFaces" -> face -> style -> font name) and size names to points for each font-size setting ("DefaultSizes"
// -> "smallSize"/"mediumSize"/"largeSize" -> size name -> points); "Fonts-Skin" defines the font themes of each
// skin (skin -> theme -> {"fontFace", "fontStyle", "fontSize"}). A theme lacking a key takes it from the skin's
// "default" theme; a skin lacking a theme takes the default skin's.
//
//     ui::FontPtr title = UIFontSkin::fontThemeName("title");
//     ui::FontPtr body = UIFontSkin::fontWithStyle(kFontStyleRegular, kFontSizeMedium);
//
// Resolved against the settings of the moment; the theme engine re-asks on skin and font-size changes. Lists are
// read once per bundle and kept. Meant for the main thread (caches are locked all the same).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ns/Error.h"
#include "ns/Value.h"
#include "ui/Font.h"

namespace ns {
class Bundle;
}

extern const char* const fontsPlistFile;      // "Fonts"
extern const char* const fontsSkinPlistFile;  // "Fonts-Skin"
extern const char* const fontFaceKey;         // "fontFace"
extern const char* const fontStyleKey;        // "fontStyle"
extern const char* const fontSizeKey;         // "fontSize"

// Style indexes: 0 "undefined", 1 "light", 2 "regular", 3 "italic", 4 "demiBold", 5 "bold", 6 "boldItalic".
inline constexpr std::int64_t kFontStyleLight = 1;
inline constexpr std::int64_t kFontStyleRegular = 2;
inline constexpr std::int64_t kFontStyleBold = 5;
// Size indexes: 0 "", 1 "extraSmall", 2 "small", 3 "medium", 4 "large", 5 "extraLarge".
inline constexpr std::int64_t kFontSizeSmall = 2;
inline constexpr std::int64_t kFontSizeMedium = 3;
inline constexpr std::int64_t kFontSizeLarge = 4;

class UIFontSkin {
public:
    UIFontSkin() = delete;

    // The font of the theme for the selected skin (bundle null: the main bundle), or null.
    static ui::FontPtr fontThemeName(const std::string& theme, const std::shared_ptr<ns::Bundle>& bundle,
                                     ns::Error* error);
    static ui::FontPtr fontThemeName(const std::string& theme);
    static ui::FontPtr fontTheme(std::int64_t index, const std::shared_ptr<ns::Bundle>& bundle, ns::Error* error);
    static ui::FontPtr fontTheme(std::int64_t index);

    // By indexes. A custom size (points) whose integer part is above 0 replaces the size index; a face of nil
    // takes the "default" theme's face.
    static ui::FontPtr fontWithStyle(std::int64_t style, std::int64_t size, const ns::Value& customSize,
                                     const ns::Value& face, const std::shared_ptr<ns::Bundle>& bundle,
                                     ns::Error* error);
    static ui::FontPtr fontWithStyle(std::int64_t style, std::int64_t size);
    static ui::FontPtr fontWithStyleAndCustomSize(std::int64_t style, const ns::Value& customSize);
    static ui::FontPtr fontWithStyle(std::int64_t style, std::int64_t size, const ns::Value& customSize,
                                     const ns::Value& face);
    static ui::FontPtr fontWithStyle(std::int64_t style, std::int64_t size, const std::shared_ptr<ns::Bundle>& bundle,
                                     ns::Error* error);
    // By names: style and face strings, size a size name or a number of points; a nil one is taken from the
    // selected skin's "default" theme. Error "Wrong parameters for font face:'…' with style:'…' and size:'…'" when
    // the face or style is not in "Fonts", the size resolves to nothing or zero, or the font is unknown.
    static ui::FontPtr fontWithStyleName(const ns::Value& style, const ns::Value& size, const ns::Value& face,
                                         const std::shared_ptr<ns::Bundle>& bundle, ns::Error* error);

    // The theme's dictionary of "fontFace", "fontStyle", "fontSize" (missing keys filled from "default"), or nil.
    // Skin nil or blank: the selected skin. Error "Undefined variables for font theme :'<theme>'" when the theme
    // exists without entries.
    static ns::Value getDictionaryForFontThemeName(const std::string& theme, const ns::Value& skin,
                                                   const std::shared_ptr<ns::Bundle>& bundle, ns::Error* error);

    // Name tables (an index outside a table: nullopt; the theme table answers "" instead).
    static std::string getFontThemeNameForIndex(std::int64_t index);
    static std::optional<std::string> getFontStyleNameForIndex(std::int64_t index);
    static std::optional<std::string> getFontSizeNameForIndex(std::int64_t index);
    static std::optional<std::string> getFontSizeThemeNameForIndex(std::int64_t index);
    // The index of a name, or kThemeNotFound.
    static std::int64_t getFontStyleIndexForName(const std::string& name);
    static std::int64_t getFontSizeIndexForName(const std::string& name);

    // The cached root dictionaries of "Fonts" and "Fonts-Skin" (empty when missing or unreadable).
    static ns::Value fontsPlistDictionaryInBundle(const std::shared_ptr<ns::Bundle>& bundle);
    static ns::Value fontsSkinPlistDictionaryInBundle(const std::shared_ptr<ns::Bundle>& bundle);
    // The skin's font themes, or nil for a blank skin.
    static ns::Value getFontsSkinPlistDictionaryForSkin(const std::string& skin,
                                                        const std::shared_ptr<ns::Bundle>& bundle);
};
