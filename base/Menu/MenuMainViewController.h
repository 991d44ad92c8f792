// MenuMainViewController: the application frame, the root screen after login. It lays out side by side a left side
// menu (a MenuViewController of type 1 read from the menu property list), the main container (a
// MenuContainerViewController inside its MenuContainerNavigationController) that hosts the chosen entry's screen, an
// optional right side menu that belongs to the chosen entry, the menu status bar and the background pictures. It
// decides how each side menu sits beside or over the main container (the menu type), how wide it is (minimum,
// intermediate and maximum width), and opens and closes the menus: from the menu bar buttons and the dimming overlay,
// from a horizontal pan over the main container, after a menu selection, and when the menu type setting changes.
//
// Use (the application subclasses it and shows it as the window's root):
//     auto frame = ZOVViewController::newFromXib<MyFrame>();     // nib "MenuMainViewController", also for MyFrame
//     window->setRootViewController(frame);
//     frame->mainContainerViewController()->zovNavigationItem()->...;   // the subclass's own bar items
// A subclass overriding viewDidLoad or notificationCenter calls this class's first.
//
// Menu types. Each side has one active constraint whose constant is the menu's current width k, resting at the
// minimum, intermediate or maximum width. Left types (user setting "menuType"): 0 and 5 hang the menu on the main
// container's leading edge, 1 and 6 keep it fixed under the main container, which slides off it, 2 as 1 with the
// main container shrinking by k × 0.25 at top and bottom, 3 slides it over the main container 44 points below the
// top, 4 as 3 but fading in and out at full width. Types 0, 1 and 2 push the main container out past the trailing
// edge by k, so it keeps its width; 5 and 6 narrow it. Right types (the menu list's right menu type) mirror 0 to 4.
// The push of the left menu has a constraint of its own (mainTrailingShiftConstraint), so the two sides never write
// over each other's width.
//
// Pans: the state of a pan (start widths and the last deltas of both menus) belongs to the frame that tracks it.
//
// Ownership: the child screens (main container, left menu, status bar) are owned for the life of the frame; a right
// menu screen is owned by the menu entry that has it; the nib's views are held weakly; constraints strongly (those
// that are switched off must survive), the delegate weakly.
// Threads: main thread only (view lifecycle, gestures, notifications and animation callbacks).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "Menu/MenuContainerViewControllerDelegate.h"
#include "Menu/MenuViewController.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ui/MailComposeViewController.h"

class MenuContainerViewController;
class MenuMainViewControllerDelegate;
class MenuPropertyList;
class MenuStatusBarViewController;
class ZOVContainerControllerView;
class ZOVImageView;
namespace ns {
class Bundle;
}
namespace ui {
class LayoutConstraint;
class LayoutGuide;
class PanGestureRecognizer;
}  // namespace ui

