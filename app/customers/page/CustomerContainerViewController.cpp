#include "customers/page/CustomerContainerViewController.h"

#include <vector>

#include "GeneralClasses/GlobalMethods.h"
#include "Menu/MenuPropertyList.h"
#include "PageMenu/PageMenuViewController.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVView.h"
#include "customers/CustomerHelpers.h"
#include "customers/page/CustomerClubInfoViewController.h"
#include "customers/page/CustomerPageMenuViewController.h"
#include "customers/page/NotificationRecords.h"
#include "ns/Dispatch.h"
#include "ns/RunLoop.h"
#include "records/Customer.h"
#include "shell/AppSettings.h"
#include "ui/Color.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/NavigationController.h"
#include "ui/Nib.h"
#include "ui/Storyboard.h"

namespace {

constexpr const char* kContainerSceneNibName = "CustomerContainerVCStoryboardID";

// Themes: the default background colour, the shadow, a 1-point border in the light border colour, rounded corners.
using customerhelpers::kBorderLayerTheme;
using customerhelpers::kDefaultBackgroundColorTheme;
using customerhelpers::kLightBorderColorTheme;
using customerhelpers::kRoundedLayerTheme;
using customerhelpers::kShadowLayerTheme;

// The header takes the part of the top band left of the pages' segments (half the page, less their margin).
constexpr double kHeaderWidthShare = 0.5;

// The customer a CustomerEditUpdateNotif brings: the saved records' "Customer" (the record, or the first of a
// list), else, without records, the object when it is a customer.
std::shared_ptr<Customer> savedCustomerOf(const ns::Notification& notification) {
    if (!notification.userInfo.isDictionary()) return notification.object.objectAs<Customer>();
    return notificationrecords::firstRecordUnder<Customer>(notification.userInfo, "Customer");
}

}  // namespace

// The scene: a background and a band under the navigation bar behind the page's framed box (a shadow under a
// bordered container), which holds the pages and, over their top band's leading half, the header. The two screens
// are embedded as the storyboard's embed segues would: the page menu first, then the header.
struct CustomerContainerViewControllerNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        auto root = ui::View::create<ZOVView>();
        auto background = ui::View::create<ZOVView>();
        auto band = ui::View::create<ZOVView>();
        auto shadow = ui::View::create<ZOVView>();
        auto box = ui::View::create<ZOVView>();
        auto pagesArea = ui::View::create<ZOVContainerControllerView>();
        auto headerArea = ui::View::create<ZOVContainerControllerView>();
        for (const ui::ViewPtr& view : std::vector<ui::ViewPtr>{background, band, shadow, box}) {
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
            root->addSubview(view);
        }
        for (const ui::ViewPtr& view : std::vector<ui::ViewPtr>{pagesArea, headerArea}) {
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
            box->addSubview(view);
        }
        const auto& safe = root->safeAreaLayoutGuide();
        auto top = box->topAnchor().constraintEqualToAnchor(safe->topAnchor());
        auto leading = box->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor());
        auto trailing = root->trailingAnchor().constraintEqualToAnchor(box->trailingAnchor());
        auto bottom = safe->bottomAnchor().constraintEqualToAnchor(box->bottomAnchor());
        auto bandHeight =
            band->heightAnchor().constraintEqualToConstant(CustomerContainerViewController::kTabletTopMenuHeight);
        auto headerWidth = headerArea->widthAnchor().constraintEqualToAnchor(
            box->widthAnchor(), kHeaderWidthShare, -CustomerPageMenuViewController::kTopMenuTrailing);
        ui::LayoutConstraint::activateConstraints({
            // From the bar's lower edge: the bar is opaque, and nothing of the page stands under it.
            background->topAnchor().constraintEqualToAnchor(safe->topAnchor()),
            background->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()),
            root->trailingAnchor().constraintEqualToAnchor(background->trailingAnchor()),
            root->bottomAnchor().constraintEqualToAnchor(background->bottomAnchor()),
            band->topAnchor().constraintEqualToAnchor(safe->topAnchor()),
            band->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()),
            root->trailingAnchor().constraintEqualToAnchor(band->trailingAnchor()),
            bandHeight,
            top,
            leading,
            trailing,
            bottom,
            shadow->topAnchor().constraintEqualToAnchor(box->topAnchor()),
            shadow->leadingAnchor().constraintEqualToAnchor(box->leadingAnchor()),
            shadow->trailingAnchor().constraintEqualToAnchor(box->trailingAnchor()),
            shadow->bottomAnchor().constraintEqualToAnchor(box->bottomAnchor()),
            pagesArea->topAnchor().constraintEqualToAnchor(box->topAnchor()),
            pagesArea->leadingAnchor().constraintEqualToAnchor(box->leadingAnchor()),
            box->trailingAnchor().constraintEqualToAnchor(pagesArea->trailingAnchor()),
            box->bottomAnchor().constraintEqualToAnchor(pagesArea->bottomAnchor()),
            headerArea->topAnchor().constraintEqualToAnchor(box->topAnchor()),
            headerArea->leadingAnchor().constraintEqualToAnchor(box->leadingAnchor()),
            headerArea->heightAnchor().constraintEqualToAnchor(band->heightAnchor()),
            headerWidth,
        });

        auto screen = std::dynamic_pointer_cast<CustomerContainerViewController>(owner);
        if (!screen) return {root};
        screen->m_backgroundHelperView = background;
        screen->m_navigationHelperView = band;
        screen->m_shadowView = shadow;
        screen->m_containerView = box;
        screen->m_customerPageMenuContainerView = pagesArea;
        screen->m_customerInfoContainerView = headerArea;
        screen->m_topConstraint = top;
        screen->m_leadingConstraint = leading;
        screen->m_trailingConstraint = trailing;
        screen->m_bottomConstraint = bottom;
        screen->m_navigationHelperViewHeightConstraint = bandHeight;
        screen->m_customerInfoContainerWidthConstraint = headerWidth;

        auto pages = ZOVViewController::create<CustomerPageMenuViewController>();
        screen->prepareForSegue(pages);
        screen->setChildViewController(pages, pagesArea, ns::Value());
        auto header = ZOVViewController::newFromStoryboard<CustomerClubInfoViewController>();
        screen->prepareForSegue(header);
        screen->setChildViewController(header, headerArea, ns::Value());
        return {root};
    }
};

