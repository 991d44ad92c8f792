/*
 * Finds skin images by building a path into the skin's image bundle from a skin name, a group
 * folder and an image name. The folder comes from a fixed core table or from groups the
 * application registers at run time, which are shared state behind a mutex. Register a group
 * before asking for its images, since an unknown group gives no path and so no image.
 */
#include "ThemeCategories/UIImageSkin.h"

#include <map>
#include <mutex>

#include "SetupClasses/SettingsBundle.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ns/Bundle.h"
#include "ns/Strings.h"

const char* const ImageBundleNamePostFix = "Images";

ui::ImagePtr UIImageSkin::imageNamed(const std::string& name, std::int64_t group,
                                     const std::shared_ptr<ns::Bundle>& bundle) {
    if (ns::isBlank(name)) return nullptr;
    // The selected skin is tried first, then the default skin, so a skin needs to hold just the
    // images it changes.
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

// Answers by loading the image from the selected skin alone, without the default skin that
// imageNamed would fall back on.
bool UIImageSkin::existsOnCurrentSkinImageNamed(const std::string& name, std::int64_t group) {
    std::optional<std::string> path = getImagePathFor(name, group, false);
    return path && ui::Image::imageNamed(*path, nullptr) != nullptr;
}

std::optional<std::string> UIImageSkin::getImagePathFor(const std::string& name, std::int64_t group,
                                                        bool usingDefaultSkin) {
    if (ns::isBlank(name)) return std::nullopt;
    std::optional<std::string> folder = getImagePathNameForIndex(group);
    // Group 0 and kThemeNotFound give an empty folder and unknown groups give none; neither yields
    // a path.
    if (!folder || folder->empty()) return std::nullopt;
    const std::string skin =
        usingDefaultSkin ? SettingsBundle::defaultSkinSelection() : SettingsBundle::skinSelection().stringValue();
    if (ns::isBlank(skin)) return std::nullopt;
    // The folder already ends in "/": skin "night", group 1 and name "logo" give
    // "night-Images.bundle/Global/logo".
    return skin + "-" + ImageBundleNamePostFix + ".bundle/" + *folder + name;
}

namespace {

// Built once on first use and constant afterwards, so it is read without the lock. The position in
// the array is the group number.
const ns::Value& coreImagePathDictionary() {
    static const ns::Value table = [] {
        ns::Value t{ns::Dictionary()};
        const char* const folders[] = {"", "Global", "Settings", "Menu", "Login", "Splash"};
        for (std::size_t i = 0; i < std::size(folders); ++i) t.set(ns::Value(static_cast<std::int64_t>(i)), folders[i]);
        return t;
    }();
    return table;
}

// The application's groups: added at start-up (or on first use by the module that needs them), read by any thread.
std::mutex& applicationGroupsMutex() {
    static std::mutex mutex;
    return mutex;
}
// Callers must hold applicationGroupsMutex() for as long as they use the returned reference.
std::map<std::int64_t, std::string>& applicationGroups() {
    static std::map<std::int64_t, std::string> groups;
    return groups;
}

}  // namespace

ns::Value UIImageSkin::getImagePathDictionary() {
    ns::Value table = coreImagePathDictionary();
    std::lock_guard lock(applicationGroupsMutex());
    // Core entries win: an application group registered as 3 does not replace "Menu", which
    // matches the lookup order in getImagePathNameForIndex.
    for (const auto& [group, folder] : applicationGroups())
        if (table.objectForKey(ns::Value(group)).isNil()) table.set(ns::Value(group), folder);
    return table;
}

// Registering a group number again replaces its folder. The lock covers the whole batch, so a
// reader never sees half of it.
void UIImageSkin::addApplicationImageGroups(const std::vector<std::pair<std::int64_t, std::string>>& groups) {
    std::lock_guard lock(applicationGroupsMutex());
    for (const auto& [group, folder] : groups) applicationGroups()[group] = folder;
}

std::optional<std::string> UIImageSkin::getImagePathNameForIndex(std::int64_t group) {
    // No group is an empty string, while an unregistered number is nullopt.
    if (group == 0 || group == kThemeNotFound) return std::string();
    const ns::Value& folder = coreImagePathDictionary().objectForKey(ns::Value(group));
    if (folder.isString()) return folder.string() + "/";
    std::lock_guard lock(applicationGroupsMutex());
    auto found = applicationGroups().find(group);
    if (found == applicationGroups().end()) return std::nullopt;
    return found->second + "/";
}
