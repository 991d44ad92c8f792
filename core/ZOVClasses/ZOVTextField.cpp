/*
 * Joins a platform text field to three helper objects: the text engine, which places the text and
 * holds the decorations, the theme object, which supplies skin colours, fonts and images, and the
 * translation object, which turns keys into phrases. Text setters change the platform field first
 * and then tell the engine. Skin and translation results come back through delegate callbacks,
 * which go through the overridden setters where there is one. The stored custom attributed text
 * and the engine's placeholder colour name outlive a skin change, because the skin callback
 * applies both again.
 */
#include "ZOVClasses/ZOVTextField.h"

#include <cmath>

#include "SetupClasses/SettingsBundle.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ZOVClasses/TextInputHelpers.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ns/Strings.h"
#include "ui/ParagraphStyle.h"
#include "ui/TextAttributes.h"
#include "ui/TextLayout.h"

namespace {
// Share of the room around the mask left above it (and below it).
constexpr double kSecureMaskInsetShare = 0.6;
// The text colour of the search field (theme type 12): the skin's default text colour.
constexpr std::int64_t kSearchTextColorIndex = 0;
}  // namespace

// ---- Creation and owned objects ----

void ZOVTextField::initialize() {
    ui::TextField::initialize();
    commonInit();
}

// Makes the engine at once, because const queries such as textRectForBounds cannot create it and
// would fall back to the platform's rectangle.
void ZOVTextField::commonInit() { textMethods(); }

// In a const method shared_from_this() gives a pointer to const, hence the cast, and the member is
// mutable so that it can be filled here. This maker and the two below need the field to be held by
// a shared_ptr already, so they must not run from a constructor.
std::shared_ptr<ZOVThemeViewMethods> ZOVTextField::themeView() const {
    if (!m_themeView)
        m_themeView = ZOVThemeViewMethods::create(std::const_pointer_cast<ns::Object>(shared_from_this()));
    return m_themeView;
}

std::shared_ptr<ZOVTranslationViewMethods> ZOVTextField::translation() {
    if (!m_translation) m_translation = ZOVTranslationViewMethods::initWithObject(shared_from_this());
    return m_translation;
}

const std::shared_ptr<ZOVTextMethods>& ZOVTextField::textMethods() {
    if (!m_textMethods)
        m_textMethods = ZOVTextMethods::initWithEditTextView(std::static_pointer_cast<ui::View>(shared_from_this()));
    return m_textMethods;
}

// ---- Text ----

void ZOVTextField::setText(std::string text) {
    // Passed by copy, not moved, because the engine needs the same text on the next line.
    ui::TextField::setText(text);
    textMethods()->applyText(text);
}

void ZOVTextField::setAttributedText(std::optional<ns::AttributedString> text) {
    ui::TextField::setAttributedText(text);
    textMethods()->applyAttributtedText(text);
}

void ZOVTextField::setCustomAttributedText(std::optional<ns::AttributedString> text) {
    // Stored before the next line moves the argument away. The skin callback reads this copy; a
    // null argument clears it, and nothing is reapplied from then on.
    m_customAttributedText = text;
    setAttributedText(std::move(text));
}

void ZOVTextField::applyTextValue(const ns::Value& value) { textMethods()->applyTextValue(value, false); }

void ZOVTextField::applyDisplayValue(const ns::Value& value) {
    if (value.isString()) {
        setText(value.stringValue());
    } else if (value.isNull()) {
        setText("");
    }
}

// ---- Translation ----

void ZOVTextField::setDataTranslationKey(const std::optional<std::string>& key) {
    // A null key is remembered but leaves the shown text alone. With a key, the phrase comes back
    // through translationViewMethodsDidApplyTranslatedText under kDataTypeKey, and that type is
    // what sends it to setText instead of to the placeholder.
    m_dataTranslationKey = key;
    if (key) translation()->applyTranslationKey(*key, kDataTypeKey, 0);
}

