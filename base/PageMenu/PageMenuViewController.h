// PageMenuViewController: a page screen whose pages come from the application menu. The page items listed under its
// menuIdentifier in the menu property list (or a menuItemsArray handed to it) each make one page, in item order,
// and each item's menu label captions its segment.
//
//     auto menu = ZOVViewController::newFromXib<PageMenuViewController>();   // the nib "PageViewController"
//     menu->setMenuIdentifier("customerPageMenu");
//     navigation->pushViewController(menu, true);
//
// An item whose screen class makes no screen gives no page: it is dropped from menuItemsArray as well, so that page,
// segment and item keep the same index. The screen is its own delegate (override the delegate operations to refuse
// swipes or page changes). On phones the strip area is 50 points high with the strip 4 points above its bottom
// (unless the screen's settings say otherwise) and the pages can be swiped; on tablets the settings stay as set and
// only the segments change the page. In the menu container, its pages keep horizontal drags from the side menu.
//
// Subclasses override getMenuItemsArray to filter the items, setViewControllersArray to hand each page its data,
// and the delegate operations. Ownership: as PageViewController; the screen owns its items. Threads: main thread
// only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Menu/MenuContainerViewControllerDelegate.h"
#include "Menu/MenuItem.h"
#include "PageMenu/PageViewController.h"

class PageMenuViewController : public PageViewController,
                               public ::PageViewControllerDelegate,
                               public MenuContainerViewControllerDelegate {
public:
    // The strip area on phones, unless the screen's settings name their own.
    static constexpr double kPhoneTopMenuHeight = 50.0;
    static constexpr double kPhoneTopMenuBottom = 4.0;

    PageMenuViewController();
    ~PageMenuViewController() override;

    // Makes the screen its own delegate and switches swiping off.
    void postInit() override;

    // ---- Items ----
    const std::string& menuIdentifier() const { return m_menuIdentifier; }
    void setMenuIdentifier(std::string identifier) { m_menuIdentifier = std::move(identifier); }
    // The stored items; when none are stored and menuIdentifier is set, getMenuItemsArray is asked once and its
    // answer stored. Setting nullopt lets the next read ask again.
    MenuItemList menuItemsArray();
    void setMenuItemsArray(MenuItemList items);
    // The page items of menuIdentifier in the menu property list; nullopt without an identifier.
    virtual MenuItemList getMenuItemsArray();

    // ---- Pages ----
    // The pages when set; otherwise, with items, each item's new screen in item order (items that make no screen
    // are dropped), handed to setViewControllersArray; otherwise nullopt.
    ViewControllerList viewControllersArray() override;
    // The menu label of the item at the index; the base caption beyond the items.
    std::string getTranslationKeyForSegment(std::uint64_t index) override;

    // ---- Menu container ----
    // Phones: no. Tablets: only a pan on a navigation bar.
    bool menuContainerViewControllerShouldhandlePanGestureRecognizer(MenuContainerViewController& container,
                                                                     ui::GestureRecognizer& recognizer) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    // On phones: the phone strip settings and swiping on.
    void viewDidLoad() override;

private:
    std::string m_menuIdentifier;
    MenuItemList m_menuItemsArray;
    bool m_menuItemsRequested{false};
};
