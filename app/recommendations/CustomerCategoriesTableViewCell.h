// CustomerCategoriesTableViewCell: a row of the consultation screen's list view: a list category's description on
// up to two lines over a bottom line, with an arrow; a tap on it asks the screen to open the category's
// sub-categories (the delegate's shouldBegingEditing with NO).
//
//     row->setCellDelegate(screen);
//     row->setModelObject(ns::Value(category));   // a CustCategory
//
// Ownership: the category weakly (the model-row base), the delegate and the nib's views weakly. Main thread only.
#pragma once

#include <memory>

#include "ModelDataPicker/ModelTableViewCell.h"

class CustCategory;
class CustomerCategoriesTableViewCell;
class ZOVImageView;
class ZOVLabel;
class ZOVView;
namespace ui {
class TapGestureRecognizer;
}

class CustomerCategoriesTableViewCellDelegate {
public:
    virtual ~CustomerCategoriesTableViewCellDelegate() = default;
    virtual void customerCategoriesTableViewCellShouldBegingEditing(CustomerCategoriesTableViewCell& cell,
                                                                    bool shouldBeginEditing) = 0;
};

class CustomerCategoriesTableViewCell : public ModelTableViewCell {
public:
    static constexpr const char* kNibName = "CustomerCategoriesTableViewCell";
    static constexpr const char* kIdentifier = "custCategoriesCellIdentifier";
    static constexpr double kHeight = 70;

    using ModelTableViewCell::ModelTableViewCell;
    static void registerNib();

    std::shared_ptr<CustCategory> custCategory() const;
    std::shared_ptr<CustomerCategoriesTableViewCellDelegate> cellDelegate() const { return m_cellDelegate.lock(); }
    void setCellDelegate(const std::shared_ptr<CustomerCategoriesTableViewCellDelegate>& delegate) {
        m_cellDelegate = delegate;
    }

    void updateUI() override;
    // The tap on the field.
    void didTapTextFieldView();
    void awakeFromNib() override;
    void applySkin() override;

    std::shared_ptr<ZOVView> textFieldView() const { return m_textFieldView.lock(); }
    std::shared_ptr<ZOVLabel> categoryTitleLabel() const { return m_title.lock(); }
    std::shared_ptr<ZOVImageView> listImageView() const { return m_listImage.lock(); }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct CustomerCategoriesTableViewCellNib;

    std::weak_ptr<CustomerCategoriesTableViewCellDelegate> m_cellDelegate;
    std::weak_ptr<ZOVView> m_textFieldView;
    std::weak_ptr<ZOVLabel> m_title;
    std::weak_ptr<ZOVImageView> m_listImage;
    std::shared_ptr<ui::TapGestureRecognizer> m_tap;
};
