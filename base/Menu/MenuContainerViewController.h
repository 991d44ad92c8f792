// MenuContainerViewController: the main container of the application frame, root of a
// MenuContainerNavigationController. It hosts the screen of the menu entry chosen in a side menu as its child, in the
// area `mainContainterControllerView`, titled with the entry's caption; carries the left and right menu bar buttons;
// dims the hosted screen with an overlay while the left menu is fully open (a tap on the overlay acts as the left
// menu button); owns the horizontal pan that drags the side menus, which may begin only when a menu button is enabled,
// no screen is pushed and the frame and the hosted screen agree; and tells the hosted screen when the left menu
// covers it and gives it back.
//
// The container decides nothing about the menus: taps and pans go to its main delegate, the frame. It is the first
// delegate of the side menu lists (MenuViewControllerDelegate) and the frame's delegate
// (MenuMainViewControllerDelegate).
//
// Use:
//     auto container = ZOVViewController::newFromXib<MenuContainerViewController>();   // nib
//     "MenuContainerViewController" auto nav = MenuContainerNavigationController::createWithRoot(container);
//     container->setMainDelegate(frame);
//     leftMenu->addDelegate(container);
// The hosted area, its shadow and the overlay stay hidden (alpha 0) until the left menu first disappears with a
// screen hosted.
// Ownership: the hosted screen is a child controller (owned by the container); the delegates and the nib's views are
// held weakly; the bar buttons, the pan recognisers and the hosted area's constraints are owned.
// Threads: main thread only.
#pragma once

#include <memory>

#include "Menu/MenuContainerViewControllerDelegate.h"
#include "Menu/MenuMainViewControllerDelegate.h"
#include "Menu/MenuViewController.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ui/GestureRecognizer.h"

class MenuItem;
class ZOVBarButtonItem;
class ZOVContainerControllerView;
class ZOVImageView;
class ZOVView;
namespace ns {
class Bundle;
}
namespace ui {
class LayoutConstraint;
class TextField;
}  // namespace ui

