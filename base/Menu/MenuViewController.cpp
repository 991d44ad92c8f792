/*
 * Fills a side menu from a property list: the main entries become rows of a table, the bottom
 * entries cells of a strip under it. Loading sets sizes, cell nibs and data sources; the first
 * appearance reloads both views and opens the start entry. A tap in either view, or on the logo,
 * ends in didSelectMenuItem, which presents the entry's screen, unfolds its sub-entries or hands
 * the entry to the delegates. The entry lists are read when first asked for and kept until they
 * are set or refreshed; the selected and the unfolded entry are remembered beside them. When only
 * a narrow part of the menu shows, the cells are told where to centre their icons.
 */
#include "Menu/MenuViewController.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Menu/MenuItemCollectionViewCell.h"
#include "Menu/MenuPropertyList.h"
#include "SetupClasses/SettingsBundle.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/Dispatch.h"
#include "ui/Device.h"
#include "ui/GestureRecognizer.h"
#include "ui/Image.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/Nib.h"
#include "ui/PopoverPresentationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"

const double logoImageViewHeight = 80.0;

namespace {

constexpr double kDemoCaptionHeight = 30;
constexpr double kRightMenuTopHeight = 20;
// Every arrow direction of a popover.
constexpr ui::PopoverArrowDirection kAnyArrowDirection = 15;

// The layer theme of a line along the top edge, and the colour indexes "COLOR_THEME_NONE" and
// "buttonHighlightedBackgroundColor".
constexpr std::int64_t kLayerTopLine = 14;
constexpr std::int64_t kButtonHighlightedBackgroundColor = 13;

bool isTablet() { return ui::Device::currentDevice()->userInterfaceIdiom() == ui::UserInterfaceIdiom::Pad; }

// Static, so that the list getters can return a reference even when no list is set; a reference to
// a local empty vector would dangle.
const std::vector<MenuItemPtr>& emptyItems() {
    static const std::vector<MenuItemPtr> none;
    return none;
}

// A ratio of a strip cell counts strictly between 0 and 100 percent.
std::optional<double> usableRatio(const ns::Value& number) {
    if (!number.isNumber()) return std::nullopt;
    const double ratio = number.doubleValue();
    // Written as a negated test so that NaN is refused as well. A refused ratio leaves the cell at
    // the strip's full size in that direction, which is also what 100 would give.
    if (!(ratio > 0 && ratio < 100)) return std::nullopt;
    return ratio;
}

// Only a value that is not a number gives the fallback; a configured 0 is a number and is kept.
double numberOr(const ns::Value& value, double fallback) { return value.isNumber() ? value.doubleValue() : fallback; }

}  // namespace

// Builds the nib's view tree: the background picture behind everything; the content (top area with the logo, the
// list, the bottom area with the demo caption over the strip) held by the four edge constraints (outlets).
struct MenuViewControllerNib {
    // The views are kept alive by the tree whose root is returned. The constraints whose constants
    // change later are made as locals first, so that the same objects can be both activated and
    // handed to the menu.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        auto root = ui::View::create<ZOVView>(ui::Rect(0, 0, 300, 667));
        auto background = ui::View::create<ZOVImageView>();
        background->setTranslatesAutoresizingMaskIntoConstraints(false);
        // Subviews are drawn in the order they are added, so the picture has to go in before the
        // content.
        root->addSubview(background);
        auto main = ui::View::create<ZOVContainerView>();
        main->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(main);
        auto top = ui::View::create<ZOVContainerView>();
        top->setTranslatesAutoresizingMaskIntoConstraints(false);
        main->addSubview(top);
        auto logo = ui::View::create<ZOVImageView>();
        logo->setTranslatesAutoresizingMaskIntoConstraints(false);
        top->addSubview(logo);
        auto table = ui::View::create<ZOVTableView>();
        table->setTranslatesAutoresizingMaskIntoConstraints(false);
        main->addSubview(table);
        auto bottom = ui::View::create<ZOVContainerView>();
        bottom->setTranslatesAutoresizingMaskIntoConstraints(false);
        main->addSubview(bottom);
        auto caption = ui::View::create<ZOVLabel>();
        caption->setTranslatesAutoresizingMaskIntoConstraints(false);
        bottom->addSubview(caption);
        auto strip = ui::View::create<ZOVCollectionView>();
        strip->setTranslatesAutoresizingMaskIntoConstraints(false);
        bottom->addSubview(strip);

