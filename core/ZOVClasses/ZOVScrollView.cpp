/*
 * Ties a scroll view to a theming engine that is created on first request and kept for the view's
 * life. The skin callback copies over the colours the engine says apply: the background through
 * the view's own setter, border and shadow straight to the layer.
 */
#include "ZOVClasses/ZOVScrollView.h"

std::shared_ptr<ZOVThemeViewMethods> ZOVScrollView::themeView() const {
    if (!m_themeView) {
        m_themeView = ZOVThemeViewMethods::create(std::const_pointer_cast<ns::Object>(shared_from_this()));
    }
    return m_themeView;
}

void ZOVScrollView::setBackgroundColor(ui::ColorPtr color) {
    // Reads the member rather than themeView(), so setting a colour on an unthemed view creates no
    // engine.
    if (m_themeView) m_themeView->checkAndResetBackgroundColorThemeName();
    ui::ScrollView::setBackgroundColor(std::move(color));
}

void ZOVScrollView::themeViewMethodsUpdateCurrentSkin(ZOVThemeViewMethods& engine) {
    if (engine.shouldApplyBackgroundColor()) setBackgroundColor(engine.backgroundColor());
    if (engine.shouldApplyBorderColor()) layer()->setBorderColor(engine.borderColor());
    if (engine.shouldApplyShadowColor()) layer()->setShadowColor(engine.shadowColor());
}

void ZOVScrollView::layoutSubviews() {
    // The base lays out first, so the border adjustment works after that pass.
    ui::ScrollView::layoutSubviews();
    UIViewTheme::adjustLayerBordersForView(std::static_pointer_cast<ui::View>(shared_from_this()));
}

const ns::Class& ZOVScrollView::staticClass() {
    static const ns::Class cls("ZOVScrollView", &ui::ScrollView::staticClass(),
                               [] { return ui::View::create<ZOVScrollView>(); });
    return cls;
}
const ns::Class& ZOVScrollView::objectClass() const { return staticClass(); }
