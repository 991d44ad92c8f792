#include "ui/View.h"

#include <algorithm>
#include <cstdio>

#include "ns/Log.h"
#include "ui/GestureRecognizer.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutEngine.h"
#include "ui/LayoutGuide.h"
#include "ui/MotionEffect.h"
#include "ui/TextInput.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace ui {

namespace {

// Below this alpha a view counts as invisible for touches, as on the platform.
constexpr Float kMinimumHitTestAlpha = 0.01;

ContentsGravity gravityFor(ViewContentMode mode) {
    switch (mode) {
        case ViewContentMode::ScaleToFill:
        case ViewContentMode::Redraw:
            return ContentsGravity::Resize;
        case ViewContentMode::ScaleAspectFit:
            return ContentsGravity::ResizeAspect;
        case ViewContentMode::ScaleAspectFill:
            return ContentsGravity::ResizeAspectFill;
        case ViewContentMode::Center:
            return ContentsGravity::Center;
        case ViewContentMode::Top:
            return ContentsGravity::Top;
        case ViewContentMode::Bottom:
            return ContentsGravity::Bottom;
        case ViewContentMode::Left:
            return ContentsGravity::Left;
        case ViewContentMode::Right:
            return ContentsGravity::Right;
        case ViewContentMode::TopLeft:
            return ContentsGravity::TopLeft;
        case ViewContentMode::TopRight:
            return ContentsGravity::TopRight;
        case ViewContentMode::BottomLeft:
            return ContentsGravity::BottomLeft;
        case ViewContentMode::BottomRight:
            return ContentsGravity::BottomRight;
    }
    return ContentsGravity::Resize;
}

// Calls `f` on the view and every view below it, parents first.
template <class F>
void forEachInTree(const ViewPtr& view, const F& f) {
    f(view);
    const auto subviews = view->subviews();  // hooks may change the list
    for (const auto& sub : subviews) forEachInTree(sub, f);
}

}  // namespace

View::View() = default;

View::~View() {
    for (auto& sub : m_subviews) sub->m_superview.reset();
}

void View::attachLayer() {
    if (m_layer) return;
    m_layer = makeLayer();
    if (!m_layer) m_layer = Layer::create();
    m_layer->setDelegate(std::weak_ptr<LayerDelegate>(std::static_pointer_cast<View>(shared_from_this())));
}

LayerPtr View::makeLayer() { return Layer::create(); }

// ---- Geometry ----

Rect View::frame() const { return m_layer->frame(); }

void View::setFrame(const Rect& frame) {
    const Rect f = frame.standardized();
    const Size oldSize = m_layer->bounds().size;
    Rect b = m_layer->bounds();
    b.size = f.size;
    m_layer->setBounds(b);
    const Point anchor = m_layer->anchorPoint();
    if (m_layer->transform().isIdentity()) {
        m_layer->setPosition({f.origin.x + anchor.x * f.size.width, f.origin.y + anchor.y * f.size.height});
    } else {
        // With a transform the frame is a bounding box; keep its centre, as the platform does in practice.
        m_layer->setPosition({f.midX(), f.midY()});
    }
    if (oldSize != f.size) sizeChanged(oldSize);
    layoutGeometryChanged();
    geometryChangedForSafeArea();
}

Rect View::bounds() const { return m_layer->bounds(); }

void View::setBounds(const Rect& bounds) {
    const Size oldSize = m_layer->bounds().size;
    m_layer->setBounds(bounds.standardized());
    if (oldSize != m_layer->bounds().size) {
        sizeChanged(oldSize);
        layoutGeometryChanged();
    }
    geometryChangedForSafeArea();
}

Point View::center() const { return m_layer->position(); }
void View::setCenter(Point center) {
    m_layer->setPosition(center);
    layoutGeometryChanged();
    geometryChangedForSafeArea();
}

void View::layoutGeometryChanged() {
    // Only constrained views and the views framed by code that some problem reads matter to the engine; the
    // engine's own frames mark nothing.
    if ((!m_translatesAutoresizingMask || m_layoutReferenced) && !LayoutEngine::isSettingFrames())
        LayoutEngine::frameChanged(*this);
}
AffineTransform View::transform() const { return m_layer->affineTransform(); }
void View::setTransform(const AffineTransform& transform) { m_layer->setAffineTransform(transform); }

