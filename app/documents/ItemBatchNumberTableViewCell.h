// ItemBatchNumberTableViewCell: the row of the batch-number list of a document line: the batch number and its
// expiry date in the display date format.
//
//     cell->setModelObject(ns::Value(batch));     // an ItemBatchNumber; any other entry leaves the labels alone
//
// The nib "ItemBatchNumberTableViewCell" is registered in code when the library loads.
// Ownership: as the base. Main thread only.
#pragma once

#include <memory>

#include "ModelDataPicker/ModelDataPickerTableViewCell.h"

class ZOVLabel;

class ItemBatchNumberTableViewCell : public ModelDataPickerTableViewCell {
public:
    static constexpr const char* kNibName = "ItemBatchNumberTableViewCell";

    using ModelDataPickerTableViewCell::ModelDataPickerTableViewCell;
    static void registerNib();

    // The batch's number and expiry date ("" without a date).
    void updateUI() override;

    std::shared_ptr<ZOVLabel> batchNumberLabel() const { return m_batchNumberLabel.lock(); }
    std::shared_ptr<ZOVLabel> expiredDateLabel() const { return m_expiredDateLabel.lock(); }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct ItemBatchNumberTableViewCellNib;

    std::weak_ptr<ZOVLabel> m_batchNumberLabel;
    std::weak_ptr<ZOVLabel> m_expiredDateLabel;
};
