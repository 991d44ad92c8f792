#include "ThemeCategories/ThemeViewModuleObject.h"

#include <algorithm>

#include "Categories/NSStringAdditions.h"
#include "Categories/UIImageAdditions.h"
#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ns/Bundle.h"
#include "ns/Strings.h"

const char* const THEME_MODULE_TYPE_COLOR = "COLOR_TYPE";
const char* const THEME_MODULE_TYPE_IMAGE = "IMAGE_TYPE";
const char* const THEME_MODULE_TYPE_FONT = "FONT_TYPE";

namespace {

// Developer placeholders: unresolved colours show red, unresolved images green.
constexpr const char* kMissingColorPlaceholder = "250|70|60";
constexpr const char* kMissingImagePlaceholder = "30|160|90";

}  // namespace

void ThemeViewModuleObject::refreshModule() {
    m_shouldApplyModule = true;
    m_themeColor = nullptr;
    m_themeImage = nullptr;
    m_themeFont = nullptr;
}

void ThemeViewModuleObject::setColorInImageMode(bool mode) {
    m_colorInImageMode = mode;
    if (mode) {
        m_imageThemeName.reset();
        m_imageBundlePath.reset();
    } else {
        m_colorThemeName.reset();
        m_colorCategory.reset();
    }
}

void ThemeViewModuleObject::setImageInColorMode(bool mode) {
    m_imageInColorMode = mode;
    if (mode) {
        m_colorThemeName.reset();
        m_colorCategory.reset();
    } else {
        m_imageThemeName.reset();
        m_imageBundlePath.reset();
    }
}

ThemeViewModuleObject::BundleList ThemeViewModuleObject::searchBundles() const {
    BundleList bundles{ns::Bundle::main()};
    bundles.insert(bundles.end(), m_bundlesArray.begin(), m_bundlesArray.end());
    return bundles;
}

ui::ColorPtr ThemeViewModuleObject::getModuleColor() const {
    if (m_colorThemeName && m_colorCategory) {
        std::vector<std::int64_t> categories{*m_colorCategory};
        if (m_checkInBothColorCategories) {
            for (std::int64_t extra : {kColorCategoryFont, kColorCategoryBack})
                if (std::find(categories.begin(), categories.end(), extra) == categories.end())
                    categories.push_back(extra);
        }
        for (const auto& bundle : searchBundles()) {
            for (std::int64_t category : categories) {
                if (ui::ColorPtr color = UIColorSkin::colorThemeName(*m_colorThemeName, category, bundle, nullptr))
                    return color;
            }
        }
    }
    if (!m_colorThemeName || ns::isBlank(*m_colorThemeName)) return nullptr;
    if (m_colorThemeName->find('|') != std::string::npos) return UIColorSkin::colorFromRGBString(*m_colorThemeName);
    return nullptr;
}

ui::ImagePtr ThemeViewModuleObject::getModuleImage() const {
    if (!m_imageThemeName || !m_imageBundlePath) return nullptr;
    for (const auto& bundle : searchBundles()) {
        if (ui::ImagePtr image = UIImageSkin::imageNamed(*m_imageThemeName, *m_imageBundlePath, bundle)) {
            return m_isRenderingMode ? image->imageWithRenderingMode(ui::ImageRenderingMode::AlwaysTemplate) : image;
        }
    }
    return nullptr;
}

ui::ColorPtr ThemeViewModuleObject::themeColor() {
    if (m_themeColor) return m_themeColor;
    if (m_colorThemeName && *m_colorThemeName == COLOR_THEME_NONE) return nullptr;
    if (m_colorThemeName && m_colorCategory) {
        m_themeColor = getModuleColor();
    } else if (m_imageInColorMode && m_imageThemeName && m_imageBundlePath) {
        if (ui::ImagePtr image = getModuleImage()) m_themeColor = ui::Color::patternImage(image);
    } else {
        return nullptr;
    }
    if (!m_themeColor && GeneralAppSettingsPlist::SkinDebug()) {
        m_themeColor = UIColorSkin::colorFromRGBString(kMissingColorPlaceholder, "|");
        NSStringAdditions::log("Theme color \"" + m_colorThemeName.value_or("(null)") + "\" not found!");
    }
    return m_themeColor;
}

ui::ImagePtr ThemeViewModuleObject::themeImage() {
    if (m_themeImage) return m_themeImage;
    if (m_imageThemeName && *m_imageThemeName == IMAGE_THEME_NAME_NONE) return nullptr;
    if (m_imageThemeName && m_imageBundlePath) {
        m_themeImage = getModuleImage();
    } else if (m_colorInImageMode && m_colorThemeName && m_colorCategory) {
        if (ui::ColorPtr color = getModuleColor()) m_themeImage = UIImageAdditions::imageWithColor(color);
    } else {
        return nullptr;
    }
    if (!m_themeImage && GeneralAppSettingsPlist::SkinDebug()) {
        m_themeImage = UIImageAdditions::imageWithColor(UIColorSkin::colorFromRGBString(kMissingImagePlaceholder, "|"));
        NSStringAdditions::log("Theme image \"" + m_imageThemeName.value_or("(null)") + "\" not found!");
    }
    return m_themeImage;
}

ui::FontPtr ThemeViewModuleObject::themeFont() {
    if (m_themeFont) return m_themeFont;
    if (!m_fontThemeName && (!m_fontStyle || !m_fontSize)) return nullptr;
    for (const auto& bundle : searchBundles()) {
        m_themeFont = m_fontThemeName ? UIFontSkin::fontThemeName(*m_fontThemeName, bundle, nullptr)
                                      : UIFontSkin::fontWithStyle(*m_fontStyle, *m_fontSize, bundle, nullptr);
        if (m_themeFont) break;
    }
    return m_themeFont;
}

bool ThemeViewModuleObject::shouldApplyThemeColor() {
    if (themeColor()) return true;
    return m_colorThemeName && *m_colorThemeName == COLOR_THEME_NONE;
}

bool ThemeViewModuleObject::shouldApplyThemeImage() {
    if (themeImage()) return true;
    return m_imageThemeName && *m_imageThemeName == IMAGE_THEME_NAME_NONE;
}

bool ThemeViewModuleObject::shouldApplyThemeFont() { return themeFont() != nullptr; }
