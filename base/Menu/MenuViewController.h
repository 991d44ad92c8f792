// MenuViewController: the screen that lists the entries of one side menu: the logo (left menu only), the entries
// in a list where an entry with sub-entries unfolds them in place, and a bottom strip of entries. Choosing an entry
// presents its screen itself (top container, modally or as a popover), folds or unfolds its sub-entries, or tells
// the menu's delegates, which show the screen and change the side menus.
//
//     auto menu = MenuViewController::newFromXib<MenuViewController>();
//     menu->setMenuType(MenuViewController::kLeftMenu);     // before the view loads
//     menu->addDelegate(container);                          // held weakly, told in the order added
//     menu->didSelectMenuItem(item);                         // as if the user chose the entry
//
// A left menu whose entry arrays are not set reads them from its menu property list; a right menu gets them from
// whoever makes it. Choosing the selected ordinary entry again only repeats the finishing notice. An entry with
// initMainViewControlerAlways gets a new screen for every opening.
// Ownership: the menu owns its property list and entries; delegates are held weakly. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GeneralClasses/MultiDelegateMethods.h"
#include "Menu/MenuItem.h"
#include "Menu/MenuItemTableViewCell.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ui/CollectionView.h"
#include "ui/CollectionViewFlowLayout.h"
#include "ui/TableView.h"

class MenuPropertyList;
class MenuViewController;
class MenuItemCollectionViewCell;
class ZOVCollectionView;
class ZOVImageView;
class ZOVLabel;
class ZOVTableView;
namespace ui {
class GestureRecognizer;
class LayoutConstraint;
}  // namespace ui

// The height of the left menu's logo when it has one.
extern const double logoImageViewHeight;  // 80

// What a menu tells its delegates; every operation is optional.
class MenuViewControllerDelegate {
public:
    virtual ~MenuViewControllerDelegate() = default;
    virtual void menuViewControllerDidSelectMenuItem(MenuViewController&, const MenuItemPtr&) {}
    // The screen the delegate put on display for the entry, or null.
    virtual ui::ViewControllerPtr menuViewControllerWillAppearViewControllerForMenuItem(MenuViewController&,
                                                                                        const MenuItemPtr&) {
        return nullptr;
    }
    virtual void menuViewControllerDidAppearViewControllerForMenuItem(MenuViewController&, const ui::ViewControllerPtr&,
                                                                      const MenuItemPtr&) {}
    virtual void menuViewControllerDidFinishedSelectMenuItem(MenuViewController&, const MenuItemPtr&) {}
};

