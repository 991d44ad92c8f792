// CustomerProfileTimelineViewController: the timeline page of the customer profile: one full-size timeline card
// (CustomerProfileTimelineCollectionViewCell), without a section strip, bottom bar or add button.
//
//     auto page = CustomerProfileViewController::newPage<CustomerProfileTimelineViewController>();
//     page->setCustomer(customer);
//
// The page menu makes it by class name. Main thread only.
#pragma once

#include "customers/profile/CustomerProfileViewController.h"

class CustomerProfileTimelineViewController : public CustomerProfileViewController {
public:
    // After the base: the one section, identifier 0, without a caption.
    void postInit() override;
    void registerCellForSection(std::uint64_t index) override;
    bool isAddActionEnabledForSection(std::uint64_t) override { return false; }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    // After the base: no section strip and no bottom bar.
    void viewDidLoad() override;
};
