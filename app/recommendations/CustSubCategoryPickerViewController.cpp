/*
 * Adapts the general picker list in two places: it gives each main-table row of the expected type
 * a link back to this screen, and it makes Back deliver the selection before the screen leaves the
 * navigation stack.
 */
#include "recommendations/CustSubCategoryPickerViewController.h"

#include <algorithm>

#include "ZOVClasses/ZOVTableView.h"
#include "recommendations/CustomerSubCategoriesTableViewCell.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"

namespace {
[[maybe_unused]] const ns::Class& kCustSubCategoryPickerViewControllerRegistered =
    CustSubCategoryPickerViewController::staticClass();
}  // namespace

std::shared_ptr<ui::TableViewCell> CustSubCategoryPickerViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, ns::IndexPath indexPath) {
    auto cell = ModelDataPickerTableViewController::tableViewCellForRowAtIndexPath(table, indexPath);
    auto row = std::dynamic_pointer_cast<CustomerSubCategoriesTableViewCell>(cell);
    // Other cell types, and rows of any other table, pass through unchanged.
    if (row && &table == modelDataTableView().get())
        row->setCustSubCategoryPickerViewController(
            std::static_pointer_cast<CustSubCategoryPickerViewController>(shared_from_this()));
    return cell;
}

void CustSubCategoryPickerViewController::didBackButtonTapped(const std::shared_ptr<ns::Object>&) {
    auto nav = navigationController();
    if (!nav || hideNavBar()) return;
    // Keeps the screen alive through didSelectItems(), whose receiver may remove it from the
    // stack.
    auto self = std::static_pointer_cast<CustSubCategoryPickerViewController>(shared_from_this());
    didSelectItems();
    const auto& stack = nav->viewControllers();
    // The stack is checked after the selection is delivered: popping removes whatever is on top,
    // so if this screen had already gone, another one would be lost.
    if (std::find(stack.begin(), stack.end(), self) != stack.end()) nav->popViewControllerAnimated(false);
}

const ns::Class& CustSubCategoryPickerViewController::staticClass() {
    static const ns::Class cls("CustSubCategoryPickerViewController",
                               &ModelDataPickerTableViewController::staticClass(),
                               [] { return ZOVViewController::newFromXib<CustSubCategoryPickerViewController>(); });
    return cls;
}
const ns::Class& CustSubCategoryPickerViewController::objectClass() const { return staticClass(); }
