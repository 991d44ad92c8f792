#include "ui/ViewController.h"

#include <algorithm>

#include "ns/Log.h"
#include "ns/RunLoop.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/PopoverPresentationController.h"
#include "ui/Screen.h"
#include "ui/View.h"
#include "ui/ViewControllerTransitioning.h"
#include "ui/Window.h"

namespace ui {

namespace {

EdgeInsets addInsets(const EdgeInsets& a, const EdgeInsets& b) {
    return {a.top + b.top, a.left + b.left, a.bottom + b.bottom, a.right + b.right};
}

void runSoon(std::function<void()> block) {
    if (block) ns::RunLoop::main().perform(std::move(block));
}

// How long the platform's own presentation and dismissal take when animated.
constexpr double kDefaultTransitionDuration = 0.3;

// A transition without an animator of its own completes here at once, but a host that shows animations over time
// (View::setAnimationBeginHandler) is told that one of the platform's default length begins: the changes that
// follow at once are what it shows coming in.
void announceDefaultTransition(bool animated) {
    if (animated) View::animate(kDefaultTransitionDuration, [] {});
}

}  // namespace

ViewController::ViewController() = default;

ViewController::~ViewController() {
    for (auto& child : m_children) child->m_parent.reset();
    if (m_presented) m_presented->m_presenting.reset();
}

// ---- View ----

std::shared_ptr<View> ViewController::view() {
    if (!m_view) {
        loadView();
        if (!m_view) m_view = View::create(Screen::mainScreen()->bounds());
        m_view->m_viewController = self();
        viewDidLoad();
    }
    return m_view;
}

void ViewController::setView(std::shared_ptr<View> view) {
    if (m_view == view) return;
    if (m_view) m_view->m_viewController.reset();
    m_view = std::move(view);
    if (m_view) m_view->m_viewController = self();
}

void ViewController::loadView() { setView(View::create(Screen::mainScreen()->bounds())); }

void ViewController::setTitle(std::string title) {
    m_title = std::move(title);
    // As on the platform, the title is also the navigation item's title.
    if (m_navigationItem) m_navigationItem->setTitle(m_title);
}

// ---- Appearance ----

void ViewController::beginAppearanceTransition(bool isAppearing, bool animated) {
    if (isAppearing && (m_appearance == AppearanceState::Appearing || m_appearance == AppearanceState::Appeared))
        return;
    if (!isAppearing && (m_appearance == AppearanceState::Disappearing || m_appearance == AppearanceState::Disappeared))
        return;
    auto keepAlive = self();
    m_appearance = isAppearing ? AppearanceState::Appearing : AppearanceState::Disappearing;
    m_appearanceAnimated = animated;
    if (isAppearing) {
        loadViewIfNeeded();
        viewWillAppear(animated);
    } else {
        viewWillDisappear(animated);
    }
    if (shouldAutomaticallyForwardAppearanceMethods()) forwardAppearanceToChildren(true, isAppearing, animated);
}

void ViewController::endAppearanceTransition() {
    auto keepAlive = self();
    const bool animated = m_appearanceAnimated;
    if (m_appearance == AppearanceState::Appearing) {
        m_appearance = AppearanceState::Appeared;
        viewDidAppear(animated);
        if (shouldAutomaticallyForwardAppearanceMethods()) forwardAppearanceToChildren(false, true, animated);
    } else if (m_appearance == AppearanceState::Disappearing) {
        m_appearance = AppearanceState::Disappeared;
        viewDidDisappear(animated);
        if (shouldAutomaticallyForwardAppearanceMethods()) forwardAppearanceToChildren(false, false, animated);
    }
}

void ViewController::forwardAppearanceToChildren(bool begin, bool isAppearing, bool animated) {
    const auto children = m_children;  // the callbacks may change the list
    for (const auto& child : children) {
        const bool shown = m_view && child->m_view && child->m_view->isDescendantOfView(m_view.get());
        if (begin) {
            if (shown) child->beginAppearanceTransition(isAppearing, animated);
            continue;
        }
        const AppearanceState state = child->m_appearance;
        if (isAppearing) {
            // A child shown while this controller was appearing has not begun yet.
            if (state == AppearanceState::Disappeared && shown) child->beginAppearanceTransition(true, animated);
            if (child->m_appearance == AppearanceState::Appearing) child->endAppearanceTransition();
        } else {
            if (state == AppearanceState::Appeared && shown) child->beginAppearanceTransition(false, animated);
            if (child->m_appearance == AppearanceState::Disappearing) child->endAppearanceTransition();
        }
    }
}

void ViewController::rootViewDidChangeWindow(bool inWindow) {
    // Only children appear on their own; root and presented controllers are driven by their window and their
    // presentation, and a container that drives its children has already moved them into the right state.
    auto parent = parentViewController();
    if (!parent || !parent->shouldAutomaticallyForwardAppearanceMethods()) return;
    if (inWindow) {
        if (m_appearance == AppearanceState::Disappeared && parent->m_appearance == AppearanceState::Appeared) {
            beginAppearanceTransition(true, false);
            endAppearanceTransition();
        }
    } else if (m_appearance == AppearanceState::Appeared) {
        beginAppearanceTransition(false, false);
        endAppearanceTransition();
    }
}

// ---- Children ----

void ViewController::addChildViewController(const ViewControllerPtr& child) {
    if (!child || child.get() == this) return;
    auto me = self();
    if (child->parentViewController() == me) return;
    // Refuse to make a controller its own ancestor.
    for (auto p = parentViewController(); p; p = p->parentViewController()) {
        if (p == child) return;
    }
    child->m_movingToParent = true;
    child->willMoveToParentViewController(me);
    if (auto old = child->parentViewController()) std::erase(old->m_children, child);
    m_children.push_back(child);
    child->m_parent = me;
    child->m_movingToParent = false;
}

void ViewController::removeFromParentViewController() {
    auto parent = parentViewController();
    if (!parent) return;
    auto me = self();
    std::erase(parent->m_children, me);
    m_parent.reset();
    m_containerSafeAreaInsets = {};
    m_movingFromParent = true;
    didMoveToParentViewController(nullptr);
    m_movingFromParent = false;
}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
    for (auto p = parentViewController(); p; p = p->parentViewController()) {
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(p)) return nav;
    }
    return nullptr;
}

