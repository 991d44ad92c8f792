// The per-object theme engine. Every themed object (view, control, layer, bar item) owns one, created lazily with
// itself as theme object. The engine keeps the object's theme modules by status and identifier, resolves a theme
// name against the selected skin and pushes the value into the object's view at once when the status is the
// current one, and follows the skin and font-size settings: on "UpdateSkinNotif" / "UpdateFontNotif" it refreshes
// the affected modules, when the setting really changed, and asks the object to re-apply everything through
// ThemeViewMethodsDelegate.
//
//     class ZOVLabel : public ui::Label, public ThemeViewMethodsDelegate {
//         std::shared_ptr<ZOVThemeViewMethods> myThemeView() {
//             if (!m_theme) m_theme = ZOVThemeViewMethods::create(shared_from_this());
//             return m_theme;
//         }
//         void setTextColor(ui::ColorPtr c) {            // the owner's own setter
//             if (m_theme) m_theme->checkAndResetTextColorThemeName();   // a value set by hand drops the binding
//             ui::Label::setTextColor(std::move(c));
//         }
//         void themeViewMethodsUpdateCurrentSkin(ZOVThemeViewMethods& e) override {
//             if (e.shouldApplyTextColor()) setTextColor(e.textColor());
//         }
//     };
//     label->myThemeView()->applyTextColorThemeName("inverted");
//
// Statuses are the platform's control-state numbers; 0 (THEME_DEFAULT_STATUS) is the default and the fallback of
// the value readers. The object owns the engine; the engine refers to it weakly and stops observing when released.
// Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ThemeCategories/ThemeViewModuleObject.h"
#include "ns/Object.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"

namespace ns {
class Bundle;
}
namespace ui {
class View;
}

class ZOVThemeViewMethods;

// A theme name: nullopt is "no name" (clears the module's name).
using ThemeName = std::optional<std::string>;

inline constexpr std::int64_t THEME_DEFAULT_STATUS = 0;

// Module identifiers of the engine's families.
extern const char* const THEME_MODULE_BACKGROUND_COLOR;  // "backgroundColor"
extern const char* const THEME_MODULE_TEXT_COLOR;        // "textColor"
extern const char* const THEME_MODULE_TINT_COLOR;        // "tintColor"
extern const char* const THEME_MODULE_BORDER_COLOR;      // "borderColor"
extern const char* const THEME_MODULE_SHADOW_COLOR;      // "shadowColor"
extern const char* const THEME_MODULE_TEXT_FONT;         // "textFont"
extern const char* const THEME_MODULE_BACKGROUND_IMAGE;  // "backgroundImage"
extern const char* const THEME_MODULE_FOREGROUND_IMAGE;  // "foregroundImage"
extern const char* const ThemeSeparatorColorIdentifier;  // "SeparatorColor"

// What the engine asks of the object that owns it. Both operations are optional: the respondsTo questions answer
// true by default; an owner that does not re-apply on one of the two changes answers false and is not observed
// for it.
class ThemeViewMethodsDelegate {
public:
    virtual ~ThemeViewMethodsDelegate() = default;
    // Re-apply every themed property from the engine's readers (skin change or status switch).
    virtual void themeViewMethodsUpdateCurrentSkin(ZOVThemeViewMethods& engine) { (void)engine; }
    // Re-apply the font from textFont().
    virtual void themeViewMethodsUpdateCurrentFontSize(ZOVThemeViewMethods& engine) { (void)engine; }
    virtual bool respondsToThemeViewMethodsUpdateCurrentSkin() const { return true; }
    virtual bool respondsToThemeViewMethodsUpdateCurrentFontSize() const { return true; }
    // The owner's own engine, when it keeps one (used to find the bundle of a parent's parent).
    virtual std::shared_ptr<ZOVThemeViewMethods> themeView() const { return nullptr; }
};

