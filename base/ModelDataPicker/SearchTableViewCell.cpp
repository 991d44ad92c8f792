/*
 * Ties the row class to ModelTableViewCell in the runtime class tree and supplies the factory for
 * rows.
 */
#include "ModelDataPicker/SearchTableViewCell.h"

const ns::Class& SearchTableViewCell::staticClass() {
    static const ns::Class cls("SearchTableViewCell", &ModelTableViewCell::staticClass(),
                               [] { return ui::View::create<SearchTableViewCell>(); });
    return cls;
}
const ns::Class& SearchTableViewCell::objectClass() const { return staticClass(); }
