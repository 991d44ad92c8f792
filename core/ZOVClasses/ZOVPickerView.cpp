/*
 * Keeps a picker view's colours in step with the skin and supplies skinned text attributes for its
 * rows. The theme engine is created on first request and, on an update, says which colours to
 * apply; a new background is reported to it before the platform gets the colour.
 */
#include "ZOVClasses/ZOVPickerView.h"

#include "ThemeCategories/UIColorSkin.h"
#include "ui/TextAttributes.h"

std::shared_ptr<ZOVThemeViewMethods> ZOVPickerView::themeView() const {
    // shared_from_this needs an owning shared_ptr, so the engine cannot be made from a
    // constructor.
    if (!m_themeView) {
        m_themeView = ZOVThemeViewMethods::create(std::const_pointer_cast<ns::Object>(shared_from_this()));
    }
    return m_themeView;
}

void ZOVPickerView::setBackgroundColor(ui::ColorPtr color) {
    if (m_themeView) m_themeView->checkAndResetBackgroundColorThemeName();
    ui::PickerView::setBackgroundColor(std::move(color));
}

ns::Value ZOVPickerView::rowTitleAttributes(const std::string& colorName) {
    ns::Value attributes;
    // A missing colour leaves the attributes empty instead of storing a null colour under the key.
    if (ui::ColorPtr color = UIColorSkin::colorThemeName(colorName, kColorCategoryFont))
        attributes.set(ui::kForegroundColorAttributeName, color);
    return attributes;
}

void ZOVPickerView::themeViewMethodsUpdateCurrentSkin(ZOVThemeViewMethods& engine) {
    if (engine.shouldApplyBackgroundColor()) setBackgroundColor(engine.backgroundColor());
    if (engine.shouldApplyBorderColor()) layer()->setBorderColor(engine.borderColor());
    if (engine.shouldApplyShadowColor()) layer()->setShadowColor(engine.shadowColor());
}

const ns::Class& ZOVPickerView::staticClass() {
    static const ns::Class cls("ZOVPickerView", &ui::PickerView::staticClass(),
                               [] { return ui::View::create<ZOVPickerView>(); });
    return cls;
}
const ns::Class& ZOVPickerView::objectClass() const { return staticClass(); }
