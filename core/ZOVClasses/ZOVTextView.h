// The themed multi-line text view (notes fields of the edit forms, the notes editor): the platform text view with
// the text-input engine (ZOVTextMethods) attached as the text field has it, with three differences: the
// placeholder is a label of the engine, the decorations' container has a fixed size (60 points high unless
// applyContainerViewHeight says otherwise) pinned to the top and leading edges, and the text is placed through the
// text-container inset, recomputed on every layout. It translates only its placeholder and floating label.
//
//     auto notes = ui::View::create<ZOVTextView>(ui::Rect(0, 0, 300, 120));
//     notes->applyTranslationKey("labelNotes");       // placeholder and floating caption
//     notes->applyTheme(13, nullptr);                  // the edit-form look
//
// Ownership: the view owns its engine and theme object (they hold it weakly); the delegates are weak. Main
// thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ThemeCategories/UIViewTheme.h"
#include "ThemeCategories/ZOVThemeViewMethods.h"
#include "ZOVClasses/ZOVTextMethods.h"
#include "ns/Value.h"
#include "ui/Control.h"
#include "ui/TextView.h"

class ZOVTextView : public ui::TextView, public UIViewThemeHooks, public ThemeViewMethodsDelegate {
public:
    // ---- Objects made on first use ----
    std::shared_ptr<ZOVThemeViewMethods> themeView() const override;
    std::shared_ptr<ZOVThemeViewMethods> getThemeView() const override { return m_themeView; }
    std::shared_ptr<ZOVThemeViewMethods> myThemeView() override { return themeView(); }
    const std::shared_ptr<ZOVTextMethods>& textMethods();
    bool shouldApplyDefaultThemeToSubViews() override { return false; }

    // ---- Text (each change also tells the engine) ----
    void setText(std::string text) override;
    void setAttributedText(std::optional<ns::AttributedString> text) override;
    const std::optional<ns::AttributedString>& customAttributedText() const { return m_customAttributedText; }
    void setCustomAttributedText(std::optional<ns::AttributedString> text);

    // ---- Value behind the text ----
    void applyTextValue(const ns::Value& value);
    ns::Value getTextValue() { return textMethods()->textValue(); }
    ns::Value getTextValueString() { return textMethods()->getTextValueString(); }
    // A string (or null) becomes the text; other values are ignored.
    void applyDisplayValue(const ns::Value& value);

    // ---- Placeholder, floating label and translation (through the engine) ----
    void applyPlaceholderText(const std::string& key);
    void applyPlaceholderText(const std::string& key, const std::string& language);
    void applyFloatingText(const std::string& key);
    void applyFloatingText(const std::string& key, const std::string& language);
    // The placeholder and the floating label both take the key.
    void applyTranslationKey(const std::string& key);
    void applyTranslationKey(const std::string& key, const std::string& language);
    // The engine's placeholder key, else its floating key.
    std::optional<std::string> translationKey();
    std::shared_ptr<ZOVLabel> getPlaceholderLabel();
    void applyContainerViewHeight(double height);

    // ---- Decorations (handed to the engine) ----
    void applyLeftImageName(const ZOVTextMethods::Name& name, std::optional<std::int64_t> group);
    void applyRightImageName(const ZOVTextMethods::Name& name, std::optional<std::int64_t> group);
    void applyClearButtonImageName(const ZOVTextMethods::Name& name, std::optional<std::int64_t> group);
    void applyLeftImageFilledColorName(const ZOVTextMethods::Name& name);
    void applyLeftImageEmptyColorName(const ZOVTextMethods::Name& name);
    void applyRightImageFilledColorName(const ZOVTextMethods::Name& name);
    void applyRightImageEmptyColorName(const ZOVTextMethods::Name& name);
    void applyClearButtonColorName(const ZOVTextMethods::Name& name);
    void applyPlaceholderTextColorName(const ZOVTextMethods::Name& name);
    void applyFloatingLabelTextColorName(const ZOVTextMethods::Name& name);
    void applyTopInset(double inset);
    void applyLeftInset(double inset);
    void applyRightInset(double inset);
    void enableFloatingLabel(bool enable);
    void applyLeftButtonImageName(const ZOVTextMethods::Name& name, std::int64_t group, ui::ControlState state,
                                  const ZOVTextMethods::Name& tintName, std::int64_t category);
    void leftButtonEnabled(bool enabled);
    void applyRightButtonImageName(const ZOVTextMethods::Name& name, std::int64_t group, ui::ControlState state,
                                   const ZOVTextMethods::Name& tintName, std::int64_t category);
    void rightButtonEnabled(bool enabled);
    std::shared_ptr<ZOVImageView> getLeftImageView();
    std::shared_ptr<ZOVImageView> getRightImageView();
    std::shared_ptr<ZOVLabel> getFloatingLabel();
    std::shared_ptr<ZOVButton> getClearButton();
    std::shared_ptr<ZOVButton> getLeftButton();
    std::shared_ptr<ZOVButton> getRightButton();
    ZOVTextMethods::Name getPlaceholderTextColorName();
    ui::EdgeInsets getTextContainerInsets();
    // The platform text view has no clear button of its own: only the engine's mode is set.
    void applyClearButtonMode(std::uint64_t mode);
    void leftImageSetVisible(bool visible);
    void rightImageSetVisible(bool visible);

    // ---- Delegates ----
    void setDelegate(const std::shared_ptr<ui::TextViewDelegate>& delegate) override;
    std::shared_ptr<ZOVTextMethodsDelegate> zovDelegate() const { return m_zovDelegate.lock(); }
    void setZovDelegate(const std::shared_ptr<ZOVTextMethodsDelegate>& delegate);

    // ---- Theme ----
    ZOVTextMethods::Name getTextColorName();
    // Type 13: the edit-form look.
    void applyTheme(std::int64_t type, const std::shared_ptr<ns::Object>& parent) override;
    void themeViewMethodsUpdateCurrentSkin(ZOVThemeViewMethods& engine) override;
    void themeViewMethodsUpdateCurrentFontSize(ZOVThemeViewMethods& engine) override;
    void setBackgroundColor(ui::ColorPtr color) override;
    void setTextColor(ui::ColorPtr color) override;
    // Also lays out again, so that the text inset follows the new font's cap height.
    void setFont(ui::FontPtr font) override;

    // ---- Free slots for the caller ----
    const ns::Value& myInfoObject() const { return m_myInfoObject; }
    void setMyInfoObject(ns::Value value) { m_myInfoObject = std::move(value); }
    std::shared_ptr<ns::Object> userInfoObject() const { return m_userInfoObject.lock(); }
    void setUserInfoObject(const std::shared_ptr<ns::Object>& object) { m_userInfoObject = object; }

    bool canPerformAction(const std::string& action, ns::Object* sender) const override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void initialize() override;
    void layoutSubviews() override;

private:
    void commonInit();

    mutable std::shared_ptr<ZOVThemeViewMethods> m_themeView;
    std::shared_ptr<ZOVTextMethods> m_textMethods;
    std::optional<ns::AttributedString> m_customAttributedText;
    std::weak_ptr<ZOVTextMethodsDelegate> m_zovDelegate;
    ns::Value m_myInfoObject;
    std::weak_ptr<ns::Object> m_userInfoObject;
};
