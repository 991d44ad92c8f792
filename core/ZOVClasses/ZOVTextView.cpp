/*
 * Adapts the platform text view to two helpers: a text engine that owns the decorations and
 * insets, and a theme engine that supplies colours and fonts. Both are made on first use from
 * shared_from_this, so the view must already be held by a shared_ptr. Text set in code reaches the
 * platform view first and the text engine second, while decoration requests are mostly passed
 * straight on. Each layout pass reads the insets back from the text engine, which keeps the text
 * clear of the decorations.
 */
#include "ZOVClasses/ZOVTextView.h"

#include "ZOVClasses/TextInputHelpers.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ns/Strings.h"
#include "ui/TextAttributes.h"

// ---- Creation and owned objects ----

void ZOVTextView::initialize() {
    // The platform part is set up first, because the engine made in commonInit lays its container
    // over this view and observes its notifications.
    ui::TextView::initialize();
    commonInit();
}

void ZOVTextView::commonInit() {
    // The engine's insets place the text; the container's own padding would shift it.
    textContainer().lineFragmentPadding = 0;
    // Called only for its effect: the engine has to exist now so that its container and observers
    // are in place before the user types.
    textMethods();
}

std::shared_ptr<ZOVThemeViewMethods> ZOVTextView::themeView() const {
    // Inside a const method shared_from_this yields a pointer to const, hence the cast; the engine
    // needs a mutable owner to restyle.
    if (!m_themeView)
        m_themeView = ZOVThemeViewMethods::create(std::const_pointer_cast<ns::Object>(shared_from_this()));
    return m_themeView;
}

const std::shared_ptr<ZOVTextMethods>& ZOVTextView::textMethods() {
    // The member stays null until initWithEditTextView returns. Code that can run during that
    // creation must test m_textMethods itself, as setFont and canPerformAction do, or it would
    // start a second engine.
    if (!m_textMethods)
        m_textMethods = ZOVTextMethods::initWithEditTextView(std::static_pointer_cast<ui::View>(shared_from_this()));
    return m_textMethods;
}

// ---- Text ----

void ZOVTextView::setText(std::string text) {
    // The base takes the text before the engine is told, so an engine that reads its owner's text
    // finds the new value. The string is copied here because the next line still needs it.
    ui::TextView::setText(text);
    textMethods()->applyText(text);
}

void ZOVTextView::setAttributedText(std::optional<ns::AttributedString> text) {
    ui::TextView::setAttributedText(text);
    textMethods()->applyAttributtedText(text);
}

void ZOVTextView::setCustomAttributedText(std::optional<ns::AttributedString> text) {
    // The copy is kept so that a skin update can put the text back, and it must be taken before
    // the move below. Passing null clears the copy and ends that restoring.
    m_customAttributedText = text;
    setAttributedText(std::move(text));
}

// False for refreshDisplayValue means the shown text is not asked to follow the value;
// applyDisplayValue sets the text.
void ZOVTextView::applyTextValue(const ns::Value& value) { textMethods()->applyTextValue(value, false); }

// Only a string or null changes the text: "abc" shows abc and null empties the view, but a number
// or a date leaves the old text standing.
void ZOVTextView::applyDisplayValue(const ns::Value& value) {
    if (value.isString()) {
        setText(value.stringValue());
    } else if (value.isNull()) {
        setText("");
    }
}

// ---- Placeholder, floating label, translation ----

void ZOVTextView::applyPlaceholderText(const std::string& key) {
    // Handing back the engine's current language leaves it unchanged.
    applyPlaceholderText(key, textMethods()->labelsLanguage());
}
void ZOVTextView::applyPlaceholderText(const std::string& key, const std::string& language) {
    // setLabelsLanguage only stores the language, so it comes before the key. Setting the
    // placeholder key also sets the floating text, so a different floating key has to be applied
    // after this call.
    textMethods()->setLabelsLanguage(language);
    textMethods()->setPlaceholderText(key);
}
void ZOVTextView::applyFloatingText(const std::string& key) { applyFloatingText(key, textMethods()->labelsLanguage()); }
void ZOVTextView::applyFloatingText(const std::string& key, const std::string& language) {
    textMethods()->setLabelsLanguage(language);
    textMethods()->setFloatingText(key);
}
void ZOVTextView::applyTranslationKey(const std::string& key) {
    applyTranslationKey(key, textMethods()->labelsLanguage());
}
void ZOVTextView::applyTranslationKey(const std::string& key, const std::string& language) {
    applyPlaceholderText(key, language);
    applyFloatingText(key, language);
}
std::optional<std::string> ZOVTextView::translationKey() {
    // A placeholder key that is set wins, even an empty one. Otherwise the floating key is
    // returned, or null when neither was set.
    if (auto key = textMethods()->placeholderText()) return key;
    return textMethods()->floatingText();
}
std::shared_ptr<ZOVLabel> ZOVTextView::getPlaceholderLabel() { return textMethods()->placeholderLabel(); }
void ZOVTextView::applyContainerViewHeight(double height) { textMethods()->setContainerViewHeight(height); }

// ---- Decorations ----