        const auto& safe = root->safeAreaLayoutGuide();
        auto mainTop = main->topAnchor().constraintEqualToAnchor(safe->topAnchor(), 0);
        // Written from the outer edge to the content, like the trailing one, so that a positive
        // constant is a margin inwards: with 10, the content ends 10 points above the safe area's
        // bottom. The other way round, the same number would push the content out.
        auto mainBottom = safe->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor(), 0);
        auto mainLeading = main->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor(), 0);
        auto mainTrailing = root->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor(), 0);
        // The constants of the top, logo and bottom heights are starting values; buildMenu() and
        // updateLeftMenuLogo() replace them according to the menu's type, the property list and
        // the skin.
        auto topHeight = top->heightAnchor().constraintEqualToConstant(10);
        auto logoHeight = logo->heightAnchor().constraintEqualToConstant(0);
        auto bottomHeight = bottom->heightAnchor().constraintEqualToConstant(80);
        // The caption is pinned between the bottom area's top and the strip's top, so this
        // constant is also the caption's height: 0 collapses the caption, and a larger value opens
        // room for it.
        auto stripTop = strip->topAnchor().constraintEqualToAnchor(bottom->topAnchor(), 0);
        ui::LayoutConstraint::activateConstraints({
            background->topAnchor().constraintEqualToAnchor(root->topAnchor(), 0),
            background->bottomAnchor().constraintEqualToAnchor(root->bottomAnchor(), 0),
            background->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor(), 0),
            background->trailingAnchor().constraintEqualToAnchor(root->trailingAnchor(), 0),
            mainTop,
            mainBottom,
            mainLeading,
            mainTrailing,
            top->topAnchor().constraintEqualToAnchor(main->topAnchor(), 0),
            top->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor(), 0),
            top->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor(), 0),
            topHeight,
            logo->bottomAnchor().constraintEqualToAnchor(top->bottomAnchor(), -6),
            logo->leadingAnchor().constraintEqualToAnchor(top->leadingAnchor(), 16),
            logo->trailingAnchor().constraintEqualToAnchor(top->trailingAnchor(), -16),
            logoHeight,
            table->topAnchor().constraintEqualToAnchor(top->bottomAnchor(), 0),
            table->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor(), 0),
            table->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor(), 0),
            table->bottomAnchor().constraintEqualToAnchor(bottom->topAnchor(), 0),
            bottom->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor(), 0),
            bottom->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor(), 0),
            bottom->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor(), 0),
            bottomHeight,
            caption->topAnchor().constraintEqualToAnchor(bottom->topAnchor(), 0),
            caption->leadingAnchor().constraintEqualToAnchor(bottom->leadingAnchor(), 16),
            caption->trailingAnchor().constraintEqualToAnchor(bottom->trailingAnchor(), -16),
            caption->bottomAnchor().constraintEqualToAnchor(strip->topAnchor(), 0),
            stripTop,
            strip->leadingAnchor().constraintEqualToAnchor(bottom->leadingAnchor(), 0),
            strip->trailingAnchor().constraintEqualToAnchor(bottom->trailingAnchor(), 0),
            strip->bottomAnchor().constraintEqualToAnchor(bottom->bottomAnchor(), 0),
        });
        // An owner of another class, or none, still gets the view tree, but no outlet is set.
        if (auto menu = std::dynamic_pointer_cast<MenuViewController>(owner)) {
            menu->m_topView = top;
            menu->m_bottomView = bottom;
            menu->m_menuLogoImageView = logo;
            menu->m_menuTableView = table;
            menu->m_menuCollectionView = strip;
            menu->m_bottomLabel = caption;
            menu->m_menuBackgroundImageView = background;
            menu->m_menuLogoImageViewHeightConstraint = logoHeight;
            menu->m_topViewHeightConstraint = topHeight;
            menu->m_bottomViewHeightConstraint = bottomHeight;
            menu->m_menuCollectionViewTopConstraint = stripTop;
            menu->m_mainViewLeadingConstraint = mainLeading;
            menu->m_mainViewTrailingConstraint = mainTrailing;
            menu->m_mainViewBottomContraint = mainBottom;
            menu->m_mainViewTopConstraint = mainTop;
        }
        return {root};
    }
};

void MenuViewController::registerNibs() {
    // The initialiser of a local static runs once, even when several threads arrive together, so
    // registerNibs() may be called as often as wanted. The cell nibs are registered along with the
    // menu's own because buildMenu() needs them by name.
    static const bool registered = [] {
        ui::Nib::registerNib(xibName(), &MenuViewControllerNib::build);
        MenuItemTableViewCell::registerNibs();
        MenuItemCollectionViewCell::registerNibs();
        return true;
    }();
    (void)registered;
}

std::shared_ptr<ns::Bundle> MenuViewController::getBundle() {
    // Registration comes first, so that whoever asks for the bundle in order to load a nib finds
    // the names already known.
    registerNibs();
    return ZOVNibFactory::mainBundle();
}

// ---- Configuration ----

std::shared_ptr<MenuPropertyList> MenuViewController::menuPList() {
    if (!m_menuPList) m_menuPList = std::make_shared<MenuPropertyList>();
    return m_menuPList;
}

// The member is optional so that "not read yet" differs from "read and empty". Only a left menu
// reads its entries from the property list; another type shows what setMenuItemsArray() gave it,
// or nothing. The returned reference points into the member, so it must not be used after the list
// is set again or refreshMenu() has run.
const std::vector<MenuItemPtr>& MenuViewController::menuItemsArray() {
    if (!m_menuItemsArray && m_menuType == kLeftMenu) m_menuItemsArray = menuPList()->leftMenuItemsArray();
    return m_menuItemsArray ? *m_menuItemsArray : emptyItems();
}
void MenuViewController::setMenuItemsArray(MenuItemList items) { m_menuItemsArray = std::move(items); }

// Follows the same rule as the main entries, with its own member: setting one list does not affect
// the other.
const std::vector<MenuItemPtr>& MenuViewController::bottomMenuItemsArray() {
    if (!m_bottomMenuItemsArray && m_menuType == kLeftMenu)
        m_bottomMenuItemsArray = menuPList()->leftBottomMenuItemsArray();
    return m_bottomMenuItemsArray ? *m_bottomMenuItemsArray : emptyItems();
}
void MenuViewController::setBottomMenuItemsArray(MenuItemList items) { m_bottomMenuItemsArray = std::move(items); }

std::shared_ptr<MultiDelegateMethods> MenuViewController::delegateMethods() {
    if (!m_delegateMethods) m_delegateMethods = MultiDelegateMethods::create();
    return m_delegateMethods;
}

void MenuViewController::addDelegate(const std::shared_ptr<ns::Object>& delegate) {
    delegateMethods()->addDelegate(delegate);
}

// Adds the present delegates one by one to the other menu's own collection. The collections stay
// separate, so a delegate added here later does not reach that menu.
void MenuViewController::addAllDelegatesToMenuViewController(const std::shared_ptr<MenuViewController>& menu) {
    if (!menu) return;
    for (const auto& delegate : delegateMethods()->delegatesArray()) menu->addDelegate(delegate);
}

// ---- Screen hooks ----

void MenuViewController::viewDidLoad() {
    ZOVViewController::viewDidLoad();
    if (auto table = menuTableView()) {
        table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
        table->hideEmptyCells();
    }
    buildMenu();
}

