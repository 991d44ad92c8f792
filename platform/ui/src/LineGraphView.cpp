#include "ui/LineGraphView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ns/Clock.h"
#include "ns/Timer.h"
#include "ui/BezierPath.h"
#include "ui/GraphicsContext.h"
#include "ui/TextLayout.h"
#include "ui/Touch.h"

namespace ui {

namespace {
// Room left at the sides and the top so that the line's caps, the touched dot and the labels stay inside.
constexpr Float kPlotSideMargin = 8;
constexpr Float kTopMargin = 6;
constexpr Float kLabelGap = 4;
constexpr Float kTouchedDotDiameter = 9;
constexpr Float kPopUpPadding = 6;
constexpr Float kPopUpGap = 8;
constexpr Float kPopUpCornerRadius = 5;
constexpr double kEntranceFrameSeconds = 1.0 / 60.0;

Float finiteOrZero(Float value) { return std::isfinite(value) ? value : 0; }

// A value as the pop-up shows it: at most two fraction digits, trailing zeros dropped, no "-0".
std::string valueText(Float value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    std::string text(buffer);
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    if (text == "-0") text = "0";
    return text;
}

double clockSeconds() { return ns::Clock::current().now().timeIntervalSinceReferenceDate(); }
}  // namespace

LineGraphView::LineGraphView()
    : m_colorTop(Color::clearColor()),
      m_colorBottom(Color::clearColor()),
      m_colorXAxisLabel(Color::darkGrayColor()),
      m_labelFont(Font::systemFontOfSize(12)) {}

LineGraphView::~LineGraphView() {
    if (m_entranceTimer) m_entranceTimer->invalidate();
}

void LineGraphView::reloadGraph() {
    m_values.clear();
    m_labels.clear();
    m_touchedIndex.reset();
    m_activeTouch.reset();
    auto keepAlive = shared_from_this();
    auto source = dataSource();
    auto graphDelegate = delegate();
    const std::size_t count = source ? source->lineGraphNumberOfPoints(*this) : 0;
    m_values.reserve(count);
    m_labels.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        m_values.push_back(finiteOrZero(source->lineGraphValueOfPoint(*this, i)));
        m_labels.push_back(graphDelegate ? graphDelegate->lineGraphXAxisLabel(*this, i) : std::string());
    }
    m_showsNoData = count == 0 && (!graphDelegate || graphDelegate->lineGraphShowsNoDataLabel(*this));
    m_reloadTime = clockSeconds();
    scheduleEntranceFrames();
    setNeedsDisplay();
}

std::optional<std::string> LineGraphView::popUpText() const {
    if (!m_enablePopUpReport || !m_touchedIndex || *m_touchedIndex >= m_values.size()) return std::nullopt;
    return valueText(m_values[*m_touchedIndex]);
}

void LineGraphView::setEnableTouchReport(bool enable) {
    m_enableTouchReport = enable;
    if (!enable && m_touchedIndex) {
        m_touchedIndex.reset();
        m_activeTouch.reset();
        setNeedsDisplay();
    }
}

void LineGraphView::setEnablePopUpReport(bool enable) {
    m_enablePopUpReport = enable;
    setNeedsDisplay();
}

ColorPtr LineGraphView::colorLine() const { return m_colorLine ? m_colorLine : tintColor(); }

void LineGraphView::setColorLine(ColorPtr color) {
    m_colorLine = std::move(color);
    setNeedsDisplay();
}

void LineGraphView::setWidthLine(Float width) {
    if (!std::isfinite(width) || width <= 0) return;
    m_widthLine = width;
    setNeedsDisplay();
}

void LineGraphView::setColorTop(ColorPtr color) {
    m_colorTop = color ? std::move(color) : Color::clearColor();
    setNeedsDisplay();
}

void LineGraphView::setColorBottom(ColorPtr color) {
    m_colorBottom = color ? std::move(color) : Color::clearColor();
    setNeedsDisplay();
}

