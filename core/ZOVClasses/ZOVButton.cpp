#include "ZOVClasses/ZOVButton.h"

#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ui/Label.h"

// ---- Engines ----

std::shared_ptr<ZOVThemeViewMethods> ZOVButton::themeViewForState(ui::ControlState state) {
    if (auto existing = getThemeViewForState(state)) return existing;
    auto engine = ZOVThemeViewMethods::create(shared_from_this());
    if (state != ui::ControlStateNormal) {
        if (auto normal = getThemeViewForState(ui::ControlStateNormal)) {
            engine->setThemeParentObject(normal->themeParentObject());
        }
    } else if (!currentThemeView()) {
        m_currentThemeView = engine;
    }
    m_stateThemeViews[state] = engine;
    return engine;
}

std::shared_ptr<ZOVThemeViewMethods> ZOVButton::getThemeViewForState(ui::ControlState state) const {
    auto it = m_stateThemeViews.find(state);
    return it == m_stateThemeViews.end() ? nullptr : it->second;
}

std::optional<ui::ControlState> ZOVButton::getStateForThemeView(const ZOVThemeViewMethods& engine) const {
    for (const auto& [state, e] : m_stateThemeViews)
        if (e.get() == &engine) return state;
    return std::nullopt;
}

std::shared_ptr<ZOVThemeViewMethods> ZOVButton::referenceEngine() const {
    if (auto current = currentThemeView()) return current;
    return getThemeViewForState(ui::ControlStateNormal);
}

// ---- Per-state theme operations ----
// The normal state takes a value only when it resolved; other states always, so that an unresolved value clears
// theirs. The push is marked as the theme's own, so the binding stays.

void ZOVButton::applyThemeTextColorName(const ThemeName& name, ui::ControlState state) {
    auto engine = themeViewForState(state);
    engine->applyTextColorThemeName(name, false);
    ui::ColorPtr color = engine->textColor();
    if (state != ui::ControlStateNormal || color) {
        engine->textColorShouldBeApplied(true);
        setTitleColor(color, state);
    }
}

void ZOVButton::applyThemeTextColor(std::int64_t colorIndex, ui::ControlState state) {
    applyThemeTextColorName(UIColorSkin::getColorThemeNameForIndex(colorIndex), state);
}

void ZOVButton::applyThemeBackgroundColorName(const ThemeName& name, ui::ControlState state) {
    auto engine = themeViewForState(state);
    engine->applyBackgroundColorThemeName(name, false);
    ui::ColorPtr color = engine->backgroundColor();
    if (state != ui::ControlStateNormal || color) {
        engine->backgroundColorShouldBeApplied(true);
        setBackgroundColor(color, state);
    }
}

void ZOVButton::applyThemeBackgroundColor(std::int64_t colorIndex, ui::ControlState state) {
    applyThemeBackgroundColorName(UIColorSkin::getColorThemeNameForIndex(colorIndex), state);
}

void ZOVButton::applyThemeTintColorName(const ThemeName& name, std::int64_t category, ui::ControlState state) {
    auto engine = themeViewForState(state);
    engine->applyTintColorThemeName(name, category, false);
    ui::ColorPtr color = engine->tintColor();
    if (state != ui::ControlStateNormal || color) {
        engine->tintColorShouldBeApplied(true);
        setTintColor(color, state);
    }
}

void ZOVButton::applyThemeTintColor(std::int64_t colorIndex, std::int64_t category, ui::ControlState state) {
    applyThemeTintColorName(UIColorSkin::getColorThemeNameForIndex(colorIndex), category, state);
}

void ZOVButton::applyThemeFontStyle(std::int64_t style, std::int64_t size, ui::ControlState state) {
    auto engine = themeViewForState(state);
    engine->applyFontStyle(style, size, false);
    ui::FontPtr font = engine->textFont();
    if (state != ui::ControlStateNormal || font) {
        engine->fontShouldBeApplied(true);
        setTitleLabelFont(font, state);
    }
}