void ZOVTextField::applyTranslationKey(const std::string& key) {
    // Passing the translation object's own language makes the comparison in the overload below
    // come out equal, so no refresh is done.
    applyTranslationKey(key, translation()->currentLanguage());
}

void ZOVTextField::applyTranslationKey(const std::string& key, const std::string& language) {
    auto t = translation();
    // The language is switched before the key is applied, so that the phrase is looked up in the
    // requested one. The floating label is given the key itself, not the phrase.
    if (t->currentLanguage() != language) t->checkAndRefreshWithLanguage(language);
    t->applyTranslationKey(key);
    textMethods()->setFloatingText(key);
}

std::optional<std::string> ZOVTextField::translationKey() const {
    // Reads the member directly, so that asking for the key does not create a translation object.
    return m_translation ? m_translation->getTranslationKey() : std::nullopt;
}

void ZOVTextField::translationViewMethodsDidApplyTranslatedText(ZOVTranslationViewMethods&,
                                                                const std::optional<std::string>& text,
                                                                const std::string&, const std::string& type,
                                                                std::int64_t) {
    // A missing phrase empties the text, whereas the placeholder receives the null itself.
    if (type == kDataTypeKey) {
        setText(text.value_or(""));
    } else {
        setPlaceholder(text);
    }
}

// ---- Placeholder ----

void ZOVTextField::setPlaceholder(std::optional<std::string> placeholder) {
    ui::TextField::setPlaceholder(std::move(placeholder));
    // The plain string carries no colour, so the colour must be put on again after each change of
    // the placeholder.
    recolourPlaceholder();
}

void ZOVTextField::recolourPlaceholder() {
    applyPlaceholderText(placeholder(), textMethods()->placeholderTextColorName());
}

void ZOVTextField::applyPlaceholderText(const std::optional<std::string>& text,
                                        const std::optional<std::string>& colorName) {
    // Missing text, a missing name and, below, a colour found in neither category each leave the
    // placeholder as it is. The result is set with setAttributedPlaceholder, since setPlaceholder
    // would lead straight back into this method.
    if (!text || !colorName) return;
    ui::ColorPtr colour = UIColorSkin::colorThemeName(*colorName, kColorCategoryFont);
    if (!colour) colour = UIColorSkin::colorThemeName(*colorName, kColorCategoryBack);
    if (!colour) return;
    ns::Value attributes;
    attributes.set(ui::kForegroundColorAttributeName, ns::Value(colour));
    setAttributedPlaceholder(ns::AttributedString(*text, attributes));
}

void ZOVTextField::applyPlaceholderTextColorName(const std::optional<std::string>& name) {
    // The name is stored first because recolourPlaceholder reads it back from the engine. A null
    // name therefore stops later recolouring, but does not take away the colour the placeholder
    // already has.
    textMethods()->setPlaceholderTextColorName(name);
    recolourPlaceholder();
}

// ---- Decorations ----

