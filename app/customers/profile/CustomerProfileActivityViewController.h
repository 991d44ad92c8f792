// CustomerProfileActivityViewController: the activities page of the customer page: one card per active activity
// group (appointments 21, calls 24, instant services 25, other 26, as the page menu's activity entry lists them),
// and an add menu of the customer's actions that opens the activity editor for the chosen kind.
//
//     auto page = CustomerProfileViewController::newPage<CustomerProfileActivityViewController>();
//     page->setCustomer(customer);
//
// The page menu makes it by class name. Main thread only.
#pragma once

#include "customers/profile/CustomerProfileViewController.h"

class CustomerProfileActivityViewController : public CustomerProfileViewController {
public:
    static constexpr const char* kMenuIdentifier = "customerPageMenuCustomerActivityID";

    // After the base: the sections of the active groups, from the activity entry's sub-items of "customerPageMenu".
    void postInit() override;
    void registerCellForSection(std::uint64_t index) override;
    // No adding from the agenda or a campaign, nor in the retail edition.
    bool isAddActionEnabledForSection(std::uint64_t index) override;
    // The add menu offers the customer's actions.
    void didLoadAddButton() override;
    // A chosen action: its group's section is selected (22 shows in 21, 23 in 24), then the activity editor opens.
    void didAddButtonTapped(const std::shared_ptr<ns::Object>& sender) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;
};
