// The themed, translated one-line text field of the screens (edit forms, search fields, login, criteria cells):
// the platform text field with the text-input engine (ZOVTextMethods) attached. It forwards its decoration
// requests to the engine, lets the engine place the text, placeholder and editing rectangles, draws a fixed mask of
// four "✱" while it shows a secret value, takes colours, fonts and images from the skin through its theme object
// and its placeholder or text from translation keys, and applies ready-made looks by theme type (8 edit-form
// field, 9 login user name, 10 login password, 11 list field, 12 search field).
//
//     auto code = ui::View::create<ZOVTextField>(ui::Rect(0, 0, 280, 44));
//     code->enableFloatingLabel(true);
//     code->applyTranslationKey("labelCode");         // placeholder and floating caption
//     code->applyClearButtonMode(4);
//     code->setDelegate(screen);                       // platform delegate and engine delegate at once
//
// A colour, font or background set by ordinary code drops that property's theme binding, so later skin changes
// leave it alone. While showSecureText is on the field cannot be touched and always shows the mask.
// Ownership: the field owns its engine, theme and translation objects (they hold it weakly); the delegates are
// weak. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ThemeCategories/UIViewTheme.h"
#include "ThemeCategories/ZOVThemeViewMethods.h"
#include "ZOVClasses/ZOVTextMethods.h"
#include "ZOVClasses/ZOVTranslationViewMethods.h"
#include "ns/Value.h"
#include "ui/TextField.h"