class ZOVThemeViewMethods : public ns::Object {
public:
    using Module = std::shared_ptr<ThemeViewModuleObject>;
    using ModuleMap = std::map<std::string, Module>;
    using BundleList = ThemeViewModuleObject::BundleList;

    // An engine without theme object (observes nothing).
    static std::shared_ptr<ZOVThemeViewMethods> create();
    // An engine for the object: current skin and font size from the settings, current status 0; observes the skin
    // and font notifications as far as the object answers the delegate operations.
    static std::shared_ptr<ZOVThemeViewMethods> create(const std::shared_ptr<ns::Object>& object);
    // The engine that keeps the themes given to a view without an engine of its own (a plain platform view, such
    // as a cell's content view): made on first use and kept as long as the view lives, so that what the theme gave
    // the view follows later skin and font-size changes as a themed view's own engine does. A value that other
    // code set on the view since the theme gave it is left alone (the same rule as a themed view's own setter).
    // Null for a null view.
    static std::shared_ptr<ZOVThemeViewMethods> keptEngineForView(const std::shared_ptr<ui::View>& view);
    ~ZOVThemeViewMethods() override;

    // ---- Status ----
    std::int64_t currentStatus() const { return m_currentStatus; }
    void setCurrentStatus(std::int64_t status) { m_currentStatus = status; }
    // Switches to another status and asks the object to re-apply (modules keep their cached values).
    void applyCurrentStatus(std::int64_t status);
    // The theme object when it is a view; only a view receives values directly.
    std::shared_ptr<ui::View> myView() const;
    std::shared_ptr<ns::Object> themeObject() const { return m_themeObject.lock(); }

    // ---- Background colour ("backgroundColor"; category 2, then 1) ----
    void applyBackgroundColorThemeName(const ThemeName& name);
    void applyBackgroundColorThemeName(const ThemeName& name, bool andColor);
    void applyBackgroundColorThemeNameForStatus(const ThemeName& name, std::int64_t status);
    void applyBackgroundColorThemeName(const ThemeName& name, bool andColor, std::int64_t status);
    // The background colour as a pattern of a skin image (only for a present name and a group).
    void applyBackgroundColorWithImageThemeName(const ThemeName& name, std::int64_t group);
    void applyBackgroundColorWithImageThemeName(const ThemeName& name, std::int64_t group, bool andColor);
    void applyBackgroundColorWithImageThemeNameForStatus(const ThemeName& name, std::int64_t group,
                                                         std::int64_t status);
    void applyBackgroundColorWithImageThemeName(const ThemeName& name, std::int64_t group, bool andColor,
                                                std::int64_t status);
    ui::ColorPtr backgroundColor();
    bool shouldApplyBackgroundColor();
    ThemeName backgroundColorThemeName();
    ThemeName backgroundColorImageThemeName();
    std::optional<std::int64_t> backgroundColorImageBundlePath();
    void checkAndResetBackgroundColorThemeName();
    void backgroundColorShouldBeApplied(bool apply);

    // ---- Text colour ("textColor"; category 1, then 2) ----
    void applyTextColorThemeName(const ThemeName& name);
    void applyTextColorThemeName(const ThemeName& name, bool andColor);
    void applyTextColorThemeNameForStatus(const ThemeName& name, std::int64_t status);
    void applyTextColorThemeName(const ThemeName& name, bool andColor, std::int64_t status);
    ui::ColorPtr textColor();
    bool shouldApplyTextColor();
    ThemeName textColorThemeName();
    void checkAndResetTextColorThemeName();
    void textColorShouldBeApplied(bool apply);

    // ---- Tint colour ("tintColor"; the given category, then 1 and 2) ----
    void applyTintColorThemeName(const ThemeName& name, std::int64_t category);
    void applyTintColorThemeName(const ThemeName& name, std::int64_t category, bool andColor);
    void applyTintColorThemeNameForStatus(const ThemeName& name, std::int64_t category, std::int64_t status);
    void applyTintColorThemeName(const ThemeName& name, std::int64_t category, bool andColor, std::int64_t status);
    ui::ColorPtr tintColor();
    bool shouldApplyTintColor();
    ThemeName tintColorThemeName();
    std::optional<std::int64_t> tintColorCategory();
    void checkAndResetTintColorThemeName();
    void tintColorShouldBeApplied(bool apply);

