// SearchViewController: the base of the application's record search screens. It adds nothing to ZOVViewController; it
// exists so that the application's classes share one base that can be recognised by its class
// (ns::Class::named("SearchViewController")). Ownership and threads as ZOVViewController. Main thread only.
#pragma once

#include "ZOVClasses/ZOVViewController.h"

class SearchViewController : public ZOVViewController {
public:
    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();
};
