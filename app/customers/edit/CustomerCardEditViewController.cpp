/*
 * Edits one card: a number row that takes focus when the screen appears, above read-only date and
 * store rows. Typed and scanned numbers pass the same check before they reach the record, and a
 * refusal appears on the number's cell. On an iPhone with the camera enabled, the keyboard gets a
 * bar whose button swaps the keyboard for a live scanner and back. The field's input view tells
 * which of the two is showing, and m_scanner is filled and emptied together with it.
 */
#include "customers/edit/CustomerCardEditViewController.h"

#include "EditTableViewController/EditTableViewCell.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "GeneralClasses/GlobalMethods.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/NotificationCenter.h"
#include "ns/Strings.h"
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
// The field's message for a number with characters a card number cannot hold.
constexpr const char* kInvalidNumberMessage = "messageEditInvalidValue";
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

// Adds two display-only rows to any form, at firstOrder and the position after it; a firstOrder of
// 2 gives orders 2 and 3. The record must not be null, since its store code is read directly.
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
    // The row stays bound to the store code in the record but shows the store's description.
    // Without a text code no display value is set here.
    if (code.isString()) store->applyDisplayValue(EditDisplayValue(Store::getDescrForStoreCode(code.stringValue())));
    form.addCellItem(store, 0);
}

void CustomerCardEditViewController::buildEditViewController() {
    EditCustomListViewController::buildEditViewController();
    auto record = model();
    // Without a record there is nothing to bind rows to, so only what the base class built
    // remains.
    if (!record) return;
    auto row = editTableViewItem();
    auto number = EditTableViewItem::initWithColumnName("cardnumber", record);
    number->setTitle("labelCardNumber");
    if (auto image = CustomerModelMethods::getImageNameForFieldIdentifier("cards"))
        number->setLeftImageName(*image, AppImageGroups::kCustomer);
    // The number is locked when the row that opened this screen is display-only; with no such row
    // it stays editable.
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
    // Gives nil for a record of another type, not just for a missing one.
    auto card = std::dynamic_pointer_cast<CustomerCard>(model());
    if (!card) return {};
    return card->valueForKey("cardnumber");
}

// Takes the first text of a scan and ignores the rest. The number goes through refusalOfNumber
// here because it is written straight to the item instead of being typed into the cell.
void CustomerCardEditViewController::barcodeScannerViewControllerDidOutputWithMetadataObjects(
    ns::Object*, const std::vector<std::string>& texts) {
    if (texts.empty()) return;
    auto number = getItemForColumn("cardnumber", model());
    // A scan must not change a locked number, so it is dropped without a message.
    if (!number || !number->isEditable()) return;
    const std::string& scanned = texts.front();
    if (std::optional<std::string> refusal = refusalOfNumber(scanned, *number)) {
        // The message needs a cell on screen; the refused number is discarded whether or not one
        // is found.
        if (auto cell = visibleCellOfItem(number)) cell->showAutoHideAlertLabelWithTitle(*refusal, ns::Value());
        return;
    }
    number->applyColumnValueWithDisplayValue(ns::Value(scanned), EditDisplayValue(scanned));
    // The value was set on the item, not in the text field, so the row has to be redrawn to show
    // it.
    number->refreshView();
}

bool CustomerCardEditViewController::editDelegateValueShouldApplyValue(ns::Object* sender, const ns::Value& value,
                                                                       const ns::Value& displayValue,
                                                                       const std::string& column,
                                                                       const std::shared_ptr<ns::Object>& record,
                                                                       const std::shared_ptr<EditTableViewItem>& item) {
    // A refusal by the base class is final; the number check only adds to it.
    if (!EditCustomListViewController::editDelegateValueShouldApplyValue(sender, value, displayValue, column, record,
                                                                         item))
        return false;
    // Other columns and values that are not text, such as nil, are accepted without the number
    // check.
    if (column != "cardnumber" || !item || !value.isString()) return true;
    const std::optional<std::string> refusal = refusalOfNumber(value.stringValue(), *item);
    if (!refusal) return true;
    // The message is shown only when the sender is a cell, but the value is refused for any
    // sender.
    if (auto cell = dynamic_cast<EditTableViewCell*>(sender))
        cell->showAutoHideAlertLabelWithTitle(*refusal, ns::Value());
    return false;
}

