#include "ThemeCategories/UIButtonTheme.h"

#include "ThemeCategories/ColorSkinIndexes.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVButton.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace {

ZOVButton* themed(const UIButtonTheme::ButtonPtr& button) { return dynamic_cast<ZOVButton*>(button.get()); }

// The engine the plain forms work through: the button's own when it keeps one, else the one kept for a plain view.
std::shared_ptr<ZOVThemeViewMethods> engineOf(const UIButtonTheme::ButtonPtr& button) {
    return UIViewTheme::myThemeView(button);
}

}  // namespace

// ---- Colours and fonts of a state ----

void UIButtonTheme::applyThemeBackgroundColorName(const ButtonPtr& button, const ThemeName& name,
                                                  ui::ControlState state) {
    if (!button) return;
    if (ZOVButton* b = themed(button)) return b->applyThemeBackgroundColorName(name, state);
    if (state == ui::ControlStateNormal) engineOf(button)->applyBackgroundColorThemeName(name);
}

void UIButtonTheme::applyThemeBackgroundColor(const ButtonPtr& button, std::int64_t colorIndex,
                                              ui::ControlState state) {
    applyThemeBackgroundColorName(button, UIColorSkin::getColorThemeNameForIndex(colorIndex), state);
}

void UIButtonTheme::applyThemeTextColorName(const ButtonPtr& button, const ThemeName& name, ui::ControlState state) {
    if (!button) return;
    if (ZOVButton* b = themed(button)) return b->applyThemeTextColorName(name, state);
    auto engine = engineOf(button);
    engine->applyTextColorThemeName(name, false);
    ui::ColorPtr color = engine->textColor();
    if (state != ui::ControlStateNormal || color) button->setTitleColor(color, state);
}

void UIButtonTheme::applyThemeTextColor(const ButtonPtr& button, std::int64_t colorIndex, ui::ControlState state) {
    applyThemeTextColorName(button, UIColorSkin::getColorThemeNameForIndex(colorIndex), state);
}

void UIButtonTheme::applyThemeFontStyle(const ButtonPtr& button, std::int64_t style, std::int64_t size,
                                        ui::ControlState state) {
    if (!button) return;
    if (ZOVButton* b = themed(button)) return b->applyThemeFontStyle(style, size, state);
    if (state != ui::ControlStateNormal) return;
    auto engine = engineOf(button);
    engine->applyFontStyle(style, size, false);
    if (ui::FontPtr font = engine->textFont()) button->titleLabel()->setFont(font);
}

void UIButtonTheme::applyThemeFontName(const ButtonPtr& button, const ThemeName& name, ui::ControlState state) {
    if (!button) return;
    if (ZOVButton* b = themed(button)) return b->applyThemeFontName(name, state);
    if (state != ui::ControlStateNormal) return;
    auto engine = engineOf(button);
    engine->applyFontThemeName(name, false);
    if (ui::FontPtr font = engine->textFont()) button->titleLabel()->setFont(font);
}

void UIButtonTheme::applyThemeTintColorName(const ButtonPtr& button, const ThemeName& name, std::int64_t category,
                                            ui::ControlState state) {
    if (!button) return;
    if (ZOVButton* b = themed(button)) return b->applyThemeTintColorName(name, category, state);
    if (state == ui::ControlStateNormal) engineOf(button)->applyTintColorThemeName(name, category);
}

void UIButtonTheme::applyThemeTintColor(const ButtonPtr& button, std::int64_t colorIndex, std::int64_t category,
                                        ui::ControlState state) {
    applyThemeTintColorName(button, UIColorSkin::getColorThemeNameForIndex(colorIndex), category, state);
}

// ---- The normal state ----

void UIButtonTheme::applyThemeBackgroundColorName(const ButtonPtr& button, const ThemeName& name) {
    applyThemeBackgroundColorName(button, name, ui::ControlStateNormal);
}

