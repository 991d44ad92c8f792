// The themed switch: the "on" colour follows the background colour theme, the thumb colour the text colour theme
// and the outline the tint colour theme, each until ordinary code sets that colour.
//
//     auto sw = ui::View::create<ZOVSwitch>(ui::Rect(0, 0, 51, 31));
//     sw->applyTheme(0, nullptr);   // "tintDefaultColor" on, "switchBulletDefault" thumb
//
// Ownership: the switch owns its engine, which holds it weakly. Main thread only.
#pragma once

#include "ThemeCategories/UIViewTheme.h"
#include "ThemeCategories/ZOVThemeViewMethods.h"
#include "ui/Switch.h"

class ZOVSwitch : public ui::Switch, public UIViewThemeHooks, public ThemeViewMethodsDelegate {
public:
    std::shared_ptr<ZOVThemeViewMethods> themeView() const override;
    std::shared_ptr<ZOVThemeViewMethods> getThemeView() const override { return m_themeView; }
    std::shared_ptr<ZOVThemeViewMethods> myThemeView() override { return themeView(); }
    bool shouldApplyDefaultThemeToSubViews() override { return false; }

    // Records the type only (the view theme's own colours do not fit a switch); type 0 themes on colour, tint
    // and thumb.
    void applyTheme(std::int64_t type, const std::shared_ptr<ns::Object>& parent) override;
    // The on colour by background colour theme name / index.
    void applyThemeBackgroundColorName(const ThemeName& name);
    void applyThemeBackgroundColor(std::int64_t colorIndex);
    void applyThemeTintColorName(const ThemeName& name, std::int64_t category);
    void applyThemeTintColor(std::int64_t colorIndex, std::int64_t category);
    // The thumb colour by text colour theme name.
    void applyThemeBulletBackgroundColorName(const ThemeName& name);

    // Setter rule.
    void setOnTintColor(ui::ColorPtr color);
    void setThumbTintColor(ui::ColorPtr color);
    void setTintColor(ui::ColorPtr color);

    void themeViewMethodsUpdateCurrentSkin(ZOVThemeViewMethods& engine) override;
    bool respondsToThemeViewMethodsUpdateCurrentFontSize() const override { return false; }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void layoutSubviews() override;

private:
    mutable std::shared_ptr<ZOVThemeViewMethods> m_themeView;
};
