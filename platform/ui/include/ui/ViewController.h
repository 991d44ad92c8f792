// View controllers, minimal: the controller of a screen's root view, its children, and the controllers it
// presents. The full controller machinery (appearance callbacks, transitions, navigation) grows on this.
//
// Use: subclass, override loadView() to build a custom root view (the default makes a plain View the size of the
// main screen) and viewDidLoad() to finish it; view() loads the view on first use.
// Ownership: a controller owns its view and its children and the controller it presents (strongly); its parent
// and its presenting controller are weak. The root view answers its controller as next responder.
// Threads: main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Responder.h"

namespace ui {

class View;
class ViewController;
using ViewControllerPtr = std::shared_ptr<ViewController>;

class ViewController : public Responder {
public:
    ViewController() = default;
    ~ViewController() override;

    // The root view, loaded on first use: loadView(), then viewDidLoad().
    std::shared_ptr<View> view();
    // Replaces the root view (null unloads it; the next view() loads again).
    void setView(std::shared_ptr<View> view);
    bool isViewLoaded() const { return m_view != nullptr; }

    const std::string& title() const { return m_title; }
    virtual void setTitle(std::string title) { m_title = std::move(title); }

    // ---- Children ----
    ViewControllerPtr parentViewController() const { return m_parent.lock(); }
    const std::vector<ViewControllerPtr>& childViewControllers() const { return m_children; }
    // Adds a child (taking it from its old parent), calling child->willMoveToParentViewController(this); the caller
    // adds the child's view and then calls didMoveToParentViewController, as on the platform.
    void addChildViewController(const ViewControllerPtr& child);
    // Removes the controller from its parent, then calls didMoveToParentViewController(null); the caller calls
    // willMoveToParentViewController(null) first and removes the view.
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(const ViewControllerPtr&) {}
    virtual void didMoveToParentViewController(const ViewControllerPtr&) {}

    // ---- Presentation ----
    ViewControllerPtr presentedViewController() const { return m_presented; }
    ViewControllerPtr presentingViewController() const { return m_presenting.lock(); }
    // Presents `controller` over the window of the topmost ancestor of this controller, its view filling the
    // window; the completion runs from the main run loop. Presenting from a controller that already presents,
    // or a controller that is already presented, is refused with a log line and the completion does not run.
    void presentViewController(const ViewControllerPtr& controller, bool animated, std::function<void()> completion);
    // Dismisses the controller this one presents (with everything it presents in turn) or, when it presents
    // nothing, this controller from its presenter. The completion runs from the main run loop.
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion);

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

    std::shared_ptr<View> m_view;
    std::string m_title;
    std::weak_ptr<ViewController> m_parent;
    std::vector<ViewControllerPtr> m_children;
    ViewControllerPtr m_presented;
    std::weak_ptr<ViewController> m_presenting;
    // The window shown in, for a root or presented controller whose view may not be in it yet.
    std::weak_ptr<View> m_hostWindow;
};

}  // namespace ui