    // ---- Layer border and shadow colours (the given category only) ----
    void applyBorderColorThemeName(const ThemeName& name, std::int64_t category);
    void applyBorderColorThemeName(const ThemeName& name, std::int64_t category, bool andColor);
    void applyBorderColorThemeNameForStatus(const ThemeName& name, std::int64_t category, std::int64_t status);
    void applyBorderColorThemeName(const ThemeName& name, std::int64_t category, bool andColor, std::int64_t status);
    ui::ColorPtr borderColor();
    bool shouldApplyBorderColor();
    ThemeName borderColorThemeName();
    std::optional<std::int64_t> borderColorCategory();
    void borderColorShouldBeApplied(bool apply);

    void applyShadowColorThemeName(const ThemeName& name, std::int64_t category);
    void applyShadowColorThemeName(const ThemeName& name, std::int64_t category, bool andColor);
    void applyShadowColorThemeNameForStatus(const ThemeName& name, std::int64_t category, std::int64_t status);
    void applyShadowColorThemeName(const ThemeName& name, std::int64_t category, bool andColor, std::int64_t status);
    ui::ColorPtr shadowColor();
    bool shouldApplyShadowColor();
    ThemeName shadowColorThemeName();
    std::optional<std::int64_t> shadowColorCategory();
    void shadowColorShouldBeApplied(bool apply);

    // ---- Background image ("backgroundImage"; pushed as the view's "image") ----
    void applyBackgroundImageThemeName(const ThemeName& name, std::int64_t group, bool renderingMode);
    void applyBackgroundImageThemeName(const ThemeName& name, std::int64_t group, bool renderingMode, bool andImage);
    void applyBackgroundImageThemeNameForStatus(const ThemeName& name, std::int64_t group, bool renderingMode,
                                                std::int64_t status);
    void applyBackgroundImageThemeName(const ThemeName& name, std::int64_t group, bool renderingMode, bool andImage,
                                       std::int64_t status);
    // The background image filled with a skin colour of category 2 (only for a present name).
    void applyBackgroundImageWithColorThemeName(const ThemeName& name);
    void applyBackgroundImageWithColorThemeName(const ThemeName& name, bool andImage);
    void applyBackgroundImageWithColorThemeNameForStatus(const ThemeName& name, std::int64_t status);
    void applyBackgroundImageWithColorThemeName(const ThemeName& name, bool andImage, std::int64_t status);
    // The content mode for the view that shows the image (kThemeNotFound clears it).
    void applyBackgroundImageContentMode(std::int64_t mode);
    void applyBackgroundImageContentMode(std::int64_t mode, std::int64_t status);
    ui::ImagePtr backgroundImage();
    bool shouldApplyBackgroundImage();
    ThemeName backgroundImageThemeName();
    std::optional<std::int64_t> backgroundImageBundlePath();
    std::optional<std::int64_t> backgroundImageContentMode();
    void checkAndResetBackgroundImageThemeName();
    void backgroundImageShouldBeApplied(bool apply);
    // The background image module names an image that the selected skin itself has (not only the default skin).
    bool isBackgroundImageFromCurrentSkin();

    // ---- Foreground image ("foregroundImage"; the owner applies it) ----
    void applyForegroundImageThemeName(const ThemeName& name, std::int64_t group, bool renderingMode);
    void applyForegroundImageThemeName(const ThemeName& name, std::int64_t group, bool renderingMode,
                                       std::int64_t status);
    ui::ImagePtr foregroundImage();
    bool shouldApplyForegroundImage();
    ThemeName foregroundImageThemeName();
    std::optional<std::int64_t> foregroundImageBundlePath();
    void checkAndResetForegroundImageThemeName();
    void foregroundImageShouldBeApplied(bool apply);

