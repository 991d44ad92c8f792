/*
 * Builds the runtime class once, on the first staticClass call, with ZOVViewController as parent
 * and a factory for new controllers.
 */
#include "ModelDataPicker/SearchClasses/SearchViewController.h"

const ns::Class& SearchViewController::staticClass() {
    static const ns::Class cls("SearchViewController", &ZOVViewController::staticClass(),
                               [] { return create<SearchViewController>(); });
    return cls;
}
const ns::Class& SearchViewController::objectClass() const { return staticClass(); }
