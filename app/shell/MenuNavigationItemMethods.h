// MenuNavigationItemMethods: the navigation-bar helper of a screen whose title is a drop-down menu. It is the typed
// navigation-bar helper (ZOVNavigationItemMethods) with a MenuNavigationTitleView as the title: entries added to it
// put the title view in the bar, and the screen (when it is a MenuNavigationTitleViewDelegate) hears the choices.
//
//     auto bar = MenuNavigationItemMethods::initWithViewController(screen);   // the screen keeps it
//     bar->addNavigationTitleViewMenuItem("S1");                              // codes, also caption keys
//     bar->addNavigationTitleViewMenuItem("S2");
//     std::string shown = bar->getTitle();                                  // the caption of "S1"
//
// A custom title view set by the screen wins over the menu; setting none drops the menu's view as well.
// A navigation controller shows the bar of the screen's own helper (zovNavigationItem): a screen with a title menu
// makes that helper a MenuNavigationItemMethods by deriving from MenuNavigationItemScreen, and the menu then shows in
// the platform's bar and in the custom one alike:
//
//     class StoreScreen : public ZOVViewController, public MenuNavigationItemScreen,
//                         public MenuNavigationTitleViewDelegate { ... };
//     MenuNavigationItemScreen::menuNavigationItem(*screen)->addNavigationTitleViewMenuItem("S1");
//
// Ownership: the helper owns its title view (the bar shows it); the screen is weak. Threads: main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ZOVClasses/ZOVNavigationItemFactory.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"

class MenuNavigationTitleView;

class MenuNavigationItemMethods : public ZOVNavigationItemMethods {
public:
    // The bar's mode follows the setting "CustomNavigationBarHeight"; the second form fixes it.
    static std::shared_ptr<MenuNavigationItemMethods> initWithViewController(
        const std::shared_ptr<ZOVViewController>& screen);
    static std::shared_ptr<MenuNavigationItemMethods> initWithViewController(
        const std::shared_ptr<ZOVViewController>& screen, bool useCustomBar);

    // The custom title view set by the screen, else the menu's title view (null before it is made).
    std::shared_ptr<ui::View> titleCustomView() const override;
    // The base's; setting null also drops the menu's title view.
    void setTitleCustomView(std::shared_ptr<ui::View> view) override;

    // The title view, made on first use: in the helper's title colour, the screen as its delegate, and the custom
    // title view.
    std::shared_ptr<MenuNavigationTitleView> menuTitleView();
    // Adds an entry to the title view and makes the title view the screen's title (see MenuNavigationTitleView).
    void addNavigationTitleViewMenuItem(const std::string& code);
    void addNavigationTitleViewMenuItem(const std::string& code, const std::optional<std::string>& imageName,
                                        std::optional<std::int64_t> imageBundlePath);
    // Switches the menu on or off; nothing while the title view is not made.
    void activateNavigationTitleViewMenu(bool activate);
    // The title shown: the menu's while its view is the title, else the title label's text.
    std::string getTitle();

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    std::shared_ptr<MenuNavigationTitleView> m_menuTitleView;
};

// The mixin of a screen whose title is a menu: its own navigation-bar helper is a MenuNavigationItemMethods.
class MenuNavigationItemScreen : public ZOVNavigationItemFactory {
public:
    std::shared_ptr<ZOVNavigationItemMethods> newNavigationItemMethods(const std::shared_ptr<ZOVViewController>& screen,
                                                                       bool useCustomBar) override;
    // The screen's own helper as the menu helper (null when the screen is not such a screen).
    static std::shared_ptr<MenuNavigationItemMethods> menuNavigationItem(ZOVViewController& screen);
};
