// MenuMainViewControllerDelegate: what the application frame (MenuMainViewController) tells its delegate, the menu
// container, about the side menus: a menu starts to appear (true) or to disappear (false), and a menu animation
// ended at the full width (true) or not (false).
//
// Every operation is optional and does nothing by default. The frame is passed by pointer; it may be null when a
// caller acts for the frame (a test, or a container shown without one).
// Threads: main thread only.
#pragma once

class MenuMainViewController;

class MenuMainViewControllerDelegate {
public:
    virtual ~MenuMainViewControllerDelegate() = default;

    virtual void menuMainViewControllerLeftMenuWillAppear(MenuMainViewController* frame, bool appear) {
        (void)frame, (void)appear;
    }
    virtual void menuMainViewControllerRightMenuWillAppear(MenuMainViewController* frame, bool appear) {
        (void)frame, (void)appear;
    }
    virtual void menuMainViewControllerLeftMenuDidAppeared(MenuMainViewController* frame, bool appeared) {
        (void)frame, (void)appeared;
    }
    virtual void menuMainViewControllerRightMenuDidAppeared(MenuMainViewController* frame, bool appeared) {
        (void)frame, (void)appeared;
    }
};