void ZOVTextField::applyLeftImageName(const ZOVTextMethods::Name& name, std::optional<std::int64_t> group) {
    // The group stays optional on its way through, so what a missing one means is left to the
    // engine; the two methods below do the same.
    textMethods()->applyLeftImageName(name, group);
}
void ZOVTextField::applyRightImageName(const ZOVTextMethods::Name& name, std::optional<std::int64_t> group) {
    textMethods()->applyRightImageName(name, group);
}
void ZOVTextField::applyClearButtonImageName(const ZOVTextMethods::Name& name, std::optional<std::int64_t> group) {
    textMethods()->applyClearButtonImageName(name, group);
}
void ZOVTextField::applyLeftImageFilledColorName(const ZOVTextMethods::Name& name) {
    textMethods()->setLeftImageFilledColorName(name);
}
void ZOVTextField::applyLeftImageEmptyColorName(const ZOVTextMethods::Name& name) {
    textMethods()->setLeftImageEmptyColorName(name);
}
void ZOVTextField::applyRightImageFilledColorName(const ZOVTextMethods::Name& name) {
    textMethods()->setRightImageFilledColorName(name);
}
void ZOVTextField::applyRightImageEmptyColorName(const ZOVTextMethods::Name& name) {
    textMethods()->setRightImageEmptyColorName(name);
}
void ZOVTextField::applyClearButtonColorName(const ZOVTextMethods::Name& name) {
    textMethods()->setClearButtonColorName(name);
}
void ZOVTextField::applyFloatingLabelTextColorName(const ZOVTextMethods::Name& name) {
    textMethods()->setFloatingLabelTextColorName(name);
}
void ZOVTextField::applyTopInset(double inset) { textMethods()->setTopInset(inset); }
void ZOVTextField::applyLeftInset(double inset) { textMethods()->setLeftInset(inset); }
void ZOVTextField::applyRightInset(double inset) { textMethods()->setRightInset(inset); }
void ZOVTextField::applyFloatingText(const ZOVTextMethods::Name& key) { textMethods()->setFloatingText(key); }
void ZOVTextField::enableFloatingLabel(bool enable) { textMethods()->setEnableFloatingLabel(enable); }
void ZOVTextField::applyLeftButtonImageName(const ZOVTextMethods::Name& name, std::int64_t group,
                                            ui::ControlState state, const ZOVTextMethods::Name& tintName,
                                            std::int64_t category) {
    textMethods()->applyLeftButtonImageName(name, group, state, tintName, category);
}
void ZOVTextField::leftButtonEnabled(bool enabled) { textMethods()->leftButtonEnabled(enabled); }
void ZOVTextField::applyRightButtonImageName(const ZOVTextMethods::Name& name, std::int64_t group,
                                             ui::ControlState state, const ZOVTextMethods::Name& tintName,
                                             std::int64_t category) {
    textMethods()->applyRightButtonImageName(name, group, state, tintName, category);
}
void ZOVTextField::rightButtonEnabled(bool enabled) { textMethods()->rightButtonEnabled(enabled); }
std::shared_ptr<ZOVImageView> ZOVTextField::getLeftImageView() { return textMethods()->leftImageView(); }
std::shared_ptr<ZOVImageView> ZOVTextField::getRightImageView() { return textMethods()->rightImageView(); }
std::shared_ptr<ZOVLabel> ZOVTextField::getFloatingLabel() { return textMethods()->floatingLabel(); }
std::shared_ptr<ZOVButton> ZOVTextField::getClearButton() { return textMethods()->clearButton(); }
std::shared_ptr<ZOVButton> ZOVTextField::getLeftButton() { return textMethods()->leftButton(); }
std::shared_ptr<ZOVButton> ZOVTextField::getRightButton() { return textMethods()->rightButton(); }
ZOVTextMethods::Name ZOVTextField::getPlaceholderTextColorName() { return textMethods()->placeholderTextColorName(); }
ui::EdgeInsets ZOVTextField::getTextContainerInsets() { return textMethods()->getEditTextViewContainerInsets(); }

void ZOVTextField::applyClearButtonMode(std::uint64_t mode) {
    setClearButtonMode(ui::TextFieldViewMode::Never);
    textMethods()->setTextClearButtonMode(mode);
}

void ZOVTextField::leftImageSetVisible(bool visible) {
    // Works through alpha instead of removing the view, so the image stays in place and returns
    // with true. Without an image view the call does nothing.
    if (auto image = textMethods()->leftImageView()) image->setAlpha(visible ? 1 : 0);
}
void ZOVTextField::rightImageSetVisible(bool visible) {
    if (auto image = textMethods()->rightImageView()) image->setAlpha(visible ? 1 : 0);
}

// ---- Delegates ----

void ZOVTextField::setDelegate(const std::shared_ptr<ui::TextFieldDelegate>& delegate) {
    ui::TextField::setDelegate(delegate);
    // The cast gives null when the object does not implement the engine's interface, and that null
    // replaces any engine delegate set earlier. A separate engine delegate must therefore be set
    // after this call.
    setZovDelegate(std::dynamic_pointer_cast<ZOVTextMethodsDelegate>(delegate));
}

