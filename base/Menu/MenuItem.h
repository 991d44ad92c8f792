// MenuItem: one entry of the application menu, as described by the menu property list (MenuPropertyList) or made
// in code: its identifiers, caption and comment keys, icon and colours, the screen it opens and how that screen is
// presented, and its right-menu, sub-menu and bottom-strip entries.
//
//     auto item = MenuItem::create();
//     item->setMenuIdentifier("customers");                  // also the caption key while none is set
//     item->setViewControllerClassName("CustomersViewController");
//     auto screen = item->mainViewController();               // made on first use, null when the class is unknown
//
// The screen is found by class name through ns::Class::named: a themed screen class (a ZOVViewController) is made
// from its own storyboard with viewControllerIdentifier, or by its default creation when the identifier is empty
// (see MenuScreenClass.h); any other screen class by its plain factory; a name that names no screen class gives no
// screen. storyboardName and xibName only count for isActive().
//
// Ownership: the entry owns its screen (mainViewController), its right-menu screen and its child entries; the
// parent entry, the selected screen and the cell that shows the entry are held weakly (the cell holds its entry
// strongly, so a strong link back would keep both alive for ever). Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ns/Object.h"
#include "ns/Value.h"
#include "ui/Color.h"
#include "ui/ViewController.h"

class MenuItem;
class ZOVImageView;
class ZOVLabel;
namespace ui {
class View;
}

using MenuItemPtr = std::shared_ptr<MenuItem>;
// A list of entries that may be absent (nullopt) as well as empty.
using MenuItemList = std::optional<std::vector<MenuItemPtr>>;

// What a menu cell offers to the entry it shows (setCellView). Cells of the side menus implement it; an outlet
// that the cell lacks answers null and is skipped.
class MenuItemCellView {
public:
    virtual ~MenuItemCellView() = default;
    virtual std::shared_ptr<ZOVLabel> menuLabel() const = 0;
    virtual std::shared_ptr<ZOVLabel> menuComments() const = 0;
    virtual std::shared_ptr<ZOVImageView> menuImage() const = 0;
    // The fold-out arrow of a list cell; null in a strip cell.
    virtual std::shared_ptr<ZOVImageView> moreImageView() const { return nullptr; }
};

class MenuItem : public ns::Object {
public:
    // A new entry with every field empty and the icon in the "Menu" image group.
    static MenuItemPtr create() { return std::make_shared<MenuItem>(); }
    MenuItem() = default;
    ~MenuItem() override;

    // The image group of an entry's icon unless set otherwise ("Menu").
    static constexpr std::uint64_t kDefaultImageBundlePath = 3;

    // ---- Flags ----
    bool onBottom() const { return m_onBottom; }
    void setOnBottom(bool value) { m_onBottom = value; }
    bool popover() const { return m_popover; }
    void setPopover(bool value) { m_popover = value; }
    bool topContainer() const { return m_topContainer; }
    void setTopContainer(bool value) { m_topContainer = value; }
    bool presentFromMenu() const { return m_presentFromMenu; }
    void setPresentFromMenu(bool value) { m_presentFromMenu = value; }
    bool navController() const { return m_navController; }
    void setNavController(bool value) { m_navController = value; }
    bool initMainViewControlerAlways() const { return m_initMainViewControlerAlways; }
    void setInitMainViewControlerAlways(bool value) { m_initMainViewControlerAlways = value; }
    bool hasRightMenuViewController() const { return m_hasRightMenuViewController; }
    void setHasRightMenuViewController(bool value) { m_hasRightMenuViewController = value; }
    // Whether the screen is made anew for every opening (initMainViewControlerAlways).
    bool initMainViewControllerBeforePresentation() const { return m_initMainViewControlerAlways; }

