/*
 * Holds the current customer for a screen and works out, on each change, whether the new record
 * stands for the same customer, comparing codes and not pointers.
 */
#include "customers/page/ZOVCustomerViewController.h"

#include "ThemeCategories/UIViewTheme.h"
#include "customers/CustomerHelpers.h"
#include "records/Customer.h"

namespace {
// A null record, a null code and an empty code all count as no code, so two records without one
// are not taken for the same customer.
bool hasCode(const std::shared_ptr<Customer>& customer) {
    return customer && !customer->code().isNull() && !customer->code().stringValue().empty();
}
}  // namespace

void ZOVCustomerViewController::setCustomer(const std::shared_ptr<Customer>& customer) {
    // The reference is weak: if the earlier record has been freed, this is null and the flag
    // becomes false even when the codes would match.
    const std::shared_ptr<Customer> previous = m_customer.lock();
    const bool same =
        hasCode(previous) && hasCode(customer) && previous->code().stringValue() == customer->code().stringValue();
    setIsSameCustomer(same);
    m_customer = customer;
}

void ZOVCustomerViewController::applySkin() {
    ZOVScrollViewController::applySkin();
    if (view()) UIViewTheme::applyThemeBackgroundColor(view(), customerhelpers::kDefaultBackgroundColorTheme);
}

const ns::Class& ZOVCustomerViewController::staticClass() {
    static const ns::Class cls("ZOVCustomerViewController", &ZOVViewController::staticClass());
    return cls;
}
const ns::Class& ZOVCustomerViewController::objectClass() const { return staticClass(); }
