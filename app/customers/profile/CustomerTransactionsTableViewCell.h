// CustomerTransactionsTableViewCell: one row of a customer's purchase history (a CustomerTransactionObject), an
// expandable row whose more-info area shows the store, justification, user, notes, price, discount and gift
// quantity. The same row also serves as the column-header row (loadAsHeaderView) and the totals row
// (loadAsFooterView) of the history lists.
//
//     table->registerNib(CustomerTransactionsTableViewCell::kNibName, "BottomCellIdentifier");
//     row->setMainViewHeight(50);                          // tablets: the closed height
//     row->setResizableCellDelegate(screen);               // the more-info button's taps
//     row->setModelObject(ns::Value(transaction));         // redraws through updateUI
//
// Two nibs bind the class: "CustomerTransactionsTableViewCell" (columns on a tablet: date, code, description,
// quantity, value, the life-cycle circle and the more-info button; on a phone the same facts stacked on two lines
// with a bullet and the remaining days) and "CustomerTransactionsMBTableViewCell" (the stacked form, 80 points high,
// for the lists that open a product on a tap). The remaining life cycle shows as a circle on tablets and as a
// coloured bullet with the day count on phones; order and exchange rows have none.
// Ownership: the row is held weakly (ModelTableViewCell), the outlets weakly, the caption labels strongly.
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ModelDataPicker/ModelTableViewCell.h"
#include "ns/IndexPath.h"
#include "ui/Color.h"
#include "ui/TableView.h"

class CustomerTransactionObject;
class ProgressCircleView;
class ZOVButton;
class ZOVImageView;
class ZOVLabel;
class ZOVView;
namespace ui {
class LayoutConstraint;
}

class CustomerTransactionsTableViewCell : public ModelTableViewCell {
public:
    static constexpr const char* kNibName = "CustomerTransactionsTableViewCell";
    static constexpr const char* kPhoneNibName = "CustomerTransactionsMBTableViewCell";
    // The closed row, the open row and the stacked row of the phone nib.
    static constexpr double kRowHeight = 50.0;
    static constexpr double kOpenRowHeight = 150.0;
    static constexpr double kStackedRowHeight = 80.0;
    // Registers both nibs (done once, also when the library loads).
    static void registerNib();
    // A row made from the nib (the caller frames it).
    static std::shared_ptr<CustomerTransactionsTableViewCell> newFromNib(const std::string& nibName = kNibName);

    // The model object when it is a history row, else null.
    std::shared_ptr<CustomerTransactionObject> custTranObject() const;

    // Stores the row and redraws it.
    void setModelObject(const ns::Value& entry) override;
    // Date, code, description, quantity and value; the remaining life cycle (circle or bullet); the item type's
    // colour on the texts.
    void updateUI() override;
    // Store, justification, user and notes as texts; price, discount and gift quantity with two decimals.
    void updateMoreInfoView();
    // Through the base; opening then fills the area.
    void applyMoreInfoSelection(bool open, bool animated) override;
    using ResizableTableViewCell::applyMoreInfoSelection;
    // Changes the main part's height only when it differs, then lays the row out.
    void setMainViewHeight(double height);
    // The column-header row: captions instead of values, no circle or more-info button.
    void loadAsHeaderView();
    // The totals row: "labelSum" in the date column, empty code and description, no more-info area.
    void loadAsFooterView();
    // The totals row's quantity and value (empty text for none).
    void setQtySum(const std::optional<std::string>& qty, const std::optional<std::string>& value);

    void connectViews() override;
    void refreshViewForSelectedBackground() override;
    void awakeFromNib() override;
    void applySkin() override;
    void applyLanguage() override;

