// ZOVCustomerViewController: the base of the screens that show one customer on the customer page (the page menu, the
// customer header, the profile pages) and of the consultation and recommendation editors. It holds the customer
// (weakly: the screen that contains these screens holds the record, and every screen inside refers to that one
// record), tells subclasses whether a newly set customer is the one shown before, and carries the flag that the page
// was opened from the agenda or from a campaign.
//
//     class CustomerProfile : public ZOVCustomerViewController {
//         void setIsSameCustomer(bool same) override {   // customer() is still the previous record here
//             if (!same) markForReload();
//             ZOVCustomerViewController::setIsSameCustomer(same);
//         }
//     };
//     page->setCustomer(customer);                       // then customer() is the new record, isSameCustomer() valid
//
// Threads: main thread only.
#pragma once

#include <memory>

#include "ZOVClasses/ZOVScrollViewController.h"

class Customer;

class ZOVCustomerViewController : public ZOVScrollViewController {
public:
    std::shared_ptr<Customer> customer() const { return m_customer.lock(); }
    // Computes the same-customer flag (the previous and the new customer's codes equal, both present), hands it to
    // setIsSameCustomer while customer() still answers the previous record, then stores the new one. Overrides call
    // the base first.
    virtual void setCustomer(const std::shared_ptr<Customer>& customer);

    bool isSameCustomer() const { return m_isSameCustomer; }
    // A hook: the base only stores the value.
    virtual void setIsSameCustomer(bool same) { m_isSameCustomer = same; }

    bool openedFromAgendaOrCampaign() const { return m_openedFromAgendaOrCampaign; }
    virtual void setOpenedFromAgendaOrCampaign(bool opened) { m_openedFromAgendaOrCampaign = opened; }

    // The base's, then the view's background in the theme's default background colour.
    void applySkin() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    std::weak_ptr<Customer> m_customer;
    bool m_isSameCustomer{false};
    bool m_openedFromAgendaOrCampaign{false};
};
