// SearchContainerView: the base of the views that hold the application's search views. It adds nothing to ZOVView; it
// exists so that the application's classes share one base that can be recognised by its class
// (ns::Class::named("SearchContainerView")). Ownership and threads as ZOVView. Main thread only.
#pragma once

#include "ZOVClasses/ZOVView.h"

class SearchContainerView : public ZOVView {
public:
    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();
};
