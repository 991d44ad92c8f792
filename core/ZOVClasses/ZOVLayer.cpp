#include "ZOVClasses/ZOVLayer.h"

#include "ThemeCategories/UIColorSkin.h"

std::shared_ptr<ZOVThemeViewMethods> ZOVLayer::themeView() const {
    if (!m_themeView) {
        m_themeView = ZOVThemeViewMethods::create(std::const_pointer_cast<ns::Object>(shared_from_this()));
    }
    return m_themeView;
}

void ZOVLayer::applyThemeBackgroundColor(std::int64_t colorIndex) {
    applyThemeBackgroundColorName(UIColorSkin::getColorThemeNameForIndex(colorIndex));
}

void ZOVLayer::applyThemeBackgroundColorName(const ThemeName& name) {
    // The engine pushes values into views only; a layer takes the colour itself.
    std::shared_ptr<ZOVThemeViewMethods> engine = themeView();
    engine->applyBackgroundColorThemeName(name, false);
    if (engine->shouldApplyBackgroundColor()) setBackgroundColor(engine->backgroundColor());
}

void ZOVLayer::setBackgroundColor(ui::ColorPtr color) {
    if (m_themeView) m_themeView->checkAndResetBackgroundColorThemeName();
    ui::Layer::setBackgroundColor(std::move(color));
}

void ZOVLayer::themeViewMethodsUpdateCurrentSkin(ZOVThemeViewMethods& engine) {
    if (engine.shouldApplyBackgroundColor()) setBackgroundColor(engine.backgroundColor());
}

const ns::Class& ZOVLayer::staticClass() {
    static const ns::Class cls("ZOVLayer", &ui::Layer::staticClass(), [] { return ZOVLayer::create(); });
    return cls;
}
const ns::Class& ZOVLayer::objectClass() const { return staticClass(); }
