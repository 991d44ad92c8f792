// The date picker of the application's forms: created in code, it shows its text in the skin's
// "editTextPickerFontColor" (of the font colours), resolved once; it has no theme engine, so later skin changes
// do not recolour it, and one loaded from a nib keeps the platform's colour.
//
//     auto picker = ui::View::create<ZOVDatePicker>(ui::Rect(0, 0, 320, 216));
//
// Main thread only.
#pragma once

#include "ui/DatePicker.h"

class ZOVDatePicker : public ui::DatePicker {
public:
    // Sets the text colour from the skin.
    void customInit();

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void initialize() override { customInit(); }
};