// Needs the menu's type to be set, since sizes, margins and cell nibs follow from it. A type that
// is neither left nor right takes only the bottom margin from the property list and keeps the
// sizes of the nib.
void MenuViewController::buildMenu() {
    auto list = menuPList();
    if (m_mainViewBottomContraint) m_mainViewBottomContraint->setConstant(numberOr(list->bottomMargin(), 0));
    if (m_menuType == kLeftMenu) {
        m_cellHeight = numberOr(list->leftMenuRowHeight(), 80);
        m_menuTableViewCellXibName = MenuItemTableViewCell::kLeftNibName;
        m_menuCollectionViewCellXibName = MenuItemCollectionViewCell::kLeftNibName;
        m_menuLogoImageName = list->leftMenuLogoImageName();
        if (m_mainViewLeadingConstraint) m_mainViewLeadingConstraint->setConstant(numberOr(list->leftMargin(), 0));
        const double strip = numberOr(list->leftBottomMenuHeight(), 80);
        const bool demo = SettingsBundle::isDemo();
        // In demo mode the caption's room is added on top of the strip's height instead of being
        // taken from it. With a strip of 80 the bottom area becomes 30 + 80 = 110 and the strip
        // starts at 30; otherwise it is 80 and the strip starts at 0.
        const double caption = demo ? kDemoCaptionHeight : 0;
        if (m_bottomViewHeightConstraint) m_bottomViewHeightConstraint->setConstant(caption + strip);
        if (m_menuCollectionViewTopConstraint) m_menuCollectionViewTopConstraint->setConstant(caption);
        if (auto label = m_bottomLabel.lock(); label && demo) label->applyTheme(7, nullptr);
        // Comes after the logo's image name is read, because the name decides whether the logo
        // gets any height.
        updateLeftMenuLogo();
    } else if (m_menuType == kRightMenu) {
        m_cellHeight = numberOr(list->rightMenuRowHeight(), 80);
        m_menuTableViewCellXibName = MenuItemTableViewCell::kRightNibName;
        m_menuCollectionViewCellXibName = MenuItemCollectionViewCell::kRightNibName;
        if (m_mainViewTrailingConstraint) m_mainViewTrailingConstraint->setConstant(numberOr(list->rightMargin(), 0));
        if (m_bottomViewHeightConstraint)
            m_bottomViewHeightConstraint->setConstant(numberOr(list->rightBottomMenuHeight(), 80));
        // A right menu has no logo. Once it is out of the tree, updateLeftMenuLogo() finds no
        // superview and does nothing; the top area then keeps the fixed height set next.
        if (auto logo = m_menuLogoImageView.lock()) logo->removeFromSuperview();
        if (m_topViewHeightConstraint) m_topViewHeightConstraint->setConstant(kRightMenuTopHeight);
    }
    auto table = menuTableView();
    auto strip = menuCollectionView();
    if (table && !m_menuTableViewCellXibName.empty())
        table->registerNib(m_menuTableViewCellXibName, kTableCellIdentifier);
    if (strip && !m_menuCollectionViewCellXibName.empty()) {
        // The name is copied so that the maker, which the strip keeps, holds no reference to the
        // menu. The maker gives null when the nib is not registered, builds nothing, or has
        // something other than a collection cell as its first object.
        const std::string nib = m_menuCollectionViewCellXibName;
        strip->registerCell(kCollectionCellIdentifier, [nib]() -> std::shared_ptr<ui::CollectionViewCell> {
            auto objects = ui::Nib::nibWithName(nib);
            if (!objects) return nullptr;
            auto built = objects->instantiateWithOwner(nullptr);
            return built.empty() ? nullptr : std::dynamic_pointer_cast<ui::CollectionViewCell>(built.front());
        });
    }
    if (strip) {
        auto flow = std::make_shared<ui::CollectionViewFlowLayout>();
        flow->setMinimumLineSpacing(0);
        flow->setMinimumInteritemSpacing(0);
        flow->setScrollDirection(ui::CollectionViewScrollDirection::Horizontal);
        const auto& items = bottomMenuItemsArray();
        // Two or more entries of which at least one has a usable height ratio make the strip flow
        // vertically, so that cells can stack: two entries of full width and 50 percent height lie
        // one above the other. A single entry, or entries with width ratios alone, stay in a
        // horizontal row.
        if (items.size() >= 2) {
            for (const auto& item : items) {
                if (usableRatio(item->bottomHeightRatioNumber())) {
                    flow->setScrollDirection(ui::CollectionViewScrollDirection::Vertical);
                    break;
                }
            }
        }
        // A default only: sizeForItemAtIndexPath() works out each cell's size from the strip's
        // frame at the time it is asked.
        flow->setItemSize(strip->frame().size);
        strip->setCollectionViewLayout(flow);
    }
    // shared_from_this() needs the menu to be owned by a shared pointer already, so this cannot
    // run from a constructor. The views get their data source and delegate last, when the cell
    // identifiers and the layout they will ask for are in place.
    auto self = std::static_pointer_cast<MenuViewController>(shared_from_this());
    if (table) {
        table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
        table->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    }
    if (strip) {
        strip->setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(self));
        strip->setDelegate(std::static_pointer_cast<ui::CollectionViewDelegate>(self));
    }
}

void MenuViewController::viewWillAppearForFirstTime() {
    ZOVViewController::viewWillAppearForFirstTime();
    // Decided at the first appearance, so that bottom entries set after the view has loaded still
    // count. The bottom area itself keeps its height.
    if (bottomMenuItemsArray().empty()) {
        if (auto strip = menuCollectionView()) strip->removeFromSuperview();
    }
}

