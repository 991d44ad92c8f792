#include "ThemeCategories/UIImageSkin.h"

#include "SetupClasses/SettingsBundle.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ns/Bundle.h"
#include "ns/Strings.h"

const char* const ImageBundleNamePostFix = "Images";

ui::ImagePtr UIImageSkin::imageNamed(const std::string& name, std::int64_t group,
                                     const std::shared_ptr<ns::Bundle>& bundle) {
    if (ns::isBlank(name)) return nullptr;
    for (bool usingDefault : {false, true}) {
        std::optional<std::string> path = getImagePathFor(name, group, usingDefault);
        if (!path || path->empty()) continue;
        if (ui::ImagePtr image = ui::Image::imageNamed(*path, bundle)) return image;
    }
    return nullptr;
}

ui::ImagePtr UIImageSkin::imageNamed(const std::string& name, std::int64_t group) {
    return imageNamed(name, group, nullptr);
}

bool UIImageSkin::existsOnCurrentSkinImageNamed(const std::string& name, std::int64_t group) {
    std::optional<std::string> path = getImagePathFor(name, group, false);
    return path && ui::Image::imageNamed(*path, nullptr) != nullptr;
}

std::optional<std::string> UIImageSkin::getImagePathFor(const std::string& name, std::int64_t group,
                                                        bool usingDefaultSkin) {
    if (ns::isBlank(name)) return std::nullopt;
    std::optional<std::string> folder = getImagePathNameForIndex(group);
    if (!folder || folder->empty()) return std::nullopt;
    const std::string skin =
        usingDefaultSkin ? SettingsBundle::defaultSkinSelection() : SettingsBundle::skinSelection().stringValue();
    if (ns::isBlank(skin)) return std::nullopt;
    return skin + "-" + ImageBundleNamePostFix + ".bundle/" + *folder + name;
}

const ns::Value& UIImageSkin::getImagePathDictionary() {
    static const ns::Value table = [] {
        ns::Value t{ns::Dictionary()};
        const char* const folders[] = {"", "Global", "Settings", "Menu", "Login", "Splash"};
        for (std::size_t i = 0; i < std::size(folders); ++i) t.set(ns::Value(static_cast<std::int64_t>(i)), folders[i]);
        return t;
    }();
    return table;
}

std::optional<std::string> UIImageSkin::getImagePathNameForIndex(std::int64_t group) {
    if (group == 0 || group == kThemeNotFound) return std::string();
    const ns::Value& folder = getImagePathDictionary().objectForKey(ns::Value(group));
    if (!folder.isString()) return std::nullopt;
    return folder.string() + "/";
}
