// ZOVNavigationItemFactory: lets a themed screen own a subclass of the typed navigation-bar helper
// (ZOVNavigationItemMethods). A screen reads its helper through ZOVViewController::zovNavigationItem(), and the
// navigation controller lays the bar of that helper into its custom bar; a screen that also derives from this class
// makes that helper itself, on first read, so that what the subclass adds (a title of its own, say) shows in the
// platform's bar and in the custom one alike.
//
//     class AgendaScreen : public ZOVViewController, public ZOVNavigationItemFactory {
//         std::shared_ptr<ZOVNavigationItemMethods> newNavigationItemMethods(
//             const std::shared_ptr<ZOVViewController>& screen, bool useCustomBar) override {
//             return MyBarHelper::initWithViewController(screen, useCustomBar);
//         }
//     };
//
// Kept apart from the screen's own header so that a screen class takes it only when it needs it.
// Threads: main thread only, as the screens.
#pragma once

#include <memory>

class ZOVNavigationItemMethods;
class ZOVViewController;

class ZOVNavigationItemFactory {
public:
    virtual ~ZOVNavigationItemFactory() = default;
    // The screen's helper, bound to the screen in the given bar mode (the mode the screen's navigation controller
    // shows, or the general setting when it has none). A null answer gives the screen the plain helper.
    virtual std::shared_ptr<ZOVNavigationItemMethods> newNavigationItemMethods(
        const std::shared_ptr<ZOVViewController>& screen, bool useCustomBar) = 0;
};