void View::sizeChanged(Size oldSize) {
    setNeedsLayout();
    if (!m_autoresizesSubviews || oldSize.width < 0 || oldSize.height < 0) return;
    const Size newSize = m_layer->bounds().size;
    const Float dw = newSize.width - oldSize.width, dh = newSize.height - oldSize.height;
    // Spreads the change over the flexible parts of one axis, in proportion to their current sizes (equally when
    // they are all zero), as the platform's autoresizing does.
    auto spread = [](Float delta, bool flexLead, bool flexSize, bool flexTrail, Float lead, Float size, Float trail,
                     Float& outLead, Float& outSize) {
        outLead = lead;
        outSize = size;
        const Float parts = (flexLead ? lead : 0) + (flexSize ? size : 0) + (flexTrail ? trail : 0);
        const int count = int(flexLead) + int(flexSize) + int(flexTrail);
        if (count == 0) return;
        auto share = [&](bool flex, Float part) -> Float {
            if (!flex) return 0;
            return parts > 0 ? delta * part / parts : delta / count;
        };
        outLead = lead + share(flexLead, lead);
        outSize = size + share(flexSize, size);
    };
    for (const auto& sub : m_subviews) {
        const unsigned mask = sub->m_autoresizingMask;
        if (mask == ViewAutoresizingNone || !sub->m_translatesAutoresizingMask) continue;
        const Rect f = sub->frame();
        Float x, w, y, h;
        spread(dw, mask & ViewAutoresizingFlexibleLeftMargin, mask & ViewAutoresizingFlexibleWidth,
               mask & ViewAutoresizingFlexibleRightMargin, f.minX(), f.width(), oldSize.width - f.maxX(), x, w);
        spread(dh, mask & ViewAutoresizingFlexibleTopMargin, mask & ViewAutoresizingFlexibleHeight,
               mask & ViewAutoresizingFlexibleBottomMargin, f.minY(), f.height(), oldSize.height - f.maxY(), y, h);
        sub->setFrame(Rect(x, y, std::max<Float>(0, w), std::max<Float>(0, h)));
    }
}

// ---- Look ----

Float View::alpha() const { return m_layer->opacity(); }
void View::setAlpha(Float alpha) { m_layer->setOpacity(static_cast<float>(alpha)); }
bool View::isHidden() const { return m_layer->isHidden(); }
void View::setHidden(bool hidden) { m_layer->setHidden(hidden); }
ColorPtr View::backgroundColor() const { return m_layer->backgroundColor(); }
void View::setBackgroundColor(ColorPtr color) { m_layer->setBackgroundColor(std::move(color)); }
bool View::clipsToBounds() const { return m_layer->masksToBounds(); }
void View::setClipsToBounds(bool clips) { m_layer->setMasksToBounds(clips); }

void View::setContentMode(ViewContentMode mode) {
    if (mode != m_contentMode) setNeedsDisplay();
    m_contentMode = mode;
    m_layer->setContentsGravity(gravityFor(mode));
}

ColorPtr View::tintColor() const {
    for (const View* v = this; v; v = v->m_superview.lock().get()) {
        if (v->m_tintColor) return v->m_tintColor;
    }
    // The platform's default tint, a system blue.
    static const ColorPtr systemBlue = Color::rgba(0, 122.0 / 255, 1);
    return systemBlue;
}

void View::setTintColor(ColorPtr color) {
    // What this view and the views that inherit the tint draw in it changes.
    if (color != m_tintColor) setNeedsDisplay();
    m_tintColor = std::move(color);
    notifyTintChange();
}

void View::notifyTintChange() {
    tintColorDidChange();
    for (const auto& sub : std::vector<ViewPtr>(m_subviews)) {
        if (!sub->m_tintColor) sub->notifyTintChange();
    }
}

// ---- Tree ----

std::shared_ptr<Window> View::window() const {
    for (const View* v = this; v; v = v->m_superview.lock().get()) {
        if (auto* w = dynamic_cast<const Window*>(v)) {
            return std::static_pointer_cast<Window>(const_cast<Window*>(w)->shared_from_this());
        }
    }
    return nullptr;
}

void View::addSubview(const ViewPtr& view) { insertSubviewAt(view, m_subviews.size()); }

void View::insertSubviewAt(const ViewPtr& view, std::size_t index) {
    if (!view || isDescendantOfView(view.get())) return;
    insertSubviewHooked(view, index);
}