void LineGraphView::setColorXAxisLabel(ColorPtr color) {
    m_colorXAxisLabel = color ? std::move(color) : Color::darkGrayColor();
    setNeedsDisplay();
}

void LineGraphView::setLabelFont(FontPtr font) {
    m_labelFont = font ? std::move(font) : Font::systemFontOfSize(12);
    setNeedsDisplay();
}

void LineGraphView::setAnimationGraphEntranceTime(Float seconds) {
    m_entranceTime = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    setNeedsDisplay();
}

Float LineGraphView::entranceProgress() const {
    if (m_entranceTime <= 0) return 1;
    const double elapsed = clockSeconds() - m_reloadTime;
    return static_cast<Float>(std::clamp(elapsed / m_entranceTime, 0.0, 1.0));
}

void LineGraphView::setNoDataText(std::string text) {
    m_noDataText = std::move(text);
    setNeedsDisplay();
}

// While the line enters, the view redraws once a frame on the foundation clock until the line is whole.
void LineGraphView::scheduleEntranceFrames() {
    if (m_entranceTimer) {
        m_entranceTimer->invalidate();
        m_entranceTimer.reset();
    }
    if (m_entranceTime <= 0 || m_values.empty()) return;
    std::weak_ptr<LineGraphView> weakSelf = std::static_pointer_cast<LineGraphView>(shared_from_this());
    m_entranceTimer = ns::Timer::scheduledTimer(kEntranceFrameSeconds, true, [weakSelf](ns::Timer& timer) {
        auto self = weakSelf.lock();
        if (!self) {
            timer.invalidate();
            return;
        }
        self->setNeedsDisplay();
        if (self->entranceProgress() >= 1) {
            timer.invalidate();
            self->m_entranceTimer.reset();
        }
    });
}

// ---- Geometry ----

bool LineGraphView::hasLabels() const {
    return std::any_of(m_labels.begin(), m_labels.end(), [](const std::string& l) { return !l.empty(); });
}

Rect LineGraphView::plotRect() const {
    const Rect b = bounds();
    const Float labelBand = hasLabels() ? m_labelFont->lineHeight() + kLabelGap : 0;
    const Float top = kTopMargin + m_widthLine / 2;
    const Float bottomMargin = std::max<Float>(m_widthLine / 2, 2) + labelBand;
    return Rect(b.origin.x + kPlotSideMargin, b.origin.y + top, std::max<Float>(b.size.width - 2 * kPlotSideMargin, 0),
                std::max<Float>(b.size.height - top - bottomMargin, 0));
}

std::optional<Point> LineGraphView::positionOfPoint(std::size_t index) const {
    if (index >= m_values.size()) return std::nullopt;
    const Rect plot = plotRect();
    // The scale always holds 0, so that the zero line is part of every graph.
    const auto [minIt, maxIt] = std::minmax_element(m_values.begin(), m_values.end());
    const Float low = std::min<Float>(*minIt, 0);
    Float high = std::max<Float>(*maxIt, 0);
    if (high <= low) high = low + 1;
    const Float x = m_values.size() == 1 ? plot.origin.x + plot.size.width / 2
                                         : plot.origin.x + plot.size.width * static_cast<Float>(index) /
                                                               static_cast<Float>(m_values.size() - 1);
    const Float y = plot.origin.y + plot.size.height - (m_values[index] - low) / (high - low) * plot.size.height;
    return Point(x, y);
}

std::size_t LineGraphView::nearestPointIndex(Point location) const {
    std::size_t nearest = 0;
    Float best = INFINITY;
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        const Float distance = std::fabs(positionOfPoint(i)->x - location.x);
        if (distance < best) {
            best = distance;
            nearest = i;
        }
    }
    return nearest;
}

// ---- Touches ----

