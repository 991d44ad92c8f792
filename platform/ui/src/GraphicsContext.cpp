#include "ui/GraphicsContext.h"

#include <cairo.h>

#include <atomic>
#include <cmath>

#include "CairoSupport.h"

namespace ui {

// Blurred masks by what determines their pixels (see withShadow), the most recently used first.
class ShadowMaskCache {
public:
    ShadowMaskCache() = default;
    ShadowMaskCache(const ShadowMaskCache&) = delete;
    ShadowMaskCache& operator=(const ShadowMaskCache&) = delete;
    ~ShadowMaskCache() {
        for (Entry& e : m_entries) cairo_surface_destroy(e.mask);
    }

    // The mask kept under the key (still owned by the cache), or null.
    cairo_surface_t* find(const std::vector<double>& key) {
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i].key != key) continue;
            std::rotate(m_entries.begin(), m_entries.begin() + static_cast<std::ptrdiff_t>(i),
                        m_entries.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            return m_entries.front().mask;
        }
        return nullptr;
    }

    // Keeps a reference to the mask under the key, letting the least recently used go beyond the limits.
    void keep(std::vector<double> key, cairo_surface_t* mask, double pixels) {
        if (pixels > kMaxPixels) return;
        m_entries.insert(m_entries.begin(), Entry{std::move(key), cairo_surface_reference(mask), pixels});
        double total = 0;
        std::size_t kept = 0;
        while (kept < m_entries.size() && kept < kMaxEntries && total + m_entries[kept].pixels <= kMaxPixels) {
            total += m_entries[kept].pixels;
            ++kept;
        }
        for (std::size_t i = kept; i < m_entries.size(); ++i) cairo_surface_destroy(m_entries[i].mask);
        m_entries.resize(kept);
    }

private:
    // A layer draws its own shadow and seldom more (a control's knob, a panel's edge): a few masks, at most about
    // a tablet screen of pixels (one byte each) in all.
    static constexpr std::size_t kMaxEntries = 4;
    static constexpr double kMaxPixels = 4'000'000;
    struct Entry {
        std::vector<double> key;
        cairo_surface_t* mask;
        double pixels;
    };
    std::vector<Entry> m_entries;
};

struct GraphicsContext::State {
    ColorPtr fill{Color::blackColor()};
    ColorPtr stroke{Color::blackColor()};
    Float lineWidth{1};
    LineCap lineCap{LineCap::Butt};
    LineJoin lineJoin{LineJoin::Miter};
    Float miterLimit{10};
    std::vector<Float> dash;
    Float dashPhase{0};
    Float alpha{1};
    BlendMode blend{BlendMode::Normal};
    Size shadowOffset;
    Float shadowBlur{0};
    ColorPtr shadowColor;
    std::shared_ptr<ShadowMaskCache>* shadowCache{nullptr};
};

// ---- Cairo bridges (CairoSupport.h) ----
namespace detail {

void appendPath(cairo_t* cr, const BezierPath& path) {
    for (const BezierPath::Element& e : path.elements()) {
        switch (e.type) {
            case BezierPath::ElementType::MoveTo:
                cairo_move_to(cr, e.points[0].x, e.points[0].y);
                break;
            case BezierPath::ElementType::LineTo:
                cairo_line_to(cr, e.points[0].x, e.points[0].y);
                break;
            case BezierPath::ElementType::CurveTo:
                cairo_curve_to(cr, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x,
                               e.points[2].y);
                break;
            case BezierPath::ElementType::Close:
                cairo_close_path(cr);
                break;
        }
    }
}

cairo_surface_t* surfaceForImage(const Image& image) {
    auto* bytes = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(image.pixels().data()));
    return cairo_image_surface_create_for_data(bytes, CAIRO_FORMAT_ARGB32, image.pixelWidth(), image.pixelHeight(),
                                               image.pixelWidth() * 4);
}

cairo_matrix_t toCairo(const AffineTransform& t) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    return m;
}

AffineTransform fromCairo(const cairo_matrix_t& m) { return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0}; }

