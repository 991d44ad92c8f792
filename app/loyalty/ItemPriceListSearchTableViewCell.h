// ItemPriceListSearchTableViewCell: one item of the price list: its code, its description and its price in the
// store's own price list, with a check box in front while the list is in multiple selection. The row holds no price
// logic: the price list opens the keypad on itemPriceTextField (which takes no touches, so a tap selects the row).
// The nib "ItemPriceListSearchTableViewCell" is registered in code when the library loads.
//
//     cell->setModelObject(ns::Value(item));      // an Item read by key: "code", "descr", "priceFromPriceList"
//     cell->setIsMultipleSelectedCell(true);      // the check box shows and follows the row's selection
//
// The check box shows state 4 (checked) or 0 (unchecked) of its recorded theme values. Rows are reused: every
// label is refilled from the new record. Ownership: the outlets and the record are weak. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "ModelDataPicker/ModelTableViewCell.h"

class ZOVImageView;
class ZOVLabel;
class ZOVTextField;
namespace ui {
class LayoutConstraint;
}

class ItemPriceListSearchTableViewCell : public ModelTableViewCell {
public:
    static constexpr const char* kNibName = "ItemPriceListSearchTableViewCell";
    // The check box's states.
    static constexpr std::uint64_t kCheckBoxChecked = 4;
    static constexpr std::uint64_t kCheckBoxUnchecked = 0;
    // The priorities of the code label's leading constraint against the check box: both optional, so that the
    // label falls back to the row's edge (at a priority between the two) while the check box is hidden.
    static constexpr float kCheckBoxLeadingPriorityOn = 970;
    static constexpr float kCheckBoxLeadingPriorityOff = 750;

    using ModelTableViewCell::ModelTableViewCell;

    static void registerNib();

    // Gives a check box the look of both its states: 5-point corners and a 1-point border, the tick of state 4.
    // Shared with the multiple-selection bar.
    static void applyCheckBoxTheme(const std::shared_ptr<ZOVImageView>& checkBox);

    bool isMultipleSelectedCell() const { return m_isMultipleSelectedCell; }
    // On: the check box shows and the code moves behind it, the price line hides. Off: the reverse.
    void setIsMultipleSelectedCell(bool on);

    // The base's selection; in multiple selection the check box then follows it.
    void setSelected(bool selected, bool animated) override;
    using ModelTableViewCell::setSelected;
    // Code, description and the price through the shared decimal formatter ("" without a price).
    void updateUI() override;
    void applySkin() override;
    // Re-applies the check box's states and gives the price line theme colour 8.
    void refreshViewForSelectedBackground() override;

    // ---- Outlets ----
    std::shared_ptr<ZOVLabel> itemCodeLabel() const { return m_code.lock(); }
    std::shared_ptr<ZOVLabel> itemDescrLabel() const { return m_descr.lock(); }
    std::shared_ptr<ZOVTextField> itemPriceTextField() const { return m_price.lock(); }
    std::shared_ptr<ZOVImageView> cellSeparatorImageView() const { return m_separator.lock(); }
    std::shared_ptr<ZOVImageView> selectImageView() const { return m_select.lock(); }
    std::shared_ptr<ui::LayoutConstraint> itemCodeLeadingConstraintWithSelectImageView() const {
        return m_codeLeading.lock();
    }
    std::shared_ptr<ZOVImageView> itemPriceListTextFieldBorderImageView() const { return m_priceLine.lock(); }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct ItemPriceListSearchTableViewCellNib;

    std::weak_ptr<ZOVLabel> m_code;
    std::weak_ptr<ZOVLabel> m_descr;
    std::weak_ptr<ZOVTextField> m_price;
    std::weak_ptr<ZOVImageView> m_separator;
    std::weak_ptr<ZOVImageView> m_select;
    std::weak_ptr<ui::LayoutConstraint> m_codeLeading;
    std::weak_ptr<ZOVImageView> m_priceLine;
    bool m_isMultipleSelectedCell{false};
};
