/*
 * Keeps a pull-to-refresh control's colours and caption in step with the skin, the font size and
 * the translation. Theme and translation objects are made on first use and report back through the
 * delegate methods near the end. Caption changes meet in refreshAttributedTitle, which rebuilds
 * the whole attributed string from the current source, colour and font. The control must already
 * be owned by a shared_ptr when these objects are made, since they are created from
 * shared_from_this().
 */
#include "ZOVClasses/ZOVRefreshControl.h"

#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ui/TextAttributes.h"

std::shared_ptr<ZOVThemeViewMethods> ZOVRefreshControl::themeView() const {
    if (!m_themeView) {
        m_themeView = ZOVThemeViewMethods::create(std::const_pointer_cast<ns::Object>(shared_from_this()));
    }
    return m_themeView;
}

std::shared_ptr<ZOVTranslationViewMethods> ZOVRefreshControl::translation() {
    if (!m_translation) m_translation = ZOVTranslationViewMethods::initWithObject(shared_from_this());
    return m_translation;
}

// The action is added here and not in a constructor because shared_from_this() needs an owning
// shared_ptr.
void ZOVRefreshControl::initialize() {
    ui::RefreshControl::initialize();
    // The control's own action for a pull; held weakly so that the control does not keep itself alive.
    std::weak_ptr<ns::Object> weakSelf = shared_from_this();
    addAction(
        [weakSelf](ui::Control& sender, ui::Event*) {
            if (weakSelf.lock()) static_cast<ZOVRefreshControl&>(sender).refreshData();
        },
        ui::ControlEventValueChanged);
}

void ZOVRefreshControl::refreshData() {
    // The locked pointer d keeps the delegate alive for the length of the call; with no delegate
    // the pull goes unreported and nothing here ends the refresh.
    if (auto d = delegate()) d->zovRefreshControlRefreshData(*this);
}

void ZOVRefreshControl::applyTheme(std::int64_t type, const std::shared_ptr<ns::Object>& parent) {
    themeView()->willApplyThemeType(type, parent);
    // Other types only reach the engine's willApplyThemeType; colours and caption stay as they
    // are.
    if (type != 0) return;
    UIViewTheme::applyThemeBackgroundColorName(std::static_pointer_cast<ui::View>(shared_from_this()),
                                               "scrollRefreshBackgroundColor");
    auto engine = themeView();
    engine->applyTintColorThemeName("scrollRefreshProgressColor", kColorCategoryBack, false);
    if (ui::ColorPtr tint = engine->tintColor()) {
        // Must precede setTintColor, which runs checkAndResetTintColorThemeName on this same
        // engine.
        engine->tintColorShouldBeApplied(true);
        setTintColor(tint);
    }
    applyThemeTextColorName("scrollRefreshTextColor");
    applyThemeFontName(UIFontSkin::getFontThemeNameForIndex(0));
}

void ZOVRefreshControl::applyThemeTextColorName(const ThemeName& name) {
    auto engine = themeView();
    engine->applyTextColorThemeName(name, false);
    // Without a resolved colour the caption is left untouched.
    if (engine->textColor()) refreshAttributedTitle();
}

void ZOVRefreshControl::applyThemeFontStyle(std::int64_t style, std::int64_t size) {
    auto engine = themeView();
    engine->applyFontStyle(style, size, false);
    if (engine->textFont()) refreshAttributedTitle();
}

void ZOVRefreshControl::applyThemeFontName(const ThemeName& name) {
    auto engine = themeView();
    engine->applyFontThemeName(name, false);
    if (engine->textFont()) refreshAttributedTitle();
}

void ZOVRefreshControl::setTextTitle(std::optional<std::string> title) {
    m_textTitle = std::move(title);
    // Dropped before the rebuild, so translationKey() is empty and the title is the only source. A
    // nullopt title then clears the caption, while an empty string sets an empty attributed one.
    m_translation.reset();
    refreshAttributedTitle();
}

