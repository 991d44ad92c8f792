// CustomerProfileTransactionsCollectionViewCell: the card of one documents section of the customer profile: the
// customer's sales (sub-section 11), open customer orders (13) or gift exchanges in the selected club (14), under a
// column-header row, optionally grouped into one section per date, with a totals row under them. Any other
// sub-section (returns, 12) shows no rows. A row's more-info area opens on its button, one row at a time.
//
//     page registers "CustomerProfileTransactionsCollectionViewCell" (phones of the details page:
//     "CustomerProfileTransactionsMBCollectionViewCell", which groups by date) for the section's identifier;
//     card->setSelectedItemTypeCode(std::string("T1"));   // the tab's item-type filter (none: every type)
//
// The card reloads itself when a document or exchange of its customer is saved ("transactionSalesNotification",
// "transactionExchangesNotification"): a sale or customer order reloads the order card, any document but a customer
// order the other cards, and an exchange (the customer as object) the exchange card. A card whose identifier is a
// text of sub-section numbers ("11,13,14", the details page's products card) shows the first sub-section it lists.
// Ownership: rows strongly (the base's detailsArray); the totals row strongly. Threads: as the base card.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Filter/FilterViewControllerDelegate.h"
#include "ModelDataPicker/ResizableTableViewCell.h"
#include "customers/profile/CustomerProfileCollectionViewCell.h"

class CustomerTransactionObject;
class CustomerTransactionsTableViewCell;

class CustomerProfileTransactionsCollectionViewCell : public CustomerProfileCollectionViewCell,
                                                      public ResizableTableViewCellDelegate,
                                                      public FilterViewControllerDelegate {
public:
    static constexpr const char* kNibName = "CustomerProfileTransactionsCollectionViewCell";
    static constexpr const char* kPhoneNibName = "CustomerProfileTransactionsMBCollectionViewCell";
    static constexpr const char* kHeaderIdentifier = "headerIdentifier";
    // Keys of a section entry of filteredArray.
    static constexpr const char* kDateKey = "transactionDate";
    static constexpr const char* kRowsKey = "transactionsArray";
    // Sub-sections of the documents module.
    static constexpr std::int64_t kSales = 11;
    static constexpr std::int64_t kReturns = 12;
    static constexpr std::int64_t kOrders = 13;
    static constexpr std::int64_t kExchanges = 14;
    static constexpr double kSectionHeaderHeight = 34.0;
    static constexpr double kSectionFooterHeight = 20.0;
    // Registers both nibs (done once, also when the library loads).
    static void registerNib();

    // ---- Filter and grouping ----
    bool groupDataByDate() const { return m_groupDataByDate; }
    const std::optional<std::string>& selectedItemTypeCode() const { return m_selectedItemTypeCode; }
    // Stores the code; another code (none and a code differ) drops the shown rows so they are filtered again.
    void setSelectedItemTypeCode(const std::optional<std::string>& code);
    // The filter's choices: "labelAll" without a code, then the item types of sales with their colours.
    static FilterArray getItemTypeObjectsFilterArray();

    // ---- Rows ----
    // The sub-section shown: the identifier when it is a number, else the first number its text lists; none.
    std::optional<std::int64_t> getCurrentSectionId() const;
    // The rows to show, after the filter and the grouping: section entries {"transactionDate", "transactionsArray"};
    // built on first read.
    const ns::Array& filteredArray();
    // Null past the last section or row.
    std::optional<ns::Array> getTransactionsArrayForSection(std::int64_t section);
    std::optional<ns::Date> getDateForSection(std::int64_t section);
    std::shared_ptr<CustomerTransactionObject> getTransactionObjectForIndexPath(ns::IndexPath indexPath);
    // Every shown row; none when nothing is shown.
    std::optional<ns::Array> getTransactionsArrayForAllSections();
    const std::string& selectedIndexPathString() const { return m_selectedIndexPathString; }

    // ---- Totals ----
    void updateFooterViewValues();
    void refreshFooterViewWithQty(const std::optional<std::string>& qty, const std::optional<std::string>& value);
    // The totals row, made on first use at the table's width and 50 points high.
    std::shared_ptr<CustomerTransactionsTableViewCell> footerCellView();

    // ---- Hooks of the card ----
    void awakeFromNib() override;
    void postAwakeFromNib() override;
    std::optional<std::string> tableViewCellNibToRegister() override;
    void initializeDetailsData() override;
    void setShouldRefreshCellData(bool refresh) override;
    void didCustomerChanged() override;
    void didCustomerClubChanged() override;
    void didLoadDetailsView() override;
    void notificationCenter(const ns::Notification& notification) override;
    // Drops the shown rows with the rows.
    void setRows(ns::Array rows);

    // ---- Filter screen ----
    // Takes the first choice of filter section 1 when there is one; YES when it did.
    bool checkAndApplyNewFilterDictionary(const FilterDictionary& filters);
    void refreshViewForNewFilters();
    void filterViewControllerDidApplyFilterDictionary(FilterViewController& filter, const FilterDictionary& current,
                                                      const FilterDictionary& changed) override;

    // ---- Rows' more-info areas ----
    void resizableTableViewCellDidMoreInfoButtonTapped(ResizableTableViewCell& cell, ui::Button& button) override;

    // ---- Table ----
    std::int64_t numberOfSectionsInTableView(ui::TableView& table) override;
    std::int64_t tableViewNumberOfRowsInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& table, std::int64_t section) override;
    ui::Float tableViewHeightForFooterInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::View> tableViewViewForFooterInSection(ui::TableView& table, std::int64_t section) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct CustomerProfileTransactionsCollectionViewCellNib;

    void loadOtherViews();
    void dropFilteredArray() { m_filteredArray.reset(); }

    bool m_groupDataByDate{false};
    std::optional<std::string> m_selectedItemTypeCode;
    std::optional<ns::Array> m_filteredArray;
    std::string m_selectedIndexPathString;
    std::shared_ptr<CustomerTransactionsTableViewCell> m_footerCellView;
    bool m_otherViewsLoaded{false};
    // The column-header row whose main part stands in the title band.
    std::shared_ptr<CustomerTransactionsTableViewCell> m_headerRow;
};
