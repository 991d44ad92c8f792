/*
 * Runs the tabbed screen for adding or editing a customer, whose pages may include the edit form,
 * the consultation and the personal recommendation. The values the opener stores, such as
 * customer, club and language, are passed on when the page list is set, so they must be in place
 * by then. If there is a form, it receives the other two pages and this screen's navigation item,
 * and Cancel and Save go to it. Otherwise the other pages get the customer and club directly. A
 * language picked in the bar is sent on to the pages.
 */
#include "customers/page/CustomerNewPageViewController.h"

#include <optional>

#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "customers/edit/CustomerEditViewController.h"
#include "customers/edit/CustomerHostedScreensInterface.h"
#include "ns/Strings.h"
#include "records/Customer.h"
#include "records/CustomerModules.h"
#include "records/Store.h"

namespace {

constexpr const char* kBackgroundColorName = "editBackgroundColor";
// The smallest the title shrinks to beside the language selector.
constexpr double kTitleMinimumScale = 0.5;

// The store's languages for customer data ("el,en"): the codes, trimmed, empty pieces left out.
std::vector<std::string> languageCodes(const ns::Value& stored) {
    std::vector<std::string> codes;
    // A stored value that isn't a string counts as no languages, which leaves the bar without a
    // selector. The text " el, en ,," gives "el" and "en".
    if (!stored.isString()) return codes;
    for (const std::string& piece : ns::componentsSeparatedBy(stored.stringValue(), ",")) {
        const std::string code = ns::trimmingWhitespaceAndNewlines(piece);
        if (!code.empty()) codes.push_back(code);
    }
    return codes;
}

// Turns a loosely typed value into records for the atModelsArray property. Entries of another type
// are dropped, so the result can be shorter than the input, and a value that isn't an array gives
// an empty list.
std::vector<std::shared_ptr<NEBOrmModel>> recordsOf(const ns::Value& value) {
    std::vector<std::shared_ptr<NEBOrmModel>> records;
    if (!value.isArray()) return records;
    for (const ns::Value& entry : value.array())
        if (auto record = entry.objectAs<NEBOrmModel>()) records.push_back(std::move(record));
    return records;
}

}  // namespace

void CustomerNewPageViewController::postInit() {
    PageMenuViewController::postInit();
    setMenuIdentifier(kMenuIdentifier);
    setTopMenuConstraintsDictionary(ns::Value{{"leading", kTopMenuLeading}, {"trailing", kTopMenuTrailing}});
}

void CustomerNewPageViewController::viewDidLoad() {
    // Language and start page are settled before the base class loads, because
    // setViewControllersArray hands the language to the pages. Only an empty language is replaced,
    // so one chosen by the opener stays.
    if (m_selectedLanguage.empty()) m_selectedLanguage = currentLanguage();
    setDefaultPageIndex(m_selectedPageIndex);
    PageMenuViewController::viewDidLoad();
    auto bar = zovNavigationItem();
    bar->addNavigationItemType(ZOVNavigationItemMethods::kCancel);
    bar->addNavigationItemType(ZOVNavigationItemMethods::kSave);
    // Save starts disabled. It does nothing without a form, and with one it is the form that
    // decides when there is something to save.
    bar->rightBarButtonEnable(false);
    addLanguageSelectionView();
}

// The selector is optional: with no logged-in store, no language codes or codes the selector
// rejects, the method returns early and the bar stays as it was.
void CustomerNewPageViewController::addLanguageSelectionView() {
    auto store = Store::getCashedCurrentLoggedInStore();
    if (!store) return;
    const std::vector<std::string> codes = languageCodes(store->use_lang_in_edit_customer());
    if (codes.empty()) return;
    auto selector = LanguageSelectionView::create(ui::Rect(0, 0, kLanguageSelectorWidth, kLanguageSelectorHeight));
    auto self = std::static_pointer_cast<CustomerNewPageViewController>(shared_from_this());
    selector->setLanguageSelectionDelegate(self);
    selector->setContainerViewController(self);
    ns::Error error;
    // Codes that give no language leave the screen without a selector; the pages keep selectedLanguage.
    if (!selector->initializeLanguageSelectionViewForLanguagesCodes(codes, m_selectedLanguage, &error)) return;
    // Stored only after the selector initialised successfully, since viewWillAppear takes a set
    // member as the sign that the title must share the bar.
    m_languageSelectionView = selector;
    zovNavigationItem()->addRightCustomView(
        selector,
        ns::Value{{"width", kLanguageSelectorBarWidth}, {"height", kLanguageSelectorHeight}, {"centerhorizontal", 0}},
        kLanguageSelectorBarIndex, kLanguageSelectorBarSpace);
}

