// ExistingCustomerCheck: the search for existing customers that already hold a value typed into a form's field, as
// the customer edit form runs it for a new customer's mobile, e-mail and code and the customer picker runs it for
// the anonymous customer's mobile. It keeps one entry per column ("results": the customers found, "value": the value
// they were found for), marks the field with the duplicate icon while the field still holds that value, builds the
// list of the customers found and asks before one of them is taken. What happens to a customer the user takes is
// the form's own business.
//
//     auto check = ExistingCustomerCheck::create();                       // one per form, kept by the form
//     check->check(item, form, [weakForm](const ns::Value& value) {       // the search runs on a background queue
//         auto f = weakForm.lock();
//         return f ? f->searchFor(value) : std::vector<std::shared_ptr<Customer>>{};
//     }, [form](const ItemPtr& item) { form->refreshIconOf(item); });     // on the main queue, once recorded
//     bool shown = applies && check->shouldShowForItem(item);
//     ExistingCustomerCheck::applyIcon(*cell, applies, shown);
//
// A check is recorded only while the field still holds the value it was made for: a check of a value the user has
// since replaced is out of date, whichever of several running checks finishes first. A search that fails counts as
// one without results.
//
// Ownership: a form owns its check (shared, so that a running search can tell whether it is still wanted); a search
// keeps the form it runs for alive until its result is back on the main queue, where the form may then end.
// Threads: main thread, except the search given to check(), which runs on a global background queue.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ns/Value.h"

class AlertControllerMethodsDelegate;
class Customer;
class EditTableViewCell;
class EditTableViewController;
class EditTableViewItem;
class ModelDataPickerTableViewController;
class ModelDataPickerViewController;
class ModelDataPickerViewControllerDelegate;

class ExistingCustomerCheck : public std::enable_shared_from_this<ExistingCustomerCheck> {
public:
    using CustomerPtr = std::shared_ptr<Customer>;
    using ItemPtr = std::shared_ptr<EditTableViewItem>;
    // Finds the customers holding the value; runs on a background queue.
    using Search = std::function<std::vector<CustomerPtr>(const ns::Value& value)>;

    // The keys of an entry.
    static constexpr const char* kResultsKey = "results";
    static constexpr const char* kValueKey = "value";
    // The duplicate icon: its image, image group and tint (a colour of category 1).
    static constexpr const char* kIconImageName = "customerEditDuplicateIcon";
    static constexpr std::int64_t kIconImageGroup = 90;
    static constexpr const char* kIconColorName = "errorLabelColor";
    // The list of the customers found.
    static constexpr double kListRowHeight = 100;
    static constexpr const char* kListTitle = "labelSelectCustomer";
    static constexpr const char* kListCellIdentifier = "CustomerSearchTableViewCell";
    // The question asked before a listed customer is taken (a Yes/No alert, No by default).
    static constexpr const char* kSelectAlertTitle = "alertTitleShouldSelectCustomer";
    static constexpr const char* kSelectAlertMessage = "alertMessageShouldSelectCustomer";
    static constexpr std::uint64_t kSelectAlertTag = 0;

    static std::shared_ptr<ExistingCustomerCheck> create() { return std::make_shared<ExistingCustomerCheck>(); }

    // Per column: {"results": customers found, "value": the value they were found for (absent for an empty one)}.
    ns::Dictionary& entries() { return m_entries; }
    const ns::Dictionary& entries() const { return m_entries; }
    // How many searches are running.
    int running() const { return m_running; }

    // Searches the item's current value: a non-empty text is searched, anything else finds nobody. `owner` (the
    // form) is kept alive while the search runs. On the main queue the entry is recorded under the item's column,
    // only while the item still holds that value, and then `recorded` is told.
    void check(const ItemPtr& item, const std::shared_ptr<void>& owner, Search search,
               std::function<void(const ItemPtr&)> recorded);
    // Replaces the column's entry.
    void record(const std::string& column, const ns::Value& value, const std::vector<CustomerPtr>& results);
    // The customers of the column's entry (empty when none).
    ns::Array resultsForColumn(const std::string& column) const;
    // Whether the column's entry has customers and was made for the item's current value (not empty).
    bool shouldShowForItem(const ItemPtr& item) const;

    // The icon of the cell's text field (nothing without one). Without a right button the icon is put there when
    // it is to show; an existing right button is shown or made transparent where the check applies, and disabled
    // where it does not.
    static void applyIcon(EditTableViewCell& cell, bool applies, bool show);
    // Hands the item's visible cell to `apply`: the cell in the form's active table when the item is on the
    // selected section and has a row; otherwise the form's pages reload their visible rows (which apply the icon
    // as they load).
    static void refreshIconOfItem(EditTableViewController& form, const ItemPtr& item,
                                  const std::function<void(EditTableViewCell&)>& apply);
    // The list of the customers found, one customer row each, its search field only for enough rows.
    static std::shared_ptr<ModelDataPickerTableViewController> newListOfCustomers(
        const ns::Array& results, const std::shared_ptr<ModelDataPickerViewControllerDelegate>& delegate,
        const std::string& language);
    // Asks over the list whether to take the first proposed customer (the alert's user info); the answer goes to
    // `delegate` under kSelectAlertTitle.
    static void askToSelect(ModelDataPickerViewController& list, const ns::Array& proposed,
                            const std::shared_ptr<AlertControllerMethodsDelegate>& delegate);

private:
    ns::Dictionary m_entries;
    int m_running{0};
};
