/*
 * Describes SearchView as a runtime class under ZOVView, with a factory making new views.
 */
#include "ModelDataPicker/SearchClasses/SearchView.h"

const ns::Class& SearchView::staticClass() {
    static const ns::Class cls("SearchView", &ZOVView::staticClass(), [] { return ui::View::create<SearchView>(); });
    return cls;
}
const ns::Class& SearchView::objectClass() const { return staticClass(); }