void MenuViewController::viewDidAppearForFirstTime() {
    ZOVViewController::viewDidAppearForFirstTime();
    // From here on updateLeftMenuLogo() asks for a new layout when it changes the logo's height.
    m_didAppearOnce = true;
    loadMenu();
    // Runs after loadMenu(), so that the table knows its rows before one of them is selected.
    checkAndOpenStartMenu();
}

void MenuViewController::viewDidLayoutSubviews() {
    ZOVViewController::viewDidLayoutSubviews();
    // A layout pass can change the frames, so whether the content fits is decided again each time.
    // The background is checked without recentring, which keeps a fill chosen in an earlier pass.
    updateTableViewMenuSize();
    fitBackgroundImage(false);
    // Cells laid out since the width last changed take the rail's icon placement too.
    if (m_iconOnlyCenterX) applyIconOnlyToShownCells();
}

void MenuViewController::viewDidRotateToOrientation(ui::DeviceOrientation, ui::TransitionCoordinator&) {
    updateTableViewMenuSize();
}

// A background picture smaller than the menu in either direction fills it instead of sitting centred.
void MenuViewController::fitBackgroundImage(bool recentre) {
    auto background = m_menuBackgroundImageView.lock();
    if (!background || !background->image()) return;
    // Going back to the centred mode is what allows a larger picture to drop the fill that a
    // smaller one needed; without it the mode would only ever change towards filling.
    if (recentre) background->setContentMode(ui::ViewContentMode::Center);
    const ui::Size picture = background->image()->size();
    const ui::Size menu = view()->bounds().size;
    // One short side is enough: a picture of 300 x 600 in a menu of 300 x 667 leaves 67 points
    // uncovered, so it is scaled to fill. The part that then overhangs is cut off, because
    // applySkin() turns clipping on.
    if (picture.width < menu.width || picture.height < menu.height)
        background->setContentMode(ui::ViewContentMode::ScaleAspectFill);
}

void MenuViewController::applySkin() {
    ZOVViewController::applySkin();
    UIViewTheme::applyThemeBackgroundColorName(view(), "secondaryAppBackgroundColor");
    if (auto table = menuTableView()) {
        table->applyThemeSeparatorColorThemeName("menuSeparatorColor");
        table->setCustomSeparatorStyle(ZOVTableView::kSeparatorLine);
    }
    if (auto strip = menuCollectionView(); strip && isTablet())
        UIViewTheme::applyLayerThemeWithColorThemeName(strip, kLayerTopLine, "menuBottomBorderColor",
                                                       kColorCategoryBack);
    if (auto logo = menuLogoImageView()) {
        logo->applyThemeBackgroundColor(kColorThemeNone, 0);
        logo->applyThemeBorderColor(kButtonHighlightedBackgroundColor, 1);
    }
    if (auto background = m_menuBackgroundImageView.lock()) {
        background->applyThemeBackgroundColorName("leftMenuBackgroundColor");
        background->applyThemeBackgroundImageName("leftMenuBackgroundImage", kImageGroupGlobal);
        background->setContentMode(ui::ViewContentMode::Center);
        background->setClipsToBounds(true);
    }
}

void MenuViewController::updateSkin() {
    ZOVViewController::updateSkin();
    // Another skin may have a logo where the last one had none, and a background of another size,
    // so the logo's height and the background's mode are both worked out anew.
    if (m_menuType == kLeftMenu) updateLeftMenuLogo();
    fitBackgroundImage(true);
}

void MenuViewController::didLanguageUpdated() {
    ZOVViewController::didLanguageUpdated();
    // The same caption theme as in buildMenu(), applied again under the same two conditions: a
    // left menu and demo mode.
    if (m_menuType == kLeftMenu && SettingsBundle::isDemo()) {
        if (auto label = bottomLabel()) label->applyTheme(7, nullptr);
    }
}

// ---- Logo ----

void MenuViewController::updateLeftMenuLogo() {
    auto logo = menuLogoImageView();
    // A logo that has been taken out of the tree has no superview, and there is nothing to size or
    // to press.
    if (!logo || !logo->superview()) return;
    logo->applyThemeBackgroundImageName(m_menuLogoImageName, kImageGroupMenu);
    logo->setClipsToBounds(true);
    // The logo takes room only when the current skin really has the named picture; an empty name
    // counts as having none, and the logo then collapses to a height of 0.
    const bool ownImage = !m_menuLogoImageName.empty() &&
                          UIImageSkin::existsOnCurrentSkinImageNamed(m_menuLogoImageName, kImageGroupMenu);
    const double height = ownImage ? logoImageViewHeight : 0;
    if (m_menuLogoImageViewHeightConstraint) m_menuLogoImageViewHeightConstraint->setConstant(height);
    // The top area is the logo's height plus a fixed gap: 80 + 48 = 128 on a tablet and 80 + 10 =
    // 90 on a phone, or just 48 and 10 without a logo.
    if (m_topViewHeightConstraint) m_topViewHeightConstraint->setConstant(height + (isTablet() ? 48 : 10));
    // This method runs again at each skin update, so an existing recogniser is looked for first;
    // otherwise one press would be reported several times. A logo that first appears with a later
    // skin gets its recogniser then.
    if (height > 0 && logo->gestureRecognizers().empty()) {
        auto press = std::make_shared<ui::LongPressGestureRecognizer>();
        // With no minimum duration the press begins as soon as the finger touches, so the logo
        // behaves like a button that highlights while held.
        press->setMinimumPressDuration(0);
        // The logo belongs to the menu's view and keeps the recogniser; a strong pointer in the
        // handler would close the circle and keep the menu alive.
        std::weak_ptr<MenuViewController> weak = std::static_pointer_cast<MenuViewController>(shared_from_this());
        press->addTarget(weak, [weak](ui::GestureRecognizer& recognizer) {
            if (auto menu = weak.lock()) menu->didMenuLogoImageViewLongTapped(recognizer);
        });
        logo->addGestureRecognizer(press);
        logo->setUserInteractionEnabled(true);
    }
    if (m_didAppearOnce) view()->setNeedsLayout();
}

