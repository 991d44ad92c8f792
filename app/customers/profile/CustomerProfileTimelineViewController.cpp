#include "customers/profile/CustomerProfileTimelineViewController.h"

#include "Menu/MenuScreenClass.h"
#include "customers/profile/CustomerProfileTimelineCollectionViewCell.h"

void CustomerProfileTimelineViewController::postInit() {
    CustomerProfileViewController::postInit();
    applySectionIdentifier(ns::Value(0), std::nullopt);
}

void CustomerProfileTimelineViewController::viewDidLoad() {
    CustomerProfileViewController::viewDidLoad();
    disableTopContainerView();
    disableBottomContainerView();
}

void CustomerProfileTimelineViewController::registerCellForSection(std::uint64_t index) {
    registerCellNib(CustomerProfileTimelineCollectionViewCell::kNibName, index);
}

const ns::Class& CustomerProfileTimelineViewController::staticClass() {
    static const ZOVScreenClass<CustomerProfileTimelineViewController> cls(
        "CustomerProfileTimelineViewController", &CustomerProfileViewController::staticClass());
    return cls;
}
const ns::Class& CustomerProfileTimelineViewController::objectClass() const { return staticClass(); }

namespace {
[[maybe_unused]] const ns::Class& kCustomerProfileTimelineViewControllerRegistered =
    CustomerProfileTimelineViewController::staticClass();
}  // namespace