void CustomerNewPageViewController::viewWillAppearForFirstTime() {
    PageMenuViewController::viewWillAppearForFirstTime();
    // The title depends on the form, which doesn't exist yet in viewDidLoad. Without a form page
    // the title isn't touched here.
    if (auto form = customerEditViewController())
        zovNavigationItem()->applyNavigationTitle(form->isNewCustomer() ? "buttonAddCustomer" : "buttonEditCustomer");
}

void CustomerNewPageViewController::viewWillAppear(bool animated) {
    PageMenuViewController::viewWillAppear(animated);
    // The selector leaves the bar little room: the title shrinks to fit rather than being cut. Done here, after the
    // form page (made as the first page is shown) has set its title.
    if (!m_languageSelectionView) return;
    if (auto title = zovNavigationItem()->titleLabel()) {
        title->setAdjustsFontSizeToFitWidth(true);
        title->setMinimumScaleFactor(kTitleMinimumScale);
    }
}

void CustomerNewPageViewController::applySkin() {
    PageMenuViewController::applySkin();
    if (auto root = view()) UIViewTheme::applyThemeBackgroundColorName(root, kBackgroundColorName);
}

// ---- Pages ----

MenuItemList CustomerNewPageViewController::getMenuItemsArray() {
    // Filters the base class's menu down to the items whose module is active, keeping their order.
    // A missing or empty list is returned as it is; if every item is dropped, the result is an
    // empty list rather than a missing one.
    MenuItemList items = PageMenuViewController::getMenuItemsArray();
    if (!items || items->empty()) return items;
    std::vector<MenuItemPtr> kept;
    for (const MenuItemPtr& item : *items) {
        if (!item) continue;
        const std::string& module = item->moduleIdentifier();
        // An item without a module identifier has no sub-module, which is never active.
        const std::optional<std::uint64_t> key =
            module.empty() ? std::optional<std::uint64_t>(0) : CustomerModules::getModuleKeyForIdentifier(module);
        if (CustomerModules::isActiveSubModule(key)) kept.push_back(item);
    }
    return kept;
}

// Pages are recognised by their class or interface and not by position, because getMenuItemsArray
// may have removed items and shifted the rest. The work takes two passes: the loop sets up each
// page and notes which ones exist, and the links between pages follow afterwards, since the form
// may come before the pages it needs.
void CustomerNewPageViewController::setViewControllersArray(ViewControllerList pages) {
    PageMenuViewController::setViewControllersArray(pages);
    if (!pages) return;
    auto self = std::static_pointer_cast<CustomerNewPageViewController>(shared_from_this());
    auto container = topContainerViewController();
    std::shared_ptr<CustomerEditViewController> form;
    std::shared_ptr<ZOVViewController> consultation;
    std::shared_ptr<ZOVViewController> recommendation;
    for (const ui::ViewControllerPtr& page : *pages) {
        auto screen = std::dynamic_pointer_cast<ZOVViewController>(page);
        if (auto edit = std::dynamic_pointer_cast<CustomerEditViewController>(page)) {
            form = edit;
            m_customerEditViewController = edit;
            edit->updateLanguage(m_selectedLanguage);
            edit->setCustomer(m_customer);
            // An empty club code is passed to the form as no value at all, so the form doesn't
            // take the empty text for a club's code.
            edit->setClubCode(m_clubCode.empty() ? std::nullopt : std::optional<std::string>(m_clubCode));
            edit->setIsNewCustomer(m_isNewCustomer);
            edit->applyAtModels(m_atModelsArray);
            edit->setDefaultSection(m_selectedSection);
            edit->setLoadAsContainerView(true);
            edit->setTopContainerViewController(container);
            // The form enables this screen's Save and hears its Cancel and Save.
            edit->setZovNavigationItem(zovNavigationItem());
        } else if (screen && CustomerConsultationScreenInterface::of(screen)) {
            consultation = screen;
            m_customerCategoriesViewController = screen;
            screen->updateLanguage(m_selectedLanguage);
        } else if (screen && CustomerRecommendationScreenInterface::of(screen)) {
            recommendation = screen;
            m_customerPersonalRecommendationViewController = screen;
            screen->updateLanguage(m_selectedLanguage);
        }
        // Applies to pages of any kind, including those the branches above don't recognise.
        // Without a top container nothing is registered.
        if (container && page) container->addDelegate(page);
    }
    // The form gets both pages even when one or both are null. The early return leaves the
    // customer and club of those pages out of this screen's hands once a form is there.
    if (form) {
        form->setCustomerConsulationViewController(consultation);
        form->setCustomerRecommendationViewController(recommendation);
        return;
    }
    for (const auto& screen : {consultation, recommendation}) {
        // Both interfaces convert to the common hosted one, so whichever fits the page is used and
        // the calls below are the same for the two kinds.
        CustomerHostedScreenInterface* hosted = CustomerConsultationScreenInterface::of(screen);
        if (!hosted) hosted = CustomerRecommendationScreenInterface::of(screen);
        if (!hosted) continue;
        hosted->setCustomer(m_customer);
        hosted->setSelectedClub(m_clubCode);
        // Without a customer the page is told that it is creating one. With a customer the call is
        // left out and the page keeps its own setting.
        if (!m_customer) hosted->setIsNewCustomer(true);
    }
}