namespace {
const bool kCustomerContainerViewControllerScreensRegistered =
    (CustomerContainerViewController::registerScreens(), true);
}  // namespace

void CustomerContainerViewController::registerScreens() {
    static const bool registered = [] {
        CustomerClubInfoViewController::registerScreens();
        ui::Nib::registerNib(kContainerSceneNibName, &CustomerContainerViewControllerNib::build);
        ui::Storyboard::registerViewController(kStoryboardName, kStoryboardIdentifier, [] {
            auto screen = std::make_shared<CustomerContainerViewController>();
            screen->setNibName(kContainerSceneNibName);
            screen->postInit();
            return screen;
        });
        (void)staticClass();
        return true;
    }();
    (void)registered;
    (void)kCustomerContainerViewControllerScreensRegistered;
}

// ---- Customer ----

void CustomerContainerViewController::setCustomer(const std::shared_ptr<Customer>& customer) {
    // The screens hold the customer weakly and compare the new one with the one they showed: the record shown so
    // far stays alive until they have, or a new record of the same customer would count as another customer.
    [[maybe_unused]] const std::shared_ptr<Customer> previous = std::move(m_customer);
    m_customer = customer;
    if (auto pages = customerPage()) pages->setCustomer(m_customer);
    if (m_customerClubInfo) m_customerClubInfo->setCustomer(m_customer);
    m_shouldCheckCustomer = true;
}

void CustomerContainerViewController::prepareForSegue(const ui::ViewControllerPtr& destination) {
    if (auto pages = std::dynamic_pointer_cast<CustomerPageMenuViewController>(destination)) {
        if (GlobalMethods::isIphoneDevice()) {
            if (auto height = navigationHelperViewHeightConstraint()) height->setConstant(0);
            if (auto width = customerInfoContainerWidthConstraint()) width->setActive(false);
        }
        m_customerPage = pages;
        // On a phone the band is gone (the header stands in the bar), but the strip still shows below the bar with
        // the phone strip's height: its tabs are the way to the other pages, whose swipes the profile's cards take.
        const auto height = navigationHelperViewHeightConstraint();
        pages->setTopMenuHeight(GlobalMethods::isIphoneDevice() ? PageMenuViewController::kPhoneTopMenuHeight
                                : height                        ? height->constant()
                                                                : 0);
        pages->setOpenedFromAgendaOrCampaign(m_openedFromAgendaOrCampaign);
        pages->setCustomer(m_customer);
        return;
    }
    if (auto header = std::dynamic_pointer_cast<CustomerClubInfoViewController>(destination)) {
        m_customerClubInfo = header;
        if (auto pages = customerPage())
            if (const auto list = pages->myPageMenuViewController()->viewControllersArray())
                for (const ui::ViewControllerPtr& page : *list) header->addDelegate(page);
        header->setCustomer(m_customer);
    }
}

// ---- Life cycle ----

