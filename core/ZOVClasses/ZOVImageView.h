// The themed image view: background colour, tint, image, border and shadow follow the skin, and every theme value
// can be recorded per status (theme state); the view shows one status at a time, its currentState.
//
//     auto icon = ui::View::create<ZOVImageView>(ui::Rect(0, 0, 24, 24));
//     icon->applyThemeBackgroundImageName("editButton", group, 0, true);    // a template image in the tint
//     icon->applyThemeTintColorName("tintDefaultColor", kColorCategoryBack, 0);
//     icon->applyThemeTintColorName("inverted", kColorCategoryBack, 1);
//     icon->setCurrentState(1);                                             // the tint of status 1
//
// Operations given the not-found state (kThemeNotFound) do nothing. A value set by ordinary code drops that
// property's theme binding. A themed image without a recorded content mode is shown aspect-fit when larger than
// the view and centred otherwise.
// Ownership: the view owns its engine, which holds it weakly. Main thread only.
#pragma once

#include <cstdint>

#include "ThemeCategories/UIViewTheme.h"
#include "ThemeCategories/ZOVThemeViewMethods.h"
#include "ui/ImageView.h"

class ZOVImageView : public ui::ImageView, public UIViewThemeHooks, public ThemeViewMethodsDelegate {
public:
    std::shared_ptr<ZOVThemeViewMethods> themeView() const override;
    std::shared_ptr<ZOVThemeViewMethods> getThemeView() const override { return m_themeView; }
    std::shared_ptr<ZOVThemeViewMethods> myThemeView() override { return themeView(); }

    std::uint64_t currentState() const { return m_currentState; }
    // Stores the state and, unless it is the not-found value, switches the engine to it.
    void setCurrentState(std::uint64_t state);

    // The base theme first; 0 centres the content; 3 and 4 fill with a bordered, rounded image; 5 takes the
    // highlighted button colour as background.
    void applyTheme(std::int64_t type, const std::shared_ptr<ns::Object>& parent) override;

    // ---- Per-state theme values ----
    void applyThemeBackgroundColorName(const ThemeName& name, std::int64_t state = 0);
    void applyThemeBackgroundColor(std::int64_t colorIndex, std::int64_t state = 0);
    void applyThemeTintColorName(const ThemeName& name, std::int64_t category, std::int64_t state = 0);
    void applyThemeTintColor(std::int64_t colorIndex, std::int64_t category, std::int64_t state = 0);
    // The background colour as a pattern of the skin image of the group.
    void applyThemeBackgroundColorWithImageName(const ThemeName& name, std::int64_t group, std::int64_t state = 0);
    // Border colours are of the colour category "BackColors".
    void applyThemeBorderColorName(const ThemeName& name, std::int64_t state = 0);
    void applyThemeBorderColor(std::int64_t colorIndex, std::int64_t state = 0);
    // renderingMode: a template image, drawn in the tint colour.
    void applyThemeBackgroundImageName(const ThemeName& name, std::int64_t group, std::int64_t state = 0,
                                       bool renderingMode = false);
    // The tint of the state first (name or colour index, of the category), then the image of the state as a
    // template image in that tint.
    void applyThemeBackgroundImageNameUsingRenderingModeTintColorName(const ThemeName& name, std::int64_t group,
                                                                      std::int64_t state, const ThemeName& tintName,
                                                                      std::int64_t category);
    void applyThemeBackgroundImageNameUsingRenderingModeTintColor(const ThemeName& name, std::int64_t group,
                                                                  std::int64_t state, std::int64_t tintIndex,
                                                                  std::int64_t category);
    void applyThemeBackgroundImageContentMode(std::int64_t mode, std::int64_t state = 0);

    // Setter rule.
    void setBackgroundColor(ui::ColorPtr color) override;
    void setTintColor(ui::ColorPtr color) override;
    void setImage(ui::ImagePtr image) override;

    void themeViewMethodsUpdateCurrentSkin(ZOVThemeViewMethods& engine) override;
    bool respondsToThemeViewMethodsUpdateCurrentFontSize() const override { return false; }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void layoutSubviews() override;

private:
    void applyContentModeForThemeView(ZOVThemeViewMethods& engine);

    mutable std::shared_ptr<ZOVThemeViewMethods> m_themeView;
    std::uint64_t m_currentState{0};
};
