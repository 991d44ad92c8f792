// The theme vocabulary of every button, themed or not: colours, fonts, tints and skin images per control state,
// the forms without a state (the normal state), and the same over lists of buttons.
//
//     UIButtonTheme::applyThemeTextColorName(button, "inverted", ui::ControlStateHighlighted);
//     UIButtonTheme::applyThemeForegroundImageName(button, "addButton", kImageGroupGlobal, "tintDefaultColor",
//                                                  kColorCategoryFont);       // a template image in that tint
//     UIButtonTheme::applyThemeTextColorNameOnViews("default", ui::ControlStateNormal, {save, cancel});
//
// The platform extends its button class with these; here they are static functions whose first argument is the
// button. On a ZOVButton they land in the button's per-state engines (see ZOVButton), so every state is themed and
// follows skin changes. On any other button they go through the engine kept for a plain view: only the normal
// state takes background colour, tint and font, and those follow later skin changes; title colours and images are
// set for the given state once.
// A null button is ignored. Main thread only, like every view operation.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ThemeCategories/ZOVThemeViewMethods.h"
#include "ui/Control.h"

namespace ui {
class Button;
}

class UIButtonTheme {
public:
    UIButtonTheme() = delete;

    using ButtonPtr = std::shared_ptr<ui::Button>;
    using ButtonList = std::vector<ButtonPtr>;

    // ---- Colours and fonts of a state ----
    // Plain buttons: the normal state only, applied at once.
    static void applyThemeBackgroundColorName(const ButtonPtr& button, const ThemeName& name, ui::ControlState state);
    static void applyThemeBackgroundColor(const ButtonPtr& button, std::int64_t colorIndex, ui::ControlState state);
    // The state's title colour (for the normal state only when the name resolved).
    static void applyThemeTextColorName(const ButtonPtr& button, const ThemeName& name, ui::ControlState state);
    static void applyThemeTextColor(const ButtonPtr& button, std::int64_t colorIndex, ui::ControlState state);
    // Plain buttons: the normal state only, as the title label's font when it resolved.
    static void applyThemeFontStyle(const ButtonPtr& button, std::int64_t style, std::int64_t size,
                                    ui::ControlState state);
    static void applyThemeFontName(const ButtonPtr& button, const ThemeName& name, ui::ControlState state);
    // Plain buttons: the normal state only, applied at once.
    static void applyThemeTintColorName(const ButtonPtr& button, const ThemeName& name, std::int64_t category,
                                        ui::ControlState state);
    static void applyThemeTintColor(const ButtonPtr& button, std::int64_t colorIndex, std::int64_t category,
                                    ui::ControlState state);

    // ---- The same for the normal state ----
    static void applyThemeBackgroundColorName(const ButtonPtr& button, const ThemeName& name);
    static void applyThemeTextColorName(const ButtonPtr& button, const ThemeName& name);
    static void applyThemeFontStyle(const ButtonPtr& button, std::int64_t style, std::int64_t size);
    static void applyThemeFontName(const ButtonPtr& button, const ThemeName& name);
    static void applyThemeTintColorName(const ButtonPtr& button, const ThemeName& name, std::int64_t category);

    // ---- Skin images ----
    // The image operation: a skin image (name and group, kThemeNotFound as group is none) recorded as the state's
    // foreground image (a template when `renderingMode`) or background image (never a template); without an image,
    // a background image filled with the skin colour `colorName`. Then the state's recorded images are set.
    static void applyThemeImageName(const ButtonPtr& button, const ThemeName& name, std::int64_t group,
                                    const ThemeName& colorName, ui::ControlState state, bool asForeground,
                                    bool renderingMode);
    // The same with a tint: with a tint name and a category (not kThemeNotFound), the state is tinted with it and
    // the image is a template; otherwise no tint and no template.
    static void applyThemeImageName(const ButtonPtr& button, const ThemeName& name, std::int64_t group,
                                    const ThemeName& colorName, ui::ControlState state, bool asForeground,
                                    const ThemeName& tintName, std::int64_t category);

    // A background image filled with the skin colour.
    static void applyThemeBackgroundImageWithColorName(const ButtonPtr& button, const ThemeName& colorName);
    static void applyThemeBackgroundImageWithColorName(const ButtonPtr& button, const ThemeName& colorName,
                                                       ui::ControlState state);
    // A skin background image of the state, with a tint given by name or by colour index.
    static void applyThemeBackgroundImageName(const ButtonPtr& button, const ThemeName& name, std::int64_t group,
                                              ui::ControlState state, const ThemeName& tintName, std::int64_t category);
    static void applyThemeBackgroundImageName(const ButtonPtr& button, const ThemeName& name, std::int64_t group,
                                              ui::ControlState state, std::int64_t tintColorIndex,
                                              std::int64_t category);

    // A skin foreground image: of the normal state without a tint; with a tint by name or index; of a state.
    static void applyThemeForegroundImageName(const ButtonPtr& button, const ThemeName& name, std::int64_t group);
    static void applyThemeForegroundImageName(const ButtonPtr& button, const ThemeName& name, std::int64_t group,
                                              const ThemeName& tintName, std::int64_t category);
    static void applyThemeForegroundImageName(const ButtonPtr& button, const ThemeName& name, std::int64_t group,
                                              std::int64_t tintColorIndex, std::int64_t category);
    static void applyThemeForegroundImageName(const ButtonPtr& button, const ThemeName& name, std::int64_t group,
                                              ui::ControlState state, const ThemeName& tintName, std::int64_t category);
    static void applyThemeForegroundImageName(const ButtonPtr& button, const ThemeName& name, std::int64_t group,
                                              ui::ControlState state, std::int64_t tintColorIndex,
                                              std::int64_t category);
    // A foreground image, a template or not, of the normal state or of a state; no tint is set.
    static void applyThemeForegroundImageNameUsingRenderingMode(const ButtonPtr& button, const ThemeName& name,
                                                                std::int64_t group, bool renderingMode);
    static void applyThemeForegroundImageNameUsingRenderingMode(const ButtonPtr& button, const ThemeName& name,
                                                                std::int64_t group, ui::ControlState state,
                                                                bool renderingMode);
    // A template foreground image of the normal state in the title's colour ("default", flag true) or in the tint
    // default colour (flag false). A ZOVButton prefers its normal state's own text colour name (see there).
    static void applyThemeForegroundImageNameUsingRenderingModeTextColor(const ButtonPtr& button, const ThemeName& name,
                                                                         std::int64_t group, bool textColor);

    // ---- Lists of buttons ----
    static void applyThemeBackgroundColorNameOnViews(const ThemeName& name, ui::ControlState state,
                                                     const ButtonList& buttons);
    static void applyThemeBackgroundColorOnViews(std::int64_t colorIndex, ui::ControlState state,
                                                 const ButtonList& buttons);
    static void applyThemeTextColorNameOnViews(const ThemeName& name, ui::ControlState state,
                                               const ButtonList& buttons);
    static void applyThemeTextColorOnViews(std::int64_t colorIndex, ui::ControlState state, const ButtonList& buttons);
};
