#include "ThemeCategories/UIColorSkin.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>

#include "Categories/NSStringAdditions.h"
#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "SetupClasses/SettingsBundle.h"
#include "ns/Bundle.h"
#include "ns/PropertyList.h"
#include "ns/Strings.h"

const char* const colorsPlistFile = "Colors-Skin";

namespace {

constexpr const char* kClearColorString = "[clearColor]";
constexpr const char* kAllColors = "AllColors";
constexpr const char* kUsedMark = "[[USED]]";
constexpr const char* kNotFoundMark = "[[NOT FOUND]]";

struct ColorCaches {
    std::mutex mutex;
    std::map<std::string, ns::Value> roots;                                               // bundle path -> root
    std::map<std::string, std::map<std::string, std::map<std::string, ns::Value>>> flat;  // path -> skin -> category
    ns::Value debugRecord;                                                                // nil unless SKIN_DEBUG
};

ColorCaches& caches() {
    static ColorCaches c;
    return c;
}

std::shared_ptr<ns::Bundle> orMain(const std::shared_ptr<ns::Bundle>& bundle) {
    return bundle ? bundle : ns::Bundle::main();
}

bool isMainBundle(const std::shared_ptr<ns::Bundle>& bundle) {
    return !bundle || bundle->bundlePath() == ns::Bundle::main()->bundlePath();
}

std::string debugKey(const std::string& skin, const std::string& category) {
    return skin + "-" + (category.empty() ? std::string(kAllColors) : category);
}

void markDebug(const std::shared_ptr<ns::Bundle>& bundle, const std::string& skin, const std::string& category,
               const std::string& name, bool found) {
    if (!isMainBundle(bundle)) return;
    ColorCaches& c = caches();
    std::lock_guard lock(c.mutex);
    if (c.debugRecord.isNil()) return;
    ns::Value& entry = c.debugRecord.mutableDictionary()[ns::Value(debugKey(skin, category))];
    entry.set(ns::Value(name), ns::Value(found ? kUsedMark : kNotFoundMark));
}

std::vector<std::string> split(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t at = text.find(separator, start);
        if (at == std::string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
}

// A part of a literal read the way the platform reads text as a single-precision number.
float partValue(const std::string& part) { return static_cast<float>(ns::Value(part).doubleValue()); }

// The entry of the name in a flattened dictionary, or nil.
ns::Value entryOf(const ns::Value& dictionary, const std::string& name) { return dictionary[name]; }

// The lookup, carrying the palette names being resolved along one chain of variables: a chain that comes back to
// one of them is a malformed skin and ends with the format error rather than recursing without end.
ui::ColorPtr lookup(const std::string& requested, std::int64_t category, const std::shared_ptr<ns::Bundle>& bundle,
                    ns::Error* error, std::set<std::string>& palettePath) {
    if (error) *error = ns::Error();
    if (category == kThemeNotFound || ns::isBlank(requested)) return nullptr;

    std::string name = requested;
    std::optional<std::string> suffix;
    if (std::size_t at = requested.find("||"); at != std::string::npos) {
        name = requested.substr(0, at);
        suffix = requested.substr(at + 2);
    }

    const std::string categoryName = UIColorSkin::getColorCategoryNameForIndex(category);
    const std::string skin = SettingsBundle::skinSelection().stringValue();

    ns::Value value;
    if (!ns::isBlank(skin)) {
        value = entryOf(UIColorSkin::getColorsDictionaryForIdentifier(skin, categoryName, bundle), name);
        markDebug(bundle, skin, categoryName, name, !value.isNil());
    }
    if (ns::isNullOrBlank(value)) {
        const std::string defaultSkin = SettingsBundle::defaultSkinSelection();
        if (defaultSkin != skin) {
            value = entryOf(UIColorSkin::getColorsDictionaryForIdentifier(defaultSkin, categoryName, bundle), name);
            if (!value.isNil()) markDebug(bundle, defaultSkin, categoryName, name, true);
        }
    }
    if (value.isNil()) return nullptr;

    const std::string text = value.stringValue();
    ui::ColorPtr color;
    if (text == kClearColorString) {
        color = ui::Color::clearColor();
    } else if (text.size() > 1 && text[0] == '@') {
        const std::string variable = text.substr(1);
        const std::string key = variable.substr(0, variable.find("||"));
        if (palettePath.insert(key).second) {
            color = lookup(suffix ? variable + "||" + *suffix : variable, kColorCategoryPalette, bundle, error,
                           palettePath);
            palettePath.erase(key);
        }
    } else {
        color = UIColorSkin::colorFromRGBString(suffix ? text + "|" + *suffix : text, "|");
    }
    if (!color) ns::setError(error, ns::Error(UIColorSkin::kWrongColorDomain, 0));
    return color;
}

}  // namespace

ui::ColorPtr UIColorSkin::colorThemeName(const std::string& name, std::int64_t category,
                                         const std::shared_ptr<ns::Bundle>& bundle, ns::Error* error) {
    std::set<std::string> palettePath;
    // A palette name that refers to itself is caught on its first reference.
    if (category == kColorCategoryPalette) palettePath.insert(name.substr(0, name.find("||")));
    return lookup(name, category, bundle, error, palettePath);
}

ui::ColorPtr UIColorSkin::colorThemeName(const std::string& name, std::int64_t category) {
    return colorThemeName(name, category, nullptr, nullptr);
}

ui::ColorPtr UIColorSkin::colorTheme(std::int64_t index, std::int64_t category) {
    std::optional<std::string> name = getColorThemeNameForIndex(index);
    return name ? colorThemeName(*name, category) : nullptr;
}

ui::ColorPtr UIColorSkin::colorTheme(std::int64_t index) { return colorTheme(index, kColorCategoryBack); }

ui::ColorPtr UIColorSkin::colorFromRGBString(const std::string& string) { return colorFromRGBString(string, "|"); }

ui::ColorPtr UIColorSkin::colorFromRGBString(const std::string& string, const std::string& separator) {
    const std::string sep = ns::isBlank(separator) ? std::string("|") : separator;
    const std::vector<std::string> parts = split(string, sep);
    if (parts.size() < 3) return nullptr;
    auto channel = [&](std::size_t i) { return std::clamp(partValue(parts[i]), 0.0f, 255.0f) / 255.0f; };
    const float alpha = parts.size() > 3 ? std::clamp(partValue(parts[3]), 0.0f, 100.0f) / 100.0f : 1.0f;
    return ui::Color::rgba(channel(0), channel(1), channel(2), alpha);
}

const ns::Value& UIColorSkin::getColorThemeDictionary() {
    static const ns::Value table = [] {
        const char* const names[] = {"default",
                                     "navigationItemDefaultColor",
                                     "navigationBarBackgroundColor",
                                     "navigationBackgroundColor",
                                     "inverted",
                                     "backgroundDefaultColor",
                                     "tintDefaultColor",
                                     "lightBorderColor",
                                     "darkBorderColor",
                                     "defaultShadowColor",
                                     "disabledLabelColor",
                                     "disableBackgroundColor",
                                     "statusBarColor",
                                     "buttonHighlightedBackgroundColor",
                                     "buttonDisableColor",
                                     "cellBorderColor",
                                     "listColor"};
        ns::Value t{ns::Dictionary()};
        for (std::size_t i = 0; i < std::size(names); ++i) t.set(ns::Value(static_cast<std::int64_t>(i)), names[i]);
        t.set(ns::Value(kColorThemeNone), COLOR_THEME_NONE);
        return t;
    }();
    return table;
}

std::optional<std::string> UIColorSkin::getColorThemeNameForIndex(std::int64_t index) {
    if (index == kThemeNotFound) return std::nullopt;
    const ns::Value& name = getColorThemeDictionary().objectForKey(ns::Value(index));
    if (!name.isString()) return std::nullopt;
    return name.string();
}

const std::vector<std::string>& UIColorSkin::getColorCategoryArray() {
    static const std::vector<std::string> names{"", "FontColors", "BackColors", "PaletteColors"};
    return names;
}

std::string UIColorSkin::getColorCategoryNameForIndex(std::int64_t index) {
    const auto& names = getColorCategoryArray();
    if (index < 0 || index >= static_cast<std::int64_t>(names.size())) return "";
    return names[static_cast<std::size_t>(index)];
}

ns::Value UIColorSkin::getCurrentColorsPlistDictionary() { return colorsPlistDictionaryInBundle(nullptr); }

ns::Value UIColorSkin::colorsPlistDictionaryInBundle(const std::shared_ptr<ns::Bundle>& bundle) {
    const std::shared_ptr<ns::Bundle> b = orMain(bundle);
    if (!b) return ns::Value();
    ColorCaches& c = caches();
    {
        std::lock_guard lock(c.mutex);
        auto it = c.roots.find(b->bundlePath());
        if (it != c.roots.end()) return it->second;
    }
    ns::Value root{ns::Dictionary()};
    if (auto path = b->pathForResource(colorsPlistFile, "plist")) {
        std::optional<ns::Value> read = ns::PropertyList::readFile(*path);
        if (read && read->isDictionary()) root = *read;
    }
    std::lock_guard lock(c.mutex);
    return c.roots.emplace(b->bundlePath(), root).first->second;
}

ns::Value UIColorSkin::getColorsDictionaryForIdentifier(const std::string& skin, const std::string& category,
                                                        const std::shared_ptr<ns::Bundle>& bundle) {
    const std::shared_ptr<ns::Bundle> b = orMain(bundle);
    if (!b || b->bundlePath().empty()) return ns::Value();
    const std::string categoryKey = category.empty() ? std::string(kAllColors) : category;
    ColorCaches& c = caches();
    {
        std::lock_guard lock(c.mutex);
        auto& bySkin = c.flat[b->bundlePath()][skin];
        auto it = bySkin.find(categoryKey);
        if (it != bySkin.end()) return it->second;
    }
    ns::Value found;
    if (!ns::isBlank(skin)) {
        const ns::Value root = colorsPlistDictionaryInBundle(b);
        found = root[skin];
        if (categoryKey != kAllColors && found.isDictionary()) found = ns::Value(found[categoryKey]);
    }
    ns::Value flat = found.isDictionary() ? getDictionaryFrom(found) : ns::Value(ns::Dictionary());

    const bool debug = isMainBundle(bundle) && GeneralAppSettingsPlist::SkinDebug();
    std::lock_guard lock(c.mutex);
    if (debug) {
        if (c.debugRecord.isNil()) c.debugRecord = ns::Value(ns::Dictionary());
        c.debugRecord.set(ns::Value(debugKey(skin, category)), flat);
    }
    return c.flat[b->bundlePath()][skin].emplace(categoryKey, flat).first->second;
}

ns::Value UIColorSkin::getDictionaryFrom(const ns::Value& dictionary) {
    ns::Value target{ns::Dictionary()};
    getDictionaryFrom(dictionary, target);
    return target;
}

void UIColorSkin::getDictionaryFrom(const ns::Value& dictionary, ns::Value& target) {
    if (!dictionary.isDictionary()) return;
    for (const auto& [key, value] : dictionary.dictionary()) {
        if (value.isString()) {
            target.set(key, value);
        } else if (value.isDictionary()) {
            getDictionaryFrom(value, target);
        }
    }
}

void UIColorSkin::printDebugInfo() {
    ns::Value record;
    {
        ColorCaches& c = caches();
        std::lock_guard lock(c.mutex);
        record = c.debugRecord;
    }
    if (record.isNil()) return;
    NSStringAdditions::log("COLORS DEBUGING START ******************** \n" + record.description());
    NSStringAdditions::log("\nCOLORS DEBUGING END ********************");
}

std::string UIColorSkin::getSortedListForDictionary(const ns::Value& dictionary) {
    if (!dictionary.isDictionary()) return "";
    std::vector<std::pair<std::string, ns::Value>> entries;
    for (const auto& [key, value] : dictionary.dictionary()) entries.emplace_back(key.stringValue(), value);
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string text;
    for (const auto& [key, value] : entries) {
        if (value.isDictionary()) {
            text += "<key>" + key + "</key>" + "\n<dict>\n" + getSortedListForDictionary(value) + "\n</dict>\n";
        } else if (value.isString()) {
            text += "<key>" + key + "</key>" + "<string>" + value.string() + "</string>\n";
        }
    }
    return text;
}

void UIColorSkin::getSortedPlist() {
    NSStringAdditions::log("Sorted Plist ------\n" + getSortedListForDictionary(getCurrentColorsPlistDictionary()));
}