class MenuViewController : public ZOVViewController,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate,
                           public ui::CollectionViewDataSource,
                           public ui::CollectionViewDelegate,
                           public ui::CollectionViewDelegateFlowLayout,
                           public MenuItemTableViewCellDelegate {
public:
    static constexpr std::int64_t kLeftMenu = 1;
    static constexpr std::int64_t kRightMenu = 2;
    static constexpr const char* kTableCellIdentifier = "menuTableViewCell";
    static constexpr const char* kCollectionCellIdentifier = "menuCollectionViewCell";

    static std::string xibName() { return "MenuViewController"; }
    static std::shared_ptr<ns::Bundle> getBundle();
    // Registers the menu's nib and its cells' nibs (once); newFromXib does it too.
    static void registerNibs();
    template <class T = MenuViewController>
    static std::shared_ptr<T> newFromXib() {
        registerNibs();
        return ZOVViewController::newFromXib<T>();
    }

    // ---- Configuration ----
    std::int64_t menuType() const { return m_menuType; }
    void setMenuType(std::int64_t type) { m_menuType = type; }
    std::shared_ptr<MenuPropertyList> menuPList();
    void setMenuPList(std::shared_ptr<MenuPropertyList> list) { m_menuPList = std::move(list); }
    // A left menu reads unset arrays from its property list.
    const std::vector<MenuItemPtr>& menuItemsArray();
    void setMenuItemsArray(MenuItemList items);
    const std::vector<MenuItemPtr>& bottomMenuItemsArray();
    void setBottomMenuItemsArray(MenuItemList items);
    double cellHeight() const { return m_cellHeight; }
    void setCellHeight(double height) { m_cellHeight = height; }
    const MenuItemPtr& parentMenuItem() const { return m_parentMenuItem; }
    void setParentMenuItem(MenuItemPtr item) { m_parentMenuItem = std::move(item); }
    const MenuItemPtr& selectedMenuItem() const { return m_selectedMenuItem; }
    const MenuItemPtr& openedMenuItem() const { return m_openedMenuItem; }

    // ---- Shown width ----
    // Below this shown width the menu is a rail: its entries show their icons alone.
    static constexpr double kIconOnlyWidth = 160;
    // How much of the menu shows beside the main container, from the menu's leading edge, and how much of that a
    // strip laid over the menu's leading edge covers (the phone's status strip). A menu shown narrower than
    // kIconOnlyWidth centres its entries' icons in the free part and hides their captions and the demo caption.
    void setShownWidth(double width, double coveredLeading);
    // The icons' centre in the menu view's coordinates while the menu is a rail, else null.
    const std::optional<double>& iconOnlyCenterX() const { return m_iconOnlyCenterX; }

    // ---- Delegates ----
    std::shared_ptr<MultiDelegateMethods> delegateMethods();
    void addDelegate(const std::shared_ptr<ns::Object>& delegate);
    void addAllDelegatesToMenuViewController(const std::shared_ptr<MenuViewController>& menu);

    // ---- Views ----
    std::shared_ptr<ZOVTableView> menuTableView() const { return m_menuTableView.lock(); }
    std::shared_ptr<ZOVCollectionView> menuCollectionView() const { return m_menuCollectionView.lock(); }
    std::shared_ptr<ui::View> topView() const { return m_topView.lock(); }
    std::shared_ptr<ui::View> bottomView() const { return m_bottomView.lock(); }

    // ---- Operations ----
    void buildMenu();
    void loadMenu();
    void refreshMenu();
    void didSelectMenuItem(const MenuItemPtr& item);
    void didSelectMenuItem(const MenuItemPtr& item, bool initializeMainViewController);
    void checkAndOpenStartMenu();
    void updateTableViewMenuSize();
    // Shows the left menu's logo: 80 high when the current skin itself has the image, else 0.
    void updateLeftMenuLogo();
    // A touch on the logo: highlighted while pressed, then the menu chooses an empty entry.
    void didMenuLogoImageViewLongTapped(ui::GestureRecognizer& press);
    std::shared_ptr<ZOVImageView> menuLogoImageView() const { return m_menuLogoImageView.lock(); }
    std::shared_ptr<ZOVLabel> bottomLabel() const { return m_bottomLabel.lock(); }

    // A filled list cell or strip cell; null without an index path or identifier. The short forms use
    // "menuTableViewCell" and "menuCollectionViewCell".
    std::shared_ptr<MenuItemTableViewCell> getCellForIndexPath(std::optional<ns::IndexPath> indexPath,
                                                               const MenuItemPtr& item) {
        return getCellForIndexPath(indexPath, item, std::string(kTableCellIdentifier));
    }
    std::shared_ptr<MenuItemCollectionViewCell> getBottomCellForIndexPath(std::optional<ns::IndexPath> indexPath,
                                                                          const MenuItemPtr& item) {
        return getBottomCellForIndexPath(indexPath, item, std::string(kCollectionCellIdentifier));
    }
    std::shared_ptr<MenuItemTableViewCell> getCellForIndexPath(std::optional<ns::IndexPath> indexPath,
                                                               const MenuItemPtr& item,
                                                               const std::optional<std::string>& identifier);
    std::shared_ptr<MenuItemCollectionViewCell> getBottomCellForIndexPath(std::optional<ns::IndexPath> indexPath,
                                                                          const MenuItemPtr& item,
                                                                          const std::optional<std::string>& identifier);

    // ---- List ----
    std::int64_t tableViewNumberOfRowsInSection(ui::TableView&, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, ns::IndexPath) override;
    bool tableViewCanEditRowAtIndexPath(ui::TableView&, ns::IndexPath) override { return false; }
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView&, ns::IndexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView&, ns::IndexPath) override;
    void menuItemTableViewCellDidSelectSubItem(MenuItemTableViewCell& cell, const MenuItemPtr& subItem) override;

    // ---- Strip ----
    long numberOfItemsInSection(ui::CollectionView&, long section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView&, ns::IndexPath) override;
    std::optional<ui::Size> sizeForItemAtIndexPath(ui::CollectionView&, ui::CollectionViewLayout&,
                                                   ns::IndexPath) override;
    bool shouldSelectItemAtIndexPath(ui::CollectionView&, ns::IndexPath) override;
    void didSelectItemAtIndexPath(ui::CollectionView&, ns::IndexPath) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillAppearForFirstTime() override;
    void viewDidAppearForFirstTime() override;
    void applySkin() override;
    void updateSkin() override;
    void didLanguageUpdated() override;
    void viewDidRotateToOrientation(ui::DeviceOrientation to, ui::TransitionCoordinator& context) override;

private:
    friend class MenuViewControllerNib;
    std::optional<ns::IndexPath> indexPathOfListItem(const MenuItemPtr& item);
    void fitBackgroundImage(bool recentre);
    void deselectCell(ui::TableViewCell& cell);
    bool isCellSelected(ui::TableViewCell& cell);
    std::optional<ns::IndexPath> listPathOfSelection(ui::TableViewCell& cell);
    // Puts the rail's icon centre (or the full layout) on a list row or a strip cell.
    void applyIconOnly(MenuItemTableViewCell& cell);
    void applyIconOnly(MenuItemCollectionViewCell& cell);
    void applyIconOnlyToShownCells();

    std::shared_ptr<MenuPropertyList> m_menuPList;
    std::weak_ptr<ui::View> m_topView;
    std::weak_ptr<ui::View> m_bottomView;
    std::weak_ptr<ZOVImageView> m_menuLogoImageView;
    std::weak_ptr<ZOVTableView> m_menuTableView;
    std::weak_ptr<ZOVCollectionView> m_menuCollectionView;
    std::weak_ptr<ZOVLabel> m_bottomLabel;
    std::weak_ptr<ZOVImageView> m_menuBackgroundImageView;
    bool m_didAppearOnce{false};
    std::shared_ptr<ui::LayoutConstraint> m_menuLogoImageViewHeightConstraint, m_topViewHeightConstraint,
        m_bottomViewHeightConstraint, m_menuCollectionViewTopConstraint, m_mainViewLeadingConstraint,
        m_mainViewTrailingConstraint, m_mainViewBottomContraint, m_mainViewTopConstraint;
    MenuItemList m_menuItemsArray;
    MenuItemList m_bottomMenuItemsArray;
    std::string m_menuTableViewCellXibName;
    std::string m_menuCollectionViewCellXibName;
    std::string m_menuLogoImageName;
    MenuItemPtr m_parentMenuItem;
    double m_cellHeight{80};
    std::int64_t m_menuType{0};
    MenuItemPtr m_selectedMenuItem;
    MenuItemPtr m_openedMenuItem;
    std::shared_ptr<MultiDelegateMethods> m_delegateMethods;
    std::optional<double> m_iconOnlyCenterX;
    double m_shownWidth{0};
    double m_coveredLeading{0};
};
