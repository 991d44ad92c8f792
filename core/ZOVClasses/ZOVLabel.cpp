#include "ZOVClasses/ZOVLabel.h"

std::shared_ptr<ZOVThemeViewMethods> ZOVLabel::themeView() const {
    if (!m_themeView) {
        m_themeView = ZOVThemeViewMethods::create(std::const_pointer_cast<ns::Object>(shared_from_this()));
    }
    return m_themeView;
}

std::shared_ptr<ZOVTranslationViewMethods> ZOVLabel::translation() {
    if (!m_translation) m_translation = ZOVTranslationViewMethods::initWithObject(shared_from_this());
    return m_translation;
}

void ZOVLabel::applyTheme(std::int64_t type, const std::shared_ptr<ns::Object>& parent) {
    UIViewThemeHooks::applyTheme(type, parent);
    if (type == 0) setAdjustsFontSizeToFitWidth(true);
}

void ZOVLabel::setBackgroundColor(ui::ColorPtr color) {
    if (m_themeView) m_themeView->checkAndResetBackgroundColorThemeName();
    ui::Label::setBackgroundColor(std::move(color));
}

void ZOVLabel::setTextColor(ui::ColorPtr color) {
    if (m_themeView) m_themeView->checkAndResetTextColorThemeName();
    ui::Label::setTextColor(std::move(color));
}

void ZOVLabel::setFont(ui::FontPtr font) {
    if (m_themeView) m_themeView->checkAndResetFontThemeName();
    ui::Label::setFont(std::move(font));
}

void ZOVLabel::setCustomAttributedText(const ns::AttributedString& text) {
    m_customAttributedText = text;
    setAttributedText(text);
}

void ZOVLabel::applyTranslationKey(const std::string& key) {
    applyTranslationKey(key, translation()->currentLanguage());
}

void ZOVLabel::applyTranslationKey(const std::string& key, const std::string& language) {
    auto t = translation();
    t->checkAndRefreshWithLanguage(language);
    t->applyTranslationKey(key);
}

std::optional<std::string> ZOVLabel::translationKey() const {
    return m_translation ? m_translation->getTranslationKey() : std::nullopt;
}

void ZOVLabel::themeViewMethodsUpdateCurrentSkin(ZOVThemeViewMethods& engine) {
    if (engine.shouldApplyBackgroundColor()) setBackgroundColor(engine.backgroundColor());
    if (engine.shouldApplyTextColor()) setTextColor(engine.textColor());
    if (engine.shouldApplyFont()) setFont(engine.textFont());
    if (m_customAttributedText) setAttributedText(*m_customAttributedText);
    if (engine.shouldApplyBorderColor()) layer()->setBorderColor(engine.borderColor());
    if (engine.shouldApplyShadowColor()) layer()->setShadowColor(engine.shadowColor());
}

void ZOVLabel::themeViewMethodsUpdateCurrentFontSize(ZOVThemeViewMethods& engine) {
    if (engine.shouldApplyFont()) setFont(engine.textFont());
}

void ZOVLabel::translationViewMethodsDidApplyTranslatedText(ZOVTranslationViewMethods&,
                                                            const std::optional<std::string>& text, const std::string&,
                                                            const std::string&, std::int64_t) {
    setText(text.value_or(""));
}

void ZOVLabel::layoutSubviews() {
    ui::Label::layoutSubviews();
    UIViewTheme::adjustLayerBordersForView(std::static_pointer_cast<ui::View>(shared_from_this()));
}

const ns::Class& ZOVLabel::staticClass() {
    static const ns::Class cls("ZOVLabel", &ui::Label::staticClass(), [] { return ui::View::create<ZOVLabel>(); });
    return cls;
}
const ns::Class& ZOVLabel::objectClass() const { return staticClass(); }
