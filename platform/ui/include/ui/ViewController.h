// View controllers: the controller of a screen's root view, its child controllers, and the controllers it
// presents, with the platform's life cycle: the view loads on first use (loadView, then viewDidLoad), and the
// appearance callbacks (will/did appear, will/did disappear) come in the platform's order for the window's root
// controller, for presented and presenting controllers, and for children.
//
// Appearance, as the platform orders it:
//  - a window's root controller appears when the window is shown with it (makeKeyAndVisible, or setting the
//    root of a visible window): will appear, the view enters the window, did appear;
//  - presenting: the presenter's will disappear (full-screen styles only, whose presenter's view leaves the
//    window; the over-full-screen, custom, popover and none styles leave the presenter shown and silent), the
//    presented controller's will appear; when the transition ends, the presented controller's did appear, the
//    presenter's did disappear, then the completion. Dismissing mirrors it (the presented controller's will
//    disappear, the presenter's will appear, did appear, the presented one's did disappear). A transition
//    without an animator ends at the next turn of the main run loop; an animator ends it when it completes the
//    context;
//  - pushing onto a navigation controller: the old top's will disappear, the new top's will appear, then the old
//    top's did disappear and the new top's did appear (popping mirrors it);
//  - a controller forwards its callbacks to the children whose views are in its view, and a child whose view
//    enters (leaves) the window while its parent is shown appears (disappears) on its own.
// Containers (navigation) drive their children with beginAppearanceTransition / endAppearanceTransition.
//
// Use: subclass, override loadView() to build a custom root view (the default makes a plain View the size of the
// main screen) and viewDidLoad() to finish it; view() loads the view on first use. Override the appearance
// callbacks and call the base first.
// Ownership: a controller owns its view, its children and the controller it presents (strongly); its parent, its
// presenting controller and its transitioning delegate are weak. The root view answers its controller as next
// responder.
// Threads: main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Application.h"
#include "ui/Geometry.h"
#include "ui/PresentationController.h"
#include "ui/Responder.h"

namespace ui {

class View;
class Window;
class ViewController;
class NavigationController;
class NavigationItem;
class PopoverPresentationController;
class TransitionCoordinator;
class TransitionContext;
class ViewControllerTransitioningDelegate;
using ViewControllerPtr = std::shared_ptr<ViewController>;

// Where a controller is in its appearance cycle.
enum class AppearanceState { Disappeared, Appearing, Appeared, Disappearing };

// Edges of a rectangle (bits; the platform's values).
using RectEdge = unsigned;
inline constexpr RectEdge RectEdgeNone = 0;
inline constexpr RectEdge RectEdgeTop = 1 << 0;
inline constexpr RectEdge RectEdgeLeft = 1 << 1;
inline constexpr RectEdge RectEdgeBottom = 1 << 2;
inline constexpr RectEdge RectEdgeRight = 1 << 3;
inline constexpr RectEdge RectEdgeAll = 0xF;

class ViewController : public Responder {
public:
    ViewController();
    ~ViewController() override;

    // ---- View ----
    // The root view, loaded on first use: loadView(), then viewDidLoad().
    std::shared_ptr<View> view();
    // The root view when loaded, else null (never loads it).
    std::shared_ptr<View> viewIfLoaded() const { return m_view; }
    // Replaces the root view (null unloads it; the next view() loads again).
    void setView(std::shared_ptr<View> view);
    bool isViewLoaded() const { return m_view != nullptr; }
    // Loads the view when it is not loaded.
    void loadViewIfNeeded() { (void)view(); }

    const std::string& title() const { return m_title; }
    virtual void setTitle(std::string title);

    // ---- Appearance ----
    // The callbacks; overrides call the base first. `animated` tells whether the change is animated.
    virtual void viewWillAppear(bool animated) { (void)animated; }
    virtual void viewDidAppear(bool animated) { (void)animated; }
    virtual void viewWillDisappear(bool animated) { (void)animated; }
    virtual void viewDidDisappear(bool animated) { (void)animated; }
    // Layout of the root view: before and after its subviews are laid out.
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}

    AppearanceState appearanceState() const { return m_appearance; }
    // Containers: starts an appearance (will appear) or disappearance (will disappear); nothing when the
    // controller is already in or going to that state. endAppearanceTransition() finishes the one under way.
    void beginAppearanceTransition(bool isAppearing, bool animated);
    void endAppearanceTransition();
    // Whether the callbacks go on to the children whose views are in this view; true by default. A container
    // that drives its children itself answers false.
    virtual bool shouldAutomaticallyForwardAppearanceMethods() const { return true; }

