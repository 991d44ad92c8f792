// SearchTableViewCell: the base of the application's search result rows. It adds nothing to ModelTableViewCell;
// the search screens recognise their rows by it. Main thread only.
#pragma once

#include "ModelDataPicker/ModelTableViewCell.h"

class SearchTableViewCell : public ModelTableViewCell {
public:
    using ModelTableViewCell::ModelTableViewCell;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();
};
