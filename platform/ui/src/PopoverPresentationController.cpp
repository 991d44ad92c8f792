#include "ui/PopoverPresentationController.h"

#include <algorithm>

#include "ui/BarButtonItem.h"
#include "ui/Layer.h"
#include "ui/PanelEdgeView.h"
#include "ui/View.h"
#include "ui/ViewController.h"

namespace ui {

namespace {

// The area around a popover, dimmed: a tap on it asks to dismiss the popover; touches over a passthrough view go
// to that view instead.
class PopoverOutsideView : public View {
public:
    explicit PopoverOutsideView(std::weak_ptr<PopoverPresentationController> popover) : m_popover(std::move(popover)) {}

    ViewPtr hitTest(Point point, Event* event) override {
        auto popover = m_popover.lock();
        if (!popover) return View::hitTest(point, event);
        for (const auto& pass : popover->passthroughViews()) {
            if (!pass->window() || pass->isHidden()) continue;
            const Point inPass = convertPointToView(point, pass.get());
            if (auto hit = pass->hitTest(inPass, event)) return hit;
        }
        return View::hitTest(point, event);
    }

    void touchesEnded(const TouchSet&, Event*) override {
        if (auto popover = m_popover.lock()) popover->userRequestedDismissal();
    }

private:
    std::weak_ptr<PopoverPresentationController> m_popover;
};

}  // namespace

std::vector<std::shared_ptr<View>> PopoverPresentationController::passthroughViews() const {
    std::vector<std::shared_ptr<View>> views;
    for (const auto& w : m_passthroughViews) {
        if (auto v = w.lock()) views.push_back(std::move(v));
    }
    return views;
}

void PopoverPresentationController::setPassthroughViews(const std::vector<std::shared_ptr<View>>& views) {
    m_passthroughViews.clear();
    for (const auto& v : views) {
        if (v) m_passthroughViews.push_back(v);
    }
}

std::optional<Rect> PopoverPresentationController::sourceRectInContainer() const {
    if (!m_containerView) return std::nullopt;
    if (auto item = barButtonItem()) {
        if (auto v = item->itemView(); v && v->window())
            return v->convertRectToView(v->bounds(), m_containerView.get());
    }
    auto source = sourceView();
    if (!source || !source->window()) return std::nullopt;
    const Rect r = m_sourceRect.isEmpty() && m_sourceRect.origin == Point{} ? source->bounds() : m_sourceRect;
    return source->convertRectToView(r, m_containerView.get());
}

Rect PopoverPresentationController::frameOfPresentedViewInContainerView() const {
    if (!m_containerView) return {};
    const Rect bounds = m_containerView->bounds();
    if (adaptivePresentationStyle() != ModalPresentationStyle::Popover) {
        m_arrowDirection = PopoverArrowDirectionUnknown;
        return bounds;
    }
    Size size = kDefaultContentSize;
    if (auto presented = presentedViewController()) {
        const Size preferred = presented->preferredContentSize();
        if (preferred.width > 0) size.width = preferred.width;
        if (preferred.height > 0) size.height = preferred.height;
    }
    const Float m = kScreenMargin;
    size.width = std::min(size.width, std::max<Float>(0, bounds.width() - 2 * m));
    size.height = std::min(size.height, std::max<Float>(0, bounds.height() - 2 * m));
    const auto clampX = [&](Float x) {
        return std::clamp(x, bounds.minX() + m, std::max(bounds.minX() + m, bounds.maxX() - m - size.width));
    };
    const auto clampY = [&](Float y) {
        return std::clamp(y, bounds.minY() + m, std::max(bounds.minY() + m, bounds.maxY() - m - size.height));
    };

    const auto src = sourceRectInContainer();
    if (!src) {
        m_arrowDirection = 0;
        return Rect(bounds.midX() - size.width / 2, bounds.midY() - size.height / 2, size.width, size.height);
    }
    const Rect s = *src;
    const PopoverArrowDirection permitted =
        m_permittedArrowDirections == 0 ? PopoverArrowDirectionAny : m_permittedArrowDirections;
    struct Option {
        PopoverArrowDirection direction;
        Float room;  // the space on that side of the source, after the arrow and the margin
    };
    const Option options[] = {
        {PopoverArrowDirectionUp, bounds.maxY() - m - (s.maxY() + kArrowLength)},
        {PopoverArrowDirectionDown, (s.minY() - kArrowLength) - (bounds.minY() + m)},
        {PopoverArrowDirectionLeft, bounds.maxX() - m - (s.maxX() + kArrowLength)},
        {PopoverArrowDirectionRight, (s.minX() - kArrowLength) - (bounds.minX() + m)},
    };
    const Option* chosen = nullptr;
    const Option* roomiest = nullptr;
    for (const auto& o : options) {
        if (!(permitted & o.direction)) continue;
        const bool vertical = o.direction == PopoverArrowDirectionUp || o.direction == PopoverArrowDirectionDown;
        if (o.room >= (vertical ? size.height : size.width)) {
            chosen = &o;
            break;
        }
        if (!roomiest || o.room > roomiest->room) roomiest = &o;
    }
    if (!chosen) chosen = roomiest;
    if (!chosen) chosen = &options[0];
    m_arrowDirection = chosen->direction;
    const Float room = std::max<Float>(0, chosen->room);
    switch (chosen->direction) {
        case PopoverArrowDirectionUp:
            size.height = std::min(size.height, room);
            return Rect(clampX(s.midX() - size.width / 2), s.maxY() + kArrowLength, size.width, size.height);
        case PopoverArrowDirectionDown:
            size.height = std::min(size.height, room);
            return Rect(clampX(s.midX() - size.width / 2), s.minY() - kArrowLength - size.height, size.width,
                        size.height);
        case PopoverArrowDirectionLeft:
            size.width = std::min(size.width, room);
            return Rect(s.maxX() + kArrowLength, clampY(s.midY() - size.height / 2), size.width, size.height);
        default:
            size.width = std::min(size.width, room);
            return Rect(s.minX() - kArrowLength - size.width, clampY(s.midY() - size.height / 2), size.width,
                        size.height);
    }
}

void PopoverPresentationController::presentationTransitionWillBegin() {
    if (!m_containerView || adaptivePresentationStyle() != ModalPresentationStyle::Popover) return;
    auto self = std::static_pointer_cast<PopoverPresentationController>(shared_from_this());
    auto outside = View::create<PopoverOutsideView>(m_containerView->bounds(), self);
    outside->setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight);
    outside->setBackgroundColor(PanelEdgeView::dimmingColor());
    m_containerView->insertSubviewAt(outside, 0);

