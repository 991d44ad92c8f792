// EditTableViewCell: the alert line (input and validation messages), the highlight of the edit part, and the
// cell's theme.
#include "EditTableViewController/EditTableViewCell.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/Strings.h"

std::string EditTableViewCell::getValidationMessageForItem(const ItemPtr& item) {
    std::string message;
    if (auto values = valueDelegate(); values && item)
        message =
            values->editDelegateValueValidationMessageForColumn(this, item->columnName(), item->getMainModel(), item);
    return ns::isBlank(message) ? kDefaultValidationMessage : message;
}

void EditTableViewCell::showAlertLabelWithTitle(const std::string& key, const ns::Value& value) {
    showAlertLabelWithTitle(key, value, false, true);
}

void EditTableViewCell::showAutoHideAlertLabelWithTitle(const std::string& key, const ns::Value& value) {
    showAlertLabelWithTitle(key, value, true, true);
}

void EditTableViewCell::showAlertLabelWithTitle(const std::string& key, const ns::Value& value, bool, bool animated) {
    auto main = getParentCell();
    if (auto label = main->alertLabel()) {
        auto item = editTableViewItem();
        label->applyTranslationKey(key, item ? item->getCurrentLanguage() : std::string());
    }
    main->showAlertLabel(true, value, animated);
}

void EditTableViewCell::showAlertLabel(bool show, const ns::Value&, bool) {
    auto main = getParentCell();
    if (auto alert = main->alertView()) alert->setAlpha(show ? 1 : 0);
    if (auto title = main->titleLabel()) title->setAlpha(show ? 0 : 1);
}

void EditTableViewCell::hideAlertWithAnimation(bool animated) { showAlertLabel(false, ns::Value(), animated); }

void EditTableViewCell::autoHideAlertLabel() { hideAlertWithAnimation(true); }

void EditTableViewCell::applyErrorColorName(const std::string&) {}

void EditTableViewCell::showMainEditViewHighlight(bool) {}

void EditTableViewCell::applySkin() {
    if (!editTableViewItem()) {
        ZOVTableViewCell::applySkin();
        if (auto alert = alertView()) alert->setAlpha(0);
        if (auto picker = pickerView()) picker->setAlpha(0);
        setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    }
}

void EditTableViewCell::editTableViewItemShowAlert(EditTableViewItem& item, const std::optional<std::string>& key,
                                                   const ns::Value& value, bool autoHide) {
    if (&item != editTableViewItem().get()) return;
    if (!key || ns::isBlank(*key)) {
        hideAlertWithAnimation(true);
        return;
    }
    showAlertLabelWithTitle(*key, value, autoHide, true);
}