void ZOVTextView::applyLeftImageName(const ZOVTextMethods::Name& name, std::optional<std::int64_t> group) {
    textMethods()->applyLeftImageName(name, group);
}
void ZOVTextView::applyRightImageName(const ZOVTextMethods::Name& name, std::optional<std::int64_t> group) {
    textMethods()->applyRightImageName(name, group);
}
void ZOVTextView::applyClearButtonImageName(const ZOVTextMethods::Name& name, std::optional<std::int64_t> group) {
    textMethods()->applyClearButtonImageName(name, group);
}
void ZOVTextView::applyLeftImageFilledColorName(const ZOVTextMethods::Name& name) {
    textMethods()->setLeftImageFilledColorName(name);
}
void ZOVTextView::applyLeftImageEmptyColorName(const ZOVTextMethods::Name& name) {
    textMethods()->setLeftImageEmptyColorName(name);
}
void ZOVTextView::applyRightImageFilledColorName(const ZOVTextMethods::Name& name) {
    textMethods()->setRightImageFilledColorName(name);
}
void ZOVTextView::applyRightImageEmptyColorName(const ZOVTextMethods::Name& name) {
    textMethods()->setRightImageEmptyColorName(name);
}
void ZOVTextView::applyClearButtonColorName(const ZOVTextMethods::Name& name) {
    textMethods()->setClearButtonColorName(name);
}
void ZOVTextView::applyPlaceholderTextColorName(const ZOVTextMethods::Name& name) {
    textMethods()->setPlaceholderTextColorName(name);
}
void ZOVTextView::applyFloatingLabelTextColorName(const ZOVTextMethods::Name& name) {
    textMethods()->setFloatingLabelTextColorName(name);
}
void ZOVTextView::applyTopInset(double inset) { textMethods()->setTopInset(inset); }
void ZOVTextView::applyLeftInset(double inset) { textMethods()->setLeftInset(inset); }
void ZOVTextView::applyRightInset(double inset) { textMethods()->setRightInset(inset); }
void ZOVTextView::enableFloatingLabel(bool enable) { textMethods()->setEnableFloatingLabel(enable); }
void ZOVTextView::applyLeftButtonImageName(const ZOVTextMethods::Name& name, std::int64_t group, ui::ControlState state,
                                           const ZOVTextMethods::Name& tintName, std::int64_t category) {
    textMethods()->applyLeftButtonImageName(name, group, state, tintName, category);
}
void ZOVTextView::leftButtonEnabled(bool enabled) { textMethods()->leftButtonEnabled(enabled); }
void ZOVTextView::applyRightButtonImageName(const ZOVTextMethods::Name& name, std::int64_t group,
                                            ui::ControlState state, const ZOVTextMethods::Name& tintName,
                                            std::int64_t category) {
    textMethods()->applyRightButtonImageName(name, group, state, tintName, category);
}
void ZOVTextView::rightButtonEnabled(bool enabled) { textMethods()->rightButtonEnabled(enabled); }
std::shared_ptr<ZOVImageView> ZOVTextView::getLeftImageView() { return textMethods()->leftImageView(); }
std::shared_ptr<ZOVImageView> ZOVTextView::getRightImageView() { return textMethods()->rightImageView(); }
std::shared_ptr<ZOVLabel> ZOVTextView::getFloatingLabel() { return textMethods()->floatingLabel(); }
std::shared_ptr<ZOVButton> ZOVTextView::getClearButton() { return textMethods()->clearButton(); }
// The engine holds its action buttons weakly, so the result is null once the button is gone as
// well as before it is made.
std::shared_ptr<ZOVButton> ZOVTextView::getLeftButton() { return textMethods()->leftButton(); }
std::shared_ptr<ZOVButton> ZOVTextView::getRightButton() { return textMethods()->rightButton(); }
ZOVTextMethods::Name ZOVTextView::getPlaceholderTextColorName() { return textMethods()->placeholderTextColorName(); }
ui::EdgeInsets ZOVTextView::getTextContainerInsets() { return textMethods()->getEditTextViewContainerInsets(); }
void ZOVTextView::applyClearButtonMode(std::uint64_t mode) { textMethods()->setTextClearButtonMode(mode); }
void ZOVTextView::leftImageSetVisible(bool visible) {
    // Only the alpha changes, so the image view and its constraints stay. Without an image the
    // call does nothing and is not remembered for one made later.
    if (auto image = textMethods()->leftImageView()) image->setAlpha(visible ? 1 : 0);
}
void ZOVTextView::rightImageSetVisible(bool visible) {
    if (auto image = textMethods()->rightImageView()) image->setAlpha(visible ? 1 : 0);
}

// ---- Delegates ----

void ZOVTextView::setDelegate(const std::shared_ptr<ui::TextViewDelegate>& delegate) {
    ui::TextView::setDelegate(delegate);
    // A delegate that does not implement the engine's interface casts to null and so clears the
    // engine's delegate. A separate engine delegate must therefore be set after this call.
    setZovDelegate(std::dynamic_pointer_cast<ZOVTextMethodsDelegate>(delegate));
}

