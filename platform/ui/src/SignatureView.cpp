#include "ui/SignatureView.h"

#include <cmath>

#include "ui/BezierPath.h"
#include "ui/GraphicsContext.h"
#include "ui/ImageRenderer.h"
#include "ui/Touch.h"

namespace ui {

namespace {
// Samples closer than this to the previous one add nothing to the curve.
constexpr Float kMinimumSampleDistance = 0.5;

Point midpoint(Point a, Point b) { return Point((a.x + b.x) / 2, (a.y + b.y) / 2); }
}  // namespace

SignatureView::SignatureView() : m_strokeColor(Color::blackColor()) {}

void SignatureView::setStrokeColor(ColorPtr color) {
    m_strokeColor = color ? std::move(color) : Color::blackColor();
    setNeedsDisplay();
}

void SignatureView::setLineWidth(Float width) {
    if (!std::isfinite(width) || width <= 0) return;
    m_lineWidth = width;
    setNeedsDisplay();
}

void SignatureView::clear() {
    m_activeTouch.reset();
    if (m_strokes.empty()) return;
    m_strokes.clear();
    setNeedsDisplay();
    auto keepAlive = shared_from_this();
    if (auto d = delegate()) d->signatureViewDidChangeSigned(*this, false);
}

// ---- Touches ----

void SignatureView::touchesBegan(const TouchSet& touches, Event* /*event*/) {
    // One finger draws; others resting on the pad meanwhile are ignored.
    if (!m_activeTouch.expired() || touches.empty()) return;
    const TouchPtr& touch = touches.front();
    m_activeTouch = touch;
    const bool wasEmpty = m_strokes.empty();
    m_strokes.push_back({touch->locationInView(this)});
    setNeedsDisplay();
    auto keepAlive = shared_from_this();
    if (wasEmpty) {
        if (auto d = delegate()) d->signatureViewDidChangeSigned(*this, true);
    }
}

void SignatureView::touchesMoved(const TouchSet& touches, Event* /*event*/) {
    auto active = m_activeTouch.lock();
    if (!active || m_strokes.empty()) return;
    for (const TouchPtr& touch : touches) {
        if (touch != active) continue;
        const Point p = touch->locationInView(this);
        const Point last = m_strokes.back().back();
        if (std::hypot(p.x - last.x, p.y - last.y) < kMinimumSampleDistance) return;
        m_strokes.back().push_back(p);
        setNeedsDisplay();
    }
}

void SignatureView::endStroke(const TouchSet& touches) {
    auto active = m_activeTouch.lock();
    if (!active) return;
    bool mine = false;
    for (const TouchPtr& touch : touches) mine = mine || touch == active;
    if (!mine) return;
    m_activeTouch.reset();
    if (!m_strokes.empty()) {
        const Point p = active->locationInView(this);
        const Point last = m_strokes.back().back();
        if (std::hypot(p.x - last.x, p.y - last.y) >= kMinimumSampleDistance) m_strokes.back().push_back(p);
    }
    setNeedsDisplay();
    auto keepAlive = shared_from_this();
    if (auto d = delegate()) d->signatureViewDidEndStroke(*this);
}

bool SignatureView::allowsGestureRecognizerToBegin(GestureRecognizer& /*recognizer*/) { return false; }

void SignatureView::touchesEnded(const TouchSet& touches, Event* /*event*/) { endStroke(touches); }

void SignatureView::touchesCancelled(const TouchSet& touches, Event* /*event*/) { endStroke(touches); }

// ---- Drawing ----

void SignatureView::drawStrokes(GraphicsContext& context) const {
    context.saveGState();
    context.setStrokeColor(m_strokeColor);
    context.setFillColor(m_strokeColor);
    for (const std::vector<Point>& stroke : m_strokes) {
        if (stroke.size() == 1) {
            const Float r = m_lineWidth / 2;
            context.fillEllipse(Rect(stroke[0].x - r, stroke[0].y - r, 2 * r, 2 * r));
            continue;
        }
        // Quadratic segments through the midpoints, with the samples as control points: a smooth line that
        // still passes through the first and last samples.
        BezierPath path;
        path.setLineWidth(m_lineWidth);
        path.setLineCapStyle(LineCap::Round);
        path.setLineJoinStyle(LineJoin::Round);
        path.moveTo(stroke[0]);
        for (std::size_t i = 1; i + 1 < stroke.size(); ++i) path.quadCurveTo(midpoint(stroke[i], stroke[i + 1]), stroke[i]);
        path.lineTo(stroke.back());
        context.strokePath(path);
    }
    context.restoreGState();
}

void SignatureView::drawRect(GraphicsContext& context, const Rect& /*rect*/) { drawStrokes(context); }

ImagePtr SignatureView::signatureImage() const {
    const Size size = bounds().size;
    if (m_strokes.empty() || size.width <= 0 || size.height <= 0) return nullptr;
    ColorPtr paper = backgroundColor();
    if (!paper || paper->alpha() <= 0) paper = Color::whiteColor();
    ImageRenderer renderer(size, 1);
    return renderer.image([&](GraphicsContext& context) {
        // The paper covers every pixel: a bounds size with a fraction (a pad at 60 % of a page) gives the picture a
        // last, partly covered column or row, which would otherwise stay transparent and encode as a dark line.
        context.setFillColor(paper);
        context.fillRect(Rect(0, 0, std::ceil(size.width), std::ceil(size.height)));
        // The strokes are kept in the view's coordinates, whose origin is the bounds' origin.
        context.translateCTM(-bounds().origin.x, -bounds().origin.y);
        drawStrokes(context);
    });
}

const ns::Class& SignatureView::staticClass() {
    static const ns::Class cls("SignatureView", &View::staticClass());
    return cls;
}
const ns::Class& SignatureView::objectClass() const { return staticClass(); }

}  // namespace ui
