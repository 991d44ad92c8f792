/*
 * Shows a customer's cards as list rows titled by their numbers and decides whether a number typed
 * for one of them is accepted. New cards are entered on a separate card screen created when the
 * list loads; a value handed back passes the base class first, then a comparison with the list's
 * other cards, then the local card table. Every step reads numbers through one helper, so a
 * missing or non-text number counts as empty throughout.
 */
#include "customers/edit/CustomerCardDetailViewController.h"

#include "EditTableViewController/EditTableViewItem.h"
#include "ZOVClasses/AlertControllerMethods.h"
#include "customers/edit/CustomerCardEditViewController.h"
#include "records/CustomerCard.h"

const ns::Class& CustomerCardDetailViewController::staticClass() {
    static const ns::Class cls("CustomerCardDetailViewController",
                               &CustomerEditDetailTableViewController::staticClass(), [] {
                                   return std::static_pointer_cast<ns::Object>(
                                       ZOVViewController::newFromXib<CustomerCardDetailViewController>());
                               });
    return cls;
}
const ns::Class& CustomerCardDetailViewController::objectClass() const { return staticClass(); }

namespace {
// Forces the class object to be made during static initialisation instead of at the first call of
// staticClass().
[[maybe_unused]] const ns::Class& kCustomerCardDetailViewControllerRegistered =
    CustomerCardDetailViewController::staticClass();

// Gives an empty string for a null record as well as for a value that is not a string, so callers
// need only test for empty.
std::string cardNumberOf(const std::shared_ptr<ns::Object>& record) {
    if (!record) return {};
    const ns::Value value = record->valueForKey("cardnumber");
    return value.isString() ? value.stringValue() : std::string();
}
}  // namespace

void CustomerCardDetailViewController::viewDidLoad() {
    CustomerEditDetailTableViewController::viewDidLoad();
    // A card screen set before loading is kept; only an empty slot gets the default one, in this
    // list's language.
    if (!customEditViewController()) {
        auto screen = ZOVViewController::newFromXib<CustomerCardEditViewController>();
        screen->updateLanguage(currentLanguage());
        setCustomEditViewController(screen);
    }
}

EditDetailTableViewController::ItemPtr CustomerCardDetailViewController::getNewDetailItem() {
    auto item = CustomerEditDetailTableViewController::getNewDetailItem();
    if (item) item->setTitle("labelAddNewCard");
    return item;
}

void CustomerCardDetailViewController::prepareDetailItemWith(const ItemPtr& item) {
    CustomerEditDetailTableViewController::prepareDetailItemWith(item);
    // Set after the base class has prepared the row, so the card number is the title that stays.
    if (item) item->setTitle(cardNumberOf(item->getMainModel()));
}

ns::Value CustomerCardDetailViewController::displayValue() {
    auto item = editTableViewItem();
    if (!item) return {};
    std::string joined;
    for (const auto& card : item->getFinalDetailModelsArray()) {
        const std::string number = cardNumberOf(card);
        // Cards without a number leave no stray separator: "100", "" and "200" give "100, 200".
        if (number.empty()) continue;
        if (!joined.empty()) joined += ", ";
        joined += number;
    }
    return joined.empty() ? ns::Value() : ns::Value(joined);
}

bool CustomerCardDetailViewController::editDelegateValueShouldApplyValue(ns::Object* sender, const ns::Value& value,
                                                                         const ns::Value& displayValue,
                                                                         const std::string& column,
                                                                         const std::shared_ptr<ns::Object>& record,
                                                                         const ItemPtr& item) {
    if (!CustomerEditDetailTableViewController::editDelegateValueShouldApplyValue(sender, value, displayValue, column,
                                                                                  record, item))
        return false;
    const std::string number = value.isString() ? value.stringValue() : std::string();
    bool duplicate = false;
    if (auto list = editTableViewItem(); list && !number.empty()) {
        for (const auto& card : list->getFinalDetailModelsArray()) {
            // The card being edited is skipped by identity, so confirming its own number again is
            // no duplicate. The others are compared as exact text: "0012" and "12" are different
            // numbers.
            if (card == record) continue;
            if (cardNumberOf(card) == number) duplicate = true;
        }
    }
    // The card table is asked only when the list itself holds no match; an empty number skips both
    // checks and is accepted here.
    if (!duplicate && !number.empty()) duplicate = CustomerCard::cachedCustomerCardNumber(number) != nullptr;
    if (!duplicate) return true;
    AlertControllerMethods::showAlertWithTitle("alertTitleAddCustomerCard", "alertMessageAddCustomerCard",
                                               std::dynamic_pointer_cast<ui::ViewController>(shared_from_this()));
    return false;
}