// ---- Bar buttons and page changes ----

void CustomerNewPageViewController::didCancelButtonTapped(const std::shared_ptr<ns::Object>& sender) {
    // The form gets the first say on Cancel, and the return keeps the base class from handling the
    // same tap a second time. The base class acts only when there is no form.
    if (auto form = customerEditViewController()) {
        form->didCancelButtonTapped(sender);
        return;
    }
    PageMenuViewController::didCancelButtonTapped(sender);
}

void CustomerNewPageViewController::didDoneButtonTapped(const std::shared_ptr<ns::Object>& sender) {
    if (auto form = customerEditViewController()) form->didDoneButtonTapped(sender);
}

// Decides whether the user may leave a page. A refusal by the base class is final; after that only
// the consultation page can object, and only when it is the page being left. Moving from the form
// to the consultation therefore never asks it, while moving back does.
bool CustomerNewPageViewController::pageViewControllerShouldUnSelectViewController(
    PageViewController& pageViewController, const ui::ViewControllerPtr& controller, std::uint64_t index,
    std::uint64_t newIndex) {
    if (!PageMenuViewController::pageViewControllerShouldUnSelectViewController(pageViewController, controller, index,
                                                                                newIndex))
        return false;
    auto consultation = customerCategoriesViewController();
    if (!consultation || controller != consultation) return true;
    auto* editor = CustomerConsultationScreenInterface::of(consultation);
    return !editor || editor->shouldContinueToOtherViewController();
}

void CustomerNewPageViewController::languageSelectionViewDidSelectLanguage(LanguageSelectionView&,
                                                                           const std::string& code) {
    const auto pages = viewControllersArray();
    if (!pages) return;
    // The new language reaches every page derived from ZOVViewController, whether or not it is on
    // display; other pages are passed over.
    for (const ui::ViewControllerPtr& page : *pages)
        if (auto screen = std::dynamic_pointer_cast<ZOVViewController>(page)) screen->updateLanguage(code);
}

// ---- Class ----

const ns::Class& CustomerNewPageViewController::staticClass() {
    using Self = CustomerNewPageViewController;
    // The property table lets code that knows the screen only by its class name read and set these
    // four values through ns::Value. The casts rely on the object being of this class. A value of
    // the wrong type resets the property instead of failing: clubCode becomes empty text and
    // atModelsArray an empty list.
    static const ns::Class cls(
        "CustomerNewPageViewController", &PageMenuViewController::staticClass(),
        [] { return ZOVViewController::newFromXib<CustomerNewPageViewController>(); },
        {
            {"customer", "Customer",
             [](const ns::Object& o) { return ns::Value(static_cast<const Self&>(o).customer()); },
             [](ns::Object& o, const ns::Value& v) { static_cast<Self&>(o).setCustomer(v.objectAs<Customer>()); }},
            {"topContainerViewController", "TopContainerViewController",
             [](const ns::Object& o) { return ns::Value(static_cast<const Self&>(o).topContainerViewController()); },
             [](ns::Object& o, const ns::Value& v) {
                 static_cast<Self&>(o).setTopContainerViewController(v.objectAs<TopContainerViewController>());
             }},
            {"clubCode", "NSString",
             [](const ns::Object& o) { return ns::Value(static_cast<const Self&>(o).clubCode()); },
             [](ns::Object& o, const ns::Value& v) {
                 static_cast<Self&>(o).setClubCode(v.isString() ? v.stringValue() : std::string());
             }},
            {"atModelsArray", "NSArray",
             [](const ns::Object& o) {
                 // The records are wrapped into a new array on each read, so adding to or removing
                 // from the result doesn't change the screen's own list.
                 ns::Array records;
                 for (const auto& record : static_cast<const Self&>(o).atModelsArray())
                     records.push_back(ns::Value(record));
                 return ns::Value(std::move(records));
             },
             [](ns::Object& o, const ns::Value& v) { static_cast<Self&>(o).setAtModelsArray(recordsOf(v)); }},
        });
    return cls;
}
const ns::Class& CustomerNewPageViewController::objectClass() const { return staticClass(); }

namespace {
// Opened by name by the consent screen.
[[maybe_unused]] const ns::Class& kCustomerNewPageViewControllerRegistered =
    CustomerNewPageViewController::staticClass();
}  // namespace
