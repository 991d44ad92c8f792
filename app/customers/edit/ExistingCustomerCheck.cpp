/*
 * Looks up the customers that hold a field's value without blocking the main thread, keeps the
 * outcome per column and turns it into an icon, a list and a question. check() copies the column
 * and value, runs the search on the global queue and returns to the main queue, where record()
 * stores the entry if the field still holds that value. shouldShowForItem() and resultsForColumn()
 * read those entries, while the static functions keep nothing and work on the cell, form or list
 * handed to them.
 */
#include "customers/edit/ExistingCustomerCheck.h"

#include "EditTableViewController/EditTableViewCell.h"
#include "EditTableViewController/EditTableViewController.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "ModelDataPicker/ModelDataPicker.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "TableCollectionView/TableCollectionView.h"
#include "ZOVClasses/AlertControllerMethods.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVTextField.h"
#include "customers/CustomerHelpers.h"
#include "ns/Dispatch.h"
#include "records/Customer.h"

namespace {

using customerhelpers::isEmptyValue;

}  // namespace

void ExistingCustomerCheck::check(const ItemPtr& item, const std::shared_ptr<void>& owner, Search search,
                                  std::function<void(const ItemPtr&)> recorded) {
    if (!item) return;
    // Column and value are copied here, so the background block works on its own copies and does
    // not read the item while the user types.
    const std::string column = item->columnName();
    const ns::Value value = item->getColumnValue();
    std::weak_ptr<ExistingCustomerCheck> weakSelf = weak_from_this();
    std::weak_ptr<void> weakOwner = owner;
    std::weak_ptr<EditTableViewItem> weakItem = item;
    // Raised before the block is queued and lowered on the main queue, so a check counts as
    // running from this call until its outcome has come back.
    ++m_running;
    ns::dispatchAsync(ns::globalQueue(), [weakSelf, weakOwner, weakItem, column, value, search = std::move(search),
                                          recorded = std::move(recorded)]() mutable {
        std::vector<CustomerPtr> results;
        // If the form has already ended the search is skipped, but the block still goes back to
        // the main queue so that the count is lowered.
        std::shared_ptr<void> held = weakOwner.lock();
        // A value that is no text, or an empty one, is not searched, yet it is still recorded with
        // no customers and so replaces what the column held.
        if (held && search && value.isString() && !value.stringValue().empty()) results = search(value);
        // The form is let go on the main queue only, where screens end.
        ns::dispatchAsync(ns::mainQueue(), [held = std::move(held), weakSelf, weakItem, column, value, results,
                                            recorded = std::move(recorded)] {
            auto check = weakSelf.lock();
            if (!check) return;
            // Lowered ahead of the out-of-date test below, or each outdated check would stay
            // counted as running.
            --check->m_running;
            auto item = weakItem.lock();
            // A check made for a value the field no longer holds is out of date: a newer check of the field's
            // current value decides, whichever finishes first.
            if (!item || !EditTableViewItem::isValueEqualWithValue(item->getColumnValue(), value)) return;
            // Recorded before the callback, so that a callback asking shouldShowForItem() sees the
            // new entry.
            check->record(column, value, results);
            if (recorded) recorded(item);
        });
    });
}

void ExistingCustomerCheck::record(const std::string& column, const ns::Value& value,
                                   const std::vector<CustomerPtr>& results) {
    // Null customers are left out: two customers and one null give a list of two.
    ns::Array found;
    for (const auto& each : results)
        if (each) found.push_back(ns::Value(std::static_pointer_cast<ns::Object>(each)));
    ns::Dictionary entry;
    entry.emplace(ns::Value(kResultsKey), ns::Value(found));
    if (!isEmptyValue(value)) entry.emplace(ns::Value(kValueKey), value);
    m_entries.insert_or_assign(ns::Value(column), ns::Value(entry));
}

// The field's current value is not compared here, so the customers may belong to a value since
// replaced; shouldShowForItem() makes that comparison.
ns::Array ExistingCustomerCheck::resultsForColumn(const std::string& column) const {
    auto found = m_entries.find(ns::Value(column));
    if (found == m_entries.end() || !found->second.isDictionary()) return {};
    const ns::Value results = found->second.objectForKey(ns::Value(kResultsKey));
    return results.isArray() ? results.array() : ns::Array{};
}