    // ---- Font ("textFont"; pushed as the view's "font") ----
    void applyFontStyle(std::int64_t style, std::int64_t size);
    void applyFontStyle(std::int64_t style, std::int64_t size, bool andFont);
    void applyFontStyleForStatus(std::int64_t style, std::int64_t size, std::int64_t status);
    void applyFontStyle(std::int64_t style, std::int64_t size, bool andFont, std::int64_t status);
    void applyFontThemeName(const ThemeName& name);
    void applyFontThemeName(const ThemeName& name, bool andFont);
    void applyFontThemeNameForStatus(const ThemeName& name, std::int64_t status);
    void applyFontThemeName(const ThemeName& name, bool andFont, std::int64_t status);
    ui::FontPtr textFont();
    bool shouldApplyFont();
    ThemeName fontThemeName();
    std::optional<std::int64_t> fontStyle();
    std::optional<std::int64_t> fontSize();
    void checkAndResetFontThemeName();
    void fontShouldBeApplied(bool apply);

    // ---- Any identifier ----
    // A module is created only for a present identifier and name with a category (or the no-colour name);
    // otherwise only an existing module is changed. A module left without name and category is removed.
    void applyColorIdentifier(const std::string& identifier, const ThemeName& name, std::int64_t category,
                              std::int64_t status);
    ui::ColorPtr getColorWithIdentifier(const std::string& identifier, std::int64_t status,
                                        bool orForDefaultStatus = false);
    ThemeName getColorThemeNameWithIdentifier(const std::string& identifier, std::int64_t status);
    std::optional<std::int64_t> getColorCategoryWithIdentifier(const std::string& identifier, std::int64_t status);
    bool shouldApplyColorWithIdentifier(const std::string& identifier, std::int64_t status,
                                        bool orForDefaultStatus = false);

    void applyImageIdentifier(const std::string& identifier, const ThemeName& name, std::int64_t group,
                              bool renderingMode, std::int64_t status);
    ui::ImagePtr getImageWithIdentifier(const std::string& identifier, std::int64_t status,
                                        bool orForDefaultStatus = false);
    ThemeName getImageThemeNameWithIdentifier(const std::string& identifier, std::int64_t status);
    std::optional<std::int64_t> getImageBundlePathWithIdentifier(const std::string& identifier, std::int64_t status);
    bool shouldApplyImageWithIdentifier(const std::string& identifier, std::int64_t status,
                                        bool orForDefaultStatus = false);

    void applyFontIdentifier(const std::string& identifier, const ThemeName& name, std::int64_t style,
                             std::int64_t size, std::int64_t status);
    ui::FontPtr getFontWithIdentifier(const std::string& identifier, std::int64_t status,
                                      bool orForDefaultStatus = false);
    ThemeName getFontThemeNameWithIdentifier(const std::string& identifier, std::int64_t status);
    std::optional<std::int64_t> getFontStyleWithIdentifier(const std::string& identifier, std::int64_t status);
    std::optional<std::int64_t> getFontSizeWithIdentifier(const std::string& identifier, std::int64_t status);
    bool shouldApplyFontWithIdentifier(const std::string& identifier, std::int64_t status,
                                       bool orForDefaultStatus = false);

    // ---- Module store ----
    // The identifier map of a status (null when missing and not asked to add).
    ModuleMap* getThemeForStatus(std::int64_t status, bool addIfNotExists);
    Module getModuleObjectFor(const std::string& identifier, std::int64_t status, bool addIfNotExists = false);
    void removeModuleObjectFor(const std::string& identifier, std::int64_t status);
    // Called by the owner's own setter before it stores a value: when the engine itself is applying (the module's
    // shouldApplyModule, or a skin change being delivered), only the flag is cleared; otherwise the value comes from
    // ordinary code and the module is dropped, so that later skin changes leave the property alone.
    void checkAndResetModuleWithIdentifier(const std::string& identifier, std::int64_t status);
    void moduleWithIdentifier(const std::string& identifier, bool shouldBeApplied, std::int64_t status);
    const std::map<std::int64_t, ModuleMap>& themesMutableDictionary() const { return m_themes; }