    // ---- Texts and identifiers ----
    const std::string& menuLabel() const { return m_menuLabel; }
    void setMenuLabel(std::string value) { m_menuLabel = std::move(value); }
    const std::string& menuComments() const { return m_menuComments; }
    void setMenuComments(std::string value) { m_menuComments = std::move(value); }
    // The icon's skin image name; when none is set, the caption key (which is then kept as the image name).
    const std::string& menuImage();
    void setMenuImage(std::string value) { m_menuImage = std::move(value); }
    std::uint64_t menuImageBundlePath() const { return m_menuImageBundlePath; }
    void setMenuImageBundlePath(std::uint64_t value) { m_menuImageBundlePath = value; }
    const std::string& menuIdentifier() const { return m_menuIdentifier; }
    // Also sets the caption key to the identifier while the caption is empty.
    void setMenuIdentifier(std::string value);
    const std::string& moduleIdentifier() const { return m_moduleIdentifier; }
    void setModuleIdentifier(std::string value) { m_moduleIdentifier = std::move(value); }
    const std::string& storyboardName() const { return m_storyboardName; }
    void setStoryboardName(std::string value) { m_storyboardName = std::move(value); }
    const std::string& viewControllerIdentifier() const { return m_viewControllerIdentifier; }
    void setViewControllerIdentifier(std::string value) { m_viewControllerIdentifier = std::move(value); }
    const std::string& xibName() const { return m_xibName; }
    void setXibName(std::string value) { m_xibName = std::move(value); }
    const std::string& viewControllerClassName() const { return m_viewControllerClassName; }
    void setViewControllerClassName(std::string value) { m_viewControllerClassName = std::move(value); }

    // ---- Colours ----
    const std::string& menuTextColorString() const { return m_menuTextColorString; }
    // Keeps the colour string and decodes it into menuTextColor ("r|g|b|opacity"; null when it is no colour).
    void setMenuTextColorString(std::string value);
    const std::string& menuBackColorString() const { return m_menuBackColorString; }
    // As above; "[VIEWCONTROLLER]" (any case) takes the background colour of the entry's screen view instead,
    // making the screen when needed, as long as the entry names a screen class.
    void setMenuBackColorString(std::string value);
    const ui::ColorPtr& menuTextColor() const { return m_menuTextColor; }
    void setMenuTextColor(ui::ColorPtr value) { m_menuTextColor = std::move(value); }
    const ui::ColorPtr& menuBackColor() const { return m_menuBackColor; }
    void setMenuBackColor(ui::ColorPtr value) { m_menuBackColor = std::move(value); }

    // ---- Screens ----
    // A new screen for the entry (see the file comment), wrapped in a ZOVNavigationController when navController
    // is set and topContainer is not; null when viewControllerClassName names no screen class.
    ui::ViewControllerPtr getMainViewController() const;
    // Whether viewControllerClassName names a screen class that exists (a screen can be made for the entry).
    bool hasScreenClass() const;
    // Whether the entry names a screen class that does not exist (yet): the main container shows a clear
    // "not available" page for it rather than nothing.
    bool namesMissingScreenClass() const { return !m_viewControllerClassName.empty() && !hasScreenClass(); }
    // The kept screen, made by getMainViewController on first use. Setting null drops it; the next read makes a
    // new one.
    ui::ViewControllerPtr mainViewController();
    void setMainViewController(ui::ViewControllerPtr value) { m_mainViewController = std::move(value); }
    // The screen last shown for the entry while initMainViewControlerAlways is false; otherwise (or when none is
    // kept) mainViewController, which is then kept weakly. Never keeps a screen alive.
    ui::ViewControllerPtr selectedViewController();
    // Keeps the screen weakly here and in every ancestor entry.
    void setSelectedViewController(const ui::ViewControllerPtr& value);
    const ui::ViewControllerPtr& rightMenuViewController() const { return m_rightMenuViewController; }
    void setRightMenuViewController(ui::ViewControllerPtr value) { m_rightMenuViewController = std::move(value); }