std::shared_ptr<NavigationItem> ViewController::navigationItem() {
    if (!m_navigationItem) m_navigationItem = std::make_shared<NavigationItem>(m_title);
    return m_navigationItem;
}

// ---- Presentation ----

ViewControllerPtr ViewController::presentingViewController() const {
    if (auto p = m_presenting.lock()) return p;
    for (auto p = parentViewController(); p; p = p->parentViewController()) {
        if (auto presenter = p->m_presenting.lock()) return presenter;
    }
    return nullptr;
}

std::shared_ptr<TransitionCoordinator> ViewController::transitionCoordinator() const {
    // A transition is held by its presentation context (the presenter's topmost ancestor).
    auto contextOf = [](ViewControllerPtr c) {
        while (auto p = c->parentViewController()) c = p;
        return c;
    };
    for (const ViewController* c = this; c; c = c->parentViewController().get()) {
        if (c->m_transitionCoordinator) return c->m_transitionCoordinator;
        if (auto presenter = c->m_presenting.lock())
            if (auto holder = contextOf(presenter); holder->m_transitionCoordinator)
                return holder->m_transitionCoordinator;
    }
    return nullptr;
}

void ViewController::setModalPresentationStyle(ModalPresentationStyle style) {
    m_modalPresentationStyle = style;
    // The popover controller exists from the moment the style is chosen, so that its source can be set before
    // presenting; another style drops one that is not in use.
    if (style == ModalPresentationStyle::Popover) {
        if (!std::dynamic_pointer_cast<PopoverPresentationController>(m_presentationController)) {
            m_presentationController = std::make_shared<PopoverPresentationController>(self(), nullptr);
        }
    } else if (m_presentationController && !presentingViewController()) {
        m_presentationController.reset();
    }
}

std::shared_ptr<PopoverPresentationController> ViewController::popoverPresentationController() const {
    if (m_modalPresentationStyle != ModalPresentationStyle::Popover) return nullptr;
    return std::dynamic_pointer_cast<PopoverPresentationController>(m_presentationController);
}

std::shared_ptr<Window> ViewController::hostWindow() const {
    if (m_view) {
        if (auto w = m_view->window()) return w;
    }
    return std::dynamic_pointer_cast<Window>(m_hostWindow.lock());
}