cairo_line_cap_t toCairo(LineCap cap) {
    switch (cap) {
        case LineCap::Butt:
            return CAIRO_LINE_CAP_BUTT;
        case LineCap::Round:
            return CAIRO_LINE_CAP_ROUND;
        case LineCap::Square:
            return CAIRO_LINE_CAP_SQUARE;
    }
    return CAIRO_LINE_CAP_BUTT;
}

cairo_line_join_t toCairo(LineJoin join) {
    switch (join) {
        case LineJoin::Miter:
            return CAIRO_LINE_JOIN_MITER;
        case LineJoin::Round:
            return CAIRO_LINE_JOIN_ROUND;
        case LineJoin::Bevel:
            return CAIRO_LINE_JOIN_BEVEL;
    }
    return CAIRO_LINE_JOIN_MITER;
}

}  // namespace detail

namespace {

thread_local std::vector<GraphicsContext*> t_contextStack;

// Blend modes whose result may be less opaque than what was there (they copy, cut out or keep only part).
bool lowersAlpha(BlendMode mode) {
    switch (mode) {
        case BlendMode::Clear:
        case BlendMode::Copy:
        case BlendMode::SourceIn:
        case BlendMode::DestinationOut:
        case BlendMode::DestinationIn:
            return true;
        default:
            return false;
    }
}

cairo_operator_t toCairo(BlendMode mode) {
    switch (mode) {
        case BlendMode::Normal:
            return CAIRO_OPERATOR_OVER;
        case BlendMode::Multiply:
            return CAIRO_OPERATOR_MULTIPLY;
        case BlendMode::Screen:
            return CAIRO_OPERATOR_SCREEN;
        case BlendMode::Overlay:
            return CAIRO_OPERATOR_OVERLAY;
        case BlendMode::Darken:
            return CAIRO_OPERATOR_DARKEN;
        case BlendMode::Lighten:
            return CAIRO_OPERATOR_LIGHTEN;
        case BlendMode::Clear:
            return CAIRO_OPERATOR_CLEAR;
        case BlendMode::Copy:
            return CAIRO_OPERATOR_SOURCE;
        case BlendMode::SourceIn:
            return CAIRO_OPERATOR_IN;
        case BlendMode::SourceAtop:
            return CAIRO_OPERATOR_ATOP;
        case BlendMode::DestinationOut:
            return CAIRO_OPERATOR_DEST_OUT;
        case BlendMode::DestinationIn:
            return CAIRO_OPERATOR_DEST_IN;
    }
    return CAIRO_OPERATOR_OVER;
}

bool finite(const Rect& r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height);
}

std::atomic<std::uint64_t> g_shadowBlurs{0};