void MenuViewController::didMenuLogoImageViewLongTapped(ui::GestureRecognizer& press) {
    auto logo = menuLogoImageView();
    if (press.state() == ui::GestureRecognizerState::Began) {
        if (logo) logo->setCurrentState(1);
        return;
    }
    if (logo) logo->setCurrentState(0);
    // The logo stands for no entry of the lists, so it passes a newly made one. Being new, it
    // cannot equal m_selectedMenuItem and is not mistaken for a repeated choice.
    didSelectMenuItem(MenuItem::create());
}

// ---- Shown width ----

void MenuViewController::setShownWidth(double width, double coveredLeading) {
    // Both values are kept for the strip's cells, which need the visible span itself and not just
    // its centre.
    m_shownWidth = width;
    m_coveredLeading = coveredLeading;
    std::optional<double> centre;
    // The centre is that of the uncovered part, in the menu view's coordinates: with 20 points
    // covered and a width of 80, provided that is below kIconOnlyWidth, it is 20 + 60 / 2 = 50. It
    // stays empty when the menu is wide enough for its texts or when nothing of it is uncovered.
    if (width < kIconOnlyWidth && width > coveredLeading) centre = coveredLeading + (width - coveredLeading) / 2;
    // Repeated calls while the menu stays wide compare empty with empty and end here, without
    // touching the cells.
    if (centre == m_iconOnlyCenterX) return;
    m_iconOnlyCenterX = centre;
    if (auto caption = bottomLabel()) caption->setHidden(centre.has_value());
    applyIconOnlyToShownCells();
}

void MenuViewController::applyIconOnly(MenuItemTableViewCell& cell) {
    std::optional<double> centre;
    if (m_iconOnlyCenterX) {
        auto table = menuTableView();
        // The centre is measured in the menu's view, while a row starts at the table's left edge,
        // so the table's offset is subtracted: a centre of 50 and a table starting at 10 give 40.
        // The view is asked for only once it is loaded.
        const double origin = table && isViewLoaded() ? table->convertPointToView({0, 0}, view().get()).x : 0;
        centre = *m_iconOnlyCenterX - origin;
    }
    // Set only on a difference, because this runs for the visible cells at each layout pass of a
    // narrow menu. An empty centre puts the cell back to its usual arrangement.
    if (cell.iconOnlyCenterX() != centre) cell.setIconOnlyCenterX(centre);
}

// A strip cell centres its icon in the part of it that shows in the rail.
void MenuViewController::applyIconOnly(MenuItemCollectionViewCell& cell) {
    std::optional<double> centre;
    auto strip = menuCollectionView();
    // The cell's frame in the menu's view is cut to the visible span. A cell from 60 to 140, with
    // 20 points covered and 100 shown, is visible from 60 to 100; the middle is 80, which is 20
    // from the cell's own left edge. A cell with no visible part falls back to the centre of the
    // whole span, again counted from its own edge.
    if (m_iconOnlyCenterX && strip && isViewLoaded()) {
        const ui::Rect frame = cell.convertRectToView(cell.bounds(), view().get());
        const double from = std::max(frame.minX(), m_coveredLeading);
        const double to = std::min(frame.maxX(), m_shownWidth);
        centre = (to > from ? (from + to) / 2 : *m_iconOnlyCenterX) - frame.minX();
    }
    if (cell.iconOnlyCenterX() != centre) cell.setIconOnlyCenterX(centre);
}

void MenuViewController::applyIconOnlyToShownCells() {
    // Before loading there are no cells to change; those made later get their placement when they
    // are dequeued.
    if (!isViewLoaded()) return;
    if (auto table = menuTableView()) {
        for (const auto& row : table->visibleCells()) {
            if (auto cell = std::dynamic_pointer_cast<MenuItemTableViewCell>(row)) applyIconOnly(*cell);
        }
    }
    if (auto strip = menuCollectionView()) {
        for (const auto& item : strip->visibleCells()) {
            if (auto cell = std::dynamic_pointer_cast<MenuItemCollectionViewCell>(item)) applyIconOnly(*cell);
        }
    }
}

// ---- Loading ----

void MenuViewController::loadMenu() {
    if (auto table = menuTableView()) table->reloadData();
    if (auto strip = menuCollectionView()) strip->reloadData();
    std::weak_ptr<MenuViewController> weak = std::static_pointer_cast<MenuViewController>(shared_from_this());
    // The content size is read in a later turn of the main queue, to give the reloaded views time
    // to lay out. The weak pointer lets the menu go away in the meantime.
    ns::mainQueue().async([weak] {
        if (auto menu = weak.lock()) menu->updateTableViewMenuSize();
    });
}

void MenuViewController::updateTableViewMenuSize() {
    // Scrolling is on only while the content is larger than the frame; content that fits exactly
    // does not scroll. The strip is tested in both directions because buildMenu() may have made it
    // flow either way.
    if (auto table = menuTableView()) table->setScrollEnabled(table->contentSize().height > table->frame().size.height);
    if (auto strip = menuCollectionView()) {
        const ui::Size content = strip->contentSize();
        const ui::Size frame = strip->frame().size;
        strip->setScrollEnabled(content.width > frame.width || content.height > frame.height);
    }
}

