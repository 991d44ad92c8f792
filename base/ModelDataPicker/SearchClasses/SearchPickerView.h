// SearchPickerView: the base of the application's search pickers. It adds nothing to ZOVPickerView; it exists so that
// the application's classes share one base that can be recognised by its class (ns::Class::named("SearchPickerView")).
// Ownership and threads as ZOVPickerView. Main thread only.
#pragma once

#include "ZOVClasses/ZOVPickerView.h"

class SearchPickerView : public ZOVPickerView {
public:
    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();
};