    // ---- Related entries ----
    const MenuItemList& subMenuItemsArray() const { return m_subMenuItemsArray; }
    void setSubMenuItemsArray(MenuItemList value) { m_subMenuItemsArray = std::move(value); }
    const MenuItemList& rightMenuItemsArray() const { return m_rightMenuItemsArray; }
    void setRightMenuItemsArray(MenuItemList value) { m_rightMenuItemsArray = std::move(value); }
    const MenuItemList& rightBottomMenuItemsArray() const { return m_rightBottomMenuItemsArray; }
    void setRightBottomMenuItemsArray(MenuItemList value) { m_rightBottomMenuItemsArray = std::move(value); }
    // The parent entry; an entry without one (or whose parent is gone) answers itself.
    MenuItemPtr parentMenuItem();
    // Kept weakly; null or the entry itself make it its own parent.
    void setParentMenuItem(const MenuItemPtr& value) { m_parentMenuItem = value; }

    // ---- Strip geometry ----
    std::int64_t topContainerSize() const { return m_topContainerSize; }
    void setTopContainerSize(std::int64_t value) { m_topContainerSize = value; }
    // Width and height of a bottom-strip cell in percent of the strip (nil when not given).
    const ns::Value& bottomWidthRatioNumber() const { return m_bottomWidthRatioNumber; }
    void setBottomWidthRatioNumber(ns::Value value) { m_bottomWidthRatioNumber = std::move(value); }
    const ns::Value& bottomHeightRatioNumber() const { return m_bottomHeightRatioNumber; }
    void setBottomHeightRatioNumber(ns::Value value) { m_bottomHeightRatioNumber = std::move(value); }

    // ---- Tests ----
    // Active when any of the identifier, storyboard, storyboard identifier and nib names is set, or when the entry
    // has right, right-bottom or sub entries. Also stores the answer (lastActiveResult). An entry that has only a
    // class name is inactive.
    bool isActive();
    // The result of the last isActive() call.
    bool lastActiveResult() const { return m_isActive; }
    bool hasSubMenu() const { return m_subMenuItemsArray && !m_subMenuItemsArray->empty(); }
    // True when the parent is another entry with sub-entries, or the identifier is set.
    bool isSubMenu();

    // ---- Cell ----
    // Shows the entry in a menu cell (a view implementing MenuItemCellView): themes, captions, icon and arrow.
    // The cell is kept weakly (see the file comment).
    void setCellView(const std::shared_ptr<ui::View>& cell);
    std::shared_ptr<ui::View> cellView() const { return m_cellView.lock(); }

    // Key-value access of "menuIdentifier", "moduleIdentifier", "menuLabel" and "menuComments".
    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    bool m_onBottom{false};
    bool m_isActive{false};
    bool m_popover{false};
    bool m_topContainer{false};
    bool m_presentFromMenu{false};
    bool m_navController{false};
    bool m_initMainViewControlerAlways{false};
    bool m_hasRightMenuViewController{false};
    std::weak_ptr<ui::ViewController> m_selectedViewController;
    std::string m_menuLabel;
    std::string m_menuComments;
    std::string m_menuImage;
    std::uint64_t m_menuImageBundlePath{kDefaultImageBundlePath};
    std::string m_menuTextColorString;
    std::string m_menuBackColorString;
    std::string m_menuIdentifier;
    std::string m_moduleIdentifier;
    std::string m_storyboardName;
    std::string m_viewControllerIdentifier;
    std::string m_xibName;
    std::string m_viewControllerClassName;
    ui::ViewControllerPtr m_mainViewController;
    ui::ViewControllerPtr m_rightMenuViewController;
    MenuItemList m_subMenuItemsArray;
    MenuItemList m_rightMenuItemsArray;
    MenuItemList m_rightBottomMenuItemsArray;
    std::weak_ptr<MenuItem> m_parentMenuItem;
    ui::ColorPtr m_menuTextColor;
    ui::ColorPtr m_menuBackColor;
    std::int64_t m_topContainerSize{0};
    ns::Value m_bottomWidthRatioNumber;
    ns::Value m_bottomHeightRatioNumber;
    std::weak_ptr<ui::View> m_cellView;
};