    // ---- Skin and font-size changes ----
    const std::string& currentSkin() const { return m_currentSkin; }
    std::int64_t currentFontSize() const { return m_currentFontSize; }
    bool shouldUpdateSkin() const { return m_shouldUpdateSkin; }
    bool shouldUpdateFontSize() const { return m_shouldUpdateFontSize; }
    void checkAndRefreshCurrentSkin();
    void checkAndRefreshCurrentFontSize();
    void refreshSkin();
    void refreshFont();
    // Refreshes the modules of those kinds (every module for an empty list).
    void refreshModuleTypes(const std::vector<std::string>& types);
    // What the notifications run ("UpdateSkinNotif", "UpdateFontNotif"; other names are ignored).
    void notificationCenter(const std::string& name);

    // ---- Whole-view theme types ----
    void willApplyThemeType(std::int64_t type, const std::shared_ptr<ns::Object>& parent);
    bool didApplyTheme(std::int64_t type) const;
    // True for every type but 0, and for 0 only while the default theme has not been applied.
    bool shouldApplyTheme(std::int64_t type) const;
    const std::vector<std::int64_t>& themeTypesMutableArray() const { return m_themeTypes; }
    std::shared_ptr<ns::Object> themeParentObject() const { return m_themeParentObject.lock(); }
    void setThemeParentObject(const std::shared_ptr<ns::Object>& parent) { m_themeParentObject = parent; }

    // ---- Layer corners ----
    // A fraction of the view's height (above 0), or else fixed points (above 0).
    void applysCornerRadiusPercentage(double percentage, double cornerRadius);
    // The fraction times the view's current height, else the points, else 0.
    double getLayerCornerRadius() const;
    std::optional<float> layerCornerRadiusPercentage() const { return m_layerCornerRadiusPercentage; }
    std::optional<float> layerCornerRadius() const { return m_layerCornerRadius; }

    // ---- Bundles ----
    // Extra resource bundles the modules search after the main bundle; fixed when first asked. Every class of
    // this program is in the main bundle, so the list is empty unless set.
    const BundleList& bundlesArray();
    void setBundlesArray(BundleList bundles) { m_bundlesArray = std::move(bundles); }

    ZOVThemeViewMethods() = default;  // use create()

private:
    void registerNotifications();
    // The kept engine of a plain view: pushes its modules into the view again after a skin (all kinds) or a
    // font-size change (fonts), where the view still shows what the theme gave it.
    void reapplyToPlainView(bool fontsOnly);
    ModuleMap* statusMap(std::int64_t status);
    Module findModule(const std::string& identifier, std::int64_t status);
    bool isCurrent(std::int64_t status) const { return status == m_currentStatus; }
    ThemeViewMethodsDelegate* delegate() const;
    void pushColor(const std::string& identifier, bool push, const char* key);
    void pushImage(const std::string& identifier, bool push);
    void pushFont(const std::string& identifier, bool push);

    std::string m_currentSkin;
    std::int64_t m_currentFontSize{0};
    std::weak_ptr<ns::Object> m_themeObject;
    std::vector<std::int64_t> m_themeTypes;
    bool m_shouldUpdateSkin{false};
    bool m_shouldUpdateFontSize{false};
    std::optional<float> m_layerCornerRadiusPercentage;
    std::optional<float> m_layerCornerRadius;
    std::optional<BundleList> m_bundlesArray;
    std::map<std::int64_t, ModuleMap> m_themes;
    std::int64_t m_currentStatus{THEME_DEFAULT_STATUS};
    std::weak_ptr<ns::Object> m_themeParentObject;
    // Kept for a plain view (keptEngineForView): the engine applies its values itself.
    bool m_keptForPlainView{false};
};
