/*
 * Describes the grid class at run time: one shared class object, naming ZOVCollectionView as
 * parent, with a factory for new grids.
 */
#include "ModelDataPicker/SearchClasses/SearchCollectionView.h"

const ns::Class& SearchCollectionView::staticClass() {
    static const ns::Class cls("SearchCollectionView", &ZOVCollectionView::staticClass(),
                               [] { return ui::View::create<SearchCollectionView>(); });
    return cls;
}
const ns::Class& SearchCollectionView::objectClass() const { return staticClass(); }
