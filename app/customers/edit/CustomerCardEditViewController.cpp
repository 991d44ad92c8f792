#include "customers/edit/CustomerCardEditViewController.h"

#include "EditTableViewController/EditTableViewItem.h"
#include "GeneralClasses/GlobalMethods.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/NotificationCenter.h"
#include "records/AppImageGroups.h"
#include "records/AppNeighbours.h"
#include "records/CustomerCard.h"
#include "records/CustomerModelMethods.h"
#include "records/Store.h"
#include "shell/AppSettings.h"
#include "ui/Keyboard.h"
#include "ui/TextInput.h"

namespace {
// A keyboard whose top moved down by more than this, or that is lower than the next, counts as hidden.
constexpr double kHiddenKeyboardDrop = 50;
constexpr double kHiddenKeyboardHeight = 60;
constexpr double kScanBarHeight = 44;
constexpr double kScanButtonSide = 44;
constexpr std::int64_t kScanTintColor = 6;
}  // namespace

const ns::Class& CustomerCardEditViewController::staticClass() {
    static const ns::Class cls("CustomerCardEditViewController", &EditCustomListViewController::staticClass(), [] {
        return std::static_pointer_cast<ns::Object>(ZOVViewController::newFromXib<CustomerCardEditViewController>());
    });
    return cls;
}
const ns::Class& CustomerCardEditViewController::objectClass() const { return staticClass(); }

namespace {
[[maybe_unused]] const ns::Class& kCustomerCardEditViewControllerRegistered =
    CustomerCardEditViewController::staticClass();

}  // namespace

void CustomerCardEditViewController::addDateAndStoreRows(EditTableViewController& form,
                                                         const std::shared_ptr<ns::Object>& record,
                                                         std::int64_t firstOrder) {
    auto date = EditTableViewItem::initWithColumnName("curdate", record);
    date->setTitle("labelDate");
    date->setLeftImageName("dateImageView", kImageGroupGlobal);
    date->setItemType(EditTableViewItem::kItemTypeDateTime);
    date->setIsDisplayOnly(true);
    date->setOrder(firstOrder);
    form.addCellItem(date, 0);

    auto store = EditTableViewItem::initWithColumnName("curstore", record);
    store->setTitle("labelStore");
    if (auto image = CustomerModelMethods::getImageNameForFieldIdentifier("curstore"))
        store->setLeftImageName(*image, AppImageGroups::kCustomer);
    store->setIsDisplayOnly(true);
    store->setOrder(firstOrder + 1);
    const ns::Value code = record->valueForKey("curstore");
    if (code.isString()) store->applyDisplayValue(EditDisplayValue(Store::getDescrForStoreCode(code.stringValue())));
    form.addCellItem(store, 0);
}

void CustomerCardEditViewController::buildEditViewController() {
    EditCustomListViewController::buildEditViewController();
    auto record = model();
    if (!record) return;
    auto row = editTableViewItem();
    auto number = EditTableViewItem::initWithColumnName("cardnumber", record);
    number->setTitle("labelCardNumber");
    if (auto image = CustomerModelMethods::getImageNameForFieldIdentifier("cards"))
        number->setLeftImageName(*image, AppImageGroups::kCustomer);
    number->setIsDisplayOnly(row && row->isDisplayOnly());
    number->setLimit(kCardNumberLimit);
    number->setOrder(1);
    addCellItem(number, 0);
    addDateAndStoreRows(*this, record, 2);
}

void CustomerCardEditViewController::viewDidAppear(bool animated) {
    EditCustomListViewController::viewDidAppear(animated);
    // The rows are made by the layout that follows the reload of the appearance: lay out first.
    view()->layoutIfNeeded();
    if (auto number = getItemForColumn("cardnumber", model())) number->checkAndGetFocus();
}

ns::Value CustomerCardEditViewController::displayValue() {
    auto card = std::dynamic_pointer_cast<CustomerCard>(model());
    if (!card) return {};
    return card->valueForKey("cardnumber");
}

