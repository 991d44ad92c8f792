// SearchTableView: the base of the application's search result tables. It adds nothing to ZOVTableView; it exists so
// that the application's classes share one base that can be recognised by its class
// (ns::Class::named("SearchTableView")). Ownership and threads as ZOVTableView. Main thread only.
#pragma once

#include "ZOVClasses/ZOVTableView.h"

class SearchTableView : public ZOVTableView {
public:
    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();
};