class ZOVTextField : public ui::TextField,
                     public UIViewThemeHooks,
                     public ThemeViewMethodsDelegate,
                     public TranslationViewMethodsDelegate {
public:
    // The translation type under which a data key fills the text (other keys fill the placeholder).
    static constexpr const char* kDataTypeKey = "DataTypeKey";
    // What the secure display shows, whatever the length of the real text.
    static constexpr const char* kSecureMask = "\xE2\x9C\xB1\xE2\x9C\xB1\xE2\x9C\xB1\xE2\x9C\xB1";  // four U+2731

    // ---- Objects made on first use ----
    std::shared_ptr<ZOVThemeViewMethods> themeView() const override;
    std::shared_ptr<ZOVThemeViewMethods> getThemeView() const override { return m_themeView; }
    std::shared_ptr<ZOVThemeViewMethods> myThemeView() override { return themeView(); }
    std::shared_ptr<ZOVTranslationViewMethods> translation();
    std::shared_ptr<ZOVTranslationViewMethods> getTranslation() const { return m_translation; }
    const std::shared_ptr<ZOVTextMethods>& textMethods();
    // The default-theme pass leaves the engine's decorations alone.
    bool shouldApplyDefaultThemeToSubViews() override { return false; }

    // ---- Text (each change also tells the engine) ----
    void setText(std::string text) override;
    void setAttributedText(std::optional<ns::AttributedString> text) override;
    const std::optional<ns::AttributedString>& customAttributedText() const { return m_customAttributedText; }
    // Stores the text (re-applied after a skin change) and shows it.
    void setCustomAttributedText(std::optional<ns::AttributedString> text);

    // ---- Value behind the text ----
    // Stores the value without touching the text.
    void applyTextValue(const ns::Value& value);
    ns::Value getTextValue() { return textMethods()->textValue(); }
    ns::Value getTextValueString() { return textMethods()->getTextValueString(); }
    // A string (or null) becomes the text; an attributed-text object the custom attributed text; other values are
    // ignored.
    void applyDisplayValue(const ns::Value& value);

    // ---- Translation ----
    const std::optional<std::string>& dataTranslationKey() const { return m_dataTranslationKey; }
    // The key's phrase becomes the text (translation type kDataTypeKey).
    void setDataTranslationKey(const std::optional<std::string>& key);
    // The key's phrase becomes the placeholder, and the key the floating label's.
    void applyTranslationKey(const std::string& key);
    void applyTranslationKey(const std::string& key, const std::string& language);
    // The translation object's key; null while there is none.
    std::optional<std::string> translationKey() const;
    void translationViewMethodsDidApplyTranslatedText(ZOVTranslationViewMethods& methods,
                                                      const std::optional<std::string>& text, const std::string& key,
                                                      const std::string& type, std::int64_t status) override;

    // ---- Placeholder ----
    // Also re-colours it with the engine's placeholder colour name.
    void setPlaceholder(std::optional<std::string> placeholder) override;
    // Both needed: the colour is looked up among the skin's font colours, then its background colours; when
    // found the placeholder is set in that colour, else nothing changes.
    void applyPlaceholderText(const std::optional<std::string>& text, const std::optional<std::string>& colorName);
    void applyPlaceholderTextColorName(const std::optional<std::string>& name);

    // ---- Decorations (handed to the engine) ----
    void applyLeftImageName(const ZOVTextMethods::Name& name, std::optional<std::int64_t> group);
    void applyRightImageName(const ZOVTextMethods::Name& name, std::optional<std::int64_t> group);
    void applyClearButtonImageName(const ZOVTextMethods::Name& name, std::optional<std::int64_t> group);
    void applyLeftImageFilledColorName(const ZOVTextMethods::Name& name);
    void applyLeftImageEmptyColorName(const ZOVTextMethods::Name& name);
    void applyRightImageFilledColorName(const ZOVTextMethods::Name& name);
    void applyRightImageEmptyColorName(const ZOVTextMethods::Name& name);
    void applyClearButtonColorName(const ZOVTextMethods::Name& name);
    void applyFloatingLabelTextColorName(const ZOVTextMethods::Name& name);
    void applyTopInset(double inset);
    void applyLeftInset(double inset);
    void applyRightInset(double inset);
    void applyFloatingText(const ZOVTextMethods::Name& key);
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
    // Turns the platform's own clear button off, then sets the engine's mode.
    void applyClearButtonMode(std::uint64_t mode);
    void leftImageSetVisible(bool visible);
    void rightImageSetVisible(bool visible);

    // ---- Delegates ----
    // Sets the platform delegate and, when the object also answers the engine's callbacks, the engine delegate.
    void setDelegate(const std::shared_ptr<ui::TextFieldDelegate>& delegate) override;
    std::shared_ptr<ZOVTextMethodsDelegate> zovDelegate() const { return m_zovDelegate.lock(); }
    void setZovDelegate(const std::shared_ptr<ZOVTextMethodsDelegate>& delegate);

    // ---- Secure display ----
    bool showSecureText() const { return m_showSecureText; }
    // Also switches the platform's secure entry, and refuses touches while on.
    void setShowSecureText(bool show);

    // ---- Theme ----
    ZOVTextMethods::Name getTextColorName();
    // The skin image (not a template) becomes the background image when the theme holds one.
    void applyThemeBackgroundImageName(const std::string& name, std::int64_t group);
    void applyTheme(std::int64_t type, const std::shared_ptr<ns::Object>& parent) override;
    void themeViewMethodsUpdateCurrentSkin(ZOVThemeViewMethods& engine) override;
    void themeViewMethodsUpdateCurrentFontSize(ZOVThemeViewMethods& engine) override;
    // Setter rule: values set by ordinary code drop their theme binding. A background image replaces a
    // rounded-rectangle border; a text colour leaves custom attributed text that carries its own colour alone.
    void setBackgroundColor(ui::ColorPtr color) override;
    void setBackground(ui::ImagePtr image) override;
    void setTextColor(ui::ColorPtr color) override;
    void setFont(ui::FontPtr font) override;

    // ---- Free slots for the caller ----
    const ns::Value& myInfoObject() const { return m_myInfoObject; }
    void setMyInfoObject(ns::Value value) { m_myInfoObject = std::move(value); }
    std::shared_ptr<ns::Object> userInfoObject() const { return m_userInfoObject.lock(); }
    void setUserInfoObject(const std::shared_ptr<ns::Object>& object) { m_userInfoObject = object; }

    // ---- The engine places the text ----
    ui::Rect textRectForBounds(const ui::Rect& bounds) const override;
    ui::Rect placeholderRectForBounds(const ui::Rect& bounds) const override;
    ui::Rect editingRectForBounds(const ui::Rect& bounds) const override;
    // The platform's rectangle in mode 1; an empty one in every other mode (only the engine's button shows).
    ui::Rect clearButtonRectForBounds(const ui::Rect& bounds) const override;
    // The platform's answer and the engine's edit-menu rule.
    bool canPerformAction(const std::string& action, ns::Object* sender) const override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void initialize() override;
    void layoutSubviews() override;
    void drawTextInRect(ui::GraphicsContext& context, const ui::Rect& rect) override;

private:
    void commonInit();
    void recolourPlaceholder();

    mutable std::shared_ptr<ZOVThemeViewMethods> m_themeView;
    std::shared_ptr<ZOVTranslationViewMethods> m_translation;
    std::shared_ptr<ZOVTextMethods> m_textMethods;
    std::optional<ns::AttributedString> m_customAttributedText;
    std::optional<std::string> m_dataTranslationKey;
    std::weak_ptr<ZOVTextMethodsDelegate> m_zovDelegate;
    ns::Value m_myInfoObject;
    std::weak_ptr<ns::Object> m_userInfoObject;
    bool m_showSecureText{false};
};
