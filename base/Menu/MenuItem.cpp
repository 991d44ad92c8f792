#include "Menu/MenuItem.h"

#include "Menu/MenuScreenClass.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ns/Strings.h"
#include "ui/View.h"

namespace {

// The "menuBackColor" value that takes the background colour of the entry's own screen.
constexpr std::string_view kViewControllerColor = "[VIEWCONTROLLER]";

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

bool hasEntries(const MenuItemList& list) { return list && !list->empty(); }

}  // namespace

MenuItem::~MenuItem() = default;

const std::string& MenuItem::menuImage() {
    if (m_menuImage.empty()) m_menuImage = m_menuLabel;
    return m_menuImage;
}

void MenuItem::setMenuIdentifier(std::string value) {
    if (m_menuLabel.empty()) m_menuLabel = value;
    m_menuIdentifier = std::move(value);
}

void MenuItem::setMenuTextColorString(std::string value) {
    m_menuTextColorString = std::move(value);
    m_menuTextColor = UIColorSkin::colorFromRGBString(m_menuTextColorString);
}

void MenuItem::setMenuBackColorString(std::string value) {
    m_menuBackColorString = std::move(value);
    if (equalsIgnoringCase(m_menuBackColorString, kViewControllerColor) && !m_viewControllerClassName.empty()) {
        ui::ViewControllerPtr screen = mainViewController();
        if (screen) {
            // The colour of the screen itself, not of the navigation controller wrapped around it.
            if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(screen);
                nav && !nav->viewControllers().empty()) {
                screen = nav->viewControllers().front();
            }
            m_menuBackColor = screen->view()->backgroundColor();
            return;
        }
    }
    m_menuBackColor = UIColorSkin::colorFromRGBString(m_menuBackColorString);
}

ui::ViewControllerPtr MenuItem::getMainViewController() const {
    if (m_viewControllerClassName.empty()) return nullptr;
    const ns::Class* cls = ns::Class::named(m_viewControllerClassName);
    if (!cls || !cls->isSubclassOfClass(ui::ViewController::staticClass())) return nullptr;

    ui::ViewControllerPtr screen;
    const auto* themed = dynamic_cast<const MenuScreenClass*>(cls);
    if (themed && cls->isSubclassOfClass(ZOVViewController::staticClass())) {
        screen = m_viewControllerIdentifier.empty() ? themed->newViewController()
                                                    : themed->newWithKeyIdentifier(m_viewControllerIdentifier);
    } else {
        screen = std::dynamic_pointer_cast<ui::ViewController>(cls->create());
    }
    if (!screen) return nullptr;
    if (m_navController && !m_topContainer) return ZOVNavigationController::createWithRoot(screen);
    return screen;
}

ui::ViewControllerPtr MenuItem::mainViewController() {
    if (!m_mainViewController) m_mainViewController = getMainViewController();
    return m_mainViewController;
}

ui::ViewControllerPtr MenuItem::selectedViewController() {
    if (!m_initMainViewControlerAlways) {
        if (auto kept = m_selectedViewController.lock()) return kept;
    }
    ui::ViewControllerPtr screen = mainViewController();
    m_selectedViewController = screen;
    return screen;
}

void MenuItem::setSelectedViewController(const ui::ViewControllerPtr& value) {
    m_selectedViewController = value;
    MenuItemPtr parent = parentMenuItem();
    if (parent.get() != this) parent->setSelectedViewController(value);
}

MenuItemPtr MenuItem::parentMenuItem() {
    if (auto parent = m_parentMenuItem.lock()) return parent;
    auto self = std::static_pointer_cast<MenuItem>(shared_from_this());
    m_parentMenuItem = self;
    return self;
}

bool MenuItem::isActive() {
    m_isActive = !m_menuIdentifier.empty() || !m_storyboardName.empty() || !m_viewControllerIdentifier.empty() ||
                 !m_xibName.empty() || hasEntries(m_rightMenuItemsArray) || hasEntries(m_rightBottomMenuItemsArray) ||
                 hasEntries(m_subMenuItemsArray);
    return m_isActive;
}

bool MenuItem::isSubMenu() {
    MenuItemPtr parent = parentMenuItem();
    if (parent.get() != this && parent->hasSubMenu()) return true;
    return !m_menuIdentifier.empty();
}

void MenuItem::setCellView(const std::shared_ptr<ui::View>& cell) {
    m_cellView = cell;
    if (!cell) return;
    UIViewTheme::applyTheme(cell, 0, shared_from_this());
    const auto* outlets = dynamic_cast<const MenuItemCellView*>(cell.get());
    if (!outlets) return;

    if (auto label = outlets->menuLabel()) {
        UIViewTheme::applyThemeTextColorName(label, std::string("labelMenu"));
        UIViewTheme::applyThemeFontName(label, std::string(isSubMenu() ? "labelSubMenu" : "labelMenu"));
        label->applyTranslationKey(m_menuLabel);
    }
    if (auto arrow = outlets->moreImageView(); arrow && hasSubMenu()) {
        arrow->applyThemeBackgroundImageNameUsingRenderingModeTintColorName(
            std::string("downArrowButton"), kImageGroupGlobal, 0, std::string("labelMenu"), kColorCategoryFont);
    }
    if (auto comments = outlets->menuComments()) {
        UIViewTheme::applyThemeFontName(comments, std::string("labelMenuComments"));
        comments->applyTranslationKey(m_menuComments);
    }
    if (auto icon = outlets->menuImage()) {
        icon->applyThemeBackgroundImageNameUsingRenderingModeTintColorName(
            menuImage(), static_cast<std::int64_t>(m_menuImageBundlePath), 0, std::string("menuItemImageTintColor"),
            kColorCategoryBack);
    }
}

const ns::Class& MenuItem::staticClass() {
    static const ns::Class cls("MenuItem", &ns::Class::rootClass(), [] { return MenuItem::create(); });
    return cls;
}
const ns::Class& MenuItem::objectClass() const { return staticClass(); }