void MenuViewController::refreshMenu() {
    // The old row is deselected while m_selectedMenuItem and the entries are still there, since
    // deselectCell() looks the row up through them.
    if (m_selectedMenuItem) {
        if (auto cell = std::dynamic_pointer_cast<ui::TableViewCell>(m_selectedMenuItem->cellView());
            cell && isCellSelected(*cell)) {
            deselectCell(*cell);
        }
    }
    for (const auto* items : {&menuItemsArray(), &bottomMenuItemsArray()}) {
        for (const auto& item : *items) {
            auto screen = item->mainViewController();
            // What an old entry's screen still presents is closed first, without animation, before
            // the entry lets go of the screen.
            if (screen && screen->presentedViewController()) screen->dismissViewControllerAnimated(false, nullptr);
            item->setMainViewController(nullptr);
        }
    }
    // The menu's lists and those of the property list are emptied together; otherwise the getters
    // could be handed the old entries again. Lists given to a right menu through the setters are
    // dropped as well and have to be set anew.
    m_menuItemsArray.reset();
    m_bottomMenuItemsArray.reset();
    m_selectedMenuItem.reset();
    m_openedMenuItem.reset();
    menuPList()->setLeftMenuItemsArray(std::nullopt);
    menuPList()->setLeftBottomMenuItemsArray(std::nullopt);
    // Leaves the menu with nothing selected or unfolded; the start entry is not opened again.
    loadMenu();
}

namespace {
// An entry that opens a page of its own in the main container: no sub-entries to unfold, no presentation of its
// own, and a screen class that exists.
bool opensPageInContainer(const MenuItemPtr& item) {
    return !item->hasSubMenu() && !item->topContainer() && !item->presentFromMenu() && !item->popover() &&
           item->hasScreenClass();
}
}  // namespace

void MenuViewController::checkAndOpenStartMenu() {
    // An empty identifier, or one that matches no main entry, opens nothing. Bottom entries and
    // sub-entries are not searched, and among equal identifiers the first row wins.
    const std::string start = menuPList()->startMenuID();
    if (start.empty()) return;
    const auto& items = menuItemsArray();
    std::optional<std::size_t> startRow;
    for (std::size_t row = 0; row < items.size() && !startRow; ++row) {
        if (items[row]->menuIdentifier() == start) startRow = row;
    }
    if (!startRow) return;
    // A start entry whose screen is not part of this build gives way to the first entry that has one; when none
    // has, it opens all the same and says that it is not available.
    if (items[*startRow]->namesMissingScreenClass()) {
        for (std::size_t row = 0; row < items.size(); ++row) {
            if (opensPageInContainer(items[row])) {
                startRow = row;
                break;
            }
        }
    }
    if (auto table = menuTableView())
        table->selectRow(ns::IndexPath{0, static_cast<std::int64_t>(*startRow)}, false,
                         ui::TableViewScrollPosition::None);
    // Marking the row in the table does not choose the entry, so the choice is made explicitly.
    didSelectMenuItem(items[*startRow]);
}

// The selected entry's row: the one its cell shows in the list, or else the entry's own row, since a cell the list
// has let go of may still be the last one that showed the entry.
std::optional<ns::IndexPath> MenuViewController::listPathOfSelection(ui::TableViewCell& cell) {
    auto table = menuTableView();
    if (!table) return std::nullopt;
    if (auto path = table->indexPathForCell(&cell)) return path;
    return indexPathOfListItem(m_selectedMenuItem);
}

// A row of the list counts as selected when the list has it selected, whatever the cell shows.
bool MenuViewController::isCellSelected(ui::TableViewCell& cell) {
    auto table = menuTableView();
    auto path = listPathOfSelection(cell);
    // The cell's own flag is consulted too, because a cell may be marked although the list has no
    // such row selected.
    return (path && table->indexPathForSelectedRow() == path) || cell.isSelected();
}

// Deselects a row through the list that shows it, so that the list forgets the selection too.
void MenuViewController::deselectCell(ui::TableViewCell& cell) {
    auto table = menuTableView();
    // The list is asked to deselect only when this very row is its selected one, so that another
    // row's selection is left alone. The cell's flag is then cleared separately if it is still
    // set.
    if (auto path = listPathOfSelection(cell); path && table->indexPathForSelectedRow() == path)
        table->deselectRow(*path, false);
    if (cell.isSelected()) cell.setSelected(false, false);
}

// Entries are compared by identity and not by identifier. Null has no row, and neither has a
// sub-entry, which is not in the main list.
std::optional<ns::IndexPath> MenuViewController::indexPathOfListItem(const MenuItemPtr& item) {
    if (!item) return std::nullopt;
    const auto& items = menuItemsArray();
    for (std::size_t row = 0; row < items.size(); ++row)
        if (items[row] == item) return ns::IndexPath{0, static_cast<std::int64_t>(row)};
    return std::nullopt;
}

// ---- Choosing ----

void MenuViewController::didSelectMenuItem(const MenuItemPtr& item) {
    // A null entry gives false here and is turned away by the overload.
    didSelectMenuItem(item, item && item->initMainViewControlerAlways());
    // Unfolding or folding changes the height of the content, so the table may start or stop
    // needing to scroll.
    updateTableViewMenuSize();
}

