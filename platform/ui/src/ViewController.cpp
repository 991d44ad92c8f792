#include "ui/ViewController.h"

#include <algorithm>

#include "ns/Log.h"
#include "ns/RunLoop.h"
#include "ui/Screen.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace ui {

ViewController::~ViewController() {
    for (auto& child : m_children) child->m_parent.reset();
}

std::shared_ptr<View> ViewController::view() {
    if (!m_view) {
        loadView();
        if (!m_view) m_view = View::create(Screen::mainScreen()->bounds());
        m_view->m_viewController = std::static_pointer_cast<ViewController>(shared_from_this());
        viewDidLoad();
    }
    return m_view;
}

void ViewController::setView(std::shared_ptr<View> view) {
    if (m_view == view) return;
    if (m_view) m_view->m_viewController.reset();
    m_view = std::move(view);
    if (m_view) m_view->m_viewController = std::static_pointer_cast<ViewController>(shared_from_this());
}

void ViewController::loadView() { setView(View::create(Screen::mainScreen()->bounds())); }

void ViewController::addChildViewController(const ViewControllerPtr& child) {
    if (!child || child.get() == this) return;
    auto self = std::static_pointer_cast<ViewController>(shared_from_this());
    if (child->parentViewController() == self) return;
    // Refuse to make a controller its own ancestor.
    for (auto p = parentViewController(); p; p = p->parentViewController()) {
        if (p == child) return;
    }
    child->willMoveToParentViewController(self);
    if (auto old = child->parentViewController()) std::erase(old->m_children, child);
    m_children.push_back(child);
    child->m_parent = self;
}

void ViewController::removeFromParentViewController() {
    auto parent = parentViewController();
    if (!parent) return;
    auto self = std::static_pointer_cast<ViewController>(shared_from_this());
    std::erase(parent->m_children, self);
    m_parent.reset();
    didMoveToParentViewController(nullptr);
}

void ViewController::presentViewController(const ViewControllerPtr& controller, bool,
                                           std::function<void()> completion) {
    if (!controller) return;
    // The presentation context is the topmost ancestor, as for a full-screen presentation on the platform.
    auto presenter = std::static_pointer_cast<ViewController>(shared_from_this());
    while (auto p = presenter->parentViewController()) presenter = p;
    if (presenter->m_presented || controller->presentingViewController() || controller == presenter) {
        ns::NSLog("Attempt to present " + controller->description() + " on " + presenter->description() +
                  " which is already presenting or is already presented");
        return;
    }
    std::shared_ptr<Window> window;
    if (presenter->isViewLoaded()) window = presenter->m_view->window();
    if (!window) window = std::dynamic_pointer_cast<Window>(presenter->m_hostWindow.lock());
    presenter->m_presented = controller;
    controller->m_presenting = presenter;
    if (window) {
        auto view = controller->view();
        view->setFrame(window->bounds());
        view->setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight);
        window->addSubview(view);
        controller->m_hostWindow = window;
    }
    if (completion) ns::RunLoop::main().perform(std::move(completion));
}

void ViewController::dismissViewControllerAnimated(bool, std::function<void()> completion) {
    ViewControllerPtr presenter = std::static_pointer_cast<ViewController>(shared_from_this());
    if (!m_presented) {
        presenter = presentingViewController();
        if (!presenter) {
            // Dismissing a child of a presented controller dismisses that one.
            for (auto p = parentViewController(); p && !presenter; p = p->parentViewController()) {
                presenter = p->presentingViewController();
            }
        }
        if (!presenter) {
            if (completion) ns::RunLoop::main().perform(std::move(completion));
            return;
        }
    }
    // Take down the whole chain above the presenter, topmost first.
    std::vector<ViewControllerPtr> chain;
    for (auto c = presenter->m_presented; c; c = c->m_presented) chain.push_back(c);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        auto& c = *it;
        if (c->isViewLoaded() && c->m_view->superview()) c->m_view->removeFromSuperview();
        c->m_presenting.reset();
        c->m_hostWindow.reset();
        c->m_presented.reset();
    }
    presenter->m_presented.reset();
    if (completion) ns::RunLoop::main().perform(std::move(completion));
}

std::shared_ptr<Responder> ViewController::nextResponder() const {
    if (m_view) {
        if (auto super = m_view->superview()) {
            // A root view placed directly in a window: the window follows the controller.
            return super;
        }
    }
    if (auto window = m_hostWindow.lock()) return window;
    if (auto parent = m_parent.lock()) return parent;
    return nullptr;
}

const ns::Class& ViewController::staticClass() {
    static const ns::Class cls("UIViewController", &Responder::staticClass(),
                               [] { return std::make_shared<ViewController>(); });
    return cls;
}
const ns::Class& ViewController::objectClass() const { return staticClass(); }

}  // namespace ui