void ZOVTextView::setZovDelegate(const std::shared_ptr<ZOVTextMethodsDelegate>& delegate) {
    m_zovDelegate = delegate;
    textMethods()->setEditTextViewDelegate(delegate);
}

// ---- Theme ----

ZOVTextMethods::Name ZOVTextView::getTextColorName() { return themeView()->textColorThemeName(); }

void ZOVTextView::applyTheme(std::int64_t type, const std::shared_ptr<ns::Object>& parent) {
    UIViewThemeHooks::applyTheme(type, parent);
    // Only type 13 assigns the colour names below. With them the left image shares editIconsColor
    // with the placeholder while the text is empty, and takes the text's own editTextFontColor
    // once there is some.
    if (type != 13) return;
    auto engine = textMethods();
    UIViewTheme::applyThemeTextColorName(std::static_pointer_cast<ui::View>(shared_from_this()), "editTextFontColor");
    engine->setLeftImageFilledColorName("editTextFontColor");
    engine->setLeftImageEmptyColorName("editIconsColor");
    engine->setPlaceholderTextColorName("editIconsColor");
    engine->setRightImageFilledColorName("editArrowListColor");
    engine->setClearButtonColorName("editArrowListColor");
    engine->setFloatingLabelTextColorName("editFloatingLabelsColor");
}

void ZOVTextView::themeViewMethodsUpdateCurrentSkin(ZOVThemeViewMethods& engine) {
    if (engine.shouldApplyBackgroundColor()) setBackgroundColor(engine.backgroundColor());
    if (engine.shouldApplyTextColor()) setTextColor(engine.textColor());
    if (engine.shouldApplyFont()) setFont(engine.textFont());
    if (engine.shouldApplyBorderColor()) layer()->setBorderColor(engine.borderColor());
    if (engine.shouldApplyShadowColor()) layer()->setShadowColor(engine.shadowColor());
    // Put back after the colour and font, since those setters act on the view's text as a whole
    // and could override the styles of its ranges.
    if (m_customAttributedText) setAttributedText(m_customAttributedText);
    if (textinputhelpers::isDarkSkin(engine.currentSkin())) {
        setKeyboardAppearance(ui::KeyboardAppearance::Dark);
    } else if (keyboardAppearance() == ui::KeyboardAppearance::Dark) {
        // Only a dark keyboard is reset, so a Light one chosen elsewhere survives a change between
        // light skins. After a dark skin it returns as Default, not Light.
        setKeyboardAppearance(ui::KeyboardAppearance::Default);
    }
}

void ZOVTextView::themeViewMethodsUpdateCurrentFontSize(ZOVThemeViewMethods& engine) {
    if (engine.shouldApplyFont()) setFont(engine.textFont());
}

void ZOVTextView::setBackgroundColor(ui::ColorPtr color) {
    // Skin updates also pass through this setter, so the theme engine's check runs for its own
    // colours as well as for those set by callers.
    if (auto theme = getThemeView()) theme->checkAndResetBackgroundColorThemeName();
    ui::TextView::setBackgroundColor(std::move(color));
}

void ZOVTextView::setTextColor(ui::ColorPtr color) {
    if (auto theme = getThemeView()) theme->checkAndResetTextColorThemeName();
    // A custom text whose first character has its own colour keeps its colours; the theme engine
    // has still been told of the change.
    if (textinputhelpers::firstCharacterHasOwnColour(m_customAttributedText)) return;
    ui::TextView::setTextColor(std::move(color));
}

void ZOVTextView::setFont(ui::FontPtr font) {
    if (auto theme = getThemeView()) theme->checkAndResetFontThemeName();
    ui::TextView::setFont(std::move(font));
    // Lays out at once so that the insets are recomputed with the new font. Testing the member
    // keeps a font set early from creating the engine.
    if (m_textMethods) layoutSubviews();
}

bool ZOVTextView::canPerformAction(const std::string& action, ns::Object* sender) const {
    // The engine can only take actions away: paste is refused while disableTextViewPaste is on,
    // even if the platform allows it. Before the engine exists the platform's answer stands.
    return ui::TextView::canPerformAction(action, sender) &&
           (!m_textMethods || m_textMethods->shouldPerformAction(action));
}

void ZOVTextView::layoutSubviews() {
    ui::TextView::layoutSubviews();
    UIViewTheme::adjustLayerBordersForView(std::static_pointer_cast<ui::View>(shared_from_this()));
    auto engine = textMethods();
    // The container's width is a fixed constraint, so it must be renewed whenever the view's width
    // may have changed. A view 320 wide with left and right insets of 10 gives 300.
    engine->checkContainerViewWidth();
    // Taken again on each pass, because decorations may have come or gone since the last one.
    setTextContainerInset(engine->getEditTextViewContainerInsets());
}

const ns::Class& ZOVTextView::staticClass() {
    // Built once, on the first call, and linked to the platform class as its parent. The factory
    // lets a view be made from the class object alone.
    static const ns::Class cls("ZOVTextView", &ui::TextView::staticClass(),
                               [] { return ui::View::create<ZOVTextView>(); });
    return cls;
}
const ns::Class& ZOVTextView::objectClass() const { return staticClass(); }
