// CustomerTransactionsDetailViewController: the lines of one document of a customer's purchase history (a sale, a
// customer order or a gift exchange the timeline opens): a summary of the first line, then every line with the
// totals of quantity and value. In the retail edition the lines open their more-info areas (one at a time) under a
// column-header row and the totals close the list; elsewhere a line opens the product's detail and the totals stand
// in the band under the list.
//
//     auto list = ZOVViewController::newFromXib<CustomerTransactionsDetailViewController>();   // kept and reused
//     list->loadWithArray(rows);                 // CustomerTransactionObject rows, may be empty
//     navigation->pushViewController(list, true);
//
// Also here: CustomerTransactionsDetailTableViewCell, the summary cell ("CustomerTransactionsDetailTableViewCell",
// 225 points): the kind of document, its date, store and user.
// Ownership: rows, the product screen and the totals row strongly; the nib's views weakly. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ModelDataPicker/ResizableTableViewCell.h"
#include "ZOVClasses/ZOVTableViewCell.h"
#include "customers/profile/DetailDataViewController.h"

class CustomerProductDetailViewController;
class CustomerTransactionObject;
class CustomerTransactionsTableViewCell;
class ZOVImageView;
class ZOVLabel;

class CustomerTransactionsDetailTableViewCell : public ZOVTableViewCell {
public:
    static constexpr const char* kNibName = "CustomerTransactionsDetailTableViewCell";
    static void registerNib();
    // Shows the kind, date, store and user of the row's document.
    void setTransactionObject(const std::shared_ptr<CustomerTransactionObject>& row);
    const std::shared_ptr<CustomerTransactionObject>& transactionObject() const { return m_row; }
    std::shared_ptr<ZOVLabel> kindLabel() const { return m_kind.lock(); }
    std::shared_ptr<ZOVLabel> dateLabel() const { return m_date.lock(); }
    std::shared_ptr<ZOVLabel> storeLabel() const { return m_store.lock(); }
    std::shared_ptr<ZOVLabel> userLabel() const { return m_user.lock(); }

    void applySkin() override;
    void applyLanguage() override;
    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct CustomerTransactionsDetailTableViewCellNib;
    std::shared_ptr<CustomerTransactionObject> m_row;
    std::weak_ptr<ZOVLabel> m_kind, m_date, m_store, m_user;
    std::vector<std::shared_ptr<ZOVLabel>> m_captions;
};

class CustomerTransactionsDetailViewController : public DetailDataViewController,
                                                 public ResizableTableViewCellDelegate {
public:
    static constexpr const char* kNibName = "CustomerTransactionsDetailViewController";
    static constexpr const char* kTopCellIdentifier = "TopCellIdentifier";
    static constexpr const char* kBottomCellIdentifier = "BottomCellIdentifier";
    static constexpr double kSummaryHeight = 225.0;
    static constexpr double kHeaderHeight = 34.0;
    static std::string xibName() { return kNibName; }
    static void registerNib();

    // Section 0 the first row alone, section 1 every row; an empty or missing list shows nothing. Reloads.
    void loadWithArray(const std::vector<std::shared_ptr<CustomerTransactionObject>>& rows);
    // Null past the last section or row.
    std::optional<std::vector<std::shared_ptr<CustomerTransactionObject>>> getArrayForSection(
        std::int64_t section) const;
    std::shared_ptr<CustomerTransactionObject> getTransactionObjectForIndexPath(ns::IndexPath indexPath) const;
    std::optional<std::vector<std::shared_ptr<CustomerTransactionObject>>> getTransactionsArrayForFirstSection() const;
    const std::string& selectedIndexPathString() const { return m_selectedIndexPathString; }

    // Totals of section 1: phones write them into the band, retail tablets into the totals row under the list.
    void updateFooterViewValues();
    void refreshFooterViewWithQty(const std::optional<std::string>& qty, const std::optional<std::string>& value);
    std::shared_ptr<CustomerTransactionsTableViewCell> footerCellView();
    // The product screen, made on first use and kept.
    std::shared_ptr<CustomerProductDetailViewController> productDetailViewController();

    void resizableTableViewCellDidMoreInfoButtonTapped(ResizableTableViewCell& cell, ui::Button& button) override;

    std::int64_t numberOfSectionsInTableView(ui::TableView& table) override;
    std::int64_t tableViewNumberOfRowsInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& table, std::int64_t section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;

    // ---- Outlets ----
    std::shared_ptr<ZOVTableView> transactionsTableView() const { return detailTableView(); }
    std::shared_ptr<ZOVView> footerView() const { return m_footerView.lock(); }
    std::shared_ptr<ZOVLabel> totalNameLabel() const { return m_totalNameLabel.lock(); }
    std::shared_ptr<ZOVLabel> quantityNameLabel() const { return m_quantityNameLabel.lock(); }
    std::shared_ptr<ZOVLabel> valueNameLabel() const { return m_valueNameLabel.lock(); }
    std::shared_ptr<ZOVLabel> quantityDataLabel() const { return m_quantityDataLabel.lock(); }
    std::shared_ptr<ZOVLabel> valueDataLabel() const { return m_valueDataLabel.lock(); }
    std::shared_ptr<ZOVImageView> bottomShadowImageView() const { return m_bottomShadowImageView.lock(); }

    void applySkin() override;
    void applyLanguage() override;
    void viewDidAppear(bool animated) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;

private:
    friend struct CustomerTransactionsDetailViewControllerNib;

    std::optional<std::vector<std::vector<std::shared_ptr<CustomerTransactionObject>>>> m_transactionsArray;
    std::shared_ptr<CustomerProductDetailViewController> m_productDetailViewController;
    std::shared_ptr<CustomerTransactionsTableViewCell> m_footerCellView;
    std::string m_selectedIndexPathString;
    std::weak_ptr<ZOVView> m_footerView;
    std::weak_ptr<ZOVLabel> m_totalNameLabel, m_quantityNameLabel, m_valueNameLabel;
    std::weak_ptr<ZOVLabel> m_quantityDataLabel, m_valueDataLabel;
    std::weak_ptr<ZOVImageView> m_bottomShadowImageView;
};
