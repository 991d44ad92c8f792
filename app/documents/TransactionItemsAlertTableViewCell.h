// TransactionItemsAlertTableViewCell: the row of a document line's alerts list: the warning icon, tinted in the
// colour of an error or of a warning, and the translated message on at most two lines.
//
//     entry->setTranslationKey("ptItemValidationErrorZeroQty");
//     entry->setImageName("warningImage"); entry->setImageBundlePath(1); entry->setImageTintColorName("errorLabelColor");
//     cell->setModelObject(ns::Value(entry));
//
// The nib "TransactionItemsAlertTableViewCell" is registered in code when the library loads; the list finds it by
// that name. Entries other than picker values show nothing. Ownership: as the base. Main thread only.
#pragma once

#include <memory>

#include "ModelDataPicker/ModelDataPickerTableViewCell.h"

class ZOVImageView;
class ZOVLabel;

class TransactionItemsAlertTableViewCell : public ModelDataPickerTableViewCell {
public:
    static constexpr const char* kNibName = "TransactionItemsAlertTableViewCell";

    using ModelDataPickerTableViewCell::ModelDataPickerTableViewCell;
    static void registerNib();

    // The base's wake-up, then no selection highlight and no separator line.
    void awakeFromNib() override;
    // Two lines, font style 2 size 4; centred on a phone, left-aligned on a tablet.
    void applySkin() override;
    // The entry's message and icon.
    void updateUI() override;

    std::shared_ptr<ZOVLabel> alertLabel() const { return m_alertLabel.lock(); }
    std::shared_ptr<ZOVImageView> alertImageView() const { return m_alertImageView.lock(); }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct TransactionItemsAlertTableViewCellNib;

    std::weak_ptr<ZOVLabel> m_alertLabel;
    std::weak_ptr<ZOVImageView> m_alertImageView;
};
