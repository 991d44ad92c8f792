// A path of lines and curves with the settings it is stroked with, as drawing code builds shapes:
//
//     auto path = ui::BezierPath::roundedRect(rect, 8);
//     path->setLineWidth(2);
//     context.fillPath(*path);  // or context.strokePath(*path)
//
// Coordinates are points in the drawing's own space (y grows downwards). Arcs and quadratic curves are kept as
// cubic curves. A path is a plain object with identity (shared by layers: ShapeLayer::setPath), held by
// BezierPathPtr; it is not locked: build it on one thread, then share it read-only.
#pragma once

#include <memory>
#include <vector>

#include "ui/Geometry.h"
#include "ui/Layer.h"

namespace ui {

class BezierPath;
using BezierPathPtr = std::shared_ptr<BezierPath>;

// The corners roundedRect rounds (a bit set).
enum RectCorner : unsigned {
    RectCornerTopLeft = 1,
    RectCornerTopRight = 2,
    RectCornerBottomLeft = 4,
    RectCornerBottomRight = 8,
    RectCornerAllCorners = 15,
};

class BezierPath {
public:
    enum class ElementType { MoveTo, LineTo, CurveTo, Close };
    struct Element {
        ElementType type;
        Point points[3];  // MoveTo/LineTo: [0]; CurveTo: control 1, control 2, end
    };

    static BezierPathPtr create() { return std::make_shared<BezierPath>(); }
    static BezierPathPtr rect(const Rect& r);
    static BezierPathPtr oval(const Rect& r);
    // Corners rounded by the radius (at most half the shorter side).
    static BezierPathPtr roundedRect(const Rect& r, Float cornerRadius);
    // Only the given corners rounded, by the radii (width, height), as the platform's per-corner rounded rect.
    static BezierPathPtr roundedRect(const Rect& r, unsigned corners, Size radii);
    // An arc about the centre from startAngle to endAngle (radians, 0 along +x); clockwise as seen on the screen.
    static BezierPathPtr arc(Point center, Float radius, Float startAngle, Float endAngle, bool clockwise);

    void moveTo(Point p);
    // The following operations start at the current point (the origin when there is none).
    void lineTo(Point p);
    void curveTo(Point end, Point control1, Point control2);
    void quadCurveTo(Point end, Point control);
    // Adds a line from the current point (when there is one) to the arc's start, then the arc.
    void addArc(Point center, Float radius, Float startAngle, Float endAngle, bool clockwise);
    void close();
    void append(const BezierPath& other);
    void removeAllPoints();
    // Applies the transform to every point.
    void applyTransform(const AffineTransform& t);

    const std::vector<Element>& elements() const { return m_elements; }
    bool isEmpty() const { return m_elements.empty(); }
    Point currentPoint() const { return m_current; }
    // The box of all points, control points included (the null rectangle for an empty path).
    Rect bounds() const;
    // Whether the point is inside the filled area (by the path's fill rule).
    bool containsPoint(Point p) const;

    // ---- Stroke and fill settings ----
    Float lineWidth() const { return m_lineWidth; }
    void setLineWidth(Float w) { m_lineWidth = w; }
    LineCap lineCapStyle() const { return m_lineCap; }
    void setLineCapStyle(LineCap c) { m_lineCap = c; }
    LineJoin lineJoinStyle() const { return m_lineJoin; }
    void setLineJoinStyle(LineJoin j) { m_lineJoin = j; }
    Float miterLimit() const { return m_miterLimit; }
    void setMiterLimit(Float m) { m_miterLimit = m; }
    const std::vector<Float>& lineDash() const { return m_dash; }
    Float lineDashPhase() const { return m_dashPhase; }
    void setLineDash(std::vector<Float> pattern, Float phase) { m_dash = std::move(pattern), m_dashPhase = phase; }
    bool usesEvenOddFillRule() const { return m_evenOdd; }
    void setUsesEvenOddFillRule(bool e) { m_evenOdd = e; }

private:
    std::vector<Element> m_elements;
    Point m_current;
    Point m_subpathStart;
    bool m_hasCurrent{false};
    Float m_lineWidth{1};
    LineCap m_lineCap{LineCap::Butt};
    LineJoin m_lineJoin{LineJoin::Miter};
    Float m_miterLimit{10};
    std::vector<Float> m_dash;
    Float m_dashPhase{0};
    bool m_evenOdd{false};
};

}  // namespace ui