void View::insertSubviewAbove(const ViewPtr& view, const View* sibling) {
    if (!view || isDescendantOfView(view.get())) return;
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](const ViewPtr& v) { return v.get() == sibling; });
    std::size_t index = m_subviews.size();
    if (it != m_subviews.end()) {
        index = static_cast<std::size_t>(it - m_subviews.begin()) + 1;
        // The view's own removal shifts the sibling down when the view was below it.
        auto self = std::find(m_subviews.begin(), m_subviews.end(), view);
        if (self != m_subviews.end() && self < it) --index;
    }
    insertSubviewHooked(view, index);
}

void View::insertSubviewBelow(const ViewPtr& view, const View* sibling) {
    if (!view || isDescendantOfView(view.get())) return;
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](const ViewPtr& v) { return v.get() == sibling; });
    std::size_t index = 0;
    if (it != m_subviews.end()) {
        index = static_cast<std::size_t>(it - m_subviews.begin());
        auto self = std::find(m_subviews.begin(), m_subviews.end(), view);
        if (self != m_subviews.end() && self < it) --index;
    }
    insertSubviewHooked(view, index);
}

void View::insertSubviewHooked(ViewPtr view, std::size_t index) {
    auto self = std::static_pointer_cast<View>(shared_from_this());
    auto oldSuper = view->superview();
    if (oldSuper.get() == this) {
        // A move within the same superview: only the order changes, no hooks.
        auto it = std::find(m_subviews.begin(), m_subviews.end(), view);
        m_subviews.erase(it);
        index = std::min(index, m_subviews.size());
        m_subviews.insert(m_subviews.begin() + static_cast<std::ptrdiff_t>(index), view);
        placeSublayer(view, index);
        return;
    }
    const auto oldWindow = view->window();
    const auto newWindow = window();
    const ColorPtr oldTint = view->tintColor();
    if (oldSuper) oldSuper->willRemoveSubview(view);
    view->willMoveToSuperview(self);
    if (oldWindow != newWindow) forEachInTree(view, [&](const ViewPtr& v) { v->willMoveToWindow(newWindow); });
    view->detachFromSuperview(false);
    index = std::min(index, m_subviews.size());
    m_subviews.insert(m_subviews.begin() + static_cast<std::ptrdiff_t>(index), view);
    view->m_superview = self;
    placeSublayer(view, index);
    // A constrained view joins this view's problem (it was the root of its own until now); a view framed by code
    // brings its own problem along, in its own coordinates.
    if (!view->m_translatesAutoresizingMask) {
        view->m_layoutProblem.reset();
        LayoutEngine::constraintsChanged(*this);
    }
    if (oldSuper) oldSuper->setNeedsLayout();
    if (oldWindow != newWindow) {
        forEachInTree(view, [&](const ViewPtr& v) { v->didMoveToWindow(); });
        notifyControllersOfWindowChange(view, newWindow != nullptr);
    }
    view->didMoveToSuperview();
    didAddSubview(view);
    view->updateSafeAreaInsets();
    // The inherited tint may differ in the new place.
    if (!view->m_tintColor && !colorsEqual(oldTint, view->tintColor())) view->notifyTintChange();
    view->setNeedsLayout();
    setNeedsLayout();
}

void View::notifyControllersOfWindowChange(const ViewPtr& root, bool inWindow) {
    // Child controllers whose root views entered or left the window appear or disappear on their own; collected
    // first, as the callbacks may change the tree.
    std::vector<std::shared_ptr<ViewController>> controllers;
    forEachInTree(root, [&](const ViewPtr& v) {
        if (auto vc = v->m_viewController.lock()) controllers.push_back(std::move(vc));
    });
    for (const auto& vc : controllers) vc->rootViewDidChangeWindow(inWindow);
}

void View::placeSublayer(const ViewPtr& view, std::size_t index) {
    // Subview layers keep the subview order; other sublayers (borders, shapes) keep their places around them.
    if (index + 1 < m_subviews.size()) {
        m_layer->insertSublayerBelow(view->m_layer, m_subviews[index + 1]->m_layer.get());
    } else if (index > 0) {
        m_layer->insertSublayerAbove(view->m_layer, m_subviews[index - 1]->m_layer.get());
    } else {
        m_layer->addSublayer(view->m_layer);
    }
}

