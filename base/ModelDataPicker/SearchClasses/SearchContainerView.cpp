/*
 * Supplies the container's run-time class: one static object, reached through the type or through
 * any instance.
 */
#include "ModelDataPicker/SearchClasses/SearchContainerView.h"

const ns::Class& SearchContainerView::staticClass() {
    static const ns::Class cls("SearchContainerView", &ZOVView::staticClass(),
                               [] { return ui::View::create<SearchContainerView>(); });
    return cls;
}
const ns::Class& SearchContainerView::objectClass() const { return staticClass(); }