void UIButtonTheme::applyThemeTextColorName(const ButtonPtr& button, const ThemeName& name) {
    applyThemeTextColorName(button, name, ui::ControlStateNormal);
}

void UIButtonTheme::applyThemeFontStyle(const ButtonPtr& button, std::int64_t style, std::int64_t size) {
    applyThemeFontStyle(button, style, size, ui::ControlStateNormal);
}

void UIButtonTheme::applyThemeFontName(const ButtonPtr& button, const ThemeName& name) {
    applyThemeFontName(button, name, ui::ControlStateNormal);
}

void UIButtonTheme::applyThemeTintColorName(const ButtonPtr& button, const ThemeName& name, std::int64_t category) {
    applyThemeTintColorName(button, name, category, ui::ControlStateNormal);
}

// ---- Skin images ----

void UIButtonTheme::applyThemeImageName(const ButtonPtr& button, const ThemeName& name, std::int64_t group,
                                        const ThemeName& colorName, ui::ControlState state, bool asForeground,
                                        bool renderingMode) {
    if (!button) return;
    if (ZOVButton* b = themed(button)) {
        return b->applyThemeImageName(name, group, colorName, state, asForeground, renderingMode);
    }
    auto engine = engineOf(button);
    if (name && group != kThemeNotFound) {
        if (asForeground) {
            engine->applyForegroundImageThemeName(name, group, renderingMode);
        } else {
            engine->applyBackgroundImageThemeName(name, group, false, false);
        }
    } else if (colorName) {
        engine->applyBackgroundImageWithColorThemeName(colorName, false);
    }
    if (ui::ImagePtr background = engine->backgroundImage()) button->setBackgroundImage(background, state);
    if (ui::ImagePtr foreground = engine->foregroundImage()) button->setImage(foreground, state);
}

void UIButtonTheme::applyThemeImageName(const ButtonPtr& button, const ThemeName& name, std::int64_t group,
                                        const ThemeName& colorName, ui::ControlState state, bool asForeground,
                                        const ThemeName& tintName, std::int64_t category) {
    if (!button) return;
    if (ZOVButton* b = themed(button)) {
        return b->applyThemeImageName(name, group, colorName, state, asForeground, tintName, category);
    }
    const bool tinted = category != kThemeNotFound && tintName && !tintName->empty();
    if (tinted) applyThemeTintColorName(button, tintName, category, state);
    applyThemeImageName(button, name, group, colorName, state, asForeground, tinted);
}

void UIButtonTheme::applyThemeBackgroundImageWithColorName(const ButtonPtr& button, const ThemeName& colorName) {
    applyThemeBackgroundImageWithColorName(button, colorName, ui::ControlStateNormal);
}

void UIButtonTheme::applyThemeBackgroundImageWithColorName(const ButtonPtr& button, const ThemeName& colorName,
                                                           ui::ControlState state) {
    applyThemeImageName(button, std::nullopt, kThemeNotFound, colorName, state, false, std::nullopt, kThemeNotFound);
}

void UIButtonTheme::applyThemeBackgroundImageName(const ButtonPtr& button, const ThemeName& name, std::int64_t group,
                                                  ui::ControlState state, const ThemeName& tintName,
                                                  std::int64_t category) {
    applyThemeImageName(button, name, group, std::nullopt, state, false, tintName, category);
}

void UIButtonTheme::applyThemeBackgroundImageName(const ButtonPtr& button, const ThemeName& name, std::int64_t group,
                                                  ui::ControlState state, std::int64_t tintColorIndex,
                                                  std::int64_t category) {
    applyThemeBackgroundImageName(button, name, group, state, UIColorSkin::getColorThemeNameForIndex(tintColorIndex),
                                  category);
}

void UIButtonTheme::applyThemeForegroundImageName(const ButtonPtr& button, const ThemeName& name, std::int64_t group) {
    applyThemeImageName(button, name, group, std::nullopt, ui::ControlStateNormal, true, std::nullopt, kThemeNotFound);
}

