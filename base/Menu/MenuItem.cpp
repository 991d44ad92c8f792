/*
 * Turns the settings stored in a menu entry into a screen, colours and the contents of a menu
 * cell. Screens come from a class name: one method builds a fresh screen, a second caches it
 * strongly, and a third answers the screen last shown, held weakly, falling back on the cached
 * one. Parent links lead from entry to entry up to one that is its own parent, and a shown screen
 * is recorded along that whole path. The setters that derive other fields do so at once, so the
 * order in which an entry is filled in matters.
 */
#include "Menu/MenuItem.h"

#include "Menu/MenuHelpers.h"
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

// The background colour string that takes the background colour of the entry's own screen.
constexpr std::string_view kViewControllerColor = "[VIEWCONTROLLER]";

// Font themes of a menu cell's caption (top-level and sub-menu entries) and comment.
constexpr const char* kMenuFont = "labelMenu";
constexpr const char* kSubMenuFont = "labelSubMenu";
constexpr const char* kMenuCommentsFont = "labelMenuComments";
// Colour theme of the caption and of the fold-out arrow, and the arrow's image.
constexpr const char* kMenuTextColorName = "labelMenu";
constexpr const char* kFoldOutArrowImage = "downArrowButton";

// Folds only the ASCII letters A to Z; other bytes must match exactly. The size check comes first
// because the loop indexes both strings by the length of a. For example 'V' (86) becomes 86 - 65 +
// 97 = 118, 'v'.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

MenuItem::~MenuItem() = default;

// The fallback is stored, so a later change of caption leaves the icon name as it was. While both
// are empty nothing is fixed, and the next read tries again.
const std::string& MenuItem::menuImage() {
    if (m_menuImage.empty()) m_menuImage = m_menuLabel;
    return m_menuImage;
}

void MenuItem::setMenuIdentifier(std::string value) {
    // Must precede the move below, which empties value. A caption that is already set stays, so a
    // second identifier does not replace the caption taken from the first.
    if (m_menuLabel.empty()) m_menuLabel = value;
    m_menuIdentifier = std::move(value);
}

void MenuItem::setMenuTextColorString(std::string value) {
    m_menuTextColorString = std::move(value);
    m_menuTextColor = UIColorSkin::colorFromRGBString(m_menuTextColorString);
}

void MenuItem::setMenuBackColorString(std::string value) {
    m_menuBackColorString = std::move(value);
    // Works only if the class name was set earlier. The screen made here is cached, so the
    // storyboard identifier, navController and topContainer should be set before this call too;
    // later changes do not reach the cached screen.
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
    // Also reached when the screen colour was asked for but no class is named or no screen could
    // be made.
    m_menuBackColor = UIColorSkin::colorFromRGBString(m_menuBackColorString);
}

bool MenuItem::hasScreenClass() const {
    if (m_viewControllerClassName.empty()) return false;
    // The lookup answers null for an unknown name, and a known class that is not a screen is
    // refused as well.
    const ns::Class* cls = ns::Class::named(m_viewControllerClassName);
    return cls && cls->isSubclassOfClass(ui::ViewController::staticClass());
}

// Stores nothing, so each successful call makes another screen; mainViewController() is the
// caching way in.
ui::ViewControllerPtr MenuItem::getMainViewController() const {
    if (!hasScreenClass()) return nullptr;
    const ns::Class* cls = ns::Class::named(m_viewControllerClassName);

    ui::ViewControllerPtr screen;
    // Creation through the storyboard needs both a class object of the themed kind and descent
    // from ZOVViewController; failing either, the plain factory is used.
    const auto* themed = dynamic_cast<const MenuScreenClass*>(cls);
    if (themed && cls->isSubclassOfClass(ZOVViewController::staticClass())) {
        screen = m_viewControllerIdentifier.empty() ? themed->newViewController()
                                                    : themed->newWithKeyIdentifier(m_viewControllerIdentifier);
    } else {
        screen = std::dynamic_pointer_cast<ui::ViewController>(cls->create());
    }
    if (!screen) return nullptr;
    // An entry with topContainer set gets the bare screen even when navController is set.
    if (m_navController && !m_topContainer) return ZOVNavigationController::createWithRoot(screen);
    return screen;
}

ui::ViewControllerPtr MenuItem::mainViewController() {
    if (!m_mainViewController) m_mainViewController = getMainViewController();
    return m_mainViewController;
}

