#include "ui/PanelEdgeView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ui/BezierPath.h"
#include "ui/GraphicsContext.h"

namespace ui {

namespace {

// Alpha below which a view is not drawn (as hit-testing treats it).
constexpr Float kInvisibleAlpha = 0.01;

// The outline of a rounded rectangle with the arrow's notch in one side, clockwise from the top-left corner.
std::shared_ptr<BezierPath> outline(const Rect& r, Float radius, const std::optional<PanelEdgeView::Arrow>& arrow) {
    using Edge = PanelEdgeView::ArrowEdge;
    const Float half = PanelEdgeView::kArrowBaseWidth / 2;
    auto path = BezierPath::create();
    const auto notch = [&](Edge edge, Point baseStart, Point baseEnd) {
        if (!arrow || arrow->edge != edge) return;
        path->lineTo(baseStart);
        path->lineTo(arrow->tip);
        path->lineTo(baseEnd);
    };
    path->moveTo(Point(r.minX() + radius, r.minY()));
    if (arrow) {
        const Float x = arrow->tip.x, y = arrow->tip.y;
        notch(Edge::Top, Point(x - half, r.minY()), Point(x + half, r.minY()));
        path->addArc(Point(r.maxX() - radius, r.minY() + radius), radius, -std::numbers::pi / 2, 0, true);
        notch(Edge::Right, Point(r.maxX(), y - half), Point(r.maxX(), y + half));
        path->addArc(Point(r.maxX() - radius, r.maxY() - radius), radius, 0, std::numbers::pi / 2, true);
        notch(Edge::Bottom, Point(x + half, r.maxY()), Point(x - half, r.maxY()));
        path->addArc(Point(r.minX() + radius, r.maxY() - radius), radius, std::numbers::pi / 2, std::numbers::pi, true);
        notch(Edge::Left, Point(r.minX(), y + half), Point(r.minX(), y - half));
    } else {
        path->addArc(Point(r.maxX() - radius, r.minY() + radius), radius, -std::numbers::pi / 2, 0, true);
        path->addArc(Point(r.maxX() - radius, r.maxY() - radius), radius, 0, std::numbers::pi / 2, true);
        path->addArc(Point(r.minX() + radius, r.maxY() - radius), radius, std::numbers::pi / 2, std::numbers::pi, true);
    }
    path->addArc(Point(r.minX() + radius, r.minY() + radius), radius, std::numbers::pi, 3 * std::numbers::pi / 2, true);
    path->close();
    return path;
}

}  // namespace

ColorPtr PanelEdgeView::dimmingColor() { return Color::white(0, 0.4); }

std::shared_ptr<PanelEdgeView> PanelEdgeView::attach(const std::shared_ptr<View>& panel) {
    if (!panel) return nullptr;
    auto super = panel->superview();
    if (!super) return nullptr;
    auto edge = View::create<PanelEdgeView>(super->bounds());
    edge->setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight);
    edge->setUserInteractionEnabled(false);
    edge->setPanelView(panel);
    super->insertSubviewBelow(edge, panel.get());
    edge->roundPanelCorners(false);
    return edge;
}

void PanelEdgeView::roundPanelCorners(bool untilLeavingWindow) {
    auto panel = m_panel.lock();
    if (!panel) return;
    if (untilLeavingWindow && !m_restoresPanel) {
        m_panelCornerRadius = panel->layer()->cornerRadius();
        m_panelClipped = panel->clipsToBounds();
    }
    m_restoresPanel = m_restoresPanel || untilLeavingWindow;
    // The panel's content keeps inside the rounded corners the edge draws around it.
    panel->layer()->setCornerRadius(kCornerRadius);
    panel->setClipsToBounds(true);
}

void PanelEdgeView::didMoveToWindow() {
    View::didMoveToWindow();
    if (!window()) {
        if (auto panel = m_panel.lock()) panel->layer()->setDamageOutset(0);
    } else if (auto panel = m_panel.lock()) {
        panel->layer()->setDamageOutset(kEdgeReach);
    }
    if (window() || !m_restoresPanel) return;
    m_restoresPanel = false;
    if (auto panel = m_panel.lock()) {
        panel->layer()->setCornerRadius(m_panelCornerRadius);
        panel->setClipsToBounds(m_panelClipped);
    }
}

void PanelEdgeView::setPanelView(const std::shared_ptr<View>& panel) {
    if (auto previous = m_panel.lock(); previous && previous != panel) previous->layer()->setDamageOutset(0);
    m_panel = panel;
    // The edge draws around the panel from its frame, opacity and visibility: their changes reach as far as the
    // shadow's blur (three box-blur passes, three times the blur) below it, and the arrow.
    if (panel) panel->layer()->setDamageOutset(kEdgeReach);
    setNeedsDisplay();
}