void ViewController::presentViewController(const ViewControllerPtr& controller, bool animated,
                                           std::function<void()> completion) {
    if (!controller) return;
    // The presentation context is the topmost ancestor, as for a full-screen presentation on the platform.
    auto source = self();
    auto presenter = source;
    while (auto p = presenter->parentViewController()) presenter = p;
    if (presenter->m_presented || controller->presentingViewController() || controller == presenter ||
        controller->parentViewController()) {
        ns::NSLog("Attempt to present " + controller->description() + " on " + presenter->description() +
                  " which is already presenting or is already presented");
        return;
    }
    if (presenter->m_transitionContext) {
        // A dismissal of this presenter is still running: present once it ended.
        presenter->m_afterTransition.push_back([presenter, controller, animated, completion] {
            presenter->presentViewController(controller, animated, completion);
        });
        return;
    }
    presenter->m_presented = controller;
    controller->m_presenting = presenter;

    const ModalPresentationStyle style = controller->m_modalPresentationStyle;
    auto delegate = controller->transitioningDelegate();
    std::shared_ptr<PresentationController> pc;
    if (style == ModalPresentationStyle::Popover) {
        pc = controller->m_presentationController;
    } else if (style == ModalPresentationStyle::Custom && delegate) {
        pc = delegate->presentationControllerForPresentedViewController(controller, presenter, source);
    }
    if (!pc) pc = std::make_shared<PresentationController>(controller, presenter);
    pc->setPresentingViewController(presenter);
    controller->m_presentationController = pc;

    auto window = presenter->hostWindow();
    if (!window) {
        // Nothing to show in: the two are linked, as the platform would after a presentation it cannot show.
        runSoon(std::move(completion));
        return;
    }
    if (auto popover = std::dynamic_pointer_cast<PopoverPresentationController>(pc)) {
        if (auto d = std::dynamic_pointer_cast<PopoverPresentationControllerDelegate>(popover->delegate())) {
            d->prepareForPopoverPresentation(*popover);
        }
    }
    const bool removesPresenter = pc->shouldRemovePresentersView();
    auto container = View::create(window->bounds());
    container->setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight);
    pc->setContainerView(container);
    window->addSubview(container);
    controller->m_hostWindow = window;
    auto presentedView = controller->view();

    controller->m_beingPresented = true;
    if (removesPresenter) presenter->beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);
    pc->presentationTransitionWillBegin();

    std::shared_ptr<ViewControllerAnimatedTransitioning> animator;
    if (animated && delegate)
        animator = delegate->animationControllerForPresentedController(controller, presenter, source);
    std::weak_ptr<ViewController> weakPresenter = presenter;
    auto context = std::make_shared<TransitionContext>(
        container, presenter, controller, animated,
        [weakPresenter, controller, animated, completion, animator](bool completed) mutable {
            auto p = weakPresenter.lock();
            if (!p) return;
            p->finishPresentation(controller, completed, animated, std::move(completion));
            if (animator) animator->animationEnded(completed);
        });
    if (presenter->isViewLoaded()) {
        context->setInitialFrame(TransitionContextKey::From,
                                 presenter->m_view->convertRectToView(presenter->m_view->bounds(), container.get()));
        context->setFinalFrame(TransitionContextKey::From, context->initialFrameForViewController(presenter.get()));
    }
    context->setFinalFrame(TransitionContextKey::To, pc->frameOfPresentedViewInContainerView());
    presenter->m_transitionContext = context;
    presenter->m_transitionCoordinator = std::make_shared<TransitionCoordinator>(
        window->bounds().size, animated ? kDefaultTransitionDuration : 0, animated);
    if (animator) {
        animator->animateTransition(*context);
    } else {
        announceDefaultTransition(animated);
        presentedView->setFrame(pc->frameOfPresentedViewInContainerView());
        if (presentedView->superview() != container) container->addSubview(presentedView);
        std::weak_ptr<TransitionContext> weakContext = context;
        runSoon([weakContext] {
            if (auto c = weakContext.lock()) c->completeTransition(true);
        });
    }
}

