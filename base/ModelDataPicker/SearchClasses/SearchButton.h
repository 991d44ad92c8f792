// SearchButton: the base of the application's search buttons. It adds nothing to ZOVButton; it exists so that the
// application's classes share one base that can be recognised by its class (ns::Class::named("SearchButton")).
// Ownership and threads as ZOVButton. Main thread only.
#pragma once

#include "ZOVClasses/ZOVButton.h"

class SearchButton : public ZOVButton {
public:
    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();
};
