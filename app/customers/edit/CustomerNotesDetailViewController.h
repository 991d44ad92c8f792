// CustomerNotesDetailViewController: the list of a customer's notes. Two uses:
// - the list screen of the customer edit form's notes row (an item on column "notes" over CustomerNotes records):
//   it only collects the changes, which the form saves with the customer;
// - alone, for one customer (setCustomer): it fetches the customer's notes, offers cancel and save, and saves the
//   changed notes itself (a removed note is kept with canceled 1, never deleted), posts customerNotesNotif and
//   closes its modal container returning {"Customer": customer, "CustomerUpdated": YES when it saved}.
// Each row shows the note's date, its store and user, and its text; a note of another user shows but cannot be
// opened or removed.
//
//     auto notes = ZOVViewController::newFromXib<CustomerNotesDetailViewController>();
//     notes->setCustomer(customer);
//     TopContainerViewController::presentVC(notes, 1, profile);
//
// Ownership: the lone list owns its item; the customer is held weakly. Threads: main thread only; the save is
// synchronous.
#pragma once

#include "customers/edit/CustomerEditDetailTableViewController.h"
#include "ns/AttributedString.h"
#include "ui/Font.h"

class Customer;
class CustomerNotes;

class CustomerNotesDetailViewController : public CustomerEditDetailTableViewController {
public:
    static constexpr const char* kNotesNotification = "customerNotesNotif";

    std::shared_ptr<Customer> customer() const { return m_customer.lock(); }
    // Keeps the customer and makes the list's item over its notes (none without a customer).
    void setCustomer(const std::shared_ptr<Customer>& customer);
    const ItemPtr& myTableViewItem() const { return m_myTableViewItem; }
    // Keeps the item and makes it the list's item.
    void setMyTableViewItem(ItemPtr item);

    ui::FontPtr dateTitleFont();
    ui::FontPtr storeTitleFont();
    ui::FontPtr noteTitleFont();
    // The note's title: its date (with the flag), its stores and user (with the flag), then its text.
    ns::AttributedString getAttributedTitleForNotes(const std::shared_ptr<ns::Object>& note, bool withDate,
                                                    bool storeVisible);

    ItemPtr getNewDetailItem() override;
    void prepareDetailItemWith(const ItemPtr& item) override;
    // All final notes separated by a blank line; a date only where the day changes.
    ns::Value displayValue() override;
    // The lone list's save.
    void didDoneButtonTapped(const std::shared_ptr<ns::Object>& sender) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;

private:
    std::weak_ptr<Customer> m_customer;
    ItemPtr m_myTableViewItem;
    ui::FontPtr m_dateTitleFont;
    ui::FontPtr m_storeTitleFont;
    ui::FontPtr m_noteTitleFont;
};