// The radius of each of the box blurs that approximate a Gaussian of the deviation sigma; 0 for no blur.
int boxRadius(Float sigma) {
    if (sigma < 0.5) return 0;
    return std::max(1, static_cast<int>(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
}

// Three box blurs in each direction approximate a Gaussian of the deviation sigma (in pixels) on an A8 bitmap.
void blurAlpha(cairo_surface_t* surface, Float sigma) {
    if (sigma < 0.5) return;
    g_shadowBlurs.fetch_add(1, std::memory_order_relaxed);
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const int r = boxRadius(sigma);
    std::vector<unsigned char> line(std::max(w, h));
    auto pass = [&](unsigned char* base, int n, int step) {
        for (int i = 0; i < n; ++i) line[i] = base[i * step];
        int sum = 0;
        for (int i = -r; i <= r; ++i) sum += (i >= 0 && i < n) ? line[i] : 0;
        for (int i = 0; i < n; ++i) {
            base[i * step] = static_cast<unsigned char>(sum / (2 * r + 1));
            const int out = i - r, in = i + r + 1;
            if (out >= 0) sum -= line[out];
            if (in < n) sum += line[in];
        }
    };
    for (int k = 0; k < 3; ++k) {
        for (int y = 0; y < h; ++y) pass(data + y * stride, w, 1);
        for (int x = 0; x < w; ++x) pass(data + x, h, stride);
    }
    cairo_surface_mark_dirty(surface);
}

}  // namespace

GraphicsContext::GraphicsContext(_cairo* cairo) : m_cr(cairo) {
    m_states.emplace_back();
    cairo_reference(m_cr);
}

GraphicsContext::~GraphicsContext() {
    // Leaves the Cairo context as it was handed over.
    while (m_states.size() > 1) restoreGState();
    cairo_destroy(m_cr);
}

GraphicsContext* GraphicsContext::currentContext() { return t_contextStack.empty() ? nullptr : t_contextStack.back(); }
void GraphicsContext::pushContext(GraphicsContext& context) { t_contextStack.push_back(&context); }
void GraphicsContext::popContext() {
    if (!t_contextStack.empty()) t_contextStack.pop_back();
}

GraphicsContext::State& GraphicsContext::state() { return m_states.back(); }
const GraphicsContext::State& GraphicsContext::state() const { return m_states.back(); }

void GraphicsContext::saveGState() {
    cairo_save(m_cr);
    m_states.push_back(m_states.back());
}

void GraphicsContext::restoreGState() {
    if (m_states.size() <= 1) return;
    cairo_restore(m_cr);
    m_states.pop_back();
}

void GraphicsContext::translateCTM(Float x, Float y) { cairo_translate(m_cr, x, y); }
void GraphicsContext::scaleCTM(Float sx, Float sy) {
    if (sx == 0 || sy == 0 || !std::isfinite(sx) || !std::isfinite(sy)) return;  // Cairo would enter an error state
    cairo_scale(m_cr, sx, sy);
}
void GraphicsContext::rotateCTM(Float angle) { cairo_rotate(m_cr, angle); }
void GraphicsContext::concatCTM(const AffineTransform& t) {
    if (t.a * t.d - t.b * t.c == 0) return;  // not invertible: nothing drawn would be visible anyway
    cairo_matrix_t m = detail::toCairo(t);
    cairo_transform(m_cr, &m);
}
AffineTransform GraphicsContext::getCTM() const {
    cairo_matrix_t m;
    cairo_get_matrix(m_cr, &m);
    return detail::fromCairo(m);
}
Float GraphicsContext::deviceScale() const {
    const AffineTransform t = getCTM();
    return std::sqrt(std::fabs(t.a * t.d - t.b * t.c));
}

bool GraphicsContext::isPdfContext() const {
    cairo_surface_t* target = cairo_get_target(m_cr);
    return target && cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_PDF;
}

void GraphicsContext::setFillColor(ColorPtr color) { state().fill = std::move(color); }
void GraphicsContext::setStrokeColor(ColorPtr color) { state().stroke = std::move(color); }
const ColorPtr& GraphicsContext::fillColor() const { return state().fill; }
const ColorPtr& GraphicsContext::strokeColor() const { return state().stroke; }
void GraphicsContext::setLineWidth(Float width) { state().lineWidth = width; }
void GraphicsContext::setLineCap(LineCap cap) { state().lineCap = cap; }
void GraphicsContext::setLineJoin(LineJoin join) { state().lineJoin = join; }
void GraphicsContext::setMiterLimit(Float limit) { state().miterLimit = limit; }
void GraphicsContext::setLineDash(Float phase, const std::vector<Float>& lengths) {
    state().dash = lengths;
    state().dashPhase = phase;
}
void GraphicsContext::setAlpha(Float alpha) {
    state().alpha = std::clamp<Float>(std::isfinite(alpha) ? alpha : 1, 0, 1);
}
Float GraphicsContext::alpha() const { return state().alpha; }
void GraphicsContext::setBlendMode(BlendMode mode) {
    state().blend = mode;
    if (lowersAlpha(mode)) m_mayHaveLoweredAlpha = true;
}
void GraphicsContext::setShadow(Size offset, Float blur, ColorPtr color) {
    state().shadowOffset = offset;
    state().shadowBlur = std::max<Float>(0, std::isfinite(blur) ? blur : 0);
    state().shadowColor = std::move(color);
}

void GraphicsContext::setShadowCache(std::shared_ptr<ShadowMaskCache>* slot) { state().shadowCache = slot; }

std::uint64_t GraphicsContext::shadowBlurCount() { return g_shadowBlurs.load(std::memory_order_relaxed); }

void GraphicsContext::setPartialDrawing(const Rect& box, Float margin, Size bitmap) {
    m_partialBox = box;
    m_partialMargin = margin;
    m_bitmapSize = bitmap;
}

void GraphicsContext::setSource(const ColorPtr& color) {
    const Float a = state().alpha;
    if (color->pattern()) {
        const Image& image = *color->pattern();
        cairo_surface_t* surface = detail::surfaceForImage(image);
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
        cairo_matrix_t m;
        cairo_matrix_init_scale(&m, image.scale(), image.scale());  // points -> pixels of the tile
        cairo_pattern_set_matrix(pattern, &m);
        cairo_set_source(m_cr, pattern);
        cairo_pattern_destroy(pattern);
        cairo_surface_destroy(surface);
        return;
    }
    cairo_set_source_rgba(m_cr, color->red(), color->green(), color->blue(), color->alpha() * a);
}

template <class Shape>
void GraphicsContext::withShadow(const std::vector<double>& signature, Shape&& shape) {
    const State& s = state();
    if (!s.shadowColor || s.shadowColor->alpha() == 0 || s.alpha == 0) return;
    cairo_matrix_t ctm;
    cairo_get_matrix(m_cr, &ctm);
    const AffineTransform t = detail::fromCairo(ctm);
    const Float scale = deviceScale();
    const Float sigma = s.shadowBlur * scale / 2;
    // The area the shadow may reach, in device pixels: the clip's box (what can be seen at all), cut to the shape's
    // own box grown by the blur's reach. The blur costs in proportion to the area: a small view's shadow blurred
    // over the whole window's clip took a large part of every frame.
    double x0, y0, x1, y1;
    cairo_clip_extents(m_cr, &x0, &y0, &x1, &y1);
    Rect device = t.apply(Rect(x0, y0, x1 - x0, y1 - y0)).integral();
    // A partial drawing's box is no edge of the drawing: where the clip ends at it, the shadow goes on to the
    // bitmap's edge (or to where its reach ends) as in a whole drawing. The pixels in the regions, a margin inside
    // the box, are the same either way as long as the blur reaches less far than the margin.
    Rect widened = device;
    if (!m_partialBox.isNull() && 3 * boxRadius(sigma) + 2 < m_partialMargin) {
        const Rect& box = m_partialBox;
        Float minX = widened.minX(), minY = widened.minY(), maxX = widened.maxX(), maxY = widened.maxY();
        if (box.minX() > 0 && minX <= box.minX() + 1) minX = 0;
        if (box.minY() > 0 && minY <= box.minY() + 1) minY = 0;
        if (box.maxX() < m_bitmapSize.width && maxX >= box.maxX() - 1) maxX = m_bitmapSize.width;
        if (box.maxY() < m_bitmapSize.height && maxY >= box.maxY() - 1) maxY = m_bitmapSize.height;
        widened = Rect(minX, minY, maxX - minX, maxY - minY);
    }
    {
        cairo_surface_t* probe = cairo_recording_surface_create(CAIRO_CONTENT_ALPHA, nullptr);
        cairo_t* pc = cairo_create(probe);
        cairo_transform(pc, &ctm);
        cairo_translate(pc, s.shadowOffset.width, s.shadowOffset.height);
        shape(pc);
        cairo_destroy(pc);
        double ix, iy, iw, ih;
        cairo_recording_surface_ink_extents(probe, &ix, &iy, &iw, &ih);
        cairo_surface_destroy(probe);
        if (iw <= 0 || ih <= 0) return;
        const Float reach = 3 * std::ceil(sigma) + 2;
        const Rect reached = Rect(ix - reach, iy - reach, iw + 2 * reach, ih + 2 * reach).integral();
        device = device.intersection(reached);
        widened = widened.intersection(reached);
    }
    constexpr Float kMaxShadowPixels = 16'000'000;
    if (!widened.isEmpty() && finite(widened) && widened.width() * widened.height() <= kMaxShadowPixels) {
        device = widened;
    }
    if (device.isEmpty() || !finite(device) || device.width() * device.height() > kMaxShadowPixels) return;
    // The mask's pixels follow from the shape, the transform from user space to the mask (its linear part, and its
    // translation less the mask's whole-pixel origin, as Cairo composes them below), the offset, the blur and the
    // mask's size: a layer moved by whole pixels, or fading, finds its mask again.
    std::vector<double> key;
    cairo_surface_t* mask = nullptr;
    if (s.shadowCache) {
        key = signature;
        key.insert(key.end(),
                   {sigma, ctm.xx, ctm.yx, ctm.xy, ctm.yy, ctm.x0 + -device.origin.x, ctm.y0 + -device.origin.y,
                    s.shadowOffset.width, s.shadowOffset.height, device.width(), device.height()});
        if (*s.shadowCache) mask = (*s.shadowCache)->find(key);
        if (mask) cairo_surface_reference(mask);
    }
    if (!mask) {
        mask = cairo_image_surface_create(CAIRO_FORMAT_A8, static_cast<int>(device.width()),
                                          static_cast<int>(device.height()));
        cairo_t* mc = cairo_create(mask);
        cairo_translate(mc, -device.origin.x, -device.origin.y);
        cairo_transform(mc, &ctm);
        cairo_translate(mc, s.shadowOffset.width, s.shadowOffset.height);
        cairo_set_source_rgba(mc, 0, 0, 0, 1);
        shape(mc);
        cairo_destroy(mc);
        blurAlpha(mask, sigma);
        if (s.shadowCache) {
            if (!*s.shadowCache) *s.shadowCache = std::make_shared<ShadowMaskCache>();
            (*s.shadowCache)->keep(std::move(key), mask, device.width() * device.height());
        }
    }
    cairo_save(m_cr);
    cairo_identity_matrix(m_cr);
    cairo_set_operator(m_cr, toCairo(s.blend));
    const ColorPtr& c = s.shadowColor;
    cairo_set_source_rgba(m_cr, c->red(), c->green(), c->blue(), c->alpha() * s.alpha);
    cairo_mask_surface(m_cr, mask, device.origin.x, device.origin.y);
    cairo_restore(m_cr);
    cairo_surface_destroy(mask);
}

namespace {
// What a path paints in user space, for the signature of its shadow: the kind of painting, its settings, then
// every element with its points.
void appendElements(std::vector<double>& out, const BezierPath& path) {
    for (const BezierPath::Element& e : path.elements()) {
        out.push_back(static_cast<double>(e.type));
        const int points = e.type == BezierPath::ElementType::CurveTo ? 3
                           : e.type == BezierPath::ElementType::Close ? 0
                                                                      : 1;
        for (int i = 0; i < points; ++i) out.insert(out.end(), {e.points[i].x, e.points[i].y});
    }
}
enum ShadowShapeKind { kFilledPath = 1, kStrokedPath = 2, kFilledRect = 3 };
}  // namespace

void GraphicsContext::fillPathWithColor(const BezierPath& path, const ColorPtr& color) {
    if (!color) return;
    const cairo_fill_rule_t rule = path.usesEvenOddFillRule() ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING;
    std::vector<double> signature;
    if (state().shadowCache && state().shadowColor) {
        signature = {kFilledPath, static_cast<double>(rule)};
        appendElements(signature, path);
    }
    withShadow(signature, [&](cairo_t* cr) {
        detail::appendPath(cr, path);
        cairo_set_fill_rule(cr, rule);
        cairo_fill(cr);
    });
    cairo_save(m_cr);
    cairo_new_path(m_cr);
    detail::appendPath(m_cr, path);
    cairo_set_fill_rule(m_cr, rule);
    cairo_set_operator(m_cr, toCairo(state().blend));
    if (color->pattern() && state().alpha < 1) {
        cairo_clip(m_cr);
        cairo_push_group(m_cr);
        setSource(color);
        cairo_paint(m_cr);
        cairo_pop_group_to_source(m_cr);
        cairo_paint_with_alpha(m_cr, state().alpha);
    } else {
        setSource(color);
        cairo_fill(m_cr);
    }
    cairo_restore(m_cr);
}

void GraphicsContext::fillPath(const BezierPath& path) { fillPathWithColor(path, state().fill); }

void GraphicsContext::strokePath(const BezierPath& path) {
    const ColorPtr color = state().stroke;
    if (!color || path.lineWidth() <= 0) return;
    auto applyLine = [&](cairo_t* cr) {
        cairo_set_line_width(cr, path.lineWidth());
        cairo_set_line_cap(cr, detail::toCairo(path.lineCapStyle()));
        cairo_set_line_join(cr, detail::toCairo(path.lineJoinStyle()));
        cairo_set_miter_limit(cr, path.miterLimit());
        const auto& dash = path.lineDash();
        bool usable = !dash.empty();
        for (Float d : dash) usable = usable && d >= 0 && std::isfinite(d);
        if (usable) cairo_set_dash(cr, dash.data(), static_cast<int>(dash.size()), path.lineDashPhase());
    };
    std::vector<double> signature;
    if (state().shadowCache && state().shadowColor) {
        signature = {kStrokedPath,
                     path.lineWidth(),
                     static_cast<double>(path.lineCapStyle()),
                     static_cast<double>(path.lineJoinStyle()),
                     path.miterLimit(),
                     path.lineDashPhase(),
                     static_cast<double>(path.lineDash().size())};
        signature.insert(signature.end(), path.lineDash().begin(), path.lineDash().end());
        appendElements(signature, path);
    }
    withShadow(signature, [&](cairo_t* cr) {
        detail::appendPath(cr, path);
        applyLine(cr);
        cairo_stroke(cr);
    });
    cairo_save(m_cr);
    cairo_new_path(m_cr);
    detail::appendPath(m_cr, path);
    applyLine(m_cr);
    cairo_set_operator(m_cr, toCairo(state().blend));
    setSource(color);
    cairo_stroke(m_cr);
    cairo_restore(m_cr);
}

namespace {
// A path carrying the context's own line settings.
BezierPathPtr withLine(BezierPathPtr path, Float width, LineCap cap, LineJoin join, Float miter,
                       const std::vector<Float>& dash, Float phase) {
    path->setLineWidth(width);
    path->setLineCapStyle(cap);
    path->setLineJoinStyle(join);
    path->setMiterLimit(miter);
    path->setLineDash(dash, phase);
    return path;
}
}  // namespace

void GraphicsContext::fillRect(const Rect& r) {
    if (finite(r)) fillPath(*BezierPath::rect(r));
}
void GraphicsContext::strokeRect(const Rect& r) {
    if (!finite(r)) return;
    const State& s = state();
    strokePath(*withLine(BezierPath::rect(r), s.lineWidth, s.lineCap, s.lineJoin, s.miterLimit, s.dash, s.dashPhase));
}
void GraphicsContext::clearRect(const Rect& r) {
    if (!finite(r)) return;
    m_mayHaveLoweredAlpha = true;
    cairo_save(m_cr);
    cairo_rectangle(m_cr, r.minX(), r.minY(), r.width(), r.height());
    cairo_set_operator(m_cr, CAIRO_OPERATOR_CLEAR);
    cairo_fill(m_cr);
    cairo_restore(m_cr);
}
void GraphicsContext::fillEllipse(const Rect& r) {
    if (finite(r)) fillPath(*BezierPath::oval(r));
}
void GraphicsContext::strokeEllipse(const Rect& r) {
    if (!finite(r)) return;
    const State& s = state();
    strokePath(*withLine(BezierPath::oval(r), s.lineWidth, s.lineCap, s.lineJoin, s.miterLimit, s.dash, s.dashPhase));
}

void GraphicsContext::clipToRect(const Rect& r) {
    if (!finite(r)) return;
    cairo_new_path(m_cr);
    cairo_rectangle(m_cr, r.minX(), r.minY(), r.width(), r.height());
    cairo_clip(m_cr);
}

void GraphicsContext::clipToPath(const BezierPath& path) {
    cairo_new_path(m_cr);
    detail::appendPath(m_cr, path);
    cairo_set_fill_rule(m_cr, path.usesEvenOddFillRule() ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_clip(m_cr);
}

Rect GraphicsContext::clipBoundingBox() const {
    double x0, y0, x1, y1;
    cairo_clip_extents(m_cr, &x0, &y0, &x1, &y1);
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

void GraphicsContext::drawImagePart(const Image& image, const Rect& src, const Rect& dst, const ColorPtr& tint) {
    if (src.width() <= 0 || src.height() <= 0 || dst.width() <= 0 || dst.height() <= 0) return;
    const Float scale = image.scale();
    cairo_surface_t* whole = detail::surfaceForImage(image);
    // A sub-surface keeps the filter from reaching pixels outside the part when it is scaled.
    cairo_surface_t* part = cairo_surface_create_for_rectangle(whole, src.minX() * scale, src.minY() * scale,
                                                               src.width() * scale, src.height() * scale);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(part);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_matrix_t m;
    // Pattern space is pixels of the part; user space is points of the destination.
    cairo_matrix_init_translate(&m, -dst.minX(), -dst.minY());
    cairo_matrix_t sc;
    cairo_matrix_init_scale(&sc, src.width() * scale / dst.width(), src.height() * scale / dst.height());
    cairo_matrix_multiply(&m, &m, &sc);
    cairo_pattern_set_matrix(pattern, &m);
    cairo_save(m_cr);
    cairo_new_path(m_cr);
    cairo_rectangle(m_cr, dst.minX(), dst.minY(), dst.width(), dst.height());
    cairo_clip(m_cr);
    if (tint) {
        cairo_set_source_rgba(m_cr, tint->red(), tint->green(), tint->blue(), tint->alpha() * state().alpha);
        cairo_mask(m_cr, pattern);
    } else {
        cairo_set_source(m_cr, pattern);
        cairo_paint_with_alpha(m_cr, state().alpha);
    }
    cairo_restore(m_cr);
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(part);
    cairo_surface_destroy(whole);
}

void GraphicsContext::drawImage(const Image& image, const Rect& rect, BlendMode blend, Float alpha,
                                const ColorPtr& tint) {
    if (lowersAlpha(blend)) m_mayHaveLoweredAlpha = true;
    if (!finite(rect) || rect.isEmpty()) return;
    const Rect dst = rect.standardized();
    const bool asTemplate = image.renderingMode() == ImageRenderingMode::AlwaysTemplate ||
                            (image.renderingMode() == ImageRenderingMode::Automatic && tint);
    const ColorPtr color = asTemplate ? (tint ? tint : state().fill) : nullptr;
    if (asTemplate && !color) return;
    saveGState();
    setAlpha(state().alpha * std::clamp<Float>(std::isfinite(alpha) ? alpha : 1, 0, 1));
    cairo_set_operator(m_cr, toCairo(blend));
    const Size size = image.size();
    // The parts to draw: the whole image, or its nine cap-inset parts.
    struct Part {
        Rect src, dst;
    };
    std::vector<Part> parts;
    if (!image.isResizable()) {
        parts.push_back({Rect({0, 0}, size), dst});
    } else {
        const EdgeInsets in = image.capInsets();
        auto spans = [](Float srcLen, Float a, Float b, Float origin, Float dstLen, Float out[4], Float dout[4]) {
            // Caps keep their size unless the destination is smaller than both together.
            const Float f = (a + b > dstLen && a + b > 0) ? dstLen / (a + b) : 1;
            out[0] = 0, out[1] = a, out[2] = srcLen - b, out[3] = srcLen;
            dout[0] = origin, dout[1] = origin + a * f, dout[2] = origin + dstLen - b * f, dout[3] = origin + dstLen;
        };
        Float sx[4], dx[4], sy[4], dy[4];
        spans(size.width, in.left, in.right, dst.minX(), dst.width(), sx, dx);
        spans(size.height, in.top, in.bottom, dst.minY(), dst.height(), sy, dy);
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                parts.push_back({Rect(sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]),
                                 Rect(dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j])});
    }
    withShadow({kFilledRect, dst.minX(), dst.minY(), dst.width(), dst.height()}, [&](cairo_t* cr) {
        cairo_rectangle(cr, dst.minX(), dst.minY(), dst.width(), dst.height());
        cairo_fill(cr);
    });
    for (const Part& p : parts) drawImagePart(image, p.src, p.dst, color);
    restoreGState();
}

void GraphicsContext::drawTiledImage(const Image& image, const Rect& rect) {
    if (!finite(rect) || rect.isEmpty()) return;
    // Images are always held by shared pointers (their factories make them so).
    auto shared = std::const_pointer_cast<Image>(std::static_pointer_cast<const Image>(image.shared_from_this()));
    auto pattern = Color::patternImage(shared);
    fillPathWithColor(*BezierPath::rect(rect), pattern);
}

namespace {
cairo_pattern_t* addStops(cairo_pattern_t* pattern, const std::vector<ColorPtr>& colors,
                          const std::vector<Float>& locations, Float alpha) {
    const std::size_t n = colors.size();
    for (std::size_t i = 0; i < n; ++i) {
        const ColorPtr& c = colors[i];
        const Float at = locations.size() == n ? locations[i] : (n == 1 ? 0 : Float(i) / Float(n - 1));
        if (!c) continue;
        cairo_pattern_add_color_stop_rgba(pattern, std::clamp<Float>(at, 0, 1), c->red(), c->green(), c->blue(),
                                          c->alpha() * alpha);
    }
    return pattern;
}
}  // namespace

void GraphicsContext::drawLinearGradient(const std::vector<ColorPtr>& colors, const std::vector<Float>& locations,
                                         Point start, Point end, unsigned options) {
    if (colors.empty()) return;
    cairo_pattern_t* p =
        addStops(cairo_pattern_create_linear(start.x, start.y, end.x, end.y), colors, locations, state().alpha);
    cairo_pattern_set_extend(p, options ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
    cairo_save(m_cr);
    cairo_set_operator(m_cr, toCairo(state().blend));
    cairo_set_source(m_cr, p);
    cairo_paint(m_cr);
    cairo_restore(m_cr);
    cairo_pattern_destroy(p);
}

void GraphicsContext::drawRadialGradient(const std::vector<ColorPtr>& colors, const std::vector<Float>& locations,
                                         Point startCenter, Float startRadius, Point endCenter, Float endRadius,
                                         unsigned options) {
    if (colors.empty()) return;
    cairo_pattern_t* p = addStops(cairo_pattern_create_radial(startCenter.x, startCenter.y, std::fabs(startRadius),
                                                              endCenter.x, endCenter.y, std::fabs(endRadius)),
                                  colors, locations, state().alpha);
    cairo_pattern_set_extend(p, options ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
    cairo_save(m_cr);
    cairo_set_operator(m_cr, toCairo(state().blend));
    cairo_set_source(m_cr, p);
    cairo_paint(m_cr);
    cairo_restore(m_cr);
    cairo_pattern_destroy(p);
}

void GraphicsContext::beginTransparencyLayer() {
    cairo_push_group(m_cr);  // saves the Cairo state as well
    m_states.push_back(m_states.back());
    state().alpha = 1;
}

void GraphicsContext::endTransparencyLayerWithMask(const std::function<void(GraphicsContext&)>& drawMask) {
    if (m_states.size() <= 1) return;
    cairo_push_group(m_cr);
    m_states.push_back(m_states.back());
    state().alpha = 1;
    if (drawMask) drawMask(*this);
    m_states.pop_back();
    cairo_pattern_t* mask = cairo_pop_group(m_cr);
    m_states.pop_back();
    cairo_pop_group_to_source(m_cr);
    cairo_mask(m_cr, mask);
    cairo_pattern_destroy(mask);
}

void GraphicsContext::endTransparencyLayer(Float alpha) {
    if (m_states.size() <= 1) return;
    m_states.pop_back();
    cairo_pop_group_to_source(m_cr);
    cairo_paint_with_alpha(m_cr, std::clamp<Float>(alpha, 0, 1) * state().alpha);
}

}  // namespace ui
