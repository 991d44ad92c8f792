/*
 * Resolves a font theme name, or a style and a size, to a platform font through two property lists
 * cached per bundle. Calls by theme get face, style and size from getDictionaryForFontThemeName,
 * calls by index turn the numbers into names, and both end in fontWithStyleName, which finds the
 * platform font name and the points. The selected skin and the font-size setting are read during
 * the call, so a change shows in the next lookup without touching the cache. Some failures return
 * null with the error left clear, so callers have to test the result, not the error.
 */
#include "ThemeCategories/UIFontSkin.h"

#include <map>
#include <mutex>
#include <vector>

#include "SetupClasses/SettingsBundle.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ns/Bundle.h"
#include "ns/PropertyList.h"
#include "ns/Strings.h"

const char* const fontsPlistFile = "Fonts";
const char* const fontsSkinPlistFile = "Fonts-Skin";
const char* const fontFaceKey = "fontFace";
const char* const fontStyleKey = "fontStyle";
const char* const fontSizeKey = "fontSize";

namespace {

constexpr const char* kDefaultTheme = "default";

// The position in the table is the style index, so the order must match the kFontStyle constants:
// "bold" is at 5, the value of kFontStyleBold. The names are also the keys looked up under a face
// in "Fonts".
const std::vector<std::string>& styleNames() {
    static const std::vector<std::string> names{"undefined", "light", "regular",   "italic",
                                                "demiBold",  "bold",  "boldItalic"};
    return names;
}
// Index 0 is an empty name, not a missing one: it resolves to no points instead of falling back to
// the "default" theme's size.
const std::vector<std::string>& sizeNames() {
    static const std::vector<std::string> names{"", "extraSmall", "small", "medium", "large", "extraLarge"};
    return names;
}
// Indexed by the user's font-size setting: 0 picks "smallSize", 2 picks "largeSize".
const std::vector<std::string>& sizeThemeNames() {
    static const std::vector<std::string> names{"smallSize", "mediumSize", "largeSize"};
    return names;
}

// The range check comes before the cast, so a negative index cannot turn into a huge position;
// kThemeNotFound is past every table and gives nullopt too.
std::optional<std::string> nameAt(const std::vector<std::string>& table, std::int64_t index) {
    if (index < 0 || index >= static_cast<std::int64_t>(table.size())) return std::nullopt;
    return table[static_cast<std::size_t>(index)];
}

// Exact, case-sensitive match. An empty name gives 0 in the size table, but kThemeNotFound in the
// style table, which has no empty entry.
std::int64_t indexOf(const std::vector<std::string>& table, const std::string& name) {
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i] == name) return static_cast<std::int64_t>(i);
    return kThemeNotFound;
}

// bundle path -> root dictionary, one cache per list.
ns::Value cachedList(const std::shared_ptr<ns::Bundle>& bundle, const char* file) {
    static std::mutex mutex;
    // Both lists share this one map; the file name in the key keeps "Fonts" and "Fonts-Skin" of
    // the same bundle apart.
    static std::map<std::pair<std::string, std::string>, ns::Value> cache;
    const std::shared_ptr<ns::Bundle> b = bundle ? bundle : ns::Bundle::main();
    if (!b) return ns::Value();
    const auto key = std::make_pair(b->bundlePath(), std::string(file));
    {
        std::lock_guard lock(mutex);
        auto it = cache.find(key);
        if (it != cache.end()) return it->second;
    }
    // A missing or unreadable file leaves this empty dictionary, which is cached like a good one,
    // so the file is not tried again in this process.
    ns::Value root{ns::Dictionary()};
    if (auto path = b->pathForResource(file, "plist")) {
        std::optional<ns::Value> read = ns::PropertyList::readFile(*path);
        if (read && read->isDictionary()) root = *read;
    }
    // The file is read without holding the lock, so two threads may both read it on first use.
    // emplace keeps the entry stored first, and both callers return that one.
    std::lock_guard lock(mutex);
    return cache.emplace(key, root).first->second;
}

// Treats nil, a value of another type and an empty dictionary alike: nothing to look up.
bool hasEntries(const ns::Value& value) { return value.isDictionary() && value.count() > 0; }

std::string sizeText(const ns::Value& size) { return size.isNil() ? std::string("(null)") : size.stringValue(); }

}  // namespace

ui::FontPtr UIFontSkin::fontThemeName(const std::string& theme, const std::shared_ptr<ns::Bundle>& bundle,
                                      ns::Error* error) {
    if (error) *error = ns::Error();
    const ns::Value t = getDictionaryForFontThemeName(theme, ns::Value(), bundle, error);
    // Leaves before fontWithStyleName is called, because that call clears the error and would wipe
    // one set by the theme lookup.
    if (!t.contains(fontFaceKey) || !t.contains(fontStyleKey) || !t.contains(fontSizeKey)) return nullptr;
    return fontWithStyleName(t[fontStyleKey], t[fontSizeKey], t[fontFaceKey], bundle, error);
}

