// SearchCollectionViewCell: the base of the application's search result tiles. It adds nothing to
// ModelCollectionViewCell; the search screens recognise their tiles by it. Main thread only.
#pragma once

#include "ModelDataPicker/ModelCollectionViewCell.h"

class SearchCollectionViewCell : public ModelCollectionViewCell {
public:
    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();
};
