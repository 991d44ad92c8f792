// ItemSearchTableViewCell: one item in the item search's list of chosen items and in its results lists. It shows the
// item's code (in the colour of its item type when the type has one), its description and, for an item found by a
// batch barcode, the batch number and its expiry date with a caption. The nib "ItemSearchTableViewCell" is
// registered in code when the library loads; the lists find it under that name.
//
//     cell->setModelObject(ns::Value(item));   // an Item record; any other entry shows an empty row
//
// Rows are reused: every label is refilled on each new item, so a batch caption never stays behind.
// Main thread only.
#pragma once

#include <memory>

#include "criteria/ModelSearchTableViewCell.h"

class Item;
class ZOVLabel;

class ItemSearchTableViewCell : public ModelSearchTableViewCell {
public:
    static constexpr const char* kNibName = "ItemSearchTableViewCell";
    // The custom separator style of the rows.
    static constexpr std::int64_t kSeparatorStyle = 11;

    using ModelSearchTableViewCell::ModelSearchTableViewCell;

    static void registerNib();

    // The shown item, or null.
    std::shared_ptr<Item> item() const;
    void updateUI() override;
    void applySkin() override;

    std::shared_ptr<ZOVLabel> itemCodeDataLabel() const { return m_code.lock(); }
    std::shared_ptr<ZOVLabel> itemDescriptionDataLabel() const { return m_descr.lock(); }
    std::shared_ptr<ZOVLabel> itemBatchNumberLabel() const { return m_batch.lock(); }
    std::shared_ptr<ZOVLabel> itemBatchExpiredDateLabel() const { return m_expiry.lock(); }
    std::shared_ptr<ZOVLabel> itemBatchExpiredTitleLabel() const { return m_expiryTitle.lock(); }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct ItemSearchTableViewCellNib;

    std::weak_ptr<ZOVLabel> m_code;
    std::weak_ptr<ZOVLabel> m_descr;
    std::weak_ptr<ZOVLabel> m_batch;
    std::weak_ptr<ZOVLabel> m_expiry;
    std::weak_ptr<ZOVLabel> m_expiryTitle;
};
