// CustomerTermTraceTableViewCell: one row of a customer's consent history: when the change was made, in which store,
// by which user, and the consent status text of that change (terms, loyalty terms, variables, signature, channels)
// as a list. Its nib also serves as the list's column header (loadAsHeader, tablets).
//
//     auto row = ZOVTableViewCell::newFromXibName<CustomerTermTraceTableViewCell>(
//         CustomerTermTraceTableViewCell::kNibName);            // kPhoneNibName on phones: stacked lines
//     row->setCustomer(customer);
//     row->setCustomerTermTrace(trace);
//
// Ownership: the customer and the trace row weakly (the list owns both); the nib's views weakly. Main thread only.
#pragma once

#include <memory>

#include "ZOVClasses/ZOVTableViewCell.h"

class Customer;
class CustomerTermTrace;
class ZOVImageView;
class ZOVLabel;
class ZOVView;

class CustomerTermTraceTableViewCell : public ZOVTableViewCell {
public:
    static constexpr const char* kNibName = "CustomerTermTraceTableViewCell";
    static constexpr const char* kPhoneNibName = "CustomerTermTraceMBTableViewCell";
    // Registers both nibs (done when the library loads).
    static void registerNibs();

    std::shared_ptr<Customer> customer() const { return m_customer.lock(); }
    void setCustomer(const std::shared_ptr<Customer>& customer) { m_customer = customer; }
    std::shared_ptr<CustomerTermTrace> customerTermTrace() const { return m_customerTermTrace.lock(); }
    // Fills the four labels from the row: "<display date> <HH:mm>" of curdate, the store's descr from the store
    // cache, the user's description ("" without one) and the status text of the row for the cell's customer, as a
    // list and unmasked, in the label's theme font and colour. A null row empties them.
    void setCustomerTermTrace(const std::shared_ptr<CustomerTermTrace>& trace);
    // Turns the row into the column header: the four captions, no arrow, bold headings.
    void loadAsHeader();
    bool isHeader() const { return m_isHeader; }

    std::shared_ptr<ZOVView> mainView() const { return m_mainView.lock(); }
    std::shared_ptr<ZOVLabel> curdateLabel() const { return m_curdateLabel.lock(); }
    std::shared_ptr<ZOVLabel> storeLabel() const { return m_storeLabel.lock(); }
    std::shared_ptr<ZOVLabel> userLabel() const { return m_userLabel.lock(); }
    std::shared_ptr<ZOVLabel> termsAndSignatureLabel() const { return m_termsAndSignatureLabel.lock(); }
    std::shared_ptr<ZOVImageView> arrowImageView() const { return m_arrowImageView.lock(); }

    void applySkin() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct CustomerTermTraceTableViewCellNib;
    void applyHeaderSkin();

    std::weak_ptr<Customer> m_customer;
    std::weak_ptr<CustomerTermTrace> m_customerTermTrace;
    bool m_isHeader{false};
    std::weak_ptr<ZOVView> m_mainView;
    std::weak_ptr<ZOVLabel> m_curdateLabel, m_storeLabel, m_userLabel, m_termsAndSignatureLabel;
    std::weak_ptr<ZOVImageView> m_arrowImageView;
};