void CustomerContainerViewController::viewDidLoad() {
    ZOVViewController::viewDidLoad();
    auto root = view();
    if (auto band = navigationHelperView()) root->sendSubviewToBack(band.get());
    if (auto background = backgroundHelperView()) root->sendSubviewToBack(background.get());
    if (!AppSettings::isRetailProduct()) {
        MenuPropertyList list;
        const auto apply = [](const std::shared_ptr<ui::LayoutConstraint>& constraint, const ns::Value& margin) {
            if (constraint) constraint->setConstant(static_cast<float>(margin.doubleValue()));
        };
        apply(containerViewTopToSuperviewConstraint(), list.mainTopMargin());
        apply(containerViewBottomToSuperviewConstraint(), list.mainBottomMargin());
        apply(containerViewLeadingToSuperviewConstraint(), list.mainLeftMargin());
        apply(containerViewTrailingToSuperviewConstraint(), list.mainRightMargin());
    }
    if (GlobalMethods::isIphoneDevice()) {
        // The customer's name stands in the navigation bar.
        if (auto header = m_customerClubInfo) {
            header->willMoveToParentViewController(nullptr);
            auto headerView = header->view();
            headerView->removeFromSuperview();
            header->removeFromParentViewController();
            headerView->setTranslatesAutoresizingMaskIntoConstraints(true);
            headerView->setFrame(ui::Rect(0, 0, CustomerClubInfoViewController::kPhoneTitleWidth,
                                          CustomerClubInfoViewController::kPhoneTitleHeight));
            zovNavigationItem()->setTitleCustomView(headerView);
            zovNavigationItem()->navigationTitleEnable(true, std::nullopt);
        }
    } else {
        zovNavigationItem()->applyNavigationTitle("customer");
    }
    registerNotification(customerhelpers::kCustomerEditUpdateNotification);
}

void CustomerContainerViewController::applySkin() {
    ZOVViewController::applySkin();
    UIViewTheme::applyThemeBackgroundColor(backgroundHelperView(), kDefaultBackgroundColorTheme);
    UIViewTheme::applyThemeBackgroundColor(navigationHelperView(), kDefaultBackgroundColorTheme);
    UIViewTheme::applyLayerTheme(shadowView(), kShadowLayerTheme);
    UIViewTheme::applyLayerThemeWithColorTheme(containerView(), kBorderLayerTheme, kLightBorderColorTheme);
    if (GlobalMethods::isIphoneDevice()) {
        UIViewTheme::applyLayerTheme(shadowView(), kRoundedLayerTheme);
        UIViewTheme::applyLayerTheme(containerView(), kRoundedLayerTheme);
        if (auto headerArea = customerInfoContainerView()) headerArea->removeFromSuperview();
    }
    if (auto root = view()) root->setBackgroundColor(ui::Color::clearColor());
}

void CustomerContainerViewController::viewWillAppear(bool animated) {
    ZOVViewController::viewWillAppear(animated);
    // Pushed over a screen that hid its navigation's bar: the page shows it, with its way back.
    if (auto navigation = navigationController(); navigation && navigation->isNavigationBarHidden()) {
        navigation->setNavigationBarHidden(false, animated);
        // The page below the bar, not under it.
        if (navigation->isViewLoaded()) {
            navigation->view()->setNeedsLayout();
            navigation->view()->layoutIfNeeded();
        }
    }
    // On a tablet the header checks itself before it appears.
    if (GlobalMethods::isIphoneDevice() && m_shouldCheckCustomer && m_customerClubInfo)
        m_customerClubInfo->checkCustomerAndUpdateView();
    m_shouldCheckCustomer = false;
}

// ---- Notifications ----

void CustomerContainerViewController::notificationCenter(const ns::Notification& notification) {
    ZOVViewController::notificationCenter(notification);
    if (notification.name != customerhelpers::kCustomerEditUpdateNotification) return;
    std::shared_ptr<Customer> saved = savedCustomerOf(notification);
    if (!saved) return;
    if (ns::isMainThread()) {
        takeSavedCustomer(saved);
        return;
    }
    // A save made off the main thread: the page and its screens belong to the main thread.
    std::weak_ptr<CustomerContainerViewController> weak =
        std::static_pointer_cast<CustomerContainerViewController>(shared_from_this());
    ns::dispatchAsync(ns::mainQueue(), [weak, saved] {
        if (auto screen = weak.lock()) screen->takeSavedCustomer(saved);
    });
}

void CustomerContainerViewController::takeSavedCustomer(const std::shared_ptr<Customer>& saved) {
    // Only the shown customer's own save: another customer's record would leave the pages showing it under the
    // header of the shown one (the header refreshes only for the customer it shows).
    const auto codeOf = [](const std::shared_ptr<Customer>& c) {
        return c && c->code().isString() ? c->code().stringValue() : std::string();
    };
    const std::string shown = codeOf(m_customer);
    if (shown.empty() || codeOf(saved) != shown) return;
    setCustomer(saved);
}

const ns::Class& CustomerContainerViewController::staticClass() {
    static const ns::Class cls("CustomerContainerViewController", &ZOVViewController::staticClass(),
                               [] { return ZOVViewController::newFromStoryboard<CustomerContainerViewController>(); });
    return cls;
}
const ns::Class& CustomerContainerViewController::objectClass() const { return staticClass(); }
