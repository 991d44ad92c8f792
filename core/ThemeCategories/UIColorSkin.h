// Skin colours: every colour a screen shows is named, not given. A view asks for "darkBorderColor" of the
// background colours and gets the value the selected skin defines for it in the bundle's "Colors-Skin" list
// (skin identifier -> colour category -> colour name or nested group -> colour string), falling back to the
// default skin.
//
//     ui::ColorPtr border = UIColorSkin::colorThemeName("darkBorderColor", kColorCategoryBack);
//     ui::ColorPtr faded = UIColorSkin::colorThemeName("darkBorderColor||50", kColorCategoryBack);  // alpha 0.5
//     ui::ColorPtr literal = UIColorSkin::colorFromRGBString("10|20|30|80");
//
// Colour strings: "[clearColor]" is the transparent colour; "@name" is a variable looked up in "PaletteColors";
// anything else is a literal "red|green|blue[|alpha%]" (0-255, alpha in percent). A name may carry "||<alpha%>".
//
// Lookups resolve against the skin selected at the moment of the call (user setting "skin"); nothing here watches
// for skin changes: the theme engine re-asks. The files are read once per bundle and kept for the process.
// Meant for the main thread; the caches are locked all the same, so a stray background call does no harm.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ns/Error.h"
#include "ns/Value.h"
#include "ui/Color.h"

namespace ns {
class Bundle;
}

// The platform's not-found integer: "none" wherever a theme index, category, group, style or size is optional.
inline constexpr std::int64_t kThemeNotFound = std::numeric_limits<std::int64_t>::max();

// Colour categories.
inline constexpr std::int64_t kColorCategoryAll = 0;
inline constexpr std::int64_t kColorCategoryFont = 1;
inline constexpr std::int64_t kColorCategoryBack = 2;
inline constexpr std::int64_t kColorCategoryPalette = 3;

// The theme colour index that stands for no colour, and its name (no skin defines it).
inline constexpr std::int64_t kColorThemeNone = 999;
inline constexpr const char* COLOR_THEME_NONE = "[COLOR_THEME_NONE]";

// Base name of the skin colour list ("Colors-Skin.plist").
extern const char* const colorsPlistFile;

class UIColorSkin {
public:
    UIColorSkin() = delete;

    // The error domain of a colour string that yields no colour (code 0).
    static constexpr const char* kWrongColorDomain = "Wrong color string format or undefined color variable!";

    // The colour of the name (may carry "||<alpha>") in the category for the selected skin, else the default skin;
    // bundle null means the main bundle. Null when the name is blank, the category is kThemeNotFound, or neither skin
    // defines the name (error left unset). When a value is defined but yields no colour (malformed literal, missing
    // palette entry, a chain of variables that leads back to itself) the error is set to kWrongColorDomain.
    static ui::ColorPtr colorThemeName(const std::string& name, std::int64_t category,
                                       const std::shared_ptr<ns::Bundle>& bundle, ns::Error* error);
    static ui::ColorPtr colorThemeName(const std::string& name, std::int64_t category);
    // By theme colour index (0-16, 999); colorTheme(index) searches the background colours.
    static ui::ColorPtr colorTheme(std::int64_t index, std::int64_t category);
    static ui::ColorPtr colorTheme(std::int64_t index);

    // A literal colour: three or four parts ("|" unless another separator is given; a blank separator means "|").
    // Red, green, blue clamped to 0-255; alpha a percentage clamped to 0-100 (100 when absent). Null for fewer
    // than three parts.
    static ui::ColorPtr colorFromRGBString(const std::string& string);
    static ui::ColorPtr colorFromRGBString(const std::string& string, const std::string& separator);

    // Index -> theme colour name table, as a dictionary of numbers to strings; built once.
    static const ns::Value& getColorThemeDictionary();
    // The theme colour name of an index; nullopt for an index outside the table.
    static std::optional<std::string> getColorThemeNameForIndex(std::int64_t index);
    // "", "FontColors", "BackColors", "PaletteColors".
    static const std::vector<std::string>& getColorCategoryArray();
    // The category name; "" for 0, for kThemeNotFound and for any index past the table.
    static std::string getColorCategoryNameForIndex(std::int64_t index);

    // The cached root dictionary of the bundle's "Colors-Skin" (empty when missing or unreadable).
    static ns::Value getCurrentColorsPlistDictionary();
    static ns::Value colorsPlistDictionaryInBundle(const std::shared_ptr<ns::Bundle>& bundle);
    // The cached flattened colour dictionary (name -> colour string) of a skin and category ("" is every category
    // of the skin together, "AllColors"). Empty for a missing skin or category.
    static ns::Value getColorsDictionaryForIdentifier(const std::string& skin, const std::string& category,
                                                      const std::shared_ptr<ns::Bundle>& bundle);
    // The string leaves of the dictionary and of its nested dictionaries, flattened into one.
    static ns::Value getDictionaryFrom(const ns::Value& dictionary);
    static void getDictionaryFrom(const ns::Value& dictionary, ns::Value& target);

    // Developer output ("SKIN_DEBUG"): the record of names used and not found, and the sorted list.
    static void printDebugInfo();
    static std::string getSortedListForDictionary(const ns::Value& dictionary);
    static void getSortedPlist();
};