void LineGraphView::trackTouch(const TouchSet& touches) {
    auto active = m_activeTouch.lock();
    for (const TouchPtr& touch : touches) {
        if (touch != active) continue;
        const std::size_t index = nearestPointIndex(touch->locationInView(this));
        if (m_touchedIndex == index) return;
        m_touchedIndex = index;
        setNeedsDisplay();
        auto keepAlive = shared_from_this();
        if (auto d = delegate()) d->lineGraphDidTouchPoint(*this, index);
        return;
    }
}

void LineGraphView::touchesBegan(const TouchSet& touches, Event* event) {
    if (!m_enableTouchReport || m_values.empty() || touches.empty()) {
        View::touchesBegan(touches, event);
        return;
    }
    if (!m_activeTouch.expired()) return;
    m_activeTouch = touches.front();
    trackTouch(touches);
}

void LineGraphView::touchesMoved(const TouchSet& touches, Event* event) {
    if (m_activeTouch.expired()) {
        View::touchesMoved(touches, event);
        return;
    }
    trackTouch(touches);
}

void LineGraphView::endTouch(const TouchSet& touches) {
    auto active = m_activeTouch.lock();
    if (!active || std::find(touches.begin(), touches.end(), active) == touches.end()) return;
    m_activeTouch.reset();
    const std::optional<std::size_t> released = m_touchedIndex;
    m_touchedIndex.reset();
    setNeedsDisplay();
    auto keepAlive = shared_from_this();
    if (released) {
        if (auto d = delegate()) d->lineGraphDidReleaseTouch(*this, *released);
    }
}

void LineGraphView::touchesEnded(const TouchSet& touches, Event* event) {
    if (m_activeTouch.expired()) {
        View::touchesEnded(touches, event);
        return;
    }
    endTouch(touches);
}

void LineGraphView::touchesCancelled(const TouchSet& touches, Event* event) {
    if (m_activeTouch.expired()) {
        View::touchesCancelled(touches, event);
        return;
    }
    endTouch(touches);
}

// ---- Drawing ----

