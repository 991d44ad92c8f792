// TransactionItemsTableViewCell: one row of the lines table of the document screen (tablets). Closed, it shows the
// item code and description, the expiry date of the line's batch when it has one, the value strip of the line's
// columns (TransactionsItemsValueView), an alert button when the line has validation errors or warnings, and an
// indicator for the last selected line. Opened, it shows one of two areas, each with its own button: the details
// (justification, notes, batch number and, on customer-sales documents, the four price-list prices) or, on order
// documents, the item's sales history (a month header, one row per year and a graph). Set up as a header, the same
// row heads the table with the column captions.
//
//     auto row = ZOVTableViewCell::newFromXib<TransactionItemsTableViewCell>();   // nib of the class name
//     row->setDefaultRowHeight(72);
//     row->loadWithTransactionObject(engine, line);
//     row->setResizableCellDelegate(linesScreen);               // taps of the more and sales buttons
//     row->tranItemValueObject()->setEditTextViewDelegate(linesScreen);
//     row->applyMoreInfoSelection(true, true);                  // opens the area of the last tapped button
//     header->loadAsHeaderViewWithTransactionObject(engine);    // captions only
//
// The row is set up once, as a line row or as the header, and never changes kind; reused rows are only refilled.
// A line that fails validation is not refused here: the row shows the alert button, and its list shows the
// messages (errors first) in a popover from the row's delegate, when that delegate is a screen.
// Ownership: the value strip and the alert button's width constraint strongly; the other outlets weakly (the view
// tree owns them, so an area removed from the row is gone). Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ModelDataPicker/ModelDataPickerViewControllerDelegate.h"
#include "documents/TransactionsTableViewCell.h"
#include "ns/Value.h"
#include "ui/TableView.h"

class ItemBalanceSales;
class TransactionSalesGraphLine;
class TransactionSalesTableviewCell;
class TransactionSummaryItemView;
class TransactionsItemsValueView;
class ZOVButton;
class ZOVImageView;
class ZOVLabel;
class ZOVTableView;
class ZOVTextField;
class ZOVTextView;
class ZOVView;
namespace ui {
class Button;
class LayoutConstraint;
}  // namespace ui

