/*
 * Gives the platform's page control skin colours. The theme engine is made on first request and,
 * when a skin is applied, says which of the background, border and shadow colours to set. A
 * background set directly is reported to the engine first, so that it can reconsider its theme
 * name.
 */
#include "ZOVClasses/ZOVPageControl.h"

std::shared_ptr<ZOVThemeViewMethods> ZOVPageControl::themeView() const {
    if (!m_themeView) {
        m_themeView = ZOVThemeViewMethods::create(std::const_pointer_cast<ns::Object>(shared_from_this()));
    }
    return m_themeView;
}

void ZOVPageControl::setBackgroundColor(ui::ColorPtr color) {
    if (m_themeView) m_themeView->checkAndResetBackgroundColorThemeName();
    ui::PageControl::setBackgroundColor(std::move(color));
}

void ZOVPageControl::themeViewMethodsUpdateCurrentSkin(ZOVThemeViewMethods& engine) {
    // Goes through the override above, so the engine's theme-name check runs for skin colours too.
    if (engine.shouldApplyBackgroundColor()) setBackgroundColor(engine.backgroundColor());
    if (engine.shouldApplyBorderColor()) layer()->setBorderColor(engine.borderColor());
    if (engine.shouldApplyShadowColor()) layer()->setShadowColor(engine.shadowColor());
}

const ns::Class& ZOVPageControl::staticClass() {
    static const ns::Class cls("ZOVPageControl", &ui::PageControl::staticClass(),
                               [] { return ui::View::create<ZOVPageControl>(); });
    return cls;
}
const ns::Class& ZOVPageControl::objectClass() const { return staticClass(); }
