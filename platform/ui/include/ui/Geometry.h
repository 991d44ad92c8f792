// Geometry of the user-interface stand-in: points, sizes, rectangles, edge insets, affine transforms and the few
// 3D transforms views and layers use.
//
// Plain values in points (doubles), with the platform's conventions: the origin is top-left, y grows downwards,
// a rectangle with a negative size is standardised by the operations that read it, and the null rectangle (an
// infinite origin) is what an empty intersection answers. Positive rotation angles turn clockwise on the screen.
// Copy freely; no state is shared, so every operation is safe from any thread.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace ui {

using Float = double;

struct Point {
    Float x{0};
    Float y{0};
    bool operator==(const Point&) const = default;
};

struct Size {
    Float width{0};
    Float height{0};
    bool operator==(const Size&) const = default;
};

struct EdgeInsets {
    Float top{0};
    Float left{0};
    Float bottom{0};
    Float right{0};
    bool operator==(const EdgeInsets&) const = default;
};

struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(Point o, Size s) : origin(o), size(s) {}
    constexpr Rect(Float x, Float y, Float w, Float h) : origin{x, y}, size{w, h} {}
    bool operator==(const Rect&) const = default;

    // The null rectangle: what an empty intersection answers; it contains nothing and unions as nothing.
    static Rect null() {
        const Float inf = std::numeric_limits<Float>::infinity();
        return Rect(inf, inf, 0, 0);
    }
    bool isNull() const { return std::isinf(origin.x) || std::isinf(origin.y); }
    // True for the null rectangle and for a zero width or height.
    bool isEmpty() const { return isNull() || size.width == 0 || size.height == 0; }

    // The same rectangle with a non-negative size.
    Rect standardized() const {
        Rect r = *this;
        if (r.size.width < 0) {
            r.origin.x += r.size.width;
            r.size.width = -r.size.width;
        }
        if (r.size.height < 0) {
            r.origin.y += r.size.height;
            r.size.height = -r.size.height;
        }
        return r;
    }
    Float minX() const { return standardized().origin.x; }
    Float minY() const { return standardized().origin.y; }
    Float maxX() const { return minX() + std::fabs(size.width); }
    Float maxY() const { return minY() + std::fabs(size.height); }
    Float midX() const { return minX() + std::fabs(size.width) / 2; }
    Float midY() const { return minY() + std::fabs(size.height) / 2; }
    Float width() const { return std::fabs(size.width); }
    Float height() const { return std::fabs(size.height); }
    Point center() const { return {midX(), midY()}; }

    // Whether the point lies inside: the minimum edges count as inside, the maximum edges do not.
    bool contains(Point p) const {
        if (isNull()) return false;
        return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
    }
    bool contains(const Rect& r) const {
        if (isNull() || r.isNull()) return false;
        return r.minX() >= minX() && r.maxX() <= maxX() && r.minY() >= minY() && r.maxY() <= maxY();
    }
    bool intersects(const Rect& r) const { return !intersection(r).isNull(); }
    // The common part, or the null rectangle when they do not overlap (touching edges give a zero-size result).
    Rect intersection(const Rect& r) const {
        if (isNull() || r.isNull()) return null();
        const Float x0 = std::max(minX(), r.minX()), y0 = std::max(minY(), r.minY());
        const Float x1 = std::min(maxX(), r.maxX()), y1 = std::min(maxY(), r.maxY());
        if (x1 < x0 || y1 < y0) return null();
        return Rect(x0, y0, x1 - x0, y1 - y0);
    }
    // The smallest rectangle holding both; the null rectangle counts as nothing.
    Rect unionWith(const Rect& r) const {
        if (isNull()) return r.standardized();
        if (r.isNull()) return standardized();
        const Float x0 = std::min(minX(), r.minX()), y0 = std::min(minY(), r.minY());
        const Float x1 = std::max(maxX(), r.maxX()), y1 = std::max(maxY(), r.maxY());
        return Rect(x0, y0, x1 - x0, y1 - y0);
    }
    // Moved inwards by dx on the left and right and dy at the top and bottom (outwards for negative values).
    Rect insetBy(Float dx, Float dy) const {
        Rect r = standardized();
        r.origin.x += dx;
        r.origin.y += dy;
        r.size.width -= 2 * dx;
        r.size.height -= 2 * dy;
        if (r.size.width < 0 || r.size.height < 0) return null();
        return r;
    }
    Rect offsetBy(Float dx, Float dy) const { return Rect(origin.x + dx, origin.y + dy, size.width, size.height); }
    // The smallest rectangle with whole-number edges that holds this one.
    Rect integral() const {
        if (isNull()) return *this;
        const Float x0 = std::floor(minX()), y0 = std::floor(minY());
        return Rect(x0, y0, std::ceil(maxX()) - x0, std::ceil(maxY()) - y0);
    }
};

// The rectangle moved inwards by the insets.
inline Rect insetRect(const Rect& r, const EdgeInsets& in) {
    return Rect(r.origin.x + in.left, r.origin.y + in.top, r.size.width - in.left - in.right,
                r.size.height - in.top - in.bottom);
}

