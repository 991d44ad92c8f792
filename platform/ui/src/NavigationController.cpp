#include "ui/NavigationController.h"

#include <algorithm>

#include "ns/Log.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "ui/View.h"

namespace ui {

namespace {
constexpr double kTransitionDuration = 0.3;
}

NavigationController::NavigationController() = default;
NavigationController::~NavigationController() = default;

std::shared_ptr<NavigationBar> NavigationController::navigationBar() {
    if (!m_bar) {
        m_bar = View::create<NavigationBar>(
            Rect(0, 0, Screen::mainScreen()->bounds().width(), NavigationBar::kDefaultHeight));
        std::weak_ptr<NavigationController> weakSelf =
            std::static_pointer_cast<NavigationController>(shared_from_this());
        m_bar->setBackAction([weakSelf] {
            if (auto self = weakSelf.lock()) self->popViewControllerAnimated(true);
        });
        m_bar->setHidden(m_barHidden);
        syncBarItems();
    }
    return m_bar;
}

void NavigationController::loadView() {
    auto root = View::create(Screen::mainScreen()->bounds());
    setView(root);
    root->addSubview(navigationBar());
    if (auto top = topViewController()) root->insertSubviewAt(top->view(), 0);
    layoutContent();
}

void NavigationController::viewDidLoad() { ViewController::viewDidLoad(); }

void NavigationController::viewWillLayoutSubviews() {
    ViewController::viewWillLayoutSubviews();
    layoutContent();
}

void NavigationController::layoutContent() {
    if (!isViewLoaded()) return;
    auto root = viewIfLoaded();
    const Rect b = root->bounds();
    auto bar = navigationBar();
    // The bar sits below what the window covers (the status bar), not below this controller's own additions.
    const Float top = std::max<Float>(0, root->safeAreaInsets().top - additionalSafeAreaInsets().top);
    bar->setFrame(Rect(b.minX(), b.minY() + top, b.width(), NavigationBar::kDefaultHeight));
    const bool barShown = !m_barHidden && !bar->isHidden();
    auto child = topViewController();
    if (!child || !child->isViewLoaded()) return;
    auto view = child->viewIfLoaded();
    if (view->superview() != root) return;
    if (barShown && !(child->edgesForExtendedLayout() & RectEdgeTop)) {
        const Float y = bar->frame().maxY();
        view->setFrame(Rect(b.minX(), y, b.width(), std::max<Float>(0, b.maxY() - y)));
        child->m_containerSafeAreaInsets = {};
    } else {
        view->setFrame(b);
        child->m_containerSafeAreaInsets = {barShown ? NavigationBar::kDefaultHeight : 0, 0, 0, 0};
    }
    view->setNeedsLayout();
    view->updateSafeAreaInsets();
}

void NavigationController::syncBarItems() {
    if (!m_bar) return;
    std::vector<std::shared_ptr<NavigationItem>> items;
    for (const auto& vc : m_stack) items.push_back(vc->navigationItem());
    m_bar->setItems(std::move(items));
}

ViewControllerPtr NavigationController::visibleViewController() const {
    auto top = topViewController();
    if (auto presented = presentedViewController()) {
        while (presented->presentedViewController()) presented = presented->presentedViewController();
        return presented;
    }
    return top;
}

void NavigationController::transition(const ViewControllerPtr& from, const ViewControllerPtr& to, bool animated) {
    auto keepAlive = self();
    if (auto d = delegate(); d && to) d->navigationControllerWillShowViewController(*this, to, animated);
    // Children appear and disappear only while this controller is shown (or about to be).
    const bool shown = appearanceState() == AppearanceState::Appeared;
    if (from != to) {
        // Shown over time by a host that shows animations (the platform's push and pop take about 0.3 s).
        if (animated && shown) View::animate(kTransitionDuration, [] {});
        if (shown && from) from->beginAppearanceTransition(false, animated);
        if (shown && to) to->beginAppearanceTransition(true, animated);
        if (isViewLoaded()) {
            if (from && from->isViewLoaded() && from->viewIfLoaded()->superview() == viewIfLoaded()) {
                from->viewIfLoaded()->removeFromSuperview();
            }
            if (to) viewIfLoaded()->insertSubviewAt(to->view(), 0);
            layoutContent();
        }
        if (shown && from) from->endAppearanceTransition();
        if (shown && to) to->endAppearanceTransition();
    }
    syncBarItems();
    if (auto d = delegate(); d && to) d->navigationControllerDidShowViewController(*this, to, animated);
}

void NavigationController::setViewControllers(std::vector<ViewControllerPtr> controllers, bool animated) {
    std::vector<ViewControllerPtr> stack;
    for (auto& vc : controllers) {
        if (!vc || vc.get() == this || std::find(stack.begin(), stack.end(), vc) != stack.end()) continue;
        stack.push_back(std::move(vc));
    }
    auto oldTop = topViewController();
    std::vector<ViewControllerPtr> removed;
    for (const auto& vc : m_stack) {
        if (std::find(stack.begin(), stack.end(), vc) == stack.end()) removed.push_back(vc);
    }
    std::vector<ViewControllerPtr> added;
    for (const auto& vc : stack) {
        if (std::find(m_stack.begin(), m_stack.end(), vc) == m_stack.end()) added.push_back(vc);
    }
    for (const auto& vc : removed) vc->willMoveToParentViewController(nullptr);
    for (const auto& vc : added) addChildViewController(vc);
    m_stack = std::move(stack);
    // The list of children follows the stack's order.
    m_children.erase(std::remove_if(m_children.begin(), m_children.end(),
                                    [&](const ViewControllerPtr& c) {
                                        return std::find(m_stack.begin(), m_stack.end(), c) != m_stack.end();
                                    }),
                     m_children.end());
    m_children.insert(m_children.end(), m_stack.begin(), m_stack.end());
    auto newTop = topViewController();
    if (newTop && std::find(removed.begin(), removed.end(), oldTop) != removed.end()) oldTop->m_movingFromParent = true;
    transition(oldTop, newTop, animated);
    if (oldTop) oldTop->m_movingFromParent = false;
    for (const auto& vc : removed) vc->removeFromParentViewController();
    for (const auto& vc : added) vc->didMoveToParentViewController(self());
}

void NavigationController::pushViewController(const ViewControllerPtr& controller, bool animated) {
    if (!controller || controller.get() == this ||
        std::find(m_stack.begin(), m_stack.end(), controller) != m_stack.end() ||
        (controller->parentViewController() && controller->parentViewController().get() != this) ||
        controller->presentingViewController()) {
        ns::NSLog("Pushing a controller that is already shown elsewhere is not supported");
        return;
    }
    auto from = topViewController();
    addChildViewController(controller);
    m_stack.push_back(controller);
    controller->m_movingToParent = true;
    transition(from, controller, animated);
    controller->m_movingToParent = false;
    controller->didMoveToParentViewController(self());
}

ViewControllerPtr NavigationController::popViewControllerAnimated(bool animated) {
    if (m_stack.size() < 2) return nullptr;
    auto popped = popToViewController(m_stack[m_stack.size() - 2], animated);
    return popped.empty() ? nullptr : popped.back();
}

std::vector<ViewControllerPtr> NavigationController::popToViewController(const ViewControllerPtr& controller,
                                                                         bool animated) {
    auto it = std::find(m_stack.begin(), m_stack.end(), controller);
    if (it == m_stack.end() || *it == m_stack.back()) return {};
    std::vector<ViewControllerPtr> popped(it + 1, m_stack.end());
    auto from = topViewController();
    for (const auto& vc : popped) vc->willMoveToParentViewController(nullptr);
    m_stack.erase(it + 1, m_stack.end());
    from->m_movingFromParent = true;
    transition(from, controller, animated);
    from->m_movingFromParent = false;
    for (const auto& vc : popped) vc->removeFromParentViewController();
    return popped;
}

std::vector<ViewControllerPtr> NavigationController::popToRootViewControllerAnimated(bool animated) {
    if (m_stack.empty()) return {};
    return popToViewController(m_stack.front(), animated);
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
    (void)animated;
    m_barHidden = hidden;
    if (m_bar) m_bar->setHidden(hidden);
    if (isViewLoaded()) {
        layoutContent();
        viewIfLoaded()->setNeedsLayout();
    }
}

const ns::Class& NavigationController::staticClass() {
    static const ns::Class cls("UINavigationController", &ViewController::staticClass(),
                               [] { return std::make_shared<NavigationController>(); });
    return cls;
}
const ns::Class& NavigationController::objectClass() const { return staticClass(); }

}  // namespace ui
