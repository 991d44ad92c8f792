// CustomerActivityDetailDataRTTableViewCell: a detail row of the activity detail screen on tablets (nib
// "CustomerActivityDetailDataRTTableViewCell"): the entry's icon (imageName of its image group), its caption key
// and its value (the entry's object as text, several lines for the notes).
//
//     cell->setParentViewController(screen);
//     cell->setModelObject(entry);      // a ModelDataPickerObject; null empties the row
//
// Ownership: the entry strongly, the screen and the nib's views weakly. Main thread only.
#pragma once

#include <memory>

#include "ModelDataPicker/ModelDataPickerObject.h"
#include "ZOVClasses/ZOVTableViewCell.h"

class ZOVImageView;
class ZOVLabel;
class ZOVViewController;

class CustomerActivityDetailDataRTTableViewCell : public ZOVTableViewCell {
public:
    static constexpr const char* kNibName = "CustomerActivityDetailDataRTTableViewCell";
    static constexpr double kHeight = 65;

    using ZOVTableViewCell::ZOVTableViewCell;
    static void registerNib();

    std::shared_ptr<ZOVViewController> parentViewController() const { return m_parentViewController.lock(); }
    void setParentViewController(const std::shared_ptr<ZOVViewController>& screen) { m_parentViewController = screen; }
    const ModelDataPickerObject::Ptr& modelObject() const { return m_entry; }
    void setModelObject(const ModelDataPickerObject::Ptr& entry);

    std::shared_ptr<ZOVImageView> iconImageView() const { return m_icon.lock(); }
    std::shared_ptr<ZOVLabel> titleLabel() const { return m_title.lock(); }
    std::shared_ptr<ZOVLabel> dataLabel() const { return m_data.lock(); }

    void applySkin() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct CustomerActivityDetailDataRTTableViewCellNib;

    ModelDataPickerObject::Ptr m_entry;
    std::weak_ptr<ZOVViewController> m_parentViewController;
    std::weak_ptr<ZOVImageView> m_icon;
    std::weak_ptr<ZOVLabel> m_title, m_data;
};