void View::detachFromSuperview(bool runHooks) {
    auto parent = superview();
    if (!parent) return;
    auto self = std::static_pointer_cast<View>(shared_from_this());
    const auto oldWindow = window();
    const ColorPtr oldTint = tintColor();
    if (runHooks) {
        parent->willRemoveSubview(self);
        willMoveToSuperview(nullptr);
        if (oldWindow) forEachInTree(self, [&](const ViewPtr& v) { v->willMoveToWindow(nullptr); });
    }
    // Constraints that the former ancestors hold between this subtree and the rest of the tree go with the move,
    // as the platform drops them: they could no longer be satisfied, and would be reported at every layout pass.
    for (View* holder = parent.get(); holder; holder = holder->m_superview.lock().get()) {
        const auto dropped = std::erase_if(
            holder->m_constraints, [&](const std::shared_ptr<LayoutConstraint>& c) { return c->reachesInto(this); });
        if (dropped) LayoutEngine::constraintsChanged(*holder);
    }
    // A constrained view leaves its problem; a boundary taken in by an ancestor's problem stands alone again.
    if (!m_translatesAutoresizingMask) LayoutEngine::constraintsChanged(*parent);
    m_layoutAbsorbed = false;
    auto& subs = parent->m_subviews;
    subs.erase(std::remove(subs.begin(), subs.end(), self), subs.end());
    m_superview.reset();
    m_layer->removeFromSuperlayer();
    if (runHooks) {
        parent->setNeedsLayout();
        if (oldWindow) {
            forEachInTree(self, [&](const ViewPtr& v) { v->didMoveToWindow(); });
            notifyControllersOfWindowChange(self, false);
        }
        didMoveToSuperview();
        if (!m_tintColor && !colorsEqual(oldTint, tintColor())) notifyTintChange();
    }
}

bool View::endEditing(bool force) {
    auto editing = std::dynamic_pointer_cast<View>(Responder::currentFirstResponder());
    if (!editing || !editing->isDescendantOfView(this)) return true;
    if (force) {
        if (auto* input = dynamic_cast<TextInput*>(editing.get())) return input->resignFirstResponderWithoutAsking();
    }
    return editing->resignFirstResponder();
}

void View::removeFromSuperview() {
    if (!superview()) return;
    auto keepAlive = shared_from_this();
    detachFromSuperview(true);
}

void View::bringSubviewToFront(const View* view) {
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](const ViewPtr& v) { return v.get() == view; });
    if (it == m_subviews.end()) return;
    insertSubviewHooked(*it, m_subviews.size());
}

void View::sendSubviewToBack(const View* view) {
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](const ViewPtr& v) { return v.get() == view; });
    if (it == m_subviews.end()) return;
    insertSubviewHooked(*it, 0);
}

void View::exchangeSubviewAt(std::size_t index1, std::size_t index2) {
    if (index1 >= m_subviews.size() || index2 >= m_subviews.size() || index1 == index2) return;
    const LayerPtr a = m_subviews[index1]->m_layer, b = m_subviews[index2]->m_layer;
    std::swap(m_subviews[index1], m_subviews[index2]);
    // Swap the two layers in place through a placeholder, so that other sublayers keep their places.
    const LayerPtr placeholder = Layer::create();
    m_layer->replaceSublayer(a.get(), placeholder);
    m_layer->replaceSublayer(b.get(), a);
    m_layer->replaceSublayer(placeholder.get(), b);
}

bool View::isDescendantOfView(const View* view) const {
    if (!view) return false;
    for (const View* v = this; v; v = v->m_superview.lock().get()) {
        if (v == view) return true;
    }
    return false;
}

ViewPtr View::viewWithTag(int tag) {
    if (m_tag == tag) return std::static_pointer_cast<View>(shared_from_this());
    for (const auto& sub : m_subviews) {
        if (auto found = sub->viewWithTag(tag)) return found;
    }
    return nullptr;
}

// ---- Layout ----

void View::setNeedsLayout() {
    m_needsLayout = true;
    markAncestorsForLayout();
}

void View::setNeedsUpdateConstraints() {
    m_needsUpdateConstraints = true;
    markAncestorsForLayout();
}

void View::markAncestorsForLayout() {
    for (View* v = m_superview.lock().get(); v && !v->m_subtreeNeedsLayout; v = v->m_superview.lock().get())
        v->m_subtreeNeedsLayout = true;
}

void View::layoutIfNeeded() {
    ViewPtr root = std::static_pointer_cast<View>(shared_from_this());
    while (auto up = root->superview()) root = up;
    if (root->m_inLayout) {
        // Asked from inside the running pass (a list sizing a cell): this view's part of the tree, now.
        auto self = std::static_pointer_cast<View>(shared_from_this());
        updateConstraintsIfNeeded();
        layoutPassVisit();
        return;
    }
    root->runLayoutPass();
}