void ZOVButton::applyThemeFontName(const ThemeName& name, ui::ControlState state) {
    auto engine = themeViewForState(state);
    engine->applyFontThemeName(name, false);
    ui::FontPtr font = engine->textFont();
    if (state != ui::ControlStateNormal || font) {
        engine->fontShouldBeApplied(true);
        setTitleLabelFont(font, state);
    }
}

void ZOVButton::applyThemeImageName(const ThemeName& name, std::int64_t group, ui::ControlState state,
                                    bool asForeground, bool renderingMode) {
    auto engine = themeViewForState(state);
    if (name && group != kThemeNotFound) {
        if (asForeground) {
            engine->applyForegroundImageThemeName(name, group, renderingMode);
        } else {
            engine->applyBackgroundImageThemeName(name, group, false, false);
        }
    }
    if (ui::ImagePtr background = engine->backgroundImage()) {
        engine->backgroundImageShouldBeApplied(true);
        setBackgroundImage(background, state);
    }
    if (ui::ImagePtr foreground = engine->foregroundImage()) {
        engine->foregroundImageShouldBeApplied(true);
        setImage(foreground, state);
    }
}

// ---- Per-state setters ----

bool ZOVButton::isCurrentStateEqualWithState(ui::ControlState state) const {
    if (state == this->state()) return true;
    switch (state) {
        case ui::ControlStateHighlighted:
            return isHighlighted();
        case ui::ControlStateDisabled:
            return !isEnabled();
        case ui::ControlStateSelected:
            return isSelected();
        default:
            return false;
    }
}

void ZOVButton::setBackgroundColor(ui::ColorPtr color, ui::ControlState state) {
    if (auto engine = getThemeViewForState(state)) engine->checkAndResetBackgroundColorThemeName();
    if (state == ui::ControlStateNormal || isCurrentStateEqualWithState(state)) {
        ui::Button::setBackgroundColor(std::move(color));
    }
}

void ZOVButton::setTintColor(ui::ColorPtr color, ui::ControlState state) {
    if (auto engine = getThemeViewForState(state)) engine->checkAndResetTintColorThemeName();
    if (state == ui::ControlStateNormal || isCurrentStateEqualWithState(state)) {
        ui::Button::setTintColor(std::move(color));
    }
}

void ZOVButton::setTitleLabelFont(ui::FontPtr font, ui::ControlState state) {
    if (auto engine = getThemeViewForState(state)) engine->checkAndResetFontThemeName();
    if (state == ui::ControlStateNormal || isCurrentStateEqualWithState(state)) {
        titleLabel()->setFont(std::move(font));
        invalidateIntrinsicContentSize();
        setNeedsLayout();
    }
}

void ZOVButton::setTitleColor(ui::ColorPtr color, ui::ControlState state) {
    if (auto engine = getThemeViewForState(state)) engine->checkAndResetTextColorThemeName();
    ui::Button::setTitleColor(std::move(color), state);
}

void ZOVButton::setImage(ui::ImagePtr image, ui::ControlState state) {
    if (auto engine = getThemeViewForState(state)) engine->checkAndResetForegroundImageThemeName();
    ui::Button::setImage(std::move(image), state);
}

void ZOVButton::setBackgroundImage(ui::ImagePtr image, ui::ControlState state) {
    if (auto engine = getThemeViewForState(state)) engine->checkAndResetBackgroundImageThemeName();
    ui::Button::setBackgroundImage(std::move(image), state);
}

// ---- State changes ----

void ZOVButton::applyThemeForState(ui::ControlState state) {
    auto engine = getThemeViewForState(state);
    if (!engine) return;
    m_currentThemeView = engine;
    if (ui::ColorPtr tint = engine->tintColor()) {
        engine->tintColorShouldBeApplied(true);
        setTintColor(tint, state);
    }
    if (ui::ColorPtr background = engine->backgroundColor()) {
        engine->backgroundColorShouldBeApplied(true);
        setBackgroundColor(background, state);
    }
    if (ui::FontPtr font = engine->textFont()) {
        engine->fontShouldBeApplied(true);
        setTitleLabelFont(font, state);
    }
}

