#include "ui/BezierPath.h"

#include <cairo.h>

#include <cmath>
#include <numbers>

#include "CairoSupport.h"

namespace ui {

namespace {
// The control-point distance of a quarter circle of radius 1 drawn as one cubic curve.
constexpr Float kKappa = 0.5522847498307936;
}  // namespace

BezierPathPtr BezierPath::rect(const Rect& r) {
    auto p = create();
    const Rect s = r.standardized();
    p->moveTo(s.origin);
    p->lineTo({s.maxX(), s.minY()});
    p->lineTo({s.maxX(), s.maxY()});
    p->lineTo({s.minX(), s.maxY()});
    p->close();
    return p;
}

BezierPathPtr BezierPath::oval(const Rect& r) {
    auto p = create();
    const Rect s = r.standardized();
    const Float rx = s.width() / 2, ry = s.height() / 2, cx = s.midX(), cy = s.midY();
    const Float kx = rx * kKappa, ky = ry * kKappa;
    p->moveTo({cx + rx, cy});
    p->curveTo({cx, cy + ry}, {cx + rx, cy + ky}, {cx + kx, cy + ry});
    p->curveTo({cx - rx, cy}, {cx - kx, cy + ry}, {cx - rx, cy + ky});
    p->curveTo({cx, cy - ry}, {cx - rx, cy - ky}, {cx - kx, cy - ry});
    p->curveTo({cx + rx, cy}, {cx + kx, cy - ry}, {cx + rx, cy - ky});
    p->close();
    return p;
}

BezierPathPtr BezierPath::roundedRect(const Rect& r, Float cornerRadius) {
    return roundedRect(r, RectCornerAllCorners, {cornerRadius, cornerRadius});
}

BezierPathPtr BezierPath::roundedRect(const Rect& r, unsigned corners, Size radii) {
    const Rect s = r.standardized();
    const Float rx = std::clamp<Float>(std::isfinite(radii.width) ? radii.width : 0, 0, s.width() / 2);
    const Float ry = std::clamp<Float>(std::isfinite(radii.height) ? radii.height : 0, 0, s.height() / 2);
    if (rx == 0 || ry == 0 || (corners & RectCornerAllCorners) == 0) return rect(s);
    auto p = create();
    const Float x0 = s.minX(), y0 = s.minY(), x1 = s.maxX(), y1 = s.maxY();
    const Float kx = rx * kKappa, ky = ry * kKappa;
    auto has = [&](unsigned c) { return (corners & c) != 0; };
    p->moveTo({x0 + (has(RectCornerTopLeft) ? rx : 0), y0});
    if (has(RectCornerTopRight)) {
        p->lineTo({x1 - rx, y0});
        p->curveTo({x1, y0 + ry}, {x1 - rx + kx, y0}, {x1, y0 + ry - ky});
    } else {
        p->lineTo({x1, y0});
    }
    if (has(RectCornerBottomRight)) {
        p->lineTo({x1, y1 - ry});
        p->curveTo({x1 - rx, y1}, {x1, y1 - ry + ky}, {x1 - rx + kx, y1});
    } else {
        p->lineTo({x1, y1});
    }
    if (has(RectCornerBottomLeft)) {
        p->lineTo({x0 + rx, y1});
        p->curveTo({x0, y1 - ry}, {x0 + rx - kx, y1}, {x0, y1 - ry + ky});
    } else {
        p->lineTo({x0, y1});
    }
    if (has(RectCornerTopLeft)) {
        p->lineTo({x0, y0 + ry});
        p->curveTo({x0 + rx, y0}, {x0, y0 + ry - ky}, {x0 + rx - kx, y0});
    }
    p->close();
    return p;
}

BezierPathPtr BezierPath::arc(Point center, Float radius, Float startAngle, Float endAngle, bool clockwise) {
    auto p = create();
    p->addArc(center, radius, startAngle, endAngle, clockwise);
    return p;
}

void BezierPath::moveTo(Point p) {
    m_elements.push_back({ElementType::MoveTo, {p, {}, {}}});
    m_current = m_subpathStart = p;
    m_hasCurrent = true;
}

void BezierPath::lineTo(Point p) {
    if (!m_hasCurrent) moveTo(m_current);
    m_elements.push_back({ElementType::LineTo, {p, {}, {}}});
    m_current = p;
}

void BezierPath::curveTo(Point end, Point control1, Point control2) {
    if (!m_hasCurrent) moveTo(m_current);
    m_elements.push_back({ElementType::CurveTo, {control1, control2, end}});
    m_current = end;
}

void BezierPath::quadCurveTo(Point end, Point control) {
    const Point s = m_current;
    const Point c1{s.x + 2.0 / 3.0 * (control.x - s.x), s.y + 2.0 / 3.0 * (control.y - s.y)};
    const Point c2{end.x + 2.0 / 3.0 * (control.x - end.x), end.y + 2.0 / 3.0 * (control.y - end.y)};
    curveTo(end, c1, c2);
}

void BezierPath::addArc(Point center, Float radius, Float startAngle, Float endAngle, bool clockwise) {
    if (!std::isfinite(radius) || !std::isfinite(startAngle) || !std::isfinite(endAngle)) return;
    radius = std::fabs(radius);
    // Clockwise on a y-down screen is increasing angle.
    Float sweep = endAngle - startAngle;
    if (clockwise) {
        while (sweep < 0) sweep += 2 * std::numbers::pi;
        if (sweep > 2 * std::numbers::pi) sweep = std::fmod(sweep, 2 * std::numbers::pi);
    } else {
        while (sweep > 0) sweep -= 2 * std::numbers::pi;
        if (sweep < -2 * std::numbers::pi) sweep = -std::fmod(-sweep, 2 * std::numbers::pi);
    }
    const Point start{center.x + radius * std::cos(startAngle), center.y + radius * std::sin(startAngle)};
    if (m_hasCurrent)
        lineTo(start);
    else
        moveTo(start);
    const int segments = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (std::numbers::pi / 2) - 1e-9)));
    const Float step = sweep / segments;
    const Float k = 4.0 / 3.0 * std::tan(step / 4);
    Float a = startAngle;
    for (int i = 0; i < segments; ++i) {
        const Float b = a + step;
        const Float ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
        curveTo({center.x + radius * cb, center.y + radius * sb},
                {center.x + radius * (ca - k * sa), center.y + radius * (sa + k * ca)},
                {center.x + radius * (cb + k * sb), center.y + radius * (sb - k * cb)});
        a = b;
    }
}

