// The themed bar button item: the items of the system's navigation bars. Made with a skin image and a translation
// key, it shows a themed ZOVButton as its custom view, so the image, tint, font and title follow the selected skin
// and language; an item made otherwise themes itself through its own engine (image, title font, tint).
//
//     auto add = ZOVBarButtonItem::initWithButtonImageName("addButton", kImageGroupGlobal, "buttonAdd", self,
//                                                         [](ui::BarButtonItem&) { ... });
//     add->applyThemeTintColorName("navigationItemDefaultColor", kColorCategoryFont);
//     navigationItem->setRightBarButtonItem(add);
//
// With a custom button, the theme and translation operations go to the button (which is then sized to its
// content); a tap on the button sends the item's action. Enabling or disabling the item (also through a platform
// item pointer) enables or disables the button with it.
// Ownership: the item owns its button, engine and translation object; the engine and translation object hold the
// item weakly; the target is held weakly, as on the platform. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ThemeCategories/ZOVThemeViewMethods.h"
#include "ZOVClasses/ZOVTranslationViewMethods.h"
#include "ui/BarButtonItem.h"

class ZOVButton;

class ZOVBarButtonItem : public ui::BarButtonItem,
                         public ThemeViewMethodsDelegate,
                         public TranslationViewMethodsDelegate {
public:
    // An item whose custom view is a custom-type ZOVButton with theme type 0 (the item as parent), the skin image
    // as a template foreground image and the translated title; a touch-up-inside on the button sends the action
    // (with the item as sender) while the item is enabled and the target, when given, is alive.
    static std::shared_ptr<ZOVBarButtonItem> initWithButtonImageName(const ThemeName& imageName, std::int64_t group,
                                                                     const std::string& translationKey,
                                                                     const std::shared_ptr<ns::Object>& target,
                                                                     Action action);
    // An item without a custom button (title or image items of the platform, themed through the item's engine).
    static std::shared_ptr<ZOVBarButtonItem> create();

    // The button made by initWithButtonImageName, else null.
    const std::shared_ptr<ZOVButton>& customButton() const { return m_customButton; }
    // The engine, created on first use with the item's target as theme parent; getThemeView never creates it.
    std::shared_ptr<ZOVThemeViewMethods> themeView() const override;
    std::shared_ptr<ZOVThemeViewMethods> getThemeView() const { return m_themeView; }
    // The translation object, created on first use.
    std::shared_ptr<ZOVTranslationViewMethods> translation();

    // The platform's, then the custom button's.
    void setEnabled(bool enabled) override;

    // ---- Theme ----
    // The skin image: the button's template foreground image (the button then sizes to fit), else the item's
    // template image.
    void applyThemeBackgroundImageName(const ThemeName& name, std::int64_t group);
    // The title font: the button's, else the item's normal-state title font.
    void applyThemeFontStyle(std::int64_t style, std::int64_t size);
    void applyThemeFontName(const ThemeName& name);
    // The item's tint when the name resolves; a custom button takes the name as tint and as title colour.
    void applyThemeTintColorName(const ThemeName& name, std::int64_t category);
    void applyThemeTintColor(std::int64_t colorIndex, std::int64_t category);

    // ---- Translation ----
    void applyTranslationKey(const std::string& key);
    void applyTranslationKey(const std::string& key, const std::string& language);
    // The button's key, else the item's translation object's, else nullopt (never creates the object).
    std::optional<std::string> translationKey() const;

    void themeViewMethodsUpdateCurrentSkin(ZOVThemeViewMethods& engine) override;
    void themeViewMethodsUpdateCurrentFontSize(ZOVThemeViewMethods& engine) override;
    void translationViewMethodsDidApplyTranslatedText(ZOVTranslationViewMethods& methods,
                                                      const std::optional<std::string>& text, const std::string& key,
                                                      const std::string& type, std::int64_t status) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

    ZOVBarButtonItem() = default;  // use create() or initWithButtonImageName()

private:
    // The engine's font as the normal-state title font (none when absent).
    void applyEngineFont(ZOVThemeViewMethods& engine);

    std::shared_ptr<ZOVButton> m_customButton;
    mutable std::shared_ptr<ZOVThemeViewMethods> m_themeView;
    std::shared_ptr<ZOVTranslationViewMethods> m_translation;
};
