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
//
// Extras: a notification bubble (a small round count label at the top right of the image), an invisible container
// label that follows the title's text and font and is pinned around the button in its superview (so that layouts
// can size the space around the button from the title), and a glow around the title.
//
//     save->applyNotificationNumber(ns::Value(3));          // bubble "3"; 0 hides it and keeps it
//     save->enableContainerViewWithInsets({4, 8, 4, 8});   // pinned once the button is in a view
//
// The theme vocabulary every button shares (the forms without a state, image forms, lists of buttons) is in
// UIButtonTheme; on a ZOVButton it lands in the per-state operations below.
// Ownership: the button owns its engines, translation object, bubble and container label; the engines and the
// translation object hold it weakly. The container label is also a subview of the button's superview. Main thread
// only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "ThemeCategories/UIViewTheme.h"
#include "ThemeCategories/ZOVThemeViewMethods.h"
#include "ZOVClasses/ZOVTranslationViewMethods.h"
#include "ns/Value.h"
#include "ui/Button.h"

class ZOVLabel;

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
    // A skin image (name and group) as the state's foreground or background image, or else, without an image, a
    // background image filled with the skin colour; then the state's images are shown. Template (foreground only)
    // images take the tint colour; background images are never templates. kThemeNotFound as group is none.
    void applyThemeImageName(const ThemeName& name, std::int64_t group, const ThemeName& colorName,
                             ui::ControlState state, bool asForeground, bool renderingMode);
    // The same, with a tint: a tint name and a category (not kThemeNotFound) tint the state and make the image a
    // template; otherwise neither.
    void applyThemeImageName(const ThemeName& name, std::int64_t group, const ThemeName& colorName,
                             ui::ControlState state, bool asForeground, const ThemeName& tintName,
                             std::int64_t category);
    // A foreground template image for the normal state, tinted like the title (flag true: the normal state's
    // text colour name, else "default") or like the tint default colour (flag false, unless the normal state
    // already has a tint).
    void applyThemeForegroundImageNameUsingRenderingModeTextColor(const ThemeName& name, std::int64_t group,
                                                                  bool textColor);

    // ---- Per-state setters (a value set here by ordinary code drops the state's binding) ----
    void setBackgroundColor(ui::ColorPtr color, ui::ControlState state);
    void setBackgroundColor(ui::ColorPtr color) override {
        setBackgroundColor(std::move(color), ui::ControlStateNormal);
    }
    void setTintColor(ui::ColorPtr color, ui::ControlState state);
    void setTintColor(ui::ColorPtr color) override { setTintColor(std::move(color), ui::ControlStateNormal); }
    void setTitleLabelFont(ui::FontPtr font, ui::ControlState state = ui::ControlStateNormal);
    void setTitleColor(ui::ColorPtr color, ui::ControlState state) override;
    void setImage(ui::ImagePtr image, ui::ControlState state) override;
    void setBackgroundImage(ui::ImagePtr image, ui::ControlState state) override;
    // The state's attributed title.
    void setCustomAttributedText(const ns::AttributedString& text, ui::ControlState state = ui::ControlStateNormal);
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
    void applyTranslationKey(const std::string& key, const std::string& language,
                             ui::ControlState state = ui::ControlStateNormal);
    std::optional<std::string> translationKeyForState(ui::ControlState state) const;
    std::optional<std::string> translationKey() const { return translationKeyForState(ui::ControlStateNormal); }
    // The translation object's language; nullopt while there is none (never creates it).
    std::optional<std::string> currentLanguage() const;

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

    // ---- Notification bubble ----
    // Makes the bubble (themed, invisible, not yet in a view) when there is none.
    void enableNotificationLabel();
    // Removes the bubble from its view and drops it.
    void disableNotificationLabel();
    // Enables the bubble, puts it at the top right of the image view (12 points square on a phone, 17 on a
    // tablet) when it is in no view, shows the number's text, and makes it visible only for a number above 0.
    void applyNotificationNumber(const ns::Value& number);
    const std::shared_ptr<ZOVLabel>& notificationLabel() const { return m_notificationLabel; }

    // ---- Container label ----
    // Keeps the insets; makes the label (invisible, with the title's text and font) when there is none; pins it.
    void enableContainerViewWithInsets(const ui::EdgeInsets& insets);
    // Moves the label into the button's superview, on top, pinned around the button by the insets (whole points).
    // Nothing while there is no label or no superview.
    void addContainerLabelToSuperView();
    // The container label when there is one, else the button itself.
    std::shared_ptr<ui::View> getContainerView();
    const std::shared_ptr<ZOVLabel>& containerLabel() const { return m_containerLabel; }
    const ui::EdgeInsets& containerLabelInsets() const { return m_containerLabelInsets; }

    // ---- Title glow ----
    // Saves the title label layer's shadow values (once: a second call changes nothing) and gives the title a glow
    // in its text colour; removeOuterGlowEffect restores the saved values. While on, the saved values are in
    // titleLabelLayerDictionary ("shadowColor", "shadowRadius", "shadowOpacity", "masksToBounds",
    // "shadowOffsetWidth", "shadowOffsetHeight"); nil when off.
    void addOuterGlowEffect();
    void removeOuterGlowEffect();
    const ns::Value& titleLabelLayerDictionary() const { return m_titleLabelLayerDictionary; }

    // ---- Objects the caller attaches (kept) or refers to (not kept) ----
    const std::shared_ptr<ns::Object>& myInfoObject() const { return m_myInfoObject; }
    void setMyInfoObject(std::shared_ptr<ns::Object> object) { m_myInfoObject = std::move(object); }
    std::shared_ptr<ns::Object> userInfoObject() const { return m_userInfoObject.lock(); }
    void setUserInfoObject(const std::shared_ptr<ns::Object>& object) { m_userInfoObject = object; }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    // A button built in code takes the default title colour and font now, as a nib's button does when its screen
    // loads.
    void initialize() override;
    void layoutSubviews() override;
    // Brings the container label along into the new superview.
    void didMoveToSuperview() override;

private:
    // The engine that decides background colour, tint and font now: the current one, else the normal one.
    std::shared_ptr<ZOVThemeViewMethods> referenceEngine() const;

    std::map<ui::ControlState, std::shared_ptr<ZOVThemeViewMethods>> m_stateThemeViews;
    std::weak_ptr<ZOVThemeViewMethods> m_currentThemeView;
    std::shared_ptr<ZOVTranslationViewMethods> m_translation;
    bool m_imageOnRight{false};
    bool m_imageOnTop{false};
    std::shared_ptr<ZOVLabel> m_notificationLabel;
    std::shared_ptr<ZOVLabel> m_containerLabel;
    ui::EdgeInsets m_containerLabelInsets;
    ns::Value m_titleLabelLayerDictionary;
    std::shared_ptr<ns::Object> m_myInfoObject;
    std::weak_ptr<ns::Object> m_userInfoObject;
};