void CustomerCardEditViewController::barcodeScannerViewControllerDidOutputWithMetadataObjects(
    ns::Object*, const std::vector<std::string>& texts) {
    if (texts.empty()) return;
    auto number = getItemForColumn("cardnumber", model());
    if (!number || !number->isEditable()) return;
    number->applyColumnValueWithDisplayValue(ns::Value(texts.front()), EditDisplayValue(texts.front()));
    number->refreshView();
}

// ---- Barcode ----

std::shared_ptr<ui::View> CustomerCardEditViewController::editedNumberField() const {
    auto field = selectedTextEditView();
    if (!field || !field->isFirstResponder() || !dynamic_cast<ui::TextInput*>(field.get())) return nullptr;
    return field;
}

void CustomerCardEditViewController::keyboardWillShow(const ns::Notification& notification) {
    EditCustomListViewController::keyboardWillShow(notification);
    auto field = editedNumberField();
    if (!field) return;
    auto input = dynamic_cast<ui::TextInput*>(field.get());
    const auto begin =
        ui::rectFromValue(notification.userInfo.objectForKey(ns::Value(ui::UIKeyboardFrameBeginUserInfoKey)));
    const auto end =
        ui::rectFromValue(notification.userInfo.objectForKey(ns::Value(ui::UIKeyboardFrameEndUserInfoKey)));
    if (!begin || !end) return;
    if (end->minY() - begin->minY() > kHiddenKeyboardDrop || end->height() < kHiddenKeyboardHeight) {
        keyboardDidHide(notification);
        return;
    }
    if (input->inputAccessoryView() || !GlobalMethods::isIphoneDevice() || AppSettings::cameraStatus() == 0) return;
    auto bar = ui::View::create<ZOVView>(ui::Rect(0, 0, view()->bounds().width(), kScanBarHeight));
    bar->setBackgroundColor(ui::Color::clearColor());
    auto button = ui::View::create<ZOVButton>(ui::Rect(0, 0, kScanButtonSide, kScanButtonSide));
    button->applyThemeImageName(std::string("scanBarcodeButton"), AppImageGroups::kTransactions, std::nullopt,
                                ui::ControlStateNormal, true, UIColorSkin::getColorThemeNameForIndex(kScanTintColor),
                                kColorCategoryBack);
    std::weak_ptr<CustomerCardEditViewController> weak =
        std::static_pointer_cast<CustomerCardEditViewController>(shared_from_this());
    button->addAction(
        [weak](ui::Control& sender, ui::Event*) {
            if (auto self = weak.lock()) self->didScannerButtonTapped(sender.shared_from_this());
        },
        ui::ControlEventTouchUpInside);
    bar->addSubview(button);
    input->setInputAccessoryView(bar);
    input->reloadInputViews();
}

void CustomerCardEditViewController::didScannerButtonTapped(const std::shared_ptr<ns::Object>&) {
    auto field = editedNumberField();
    if (!field) return;
    auto input = dynamic_cast<ui::TextInput*>(field.get());
    if (input->inputView()) {
        input->setKeyboardType(ui::KeyboardType::Default);
        input->setInputView(nullptr);
        m_scanner = {};
    } else if (auto scanner = BarcodeScannerInterface::newScanner(); scanner.screen) {
        scanner.interface->setBarcodeDelegate(
            std::static_pointer_cast<CustomerCardEditViewController>(shared_from_this()));
        input->setInputView(scanner.screen->view());
        input->setKeyboardType(ui::KeyboardType::ASCIICapable);
        m_scanner = scanner;
    }
    input->reloadInputViews();
}

void CustomerCardEditViewController::checkAndHideKeyboard() {
    if (auto field = selectedTextEditView()) {
        if (auto input = dynamic_cast<ui::TextInput*>(field.get())) {
            if (field->isFirstResponder() && input->keyboardType() != ui::KeyboardType::ASCIICapable) {
                input->setKeyboardType(ui::KeyboardType::ASCIICapable);
                input->reloadInputViews();
            }
            input->setInputView(nullptr);
            m_scanner = {};
        }
    }
    EditCustomListViewController::checkAndHideKeyboard();
}
