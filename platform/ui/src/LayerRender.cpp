// Rendering of layers into a graphics context: the look of each layer and the composition of the tree.
#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "CairoSupport.h"
#include "ui/Animation.h"
#include "ui/BezierPath.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/Layer.h"

namespace ui {

namespace {

// Where image contents go in the bounds, by the gravity.
Rect placeContents(const Rect& bounds, Size image, ContentsGravity gravity) {
    const Float bw = bounds.width(), bh = bounds.height(), iw = image.width, ih = image.height;
    if (iw <= 0 || ih <= 0) return Rect::null();
    switch (gravity) {
        case ContentsGravity::Resize:
            return bounds;
        case ContentsGravity::ResizeAspect:
        case ContentsGravity::ResizeAspectFill: {
            const Float sx = bw / iw, sy = bh / ih;
            const Float s = gravity == ContentsGravity::ResizeAspect ? std::min(sx, sy) : std::max(sx, sy);
            return Rect(bounds.midX() - iw * s / 2, bounds.midY() - ih * s / 2, iw * s, ih * s);
        }
        default:
            break;
    }
    Float x = bounds.midX() - iw / 2, y = bounds.midY() - ih / 2;
    switch (gravity) {
        case ContentsGravity::Top:
            y = bounds.minY();
            break;
        case ContentsGravity::Bottom:
            y = bounds.maxY() - ih;
            break;
        case ContentsGravity::Left:
            x = bounds.minX();
            break;
        case ContentsGravity::Right:
            x = bounds.maxX() - iw;
            break;
        case ContentsGravity::TopLeft:
            x = bounds.minX(), y = bounds.minY();
            break;
        case ContentsGravity::TopRight:
            x = bounds.maxX() - iw, y = bounds.minY();
            break;
        case ContentsGravity::BottomLeft:
            x = bounds.minX(), y = bounds.maxY() - ih;
            break;
        case ContentsGravity::BottomRight:
            x = bounds.maxX() - iw, y = bounds.maxY() - ih;
            break;
        default:
            break;
    }
    return Rect(x, y, iw, ih);
}

BezierPathPtr boundsShape(const Rect& bounds, Float cornerRadius) {
    return cornerRadius > 0 ? BezierPath::roundedRect(bounds, cornerRadius) : BezierPath::rect(bounds);
}

// The part of the path between the fractions of its length (flattened to lines).
BezierPathPtr trimmedPath(const BezierPath& path, Float from, Float to) {
    auto out = BezierPath::create();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(surface);
    detail::appendPath(cr, path);
    cairo_path_t* flat = cairo_copy_path_flat(cr);
    struct Segment {
        Point a, b;
        bool starts;  // first segment of a subpath
    };
    std::vector<Segment> segments;
    Point current, start;
    bool fresh = true;
    for (int i = 0; i < flat->num_data; i += flat->data[i].header.length) {
        const cairo_path_data_t* d = &flat->data[i];
        switch (d->header.type) {
            case CAIRO_PATH_MOVE_TO:
                current = start = {d[1].point.x, d[1].point.y};
                fresh = true;
                break;
            case CAIRO_PATH_LINE_TO: {
                const Point p{d[1].point.x, d[1].point.y};
                segments.push_back({current, p, fresh});
                fresh = false;
                current = p;
                break;
            }
            case CAIRO_PATH_CLOSE_PATH:
                if (current != start) segments.push_back({current, start, fresh});
                fresh = true;
                current = start;
                break;
            default:
                break;
        }
    }
    cairo_path_destroy(flat);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    Float total = 0;
    for (const Segment& s : segments) total += std::hypot(s.b.x - s.a.x, s.b.y - s.a.y);
    const Float lo = std::clamp<Float>(from, 0, 1) * total, hi = std::clamp<Float>(to, 0, 1) * total;
    Float at = 0;
    bool drawing = false;
    for (const Segment& s : segments) {
        const Float len = std::hypot(s.b.x - s.a.x, s.b.y - s.a.y);
        const Float s0 = std::max(lo, at), s1 = std::min(hi, at + len);
        if (s1 > s0 && len > 0) {
            auto lerp = [&](Float t) { return Point{s.a.x + (s.b.x - s.a.x) * t, s.a.y + (s.b.y - s.a.y) * t}; };
            const Point p0 = lerp((s0 - at) / len), p1 = lerp((s1 - at) / len);
            if (!drawing || s.starts || s0 > at) out->moveTo(p0);
            out->lineTo(p1);
            drawing = true;
        } else {
            drawing = false;
        }
        at += len;
    }
    return out;
}

}  // namespace

void Layer::render(GraphicsContext& context) const {
    if (m_hidden || m_opacity <= 0) return;
    context.saveGState();
    // Drawn as the presentation shows it: a kept animation's last frame may stand in for the model transform.
    const Transform3D shown = presentationTransform(*this);
    if (shown == m_transform) {
        context.concatCTM(transformToSuperlayer());
    } else {
        const Float ax = m_bounds.origin.x + m_anchorPoint.x * m_bounds.width();
        const Float ay = m_bounds.origin.y + m_anchorPoint.y * m_bounds.height();
        context.concatCTM(AffineTransform::translation(-ax, -ay)
                              .concat(shown.affine())
                              .concat(AffineTransform::translation(m_position.x, m_position.y)));
    }
    renderBody(context);
    context.restoreGState();
}

void Layer::renderInContext(GraphicsContext& context) const {
    if (m_hidden || m_opacity <= 0) return;
    context.saveGState();
    context.translateCTM(-m_bounds.origin.x, -m_bounds.origin.y);
    renderBody(context);
    context.restoreGState();
}

void Layer::renderBody(GraphicsContext& context) const {
    const Rect bounds = m_bounds.standardized();
    const Float radius = std::clamp<Float>(m_cornerRadius, 0, std::min(bounds.width(), bounds.height()) / 2);
    // The shadows drawn here keep their blurred masks with the layer (the callers restore the state after).
    context.setShadowCache(&m_shadowMasks);

    // The shadow of the layer's shape: the shadow path, else the (rounded) bounds when something fills them.
    // Clipping to the bounds hides the shadow, as on the platform.
    if (m_shadowOpacity > 0 && m_shadowColor && !m_masksToBounds) {
        BezierPathPtr shape = m_shadowPath;
        if (!shape && (m_backgroundColor || m_contents)) shape = boundsShape(bounds, radius);
        if (!shape) {
            if (auto* s = dynamic_cast<const ShapeLayer*>(this); s && s->path()) shape = s->path();
        }
        if (shape) {
            context.saveGState();
            context.setShadow(m_shadowOffset, m_shadowRadius * 2,
                              m_shadowColor->withAlphaComponent(m_shadowColor->alpha() * m_shadowOpacity));
            context.fillPathWithColor(*shape, Color::clearColor());  // the shadow alone
            context.restoreGState();
        }
    }

    const bool grouped = m_opacity < 1;
    if (grouped) context.beginTransparencyLayer();
    if (m_mask) context.beginTransparencyLayer();
    context.saveGState();
    if (m_masksToBounds) context.clipToPath(*boundsShape(bounds, radius));
    if (m_backgroundColor) context.fillPathWithColor(*boundsShape(bounds, radius), m_backgroundColor);
    if (m_contents) {
        const Rect place = placeContents(bounds, m_contents->size(), m_contentsGravity);
        if (!place.isNull()) {
            context.saveGState();
            if (radius > 0) context.clipToPath(*boundsShape(bounds, radius));
            context.drawImage(*m_contents, place);
            context.restoreGState();
        }
    }
    if (auto d = delegate()) {
        context.saveGState();
        d->drawLayerInContext(const_cast<Layer&>(*this), context);
        context.restoreGState();
    }
    context.saveGState();
    drawOwnContent(context);
    context.restoreGState();

    // Sublayers by zPosition; equal ones keep their list order.
    std::vector<const Layer*> order;
    order.reserve(m_sublayers.size());
    for (const auto& l : m_sublayers) order.push_back(l.get());
    std::stable_sort(order.begin(), order.end(),
                     [](const Layer* a, const Layer* b) { return a->zPosition() < b->zPosition(); });
    for (const Layer* l : order) l->render(context);

    // The border lies inside the bounds, above the content and the sublayers.
    if (m_borderWidth > 0 && m_borderColor) {
        const Float w = std::min(m_borderWidth, std::min(bounds.width(), bounds.height()) / 2);
        const Rect inner = bounds.insetBy(w / 2, w / 2);
        if (!inner.isNull()) {
            auto border = boundsShape(inner, std::max<Float>(0, radius - w / 2));
            border->setLineWidth(w);
            context.saveGState();
            context.setStrokeColor(m_borderColor);
            context.strokePath(*border);
            context.restoreGState();
        }
    }
    context.restoreGState();
    if (m_mask) {
        const LayerPtr mask = m_mask;
        context.endTransparencyLayerWithMask([mask](GraphicsContext& c) { mask->render(c); });
    }
    if (grouped) context.endTransparencyLayer(m_opacity);
}

void Layer::drawOwnContent(GraphicsContext&) const {}

void ShapeLayer::drawOwnContent(GraphicsContext& context) const {
    if (!m_path) return;
    if (m_fillColor) {
        BezierPath fill = *m_path;
        fill.setUsesEvenOddFillRule(m_fillRule == FillRule::EvenOdd);
        context.fillPathWithColor(fill, m_fillColor);
    }
    if (m_strokeColor && m_lineWidth > 0 && m_strokeEnd > m_strokeStart) {
        const bool whole = m_strokeStart <= 0 && m_strokeEnd >= 1;
        BezierPath stroke = whole ? *m_path : *trimmedPath(*m_path, m_strokeStart, m_strokeEnd);
        stroke.setLineWidth(m_lineWidth);
        stroke.setLineCapStyle(m_lineCap);
        stroke.setLineJoinStyle(m_lineJoin);
        stroke.setLineDash(m_lineDashPattern, m_lineDashPhase);
        context.setStrokeColor(m_strokeColor);
        context.strokePath(stroke);
    }
}

void GradientLayer::drawOwnContent(GraphicsContext& context) const {
    if (m_colors.empty()) return;
    const Rect b = bounds().standardized();
    if (b.isEmpty()) return;
    context.clipToRect(b);
    auto at = [&](Point unit) { return Point{b.minX() + unit.x * b.width(), b.minY() + unit.y * b.height()}; };
    const unsigned extend = GradientDrawsBeforeStartLocation | GradientDrawsAfterEndLocation;
    if (m_type == GradientType::Axial) {
        context.drawLinearGradient(m_colors, m_locations, at(m_startPoint), at(m_endPoint), extend);
        return;
    }
    // Radial: an ellipse centred on the start point reaching the end point along each axis.
    const Point c = at(m_startPoint), e = at(m_endPoint);
    Float rx = std::fabs(e.x - c.x), ry = std::fabs(e.y - c.y);
    if (rx == 0) rx = ry;
    if (ry == 0) ry = rx;
    if (rx == 0) return;
    context.translateCTM(c.x, c.y);
    context.scaleCTM(rx, ry);
    context.drawRadialGradient(m_colors, m_locations, {0, 0}, 0, {0, 0}, 1, extend);
}

}  // namespace ui