class TransactionItemsTableViewCell : public TransactionsTableViewCell,
                                      public ui::TableViewDataSource,
                                      public ModelDataPickerViewControllerDelegate {
public:
    static constexpr const char* kNibName = "TransactionItemsTableViewCell";
    static constexpr const char* kSalesCellIdentifier = "salesBalanceCellIdentifier";
    static constexpr const char* kAlertCellNibName = "TransactionItemsAlertTableViewCell";
    static constexpr double kLineRowHeight = 72;
    // Heights of the two areas under the closed row: the table's owner adds one to the row's height to open it.
    static constexpr double kDetailAreaHeight = 230;
    static constexpr double kSalesAreaHeight = 300;
    // The alerts list: one row per message.
    static constexpr double kAlertRowHeight = 55;
    static constexpr double kAlertListWidth = 300;
    static constexpr double kPriceListFadeDuration = 0.5;
    static constexpr int kPriceTileCount = 4;

    using TransactionsTableViewCell::TransactionsTableViewCell;
    // Registers the row's nib (done once, also when the library loads).
    static void registerNib();
    static std::string xibName() { return kNibName; }

    // ---- Loading ----
    // Sets the row up as a line row (once) and fills it for the line: values, code and description, expiry,
    // bound details fields, item colour, price tiles, and the validation alert. A model without a document
    // header leaves the row empty.
    void loadWithTransactionObject(const std::shared_ptr<TransactionsObject>& tranObject,
                                   const std::shared_ptr<Pt>& ptModel) override;
    // Sets the row up, once, as the lines header (captions only).
    void loadAsHeaderViewWithTransactionObject(const std::shared_ptr<TransactionsObject>& tranObject);
    // The strip recomputes and translates its captions again (the order months follow the document date).
    void refreshHeaderView();
    bool didLoadMainDisplayView() const { return m_didLoadMainDisplayView; }

    // ---- What the lines screen asks ----
    // The strip's field of the column; else the justification, notes or batch-number field; null when the row
    // has no such view (the batch number of a document without batch numbers).
    std::shared_ptr<ui::View> getTextEditViewForColumn(const std::string& column) override;
    // Row indicator shown (YES) or hidden.
    void applyLastSelected(bool selected) override;
    // The base opens or closes the current area; then the strip follows with the same animation, and a pending
    // sales refresh is retried.
    void applyMoreInfoSelection(bool open, bool animated) override;
    using ResizableTableViewCell::applyMoreInfoSelection;
    // The item's sales years, newest first; new years mark the sales area for refresh.
    const std::vector<std::vector<std::shared_ptr<ItemBalanceSales>>>& itemBalanceSalesArray() const {
        return m_itemBalanceSalesArray;
    }
    void setItemBalanceSalesArray(std::vector<std::vector<std::shared_ptr<ItemBalanceSales>>> years);
    bool shouldRefreshSalesView() const { return m_shouldRefreshSalesView; }
    // With YES, while the row is open on the sales area: the sales table and the graph take the years and the
    // flag clears; otherwise it waits for the next opening.
    void setShouldRefreshSalesView(bool refresh);

    // ---- Button actions ----
    void didMoreButtonTapped(ui::Button& button);
    void didSalesButtonTapped(ui::Button& button);
    void priceListButtonDidTapped(ui::Button& button);
    // Opens the list of the line's errors and warnings.
    void didAlertButtonTapped(ui::Button& button);
    // The entries of the alerts list: one per error, then one per warning; empty when there are none.
    std::vector<std::shared_ptr<ns::Object>> alertEntries() const;

    // ---- State ----
    const ns::Value& validationErrorsDictionary() const { return m_validationErrorsDictionary; }
    // The price tiles of a customer-sales document (made on first use); empty otherwise.
    const std::vector<std::shared_ptr<TransactionSummaryItemView>>& priceListViewMutableArray();

    // ---- Outlets ----
    std::shared_ptr<ZOVView> mainView() const { return m_mainView.lock(); }
    const std::shared_ptr<ui::LayoutConstraint>& mainViewHeightConstraint() const { return m_mainViewHeightConstraint; }
    std::shared_ptr<ZOVLabel> itemCodeLabel() const { return m_itemCodeLabel.lock(); }
    std::shared_ptr<ZOVLabel> itemDescrLabel() const { return m_itemDescrLabel.lock(); }
    std::shared_ptr<ZOVLabel> itemBatchExpiredTitleLabel() const { return m_itemBatchExpiredTitleLabel.lock(); }
    std::shared_ptr<ZOVLabel> itemBatchExpiredDateLabel() const { return m_itemBatchExpiredDateLabel.lock(); }
    const std::shared_ptr<TransactionsItemsValueView>& transactionItemsValueView() const {
        return m_transactionItemsValueView;
    }
    const std::shared_ptr<ui::LayoutConstraint>& transactionsItemsValueViewWidthConstraint() const {
        return m_valueViewWidthConstraint;
    }
    std::shared_ptr<ZOVImageView> rowIndicatorImageView() const { return m_rowIndicatorImageView.lock(); }
    std::shared_ptr<ZOVButton> alertButton() const { return m_alertButton.lock(); }
    const std::shared_ptr<ui::LayoutConstraint>& alertButtonAspectRatioWidthConstraint() const {
        return m_alertButtonWidthConstraint;
    }
    std::shared_ptr<ZOVButton> moreButton() const { return m_moreButton.lock(); }
    std::shared_ptr<ZOVView> detailContainerView() const { return m_detailContainerView.lock(); }
    std::shared_ptr<ZOVTextField> justificationTextField() const { return m_justificationTextField.lock(); }
    std::shared_ptr<ZOVTextView> notesTextView() const { return m_notesTextView.lock(); }
    std::shared_ptr<ZOVView> itemBatchNumberView() const { return m_itemBatchNumberView.lock(); }
    std::shared_ptr<ZOVTextField> itemBatchNumberTextField() const { return m_itemBatchNumberTextField.lock(); }
    std::shared_ptr<ZOVView> priceListMainView() const { return m_priceListMainView.lock(); }
    std::shared_ptr<ZOVView> priceListView() const { return m_priceListView.lock(); }
    std::shared_ptr<ZOVButton> priceListButton() const { return m_priceListButton.lock(); }
    std::shared_ptr<ZOVButton> salesButton() const { return m_salesButton.lock(); }
    std::shared_ptr<ZOVView> salesContainerView() const { return m_salesContainerView.lock(); }
    std::shared_ptr<ZOVView> salesBalancesHeaderView() const { return m_salesBalancesHeaderView.lock(); }
    std::shared_ptr<ZOVTableView> salesTableView() const { return m_salesTableView.lock(); }
    std::shared_ptr<TransactionSalesGraphLine> salesLineChartsView() const { return m_salesLineChartsView.lock(); }

    // ---- Hooks ----
    // Before the base's wake-up: the more button, the details area and the main height become the base's.
    void connectViews() override;
    // The base's, then the alert button and the row indicator invisible.
    void awakeFromNib() override;
    void applySkin() override;
    void applyLanguage() override;

    // ---- Sales table ----
    std::int64_t tableViewNumberOfRowsInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath indexPath) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct TransactionItemsTableViewCellNib;

    // The one-time set-up of a line row.
    void loadAsMainView();
    // The themes set once for the details and sales areas.
    void applySkinForMainView();
    void applyValidation();
    void showAlertButton(bool shown, bool warningsOnly);
    bool isOrderDocument() const;
    bool isCustomerSalesDocument() const;

    bool m_didLoadMainDisplayView{false};
    bool m_isHeader{false};
    bool m_shouldRefreshSalesView{false};
    std::vector<std::vector<std::shared_ptr<ItemBalanceSales>>> m_itemBalanceSalesArray;
    std::vector<std::shared_ptr<TransactionSummaryItemView>> m_priceListViewMutableArray;
    bool m_priceTilesMade{false};
    ns::Value m_validationErrorsDictionary;

    std::weak_ptr<ZOVView> m_mainView;
    std::weak_ptr<ZOVView> m_mainContainerView;
    std::shared_ptr<ui::LayoutConstraint> m_mainViewHeightConstraint;
    std::weak_ptr<ZOVLabel> m_itemCodeLabel;
    std::weak_ptr<ZOVLabel> m_itemDescrLabel;
    std::shared_ptr<ui::LayoutConstraint> m_itemDescrTopConstraint;
    std::weak_ptr<ZOVLabel> m_itemBatchExpiredTitleLabel;
    std::weak_ptr<ZOVLabel> m_itemBatchExpiredDateLabel;
    std::shared_ptr<TransactionsItemsValueView> m_transactionItemsValueView;
    std::shared_ptr<ui::LayoutConstraint> m_valueViewWidthConstraint;
    std::weak_ptr<ZOVImageView> m_rowIndicatorImageView;
    std::weak_ptr<ZOVButton> m_alertButton;
    std::shared_ptr<ui::LayoutConstraint> m_alertButtonWidthConstraint;
    std::weak_ptr<ZOVButton> m_moreButton;
    std::weak_ptr<ZOVView> m_detailContainerView;
    std::weak_ptr<ZOVView> m_detailView;
    std::weak_ptr<ZOVLabel> m_justificationLabel;
    std::weak_ptr<ZOVTextField> m_justificationTextField;
    std::weak_ptr<ZOVLabel> m_notesLabel;
    std::weak_ptr<ZOVTextView> m_notesTextView;
    std::weak_ptr<ZOVView> m_itemBatchNumberView;
    std::weak_ptr<ZOVLabel> m_itemBatchNumberLabel;
    std::weak_ptr<ZOVTextField> m_itemBatchNumberTextField;
    std::weak_ptr<ZOVView> m_priceListMainView;
    std::weak_ptr<ZOVView> m_priceListView;
    std::weak_ptr<ZOVButton> m_priceListButton;
    std::weak_ptr<ZOVImageView> m_priceListButtonImageView;
    std::weak_ptr<ZOVLabel> m_pricelistLabel;
    std::vector<std::weak_ptr<ZOVView>> m_priceListContainerView;
    std::weak_ptr<ZOVButton> m_salesButton;
    std::weak_ptr<ZOVView> m_salesContainerView;
    std::weak_ptr<ZOVLabel> m_salesBalancesLabel;
    std::weak_ptr<ZOVView> m_salesBalancesHeaderView;
    std::weak_ptr<ZOVTableView> m_salesTableView;
    std::weak_ptr<ZOVLabel> m_salesGraphLabel;
    std::weak_ptr<TransactionSalesGraphLine> m_salesLineChartsView;
    // The month header's row: its content is shown in the header area, the row itself is kept here.
    std::shared_ptr<TransactionSalesTableviewCell> m_salesHeaderCell;
};