void View::runLayoutPass() {
    if (m_inLayout) return;
    LayoutEngine::checkSafeAreas(*this);
    if (!m_needsLayout && !m_subtreeNeedsLayout && !m_needsUpdateConstraints) return;
    m_inLayout = true;
    auto self = std::static_pointer_cast<View>(shared_from_this());
    // A layoutSubviews that changes constraints of views laid out earlier in the pass is followed by another round,
    // as the platform's constraint engine lays them out again before drawing; a tree that never settles is cut off.
    int rounds = 0;
    bool again = false;
    do {
        const std::uint64_t changes = LayoutEngine::constraintChangeCount();
        updateConstraintsIfNeeded();
        layoutPassVisit();
        again = LayoutEngine::constraintChangeCount() != changes &&
                (m_needsLayout || m_subtreeNeedsLayout || m_needsUpdateConstraints);
    } while (again && ++rounds < kMaxLayoutRounds);
    if (rounds == kMaxLayoutRounds) {
        ns::NSLog("Layout did not settle after " + std::to_string(kMaxLayoutRounds) + " rounds under " + description());
    }
    m_inLayout = false;
}

void View::layoutPassVisit() {
    auto self = std::static_pointer_cast<View>(shared_from_this());  // layoutSubviews may remove the view
    LayoutEngine::countVisit();
    if (m_needsLayout) {
        m_needsLayout = false;
        // A boundary solves its problem first, so that layoutSubviews sees the frames of its constrained views.
        LayoutEngine::apply(*this);
        // A controller's root view: the controller's layout hooks frame the view's own layout.
        auto controller = m_viewController.lock();
        if (controller) controller->viewWillLayoutSubviews();
        layoutSubviews();
        if (controller) controller->viewDidLayoutSubviews();
    }
    // Top-down: a parent's layoutSubviews sets its subviews' frames before they lay out their own subviews; only
    // the branches that lead to a view marked are walked.
    if (!m_subtreeNeedsLayout) return;
    m_subtreeNeedsLayout = false;
    const std::vector<ViewPtr> subviews = m_subviews;
    for (const auto& sub : subviews)
        if ((sub->m_needsLayout || sub->m_subtreeNeedsLayout) && sub->m_superview.lock().get() == this)
            sub->layoutPassVisit();
}

Size View::sizeThatFits(Size) const { return bounds().size; }

void View::sizeToFit() {
    const Size s = sizeThatFits(bounds().size);
    Rect f = frame();
    f.size = s;
    setFrame(f);
}

Size View::intrinsicContentSize() const { return {kNoIntrinsicMetric, kNoIntrinsicMetric}; }

void View::invalidateIntrinsicContentSize() {
    setNeedsLayout();
    if (auto parent = superview()) parent->setNeedsLayout();
    if (!m_translatesAutoresizingMask) LayoutEngine::constraintsChanged(*this);
}

LayoutPriority View::contentHuggingPriority(LayoutConstraintAxis axis) const {
    return axis == LayoutConstraintAxis::Horizontal ? m_huggingH : m_huggingV;
}
void View::setContentHuggingPriority(LayoutPriority priority, LayoutConstraintAxis axis) {
    (axis == LayoutConstraintAxis::Horizontal ? m_huggingH : m_huggingV) = priority;
    setNeedsLayout();
    if (!m_translatesAutoresizingMask) LayoutEngine::constraintsChanged(*this);
}
LayoutPriority View::contentCompressionResistancePriority(LayoutConstraintAxis axis) const {
    return axis == LayoutConstraintAxis::Horizontal ? m_resistanceH : m_resistanceV;
}
void View::setContentCompressionResistancePriority(LayoutPriority priority, LayoutConstraintAxis axis) {
    (axis == LayoutConstraintAxis::Horizontal ? m_resistanceH : m_resistanceV) = priority;
    setNeedsLayout();
    if (!m_translatesAutoresizingMask) LayoutEngine::constraintsChanged(*this);
}

EdgeInsets View::safeAreaInsets() const {
    auto win = window();
    if (!win || win.get() == this) return {};
    auto parent = superview();
    return safeAreaInsetsWithin(*parent, parent->safeAreaInsets());
}