void BezierPath::close() {
    if (!m_hasCurrent) return;
    m_elements.push_back({ElementType::Close, {}});
    m_current = m_subpathStart;
}

void BezierPath::append(const BezierPath& other) {
    for (const Element& e : other.m_elements) m_elements.push_back(e);
    if (other.m_hasCurrent) {
        m_current = other.m_current;
        m_subpathStart = other.m_subpathStart;
        m_hasCurrent = true;
    }
}

void BezierPath::removeAllPoints() {
    m_elements.clear();
    m_current = m_subpathStart = {};
    m_hasCurrent = false;
}

void BezierPath::applyTransform(const AffineTransform& t) {
    for (Element& e : m_elements)
        for (Point& p : e.points) p = t.apply(p);
    m_current = t.apply(m_current);
    m_subpathStart = t.apply(m_subpathStart);
}

Rect BezierPath::bounds() const {
    bool any = false;
    Float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const Element& e : m_elements) {
        const int n = e.type == ElementType::CurveTo ? 3 : (e.type == ElementType::Close ? 0 : 1);
        for (int i = 0; i < n; ++i) {
            const Point& p = e.points[i];
            if (!any) {
                x0 = x1 = p.x, y0 = y1 = p.y, any = true;
            } else {
                x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
            }
        }
    }
    return any ? Rect(x0, y0, x1 - x0, y1 - y0) : Rect::null();
}

bool BezierPath::containsPoint(Point p) const {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(surface);
    detail::appendPath(cr, *this);
    cairo_set_fill_rule(cr, m_evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    const bool inside = cairo_in_fill(cr, p.x, p.y);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return inside;
}

}  // namespace ui
