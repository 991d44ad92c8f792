/*
 * Builds a paged screen from the menu entries that pass a module check and keeps its pages in step
 * with the customer. The paged screen is made on first demand, by viewDidLoad(), setCustomer() or
 * viewDidAppearForFirstTime(), whichever asks first, and the same object serves from then on. The
 * top menu height has to be set before that moment, because it is copied into the layout values
 * during the build. Customers then flow through setCustomer() to the pages, while the modal
 * container and the opener flag are handed over at the first appearance.
 */
#include "customers/page/CustomerPageMenuViewController.h"

#include <optional>
#include <string>
#include <vector>

#include "Menu/MenuPropertyList.h"
#include "PageMenu/PageMenuViewController.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVView.h"
#include "customers/CustomerHelpers.h"
#include "records/Customer.h"
#include "records/CustomerModules.h"

const std::shared_ptr<PageMenuViewController>& CustomerPageMenuViewController::myPageMenuViewController() {
    if (m_myPageMenuViewController) return m_myPageMenuViewController;
    m_myPageMenuViewController = ZOVViewController::newFromXib<PageMenuViewController>();
    std::vector<MenuItemPtr> kept;
    for (const MenuItemPtr& item : MenuPropertyList::pageMenuItemsArrayForIdentifier(kMenuIdentifier)) {
        if (!item) continue;
        const std::string& module = item->moduleIdentifier();
        if (module.empty()) {
            kept.push_back(item);
            continue;
        }
        // An identifier that maps to no module key drops its entry just as an inactive module
        // does; only an empty identifier skips the check.
        const std::optional<std::uint64_t> key = CustomerModules::getModuleKeyForIdentifier(module);
        if (key && CustomerModules::isActiveModule(*key)) kept.push_back(item);
    }
    m_myPageMenuViewController->setMenuItemsArray(std::move(kept));
    m_myPageMenuViewController->setTopMenuConstraintsDictionary(
        ns::Value{{"widthratio", kTopMenuWidthRatio}, {"trailing", kTopMenuTrailing}, {"height", m_topMenuHeight}});
    return m_myPageMenuViewController;
}

void CustomerPageMenuViewController::viewDidLoad() {
    ZOVCustomerViewController::viewDidLoad();
    const auto& menu = myPageMenuViewController();
    setChildViewController(menu);
    // A top menu of no height shows no strip at all, rather than the strip's lines standing out above the pages.
    if (m_topMenuHeight > 0) return;
    // The paged screen became a child above, before its top views are asked for; either may be
    // null, hence the checks.
    if (auto top = menu->topContainerView()) top->setHidden(true);
    if (auto shadow = menu->shadowImageView()) shadow->setHidden(true);
}

void CustomerPageMenuViewController::viewDidAppearForFirstTime() {
    ZOVCustomerViewController::viewDidAppearForFirstTime();
    const auto pages = myPageMenuViewController()->viewControllersArray();
    if (!pages) return;
    // The container is null when no modal container holds this screen; the pages then still get
    // the opener flag.
    auto container = topContainerViewController();
    for (const ui::ViewControllerPtr& page : *pages) {
        if (container) container->addDelegate(page);
        if (auto customerPage = std::dynamic_pointer_cast<ZOVCustomerViewController>(page))
            customerPage->setOpenedFromAgendaOrCampaign(openedFromAgendaOrCampaign());
    }
}

void CustomerPageMenuViewController::setCustomer(const std::shared_ptr<Customer>& customer) {
    // Read before the base setter replaces it. The strong reference also keeps the old customer
    // alive until the codes are compared below.
    const std::shared_ptr<Customer> previous = this->customer();
    ZOVCustomerViewController::setCustomer(customer);
    const auto& menu = myPageMenuViewController();
    const auto pages = menu->viewControllersArray();
    if (pages)
        for (const ui::ViewControllerPtr& page : *pages)
            if (auto customerPage = std::dynamic_pointer_cast<ZOVCustomerViewController>(page))
                customerPage->setCustomer(customer);
    // Codes are compared, not pointers, so another object for the same customer keeps the page
    // being read. The first customer moves nothing, as there is no previous one. The pages already
    // hold the new customer when the first one is selected.
    if (previous && customerhelpers::codeOf(previous) != customerhelpers::codeOf(customer))
        menu->selectViewControllerAtIndex(0);
}

bool CustomerPageMenuViewController::menuContainerViewControllerShouldhandlePanGestureRecognizer(
    MenuContainerViewController&, ui::GestureRecognizer&) {
    return false;
}

const ns::Class& CustomerPageMenuViewController::staticClass() {
    static const ns::Class cls("CustomerPageMenuViewController", &ZOVCustomerViewController::staticClass(),
                               [] { return ZOVViewController::create<CustomerPageMenuViewController>(); });
    return cls;
}
const ns::Class& CustomerPageMenuViewController::objectClass() const { return staticClass(); }

namespace {
// Calls staticClass() while the program's statics are initialised, so the class object exists
// without waiting for its first use.
[[maybe_unused]] const ns::Class& kCustomerPageMenuViewControllerRegistered =
    CustomerPageMenuViewController::staticClass();
}  // namespace