EdgeInsets View::safeAreaInsetsWithin(const View& parent, const EdgeInsets& p) const {
    ++safeAreaCounter();
    // The superview's safe rectangle, seen from here, gives the inherited part; a controller's root view adds
    // what its controller asks for (additional insets, the bars of its container).
    // Only what covers the superview (its inset strips) is unsafe: a side without an inset is open, so that a part
    // of this view beyond the superview's edge (slid aside by a menu, on its way in during a transition) leaves the
    // safe area as it is instead of shrinking it to the part on the screen.
    EdgeInsets insets;
    // A superview without inset strips is open on every side: nothing is inherited, and there is nothing to convert.
    if (p.top > 0 || p.left > 0 || p.bottom > 0 || p.right > 0) {
        const Rect pb = parent.bounds();
        constexpr Float kOpen = 1e7;
        const Float minX = p.left > 0 ? pb.minX() + p.left : -kOpen;
        const Float minY = p.top > 0 ? pb.minY() + p.top : -kOpen;
        const Float maxX = p.right > 0 ? pb.maxX() - p.right : kOpen;
        const Float maxY = p.bottom > 0 ? pb.maxY() - p.bottom : kOpen;
        const Rect safeInParent(minX, minY, std::max<Float>(0, maxX - minX), std::max<Float>(0, maxY - minY));
        const Rect safe = convertRectFromView(safeInParent, &parent);
        const Rect b = bounds();
        insets = {std::max<Float>(0, safe.minY() - b.minY()), std::max<Float>(0, safe.minX() - b.minX()),
                  std::max<Float>(0, b.maxY() - safe.maxY()), std::max<Float>(0, b.maxX() - safe.maxX())};
    }
    if (auto vc = m_viewController.lock()) {
        const EdgeInsets add = vc->rootViewSafeAreaAddition();
        insets.top += add.top;
        insets.left += add.left;
        insets.bottom += add.bottom;
        insets.right += add.right;
    }
    return insets;
}

unsigned long& View::safeAreaCounter() {
    static unsigned long count = 0;
    return count;
}

unsigned long View::safeAreaComputationCount() { return safeAreaCounter(); }

void View::geometryChangedForSafeArea() {
    // Only views in a window have a safe area; outside one there is nothing to tell.
    if (m_superview.expired() && !dynamic_cast<Window*>(this)) return;
    updateSafeAreaInsets();
}

void View::updateSafeAreaInsets() {
    if (!window()) return;
    updateSafeAreaInsetsTo(safeAreaInsets(), nullptr, {});
}

void View::updateSafeAreaInsetsTo(const EdgeInsets& insets, const View* parent, const EdgeInsets& parentInsets) {
    EdgeInsets inherited = insets;
    if (insets != m_safeAreaInsets) {
        m_safeAreaInsets = insets;
        setNeedsLayout();
        safeAreaInsetsDidChange();
        if (auto vc = m_viewController.lock()) vc->viewSafeAreaInsetsDidChange();
        // The hooks may have moved this view or changed what its controller adds: what the subviews inherit is
        // read again.
        if (!window()) return;
        inherited = parent && m_superview.lock().get() == parent ? safeAreaInsetsWithin(*parent, parentInsets)
                                                                 : safeAreaInsets();
    }
    // Each subview's insets follow from these, worked out once here rather than again from the window down for
    // every view of the tree. Copied: the hooks may change the tree.
    const auto subviews = m_subviews;
    for (const auto& sub : subviews) {
        if (sub->m_superview.lock().get() == this)
            sub->updateSafeAreaInsetsTo(sub->safeAreaInsetsWithin(*this, inherited), this, inherited);
    }
}

void View::setLayoutMargins(const EdgeInsets& margins) {
    if (margins == m_layoutMargins) return;
    m_layoutMargins = margins;
    layoutMarginsDidChange();
    setNeedsLayout();
    if (m_marginsGuide) LayoutEngine::constraintsChanged(*this);
}

// ---- Layout guides ----

void View::addLayoutGuide(const std::shared_ptr<LayoutGuide>& guide) {
    if (!guide || guide->kind() != LayoutGuide::Kind::Constrained) return;
    if (auto old = guide->owningView()) {
        if (old.get() == this) return;
        old->removeLayoutGuide(guide.get());
    }
    guide->m_owningView = std::static_pointer_cast<View>(shared_from_this());
    m_layoutGuides.push_back(guide);
    LayoutEngine::constraintsChanged(*this);
}

void View::removeLayoutGuide(const LayoutGuide* guide) {
    auto it =
        std::find_if(m_layoutGuides.begin(), m_layoutGuides.end(), [&](const auto& g) { return g.get() == guide; });
    if (it == m_layoutGuides.end()) return;
    const auto keep = *it;
    m_layoutGuides.erase(it);
    // The constraints that use the guide go with it, wherever they are installed (here or above).
    for (View* holder = this; holder; holder = holder->m_superview.lock().get()) {
        const auto dropped = std::erase_if(holder->m_constraints, [&](const std::shared_ptr<LayoutConstraint>& c) {
            return c->firstGuide().get() == guide || c->secondGuide().get() == guide;
        });
        if (dropped) LayoutEngine::constraintsChanged(*holder);
    }
    keep->m_owningView.reset();
    LayoutEngine::constraintsChanged(*this);
}