class MenuContainerViewController : public ZOVViewController,
                                    public MenuViewControllerDelegate,
                                    public MenuMainViewControllerDelegate,
                                    public ui::GestureRecognizerDelegate {
public:
    MenuContainerViewController();
    ~MenuContainerViewController() override;

    static std::string xibName() { return "MenuContainerViewController"; }
    static std::shared_ptr<ns::Bundle> getBundle();
    static void registerNib();

    // ---- Menu buttons ----
    bool isLeftMenuBarButtonVisible() const { return m_isLeftMenuBarButtonVisible; }
    // Only stores the flag.
    void setIsLeftMenuBarButtonVisible(bool visible) { m_isLeftMenuBarButtonVisible = visible; }
    bool isRightMenuBarButtonVisible() const { return m_isRightMenuBarButtonVisible; }
    // Stores the flag and puts the right menu button first among the right items (true) or takes it out (false).
    void setIsRightMenuBarButtonVisible(bool visible);
    // The visible flag and the button's enabled state together.
    bool isLeftMenuBarButtonEnabled();
    bool isRightMenuBarButtonEnabled();
    // Made on first read: no image, plain style, tapping sends leftMenuBarButtonTapped / rightMenuBarButtonTapped.
    std::shared_ptr<ZOVBarButtonItem> leftMenuBarButton();
    std::shared_ptr<ZOVBarButtonItem> rightMenuBarButton();
    // Tell the main delegate.
    void leftMenuBarButtonTapped(const std::shared_ptr<ns::Object>& sender);
    void rightMenuBarButtonTapped(const std::shared_ptr<ns::Object>& sender);

    // ---- Pans ----
    // A pan recogniser (target and delegate the container, action handlePan) on the controller's navigation bar
    // when it is a navigation controller, else on its view. Null for a null controller.
    std::shared_ptr<ui::PanGestureRecognizer> addGestureRecognizerForViewController(
        const ui::ViewControllerPtr& controller);
    // Tells the main delegate.
    void handlePan(ui::GestureRecognizer& recognizer);
    bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;
    bool gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(ui::GestureRecognizer&,
                                                                             ui::GestureRecognizer&) override {
        return true;
    }
    const std::shared_ptr<ui::PanGestureRecognizer>& mainViewPanGestureRecognizer() const {
        return m_mainViewPanGestureRecognizer;
    }
    // A slot for a pan on a navigation bar; the container never fills it.
    const std::shared_ptr<ui::PanGestureRecognizer>& navigationBarPanGestureRecognizer() const {
        return m_navigationBarPanGestureRecognizer;
    }
    void setNavigationBarPanGestureRecognizer(std::shared_ptr<ui::PanGestureRecognizer> recognizer) {
        m_navigationBarPanGestureRecognizer = std::move(recognizer);
    }

    // ---- Screens ----
    // Hosts the screen as the only child of the hosted area (a screen already hosted stays as it is) and makes it
    // the delegate; a null screen empties the container (closeAllViewControllers). Answers the screen.
    ui::ViewControllerPtr showHostedViewController(const ui::ViewControllerPtr& screen);
    // The hosted screen, or null.
    ui::ViewControllerPtr hostedViewController() const;
    // The entry's screen (its selectedViewController, made on demand) hosted and answered. An entry naming a screen
    // class that does not exist gets a MenuUnavailableViewController page under its caption; an entry naming none
    // empties the container, loses its selected screen and answers null.
    ui::ViewControllerPtr showViewControllerForMenuItem(const std::shared_ptr<MenuItem>& item);
    // Dismisses the screens presented over the container (the innermost first), pops to the root, all without
    // animation, then closeAllViewControllers.
    void dismissAllViewControllers();
    // Hides the hosted area and its shadow, blanks the title, removes every child and clears the delegate.
    void closeAllViewControllers();
    // Closes the left menu when the overlay shows, then drops any keyboard through the hidden text field.
    void checkAndResignKeyboard();
    // The title shown in the navigation bar (a translation key, translated).
    void applyNavigationTitle(const std::string& key);

    // ---- The side menus' notices ----
    // The title becomes the entry's caption.
    void menuViewControllerDidSelectMenuItem(MenuViewController& menu, const MenuItemPtr& item) override;
    // showViewControllerForMenuItem.
    ui::ViewControllerPtr menuViewControllerWillAppearViewControllerForMenuItem(MenuViewController& menu,
                                                                                const MenuItemPtr& item) override;
    // The entry (and its ancestors) record the screen shown for it.
    void menuViewControllerDidAppearViewControllerForMenuItem(MenuViewController& menu,
                                                              const ui::ViewControllerPtr& screen,
                                                              const MenuItemPtr& item) override;
    // For the left menu, the right menu button shows exactly when the entry has a right menu.
    void menuViewControllerDidFinishedSelectMenuItem(MenuViewController& menu, const MenuItemPtr& item) override;

    // ---- The frame's notices ----
    // Appearing: drops the keyboard and dims a hosted screen; disappearing: takes the dimming away and shows the
    // hosted area when hidden. Then tells the hosted screen it will be (de)activated.
    void menuMainViewControllerLeftMenuWillAppear(MenuMainViewController* frame, bool appear) override;
    void menuMainViewControllerLeftMenuDidAppeared(MenuMainViewController* frame, bool appeared) override;

    // ---- Delegates and views ----
    std::shared_ptr<MenuContainerViewControllerMainDelegate> mainDelegate() const { return m_mainDelegate.lock(); }
    void setMainDelegate(std::weak_ptr<MenuContainerViewControllerMainDelegate> d) { m_mainDelegate = std::move(d); }
    // The hosted screen as delegate (null when it adopts no delegate protocol, or nothing is hosted).
    std::shared_ptr<MenuContainerViewControllerDelegate> delegate() const;
    // The hosted screen, or whatever object the caller makes the delegate (held weakly).
    std::shared_ptr<ns::Object> delegateObject() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<ns::Object>& object) { m_delegate = object; }

    std::shared_ptr<ui::TextField> dummyTextField() const { return m_dummyTextField.lock(); }
    std::shared_ptr<ZOVImageView> mainContainerDisableImageView() const {
        return m_mainContainerDisableImageView.lock();
    }
    std::shared_ptr<ZOVContainerControllerView> mainContainterControllerView() const {
        return m_mainContainterControllerView.lock();
    }
    std::shared_ptr<ZOVView> shadowView() const { return m_shadowView.lock(); }
    const std::shared_ptr<ui::LayoutConstraint>& mainContainerControllerViewTopConstraint() const { return m_top; }
    const std::shared_ptr<ui::LayoutConstraint>& mainContainerControllerViewBottomConstraint() const {
        return m_bottom;
    }
    const std::shared_ptr<ui::LayoutConstraint>& mainContainerControllerViewLeadingConstraint() const {
        return m_leading;
    }
    const std::shared_ptr<ui::LayoutConstraint>& mainContainerControllerViewTrailingConstraint() const {
        return m_trailing;
    }

    void applySkin() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;

private:
    friend struct MenuContainerViewControllerNib;
    std::shared_ptr<MenuContainerViewController> containerSelf() {
        return std::static_pointer_cast<MenuContainerViewController>(shared_from_this());
    }
    // Drops the keyboard: the hidden text field takes it and lets it go at once.
    void resignKeyboard();

    bool m_isLeftMenuBarButtonVisible{false};
    bool m_isRightMenuBarButtonVisible{false};
    std::weak_ptr<MenuContainerViewControllerMainDelegate> m_mainDelegate;
    std::weak_ptr<ns::Object> m_delegate;
    std::weak_ptr<ui::TextField> m_dummyTextField;
    std::weak_ptr<ZOVImageView> m_mainContainerDisableImageView;
    std::weak_ptr<ZOVContainerControllerView> m_mainContainterControllerView;
    std::weak_ptr<ZOVView> m_shadowView;
    std::shared_ptr<ZOVBarButtonItem> m_leftMenuBarButton;
    std::shared_ptr<ZOVBarButtonItem> m_rightMenuBarButton;
    std::shared_ptr<ui::PanGestureRecognizer> m_navigationBarPanGestureRecognizer;
    std::shared_ptr<ui::PanGestureRecognizer> m_mainViewPanGestureRecognizer;
    std::shared_ptr<ui::LayoutConstraint> m_top;
    std::shared_ptr<ui::LayoutConstraint> m_bottom;
    std::shared_ptr<ui::LayoutConstraint> m_leading;
    std::shared_ptr<ui::LayoutConstraint> m_trailing;
};
