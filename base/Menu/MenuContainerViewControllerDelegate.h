// The two delegate protocols of the menu container (MenuContainerViewController).
//
// MenuContainerViewControllerDelegate is adopted by a screen shown in the container: while it is shown the
// container names it as its `delegate`, asks it whether a horizontal pan may drag the side menus, and tells it when
// the left menu covers it (deactivated, NO) or gives it back (activated, YES).
// MenuContainerViewControllerMainDelegate, adopted by the application frame, also receives the taps on the two menu
// bar buttons and the container's pans.
//
// Every operation is optional: the defaults answer YES and do nothing. Delegates are held weakly by the container.
// Threads: main thread only.
#pragma once

#include <memory>

class MenuContainerViewController;
namespace ns {
class Object;
}
namespace ui {
class GestureRecognizer;
}

class MenuContainerViewControllerDelegate {
public:
    virtual ~MenuContainerViewControllerDelegate() = default;

    // Whether the pan may begin; a screen that scrolls sideways itself answers false.
    virtual bool menuContainerViewControllerShouldhandlePanGestureRecognizer(MenuContainerViewController& container,
                                                                             ui::GestureRecognizer& recognizer) {
        (void)container, (void)recognizer;
        return true;
    }
    // The left menu starts to give the screen back (true) or to cover it (false).
    virtual void menuContainerViewControllerWillActivated(MenuContainerViewController& container, bool activated) {
        (void)container, (void)activated;
    }
    // The left menu has given the screen back (true) or covers it (false).
    virtual void menuContainerViewControllerDidActivated(MenuContainerViewController& container, bool activated) {
        (void)container, (void)activated;
    }
};

class MenuContainerViewControllerMainDelegate : public MenuContainerViewControllerDelegate {
public:
    // Every state change of the container's pan recogniser.
    virtual void menuContainerViewControllerHandlePanGestureRecognizer(MenuContainerViewController& container,
                                                                       ui::GestureRecognizer& recognizer) {
        (void)container, (void)recognizer;
    }
    // The left menu button, or the dimming overlay, was tapped; sender is the button or the overlay's recogniser.
    virtual void menuContainerViewControllerDidLeftMenuBarButtonTapped(MenuContainerViewController& container,
                                                                       const std::shared_ptr<ns::Object>& sender) {
        (void)container, (void)sender;
    }
    virtual void menuContainerViewControllerDidRightMenuBarButtonTapped(MenuContainerViewController& container,
                                                                        const std::shared_ptr<ns::Object>& sender) {
        (void)container, (void)sender;
    }
};