    auto view = presentedView();
    if (!view) return;
    if (m_backgroundColor) view->setBackgroundColor(m_backgroundColor);
    // The box's edge and arrow go between the dimmed area and the box (placed in the container after this hook).
    auto edge = View::create<PanelEdgeView>(m_containerView->bounds());
    edge->setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight);
    edge->setUserInteractionEnabled(false);
    edge->setPanelView(view);
    edge->setFillColor(m_backgroundColor);
    std::weak_ptr<PopoverPresentationController> weakSelf = self;
    edge->setArrowProvider([weakSelf]() -> std::optional<PanelEdgeView::Arrow> {
        auto popover = weakSelf.lock();
        auto box = popover ? popover->presentedView() : nullptr;
        const auto source = popover ? popover->sourceRectInContainer() : std::nullopt;
        if (!box || !source) return std::nullopt;
        // The edge view fills the container: its coordinates are the container's.
        const Rect f = box->convertRectToView(box->bounds(), popover->m_containerView.get());
        using Edge = PanelEdgeView::ArrowEdge;
        switch (popover->arrowDirection()) {
            case PopoverArrowDirectionUp:
                return PanelEdgeView::Arrow{Edge::Top, Point(source->midX(), f.minY() - kArrowLength)};
            case PopoverArrowDirectionDown:
                return PanelEdgeView::Arrow{Edge::Bottom, Point(source->midX(), f.maxY() + kArrowLength)};
            case PopoverArrowDirectionLeft:
                return PanelEdgeView::Arrow{Edge::Left, Point(f.minX() - kArrowLength, source->midY())};
            case PopoverArrowDirectionRight:
                return PanelEdgeView::Arrow{Edge::Right, Point(f.maxX() + kArrowLength, source->midY())};
            default:
                return std::nullopt;  // no source when placed, or shown adapted
        }
    });
    m_containerView->insertSubviewAbove(edge, outside.get());
    // Rounded while the popover is shown; the presented view has its own corners back once it is closed.
    edge->roundPanelCorners(true);
}

bool PopoverPresentationController::userRequestedDismissal() {
    auto presented = presentedViewController();
    if (!presented) return false;
    auto self = std::static_pointer_cast<PopoverPresentationController>(shared_from_this());
    auto d = delegate();
    auto pd = std::dynamic_pointer_cast<PopoverPresentationControllerDelegate>(d);
    if (pd && !pd->popoverPresentationControllerShouldDismissPopover(*this)) return false;
    if (d && !d->presentationControllerShouldDismiss(*this)) return false;
    if (d) d->presentationControllerWillDismiss(*this);
    presented->dismissViewControllerAnimated(true, [self] {
        auto d = self->delegate();
        if (auto pd = std::dynamic_pointer_cast<PopoverPresentationControllerDelegate>(d)) {
            pd->popoverPresentationControllerDidDismissPopover(*self);
        }
        if (d) d->presentationControllerDidDismiss(*self);
    });
    return true;
}

const ns::Class& PopoverPresentationController::staticClass() {
    static const ns::Class cls("UIPopoverPresentationController", &PresentationController::staticClass());
    return cls;
}
const ns::Class& PopoverPresentationController::objectClass() const { return staticClass(); }

}  // namespace ui
