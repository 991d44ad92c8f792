// Navigation controllers: a stack of controllers of which the top one is shown, under a navigation bar that shows
// the top controller's navigation item. Pushing shows a new top; popping goes back; the bar's back button pops.
//
// Use: auto nav = ui::NavigationController::createWithRootViewController(list);
//      window->setRootViewController(nav); nav->pushViewController(detail, true);
// Subclasses are made with createWithRootViewController<T>() (or make_shared<T>() and setViewControllers).
// Appearance: the shown top controller gets the appearance callbacks in the platform's order (see
// ViewController.h); the controllers below it get nothing while hidden. The delegate hears willShow before and
// didShow after each change of the top controller (the transitions end at once here: animations apply their
// final state at once in this stand-in).
// Ownership: the controller holds its stack (as children) and its bar; the delegate is weak.
// Threads: main thread only.
#pragma once

#include <memory>
#include <vector>

#include "ui/ViewController.h"

namespace ui {

class NavigationBar;
class NavigationController;

class NavigationControllerDelegate {
public:
    virtual ~NavigationControllerDelegate() = default;
    virtual void navigationControllerWillShowViewController(NavigationController& navigationController,
                                                            const ViewControllerPtr& controller, bool animated) {
        (void)navigationController, (void)controller, (void)animated;
    }
    virtual void navigationControllerDidShowViewController(NavigationController& navigationController,
                                                           const ViewControllerPtr& controller, bool animated) {
        (void)navigationController, (void)controller, (void)animated;
    }
};

class NavigationController : public ViewController {
public:
    NavigationController();
    ~NavigationController() override;

    // A navigation controller of class T whose stack is the root controller alone.
    template <class T = NavigationController>
    static std::shared_ptr<T> createWithRootViewController(const ViewControllerPtr& root) {
        auto nav = std::make_shared<T>();
        if (root) nav->setViewControllers({root}, false);
        return nav;
    }

    // ---- Stack ----
    const std::vector<ViewControllerPtr>& viewControllers() const { return m_stack; }
    // Replaces the stack (null entries and repeats dropped); the new top is shown.
    virtual void setViewControllers(std::vector<ViewControllerPtr> controllers, bool animated);
    // Pushes a controller; refused (with a log line) for null, a controller already in the stack, or one that has
    // another parent or is presented.
    virtual void pushViewController(const ViewControllerPtr& controller, bool animated);
    // Pops the top controller and answers it; null (nothing popped) when only the root is left.
    virtual ViewControllerPtr popViewControllerAnimated(bool animated);
    // Pops down to the controller (which stays) and answers the popped ones, bottom first; empty when the
    // controller is not in the stack or already on top.
    virtual std::vector<ViewControllerPtr> popToViewController(const ViewControllerPtr& controller, bool animated);
    virtual std::vector<ViewControllerPtr> popToRootViewControllerAnimated(bool animated);
    ViewControllerPtr topViewController() const { return m_stack.empty() ? nullptr : m_stack.back(); }
    // The top controller, or what it presents (the topmost presented one).
    ViewControllerPtr visibleViewController() const;

    // ---- Bar ----
    std::shared_ptr<NavigationBar> navigationBar();
    bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool hidden) { setNavigationBarHidden(hidden, false); }
    virtual void setNavigationBarHidden(bool hidden, bool animated);

    std::shared_ptr<NavigationControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<NavigationControllerDelegate> delegate) { m_delegate = std::move(delegate); }

    // The top controller decides the status bar.
    ViewControllerPtr childViewControllerForStatusBarStyle() const override { return topViewController(); }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;

private:
    // Shows `to` in place of `from` (either may be null), driving the appearance callbacks and the delegate.
    void transition(const ViewControllerPtr& from, const ViewControllerPtr& to, bool animated);
    void layoutContent();
    // The items of the stack onto the bar.
    void syncBarItems();

    std::vector<ViewControllerPtr> m_stack;
    std::shared_ptr<NavigationBar> m_bar;
    bool m_barHidden{false};
    std::weak_ptr<NavigationControllerDelegate> m_delegate;
};

}  // namespace ui
