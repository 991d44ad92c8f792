// CustomerContainerViewController: the customer page, the screen that shows one customer. It embeds the customer
// header (CustomerClubInfoViewController: name, clubs, validation state) and the page menu
// (CustomerPageMenuViewController), whose pages are the customer modules active on this device. An opener keeps one
// container and shows every customer it opens in it.
//
//     if (!m_page) m_page = ZOVViewController::newFromStoryboard<CustomerContainerViewController>();  // "Customers"
//     m_page->setCustomer(customer);                                  // main queue
//     if (!top_is_a_customer_page) navigation->pushViewController(m_page, true);
//
// On a tablet the header stands at the top of the page, beside the pages' segments; on a phone it is the navigation
// bar's title (the customer's name) and the pages' segments stand below the bar, across the page.
// A saved edit of the shown customer (CustomerEditUpdateNotif) replaces the customer everywhere by the saved record.
// Ownership: the container holds the customer and the header strongly; the pages hold the customer weakly.
// Threads: main thread only; an update notification posted on another thread is handled on the main queue.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ZOVClasses/ZOVViewController.h"

class Customer;
class CustomerClubInfoViewController;
class CustomerPageMenuViewController;
class ZOVContainerControllerView;
class ZOVView;
namespace ui {
class LayoutConstraint;
}

class CustomerContainerViewController : public ZOVViewController {
public:
    static constexpr const char* kStoryboardName = "Customers";
    static constexpr const char* kStoryboardIdentifier = "CustomerContainerVCStoryboardID";
    static std::optional<std::string> storyboardName() { return kStoryboardName; }
    static std::optional<std::string> storyboardIdentifier() { return kStoryboardIdentifier; }
    // Registers the storyboard's scenes (done once, when the library loads).
    static void registerScreens();

    // The height of the band under the navigation bar on tablets: the pages' top menu, beside the header.
    static constexpr double kTabletTopMenuHeight = 80;

    std::shared_ptr<Customer> customer() const { return m_customer; }
    // Stores the customer, hands it to the page menu and then to the header, and marks the header for a check at
    // the next appearance.
    virtual void setCustomer(const std::shared_ptr<Customer>& customer);

    bool openedFromAgendaOrCampaign() const { return m_openedFromAgendaOrCampaign; }
    // Handed to the page menu when it is embedded: set it before the view loads.
    void setOpenedFromAgendaOrCampaign(bool opened) { m_openedFromAgendaOrCampaign = opened; }
    bool shouldCheckCustomer() const { return m_shouldCheckCustomer; }

    // Wires an embedded screen as the scene embeds it: the page menu (first) gets the top menu's height, the opener
    // flag and the customer; the header (second) gets every page as a listener and the customer.
    void prepareForSegue(const ui::ViewControllerPtr& destination);

    // CustomerEditUpdateNotif: the saved record of the shown customer (the user information's "Customer", else the
    // notification's object when it is a customer) becomes the page's customer; another customer's is ignored.
    void notificationCenter(const ns::Notification& notification) override;

    std::shared_ptr<CustomerClubInfoViewController> customerClubInfo() const { return m_customerClubInfo; }
    std::shared_ptr<CustomerPageMenuViewController> customerPage() const { return m_customerPage.lock(); }
    std::shared_ptr<ZOVView> shadowView() const { return m_shadowView.lock(); }
    std::shared_ptr<ZOVView> containerView() const { return m_containerView.lock(); }
    std::shared_ptr<ZOVView> navigationHelperView() const { return m_navigationHelperView.lock(); }
    std::shared_ptr<ZOVView> backgroundHelperView() const { return m_backgroundHelperView.lock(); }
    std::shared_ptr<ZOVContainerControllerView> customerPageMenuContainerView() const {
        return m_customerPageMenuContainerView.lock();
    }
    std::shared_ptr<ZOVContainerControllerView> customerInfoContainerView() const {
        return m_customerInfoContainerView.lock();
    }
    std::shared_ptr<ui::LayoutConstraint> containerViewTopToSuperviewConstraint() const {
        return m_topConstraint.lock();
    }
    std::shared_ptr<ui::LayoutConstraint> containerViewLeadingToSuperviewConstraint() const {
        return m_leadingConstraint.lock();
    }
    std::shared_ptr<ui::LayoutConstraint> containerViewTrailingToSuperviewConstraint() const {
        return m_trailingConstraint.lock();
    }
    std::shared_ptr<ui::LayoutConstraint> containerViewBottomToSuperviewConstraint() const {
        return m_bottomConstraint.lock();
    }
    std::shared_ptr<ui::LayoutConstraint> navigationHelperViewHeightConstraint() const {
        return m_navigationHelperViewHeightConstraint.lock();
    }
    std::shared_ptr<ui::LayoutConstraint> customerInfoContainerWidthConstraint() const {
        return m_customerInfoContainerWidthConstraint.lock();
    }

    // Phones: the header's check when a customer was set since the last appearance.
    void viewWillAppear(bool animated) override;
    void applySkin() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;

private:
    friend struct CustomerContainerViewControllerNib;

    void takeSavedCustomer(const std::shared_ptr<Customer>& saved);

    std::shared_ptr<Customer> m_customer;
    bool m_openedFromAgendaOrCampaign{false};
    bool m_shouldCheckCustomer{false};
    std::shared_ptr<CustomerClubInfoViewController> m_customerClubInfo;
    std::weak_ptr<CustomerPageMenuViewController> m_customerPage;

    std::weak_ptr<ZOVView> m_shadowView;
    std::weak_ptr<ZOVView> m_containerView;
    std::weak_ptr<ZOVView> m_navigationHelperView;
    std::weak_ptr<ZOVView> m_backgroundHelperView;
    std::weak_ptr<ZOVContainerControllerView> m_customerPageMenuContainerView;
    std::weak_ptr<ZOVContainerControllerView> m_customerInfoContainerView;
    std::weak_ptr<ui::LayoutConstraint> m_topConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_leadingConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_trailingConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_bottomConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_navigationHelperViewHeightConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_customerInfoContainerWidthConstraint;
};
