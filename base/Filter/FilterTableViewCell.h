// FilterTableViewCell: one row of the filter screen: the value's caption and a mark that shows whether it is
// selected (a round check on phones; a check, or the arrow of a custom period, on tablets). A disabled row is
// drawn in the disabled colours. A selected custom period shows its range beside its caption.
//
//     auto cell = std::dynamic_pointer_cast<FilterTableViewCell>(table->dequeueReusableCell(kCellIdentifier, path));
//     cell->setFilterObject(value);
//     cell->setIsFilterSelected(true);
//
// Loaded from the nib "FilterTableViewCell" (registered with the library). Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ModelDataPicker/ModelDataPickerObject.h"
#include "ZOVClasses/ZOVTableViewCell.h"

class ZOVImageView;
class ZOVLabel;
namespace ui {
class LayoutConstraint;
}

class FilterTableViewCell : public ZOVTableViewCell {
public:
    // The reuse identifier the filter screen registers the nib under.
    static constexpr const char* kCellIdentifier = "cellIdentifier";
    static std::string xibName() { return "FilterTableViewCell"; }
    // Registers the nib (once); the filter screen does it before registering the cell.
    static void registerNib();

    // Image states of the mark.
    static constexpr std::uint64_t kStateUnselected = 0;
    static constexpr std::uint64_t kStateDisabled = 2;
    static constexpr std::uint64_t kStateSelected = 4;
    static constexpr std::uint64_t kStateDisabledSelected = 9;
    static constexpr std::uint64_t kStateMore = 10;

    const ModelDataPickerObject::Ptr& filterObject() const { return m_filterObject; }
    // Shows the value's description (its translated key when it has none) and refreshes the colours.
    void setFilterObject(ModelDataPickerObject::Ptr value);
    bool isFilterSelected() const { return m_isFilterSelected; }
    // A change refreshes the colours; a custom period shows "caption (range)" while selected.
    void setIsFilterSelected(bool selected);
    bool isDisabled() const { return m_isDisabled; }
    void setIsDisabled(bool disabled);
    void refreshColors();
    // True when the value is a custom period (it opens a date picker).
    bool shouldShowMore() const;

    std::shared_ptr<ZOVImageView> filterImageView() const { return m_filterImageView.lock(); }
    std::shared_ptr<ZOVLabel> filterLabel() const { return m_filterLabel.lock(); }
    std::shared_ptr<ui::LayoutConstraint> filterLabelLeadingConstraint() const {
        return m_filterLabelLeadingConstraint;
    }

    void applySkin() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct FilterTableViewCellNib;
    void showCaption();

    ModelDataPickerObject::Ptr m_filterObject;
    bool m_isFilterSelected{false};
    bool m_isDisabled{false};
    std::weak_ptr<ZOVImageView> m_filterImageView;
    std::weak_ptr<ZOVLabel> m_filterLabel;
    std::shared_ptr<ui::LayoutConstraint> m_filterLabelLeadingConstraint;
};