void ZOVButton::setSelected(bool selected) {
    ui::Button::setSelected(selected);
    applyThemeForState(selected ? ui::ControlStateSelected : ui::ControlStateNormal);
}

void ZOVButton::setEnabled(bool enabled) {
    ui::Button::setEnabled(enabled);
    applyThemeForState(enabled ? ui::ControlStateNormal : ui::ControlStateDisabled);
}

void ZOVButton::setHighlighted(bool highlighted) {
    ui::Button::setHighlighted(highlighted);
    if (highlighted) {
        applyThemeForState(ui::ControlStateHighlighted);
    } else {
        applyThemeForState(ui::ControlStateNormal);
        if (isSelected()) applyThemeForState(ui::ControlStateSelected);
    }
}

void ZOVButton::applyTheme(std::int64_t type, const std::shared_ptr<ns::Object>& parent) {
    // The view theme records the type (and the parent) in the normal engine; the button's own per-state
    // operations then push the values, which the view theme cannot reach on a button.
    UIViewThemeHooks::applyTheme(type, parent);
    if (type == 0) {
        applyThemeBackgroundColor(0);
        applyThemeTextColor(0);
        applyThemeFontName(UIFontSkin::getFontThemeNameForIndex(0));
        titleLabel()->setAdjustsFontSizeToFitWidth(true);
        applyThemeTintColor(13, kColorCategoryBack, ui::ControlStateHighlighted);
        applyThemeTextColorName("buttonHighlightedTextColor", ui::ControlStateHighlighted);
        applyThemeTintColor(14, kColorCategoryBack, ui::ControlStateDisabled);
        applyThemeTextColorName("buttonDisabledTextColor", ui::ControlStateDisabled);
    } else if (type == 2) {
        applyThemeBackgroundColorName("loginActionButtonColor");
        applyThemeTextColorName("loginActionButtonTextColor");
        applyThemeBackgroundColorName("loginButtonDisabledColor", ui::ControlStateDisabled);
        applyThemeTextColorName("loginButtonDisabledTextColor", ui::ControlStateDisabled);
        UIViewTheme::applyLayerTheme(std::static_pointer_cast<ui::View>(shared_from_this()), 31);
    }
}

// ---- Skin changes ----

void ZOVButton::themeViewMethodsUpdateCurrentSkin(ZOVThemeViewMethods& engine) {
    const ui::ControlState state = getStateForThemeView(engine).value_or(ui::ControlStateNormal);
    if (engine.shouldApplyBackgroundImage()) setBackgroundImage(engine.backgroundImage(), state);
    if (engine.shouldApplyForegroundImage()) setImage(engine.foregroundImage(), state);
    if (engine.shouldApplyTextColor()) setTitleColor(engine.textColor(), state);
    if (engine.shouldApplyBorderColor()) layer()->setBorderColor(engine.borderColor());
    if (engine.shouldApplyShadowColor()) layer()->setShadowColor(engine.shadowColor());

    auto reference = referenceEngine();
    if (!reference || reference.get() != &engine) return;
    auto normal = getThemeViewForState(ui::ControlStateNormal);
    const bool inherit = state != ui::ControlStateNormal && normal;
    if (engine.shouldApplyBackgroundColor()) {
        setBackgroundColor(engine.backgroundColor(), state);
    } else if (inherit && normal->backgroundColor()) {
        setBackgroundColor(normal->backgroundColor(), state);
    }
    if (engine.shouldApplyTintColor()) {
        setTintColor(engine.tintColor(), state);
    } else if (inherit && normal->tintColor()) {
        setTintColor(normal->tintColor(), state);
    }
    if (engine.shouldApplyFont()) {
        setTitleLabelFont(engine.textFont(), state);
    } else if (inherit && normal->textFont()) {
        setTitleLabelFont(normal->textFont(), state);
    }
}