void MenuViewController::didSelectMenuItem(const MenuItemPtr& item, bool initializeMainViewController) {
    if (!item) return;
    auto self = std::static_pointer_cast<MenuViewController>(shared_from_this());
    // Lets go of the screen kept from an earlier choice, so that the branches below do not show
    // that one again.
    if (initializeMainViewController) item->setMainViewController(nullptr);
    // The first matching branch wins: an entry marked as a popover shows it even when it also has
    // sub-entries. Only the last branch tells the delegates and changes m_selectedMenuItem; the
    // others leave the current page's entry selected.
    if (item->topContainer()) {
        if (auto screen = item->mainViewController())
            TopContainerViewController::presentVC(screen, true, static_cast<std::uint64_t>(item->topContainerSize()),
                                                  self, item->navController());
    } else if (item->presentFromMenu()) {
        if (auto screen = item->mainViewController()) presentViewController(screen, true, nullptr);
    } else if (item->popover()) {
        if (auto screen = item->mainViewController()) {
            // The style has to be set before the popover controller is asked for, since a screen
            // has one only when it is to be presented as a popover.
            screen->setModalPresentationStyle(ui::ModalPresentationStyle::Popover);
            if (auto window = view()->window()) screen->setPreferredContentSize(window->bounds().size);
            if (auto popover = screen->popoverPresentationController()) {
                popover->setSourceView(item->cellView());
                // The source rectangle is in the cell's own coordinates, so its bounds make the
                // arrow point at the whole cell.
                if (auto cell = item->cellView()) popover->setSourceRect(cell->bounds());
                popover->setPermittedArrowDirections(kAnyArrowDirection);
            }
            presentViewController(screen, true, nullptr);
        }
    } else if (item->hasSubMenu()) {
        auto table = menuTableView();
        // The tap has moved the table's selection to the entry being unfolded, although no other
        // page opens. The row of the entry still shown is selected again; if that is a sub-entry,
        // or nothing is selected, there is no row to go back to.
        if (auto selected = indexPathOfListItem(m_selectedMenuItem); selected && table)
            table->selectRow(*selected, false, ui::TableViewScrollPosition::None);
        // Choosing the unfolded entry again folds it, and with a single member at most one entry
        // is unfolded at a time. It must change before the update below, during which the row
        // heights are read from it.
        m_openedMenuItem = m_openedMenuItem == item ? nullptr : item;
        if (table) {
            // An empty pair of update calls makes the table ask for its row heights again and
            // animate to them without reloading the cells.
            ui::View::animate(0.3, [table] {
                table->beginUpdates();
                table->endUpdates();
            });
        }
    } else {
        auto delegates = delegateMethods();
        // Choosing the selected entry again skips the notices of selection and appearance and
        // sends only the finishing one.
        if (item != m_selectedMenuItem) {
            delegates->forEachDelegate<MenuViewControllerDelegate>([&](MenuViewControllerDelegate& delegate) {
                delegate.menuViewControllerDidSelectMenuItem(*self, item);
                // A delegate that returns no screen is not told that one appeared. During these
                // calls m_selectedMenuItem is still the previous entry.
                if (auto shown = delegate.menuViewControllerWillAppearViewControllerForMenuItem(*self, item))
                    delegate.menuViewControllerDidAppearViewControllerForMenuItem(*self, shown, item);
            });
            // Has to come before the assignment below: the row to deselect is found through
            // m_selectedMenuItem, which must still be the previous entry.
            if (m_selectedMenuItem) {
                if (auto cell = std::dynamic_pointer_cast<ui::TableViewCell>(m_selectedMenuItem->cellView());
                    cell && isCellSelected(*cell)) {
                    deselectCell(*cell);
                }
            }
            m_selectedMenuItem = item;
        }
        delegates->forEachDelegate<MenuViewControllerDelegate>([&](MenuViewControllerDelegate& delegate) {
            delegate.menuViewControllerDidFinishedSelectMenuItem(*self, item);
        });
    }
    // For such entries the screen is let go as soon as it has been handed over; from then on it
    // lives only as long as whoever shows it keeps it.
    if (item->initMainViewControlerAlways()) item->setMainViewController(nullptr);
}

// ---- List ----

std::int64_t MenuViewController::tableViewNumberOfRowsInSection(ui::TableView&, std::int64_t) {
    return static_cast<std::int64_t>(menuItemsArray().size());
}

std::shared_ptr<MenuItemTableViewCell> MenuViewController::getCellForIndexPath(
    std::optional<ns::IndexPath> indexPath, const MenuItemPtr& item, const std::optional<std::string>& identifier) {
    auto table = menuTableView();
    // Without a position, an identifier or a table there is nothing to dequeue from, and the
    // caller gets null, as it does for a cell of another class.
    if (!indexPath || !identifier || !table) return nullptr;
    auto cell = std::dynamic_pointer_cast<MenuItemTableViewCell>(table->dequeueReusableCell(*identifier, *indexPath));
    if (!cell) return nullptr;
    // The row's own height first: the entry's sub-entry rows take theirs from it when the entry fills the cell.
    if (cell->mainViewHeightConstraint()) cell->mainViewHeightConstraint()->setConstant(m_cellHeight - 1);
    cell->setMenuItem(item);
    // The cell reports taps on its sub-entries to the menu, in
    // menuItemTableViewCellDidSelectSubItem().
    cell->setDelegate(std::static_pointer_cast<MenuViewController>(shared_from_this()));
    const bool active = item && item->isActive();
    // Set both ways, since a reused cell may come from an entry with the other state. A missing
    // entry counts as inactive.
    cell->setUserInteractionEnabled(active);
    if (!active) cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    // A reused cell may still carry the icon placement of an earlier width.
    applyIconOnly(*cell);
    return cell;
}

std::shared_ptr<ui::TableViewCell> MenuViewController::tableViewCellForRowAtIndexPath(ui::TableView&,
                                                                                      ns::IndexPath indexPath) {
    const auto& items = menuItemsArray();
    if (indexPath.row < 0 || indexPath.row >= static_cast<std::int64_t>(items.size())) return nullptr;
    return getCellForIndexPath(indexPath, items[indexPath.row], std::string(kTableCellIdentifier));
}

ui::Float MenuViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, ns::IndexPath indexPath) {
    const auto& items = menuItemsArray();
    if (indexPath.row < 0 || indexPath.row >= static_cast<std::int64_t>(items.size())) return m_cellHeight;
    const auto& item = items[indexPath.row];
    if (!m_openedMenuItem || item != m_openedMenuItem || !item->subMenuItemsArray()) return m_cellHeight;
    // An unfolded row holds its own line and one of equal height for each sub-entry: with a height
    // of 80 and three sub-entries it is 80 x 4 = 320. An entry with an empty list of sub-entries
    // keeps 80.
    const double unfolded = m_cellHeight * static_cast<double>(item->subMenuItemsArray()->size() + 1);
    return std::max(unfolded, m_cellHeight);
}

void MenuViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&, ns::IndexPath indexPath) {
    // The list and the strip are separate views, each with a selection of its own; clearing the
    // strip here keeps the two from showing a choice side by side.
    if (auto strip = menuCollectionView()) {
        for (const auto& path : strip->indexPathsForSelectedItems()) strip->deselectItemAtIndexPath(path, false);
    }
    const auto& items = menuItemsArray();
    if (indexPath.row < 0 || indexPath.row >= static_cast<std::int64_t>(items.size())) return;
    didSelectMenuItem(items[indexPath.row]);
}

void MenuViewController::menuItemTableViewCellDidSelectSubItem(MenuItemTableViewCell&, const MenuItemPtr& subItem) {
    if (!subItem) return;
    // A sub-entry has no row, so its parent's row is marked in its place, while the sub-entry
    // itself becomes the chosen one.
    if (auto path = indexPathOfListItem(subItem->parentMenuItem())) {
        if (auto table = menuTableView()) table->selectRow(*path, true, ui::TableViewScrollPosition::None);
    }
    didSelectMenuItem(subItem);
}

// ---- Strip ----

long MenuViewController::numberOfItemsInSection(ui::CollectionView&, long) {
    return static_cast<long>(bottomMenuItemsArray().size());
}

std::shared_ptr<MenuItemCollectionViewCell> MenuViewController::getBottomCellForIndexPath(
    std::optional<ns::IndexPath> indexPath, const MenuItemPtr& item, const std::optional<std::string>& identifier) {
    auto strip = menuCollectionView();
    if (!indexPath || !identifier || !strip) return nullptr;
    auto cell =
        std::dynamic_pointer_cast<MenuItemCollectionViewCell>(strip->dequeueReusableCell(*identifier, *indexPath));
    if (!cell) return nullptr;
    cell->setMenuItem(item);
    // As in the list, a reused cell must be set both ways.
    cell->setUserInteractionEnabled(item && item->isActive());
    applyIconOnly(*cell);
    return cell;
}

std::shared_ptr<ui::CollectionViewCell> MenuViewController::cellForItemAtIndexPath(ui::CollectionView&,
                                                                                   ns::IndexPath indexPath) {
    const auto& items = bottomMenuItemsArray();
    if (indexPath.item() < 0 || indexPath.item() >= static_cast<std::int64_t>(items.size())) return nullptr;
    return getBottomCellForIndexPath(indexPath, items[indexPath.item()], std::string(kCollectionCellIdentifier));
}

std::optional<ui::Size> MenuViewController::sizeForItemAtIndexPath(ui::CollectionView& strip, ui::CollectionViewLayout&,
                                                                   ns::IndexPath indexPath) {
    ui::Size size = strip.frame().size;
    const auto& items = bottomMenuItemsArray();
    if (indexPath.item() < 0 || indexPath.item() >= static_cast<std::int64_t>(items.size())) return size;
    const auto& item = items[indexPath.item()];
    // The floor is taken in single precision, so 300 x 33.3 % is 99 points.
    if (auto ratio = usableRatio(item->bottomWidthRatioNumber()))
        size.width = std::floor(static_cast<float>(size.width * *ratio / 100.0));
    // Both ratios are taken of the strip's frame and rounded down, so cells whose ratios add up to
    // 100 or less fit beside each other. In a strip of 300 x 80, a width of 25 percent and a
    // height of 50 percent give 75 x 40; without ratios the cell fills the strip.
    if (auto ratio = usableRatio(item->bottomHeightRatioNumber()))
        size.height = std::floor(static_cast<float>(size.height * *ratio / 100.0));
    return size;
}

bool MenuViewController::shouldSelectItemAtIndexPath(ui::CollectionView&, ns::IndexPath indexPath) {
    const auto& items = bottomMenuItemsArray();
    if (indexPath.item() < 0 || indexPath.item() >= static_cast<std::int64_t>(items.size())) return false;
    const auto& item = items[indexPath.item()];
    // An entry that wants a new screen each time gets rid of the old one already here, because the
    // screen itself is asked next whether it may be shown.
    if (item->initMainViewControlerAlways()) item->setMainViewController(nullptr);
    auto screen = item->mainViewController();
    // Only a screen that knows the key and answers false refuses the choice. An entry without a
    // screen, or one whose screen lacks the key, can be selected.
    if (screen && screen->respondsToKey("shouldBePresented") && !screen->valueForKey("shouldBePresented").boolValue()) {
        // After a refusal, the screen that was obtained just for the question is not kept.
        if (item->initMainViewControlerAlways()) item->setMainViewController(nullptr);
        return false;
    }
    return true;
}

void MenuViewController::didSelectItemAtIndexPath(ui::CollectionView&, ns::IndexPath indexPath) {
    const auto& items = bottomMenuItemsArray();
    if (indexPath.item() < 0 || indexPath.item() >= static_cast<std::int64_t>(items.size())) return;
    // Copied instead of referenced, so that the entry stays alive even if the list is replaced
    // while it is being chosen.
    const auto item = items[indexPath.item()];
    // A popover or a top container lies over the current page, whose row therefore stays selected
    // in the list. Other bottom entries clear that row.
    if (!item->popover() && !item->topContainer()) {
        if (auto table = menuTableView()) {
            if (auto path = table->indexPathForSelectedRow()) table->deselectRow(*path, false);
        }
    }
    // False, because shouldSelectItemAtIndexPath() has already dropped an old screen where needed;
    // true would throw away the one that has just agreed to be shown.
    didSelectMenuItem(item, false);
}

const ns::Class& MenuViewController::staticClass() {
    // The maker goes through the nib, so a menu created from its class object gets its views and
    // outlets like one created directly.
    static const ns::Class cls("MenuViewController", &ZOVViewController::staticClass(),
                               [] { return MenuViewController::newFromXib<MenuViewController>(); });
    return cls;
}
const ns::Class& MenuViewController::objectClass() const { return staticClass(); }