void PanelEdgeView::setArrowProvider(ArrowProvider provider) {
    m_arrowProvider = std::move(provider);
    setNeedsDisplay();
}

void PanelEdgeView::setFillColor(ColorPtr color) {
    m_fillColor = std::move(color);
    setNeedsDisplay();
}

void PanelEdgeView::setBorderColor(ColorPtr color) {
    m_borderColor = std::move(color);
    setNeedsDisplay();
}

void PanelEdgeView::setShadowColor(ColorPtr color) {
    m_shadowColor = std::move(color);
    setNeedsDisplay();
}

Float PanelEdgeView::panelAlpha() const {
    auto panel = m_panel.lock();
    auto super = superview();
    if (!panel || !super || !panel->isDescendantOfView(super.get())) return 0;
    Float alpha = 1;
    for (auto v = panel; v && v != super; v = v->superview()) {
        if (v->isHidden()) return 0;
        alpha *= v->alpha();
    }
    return alpha;
}

std::optional<Rect> PanelEdgeView::panelFrame() const {
    if (panelAlpha() < kInvisibleAlpha) return std::nullopt;
    auto panel = m_panel.lock();
    const Rect frame = panel->convertRectToView(panel->bounds(), this);
    if (frame.width() <= 0 || frame.height() <= 0) return std::nullopt;
    return frame;
}

std::optional<PanelEdgeView::Arrow> PanelEdgeView::currentArrow() const {
    const auto frame = panelFrame();
    if (!frame || !m_arrowProvider) return std::nullopt;
    auto arrow = m_arrowProvider();
    if (!arrow) return std::nullopt;
    // The base stays clear of the rounded corners; a side too short for it gets no arrow.
    const Rect r = frame->insetBy(-kBorderWidth / 2, -kBorderWidth / 2);
    auto panel = m_panel.lock();
    const Float reach = (panel ? panel->layer()->cornerRadius() : 0) + kArrowBaseWidth / 2;
    const bool horizontal = arrow->edge == ArrowEdge::Top || arrow->edge == ArrowEdge::Bottom;
    const Float lo = (horizontal ? r.minX() : r.minY()) + reach;
    const Float hi = (horizontal ? r.maxX() : r.maxY()) - reach;
    if (hi < lo) return std::nullopt;
    Float& along = horizontal ? arrow->tip.x : arrow->tip.y;
    along = std::clamp(along, lo, hi);
    return arrow;
}

std::shared_ptr<BezierPath> PanelEdgeView::pathAround(Float outset) const {
    const auto frame = panelFrame();
    if (!frame) return nullptr;
    const Rect r = frame->insetBy(-outset, -outset);
    // The corners follow the panel's own (a skin may round it otherwise).
    auto panel = m_panel.lock();
    const Float panelRadius = panel ? panel->layer()->cornerRadius() : 0;
    const Float radius = std::min({panelRadius + outset, r.width() / 2, r.height() / 2});
    auto arrow = currentArrow();
    return outline(r, radius, arrow);
}

// The border runs just outside the panel: its whole width shows around it.
std::shared_ptr<BezierPath> PanelEdgeView::edgePath() const { return pathAround(kBorderWidth / 2); }

ViewPtr PanelEdgeView::hitTest(Point, Event*) { return nullptr; }

void PanelEdgeView::setBackgroundColor(ColorPtr) { View::setBackgroundColor(nullptr); }

void PanelEdgeView::drawRect(GraphicsContext& context, const Rect&) {
    auto shape = pathAround(0);
    auto rim = edgePath();
    if (!shape || !rim) return;
    auto panel = m_panel.lock();
    ColorPtr fill = m_fillColor;
    if (!fill && panel) fill = panel->backgroundColor();
    if (!fill || fill->alpha() <= 0) fill = Color::whiteColor();
    const ColorPtr shadow = m_shadowColor ? m_shadowColor : Color::white(0, kShadowOpacity);
    const ColorPtr border = m_borderColor ? m_borderColor : Color::white(0, 0.25);

    context.saveGState();
    // Faded in or out with the panel.
    context.setAlpha(context.alpha() * panelAlpha());
    context.setShadow(Size(0, kShadowOffsetY), kShadowBlur, shadow);
    context.fillPathWithColor(*shape, fill);
    context.setShadow(Size(), 0, nullptr);
    context.setStrokeColor(border);
    context.setLineWidth(kBorderWidth);
    context.setLineJoin(LineJoin::Round);
    context.strokePath(*rim);
    context.restoreGState();
}

}  // namespace ui
