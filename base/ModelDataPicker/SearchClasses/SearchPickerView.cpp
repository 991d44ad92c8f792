/*
 * Gives the picker its run-time class, made on the first call and shared by every later one.
 */
#include "ModelDataPicker/SearchClasses/SearchPickerView.h"

const ns::Class& SearchPickerView::staticClass() {
    static const ns::Class cls("SearchPickerView", &ZOVPickerView::staticClass(),
                               [] { return ui::View::create<SearchPickerView>(); });
    return cls;
}
const ns::Class& SearchPickerView::objectClass() const { return staticClass(); }
