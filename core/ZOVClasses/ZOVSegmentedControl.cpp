/*
 * Keeps a segmented control's colours and title attributes in step with a theming engine created
 * on first use. The apply methods record a theme in the engine and then rebuild the title; the
 * skin callback does the same rebuild and sends background and tint through the control's own
 * setters. Font and text colour share one attribute set, so both pass through
 * refreshAttributedTitle.
 */
#include "ZOVClasses/ZOVSegmentedControl.h"

#include "ui/TextAttributes.h"

std::shared_ptr<ZOVThemeViewMethods> ZOVSegmentedControl::themeView() const {
    if (!m_themeView) {
        m_themeView = ZOVThemeViewMethods::create(std::const_pointer_cast<ns::Object>(shared_from_this()));
    }
    return m_themeView;
}

void ZOVSegmentedControl::applyThemeTextColorName(const ThemeName& name) {
    auto engine = themeView();
    engine->applyTextColorThemeName(name, false);
    // A name that yields no colour leaves the current title attributes as they are.
    if (engine->textColor()) refreshAttributedTitle();
}

void ZOVSegmentedControl::applyThemeFontStyle(std::int64_t style, std::int64_t size) {
    auto engine = themeView();
    engine->applyFontStyle(style, size, false);
    if (engine->textFont()) refreshAttributedTitle();
}

void ZOVSegmentedControl::applyThemeFontName(const ThemeName& name) {
    auto engine = themeView();
    engine->applyFontThemeName(name, false);
    if (engine->textFont()) refreshAttributedTitle();
}

void ZOVSegmentedControl::refreshAttributedTitle() {
    auto engine = themeView();
    // Starts empty and collects both values each time, because setting title attributes replaces
    // the whole set: passing only a new font would drop the colour. A missing value is left out,
    // so the control's default applies.
    ns::Value attributes;
    if (ui::FontPtr font = engine->textFont()) attributes.set(ui::kFontAttributeName, font);
    if (ui::ColorPtr color = engine->textColor()) attributes.set(ui::kForegroundColorAttributeName, color);
    setTitleTextAttributes(attributes, ui::ControlStateNormal);
}

void ZOVSegmentedControl::setBackgroundColor(ui::ColorPtr color) {
    // A plain colour set on a control without an engine does not create one.
    if (m_themeView) m_themeView->checkAndResetBackgroundColorThemeName();
    ui::SegmentedControl::setBackgroundColor(std::move(color));
}

void ZOVSegmentedControl::setTintColor(ui::ColorPtr color) {
    if (m_themeView) m_themeView->checkAndResetTintColorThemeName();
    ui::SegmentedControl::setTintColor(std::move(color));
}

void ZOVSegmentedControl::themeViewMethodsUpdateCurrentSkin(ZOVThemeViewMethods& engine) {
    if (engine.shouldApplyBackgroundColor()) setBackgroundColor(engine.backgroundColor());
    // One rebuild covers both, since it reads font and colour together.
    if (engine.shouldApplyTextColor() || engine.shouldApplyFont()) refreshAttributedTitle();
    if (engine.shouldApplyTintColor()) setTintColor(engine.tintColor());
    if (engine.shouldApplyBorderColor()) layer()->setBorderColor(engine.borderColor());
    if (engine.shouldApplyShadowColor()) layer()->setShadowColor(engine.shadowColor());
}

void ZOVSegmentedControl::layoutSubviews() {
    ui::SegmentedControl::layoutSubviews();
    UIViewTheme::adjustLayerBordersForView(std::static_pointer_cast<ui::View>(shared_from_this()));
}

const ns::Class& ZOVSegmentedControl::staticClass() {
    static const ns::Class cls("ZOVSegmentedControl", &ui::SegmentedControl::staticClass(),
                               [] { return ui::View::create<ZOVSegmentedControl>(); });
    return cls;
}
const ns::Class& ZOVSegmentedControl::objectClass() const { return staticClass(); }
