// ModelSearchTableViewCell: the base of the search result rows (the swipeable result cell and the result rows of
// the customer, document, item and campaign screens derive from it). The results screen sets a row's modelObject,
// and the record-bound base redraws it through updateUI, which the derived rows override.
//
//     table->registerCell(ModelSearchTableViewCell::kCellIdentifier, [] {
//         return ZOVTableViewCell::newFromXibName<ModelSearchTableViewCell>(ModelSearchTableViewCell::kNibName);
//     });
//     cell->setModelObject(record);
//
// Its look: the list background "defaultListBackgroundColor" and the themed selected background. The nib
// "ModelSearchTableViewCell" (an empty row) is registered in code when the library loads.
// Main thread only.
#pragma once

#include "ModelDataPicker/SearchTableViewCell.h"

class ModelSearchTableViewCell : public SearchTableViewCell {
public:
    static constexpr const char* kNibName = "ModelSearchTableViewCell";
    static constexpr const char* kCellIdentifier = "modelSearchTableViewCellIdentifier";
    static constexpr const char* kBackgroundColorName = "defaultListBackgroundColor";

    using SearchTableViewCell::SearchTableViewCell;

    // Registers the nib (done once when the library loads).
    static void registerNib();

    // The base's skin, then the list background and the selected background.
    void applySkin() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();
};
