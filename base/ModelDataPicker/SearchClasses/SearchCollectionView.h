// SearchCollectionView: the base of the application's search result grids. It adds nothing to ZOVCollectionView; it
// exists so that the application's classes share one base that can be recognised by its class
// (ns::Class::named("SearchCollectionView")). Ownership and threads as ZOVCollectionView. Main thread only.
#pragma once

#include "ZOVClasses/ZOVCollectionView.h"

class SearchCollectionView : public ZOVCollectionView {
public:
    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();
};