void ZOVTextField::setZovDelegate(const std::shared_ptr<ZOVTextMethodsDelegate>& delegate) {
    // The pointer kept here is weak, so someone else must own the delegate; zovDelegate() returns
    // null once it is gone.
    m_zovDelegate = delegate;
    textMethods()->setEditTextViewDelegate(delegate);
}

void ZOVTextField::setShowSecureText(bool show) {
    m_showSecureText = show;
    // Secure entry follows the argument both ways, so passing false also clears the one that theme
    // type 10 turns on.
    setSecureTextEntry(show);
    // Editing ends before touches are refused, so that the field is not left with the keyboard
    // open while it is locked. Turning the mask off does not give the focus back.
    if (show && isFirstResponder()) resignFirstResponder();
    setUserInteractionEnabled(!show);
    // Neither the text nor the bounds need have changed, so the redraw that swaps text and mask
    // has to be requested.
    setNeedsDisplay();
}

// ---- Theme ----

ZOVTextMethods::Name ZOVTextField::getTextColorName() { return themeView()->textColorThemeName(); }

void ZOVTextField::applyThemeBackgroundImageName(const std::string& name, std::int64_t group) {
    auto theme = themeView();
    theme->applyBackgroundImageThemeName(name, group, false);
    // Calls the base setter on purpose: the override would run the theme's name check on the name
    // just applied, and could change the border style as well.
    if (ui::ImagePtr image = theme->backgroundImage()) ui::TextField::setBackground(image);
}

void ZOVTextField::applyTheme(std::int64_t type, const std::shared_ptr<ns::Object>& parent) {
    // The shared hook runs first and the look of the type goes on top. A type with no case below
    // gets the shared hook alone.
    UIViewThemeHooks::applyTheme(type, parent);
    auto self = std::static_pointer_cast<ui::View>(shared_from_this());
    auto engine = textMethods();
    switch (type) {
        case 8:
            UIViewTheme::applyThemeTextColorName(self, "editTextFontColor");
            engine->setLeftImageFilledColorName("editTextFontColor");
            engine->setLeftImageEmptyColorName("editIconsColor");
            // Goes through the field's own method instead of the engine's setter, because this one
            // also repaints the placeholder already shown.
            applyPlaceholderTextColorName("editIconsColor");
            engine->setRightImageFilledColorName("editArrowListColor");
            engine->setClearButtonColorName("editArrowListColor");
            engine->setFloatingLabelTextColorName("editFloatingLabelsColor");
            break;
        // Both login fields share this branch: type 9 differs only in its left image, type 10 in
        // its image and in the secure entry at the end.
        case 9:
        case 10: {
            UIViewTheme::applyLayerTheme(self, 11);
            applyLeftImageName(type == 9 ? "ImageLoginUsername" : "ImageLoginPassword", 4);
            applyClearButtonMode(4);
            // The icons take over the name of the text colour, not a fixed colour value. When no
            // name is bound to the text, they keep the names they had.
            if (ZOVTextMethods::Name colour = themeView()->textColorThemeName()) {
                engine->setLeftImageFilledColorName(colour);
                engine->setClearButtonColorName(colour);
            }
            applyPlaceholderTextColorName("loginPlaceholderTextColor");
            setAutocorrectionType(ui::TextAutocorrectionType::No);
            setKeyboardType(ui::KeyboardType::ASCIICapable);
            if (type == 10) setSecureTextEntry(true);
            break;
        }
        case 11:
            applyRightImageName("downArrowButton", 1);
            if (ZOVTextMethods::Name colour = themeView()->textColorThemeName())
                engine->setRightImageFilledColorName(colour);
            applyPlaceholderTextColorName("editIconsColor");
            UIViewTheme::applyLayerTheme(self, 31);
            break;
        case 12:
            applyLeftInset(40);
            // The typed text in the skin's text colour, readable on the search background in every skin.
            UIViewTheme::applyThemeTextColor(self, kSearchTextColorIndex);
            applyPlaceholderTextColorName("searchPlaceholderTextColor");
            UIViewTheme::applyThemeBackgroundColorName(self, "searchBarBackgroundColor");
            // The setting is read once for each applyTheme call. When it is off the field gets
            // None, so not even the first letter of a sentence is capitalized.
            setAutocapitalizationType(SettingsBundle::autoCapitalizedAll()
                                          ? ui::TextAutocapitalizationType::AllCharacters
                                          : ui::TextAutocapitalizationType::None);
            break;
        default:
            break;
    }
}

