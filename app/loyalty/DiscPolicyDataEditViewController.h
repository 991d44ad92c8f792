// DiscPolicyDataEditViewController: the edit form of one value of a discount policy (a disc_policy_data row): the
// policy (shown only), the period, the value of the policy's first dimension and, when it has one, of its second,
// and the discount (a percentage up to 100 or an amount up to 10000).
//
// One dimension may take several values at once (the first when the policy has one dimension, else the second):
// the form then saves one row per chosen value, and those rows share a batch key (batch_map, batch_pda) so that they
// are later edited and cancelled as one. Editing a batch keeps the rows of values still chosen, adds rows for new
// values (numbered on after the batch's highest line) and cancels the rows of values no longer chosen; all of them
// take the new period and value, in one transaction.
//
//     auto form = ZOVViewController::newFromXib<DiscPolicyDataEditViewController>();
//     form->setDiscPolicyData(row);   // a stored row, or a new one with its policy set
//     (DiscPolicyData::setDiscPolicyModel) TopContainerViewController::presentVC(form, true, 2, listScreen);
//
// The form refuses a value that overlaps an active stored value of the same policy ("alertTitleDiscPolicyData"),
// and posts "DiscPolicyData_Notif" after a successful save. Every list reads the database with bound values.
//
// Ownership: the record, the working copy's rows and the period screen are owned; the item search screen is held
// weakly (the form's item owns it). Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "EditTableViewController/EditTableViewController.h"
#include "Filter/FilterViewControllerDelegate.h"
#include "documents/ItemSearchViewControllerDelegate.h"
#include "ns/Date.h"

class DiscPolicyData;
class FilterViewController;
class ItemSearchViewController;

class DiscPolicyDataEditViewController : public EditTableViewController,
                                         public FilterViewControllerDelegate,
                                         public ItemSearchViewControllerDelegate {
public:
    using Rows = std::vector<std::shared_ptr<DiscPolicyData>>;

    static constexpr const char* kUpdateNotificationName = "DiscPolicyData_Notif";
    static constexpr const char* kPeriodColumn = "selectedPeriod";
    static constexpr double kPercentageMaximum = 100;
    static constexpr double kAmountMaximum = 10000;
    // The period screen's custom entry (dates and times).
    static constexpr std::int64_t kCustomPeriodCode = 999;

    DiscPolicyDataEditViewController();
    ~DiscPolicyDataEditViewController() override;

    // ---- The record ----
    // The record the form edits: the caller's before the form is built, the working copy afterwards.
    const std::shared_ptr<DiscPolicyData>& discPolicyData() const { return m_discPolicyData; }
    void setDiscPolicyData(std::shared_ptr<DiscPolicyData> row) { m_discPolicyData = std::move(row); }
    // The stored rows the edited value stands for: its batch, or the row itself (empty for a new value).
    Rows& discPolicyDataMultiSelectionMutableArray() { return m_multiSelection; }
    std::shared_ptr<ItemSearchViewController> itemSearchViewController() const { return m_itemSearch.lock(); }

    // ---- Building ----
    // Configures a dimension item (column dim1 or dim2) from the policy's keyword for that column; other items are
    // left alone.
    void prepareTableViewItem(const ItemPtr& item, bool allowMultipleSelection, bool shouldJoinItemcategoryPerBrand);
    // Replaces the record by a working copy of the first stored row, its multi-value dimension holding the codes of
    // every stored row as an array (never joined into one text: a code may hold ","); nothing while there are no
    // stored rows.
    void createDiscPolicyDataFromDiscPolicyDataMultiSelectionArray();
    // Fills the save list with the rows for the codes of the dimension ("dim1" or "dim2"): stored rows still
    // chosen, new rows for new codes (with their batch and lines), cancelled rows for codes no longer chosen.
    void createDiscPolicyDataForDimCodesArray(const std::vector<std::string>& codes, const std::string& dim);
    // Sets the record's period, enables saving and shows the period on its item.
    void applyPeriodFromDate(const std::optional<ns::Date>& from, const std::optional<ns::Date>& to);

    // ---- Hooks of the form ----
    void postInit() override;
    void buildEditViewController() override;
    // The rows to save; nullopt (nothing saved) for a missing required value or an overlap with a stored value.
    std::optional<std::vector<ModelPtr>> getModelsShouldBeUpdated() override;
    bool shouldBeginUpdateForModel(const ModelPtr& model, bool isDetailModel) override;
    bool editDelegateValueShouldApplyValue(ns::Object* sender, const ns::Value& value, const ns::Value& displayValue,
                                           const std::string& column, const std::shared_ptr<ns::Object>& model,
                                           const ItemPtr& item) override;
    // The item search of a second ITEM dimension opens only once the brand or category of the first is chosen,
    // restricted to it.
    bool editTableViewCellEditViewShouldPresentViewController(EditTableViewCell& cell, ui::View* editView,
                                                              const std::shared_ptr<ui::ViewController>& screen,
                                                              const ItemPtr& item) override;

    // ---- The item search ----
    void itemSearchViewControllerDidCloseSearchWithSelectedItems(
        ItemSearchViewController& search, const std::vector<std::shared_ptr<Item>>& items) override;

    // ---- The period screen ----
    void filterViewControllerDidSelectFilterObject(FilterViewController& filter,
                                                   const ModelDataPickerObject::Ptr& value,
                                                   std::uint64_t section) override;
    bool filterViewControllerShouldApplySelectedValues(FilterViewController& filter,
                                                       const std::vector<ns::Date>& fromTo,
                                                       const ModelDataPickerObject::Ptr& value,
                                                       std::uint64_t section) override;
    void filterViewControllerDidApplyFilterDictionary(FilterViewController& filter, const FilterDictionary& current,
                                                      const FilterDictionary& previous) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<DiscPolicyDataEditViewController> self();
    // The policy's keyword for a dimension column; empty without a policy or keyword.
    std::string keywordForColumn(const std::string& column);
    ItemPtr buildPeriodItem();
    ItemPtr buildValueItem();

    std::shared_ptr<DiscPolicyData> m_discPolicyData;
    std::weak_ptr<ItemSearchViewController> m_itemSearch;
    Rows m_multiSelection;
    std::shared_ptr<FilterViewController> m_periodScreen;
};
