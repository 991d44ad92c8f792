// CustomerPageMenuViewController: the pages of the customer page. It embeds a paged screen (PageMenuViewController)
// whose pages are the entries of the menu list's "customerPageMenu" whose customer module is active on this device
// (an entry without a module identifier is always kept), hands every page the customer it is given, and shows the
// first page when another customer replaces the one shown.
//
//     auto pages = ZOVViewController::create<CustomerPageMenuViewController>();
//     pages->setTopMenuHeight(80);                 // before the paged screen is built
//     pages->setCustomer(customer);                // every page that shows one customer gets it too
//
// The page list is fixed when the paged screen is built: a module switched on or off later counts only in a page
// menu made later.
// Ownership: the paged screen (and so its pages) is owned here; the customer is held weakly, as by every page.
// Threads: main thread only.
#pragma once

#include <memory>

#include "Menu/MenuContainerViewControllerDelegate.h"
#include "customers/page/ZOVCustomerViewController.h"

class PageMenuViewController;

class CustomerPageMenuViewController : public ZOVCustomerViewController, public MenuContainerViewControllerDelegate {
public:
    static constexpr const char* kMenuIdentifier = "customerPageMenu";
    // The strip of segments takes this share of the top area's width, this far from its trailing edge.
    static constexpr double kTopMenuWidthRatio = 0.5;
    static constexpr double kTopMenuTrailing = 20;

    double topMenuHeight() const { return m_topMenuHeight; }
    void setTopMenuHeight(double height) { m_topMenuHeight = height; }

    // The paged screen, built on first use from the active entries of the menu list.
    const std::shared_ptr<PageMenuViewController>& myPageMenuViewController();

    // The base's, then every page that shows one customer gets the new customer, in page order; when another
    // customer replaces the one shown, the first page is shown.
    void setCustomer(const std::shared_ptr<Customer>& customer) override;

    // The pages, not the application frame's side menu, take horizontal pans here.
    bool menuContainerViewControllerShouldhandlePanGestureRecognizer(MenuContainerViewController& container,
                                                                     ui::GestureRecognizer& recognizer) override;

    // Every page listens to the modal container the page menu is shown in (if any) and is told the opener.
    void viewDidAppearForFirstTime() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;

private:
    double m_topMenuHeight{0};
    std::shared_ptr<PageMenuViewController> m_myPageMenuViewController;
};