void ViewController::finishPresentation(const ViewControllerPtr& controller, bool completed, bool animated,
                                        std::function<void()> completion) {
    auto keepAlive = self();
    auto context = std::move(m_transitionContext);
    auto coordinator = std::move(m_transitionCoordinator);
    auto pc = controller->m_presentationController;
    const bool removesPresenter = pc && pc->shouldRemovePresentersView();
    if (pc) pc->presentationTransitionDidEnd(completed);
    if (completed) {
        auto presentedView = controller->view();
        if (pc && pc->containerView() && !presentedView->isDescendantOfView(pc->containerView().get())) {
            // An animator that did not put the view in place: the presentation still shows it.
            presentedView->setFrame(pc->frameOfPresentedViewInContainerView());
            pc->containerView()->addSubview(presentedView);
        }
        if (removesPresenter && m_view) {
            if (auto super = m_view->superview()) {
                const auto& subs = super->subviews();
                m_removedViewIndex =
                    static_cast<std::size_t>(std::find(subs.begin(), subs.end(), m_view) - subs.begin());
                m_removedViewSuperview = super;
                m_view->removeFromSuperview();
            }
        }
        controller->endAppearanceTransition();
        if (removesPresenter) endAppearanceTransition();
        controller->m_beingPresented = false;
        if (completion) completion();
    } else {
        // Cancelled: everything goes back to before the presentation.
        controller->beginAppearanceTransition(false, animated);
        controller->endAppearanceTransition();
        if (removesPresenter) {
            beginAppearanceTransition(true, animated);
            endAppearanceTransition();
        }
        controller->m_beingPresented = false;
        if (pc && pc->containerView()) pc->containerView()->removeFromSuperview();
        controller->m_presenting.reset();
        controller->m_hostWindow.reset();
        m_presented.reset();
    }
    if (coordinator) coordinator->runCompletions();
    auto after = std::move(m_afterTransition);
    m_afterTransition.clear();
    for (auto& block : after) block();
}

void ViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion) {
    ViewControllerPtr presenter = m_presented ? self() : presentingViewController();
    if (!presenter) {
        runSoon(std::move(completion));
        return;
    }
    presenter->dismissPresented(animated, std::move(completion));
}

void ViewController::dismissPresented(bool animated, std::function<void()> completion) {
    auto presenter = self();
    if (m_transitionContext) {
        // A presentation is still running: dismiss once it ended.
        m_afterTransition.push_back([presenter, animated, completion] {
            if (presenter->m_presented) {
                presenter->dismissPresented(animated, completion);
            } else if (completion) {
                completion();
            }
        });
        return;
    }
    if (!m_presented) {
        runSoon(std::move(completion));
        return;
    }
    // The whole chain above this presenter goes; the topmost is the one seen leaving.
    std::vector<ViewControllerPtr> chain;
    for (auto c = m_presented; c; c = c->m_presented) chain.push_back(c);
    auto top = chain.back();
    auto pc = m_presented->m_presentationController;
    auto viewSuperview = m_removedViewSuperview.lock();
    const bool restoresPresenter = viewSuperview != nullptr;

    top->m_beingDismissed = true;
    top->beginAppearanceTransition(false, animated);
    if (restoresPresenter && m_view) {
        viewSuperview->insertSubviewAt(m_view, std::min(m_removedViewIndex, viewSuperview->subviews().size()));
        m_removedViewSuperview.reset();
        beginAppearanceTransition(true, animated);
    }
    if (pc) pc->dismissalTransitionWillBegin();

    std::shared_ptr<ViewControllerAnimatedTransitioning> animator;
    if (animated) {
        if (auto delegate = top->transitioningDelegate())
            animator = delegate->animationControllerForDismissedController(top);
    }
    auto topPc = top->m_presentationController;
    auto container = topPc ? topPc->containerView() : nullptr;
    std::weak_ptr<ViewController> weakPresenter = presenter;
    auto context = std::make_shared<TransitionContext>(
        container, top, presenter, animated,
        [weakPresenter, chain, restoresPresenter, animated, completion, animator](bool completed) mutable {
            auto p = weakPresenter.lock();
            if (!p) return;
            auto keep = p;
            auto context = std::move(p->m_transitionContext);
            auto coordinator = std::move(p->m_transitionCoordinator);
            auto top = chain.back();
            auto firstPc = chain.front()->m_presentationController;
            if (completed) {
                // The presenter reappears, then the ones above it leave, topmost first.
                if (restoresPresenter) p->endAppearanceTransition();
                for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
                    auto& c = *it;
                    if (c != top && c->m_appearance == AppearanceState::Appeared)
                        c->beginAppearanceTransition(false, animated);
                    c->endAppearanceTransition();
                    if (c->m_view && c->m_view->superview()) c->m_view->removeFromSuperview();
                    if (auto cpc = c->m_presentationController) {
                        if (auto v = cpc->containerView()) v->removeFromSuperview();
                        if (cpc != firstPc) cpc->dismissalTransitionDidEnd(true);
                    }
                    c->m_presenting.reset();
                    c->m_hostWindow.reset();
                    c->m_presented.reset();
                    c->m_beingDismissed = false;
                }
                p->m_presented.reset();
                if (firstPc) firstPc->dismissalTransitionDidEnd(true);
                for (auto& c : chain) {
                    // A presentation controller lives as long as its presentation (the popover one as long as
                    // the style asks for it).
                    if (c->m_modalPresentationStyle != ModalPresentationStyle::Popover)
                        c->m_presentationController.reset();
                }
                if (completion) completion();
            } else {
                // Cancelled: the presented controller stays.
                top->beginAppearanceTransition(true, animated);
                top->endAppearanceTransition();
                top->m_beingDismissed = false;
                if (restoresPresenter && p->m_view) {
                    if (auto super = p->m_view->superview()) {
                        const auto& subs = super->subviews();
                        p->m_removedViewIndex =
                            static_cast<std::size_t>(std::find(subs.begin(), subs.end(), p->m_view) - subs.begin());
                        p->m_removedViewSuperview = super;
                        p->m_view->removeFromSuperview();
                    }
                    p->beginAppearanceTransition(false, animated);
                    p->endAppearanceTransition();
                }
                if (firstPc) firstPc->dismissalTransitionDidEnd(false);
            }
            if (animator) animator->animationEnded(completed);
            if (coordinator) coordinator->runCompletions();
            auto after = std::move(p->m_afterTransition);
            p->m_afterTransition.clear();
            for (auto& block : after) block();
        });
    if (container && top->isViewLoaded()) {
        context->setInitialFrame(TransitionContextKey::From,
                                 top->m_view->convertRectToView(top->m_view->bounds(), container.get()));
    }
    if (isViewLoaded() && container) {
        context->setFinalFrame(TransitionContextKey::To, m_view->convertRectToView(m_view->bounds(), container.get()));
    }
    m_transitionContext = context;
    const Size containerSize = container ? container->bounds().size : Size();
    m_transitionCoordinator =
        std::make_shared<TransitionCoordinator>(containerSize, animated ? kDefaultTransitionDuration : 0, animated);
    if (animator) {
        animator->animateTransition(*context);
    } else {
        announceDefaultTransition(animated);
        std::weak_ptr<TransitionContext> weakContext = context;
        runSoon([weakContext] {
            if (auto c = weakContext.lock()) c->completeTransition(true);
        });
    }
}

