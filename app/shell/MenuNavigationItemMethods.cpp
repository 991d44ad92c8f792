/*
 * Puts a drop-down title view into a screen's navigation bar on top of the base helper's custom
 * title view. The title view is made lazily: the first added entry goes through menuTitleView(),
 * which loads it from its nib, gives it the title colour and the screen as delegate, and hands it
 * to the base. From then on the title is read from the menu for as long as the menu is what the
 * base shows. The screen mixin at the end is the factory that gives a screen this helper, and the
 * typed way back to it.
 */
#include "shell/MenuNavigationItemMethods.h"

#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVViewController.h"
#include "shell/MenuNavigationTitleView.h"

const ns::Class& MenuNavigationItemMethods::staticClass() {
    static const ns::Class cls("MenuNavigationItemMethods", &ZOVNavigationItemMethods::staticClass());
    return cls;
}
const ns::Class& MenuNavigationItemMethods::objectClass() const { return staticClass(); }

std::shared_ptr<MenuNavigationItemMethods> MenuNavigationItemMethods::initWithViewController(
    const std::shared_ptr<ZOVViewController>& screen) {
    return initWithViewController(screen, GeneralAppSettingsPlist::UseCustomNavigationBar());
}

std::shared_ptr<MenuNavigationItemMethods> MenuNavigationItemMethods::initWithViewController(
    const std::shared_ptr<ZOVViewController>& screen, bool useCustomBar) {
    auto methods = std::make_shared<MenuNavigationItemMethods>();
    bindToViewController(methods, screen, useCustomBar);
    return methods;
}

std::shared_ptr<ui::View> MenuNavigationItemMethods::titleCustomView() const {
    // The base's view comes first, so a view the screen sets later hides the menu without
    // destroying it. Once menuTitleView() has run, the base has been handed the menu's view
    // itself.
    if (auto custom = ZOVNavigationItemMethods::titleCustomView()) return custom;
    return m_menuTitleView;
}

void MenuNavigationItemMethods::setTitleCustomView(std::shared_ptr<ui::View> view) {
    // Null alone drops the menu's view, and its entries with it. With another view the menu is
    // kept, and getTitle() notices that it is no longer the title.
    if (!view) m_menuTitleView.reset();
    ZOVNavigationItemMethods::setTitleCustomView(std::move(view));
}

std::shared_ptr<MenuNavigationTitleView> MenuNavigationItemMethods::menuTitleView() {
    if (m_menuTitleView) return m_menuTitleView;
    auto view = ZOVView::newFromXib<MenuNavigationTitleView>();
    // A failed load stores nothing, so the next call tries again.
    if (!view) return nullptr;
    view->applyThemeTextColorName(textColorThemeName());
    // The cast gives null when the screen is not a menu delegate; the title still shows then, but
    // its list has no screen to open from.
    view->setDelegate(std::dynamic_pointer_cast<MenuNavigationTitleViewDelegate>(zovViewController()));
    m_menuTitleView = view;
    ZOVNavigationItemMethods::setTitleCustomView(view);
    return view;
}

void MenuNavigationItemMethods::addNavigationTitleViewMenuItem(const std::string& code) {
    addNavigationTitleViewMenuItem(code, std::nullopt, std::nullopt);
}

void MenuNavigationItemMethods::addNavigationTitleViewMenuItem(const std::string& code,
                                                               const std::optional<std::string>& imageName,
                                                               std::optional<std::int64_t> imageBundlePath) {
    auto view = menuTitleView();
    if (!view) return;
    view->addMenuItem(code, imageName, imageBundlePath);
    // The title view takes the label's place, and the screen's own title goes.
    navigationTitleDefault();
}

void MenuNavigationItemMethods::activateNavigationTitleViewMenu(bool activate) {
    if (m_menuTitleView) m_menuTitleView->setMenuActivate(activate);
}

std::string MenuNavigationItemMethods::getTitle() {
    // Having a menu view is not enough: the comparison makes sure that no other custom view has
    // taken its place.
    if (m_menuTitleView && titleCustomView() == m_menuTitleView) return m_menuTitleView->currentTitle();
    return titleLabel()->text();
}

// ---- The screen's own helper ----

std::shared_ptr<ZOVNavigationItemMethods> MenuNavigationItemScreen::newNavigationItemMethods(
    const std::shared_ptr<ZOVViewController>& screen, bool useCustomBar) {
    return MenuNavigationItemMethods::initWithViewController(screen, useCustomBar);
}

std::shared_ptr<MenuNavigationItemMethods> MenuNavigationItemScreen::menuNavigationItem(ZOVViewController& screen) {
    return std::dynamic_pointer_cast<MenuNavigationItemMethods>(screen.zovNavigationItem());
}
