// CustomerCardDetailViewController: the list of a customer's loyalty cards, the list screen of the customer edit
// form's card row (an item on column "cardnumber" over the customer's CustomerCard records). Existing cards are
// read-only; a new card is added through CustomerCardEditViewController and may be removed again before the form
// saves. A number already among the list's other cards or in the local card table is refused with
// "alertTitleAddCustomerCard" / "alertMessageAddCustomerCard" and the card screen stays open. Nothing is written
// here: the form saves the cards with the customer.
//
//     auto cards = ZOVViewController::newFromXib<CustomerCardDetailViewController>();
//     cardsItem->setCustomListViewController(cards);
//
// Threads: main thread only.
#pragma once

#include "customers/edit/CustomerEditDetailTableViewController.h"

class CustomerCardDetailViewController : public CustomerEditDetailTableViewController {
public:
    ItemPtr getNewDetailItem() override;
    void prepareDetailItemWith(const ItemPtr& item) override;
    // The card numbers of the final records joined with ", "; nil when there are none.
    ns::Value displayValue() override;
    bool isEditableDetailItem(const ItemPtr& item) override { return isNewDetailItem(item); }
    bool shouldShowDetailsForItem(const ItemPtr&) override { return true; }
    // The card-number check of a closing card screen (value: the typed number, model: the card).
    bool editDelegateValueShouldApplyValue(ns::Object* sender, const ns::Value& value, const ns::Value& displayValue,
                                           const std::string& column, const std::shared_ptr<ns::Object>& model,
                                           const ItemPtr& item) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;
};
