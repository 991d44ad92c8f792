/*
 * Puts a skinned, translated button inside a platform bar item, or themes the plain item when
 * there is no button. Which of the two happens is decided by m_customButton, set only in
 * initWithButtonImageName: most theme and translation calls check it first and hand their work to
 * the button. Without it they bind a name in the item's own lazily made engine or translation
 * object, then copy the result to the item. Later skin, font size and language changes come back
 * through the delegate methods near the end, which read the same engine again.
 */
#include "ZOVClasses/ZOVBarButtonItem.h"

#include "ThemeCategories/UIButtonTheme.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ZOVClasses/ZOVButton.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Image.h"

std::shared_ptr<ZOVBarButtonItem> ZOVBarButtonItem::create() { return std::make_shared<ZOVBarButtonItem>(); }

std::shared_ptr<ZOVBarButtonItem> ZOVBarButtonItem::initWithButtonImageName(const ThemeName& imageName,
                                                                            std::int64_t group,
                                                                            const std::string& translationKey,
                                                                            const std::shared_ptr<ns::Object>& target,
                                                                            Action action) {
    // The order matters from here on: m_customButton must be set before the apply calls below, or
    // they would theme the item and leave the button bare. The button starts with an empty frame
    // and gets its size from the sizeToFit calls inside those steps.
    auto item = create();
    auto button = ui::View::create<ZOVButton>(ui::Rect(), ui::ButtonType::Custom);
    item->setCustomView(button);
    item->m_customButton = button;
    item->setTarget(target);
    item->setAction(std::move(action));
    // The button is the item's view: its tap is the item's tap (held weakly: the item owns the button).
    std::weak_ptr<ZOVBarButtonItem> weakItem = item;
    button->addAction(
        [weakItem](ui::Control&, ui::Event*) {
            if (auto strong = weakItem.lock()) strong->sendAction();
        },
        ui::ControlEventTouchUpInside);
    button->applyTheme(0, item);
    item->applyThemeBackgroundImageName(imageName, group);
    item->applyTranslationKey(translationKey);
    return item;
}

std::shared_ptr<ZOVThemeViewMethods> ZOVBarButtonItem::themeView() const {
    if (!m_themeView) {
        // The method is const but the engine needs a mutable owner, hence the cast. The target is
        // read once, here, so it has to be set before the first use of the engine to become its
        // theme parent.
        auto self = std::const_pointer_cast<ns::Object>(shared_from_this());
        m_themeView = ZOVThemeViewMethods::create(self);
        m_themeView->setThemeParentObject(target());
    }
    return m_themeView;
}

std::shared_ptr<ZOVTranslationViewMethods> ZOVBarButtonItem::translation() {
    if (!m_translation) m_translation = ZOVTranslationViewMethods::initWithObject(shared_from_this());
    return m_translation;
}

void ZOVBarButtonItem::setEnabled(bool enabled) {
    ui::BarButtonItem::setEnabled(enabled);
    // The button's own setEnabled also switches it to the colours and font of its disabled or
    // normal engine.
    if (m_customButton) m_customButton->setEnabled(enabled);
}

// ---- Theme ----

void ZOVBarButtonItem::applyThemeBackgroundImageName(const ThemeName& name, std::int64_t group) {
    if (m_customButton) {
        UIButtonTheme::applyThemeForegroundImageNameUsingRenderingMode(m_customButton, name, group, true);
        m_customButton->sizeToFit();
        return;
    }
    auto engine = themeView();
    engine->applyBackgroundImageThemeName(name, group, true, false);
    // Whatever the engine holds after the call replaces the item's image, null included.
    setImage(engine->backgroundImage());
}

void ZOVBarButtonItem::applyThemeFontStyle(std::int64_t style, std::int64_t size) {
    if (m_customButton) return m_customButton->applyThemeFontStyle(style, size);
    auto engine = themeView();
    engine->applyFontStyle(style, size, false);
    applyEngineFont(*engine);
}

void ZOVBarButtonItem::applyThemeFontName(const ThemeName& name) {
    if (m_customButton) return m_customButton->applyThemeFontName(name);
    auto engine = themeView();
    engine->applyFontThemeName(name, false);
    applyEngineFont(*engine);
}

void ZOVBarButtonItem::applyEngineFont(ZOVThemeViewMethods& engine) {
    setTitleFont(engine.textFont(), ui::ControlStateNormal);
}

void ZOVBarButtonItem::applyThemeTintColorName(const ThemeName& name, std::int64_t category) {
    // The item's engine takes the name even when there is a button, so that a later skin change
    // can refresh the item's own tint as well.
    auto engine = themeView();
    engine->applyTintColorThemeName(name, category, false);
    if (ui::ColorPtr tint = engine->tintColor()) setTintColor(tint);
    if (m_customButton) {
        m_customButton->applyThemeTintColorName(name, category);
        m_customButton->applyThemeTextColorName(name);
    }
}

void ZOVBarButtonItem::applyThemeTintColor(std::int64_t colorIndex, std::int64_t category) {
    applyThemeTintColorName(UIColorSkin::getColorThemeNameForIndex(colorIndex), category);
}

// ---- Translation ----

void ZOVBarButtonItem::applyTranslationKey(const std::string& key) {
    // This creates the item's translation object even when a button will take the key, because the
    // default language is read from it.
    applyTranslationKey(key, translation()->currentLanguage());
}

void ZOVBarButtonItem::applyTranslationKey(const std::string& key, const std::string& language) {
    if (m_customButton) {
        m_customButton->applyTranslationKey(key, language);
        m_customButton->sizeToFit();
        return;
    }
    auto t = translation();
    t->checkAndRefreshWithLanguage(language);
    t->applyTranslationKey(key);
}

std::optional<std::string> ZOVBarButtonItem::translationKey() const {
    if (m_customButton) return m_customButton->translationKey();
    return m_translation ? m_translation->getTranslationKey() : std::nullopt;
}

// ---- Skin, font size and language changes ----

void ZOVBarButtonItem::themeViewMethodsUpdateCurrentSkin(ZOVThemeViewMethods& engine) {
    // The tint comes before the button check because the item's engine keeps a tint in both
    // setups. Image and font are bound there only for an item without a button, which is why the
    // rest is skipped otherwise.
    if (engine.shouldApplyTintColor()) setTintColor(engine.tintColor());
    if (m_customButton) return;
    setImage(engine.backgroundImage());
    applyEngineFont(engine);
}

void ZOVBarButtonItem::themeViewMethodsUpdateCurrentFontSize(ZOVThemeViewMethods& engine) {
    if (!m_customButton) applyEngineFont(engine);
}

void ZOVBarButtonItem::translationViewMethodsDidApplyTranslatedText(ZOVTranslationViewMethods&,
                                                                    const std::optional<std::string>& text,
                                                                    const std::string&, const std::string&,
                                                                    std::int64_t) {
    // A missing translation clears the title instead of keeping the text of the former language.
    setTitle(text.value_or(""));
}

const ns::Class& ZOVBarButtonItem::staticClass() {
    static const ns::Class cls("ZOVBarButtonItem", &ui::BarButtonItem::staticClass(),
                               [] { return std::static_pointer_cast<ns::Object>(ZOVBarButtonItem::create()); });
    return cls;
}
const ns::Class& ZOVBarButtonItem::objectClass() const { return staticClass(); }