void LineGraphView::drawRect(GraphicsContext& context, const Rect& /*rect*/) {
    const Rect b = bounds();
    if (m_values.empty()) {
        if (!m_showsNoData || m_noDataText.empty()) return;
        TextDefaults text;
        text.font = m_labelFont;
        text.color = m_colorXAxisLabel;
        text.alignment = TextAlignment::Center;
        const Float h = m_labelFont->lineHeight();
        drawText(m_noDataText, Rect(b.origin.x, b.origin.y + (b.size.height - h) / 2, b.size.width, h), context, text);
        return;
    }
    const Rect plot = plotRect();
    std::vector<Point> points;
    points.reserve(m_values.size());
    for (std::size_t i = 0; i < m_values.size(); ++i) points.push_back(*positionOfPoint(i));

    context.saveGState();
    // The entrance reveals the graph from the left.
    const Float progress = entranceProgress();
    if (progress < 1) {
        context.clipToRect(Rect(b.origin.x, b.origin.y, kPlotSideMargin + plot.size.width * progress, b.size.height));
    }
    const Float plotBottom = plot.origin.y + plot.size.height;
    if (m_colorTop->alpha() > 0 || m_colorBottom->alpha() > 0) {
        BezierPath above;
        above.moveTo(Point(points.front().x, b.origin.y));
        for (const Point& p : points) above.lineTo(p);
        above.lineTo(Point(points.back().x, b.origin.y));
        above.close();
        context.fillPathWithColor(above, m_colorTop);
        BezierPath below;
        below.moveTo(Point(points.front().x, plotBottom));
        for (const Point& p : points) below.lineTo(p);
        below.lineTo(Point(points.back().x, plotBottom));
        below.close();
        context.fillPathWithColor(below, m_colorBottom);
    }
    // The zero line, faint, as the reference the values are read against.
    {
        const auto [minIt, maxIt] = std::minmax_element(m_values.begin(), m_values.end());
        const Float low = std::min<Float>(*minIt, 0);
        Float high = std::max<Float>(*maxIt, 0);
        if (high <= low) high = low + 1;
        const Float zeroY = plotBottom - (0 - low) / (high - low) * plot.size.height;
        context.saveGState();
        context.setAlpha(0.35);
        context.setFillColor(m_colorXAxisLabel);
        context.fillRect(Rect(plot.origin.x, std::round(zeroY) - 0.5, plot.size.width, 1));
        context.restoreGState();
    }
    const ColorPtr line = colorLine();
    if (points.size() == 1) {
        context.setFillColor(line);
        const Float r = m_widthLine;
        context.fillEllipse(Rect(points[0].x - r, points[0].y - r, 2 * r, 2 * r));
    } else {
        BezierPath path;
        path.setLineWidth(m_widthLine);
        path.setLineCapStyle(LineCap::Round);
        path.setLineJoinStyle(LineJoin::Round);
        path.moveTo(points.front());
        for (std::size_t i = 1; i < points.size(); ++i) path.lineTo(points[i]);
        context.setStrokeColor(line);
        context.strokePath(path);
    }
    context.restoreGState();

    // The x-axis labels, each centred under its point and kept inside the view.
    if (hasLabels()) {
        TextDefaults text;
        text.font = m_labelFont;
        text.color = m_colorXAxisLabel;
        text.alignment = TextAlignment::Left;
        const Float h = m_labelFont->lineHeight();
        const Float y = b.origin.y + b.size.height - h - 1;
        for (std::size_t i = 0; i < m_labels.size(); ++i) {
            if (m_labels[i].empty()) continue;
            const Size size = sizeWithFont(m_labels[i], m_labelFont);
            const Float w = std::ceil(size.width) + 1;
            const Float x = std::clamp(points[i].x - w / 2, b.origin.x, b.origin.x + b.size.width - w);
            drawText(m_labels[i], Rect(x, y, w, h), context, text);
        }
    }

    // The touched point: a guide, a dot and, when enabled, the pop-up with its value.
    if (m_touchedIndex && *m_touchedIndex < points.size()) {
        const Point p = points[*m_touchedIndex];
        context.saveGState();
        context.setAlpha(0.5);
        context.setFillColor(line);
        context.fillRect(Rect(std::round(p.x) - 0.5, plot.origin.y, 1, plot.size.height));
        context.restoreGState();
        context.setFillColor(line);
        context.fillEllipse(Rect(p.x - kTouchedDotDiameter / 2, p.y - kTouchedDotDiameter / 2, kTouchedDotDiameter,
                                 kTouchedDotDiameter));
        if (auto label = popUpText()) {
            const Size size = sizeWithFont(*label, m_labelFont);
            const Float w = std::ceil(size.width) + 2 * kPopUpPadding;
            const Float h = std::ceil(size.height) + kPopUpPadding;
            const Float x = std::clamp(p.x - w / 2, b.origin.x, b.origin.x + std::max<Float>(b.size.width - w, 0));
            // Above the point when there is room, else below it.
            Float y = p.y - kPopUpGap - h;
            if (y < b.origin.y) y = p.y + kPopUpGap;
            const Rect bubble(x, y, w, h);
            context.fillPathWithColor(*BezierPath::roundedRect(bubble, kPopUpCornerRadius), line);
            TextDefaults text;
            text.font = m_labelFont;
            text.color = Color::whiteColor();
            text.alignment = TextAlignment::Center;
            drawText(*label, Rect(x, y + kPopUpPadding / 2, w, h - kPopUpPadding), context, text);
        }
    }
}

const ns::Class& LineGraphView::staticClass() {
    static const ns::Class cls("LineGraphView", &View::staticClass());
    return cls;
}
const ns::Class& LineGraphView::objectClass() const { return staticClass(); }

}  // namespace ui
