// CustomerSearchHeaderView: the anonymous customer's panel of the customer search screen, above its footer: the
// caption of the anonymous customer and up to four action buttons (sale, return, instant service, appointment or
// else call appointment), each when its customer module is active and the screen it opens can be offered.
//
//     auto header = ZOVView::newFromXib<CustomerSearchHeaderView>();
//     header->setDelegate(screen);                 // builds the buttons; the screen hears their taps
//     for (auto& row : rows) row->setTotalButtons(header->totalButtons());
//
// The nib "CustomerSearchHeaderView" is registered in code when the library loads.
// Ownership: the delegate and the outlets are weak; the anonymous customer is held. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ZOVClasses/ZOVView.h"
#include "criteria/ModelTableViewCellActionView.h"

class Customer;
class ZOVImageView;
class ZOVLabel;

class CustomerSearchHeaderView : public ZOVView {
public:
    static constexpr const char* kNibName = "CustomerSearchHeaderView";
    static constexpr std::size_t kMaxButtons = 4;

    // Registers the nib (done once when the library loads).
    static void registerNib();

    std::shared_ptr<ModelTableViewCellActionViewDelegate> delegate() const { return m_delegate.lock(); }
    // Which actions (translation keys of the modules) the panel offers; set before the delegate. Without it every
    // module of the list is offered. The search screen offers only the actions whose screen this device has.
    void setOffersAction(std::function<bool(const std::string& actionKey)> offers) { m_offers = std::move(offers); }
    // Keeps the delegate weakly and builds one action button per module of the anonymous customer's list that the
    // panel offers; totalButtons is the number of buttons built.
    void setDelegate(const std::shared_ptr<ModelTableViewCellActionViewDelegate>& delegate);
    const std::shared_ptr<Customer>& customer() const { return m_customer; }
    void setCustomer(std::shared_ptr<Customer> customer) { m_customer = std::move(customer); }
    std::uint64_t totalButtons() const { return m_totalButtons; }
    // The buttons placed by setDelegate, in order.
    const std::vector<std::shared_ptr<ModelTableViewCellActionView>>& actionViews() const { return m_actionViews; }

    std::shared_ptr<ZOVLabel> customerNameDataLabel() const { return m_customerNameDataLabel.lock(); }
    std::shared_ptr<ZOVView> buttonView(std::size_t index) const;
    std::shared_ptr<ZOVImageView> bottomImageView() const { return m_bottomImageView.lock(); }

    void applyLanguage() override;
    void applySkin() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct CustomerSearchHeaderViewNib;

    std::weak_ptr<ModelTableViewCellActionViewDelegate> m_delegate;
    std::shared_ptr<Customer> m_customer;
    std::uint64_t m_totalButtons{0};
    std::function<bool(const std::string&)> m_offers;
    std::vector<std::shared_ptr<ModelTableViewCellActionView>> m_actionViews;
    std::weak_ptr<ZOVLabel> m_customerNameDataLabel;
    std::weak_ptr<ZOVView> m_buttonViews[kMaxButtons];
    std::weak_ptr<ZOVImageView> m_bottomImageView;
};