const std::shared_ptr<LayoutGuide>& View::safeAreaLayoutGuide() {
    if (!m_safeAreaGuide) {
        m_safeAreaGuide =
            LayoutGuide::makeFixed(LayoutGuide::Kind::SafeArea, std::static_pointer_cast<View>(shared_from_this()),
                                   "UIViewSafeAreaLayoutGuide");
        LayoutEngine::safeAreaGuideCreated(*this);
        LayoutEngine::constraintsChanged(*this);
    }
    return m_safeAreaGuide;
}

const std::shared_ptr<LayoutGuide>& View::layoutMarginsGuide() {
    if (!m_marginsGuide) {
        m_marginsGuide = LayoutGuide::makeFixed(
            LayoutGuide::Kind::Margins, std::static_pointer_cast<View>(shared_from_this()), "UIViewLayoutMarginsGuide");
        LayoutEngine::constraintsChanged(*this);
    }
    return m_marginsGuide;
}

// ---- Anchors ----

namespace {
std::weak_ptr<View> weakSelf(View* v) { return std::static_pointer_cast<View>(v->shared_from_this()); }
}  // namespace

LayoutXAxisAnchor View::leadingAnchor() { return {weakSelf(this), {}, LayoutAttribute::Leading}; }
LayoutXAxisAnchor View::trailingAnchor() { return {weakSelf(this), {}, LayoutAttribute::Trailing}; }
LayoutXAxisAnchor View::leftAnchor() { return {weakSelf(this), {}, LayoutAttribute::Left}; }
LayoutXAxisAnchor View::rightAnchor() { return {weakSelf(this), {}, LayoutAttribute::Right}; }
LayoutXAxisAnchor View::centerXAnchor() { return {weakSelf(this), {}, LayoutAttribute::CenterX}; }
LayoutYAxisAnchor View::topAnchor() { return {weakSelf(this), {}, LayoutAttribute::Top}; }
LayoutYAxisAnchor View::bottomAnchor() { return {weakSelf(this), {}, LayoutAttribute::Bottom}; }
LayoutYAxisAnchor View::centerYAnchor() { return {weakSelf(this), {}, LayoutAttribute::CenterY}; }
LayoutDimension View::widthAnchor() { return {weakSelf(this), {}, LayoutAttribute::Width}; }
LayoutDimension View::heightAnchor() { return {weakSelf(this), {}, LayoutAttribute::Height}; }

// ---- Constraints ----

void View::addConstraint(const std::shared_ptr<LayoutConstraint>& constraint) {
    if (!constraint || std::find(m_constraints.begin(), m_constraints.end(), constraint) != m_constraints.end()) {
        return;
    }
    m_constraints.push_back(constraint);
    setNeedsLayout();
    LayoutEngine::constraintsChanged(*this);
}

void View::addConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
    for (const auto& c : constraints) addConstraint(c);
}

void View::removeConstraint(const LayoutConstraint* constraint) {
    const auto before = m_constraints.size();
    std::erase_if(m_constraints, [&](const auto& c) { return c.get() == constraint; });
    if (m_constraints.size() != before) {
        setNeedsLayout();
        LayoutEngine::constraintsChanged(*this);
    }
}

void View::removeConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
    for (const auto& c : constraints) removeConstraint(c.get());
}

void View::setTranslatesAutoresizingMaskIntoConstraints(bool t) {
    if (t == m_translatesAutoresizingMask) return;
    // The view moves between its superview's problem and one of its own, with the constraints it holds.
    LayoutEngine::constraintsChanged(*this);
    m_translatesAutoresizingMask = t;
    m_layoutProblem.reset();
    m_layoutAbsorbed = false;
    if (auto parent = superview()) LayoutEngine::constraintsChanged(*parent);
    LayoutEngine::constraintsChanged(*this);
    setNeedsLayout();
}

void View::updateConstraintsIfNeeded() {
    // Views that need an update mark their ancestors (setNeedsUpdateConstraints), so only those branches are walked.
    for (const auto& sub : std::vector<ViewPtr>(m_subviews))
        if (sub->m_subtreeNeedsLayout || sub->m_needsUpdateConstraints) sub->updateConstraintsIfNeeded();
    if (m_needsUpdateConstraints) {
        m_needsUpdateConstraints = false;
        updateConstraints();
    }
}