void ZOVTextField::themeViewMethodsUpdateCurrentSkin(ZOVThemeViewMethods& engine) {
    // The overridden setters are used here too, so the theme's name checks also run for values
    // that come from the skin itself.
    if (engine.shouldApplyBackgroundColor()) setBackgroundColor(engine.backgroundColor());
    if (engine.shouldApplyBackgroundImage()) setBackground(engine.backgroundImage());
    if (engine.shouldApplyTextColor()) setTextColor(engine.textColor());
    if (engine.shouldApplyFont()) setFont(engine.textFont());
    if (engine.shouldApplyBorderColor()) layer()->setBorderColor(engine.borderColor());
    if (engine.shouldApplyShadowColor()) layer()->setShadowColor(engine.shadowColor());
    // Comes after the text colour and font, so that the attributes stored with the custom text are
    // the last ones applied.
    if (m_customAttributedText) setAttributedText(m_customAttributedText);
    // On a skin that is not dark, only a dark keyboard is set back to the default. An appearance
    // chosen by other code, such as a light one, survives the change.
    if (textinputhelpers::isDarkSkin(engine.currentSkin())) {
        setKeyboardAppearance(ui::KeyboardAppearance::Dark);
    } else if (keyboardAppearance() == ui::KeyboardAppearance::Dark) {
        setKeyboardAppearance(ui::KeyboardAppearance::Default);
    }
    // The name stays the same while the skin behind it changes, so the colour has to be looked up
    // again. Without a name the placeholder is left alone.
    if (textMethods()->placeholderTextColorName()) recolourPlaceholder();
}

void ZOVTextField::themeViewMethodsUpdateCurrentFontSize(ZOVThemeViewMethods& engine) {
    if (engine.shouldApplyFont()) setFont(engine.textFont());
}

void ZOVTextField::setBackgroundColor(ui::ColorPtr color) {
    // getThemeView() may return null and, unlike themeView(), creates nothing, so a field that is
    // never themed stays without a theme object. The three setters below rely on the same check.
    if (auto theme = getThemeView()) theme->checkAndResetBackgroundColorThemeName();
    ui::TextField::setBackgroundColor(std::move(color));
}

void ZOVTextField::setBackground(ui::ImagePtr image) {
    if (auto theme = getThemeView()) theme->checkAndResetBackgroundImageThemeName();
    // UIKit-style fields do not show a background image under a rounded-rectangle border, so the
    // border gives way. A null image leaves the border style alone, and removing the image later
    // does not bring the old border back.
    if (image && borderStyle() == ui::TextBorderStyle::RoundedRect) setBorderStyle(ui::TextBorderStyle::None);
    ui::TextField::setBackground(std::move(image));
}

void ZOVTextField::setTextColor(ui::ColorPtr color) {
    // This runs before the check below, so the theme's name check takes place even when the custom
    // text keeps its own colour and the new one is not applied.
    if (auto theme = getThemeView()) theme->checkAndResetTextColorThemeName();
    // Custom attributed text that brings its own colour keeps it.
    if (textinputhelpers::firstCharacterHasOwnColour(m_customAttributedText)) return;
    ui::TextField::setTextColor(std::move(color));
}

void ZOVTextField::setFont(ui::FontPtr font) {
    if (auto theme = getThemeView()) theme->checkAndResetFontThemeName();
    ui::TextField::setFont(std::move(font));
}

// ---- Placement of the text ----

