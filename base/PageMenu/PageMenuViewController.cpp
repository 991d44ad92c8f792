/*
 * Turns menu items into the pages of a page screen. A read of viewControllersArray takes the pages
 * already set, or reads menuItemsArray, makes a screen per item and stores both lists at matching
 * indexes, from which getTranslationKeyForSegment takes the captions. Swiping is switched off in
 * postInit and back on for phones in viewDidLoad, which has to happen before the base class reads
 * the flag at the first appearance.
 */
#include "PageMenu/PageMenuViewController.h"

#include <utility>
#include <vector>

#include "GeneralClasses/GlobalMethods.h"
#include "Menu/MenuPropertyList.h"
#include "ui/GestureRecognizer.h"
#include "ui/NavigationBar.h"

namespace {
constexpr const char* kTopMenuHeightKey = "height";
constexpr const char* kTopMenuBottomKey = "bottom";
}  // namespace

const ns::Class& PageMenuViewController::staticClass() {
    static const ns::Class cls("PageMenuViewController", &PageViewController::staticClass(),
                               [] { return ZOVViewController::newFromXib<PageMenuViewController>(); });
    return cls;
}
const ns::Class& PageMenuViewController::objectClass() const { return staticClass(); }

namespace {
[[maybe_unused]] const ns::Class& kPageMenuViewControllerRegistered = PageMenuViewController::staticClass();
}

PageMenuViewController::PageMenuViewController() = default;
PageMenuViewController::~PageMenuViewController() = default;

void PageMenuViewController::postInit() {
    PageViewController::postInit();
    // Done here and not in the constructor, because shared_from_this needs a shared_ptr that
    // already owns the screen.
    setDelegate(std::static_pointer_cast<PageMenuViewController>(shared_from_this()));
    setShouldDisableSwipe(true);
}

void PageMenuViewController::viewDidLoad() {
    PageViewController::viewDidLoad();
    if (!GlobalMethods::isIphoneDevice()) return;
    // The phone's strip settings; of the screen's own settings only the height and the bottom distance count.
    ns::Value settings{{kTopMenuHeightKey, kPhoneTopMenuHeight}, {kTopMenuBottomKey, kPhoneTopMenuBottom}};
    // Read before the setter below replaces the dictionary it refers to. With own settings
    // {height: 60, leading: 10} the result is {height: 60, bottom: 4}: leading is dropped, so the
    // base class releases that edge constraint.
    const ns::Value& own = topMenuConstraintsDictionary();
    if (own.isDictionary()) {
        for (const char* key : {kTopMenuHeightKey, kTopMenuBottomKey}) {
            if (own.contains(key)) settings.set(ns::Value(key), own[key]);
        }
    }
    setTopMenuConstraintsDictionary(std::move(settings));
    setShouldDisableSwipe(false);
}

// ---- Items ----

MenuItemList PageMenuViewController::menuItemsArray() {
    if (!m_menuItemsArray && !m_menuIdentifier.empty() && !m_menuItemsRequested) {
        // Set before the call, so that a nullopt answer is not asked for again on the next read,
        // nor by an override that reads menuItemsArray itself.
        m_menuItemsRequested = true;
        m_menuItemsArray = getMenuItemsArray();
    }
    return m_menuItemsArray;
}

void PageMenuViewController::setMenuItemsArray(MenuItemList items) {
    // Pages already made stay as they are, since viewControllersArray returns those before it
    // looks at the items.
    m_menuItemsArray = std::move(items);
    m_menuItemsRequested = false;
}

MenuItemList PageMenuViewController::getMenuItemsArray() {
    if (m_menuIdentifier.empty()) return std::nullopt;
    return MenuPropertyList::pageMenuItemsArrayForIdentifier(m_menuIdentifier);
}

// ---- Pages ----

PageViewController::ViewControllerList PageMenuViewController::viewControllersArray() {
    if (auto pages = PageViewController::viewControllersArray()) return pages;
    const MenuItemList items = menuItemsArray();
    if (!items || items->empty()) return std::nullopt;
    std::vector<ui::ViewControllerPtr> pages;
    std::vector<MenuItemPtr> kept;
    for (const auto& item : *items) {
        if (!item) continue;
        auto page = item->getMainViewController();
        if (!page) continue;
        pages.push_back(std::move(page));
        kept.push_back(item);
    }
    // The items keep the pages' order and count, so that a page, its segment and its item share one index.
    m_menuItemsArray = std::move(kept);
    // Stored through the setter and read back, because an override of setViewControllersArray may
    // change the list.
    setViewControllersArray(std::move(pages));
    return PageViewController::viewControllersArray();
}

std::string PageMenuViewController::getTranslationKeyForSegment(std::uint64_t index) {
    const MenuItemList items = menuItemsArray();
    if (!items || index == kNotFound || index >= items->size() || !(*items)[index]) {
        return PageViewController::getTranslationKeyForSegment(index);
    }
    return (*items)[index]->menuLabel();
}

// ---- Menu container ----

bool PageMenuViewController::menuContainerViewControllerShouldhandlePanGestureRecognizer(
    MenuContainerViewController&, ui::GestureRecognizer& recognizer) {
    if (GlobalMethods::isIphoneDevice()) return false;
    return std::dynamic_pointer_cast<ui::NavigationBar>(recognizer.view()) != nullptr;
}
