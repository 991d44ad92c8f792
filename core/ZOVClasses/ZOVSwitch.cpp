#include "ZOVClasses/ZOVSwitch.h"

#include "ThemeCategories/UIColorSkin.h"

std::shared_ptr<ZOVThemeViewMethods> ZOVSwitch::themeView() const {
    if (!m_themeView) {
        m_themeView = ZOVThemeViewMethods::create(std::const_pointer_cast<ns::Object>(shared_from_this()));
    }
    return m_themeView;
}

void ZOVSwitch::applyTheme(std::int64_t type, const std::shared_ptr<ns::Object>& parent) {
    themeView()->willApplyThemeType(type, parent);
    if (type != 0) return;
    applyThemeBackgroundColor(6);
    applyThemeTintColor(6, kColorCategoryBack);
    applyThemeBulletBackgroundColorName("switchBulletDefault");
}

void ZOVSwitch::applyThemeBackgroundColorName(const ThemeName& name) {
    auto engine = themeView();
    engine->applyBackgroundColorThemeName(name, false);
    if (ui::ColorPtr color = engine->backgroundColor()) {
        engine->backgroundColorShouldBeApplied(true);
        setOnTintColor(color);
    }
}

void ZOVSwitch::applyThemeBackgroundColor(std::int64_t colorIndex) {
    applyThemeBackgroundColorName(UIColorSkin::getColorThemeNameForIndex(colorIndex));
}

void ZOVSwitch::applyThemeTintColorName(const ThemeName& name, std::int64_t category) {
    auto engine = themeView();
    engine->applyTintColorThemeName(name, category, false);
    if (ui::ColorPtr color = engine->tintColor()) {
        engine->tintColorShouldBeApplied(true);
        setTintColor(color);
    }
}

void ZOVSwitch::applyThemeTintColor(std::int64_t colorIndex, std::int64_t category) {
    applyThemeTintColorName(UIColorSkin::getColorThemeNameForIndex(colorIndex), category);
}

void ZOVSwitch::applyThemeBulletBackgroundColorName(const ThemeName& name) {
    auto engine = themeView();
    engine->applyTextColorThemeName(name, false);
    if (ui::ColorPtr color = engine->textColor()) {
        engine->textColorShouldBeApplied(true);
        setThumbTintColor(color);
    }
}

void ZOVSwitch::setOnTintColor(ui::ColorPtr color) {
    if (m_themeView) m_themeView->checkAndResetBackgroundColorThemeName();
    ui::Switch::setOnTintColor(std::move(color));
}

void ZOVSwitch::setThumbTintColor(ui::ColorPtr color) {
    if (m_themeView) m_themeView->checkAndResetTextColorThemeName();
    ui::Switch::setThumbTintColor(std::move(color));
}

void ZOVSwitch::setTintColor(ui::ColorPtr color) {
    if (m_themeView) m_themeView->checkAndResetTintColorThemeName();
    ui::Switch::setTintColor(std::move(color));
}

void ZOVSwitch::themeViewMethodsUpdateCurrentSkin(ZOVThemeViewMethods& engine) {
    if (engine.shouldApplyBackgroundColor()) setOnTintColor(engine.backgroundColor());
    if (engine.shouldApplyTextColor()) setThumbTintColor(engine.textColor());
    if (engine.shouldApplyTintColor()) setTintColor(engine.tintColor());
    if (engine.shouldApplyBorderColor()) layer()->setBorderColor(engine.borderColor());
    if (engine.shouldApplyShadowColor()) layer()->setShadowColor(engine.shadowColor());
}

void ZOVSwitch::layoutSubviews() {
    ui::Switch::layoutSubviews();
    UIViewTheme::adjustLayerBordersForView(std::static_pointer_cast<ui::View>(shared_from_this()));
}

const ns::Class& ZOVSwitch::staticClass() {
    static const ns::Class cls("ZOVSwitch", &ui::Switch::staticClass(), [] { return ui::View::create<ZOVSwitch>(); });
    return cls;
}
const ns::Class& ZOVSwitch::objectClass() const { return staticClass(); }