ui::Rect ZOVTextField::textRectForBounds(const ui::Rect& bounds) const {
    // Serves layout requests that arrive before the engine exists. This method is const and cannot
    // make one.
    if (!m_textMethods) return ui::TextField::textRectForBounds(bounds);
    return m_textMethods->getTextFieldNewRectFromRect(bounds, text());
}
// Text, placeholder and editing share one calculation, so the same bounds and text give the same
// rectangle in each state. The placeholder is also placed by the field's text, not by its own.
ui::Rect ZOVTextField::placeholderRectForBounds(const ui::Rect& bounds) const { return textRectForBounds(bounds); }
ui::Rect ZOVTextField::editingRectForBounds(const ui::Rect& bounds) const { return textRectForBounds(bounds); }

ui::Rect ZOVTextField::clearButtonRectForBounds(const ui::Rect& bounds) const {
    // Outside mode 1 the empty rectangle leaves the platform's button no room, so it cannot appear
    // next to the engine's.
    if (!m_textMethods || m_textMethods->textClearButtonMode() == 1)
        return ui::TextField::clearButtonRectForBounds(bounds);
    return ui::Rect(0, 0, 0, 0);
}

bool ZOVTextField::canPerformAction(const std::string& action, ns::Object* sender) const {
    // The engine can only narrow the choice: it is asked after the platform has agreed, so it can
    // refuse an action but not enable one.
    return ui::TextField::canPerformAction(action, sender) &&
           (!m_textMethods || m_textMethods->shouldPerformAction(action));
}

void ZOVTextField::layoutSubviews() {
    ui::TextField::layoutSubviews();
    // Runs after the base layout, so that the borders are adjusted to the sizes it has just set.
    UIViewTheme::adjustLayerBordersForView(std::static_pointer_cast<ui::View>(shared_from_this()));
}

void ZOVTextField::drawTextInRect(ui::GraphicsContext& context, const ui::Rect& rect) {
    if (!m_showSecureText) {
        ui::TextField::drawTextInRect(context, rect);
        return;
    }
    // A fixed mask: the length of the secret is not shown.
    auto paragraph = ui::ParagraphStyle::create();
    // Alignment, font and colour are read from the field at each drawing, so the mask follows the
    // current skin without state of its own.
    paragraph->setAlignment(textAlignment());
    ns::Value attributes;
    attributes.set(ui::kFontAttributeName, ns::Value(font()));
    attributes.set(ui::kForegroundColorAttributeName, ns::Value(textColor()));
    attributes.set(ui::kParagraphStyleAttributeName, ns::Value(paragraph));
    const double height =
        ui::boundingRectWithSize(ns::AttributedString(text(), attributes), ui::Size(rect.size.width, 0), 0).size.height;
    // With a rectangle 40 high and text 20 high the inset is 20 * 0.6 = 12, so the mask starts 12
    // below the top in a box of 40 - 24 = 16. Text taller than the rectangle makes the inset
    // negative, and the box then reaches beyond both edges.
    const double inset = (rect.size.height - height) * kSecureMaskInsetShare;
    // The floor puts the top edge on a whole coordinate. The lower limit of 0 matters once the
    // rectangle is more than six times as high as the text: 140 and 20 give an inset of 72, and
    // 140 - 144 would be negative.
    ui::Rect maskRect(rect.origin.x, std::floor(rect.origin.y + inset), rect.size.width,
                      std::max(0.0, rect.size.height - 2 * inset));
    ui::drawInRect(ns::AttributedString(kSecureMask, attributes), maskRect, context);
}

const ns::Class& ZOVTextField::staticClass() {
    // Built on the first call and shared afterwards. Asking for the parent's descriptor here makes
    // sure that one exists first, and the factory goes through ui::View::create, so that the new
    // field is held by a shared_ptr as initialize requires.
    static const ns::Class cls("ZOVTextField", &ui::TextField::staticClass(),
                               [] { return ui::View::create<ZOVTextField>(); });
    return cls;
}
// A subclass that does not override this reports itself as ZOVTextField.
const ns::Class& ZOVTextField::objectClass() const { return staticClass(); }