    // True during the appearance callbacks of a presentation (dismissal) of this controller.
    bool isBeingPresented() const { return m_beingPresented; }
    bool isBeingDismissed() const { return m_beingDismissed; }
    // True during the callbacks of a move into (out of) a parent.
    bool isMovingToParentViewController() const { return m_movingToParent; }
    bool isMovingFromParentViewController() const { return m_movingFromParent; }

    // ---- Children ----
    ViewControllerPtr parentViewController() const { return m_parent.lock(); }
    const std::vector<ViewControllerPtr>& childViewControllers() const { return m_children; }
    // Adds a child (taking it from its old parent), calling child->willMoveToParentViewController(this); the caller
    // adds the child's view and then calls didMoveToParentViewController, as on the platform. Refuses null, the
    // controller itself and its ancestors.
    void addChildViewController(const ViewControllerPtr& child);
    // Removes the controller from its parent, then calls didMoveToParentViewController(null); the caller calls
    // willMoveToParentViewController(null) first and removes the view.
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(const ViewControllerPtr& parent) { (void)parent; }
    virtual void didMoveToParentViewController(const ViewControllerPtr& parent) { (void)parent; }

    // The nearest navigation controller among this controller and its ancestors (not counting itself when it is
    // one, as on the platform), else null.
    std::shared_ptr<NavigationController> navigationController() const;
    // The item the navigation bar shows for this controller; created on first use.
    std::shared_ptr<NavigationItem> navigationItem();

    // ---- Presentation ----
    ViewControllerPtr presentedViewController() const { return m_presented; }
    // The presenter of this controller, or of its nearest presented ancestor (as on the platform).
    ViewControllerPtr presentingViewController() const;
    // Presents `controller` from the topmost ancestor of this controller (the presentation context) in the
    // window: its view goes into a container view filling the window, placed by the presentation controller.
    // The completion runs after the transition ends (see the order above). Presenting from a controller that
    // already presents, or a controller that is already presented or is the presenter, is refused with a log
    // line and the completion does not run. From a controller in no window the presentation is recorded (the
    // two are linked, the completion runs) but nothing is shown and no appearance callback comes.
    void presentViewController(const ViewControllerPtr& controller, bool animated, std::function<void()> completion);
    // Dismisses the controller this one presents (with everything it presents in turn) or, when it presents
    // nothing, this controller from its presenter. The completion runs when the transition ended (from the main
    // run loop even when nothing is dismissed).
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion);
    // While a presentation or dismissal runs that this controller takes part in (presented or dismissed, the
    // presentation context, or a child of either): that transition's coordinator, whose completions run once it
    // ended (after the transition's own completion, before what was asked to follow it); else null. Work that the
    // platform refuses during a transition (presenting from a context that is still dismissing) waits for it here.
    std::shared_ptr<TransitionCoordinator> transitionCoordinator() const;

    ModalPresentationStyle modalPresentationStyle() const { return m_modalPresentationStyle; }
    void setModalPresentationStyle(ModalPresentationStyle style);
    ModalTransitionStyle modalTransitionStyle() const { return m_modalTransitionStyle; }
    void setModalTransitionStyle(ModalTransitionStyle style) { m_modalTransitionStyle = style; }
    // Held weakly; asked for an animator and (custom style) a presentation controller.
    std::shared_ptr<ViewControllerTransitioningDelegate> transitioningDelegate() const {
        return m_transitioningDelegate.lock();
    }
    void setTransitioningDelegate(std::weak_ptr<ViewControllerTransitioningDelegate> delegate) {
        m_transitioningDelegate = std::move(delegate);
    }
    // The presentation controller of the presentation under way or shown; with the popover style it exists from
    // the moment the style is set (so that its source can be set before presenting), else null until presented.
    std::shared_ptr<PresentationController> presentationController() const { return m_presentationController; }
    // The popover presentation controller when the style is popover, else null.
    std::shared_ptr<PopoverPresentationController> popoverPresentationController() const;

    // The preferred size of the controller's content (popovers, form sheets); zero means none.
    Size preferredContentSize() const { return m_preferredContentSize; }
    void setPreferredContentSize(Size size);
    // A child changed its preferred size; the default does nothing.
    virtual void preferredContentSizeDidChangeForChildContentContainer(const ViewControllerPtr& child) { (void)child; }

    // Which edges of the root view may extend under the bars of a container (all by default). A navigation
    // controller places a screen without the top edge below its bar instead of under it.
    RectEdge edgesForExtendedLayout() const { return m_edgesForExtendedLayout; }
    void setEdgesForExtendedLayout(RectEdge edges);

    // ---- Safe area ----
    // Insets added to the safe area of the root view (a custom bar, a toolbar of the container).
    EdgeInsets additionalSafeAreaInsets() const { return m_additionalSafeAreaInsets; }
    void setAdditionalSafeAreaInsets(const EdgeInsets& insets);
    // The root view's safe-area insets changed (the window's, the container's bars, setAdditionalSafeAreaInsets);
    // the default does nothing.
    virtual void viewSafeAreaInsetsDidChange() {}
    // What the root view's safe area adds to what it inherits: the additional insets and the part of a
    // container's bars over the view.
    EdgeInsets rootViewSafeAreaAddition() const;

    // ---- Status bar ----
    virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::Default; }
    virtual bool prefersStatusBarHidden() const { return false; }
    // A child whose status-bar wishes win over this controller's; null by default.
    virtual ViewControllerPtr childViewControllerForStatusBarStyle() const { return nullptr; }
    // Whether a presented controller decides the status bar instead of its presenter (the platform decides this
    // for full-screen presentations only unless set).
    bool modalPresentationCapturesStatusBarAppearance() const { return m_capturesStatusBarAppearance; }
    void setModalPresentationCapturesStatusBarAppearance(bool captures) { m_capturesStatusBarAppearance = captures; }
    // Asks the platform to read the status-bar wishes again; counted for tests.
    void setNeedsStatusBarAppearanceUpdate() { ++m_statusBarUpdateRequests; }
    int statusBarAppearanceUpdateRequests() const { return m_statusBarUpdateRequests; }

    // ---- Size transitions ----
    // The window's size is about to change to `size`; the default forwards to the children and the presented
    // controller. Overrides call the base.
    virtual void viewWillTransitionToSize(Size size, TransitionCoordinator& coordinator);

    // ---- Responder chain ----
    // The superview of the root view; for a window's root controller (or a presented one), the window.
    std::shared_ptr<Responder> nextResponder() const override;

    // Called by the storyboard registry after it built the controller.
    virtual void awakeFromNib() {}

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    virtual void loadView();
    virtual void viewDidLoad() {}