    // ---- Outlets ----
    std::shared_ptr<ZOVView> mainView() const { return m_mainView.lock(); }
    std::shared_ptr<ui::LayoutConstraint> mainViewHeightConstraint() const { return m_mainViewHeightConstraint.lock(); }
    std::shared_ptr<ZOVLabel> dateDataLabel() const { return m_dateDataLabel.lock(); }
    std::shared_ptr<ZOVLabel> codeDataLabel() const { return m_codeDataLabel.lock(); }
    std::shared_ptr<ZOVLabel> descriptionDataLabel() const { return m_descriptionDataLabel.lock(); }
    std::shared_ptr<ZOVLabel> qtyDataLabel() const { return m_qtyDataLabel.lock(); }
    std::shared_ptr<ZOVLabel> valueDataLabel() const { return m_valueDataLabel.lock(); }
    std::shared_ptr<ProgressCircleView> productLifeCycleView() const { return m_productLifeCycleView.lock(); }
    std::shared_ptr<ZOVView> remainingDaysView() const { return m_remainingDaysView.lock(); }
    std::shared_ptr<ZOVLabel> remainingDaysLabel() const { return m_remainingDaysLabel.lock(); }
    std::shared_ptr<ZOVImageView> bulletImageView() const { return m_bulletImageView.lock(); }
    std::shared_ptr<ZOVImageView> buttonImageView() const { return m_buttonImageView.lock(); }
    std::shared_ptr<ZOVButton> moreInfoButton() const { return m_moreInfoButton.lock(); }
    std::shared_ptr<ZOVLabel> moreInfoHelperLabel() const { return m_moreInfoHelperLabel.lock(); }
    std::shared_ptr<ZOVView> moreInfoView() const { return m_moreInfoView.lock(); }
    std::shared_ptr<ZOVView> moreInfoView2() const { return m_moreInfoView2.lock(); }
    std::shared_ptr<ZOVView> moreInfoView3() const { return m_moreInfoView3.lock(); }
    std::shared_ptr<ZOVLabel> storeTitleLabel() const { return m_storeTitleLabel.lock(); }
    std::shared_ptr<ZOVLabel> justificationTitleLabel() const { return m_justificationTitleLabel.lock(); }
    std::shared_ptr<ZOVLabel> userTitleLabel() const { return m_userTitleLabel.lock(); }
    std::shared_ptr<ZOVLabel> notesTitleLabel() const { return m_notesTitleLabel.lock(); }
    std::shared_ptr<ZOVLabel> priceTitleLabel() const { return m_priceTitleLabel.lock(); }
    std::shared_ptr<ZOVLabel> discTitleLabel() const { return m_discTitleLabel.lock(); }
    std::shared_ptr<ZOVLabel> giftTitleLabel() const { return m_giftTitleLabel.lock(); }
    std::shared_ptr<ZOVLabel> storeDataLabel() const { return m_storeDataLabel.lock(); }
    std::shared_ptr<ZOVLabel> jusstificationDataLabel() const { return m_jusstificationDataLabel.lock(); }
    std::shared_ptr<ZOVLabel> userDataLabel() const { return m_userDataLabel.lock(); }
    std::shared_ptr<ZOVLabel> notesDataLabel() const { return m_notesDataLabel.lock(); }
    std::shared_ptr<ZOVLabel> priceDataLabel() const { return m_priceDataLabel.lock(); }
    std::shared_ptr<ZOVLabel> discDataLabel() const { return m_discDataLabel.lock(); }
    std::shared_ptr<ZOVLabel> giftDataLabel() const { return m_giftDataLabel.lock(); }
    const std::vector<std::shared_ptr<ZOVLabel>>& labelsTitleArray() const { return m_labelsTitleArray; }
    const ui::ColorPtr& bulletImageViewColor() const { return m_bulletImageViewColor; }
    // Whether the row was made from the stacked (phone) layout.
    bool isStacked() const { return m_stacked; }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct CustomerTransactionsTableViewCellNib;

    std::weak_ptr<ZOVView> m_mainView;
    std::weak_ptr<ui::LayoutConstraint> m_mainViewHeightConstraint;
    std::weak_ptr<ZOVLabel> m_dateDataLabel;
    std::weak_ptr<ZOVLabel> m_codeDataLabel;
    std::weak_ptr<ZOVLabel> m_descriptionDataLabel;
    std::weak_ptr<ZOVLabel> m_qtyDataLabel;
    std::weak_ptr<ZOVLabel> m_valueDataLabel;
    std::weak_ptr<ProgressCircleView> m_productLifeCycleView;
    std::weak_ptr<ZOVView> m_remainingDaysView;
    std::weak_ptr<ZOVLabel> m_remainingDaysLabel;
    std::weak_ptr<ZOVImageView> m_bulletImageView;
    std::weak_ptr<ZOVImageView> m_buttonImageView;
    std::weak_ptr<ZOVButton> m_moreInfoButton;
    std::weak_ptr<ZOVLabel> m_moreInfoHelperLabel;
    std::weak_ptr<ZOVView> m_moreInfoView;
    std::weak_ptr<ZOVView> m_moreInfoView2;
    std::weak_ptr<ZOVView> m_moreInfoView3;
    std::weak_ptr<ZOVLabel> m_storeTitleLabel;
    std::weak_ptr<ZOVLabel> m_justificationTitleLabel;
    std::weak_ptr<ZOVLabel> m_userTitleLabel;
    std::weak_ptr<ZOVLabel> m_notesTitleLabel;
    std::weak_ptr<ZOVLabel> m_priceTitleLabel;
    std::weak_ptr<ZOVLabel> m_discTitleLabel;
    std::weak_ptr<ZOVLabel> m_giftTitleLabel;
    std::weak_ptr<ZOVLabel> m_storeDataLabel;
    std::weak_ptr<ZOVLabel> m_jusstificationDataLabel;
    std::weak_ptr<ZOVLabel> m_userDataLabel;
    std::weak_ptr<ZOVLabel> m_notesDataLabel;
    std::weak_ptr<ZOVLabel> m_priceDataLabel;
    std::weak_ptr<ZOVLabel> m_discDataLabel;
    std::weak_ptr<ZOVLabel> m_giftDataLabel;
    std::vector<std::shared_ptr<ZOVLabel>> m_labelsTitleArray;
    std::vector<std::shared_ptr<ZOVLabel>> m_moreInfoValueLabels;
    bool m_phoneNib{false};
    ui::ColorPtr m_bulletImageViewColor;
    bool m_stacked{false};
    bool m_isHeader{false};
    bool m_isFooter{false};
};

// The one-open-row rule of the history lists: closes the open row (found from `selectedIndexPathString`, "section/row"
// text), then opens the tapped row unless it was the open one, and applies the heights with a 0.3-second animation.
// A null tapped row only forgets the open one.
class CustomerTransactionsMoreInfo {
public:
    static constexpr double kAnimationDuration = 0.3;
    static std::string indexPathText(ns::IndexPath indexPath);
    static void toggle(ui::TableView& table, std::string& selectedIndexPathString,
                       CustomerTransactionsTableViewCell* tapped);
};