void UIButtonTheme::applyThemeForegroundImageName(const ButtonPtr& button, const ThemeName& name, std::int64_t group,
                                                  const ThemeName& tintName, std::int64_t category) {
    applyThemeForegroundImageName(button, name, group, ui::ControlStateNormal, tintName, category);
}

void UIButtonTheme::applyThemeForegroundImageName(const ButtonPtr& button, const ThemeName& name, std::int64_t group,
                                                  std::int64_t tintColorIndex, std::int64_t category) {
    applyThemeForegroundImageName(button, name, group, ui::ControlStateNormal,
                                  UIColorSkin::getColorThemeNameForIndex(tintColorIndex), category);
}

void UIButtonTheme::applyThemeForegroundImageName(const ButtonPtr& button, const ThemeName& name, std::int64_t group,
                                                  ui::ControlState state, const ThemeName& tintName,
                                                  std::int64_t category) {
    applyThemeImageName(button, name, group, std::nullopt, state, true, tintName, category);
}

void UIButtonTheme::applyThemeForegroundImageName(const ButtonPtr& button, const ThemeName& name, std::int64_t group,
                                                  ui::ControlState state, std::int64_t tintColorIndex,
                                                  std::int64_t category) {
    applyThemeForegroundImageName(button, name, group, state, UIColorSkin::getColorThemeNameForIndex(tintColorIndex),
                                  category);
}

void UIButtonTheme::applyThemeForegroundImageNameUsingRenderingMode(const ButtonPtr& button, const ThemeName& name,
                                                                    std::int64_t group, bool renderingMode) {
    applyThemeForegroundImageNameUsingRenderingMode(button, name, group, ui::ControlStateNormal, renderingMode);
}

void UIButtonTheme::applyThemeForegroundImageNameUsingRenderingMode(const ButtonPtr& button, const ThemeName& name,
                                                                    std::int64_t group, ui::ControlState state,
                                                                    bool renderingMode) {
    applyThemeImageName(button, name, group, std::nullopt, state, true, renderingMode);
}

void UIButtonTheme::applyThemeForegroundImageNameUsingRenderingModeTextColor(const ButtonPtr& button,
                                                                             const ThemeName& name, std::int64_t group,
                                                                             bool textColor) {
    if (!button) return;
    if (ZOVButton* b = themed(button)) {
        return b->applyThemeForegroundImageNameUsingRenderingModeTextColor(name, group, textColor);
    }
    applyThemeTintColorName(
        button, UIColorSkin::getColorThemeNameForIndex(textColor ? colorindex::kDefault : colorindex::kTintDefault),
        kColorCategoryFont);
    applyThemeImageName(button, name, group, std::nullopt, ui::ControlStateNormal, true, true);
}

// ---- Lists ----

void UIButtonTheme::applyThemeBackgroundColorNameOnViews(const ThemeName& name, ui::ControlState state,
                                                         const ButtonList& buttons) {
    for (const auto& button : buttons) applyThemeBackgroundColorName(button, name, state);
}

void UIButtonTheme::applyThemeBackgroundColorOnViews(std::int64_t colorIndex, ui::ControlState state,
                                                     const ButtonList& buttons) {
    for (const auto& button : buttons) applyThemeBackgroundColor(button, colorIndex, state);
}

void UIButtonTheme::applyThemeTextColorNameOnViews(const ThemeName& name, ui::ControlState state,
                                                   const ButtonList& buttons) {
    for (const auto& button : buttons) applyThemeTextColorName(button, name, state);
}

void UIButtonTheme::applyThemeTextColorOnViews(std::int64_t colorIndex, ui::ControlState state,
                                               const ButtonList& buttons) {
    for (const auto& button : buttons) applyThemeTextColor(button, colorIndex, state);
}