// ---- Conversion ----

namespace {
const Layer* targetLayer(const View* from, const View* to) {
    if (to) return to->layer().get();
    // Null: the window, which is the root of its layer tree; outside a window the tree's root.
    (void)from;
    return nullptr;
}
}  // namespace

Point View::convertPointToView(Point point, const View* view) const {
    return m_layer->convertPointToLayer(point, targetLayer(this, view));
}
Point View::convertPointFromView(Point point, const View* view) const {
    return m_layer->convertPointFromLayer(point, targetLayer(this, view));
}
Rect View::convertRectToView(const Rect& rect, const View* view) const {
    return m_layer->convertRectToLayer(rect, targetLayer(this, view));
}
Rect View::convertRectFromView(const Rect& rect, const View* view) const {
    return m_layer->convertRectFromLayer(rect, targetLayer(this, view));
}

// ---- Hit-testing ----

ViewPtr View::hitTest(Point point, Event* event) {
    if (isHidden() || !m_userInteractionEnabled || alpha() < kMinimumHitTestAlpha) return nullptr;
    if (!pointInside(point, event)) return nullptr;
    const auto subviews = m_subviews;
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
        const Point inSub = (*it)->convertPointFromView(point, this);
        if (auto hit = (*it)->hitTest(inSub, event)) return hit;
    }
    return std::static_pointer_cast<View>(shared_from_this());
}

bool View::pointInside(Point point, Event*) const { return bounds().contains(point); }

// ---- Motion effects ----

void View::addMotionEffect(const std::shared_ptr<MotionEffect>& effect) {
    if (!effect) return;
    if (std::find(m_motionEffects.begin(), m_motionEffects.end(), effect) != m_motionEffects.end()) return;
    m_motionEffects.push_back(effect);
}

void View::removeMotionEffect(const MotionEffect* effect) {
    std::erase_if(m_motionEffects, [&](const auto& e) { return e.get() == effect; });
}

void View::setMotionEffects(std::vector<std::shared_ptr<MotionEffect>> effects) {
    std::erase(effects, nullptr);
    m_motionEffects = std::move(effects);
}

// ---- Gesture recognisers ----

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    if (!recognizer) return;
    if (auto old = recognizer->view(); old && old.get() != this) old->removeGestureRecognizer(recognizer.get());
    if (std::find(m_gestureRecognizers.begin(), m_gestureRecognizers.end(), recognizer) != m_gestureRecognizers.end()) {
        return;
    }
    m_gestureRecognizers.push_back(recognizer);
    recognizer->attachToView(std::static_pointer_cast<View>(shared_from_this()));
}

void View::removeGestureRecognizer(const GestureRecognizer* recognizer) {
    auto it = std::find_if(m_gestureRecognizers.begin(), m_gestureRecognizers.end(),
                           [&](const auto& g) { return g.get() == recognizer; });
    if (it == m_gestureRecognizers.end()) return;
    auto keep = *it;
    m_gestureRecognizers.erase(it);
    keep->attachToView(nullptr);
}

// ---- Drawing ----

void View::setNeedsDisplay() { m_layer->setNeedsDisplay(); }

void View::drawLayerInContext(Layer&, GraphicsContext& context) { drawRect(context, bounds()); }

void View::drawRect(GraphicsContext&, const Rect&) {}

// ---- Responder chain ----

std::shared_ptr<Responder> View::nextResponder() const {
    if (auto vc = m_viewController.lock()) return vc;
    return superview();
}

void View::awakeFromNibRecursively() {
    forEachInTree(std::static_pointer_cast<View>(shared_from_this()), [](const ViewPtr& v) { v->awakeFromNib(); });
}

std::string View::description() const {
    char buf[64];
    std::snprintf(buf, sizeof buf, "<%s: %p", objectClass().name().c_str(), static_cast<const void*>(this));
    std::string out = std::string(buf) + "; frame = " + toString(frame());
    if (m_tag != 0) out += "; tag = " + std::to_string(m_tag);
    if (isHidden()) out += "; hidden = YES";
    return out + "; layer = " + m_layer->description() + ">";
}

const ns::Class& View::staticClass() {
    static const ns::Class cls("UIView", &Responder::staticClass(), [] { return View::create(); });
    return cls;
}
const ns::Class& View::objectClass() const { return staticClass(); }

}  // namespace ui
