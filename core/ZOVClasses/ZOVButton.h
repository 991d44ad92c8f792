// The themed button: one theme engine per control state, so that background colour, tint, font, title colour and
// images can be themed per state and switch as the button is highlighted, disabled or selected; titles are
// translated per state.
//
//     auto save = ui::View::create<ZOVButton>(ui::Rect(0, 0, 120, 44));
//     save->applyTheme(0, nullptr);                                        // default, highlighted and disabled looks
//     save->applyThemeTextColorName("buttonDisabledTextColor", ui::ControlStateDisabled);
//     save->applyTranslationKey("buttonSave");
//
// The engine of the state shown now (currentThemeView) decides background colour, tint and font; a state without
// its own value shows the normal state's. A value set by ordinary code through the per-state setters drops that
// state's theme binding, so later skin changes leave it alone. Every engine reports skin changes to the button,
// which finds the engine's state by looking it up.
// Ownership: the button owns its engines and translation object; they hold it weakly. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "ThemeCategories/UIViewTheme.h"
#include "ThemeCategories/ZOVThemeViewMethods.h"
#include "ZOVClasses/ZOVTranslationViewMethods.h"
#include "ui/Button.h"

class ZOVButton : public ui::Button,
                  public UIViewThemeHooks,
                  public ThemeViewMethodsDelegate,
                  public TranslationViewMethodsDelegate {
public:
    using ui::Button::Button;

    // ---- Engines ----
    // The state's engine, created when missing (a new non-normal engine takes the normal engine's theme parent).
    std::shared_ptr<ZOVThemeViewMethods> themeViewForState(ui::ControlState state);
    std::shared_ptr<ZOVThemeViewMethods> getThemeViewForState(ui::ControlState state) const;
    std::optional<ui::ControlState> getStateForThemeView(const ZOVThemeViewMethods& engine) const;
    std::shared_ptr<ZOVThemeViewMethods> currentThemeView() const { return m_currentThemeView.lock(); }
    std::shared_ptr<ZOVThemeViewMethods> getThemeView() const override { return getThemeViewForState(0); }
    std::shared_ptr<ZOVThemeViewMethods> myThemeView() override { return themeViewForState(0); }
    std::shared_ptr<ZOVThemeViewMethods> themeView() const override { return getThemeViewForState(0); }
    bool shouldApplyDefaultThemeToSubViews() override { return false; }

    // ---- Per-state theme operations (record in the state's engine, then push for that state) ----
    void applyThemeTextColorName(const ThemeName& name, ui::ControlState state = ui::ControlStateNormal);
    void applyThemeTextColor(std::int64_t colorIndex, ui::ControlState state = ui::ControlStateNormal);
    void applyThemeBackgroundColorName(const ThemeName& name, ui::ControlState state = ui::ControlStateNormal);
    void applyThemeBackgroundColor(std::int64_t colorIndex, ui::ControlState state = ui::ControlStateNormal);
    void applyThemeTintColorName(const ThemeName& name, std::int64_t category,
                                 ui::ControlState state = ui::ControlStateNormal);
    void applyThemeTintColor(std::int64_t colorIndex, std::int64_t category,
                             ui::ControlState state = ui::ControlStateNormal);
    void applyThemeFontStyle(std::int64_t style, std::int64_t size, ui::ControlState state = ui::ControlStateNormal);
    void applyThemeFontName(const ThemeName& name, ui::ControlState state = ui::ControlStateNormal);
    // A skin image as the state's foreground (or background) image; template images take the tint colour.
    void applyThemeImageName(const ThemeName& name, std::int64_t group, ui::ControlState state, bool asForeground,
                             bool renderingMode);

    // ---- Per-state setters (a value set here by ordinary code drops the state's binding) ----
    void setBackgroundColor(ui::ColorPtr color, ui::ControlState state);
    void setBackgroundColor(ui::ColorPtr color) { setBackgroundColor(std::move(color), ui::ControlStateNormal); }
    void setTintColor(ui::ColorPtr color, ui::ControlState state);
    void setTintColor(ui::ColorPtr color) { setTintColor(std::move(color), ui::ControlStateNormal); }
    void setTitleLabelFont(ui::FontPtr font, ui::ControlState state = ui::ControlStateNormal);
    void setTitleColor(ui::ColorPtr color, ui::ControlState state);
    void setImage(ui::ImagePtr image, ui::ControlState state);
    void setBackgroundImage(ui::ImagePtr image, ui::ControlState state);
    // Whether the state is the one shown now (highlighted, disabled and selected count on their own).
    bool isCurrentStateEqualWithState(ui::ControlState state) const;

    // ---- State changes switch the shown theme ----
    void applyThemeForState(ui::ControlState state);
    void setSelected(bool selected) override;
    void setEnabled(bool enabled) override;
    void setHighlighted(bool highlighted) override;

    // Type 0: default colours and font for the normal state, highlighted and disabled looks; type 2: the login
    // action button.
    void applyTheme(std::int64_t type, const std::shared_ptr<ns::Object>& parent) override;

    // ---- Translated titles, per state ----
    std::shared_ptr<ZOVTranslationViewMethods> translation();
    void applyTranslationKey(const std::string& key, ui::ControlState state = ui::ControlStateNormal);
    void applyTranslationKey(const std::string& key, const std::string& language, ui::ControlState state);
    std::optional<std::string> translationKeyForState(ui::ControlState state) const;
    std::optional<std::string> translationKey() const { return translationKeyForState(ui::ControlStateNormal); }

    void themeViewMethodsUpdateCurrentSkin(ZOVThemeViewMethods& engine) override;
    void themeViewMethodsUpdateCurrentFontSize(ZOVThemeViewMethods& engine) override;
    void translationViewMethodsDidApplyTranslatedText(ZOVTranslationViewMethods& methods,
                                                      const std::optional<std::string>& text, const std::string& key,
                                                      const std::string& type, std::int64_t status) override;

    // ---- Layout: the image right of the title, or above it ----
    bool isImageOnRight() const { return m_imageOnRight; }
    void setImageOnRight(bool onRight);
    bool isImageOnTop() const { return m_imageOnTop; }
    void setImageOnTop(bool onTop);
    ui::Rect imageRectForContentRect(const ui::Rect& contentRect) const override;
    ui::Rect titleRectForContentRect(const ui::Rect& contentRect) const override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void layoutSubviews() override;

private:
    // The engine that decides background colour, tint and font now: the current one, else the normal one.
    std::shared_ptr<ZOVThemeViewMethods> referenceEngine() const;

    std::map<ui::ControlState, std::shared_ptr<ZOVThemeViewMethods>> m_stateThemeViews;
    std::weak_ptr<ZOVThemeViewMethods> m_currentThemeView;
    std::shared_ptr<ZOVTranslationViewMethods> m_translation;
    bool m_imageOnRight{false};
    bool m_imageOnTop{false};
};
