// Skin images: a named image in the image bundle of the selected skin ("<skin>-Images.bundle"), under one of the
// image groups (1 "Global", 2 "Settings", 3 "Menu", 4 "Login", 5 "Splash", and the groups the application adds with
// addApplicationImageGroups), falling back to the default skin's image bundle.
//
//     ui::ImagePtr shadow = UIImageSkin::imageNamed("bottomShadow", kImageGroupGlobal);
//
// Resolved against the skin of the moment; the theme engine re-asks on skin changes. Images are cached by the
// platform's named-image lookup. Meant for the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ns/Value.h"
#include "ui/Image.h"

namespace ns {
class Bundle;
}

extern const char* const ImageBundleNamePostFix;  // "Images"
// The image name that stands for no image.
inline constexpr const char* IMAGE_THEME_NAME_NONE = "ImageThemeName_NONE";

inline constexpr std::int64_t kImageGroupGlobal = 1;
inline constexpr std::int64_t kImageGroupSettings = 2;
inline constexpr std::int64_t kImageGroupMenu = 3;
inline constexpr std::int64_t kImageGroupLogin = 4;
inline constexpr std::int64_t kImageGroupSplash = 5;

class UIImageSkin {
public:
    UIImageSkin() = delete;

    // The image of the selected skin, else of the default skin (bundle null: the main bundle); null when neither
    // has it, the name is blank, or the group has no folder.
    static ui::ImagePtr imageNamed(const std::string& name, std::int64_t group,
                                   const std::shared_ptr<ns::Bundle>& bundle);
    static ui::ImagePtr imageNamed(const std::string& name, std::int64_t group);
    // Whether the selected skin's own image bundle (main bundle) has the image; the default skin is not asked.
    static bool existsOnCurrentSkinImageNamed(const std::string& name, std::int64_t group);
    // "<skin>-Images.bundle/<Folder>/<name>" for the selected skin (or the default skin), or nullopt.
    static std::optional<std::string> getImagePathFor(const std::string& name, std::int64_t group,
                                                      bool usingDefaultSkin);

    // Group index -> folder name table: the core's groups above and the groups the application added.
    static ns::Value getImagePathDictionary();
    // Adds image groups (index -> folder name) of the application's modules to the table. A group the core already
    // has keeps its folder; adding the same group again replaces the application's folder. Thread-safe.
    static void addApplicationImageGroups(const std::vector<std::pair<std::int64_t, std::string>>& groups);
    // The folder followed by "/"; "" for group 0 and kThemeNotFound; nullopt for any other index.
    static std::optional<std::string> getImagePathNameForIndex(std::int64_t group);
};
