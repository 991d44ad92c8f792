/*
 * Ties the tile class to ModelCollectionViewCell in the runtime class tree, so a tile can be
 * recognised through objectClass.
 */
#include "ModelDataPicker/SearchCollectionViewCell.h"

const ns::Class& SearchCollectionViewCell::staticClass() {
    static const ns::Class cls("SearchCollectionViewCell", &ModelCollectionViewCell::staticClass(),
                               [] { return ui::View::create<SearchCollectionViewCell>(); });
    return cls;
}
const ns::Class& SearchCollectionViewCell::objectClass() const { return staticClass(); }