void ZOVRefreshControl::applyTranslationKey(const std::string& key) {
    applyTranslationKey(key, translation()->currentLanguage());
}

// Does not rebuild the caption itself; that happens in
// translationViewMethodsDidApplyTranslatedText when the translation object reports the text.
void ZOVRefreshControl::applyTranslationKey(const std::string& key, const std::string& language) {
    m_textTitle.reset();
    auto t = translation();
    t->checkAndRefreshWithLanguage(language);
    t->applyTranslationKey(key);
}

std::optional<std::string> ZOVRefreshControl::translationKey() const {
    // Reads the member directly, so asking for the key does not create a translation object.
    return m_translation ? m_translation->getTranslationKey() : std::nullopt;
}

void ZOVRefreshControl::refreshAttributedTitle() {
    const std::optional<std::string> key = translationKey();
    if (!key && !m_textTitle) {
        setAttributedTitle(std::nullopt);
        return;
    }
    auto engine = themeView();
    ns::Value attributes;
    if (ui::ColorPtr color = engine->textColor()) {
        attributes.set(ui::kForegroundColorAttributeName, color);
        // Reached only when a colour was found; otherwise the attribute is left out and the flag
        // is not changed.
        engine->textColorShouldBeApplied(false);
    }
    if (ui::FontPtr font = engine->textFont()) {
        attributes.set(ui::kFontAttributeName, font);
        engine->fontShouldBeApplied(false);
    }
    std::string text;
    if (!m_textTitle || m_textTitle->empty()) {
        // A key without translated text yields an empty caption.
        if (m_translation) text = m_translation->getTranslatedText().value_or("");
    } else {
        text = *m_textTitle;
    }
    setAttributedTitle(ns::AttributedString(text, attributes));
}

void ZOVRefreshControl::setBackgroundColor(ui::ColorPtr color) {
    // Uses the member and not themeView(), so setting a colour on an unthemed control creates no
    // engine.
    if (m_themeView) m_themeView->checkAndResetBackgroundColorThemeName();
    ui::RefreshControl::setBackgroundColor(std::move(color));
}

void ZOVRefreshControl::setTintColor(ui::ColorPtr color) {
    if (m_themeView) m_themeView->checkAndResetTintColorThemeName();
    ui::RefreshControl::setTintColor(std::move(color));
}

void ZOVRefreshControl::themeViewMethodsUpdateCurrentSkin(ZOVThemeViewMethods& engine) {
    if (engine.shouldApplyBackgroundColor()) setBackgroundColor(engine.backgroundColor());
    // Colour and font share one attributed string, so a change of both costs a single rebuild.
    if (engine.shouldApplyTextColor() || engine.shouldApplyFont()) refreshAttributedTitle();
    if (engine.shouldApplyTintColor()) setTintColor(engine.tintColor());
    if (engine.shouldApplyBorderColor()) layer()->setBorderColor(engine.borderColor());
    if (engine.shouldApplyShadowColor()) layer()->setShadowColor(engine.shadowColor());
}

void ZOVRefreshControl::themeViewMethodsUpdateCurrentFontSize(ZOVThemeViewMethods& engine) {
    if (engine.shouldApplyFont()) refreshAttributedTitle();
}

void ZOVRefreshControl::translationViewMethodsDidApplyTranslatedText(ZOVTranslationViewMethods&,
                                                                     const std::optional<std::string>&,
                                                                     const std::string& key, const std::string&,
                                                                     std::int64_t) {
    // Ignores a report for a key that is no longer current. After setTextTitle the key is nullopt,
    // which equals no string, so a late report cannot trigger a rebuild.
    if (translationKey() == key) refreshAttributedTitle();
}

const ns::Class& ZOVRefreshControl::staticClass() {
    static const ns::Class cls("ZOVRefreshControl", &ui::RefreshControl::staticClass(),
                               [] { return ui::View::create<ZOVRefreshControl>(); });
    return cls;
}
const ns::Class& ZOVRefreshControl::objectClass() const { return staticClass(); }