void ViewController::setPreferredContentSize(Size size) {
    if (size == m_preferredContentSize) return;
    m_preferredContentSize = size;
    if (auto parent = parentViewController()) parent->preferredContentSizeDidChangeForChildContentContainer(self());
    // A popover on show follows its content's new size at once, as the platform's does.
    auto pc = std::dynamic_pointer_cast<PopoverPresentationController>(m_presentationController);
    if (pc && m_view && presentingViewController() && pc->containerView() && m_view->superview() == pc->containerView())
        m_view->setFrame(pc->frameOfPresentedViewInContainerView());
}

// ---- Layout and safe area ----

void ViewController::setEdgesForExtendedLayout(RectEdge edges) {
    if (edges == m_edgesForExtendedLayout) return;
    m_edgesForExtendedLayout = edges;
    if (auto parent = parentViewController(); parent && parent->isViewLoaded()) parent->m_view->setNeedsLayout();
}

void ViewController::setAdditionalSafeAreaInsets(const EdgeInsets& insets) {
    if (insets == m_additionalSafeAreaInsets) return;
    m_additionalSafeAreaInsets = insets;
    if (m_view) {
        m_view->setNeedsLayout();
        // The root view and the views below it hear about it, and this controller through its root view.
        m_view->updateSafeAreaInsets();
    }
}

EdgeInsets ViewController::rootViewSafeAreaAddition() const {
    return addInsets(m_additionalSafeAreaInsets, m_containerSafeAreaInsets);
}

void ViewController::viewWillTransitionToSize(Size size, TransitionCoordinator& coordinator) {
    const auto children = m_children;
    for (const auto& child : children) child->viewWillTransitionToSize(size, coordinator);
    if (m_presented) m_presented->viewWillTransitionToSize(size, coordinator);
}

// ---- Responder chain ----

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
