// One themed property of one view for one status: for example the background colour of a label in the normal
// state, named "darkBorderColor" of the background colours. The module keeps the theme names it was given,
// resolves them against the skin selected when they are first read, and caches the resolved colour, image or font
// until refreshModule().
//
// Only the per-view theme engine (ZOVThemeViewMethods) creates, fills and reads modules:
//
//     auto module = std::make_shared<ThemeViewModuleObject>("backgroundColor", bundles);
//     module->setColorThemeName("darkBorderColor");
//     module->setColorCategory(kColorCategoryBack);
//     if (module->shouldApplyThemeColor()) view->setBackgroundColor(module->themeColor());
//
// Three kinds: a colour module (which may take its colour as a pattern of an image), an image module (which may
// take its image from a colour) and a font module. Search order of bundles: the main bundle, then the extra ones.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"

namespace ns {
class Bundle;
}

extern const char* const THEME_MODULE_TYPE_COLOR;  // "COLOR_TYPE"
extern const char* const THEME_MODULE_TYPE_IMAGE;  // "IMAGE_TYPE"
extern const char* const THEME_MODULE_TYPE_FONT;   // "FONT_TYPE"

class ThemeViewModuleObject {
public:
    using BundleList = std::vector<std::shared_ptr<ns::Bundle>>;

    ThemeViewModuleObject() = default;
    ThemeViewModuleObject(std::string identifier, BundleList bundles)
        : m_moduleIdentifier(std::move(identifier)), m_bundlesArray(std::move(bundles)) {}
    ThemeViewModuleObject(const ThemeViewModuleObject&) = delete;
    ThemeViewModuleObject& operator=(const ThemeViewModuleObject&) = delete;

    // Marks the module as being (re)applied by the engine and drops the cached values, so that the next read
    // resolves against the skin then selected.
    void refreshModule();

    // The resolved values (cached), or null. Never fail.
    ui::ColorPtr themeColor();
    ui::ImagePtr themeImage();
    ui::FontPtr themeFont();
    // What the cache holds now, without resolving (null when nothing was resolved since the last refresh).
    const ui::ColorPtr& cachedThemeColor() const { return m_themeColor; }
    const ui::FontPtr& cachedThemeFont() const { return m_themeFont; }
    // Resolve without the cache.
    ui::ColorPtr getModuleColor() const;
    ui::ImagePtr getModuleImage() const;

    // Whether the engine should push the value: a value was resolved, or the name stands for "no colour" /
    // "no image" (then null is pushed, clearing the view's property).
    bool shouldApplyThemeColor();
    bool shouldApplyThemeImage();
    bool shouldApplyThemeFont();

    const std::string& moduleType() const { return m_moduleType; }
    void setModuleType(std::string type) { m_moduleType = std::move(type); }
    const std::string& moduleIdentifier() const { return m_moduleIdentifier; }
    void setModuleIdentifier(std::string identifier) { m_moduleIdentifier = std::move(identifier); }
    const BundleList& bundlesArray() const { return m_bundlesArray; }
    void setBundlesArray(BundleList bundles) { m_bundlesArray = std::move(bundles); }
    bool shouldApplyModule() const { return m_shouldApplyModule; }
    void setShouldApplyModule(bool apply) { m_shouldApplyModule = apply; }

    const std::optional<std::string>& colorThemeName() const { return m_colorThemeName; }
    void setColorThemeName(std::optional<std::string> name) { m_colorThemeName = std::move(name); }
    std::optional<std::int64_t> colorCategory() const { return m_colorCategory; }
    void setColorCategory(std::optional<std::int64_t> category) { m_colorCategory = category; }
    bool checkInBothColorCategories() const { return m_checkInBothColorCategories; }
    void setCheckInBothColorCategories(bool check) { m_checkInBothColorCategories = check; }
    bool colorInImageMode() const { return m_colorInImageMode; }
    // True: the image comes from the colour (image name and group are cleared); false clears the colour name and
    // category.
    void setColorInImageMode(bool mode);
    void setThemeColor(ui::ColorPtr color) { m_themeColor = std::move(color); }

    const std::optional<std::string>& imageThemeName() const { return m_imageThemeName; }
    void setImageThemeName(std::optional<std::string> name) { m_imageThemeName = std::move(name); }
    std::optional<std::int64_t> imageBundlePath() const { return m_imageBundlePath; }
    void setImageBundlePath(std::optional<std::int64_t> group) { m_imageBundlePath = group; }
    bool isRenderingMode() const { return m_isRenderingMode; }
    void setIsRenderingMode(bool mode) { m_isRenderingMode = mode; }
    bool imageInColorMode() const { return m_imageInColorMode; }
    // True: the colour is a pattern of the image (colour name and category are cleared); false clears the image
    // name and group.
    void setImageInColorMode(bool mode);
    std::optional<std::int64_t> imageContentMode() const { return m_imageContentMode; }
    void setImageContentMode(std::optional<std::int64_t> mode) { m_imageContentMode = mode; }
    void setThemeImage(ui::ImagePtr image) { m_themeImage = std::move(image); }

    const std::optional<std::string>& fontThemeName() const { return m_fontThemeName; }
    void setFontThemeName(std::optional<std::string> name) { m_fontThemeName = std::move(name); }
    std::optional<std::int64_t> fontStyle() const { return m_fontStyle; }
    void setFontStyle(std::optional<std::int64_t> style) { m_fontStyle = style; }
    std::optional<std::int64_t> fontSize() const { return m_fontSize; }
    void setFontSize(std::optional<std::int64_t> size) { m_fontSize = size; }
    void setThemeFont(ui::FontPtr font) { m_themeFont = std::move(font); }

private:
    BundleList searchBundles() const;

    std::string m_moduleType;
    std::string m_moduleIdentifier;
    BundleList m_bundlesArray;
    bool m_shouldApplyModule{false};

    std::optional<std::string> m_colorThemeName;
    std::optional<std::int64_t> m_colorCategory;
    bool m_checkInBothColorCategories{false};
    bool m_colorInImageMode{false};
    ui::ColorPtr m_themeColor;

    std::optional<std::string> m_imageThemeName;
    std::optional<std::int64_t> m_imageBundlePath;
    bool m_isRenderingMode{false};
    bool m_imageInColorMode{false};
    std::optional<std::int64_t> m_imageContentMode;
    ui::ImagePtr m_themeImage;

    std::optional<std::string> m_fontThemeName;
    std::optional<std::int64_t> m_fontStyle;
    std::optional<std::int64_t> m_fontSize;
    ui::FontPtr m_themeFont;
};