// Returns the message to show, or nullopt when the number is acceptable. Encoding and forbidden
// characters are tested first, then the item's own validation, which sees only well-formed text.
std::optional<std::string> CustomerCardEditViewController::refusalOfNumber(const std::string& number,
                                                                           EditTableViewItem& item) {
    if (!ns::isWellFormedUtf8(number)) return std::string(kInvalidNumberMessage);
    const std::u16string units = ns::toUtf16(number);
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        // Joins a surrogate pair into one code point so the sets are asked about the real
        // character: D83D DE00 becomes 0x10000 + 0xF400 + 0x200 = 0x1F600. The UTF-8 check above
        // ensures that a high surrogate is followed by its low one; the extra increment steps over
        // it.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size())
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        if (ns::characterSetContains(ns::CharacterSet::controlCharacters, c) ||
            ns::characterSetContains(ns::CharacterSet::newlines, c))
            return std::string(kInvalidNumberMessage);
    }
    return EditTableViewItem::validationMessageForNewText(number, item);
}

// Finds the cell by the identity of its item among the cells now on screen; the result is null
// when the row is scrolled away or there is no table.
std::shared_ptr<EditTableViewCell> CustomerCardEditViewController::visibleCellOfItem(
    const std::shared_ptr<EditTableViewItem>& item) const {
    auto table = editTableView();
    if (!table || !item) return nullptr;
    for (const auto& visible : table->visibleCells())
        if (auto cell = std::dynamic_pointer_cast<EditTableViewCell>(visible);
            cell && cell->editTableViewItem() == item)
            return cell;
    return nullptr;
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
    // The show notification can also report a keyboard that is leaving. A top going from 400 to
    // 460 moves down 60, more than 50, and is treated as hidden; so is an end height of 50, below
    // 60.
    if (end->minY() - begin->minY() > kHiddenKeyboardDrop || end->height() < kHiddenKeyboardHeight) {
        keyboardDidHide(notification);
        return;
    }
    // An existing accessory view means the bar is already in place, so repeated notifications add
    // no second one.
    if (input->inputAccessoryView() || !GlobalMethods::isIphoneDevice() || AppSettings::cameraStatus() == 0) return;
    auto bar = ui::View::create<ZOVView>(ui::Rect(0, 0, view()->bounds().width(), kScanBarHeight));
    bar->setBackgroundColor(ui::Color::clearColor());
    auto button = ui::View::create<ZOVButton>(ui::Rect(0, 0, kScanButtonSide, kScanButtonSide));
    button->applyThemeImageName(std::string("scanBarcodeButton"), AppImageGroups::kTransactions, std::nullopt,
                                ui::ControlStateNormal, true, UIColorSkin::getColorThemeNameForIndex(kScanTintColor),
                                kColorCategoryBack);
    // The field holds the bar, the bar its button and the button this action; a strong pointer
    // here would let the screen keep itself alive.
    std::weak_ptr<CustomerCardEditViewController> weak =
        std::static_pointer_cast<CustomerCardEditViewController>(shared_from_this());
    button->addAction(
        [weak](ui::Control& sender, ui::Event*) {
            if (auto self = weak.lock()) self->didScannerButtonTapped(sender.shared_from_this());
        },
        ui::ControlEventTouchUpInside);
    bar->addSubview(button);
    input->setInputAccessoryView(bar);
    // A keyboard already coming up picks up the new bar only after its input views are reloaded.
    input->reloadInputViews();
}

// Works as a toggle: an input view on the field means the scanner is showing, so the tap brings
// the keyboard back; otherwise a scanner is started. When no scanner screen can be made, the
// keyboard stays.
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
        // Keeps the scanner for as long as its view serves as the field's input view; the other
        // branch releases it.
        m_scanner = scanner;
    }
    input->reloadInputViews();
}

// Takes the scanner off the field and releases it before the base class hides the keyboard. With
// the input view cleared, the next tap on the scan button starts a new scanner instead of closing
// an old one.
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
