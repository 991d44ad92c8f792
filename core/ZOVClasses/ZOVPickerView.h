// The themed picker view: its background, border and shadow colours follow the skin until ordinary code sets
// the background colour.
//
//     auto control = ui::View::create<ZOVPickerView>(ui::Rect(0, 0, 200, 30));
//     control->myThemeView()->applyBackgroundColorThemeName("backgroundDefaultColor");
//
// Ownership: the view owns its engine, which holds it weakly. Main thread only.
#pragma once

#include <string>

#include "ThemeCategories/UIViewTheme.h"
#include "ThemeCategories/ZOVThemeViewMethods.h"
#include "ns/Value.h"
#include "ui/PickerView.h"

class ZOVPickerView : public ui::PickerView, public UIViewThemeHooks, public ThemeViewMethodsDelegate {
public:
    std::shared_ptr<ZOVThemeViewMethods> themeView() const override;
    std::shared_ptr<ZOVThemeViewMethods> getThemeView() const override { return m_themeView; }
    std::shared_ptr<ZOVThemeViewMethods> myThemeView() override { return themeView(); }

    // Setter rule.
    void setBackgroundColor(ui::ColorPtr color);

    // The text attributes of a wheel's row title: the skin's font colour of that name ("editTextPickerFontColor",
    // the pickers' own), none when the skin has no such colour.
    static ns::Value rowTitleAttributes(const std::string& colorName = "editTextPickerFontColor");

    void themeViewMethodsUpdateCurrentSkin(ZOVThemeViewMethods& engine) override;
    bool respondsToThemeViewMethodsUpdateCurrentFontSize() const override { return false; }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    mutable std::shared_ptr<ZOVThemeViewMethods> m_themeView;
};