bool ExistingCustomerCheck::shouldShowForItem(const ItemPtr& item) const {
    if (!item) return false;
    auto found = m_entries.find(ns::Value(item->columnName()));
    if (found == m_entries.end() || !found->second.isDictionary()) return false;
    const ns::Value& entry = found->second;
    const ns::Value checked = entry.objectForKey(ns::Value(kValueKey));
    const ns::Value results = entry.objectForKey(ns::Value(kResultsKey));
    // An entry for "600" with one customer shows the icon while the field holds "600"; once it
    // holds "6001" the answer is false until a check of "6001" is recorded.
    if (isEmptyValue(checked) || !results.isArray() || results.array().empty()) return false;
    const ns::Value current = item->getColumnValue();
    return !isEmptyValue(current) && EditTableViewItem::isValueEqualWithValue(current, checked);
}

void ExistingCustomerCheck::applyIcon(EditTableViewCell& cell, bool applies, bool show) {
    auto field = cell.editTextField();
    if (!field) return;
    auto button = field->getRightButton();
    if (!button) {
        // `applies` is not looked at while there is no button, so the caller must pass `show` as
        // false where the check does not apply.
        if (!show) return;
        field->applyRightButtonImageName(std::string(kIconImageName), kIconImageGroup, ui::ControlStateNormal,
                                         std::string(kIconColorName), 1);
        return;
    }
    if (applies)
        button->setAlpha(show ? 1 : 0);
    else
        field->rightButtonEnabled(false);
}

void ExistingCustomerCheck::refreshIconOfItem(EditTableViewController& form, const ItemPtr& item,
                                              const std::function<void(EditTableViewCell&)>& apply) {
    if (!item) return;
    // The section is compared first because the index path is looked up in the active table, which
    // stands for the selected section.
    if (item->section() == form.selectedSection() && item->indexPath()) {
        if (auto table = form.getActiveEditTableView()) {
            if (auto cell =
                    std::dynamic_pointer_cast<EditTableViewCell>(table->cellForRowAtIndexPath(*item->indexPath())))
                apply(*cell);
            // Leaves even when the row has no visible cell: there is then nothing on screen to
            // change, and no pages are reloaded.
            return;
        }
    }
    if (auto paged = form.editTableCollectionView()) paged->reloadVisibleTables();
}

std::shared_ptr<ModelDataPickerTableViewController> ExistingCustomerCheck::newListOfCustomers(
    const ns::Array& results, const std::shared_ptr<ModelDataPickerViewControllerDelegate>& delegate,
    const std::string& language) {
    auto list = ZOVViewController::newFromXib<ModelDataPickerTableViewController>();
    if (!list) return nullptr;
    list->setShouldShowHideSearchForResultsCount(true);
    list->setModelDataPickerDelegate(delegate);
    auto picker = ModelDataPicker::initWithPickerClassName(&Customer::staticOrmClass(), results);
    picker->setCellHeight(kListRowHeight);
    picker->setNavigationTitle(kListTitle);
    picker->setCellIdentifier(std::string(kListCellIdentifier));
    list->setModelDataPicker(picker);
    list->updateLanguage(language);
    return list;
}

void ExistingCustomerCheck::askToSelect(ModelDataPickerViewController& list, const ns::Array& proposed,
                                        const std::shared_ptr<AlertControllerMethodsDelegate>& delegate) {
    // With nobody proposed the question is still asked, with a null customer as its user info.
    std::shared_ptr<ns::Object> first;
    if (!proposed.empty()) first = proposed.front().objectAs<ns::Object>();
    auto screen = std::dynamic_pointer_cast<ui::ViewController>(list.shared_from_this());
    auto alert = AlertControllerMethods::showAlert(kAlertKindYesNo, kSelectAlertTitle, kSelectAlertMessage,
                                                   kAlertActionTypeNo, screen, {}, first, kSelectAlertTag);
    if (alert) alert->setDelegate(delegate);
}