ui::FontPtr UIFontSkin::fontThemeName(const std::string& theme) { return fontThemeName(theme, nullptr, nullptr); }

// Index 0 is the one index with a theme name; any other gives "", which the lookup treats as
// blank, so the result is null without an error.
ui::FontPtr UIFontSkin::fontTheme(std::int64_t index, const std::shared_ptr<ns::Bundle>& bundle, ns::Error* error) {
    return fontThemeName(getFontThemeNameForIndex(index), bundle, error);
}

ui::FontPtr UIFontSkin::fontTheme(std::int64_t index) { return fontTheme(index, nullptr, nullptr); }

ui::FontPtr UIFontSkin::fontWithStyle(std::int64_t style, std::int64_t size, const ns::Value& customSize,
                                      const ns::Value& face, const std::shared_ptr<ns::Bundle>& bundle,
                                      ns::Error* error) {
    if (error) *error = ns::Error();
    std::optional<std::string> styleName = getFontStyleNameForIndex(style);
    ns::Value sizeValue;
    if (customSize.isNumber() || customSize.isString()) {
        // The test uses the integer part, but the full value is kept: 12.5 passes as 12 and gives
        // 12.5 points, while 0.5 is dropped and the size index decides.
        if (customSize.integerValue() > 0) sizeValue = ns::Value(customSize.doubleValue());
    }
    if (sizeValue.isNil()) {
        if (std::optional<std::string> name = getFontSizeNameForIndex(size)) sizeValue = ns::Value(*name);
    }
    // An index outside its table is passed on as nil and so takes the "default" theme's value.
    // Style 0 is inside the table and is looked up as "undefined".
    return fontWithStyleName(styleName ? ns::Value(*styleName) : ns::Value(), sizeValue, face, bundle, error);
}

ui::FontPtr UIFontSkin::fontWithStyle(std::int64_t style, std::int64_t size) {
    return fontWithStyle(style, size, ns::Value(), ns::Value(), nullptr, nullptr);
}

ui::FontPtr UIFontSkin::fontWithStyleAndCustomSize(std::int64_t style, const ns::Value& customSize) {
    // Size index 0 means that an unusable custom size becomes the empty size name, which yields no
    // points and therefore no font.
    return fontWithStyle(style, 0, customSize, ns::Value(), nullptr, nullptr);
}

ui::FontPtr UIFontSkin::fontWithStyle(std::int64_t style, std::int64_t size, const ns::Value& customSize,
                                      const ns::Value& face) {
    return fontWithStyle(style, size, customSize, face, nullptr, nullptr);
}

ui::FontPtr UIFontSkin::fontWithStyle(std::int64_t style, std::int64_t size, const std::shared_ptr<ns::Bundle>& bundle,
                                      ns::Error* error) {
    return fontWithStyle(style, size, ns::Value(), ns::Value(), bundle, error);
}

ui::FontPtr UIFontSkin::fontWithStyleName(const ns::Value& styleIn, const ns::Value& sizeIn, const ns::Value& faceIn,
                                          const std::shared_ptr<ns::Bundle>& bundle, ns::Error* error) {
    if (error) *error = ns::Error();
    // A null stored in a list counts as not given, so it becomes nil and takes the default below.
    ns::Value style = styleIn.isNull() ? ns::Value() : styleIn;
    ns::Value size = sizeIn.isNull() ? ns::Value() : sizeIn;
    ns::Value face = faceIn.isNull() ? ns::Value() : faceIn;
    if (style.isNil() || size.isNil() || face.isNil()) {
        // The default theme is fetched only when something is missing. It may itself lack a key,
        // hence the second check of all three values.
        const ns::Value def = getDictionaryForFontThemeName(kDefaultTheme, ns::Value(), bundle, error);
        if (style.isNil()) style = def[fontStyleKey];
        if (size.isNil()) size = def[fontSizeKey];
        if (face.isNil()) face = def[fontFaceKey];
        if (style.isNil() || size.isNil() || face.isNil()) return nullptr;
    }

    const ns::Value fonts = fontsPlistDictionaryInBundle(bundle);
    if (!hasEntries(fonts)) return nullptr;
    const ns::Value& faces = fonts["FontFaces"];
    const ns::Value& defaultSizes = fonts["DefaultSizes"];
    if (!hasEntries(faces) || !hasEntries(defaultSizes)) return nullptr;

    const std::string faceName = face.stringValue();
    const std::string styleName = style.stringValue();
    std::string fontName;
    const ns::Value& styles = faces[faceName];
    // Trimming makes a name of blanks empty, so it is refused below like a missing style.
    if (hasEntries(styles)) fontName = ns::trimmingWhitespaceAndNewlines(styles[styleName].stringValue());

    double points = 0;
    // A number is taken as points and ignores the user's font-size setting. A string is always a
    // size name: with setting 1, "medium" reads DefaultSizes -> "mediumSize" -> "medium", and a
    // setting outside 0-2 leaves the points at 0.
    if (size.isNumber()) {
        points = size.doubleValue();
    } else if (size.isString() && !size.string().empty()) {
        const auto sizeTheme = getFontSizeThemeNameForIndex(SettingsBundle::fontSize().integerValue());
        if (sizeTheme && hasEntries(defaultSizes[*sizeTheme]))
            points = defaultSizes[*sizeTheme][size.string()].doubleValue();
    }

    ui::FontPtr font;
    const float single = static_cast<float>(points);
    // An empty font name or a size of zero or less never reaches the platform; it shares the error
    // below with a font the platform does not know.
    if (!fontName.empty() && single > 0) font = ui::Font::fontWithName(fontName, single);
    if (!font) {
        const std::string text = "Wrong parameters for font face:'" + faceName + "' with style:'" + styleName +
                                 "' and size:'" + sizeText(size) + "'";
        ns::setError(error, ns::Error(text, 0));
    }
    return font;
}

