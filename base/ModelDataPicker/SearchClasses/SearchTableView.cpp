/*
 * Ties the table to ZOVTableView in the run-time class tree and lets it be created through its
 * class.
 */
#include "ModelDataPicker/SearchClasses/SearchTableView.h"

const ns::Class& SearchTableView::staticClass() {
    static const ns::Class cls("SearchTableView", &ZOVTableView::staticClass(),
                               [] { return ui::View::create<SearchTableView>(); });
    return cls;
}
const ns::Class& SearchTableView::objectClass() const { return staticClass(); }
