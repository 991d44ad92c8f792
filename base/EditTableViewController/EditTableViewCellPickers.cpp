// EditTableViewCell: inline pickers, selection lists, date pickers, the keypad and the switch.
#include "DataPicker/NumPadViewController.h"
#include "EditTableViewController/EditTableViewCell.h"
#include "EditTableViewController/EditTableViewItem.h"

void EditTableViewCell::openPicker() {}

void EditTableViewCell::showPickerViews() {}

void EditTableViewCell::checkAndShowDatePickerView() {}

void EditTableViewCell::checkAndShowNumPickerView() {}

void EditTableViewCell::addCustomPickerView(const std::shared_ptr<ui::View>&, const std::optional<ns::Dictionary>&) {}

void EditTableViewCell::prepareViewToOpenPicker(bool) {}

void EditTableViewCell::checkDatePickerType() {}

void EditTableViewCell::loadDatePickerValues() {}

void EditTableViewCell::loadValuesForDatePickerViewController(const std::shared_ptr<DatePickerViewController>&,
                                                              std::uint64_t) {}

std::shared_ptr<DatePickerViewController> EditTableViewCell::datePickerViewController() {
    return m_datePickerViewController;
}

std::shared_ptr<DatePickerViewController> EditTableViewCell::getDatePickerViewController() {
    return m_datePickerViewController;
}

std::shared_ptr<NumPadViewController> EditTableViewCell::numPadViewController() {
    auto item = editTableViewItem();
    return item && item->isNumPicker() ? item->numPadViewController() : nullptr;
}

void EditTableViewCell::presentList(const std::shared_ptr<ui::ViewController>&, ui::View*) {}

void EditTableViewCell::didSwitchTapped(ui::TapGestureRecognizer*) {}

std::optional<double> EditTableViewCell::editTableViewItemGetNewRowHeight(EditTableViewItem&, double proposed) {
    return proposed;
}

void EditTableViewCell::editTableViewItemDidPickerOpened(EditTableViewItem&, bool, bool) {}

std::optional<bool> EditTableViewCell::datePickerViewShouldApplyValue(DatePickerView&, const ns::Value&,
                                                                      const std::optional<std::string>&) {
    return false;
}

bool EditTableViewCell::datePickerViewValidateValue(DatePickerView&, const ns::Value&,
                                                    const std::optional<std::string>&) {
    return true;
}

bool EditTableViewCell::datePickerViewDidApplyValue(DatePickerView&, const ns::Value&,
                                                    const std::optional<std::string>&) {
    return true;
}

std::optional<bool> EditTableViewCell::modelDataPickerViewControllerShouldSelectItemsArray(
    ModelDataPickerViewController&, const ns::Array&) {
    return false;
}

void EditTableViewCell::didModelDataPickerDoneButtonTappedWithSelectedItemsArray(ModelDataPickerViewController&,
                                                                                 ns::Array) {}