class MenuMainViewController : public ZOVViewController,
                               public MenuContainerViewControllerMainDelegate,
                               public MenuViewControllerDelegate,
                               public TopContainerViewControllerDelegate,
                               public ui::MailComposeViewControllerDelegate {
public:
    using ConstraintPtr = std::shared_ptr<ui::LayoutConstraint>;

    // The width of the status strip inside the left menu on a phone.
    static constexpr double kPhoneStatusBarWidth = 35;
    // How far below the top an overlay menu (types 3 and 4) begins.
    static constexpr double kOverlayMenuTop = 44;
    // The part of k by which a type 2 menu shrinks the main container at its top and at its bottom.
    static constexpr double kShrinkFactor = 0.25;
    // Animation lengths of a fading (type 4) menu and of the others, in seconds.
    static constexpr double kFadeSeconds = 0.9;
    static constexpr double kSlideSeconds = 0.4;
    // The width of the shadow strip along the main container's leading edge.
    static constexpr double kLeftShadowWidth = 8;
    // Nudge (in width units) given on release to the menu that did not follow the finger.
    static constexpr double kNudge = 0.1;

    // The constraint outlets of the nib, by what they relate (main: the main container, left/right: the menu
    // container views, super: the content area below the status strip).
    enum class Constraint {
        MainTopWithSuperTop,           // main.top = super.top + c
        MainBottomWithSuperBottom,     // super.bottom = main.bottom + c
        MainLeadingWithLeftTrailing,   // main.leading = left.trailing
        MainLeadingWithSuperLeading,   // main.leading = super.leading + c
        LeftLeadingWithSuperLeading,   // left.leading = super.leading
        LeftTrailingWithSuperLeading,  // left.trailing = super.leading + c
        LeftTopWithSuperTop,           // left.top = super.top + c
        LeftWidth,                     // left.width = c
        MainTrailingWithRightLeading,  // main.trailing = right.leading
        // shift.trailing = main.trailing + c, where shift is super's trailing edge moved out by the left menu's
        // push (MainTrailingShift): positive c moves the main container's trailing edge in by c.
        MainTrailingWithSuperTrailing,
        RightTrailingWithSuperTrailing,  // right.trailing = super.trailing
        RightLeadingWithSuperTrailing,   // super.trailing = right.leading + c
        RightTopWithSuperTop,            // right.top = super.top + c
        RightWidth,                      // right.width = c
        StatusContainerViewHeight,       // status strip height = c
        SuperContainerViewBottom,        // view.bottom = super.bottom + c
        // shift.trailing = super.trailing + c: how far a left menu of type 0, 1 or 2 pushes the main container out
        // past the trailing edge. Only the left menu writes it; it is never switched off.
        MainTrailingShift,
        Count,
    };

    MenuMainViewController();
    ~MenuMainViewController() override;

    // The library's nib, also for subclasses that have none of their own.
    static std::string xibName() { return "MenuMainViewController"; }
    static std::shared_ptr<ns::Bundle> getBundle();
    static void registerNib();

    // ---- Child screens, made on first read and kept ----
    // A MenuContainerViewController from its nib, root of a new MenuContainerNavigationController embedded in
    // mainContainerView.
    std::shared_ptr<MenuContainerViewController> mainContainerViewController();
    // A MenuViewController of type 1 from its nib, embedded in leftMenuContainerView.
    std::shared_ptr<MenuViewController> leftMenuViewController();
    // The status bar from its nib: in the 35-point strip inside the left menu on a phone, filling the top strip on
    // a tablet (the strip inside the left menu is then removed).
    std::shared_ptr<MenuStatusBarViewController> menuStatusBarViewController();
    // An 8-point shadow strip whose trailing edge touches the main container's leading edge.
    std::shared_ptr<ZOVImageView> leftShadowImageView();
    std::shared_ptr<MenuPropertyList> menuPList();
    void setMenuPList(std::shared_ptr<MenuPropertyList> list) { m_menuPList = std::move(list); }

    // ---- Menus ----
    // Configures the side whose type changed (left: the "menuType" setting; right: the menu list's right type),
    // then puts the left menu at its maximum and the right at its minimum width, without animation.
    void initializeMenus();
    // Puts the side menu whose active constraint this is at width k (another constraint only takes k as its
    // constant); null does nothing.
    void applyOnActiveConstraint(const ConstraintPtr& constraint, double k, bool animate);
    void animateActiveConstraint(const ConstraintPtr& constraint, double k) {
        applyOnActiveConstraint(constraint, k, true);
    }
    // During a pan (recognizer changed): moves the menu with the finger from `start` by `translation` and answers
    // the move; at its end (any other state): snaps by the sign of `translation` (the stored delta). Null: 0.
    double changeActiveConstraint(const ConstraintPtr& constraint, double start, double translation,
                                  ui::GestureRecognizer& recognizer);
    // The main container's top inset; hides a blur view first in the status strip while it is not 0.
    void setMainTopWithSuperTopConstraintConstant(double constant);
    // Announce a menu's appearance (the view is one of the two menu container views).
    void menuViewWillAppear(const std::shared_ptr<ui::View>& containerView, bool appear);
    void menuViewDidAppear(const std::shared_ptr<ui::View>& containerView, bool appeared);
    // The main container's menu bar buttons' enabled states.
    bool isLeftMenuResizable();
    bool isRightMenuResizable();

    std::int64_t leftMenuType() const { return m_leftMenuType; }
    void setLeftMenuType(std::int64_t type) { m_leftMenuType = type; }
    std::int64_t rightMenuType() const { return m_rightMenuType; }
    void setRightMenuType(std::int64_t type) { m_rightMenuType = type; }
    double leftMinWidth() const { return m_leftMinWidth; }
    double leftMaxWidth() const { return m_leftMaxWidth; }
    double leftIntermediateWidth() const { return m_leftIntermediateWidth; }
    double rightMinWidth() const { return m_rightMinWidth; }
    double rightMaxWidth() const { return m_rightMaxWidth; }
    double rightIntermediateWidth() const { return m_rightIntermediateWidth; }
    const ConstraintPtr& leftActiveConstraint() const { return m_leftActiveConstraint; }
    const ConstraintPtr& rightActiveConstraint() const { return m_rightActiveConstraint; }
    // A constraint outlet (null before the view loads).
    const ConstraintPtr& constraint(Constraint which) const { return m_constraints[static_cast<std::size_t>(which)]; }
    const ConstraintPtr& mainTopWithSuperTopConstraint() const { return constraint(Constraint::MainTopWithSuperTop); }
    const ConstraintPtr& mainBottomWithSuperBottomConstraint() const {
        return constraint(Constraint::MainBottomWithSuperBottom);
    }
    const ConstraintPtr& mainTrailingWithSuperTrailingConstraint() const {
        return constraint(Constraint::MainTrailingWithSuperTrailing);
    }
    const ConstraintPtr& mainTrailingShiftConstraint() const { return constraint(Constraint::MainTrailingShift); }

    // ---- Delegate and views ----
    std::shared_ptr<MenuMainViewControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<MenuMainViewControllerDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<ZOVContainerControllerView> statusContainerView() const { return m_statusContainerView.lock(); }
    std::shared_ptr<ZOVContainerControllerView> leftMenuContainerView() const { return m_leftMenuContainerView.lock(); }
    std::shared_ptr<ZOVContainerControllerView> leftMenuStatusContainerView() const {
        return m_leftMenuStatusContainerView.lock();
    }
    std::shared_ptr<ZOVContainerControllerView> mainContainerView() const { return m_mainContainerView.lock(); }
    std::shared_ptr<ZOVContainerControllerView> rightMenuContainerView() const {
        return m_rightMenuContainerView.lock();
    }
    std::shared_ptr<ZOVImageView> backgroundImageView() const { return m_backgroundImageView.lock(); }
    std::shared_ptr<ZOVImageView> mainContainerBackgoundImageView() const {
        return m_mainContainerBackgoundImageView.lock();
    }

    // ---- The main container's notices ----
    bool menuContainerViewControllerShouldhandlePanGestureRecognizer(MenuContainerViewController& container,
                                                                     ui::GestureRecognizer& recognizer) override;
    void menuContainerViewControllerHandlePanGestureRecognizer(MenuContainerViewController& container,
                                                               ui::GestureRecognizer& recognizer) override;
    void menuContainerViewControllerDidLeftMenuBarButtonTapped(MenuContainerViewController& container,
                                                               const std::shared_ptr<ns::Object>& sender) override;
    void menuContainerViewControllerDidRightMenuBarButtonTapped(MenuContainerViewController& container,
                                                                const std::shared_ptr<ns::Object>& sender) override;

    // ---- The side menus' notices ----
    // Left menu: installs the entry's right menu (made once from its right entries) or empties the right side.
    void menuViewControllerDidSelectMenuItem(MenuViewController& menu, const MenuItemPtr& item) override;
    // Moves both menus to where the chosen entry wants them.
    void menuViewControllerDidFinishedSelectMenuItem(MenuViewController& menu, const MenuItemPtr& item) override;

    // ---- Panels and mail ----
    // A panel dropping from the top (presentation style 3) slides the main container down by its height.
    void topContainerViewControllerDidBeginPresentContainerViewController(TopContainerViewController& top,
                                                                          bool presenting) override;
    void mailComposeControllerDidFinishWithResult(ui::MailComposeViewController& controller,
                                                  ui::MailComposeResult result, const ns::Error* error) override;

    // ---- Hooks ----
    // Re-initialises the menus on UpdateMenuNotif when a menu type changed.
    void notificationCenter(const ns::Notification& notification) override;
    ui::StatusBarStyle preferredStatusBarStyle() const override;
    void applySkin() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;

private:
    friend struct MenuMainViewControllerNib;
    enum class Side { None, Left, Right };
    // Start widths and deltas of the pan in progress, reset when the next pan begins.
    struct PanState {
        double leftActiveConstraintConstant{0};
        double leftTranslationX{0};
        double rightActiveConstraintConstant{0};
        double rightTranslationX{0};
    };

    std::shared_ptr<MenuMainViewController> frameSelf() {
        return std::static_pointer_cast<MenuMainViewController>(shared_from_this());
    }
    ConstraintPtr& outlet(Constraint which) { return m_constraints[static_cast<std::size_t>(which)]; }
    Side sideOf(const ConstraintPtr& constraint) const;
    void initializeLeftMenu();
    void initializeRightMenu();
    void switchOffSide(Side side);
    // Tells the left menu how much of it shows beside the main container at width k (a rail shows icons only).
    void showLeftMenuWidth(double k);
    // Whether the side's menu is closed (active constant at its minimum) or faded out.
    bool isClosedOrHidden(Side side) const;
    void toggle(Side side);

    std::weak_ptr<MenuMainViewControllerDelegate> m_delegate;
    std::weak_ptr<ZOVContainerControllerView> m_statusContainerView;
    std::weak_ptr<ZOVContainerControllerView> m_leftMenuContainerView;
    std::weak_ptr<ZOVContainerControllerView> m_leftMenuStatusContainerView;
    std::weak_ptr<ZOVContainerControllerView> m_mainContainerView;
    std::weak_ptr<ZOVContainerControllerView> m_rightMenuContainerView;
    std::weak_ptr<ZOVImageView> m_backgroundImageView;
    std::weak_ptr<ZOVImageView> m_mainContainerBackgoundImageView;
    std::shared_ptr<ui::LayoutGuide> m_trailingShiftGuide;
    std::array<ConstraintPtr, static_cast<std::size_t>(Constraint::Count)> m_constraints;
    ConstraintPtr m_leftActiveConstraint;
    ConstraintPtr m_rightActiveConstraint;

    std::shared_ptr<MenuContainerViewController> m_mainContainerViewController;
    std::shared_ptr<MenuViewController> m_leftMenuViewController;
    std::shared_ptr<MenuStatusBarViewController> m_menuStatusBarViewController;
    std::shared_ptr<ZOVImageView> m_leftShadowImageView;
    std::shared_ptr<MenuPropertyList> m_menuPList;

    std::int64_t m_leftMenuType{-1};
    double m_leftMinWidth{0};
    double m_leftMaxWidth{0};
    double m_leftIntermediateWidth{0};
    std::int64_t m_rightMenuType{-1};
    double m_rightMinWidth{0};
    double m_rightMaxWidth{0};
    double m_rightIntermediateWidth{0};
    PanState m_pan;
};
