/*
 * Builds the class object once, on first request, from its name, its parent's class object and a
 * factory.
 */
#include "ModelDataPicker/SearchClasses/SearchButton.h"

const ns::Class& SearchButton::staticClass() {
    static const ns::Class cls("SearchButton", &ZOVButton::staticClass(),
                               [] { return ui::View::create<SearchButton>(); });
    return cls;
}
const ns::Class& SearchButton::objectClass() const { return staticClass(); }
