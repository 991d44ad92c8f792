/*
 * Takes the picker's text colour from the skin each time customInit runs, and describes the class
 * with a factory for making one.
 */
#include "ZOVClasses/ZOVDatePicker.h"

#include "ThemeCategories/UIColorSkin.h"

void ZOVDatePicker::customInit() {
    setTextColor(UIColorSkin::colorThemeName("editTextPickerFontColor", kColorCategoryFont));
}

const ns::Class& ZOVDatePicker::staticClass() {
    static const ns::Class cls("ZOVDatePicker", &ui::DatePicker::staticClass(),
                               [] { return ui::View::create<ZOVDatePicker>(); });
    return cls;
}
const ns::Class& ZOVDatePicker::objectClass() const { return staticClass(); }
