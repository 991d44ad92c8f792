/*
 * Gives the result tile its runtime class object, built once on first request, chained to the
 * parent's and able to create a tile.
 */
#include "criteria/ModelSearchCollectionViewCell.h"

const ns::Class& ModelSearchCollectionViewCell::staticClass() {
    static const ns::Class cls("ModelSearchCollectionViewCell", &SearchCollectionViewCell::staticClass(),
                               [] { return ui::View::create<ModelSearchCollectionViewCell>(); });
    return cls;
}
const ns::Class& ModelSearchCollectionViewCell::objectClass() const { return staticClass(); }