private:
    friend class Window;
    friend class View;
    friend class NavigationController;
    friend class PresentationController;

    ViewControllerPtr self() { return std::static_pointer_cast<ViewController>(shared_from_this()); }
    // Forwards an appearance step to the children shown in this view.
    void forwardAppearanceToChildren(bool begin, bool isAppearing, bool animated);
    // The root view entered or left a window (from View): drives a child's appearance on its own.
    void rootViewDidChangeWindow(bool inWindow);
    std::shared_ptr<Window> hostWindow() const;
    void finishPresentation(const ViewControllerPtr& presenter, bool completed, bool animated,
                            std::function<void()> completion);
    void dismissPresented(bool animated, std::function<void()> completion);

    std::shared_ptr<View> m_view;
    std::string m_title;
    std::weak_ptr<ViewController> m_parent;
    std::vector<ViewControllerPtr> m_children;
    std::shared_ptr<NavigationItem> m_navigationItem;

    AppearanceState m_appearance{AppearanceState::Disappeared};
    bool m_appearanceAnimated{false};
    bool m_beingPresented{false};
    bool m_beingDismissed{false};
    bool m_movingToParent{false};
    bool m_movingFromParent{false};

    ViewControllerPtr m_presented;
    std::weak_ptr<ViewController> m_presenting;
    ModalPresentationStyle m_modalPresentationStyle{ModalPresentationStyle::FullScreen};
    ModalTransitionStyle m_modalTransitionStyle{ModalTransitionStyle::CoverVertical};
    std::weak_ptr<ViewControllerTransitioningDelegate> m_transitioningDelegate;
    std::shared_ptr<PresentationController> m_presentationController;
    // While this controller presents with a style that takes the presenter's view out of the window: where that
    // view was, to put it back on dismissal.
    std::weak_ptr<View> m_removedViewSuperview;
    std::size_t m_removedViewIndex{0};
    // The context of the presentation or dismissal transition this controller (as presenter) runs, kept alive
    // until the animator completes it; what to do once it ended (a dismissal asked for meanwhile).
    std::shared_ptr<TransitionContext> m_transitionContext;
    std::shared_ptr<TransitionCoordinator> m_transitionCoordinator;
    std::vector<std::function<void()>> m_afterTransition;

    Size m_preferredContentSize;
    RectEdge m_edgesForExtendedLayout{RectEdgeAll};
    EdgeInsets m_additionalSafeAreaInsets;
    // Set by a container for the bars over this controller's view (a navigation bar).
    EdgeInsets m_containerSafeAreaInsets;
    bool m_capturesStatusBarAppearance{false};
    int m_statusBarUpdateRequests{0};
    // The window shown in, for a root or presented controller whose view may not be in it yet.
    std::weak_ptr<View> m_hostWindow;
};

}  // namespace ui