// An affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    Float a{1}, b{0}, c{0}, d{1}, tx{0}, ty{0};
    bool operator==(const AffineTransform&) const = default;

    static AffineTransform identity() { return {}; }
    static AffineTransform translation(Float x, Float y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform scale(Float sx, Float sy) { return {sx, 0, 0, sy, 0, 0}; }
    // A rotation by the angle in radians (clockwise on the screen, where y grows downwards).
    static AffineTransform rotation(Float angle) {
        const Float cs = std::cos(angle), sn = std::sin(angle);
        return {cs, sn, -sn, cs, 0, 0};
    }
    bool isIdentity() const { return *this == AffineTransform{}; }

    // This transform followed by `t`.
    AffineTransform concat(const AffineTransform& t) const {
        return {a * t.a + b * t.c,         a * t.b + b * t.d,         c * t.a + d * t.c,
                c * t.b + d * t.d,         tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
    }
    // `t` applied first, then this one's own translation/scale/rotation on top, as the platform's
    // translate/scale/rotate helpers compose.
    AffineTransform translated(Float x, Float y) const { return translation(x, y).concat(*this); }
    AffineTransform scaled(Float sx, Float sy) const { return scale(sx, sy).concat(*this); }
    AffineTransform rotated(Float angle) const { return rotation(angle).concat(*this); }

    // The inverse; a transform that cannot be inverted answers itself unchanged, as the platform does.
    AffineTransform inverted() const {
        const Float det = a * d - b * c;
        if (det == 0) return *this;
        return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
    }
    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Size apply(Size s) const { return {a * s.width + c * s.height, b * s.width + d * s.height}; }
    // The bounding box of the transformed rectangle.
    Rect apply(const Rect& r) const {
        if (r.isNull()) return r;
        const Point p[4] = {apply(Point{r.minX(), r.minY()}), apply(Point{r.maxX(), r.minY()}),
                            apply(Point{r.minX(), r.maxY()}), apply(Point{r.maxX(), r.maxY()})};
        Float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
        for (const Point& q : p) {
            x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
        }
        return Rect(x0, y0, x1 - x0, y1 - y0);
    }
};

// A 4x4 transform of layers, row-vector convention like the platform's (m41..m43 translate). Only what views and
// layers use: identity, scale, rotation about z, translation, perspective (m34), and the affine part.
struct Transform3D {
    Float m11{1}, m12{0}, m13{0}, m14{0};
    Float m21{0}, m22{1}, m23{0}, m24{0};
    Float m31{0}, m32{0}, m33{1}, m34{0};
    Float m41{0}, m42{0}, m43{0}, m44{1};
    bool operator==(const Transform3D&) const = default;

    static Transform3D identity() { return {}; }
    static Transform3D makeScale(Float sx, Float sy, Float sz) {
        Transform3D t;
        t.m11 = sx, t.m22 = sy, t.m33 = sz;
        return t;
    }
    static Transform3D makeTranslation(Float x, Float y, Float z) {
        Transform3D t;
        t.m41 = x, t.m42 = y, t.m43 = z;
        return t;
    }
    // A rotation by the angle (radians) about the axis (x, y, z), normalised; a zero axis gives identity.
    static Transform3D makeRotation(Float angle, Float x, Float y, Float z) {
        const Float len = std::sqrt(x * x + y * y + z * z);
        if (len == 0) return {};
        x /= len, y /= len, z /= len;
        const Float c = std::cos(angle), s = std::sin(angle), t = 1 - c;
        Transform3D r;
        r.m11 = t * x * x + c, r.m12 = t * x * y + s * z, r.m13 = t * x * z - s * y;
        r.m21 = t * x * y - s * z, r.m22 = t * y * y + c, r.m23 = t * y * z + s * x;
        r.m31 = t * x * z + s * y, r.m32 = t * y * z - s * x, r.m33 = t * z * z + c;
        return r;
    }
    static Transform3D fromAffine(const AffineTransform& a) {
        Transform3D t;
        t.m11 = a.a, t.m12 = a.b, t.m21 = a.c, t.m22 = a.d, t.m41 = a.tx, t.m42 = a.ty;
        return t;
    }
    bool isIdentity() const { return *this == Transform3D{}; }
    // Whether it is a plain 2D affine transform (what drawing can apply exactly).
    bool isAffine() const {
        return m13 == 0 && m14 == 0 && m23 == 0 && m24 == 0 && m31 == 0 && m32 == 0 && m33 == 1 && m34 == 0 &&
               m43 == 0 && m44 == 1;
    }
    // The 2D part, as drawing applies it (perspective and depth dropped).
    AffineTransform affine() const { return {m11, m12, m21, m22, m41, m42}; }
    // This transform followed by `b`.
    Transform3D concat(const Transform3D& b) const {
        const Float A[4][4] = {{m11, m12, m13, m14}, {m21, m22, m23, m24}, {m31, m32, m33, m34}, {m41, m42, m43, m44}};
        const Float B[4][4] = {{b.m11, b.m12, b.m13, b.m14},
                               {b.m21, b.m22, b.m23, b.m24},
                               {b.m31, b.m32, b.m33, b.m34},
                               {b.m41, b.m42, b.m43, b.m44}};
        Float R[4][4] = {};
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                for (int k = 0; k < 4; ++k) R[i][j] += A[i][k] * B[k][j];
        return {R[0][0], R[0][1], R[0][2], R[0][3], R[1][0], R[1][1], R[1][2], R[1][3],
                R[2][0], R[2][1], R[2][2], R[2][3], R[3][0], R[3][1], R[3][2], R[3][3]};
    }
};

// "{x, y}", "{w, h}", "{{x, y}, {w, h}}", "{top, left, bottom, right}", as the platform prints them.
std::string toString(Point p);
std::string toString(Size s);
std::string toString(const Rect& r);
std::string toString(const EdgeInsets& e);

}  // namespace ui