ns::Value UIFontSkin::getDictionaryForFontThemeName(const std::string& theme, const ns::Value& skinIn,
                                                    const std::shared_ptr<ns::Bundle>& bundle, ns::Error* error) {
    if (error) *error = ns::Error();
    if (ns::isBlank(theme)) return ns::Value();
    std::string skin = ns::isNullOrBlank(skinIn) ? SettingsBundle::skinSelection().stringValue() : skinIn.stringValue();
    if (ns::isBlank(skin)) return ns::Value();

    const std::string defaultSkin = SettingsBundle::defaultSkinSelection();
    const ns::Value own = getFontsSkinPlistDictionaryForSkin(skin, bundle);
    // Stays nil when the selected skin is the default one, as there is no second skin to fall back
    // on.
    const ns::Value fallback =
        skin != defaultSkin ? getFontsSkinPlistDictionaryForSkin(defaultSkin, bundle) : ns::Value();
    const bool ownInUse = hasEntries(own);
    if (!ownInUse && !fallback.isDictionary()) return ns::Value();
    const ns::Value& themes = ownInUse ? own : fallback;

    ns::Value t = themes[theme];
    // The selected skin has themes but not this one, or has it empty, so the default skin's
    // definition is used.
    if (ownInUse && !hasEntries(t)) {
        t = fallback[theme];
        if (t.isNil()) return ns::Value();
    } else if (!ownInUse && t.isNil()) {
        return ns::Value();
    }

    if (hasEntries(t) && theme != kDefaultTheme &&
        (!t.contains(fontFaceKey) || !t.contains(fontStyleKey) || !t.contains(fontSizeKey))) {
        // Missing keys come from the selected skin's "default" theme first, even when the theme
        // itself was borrowed. If the default skin's "title" holds just a size, face and style
        // still follow the selected skin. The "default" theme itself is not completed this way.
        ns::Value def = themes[kDefaultTheme];
        if (ownInUse && !hasEntries(def)) def = fallback[kDefaultTheme];
        if (hasEntries(def)) {
            for (const char* key : {fontFaceKey, fontStyleKey, fontSizeKey})
                if (!t.contains(key) && def.contains(key)) t.set(ns::Value(key), def[key]);
        }
    }

    // Reached when the theme was found but is empty or not a dictionary, such as an empty one
    // taken from the default skin; a theme that is absent returned nil earlier without an error.
    if (!hasEntries(t)) {
        ns::setError(error, ns::Error("Undefined variables for font theme :'" + theme + "'", 0));
        return ns::Value();
    }
    return t;
}

std::string UIFontSkin::getFontThemeNameForIndex(std::int64_t index) { return index == 0 ? kDefaultTheme : ""; }

std::optional<std::string> UIFontSkin::getFontStyleNameForIndex(std::int64_t index) {
    return nameAt(styleNames(), index);
}

std::optional<std::string> UIFontSkin::getFontSizeNameForIndex(std::int64_t index) {
    return nameAt(sizeNames(), index);
}

std::optional<std::string> UIFontSkin::getFontSizeThemeNameForIndex(std::int64_t index) {
    return nameAt(sizeThemeNames(), index);
}

std::int64_t UIFontSkin::getFontStyleIndexForName(const std::string& name) { return indexOf(styleNames(), name); }

std::int64_t UIFontSkin::getFontSizeIndexForName(const std::string& name) { return indexOf(sizeNames(), name); }

ns::Value UIFontSkin::fontsPlistDictionaryInBundle(const std::shared_ptr<ns::Bundle>& bundle) {
    return cachedList(bundle, fontsPlistFile);
}

ns::Value UIFontSkin::fontsSkinPlistDictionaryInBundle(const std::shared_ptr<ns::Bundle>& bundle) {
    return cachedList(bundle, fontsSkinPlistFile);
}

ns::Value UIFontSkin::getFontsSkinPlistDictionaryForSkin(const std::string& skin,
                                                         const std::shared_ptr<ns::Bundle>& bundle) {
    if (ns::isBlank(skin)) return ns::Value();
    return fontsSkinPlistDictionaryInBundle(bundle)[skin];
}
