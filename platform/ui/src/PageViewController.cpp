#include "ui/PageViewController.h"

#include "ui/GestureRecognizer.h"
#include "ui/View.h"

namespace ui {

PageViewController::PageViewController(PageViewControllerTransitionStyle style,
                                       PageViewControllerNavigationOrientation orientation)
    : m_style(style), m_orientation(orientation) {}

PageViewController::~PageViewController() = default;

void PageViewController::setViewControllers(std::vector<ViewControllerPtr> controllers,
                                            PageViewControllerNavigationDirection direction, bool animated,
                                            Completion completion) {
    (void)direction;  // only the look of the transition, which ends at once here
    ViewControllerPtr to;
    for (const auto& c : controllers) {
        if (c) {
            to = c;
            break;
        }
    }
    show(to, animated);
    if (completion) completion(true);
}

bool PageViewController::goToNextPage(bool animated) { return move(true, animated); }
bool PageViewController::goToPreviousPage(bool animated) { return move(false, animated); }

bool PageViewController::move(bool forward, bool animated) {
    auto source = dataSource();
    if (!source || m_pages.empty()) return false;
    auto keepAlive = std::static_pointer_cast<ViewController>(shared_from_this());
    const auto previous = m_pages;
    ViewControllerPtr to = forward ? source->pageViewControllerViewControllerAfter(*this, previous.front())
                                   : source->pageViewControllerViewControllerBefore(*this, previous.front());
    // No page there, or the data source answered the shown page: nothing moves.
    if (!to || to == previous.front()) return false;
    auto d = delegate();
    if (d) d->pageViewControllerWillTransitionTo(*this, {to});
    show(to, animated);
    if (d) d->pageViewControllerDidFinishAnimating(*this, true, previous, true);
    return true;
}

void PageViewController::show(const ViewControllerPtr& to, bool animated) {
    auto keepAlive = std::static_pointer_cast<ViewController>(shared_from_this());
    ViewControllerPtr from = m_pages.empty() ? nullptr : m_pages.front();
    if (from == to) return;
    // A page that has another parent leaves it first.
    if (to && to->parentViewController() && to->parentViewController() != keepAlive) {
        to->willMoveToParentViewController(nullptr);
        if (to->isViewLoaded()) to->viewIfLoaded()->removeFromSuperview();
        to->removeFromParentViewController();
    }
    const bool shown = appearanceState() == AppearanceState::Appeared;
    if (from) from->willMoveToParentViewController(nullptr);
    if (to) addChildViewController(to);
    if (shown && from) from->beginAppearanceTransition(false, animated);
    if (shown && to) to->beginAppearanceTransition(true, animated);
    m_pages = to ? std::vector<ViewControllerPtr>{to} : std::vector<ViewControllerPtr>{};
    if (isViewLoaded()) {
        if (from && from->isViewLoaded() && from->viewIfLoaded()->superview() == viewIfLoaded()) {
            from->viewIfLoaded()->removeFromSuperview();
        }
        if (to) viewIfLoaded()->insertSubviewAt(to->view(), 0);
        layoutPage();
    }
    if (shown && from) from->endAppearanceTransition();
    if (shown && to) to->endAppearanceTransition();
    if (from) from->removeFromParentViewController();
    if (to) to->didMoveToParentViewController(keepAlive);
}

void PageViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    auto root = viewIfLoaded();
    const bool horizontal = m_orientation == PageViewControllerNavigationOrientation::Horizontal;
    std::weak_ptr<PageViewController> weakSelf =
        std::static_pointer_cast<PageViewController>(std::static_pointer_cast<ViewController>(shared_from_this()));
    const auto swipe = [&](unsigned direction, bool forward) {
        auto recognizer = GestureRecognizer::create<SwipeGestureRecognizer>();
        recognizer->setDirection(direction);
        recognizer->addAction([weakSelf, forward](GestureRecognizer& r) {
            if (r.state() != GestureRecognizerState::Ended) return;
            if (auto pages = weakSelf.lock()) pages->move(forward, true);
        });
        root->addGestureRecognizer(recognizer);
        return recognizer;
    };
    // The finger moves the page away: towards the start of the line for the next page.
    m_forwardSwipe = swipe(horizontal ? SwipeGestureRecognizerDirectionLeft : SwipeGestureRecognizerDirectionUp, true);
    m_backSwipe = swipe(horizontal ? SwipeGestureRecognizerDirectionRight : SwipeGestureRecognizerDirectionDown, false);
    if (!m_pages.empty()) {
        root->insertSubviewAt(m_pages.front()->view(), 0);
        layoutPage();
    }
}

void PageViewController::viewWillLayoutSubviews() {
    ViewController::viewWillLayoutSubviews();
    layoutPage();
}

void PageViewController::layoutPage() {
    if (!isViewLoaded() || m_pages.empty() || !m_pages.front()->isViewLoaded()) return;
    auto page = m_pages.front()->viewIfLoaded();
    if (page->superview() != viewIfLoaded()) return;
    page->setFrame(viewIfLoaded()->bounds());
    page->setNeedsLayout();
}

const ns::Class& PageViewController::staticClass() {
    static const ns::Class cls("UIPageViewController", &ViewController::staticClass(),
                               [] { return std::make_shared<PageViewController>(); });
    return cls;
}
const ns::Class& PageViewController::objectClass() const { return staticClass(); }

}  // namespace ui