ui::ViewControllerPtr MenuItem::selectedViewController() {
    // The flag only bypasses the weak record. mainViewController() still answers its cached screen
    // until setMainViewController(nullptr) drops it.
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
    // Climbs until an entry is its own parent, so parent links must not form a longer loop. A null
    // value clears the record in the ancestors too.
    if (parent.get() != this) parent->setSelectedViewController(value);
}

MenuItemPtr MenuItem::parentMenuItem() {
    if (auto parent = m_parentMenuItem.lock()) return parent;
    auto self = std::static_pointer_cast<MenuItem>(shared_from_this());
    // Recording itself as parent means callers get a non-null answer and detect the top by
    // comparing with this. The link is weak, so it does not keep the entry alive;
    // shared_from_this() requires an entry owned by a shared_ptr, as create() gives.
    m_parentMenuItem = self;
    return self;
}

bool MenuItem::isActive() {
    m_isActive = !m_menuIdentifier.empty() || !m_storyboardName.empty() || !m_viewControllerIdentifier.empty() ||
                 !m_xibName.empty() || menuhelpers::hasEntries(m_rightMenuItemsArray) ||
                 menuhelpers::hasEntries(m_rightBottomMenuItemsArray) || menuhelpers::hasEntries(m_subMenuItemsArray);
    return m_isActive;
}

bool MenuItem::isSubMenu() {
    MenuItemPtr parent = parentMenuItem();
    if (parent.get() != this && parent->hasSubMenu()) return true;
    return !m_menuIdentifier.empty();
}

void MenuItem::setCellView(const std::shared_ptr<ui::View>& cell) {
    // Stored before the null check, so passing null detaches the entry from its cell. A view that
    // is not a MenuItemCellView is still kept and themed, but gets no captions or images.
    m_cellView = cell;
    if (!cell) return;
    UIViewTheme::applyTheme(cell, 0, shared_from_this());
    const auto* outlets = dynamic_cast<const MenuItemCellView*>(cell.get());
    if (!outlets) return;

    if (auto label = outlets->menuLabel()) {
        UIViewTheme::applyThemeTextColorName(label, "labelMenu");
        UIViewTheme::applyThemeFontName(label, isSubMenu() ? kSubMenuFont : kMenuFont);
        label->applyTranslationKey(m_menuLabel);
    }
    if (auto arrow = outlets->moreImageView(); arrow && hasSubMenu()) {
        arrow->applyThemeBackgroundImageNameUsingRenderingModeTintColorName(kFoldOutArrowImage, kImageGroupGlobal, 0,
                                                                            kMenuTextColorName, kColorCategoryFont);
    }
    if (auto comments = outlets->menuComments()) {
        UIViewTheme::applyThemeFontName(comments, kMenuCommentsFont);
        comments->applyTranslationKey(m_menuComments);
    }
    if (auto icon = outlets->menuImage()) {
        icon->applyThemeBackgroundImageNameUsingRenderingModeTintColorName(
            menuImage(), static_cast<std::int64_t>(m_menuImageBundlePath), 0, "menuItemImageTintColor",
            kColorCategoryBack);
    }
}

const ns::Class& MenuItem::staticClass() {
    // The keys by which the application filters entries (predicates such as "menuIdentifier = 'x'").
    using Getter = const std::string& (MenuItem::*)() const;
    using Setter = void (MenuItem::*)(std::string);
    // Builds one string property from a getter and setter pair. Writes go through the real
    // setters, so setting menuIdentifier by key also fills an empty caption; a value that is not a
    // string is written as empty text.
    auto text = [](const char* name, Getter get, Setter set) {
        return ns::Class::Property{
            name, "NSString",
            [get](const ns::Object& o) { return ns::Value((static_cast<const MenuItem&>(o).*get)()); },
            [set](ns::Object& o, const ns::Value& v) {
                (static_cast<MenuItem&>(o).*set)(v.isString() ? v.string() : std::string());
            }};
    };
    // Built once, on the first call, so the reference handed out stays valid and the class can be
    // compared by address.
    static const ns::Class cls("MenuItem", &ns::Class::rootClass(), [] { return MenuItem::create(); },
                               {text("menuIdentifier", &MenuItem::menuIdentifier, &MenuItem::setMenuIdentifier),
                                text("moduleIdentifier", &MenuItem::moduleIdentifier, &MenuItem::setModuleIdentifier),
                                text("menuLabel", &MenuItem::menuLabel, &MenuItem::setMenuLabel),
                                text("menuComments", &MenuItem::menuComments, &MenuItem::setMenuComments)});
    return cls;
}
const ns::Class& MenuItem::objectClass() const { return staticClass(); }