void ZOVButton::themeViewMethodsUpdateCurrentFontSize(ZOVThemeViewMethods& engine) {
    auto reference = referenceEngine();
    if (!reference || reference.get() != &engine) return;
    const ui::ControlState state = getStateForThemeView(engine).value_or(ui::ControlStateNormal);
    ui::FontPtr font = engine.textFont();
    if (!font && state != ui::ControlStateNormal) {
        if (auto normal = getThemeViewForState(ui::ControlStateNormal)) font = normal->textFont();
    }
    if (font) setTitleLabelFont(font, state);
}

// ---- Translation ----

std::shared_ptr<ZOVTranslationViewMethods> ZOVButton::translation() {
    if (!m_translation) m_translation = ZOVTranslationViewMethods::initWithObject(shared_from_this());
    return m_translation;
}

void ZOVButton::applyTranslationKey(const std::string& key, ui::ControlState state) {
    applyTranslationKey(key, translation()->currentLanguage(), state);
}

void ZOVButton::applyTranslationKey(const std::string& key, const std::string& language, ui::ControlState state) {
    auto t = translation();
    t->checkAndRefreshWithLanguage(language);
    t->applyTranslationKeyForStatus(key, state);
}

std::optional<std::string> ZOVButton::translationKeyForState(ui::ControlState state) const {
    return m_translation ? m_translation->getTranslationKeyForStatus(state) : std::nullopt;
}

void ZOVButton::translationViewMethodsDidApplyTranslatedText(ZOVTranslationViewMethods&,
                                                             const std::optional<std::string>& text, const std::string&,
                                                             const std::string&, std::int64_t status) {
    setTitle(text, static_cast<ui::ControlState>(status));
}

// ---- Layout ----

namespace {
bool isZero(const ui::Rect& r) { return r == ui::Rect(); }
}  // namespace

void ZOVButton::setImageOnRight(bool onRight) {
    m_imageOnRight = onRight;
    setNeedsLayout();
}

void ZOVButton::setImageOnTop(bool onTop) {
    m_imageOnTop = onTop;
    setNeedsLayout();
}

ui::Rect ZOVButton::imageRectForContentRect(const ui::Rect& contentRect) const {
    ui::Rect r = ui::Button::imageRectForContentRect(contentRect);
    if (isZero(r)) return r;
    const ui::EdgeInsets insets = imageEdgeInsets();
    if (m_imageOnRight) {
        r.origin.x = contentRect.origin.x + contentRect.size.width - insets.right - r.size.width;
    } else if (m_imageOnTop) {
        r.origin.x = (contentRect.size.width - r.size.width) * 0.5 + contentRect.origin.x + insets.left;
        r.origin.y = contentRect.origin.y + insets.top;
    }
    return r;
}

ui::Rect ZOVButton::titleRectForContentRect(const ui::Rect& contentRect) const {
    ui::Rect r = ui::Button::titleRectForContentRect(contentRect);
    // The image as laid out for this content rectangle (the image view's frame once laid out).
    const ui::Rect image = imageRectForContentRect(contentRect);
    if (isZero(image)) return r;
    const ui::EdgeInsets title = titleEdgeInsets();
    const ui::EdgeInsets imageInsets = imageEdgeInsets();
    if (m_imageOnRight) {
        r.origin.x = contentRect.origin.x + title.left;
        r.size.width = contentRect.size.width - image.size.width -
                       (title.left + title.right + imageInsets.left + imageInsets.right);
    } else if (m_imageOnTop) {
        r.origin.x = contentRect.origin.x + title.left;
        r.size.width = contentRect.size.width - (title.left + title.right);
        r.origin.y = image.origin.y + image.size.height + imageInsets.bottom + title.top;
        r.size.height = contentRect.size.height - r.origin.y - title.bottom;
    }
    return r;
}

void ZOVButton::layoutSubviews() {
    ui::Button::layoutSubviews();
    UIViewTheme::adjustLayerBordersForView(std::static_pointer_cast<ui::View>(shared_from_this()));
}

const ns::Class& ZOVButton::staticClass() {
    static const ns::Class cls("ZOVButton", &ui::Button::staticClass(), [] { return ui::View::create<ZOVButton>(); });
    return cls;
}
const ns::Class& ZOVButton::objectClass() const { return staticClass(); }
