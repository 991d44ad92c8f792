/*
 * Draws a progress label in two strokes over the inherited text: first the whole circle, then the
 * share of it that the progress has reached. Both strokes use the same centre, radius and line
 * width, so the arc covers the circle exactly. The setters here store their state and ask for a
 * redraw, and drawRect works everything out again from the current bounds and angles. The colours
 * fall back to grey at the moment of drawing, so an unresolved name still gives a visible circle.
 */
#include "Progress/ProgressCircleView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ui/BezierPath.h"
#include "ui/GraphicsContext.h"

namespace {

constexpr const char* kLifeCycleColor = "productLifeCycleBackgroundColor";
constexpr double kFullTurn = 2 * std::numbers::pi;
constexpr double kRingLineWidth = 2.0;
// A solid circle's line is half the view's height: it fills the whole disc.
constexpr double kSolidLineWidthRatio = 0.5;
constexpr double kMaximumProgress = 100;
// The text in the ring is demi-bold; a solid circle's text is regular.
constexpr std::int64_t kRingTextFontStyle = 4;

}  // namespace

void ProgressCircleView::initialize() {
    ZOVLabel::initialize();
    m_startAngle = kDefaultStartAngle;
    // Needs m_startAngle already set, since the end angle is computed from it here.
    setClockwise(true);
}

void ProgressCircleView::awakeFromNib() {
    ZOVLabel::awakeFromNib();
    setCircleColorString(kLifeCycleColor);
    setProgressColorString(kLifeCycleColor);
    auto engine = themeView();
    engine->applyFontStyle(kRingTextFontStyle, kFontSizeSmall);
    engine->applyTextColorThemeName(kLifeCycleColor);
    setBackgroundColor(ui::Color::clearColor());
    if (m_solid) {
        setTextAlignment(ui::TextAlignment::Left);
        // Replaces the demi-bold style applied above; m_solid is read only at this point, so a
        // later setSolid changes neither font nor alignment.
        engine->applyFontStyle(kFontStyleRegular, kFontSizeSmall);
    } else {
        setTextAlignment(ui::TextAlignment::Center);
    }
}

void ProgressCircleView::setClockwise(bool clockwise) {
    m_clockwise = clockwise;
    m_endAngle = m_startAngle + (clockwise ? kFullTurn : -kFullTurn);
    setNeedsDisplay();
}

void ProgressCircleView::setCircleColorString(const std::optional<std::string>& name) {
    m_circleColorString = name;
    // Without a name the resolved colour is dropped too, and circleColor() then answers light
    // grey.
    m_circleColor = name ? UIColorSkin::colorThemeName(*name, kColorCategoryBack) : nullptr;
    setNeedsDisplay();
}

void ProgressCircleView::setProgressColorString(const std::optional<std::string>& name) {
    m_progressColorString = name;
    m_progressColor = name ? UIColorSkin::colorThemeName(*name, kColorCategoryBack) : nullptr;
    setNeedsDisplay();
}

ui::ColorPtr ProgressCircleView::circleColor() const {
    return m_circleColor ? m_circleColor : ui::Color::lightGrayColor();
}

ui::ColorPtr ProgressCircleView::progressColor() const {
    return m_progressColor ? m_progressColor : ui::Color::darkGrayColor();
}

void ProgressCircleView::setProgress(double progress) {
    // The text shows what the arc draws: the progress held between 0 and 100.
    m_progress = std::isnan(progress) ? 0.0 : std::clamp(progress, 0.0, kMaximumProgress);
    char text[32];
    // Rounds to a whole number while the arc keeps the fraction: 99.6 reads "100", yet its arc
    // ends just short of the full circle.
    std::snprintf(text, sizeof text, "%.0f", m_progress);
    setText(text);
    setNeedsDisplay();
}

double ProgressCircleView::progressEndAngle() const {
    // The span is signed, so one formula serves both directions. At 25, clockwise gives 4.712 +
    // 6.283 × 0.25 = 6.283 and counter-clockwise 4.712 − 1.571 = 3.142.
    return m_startAngle + (m_endAngle - m_startAngle) * m_progress / kMaximumProgress;
}

void ProgressCircleView::drawRect(ui::GraphicsContext& context, const ui::Rect& rect) {
    ZOVLabel::drawRect(context, rect);
    const ui::Rect box = bounds();
    const double height = box.size.height;
    // A solid disc stands at the leading edge, where drawTextInRect leaves it room; centred in a wider view it
    // would lie under the text.
    const ui::Point center =
        m_solid ? ui::Point{box.origin.x + height * 0.5, box.midY()} : ui::Point{box.midX(), box.midY()};
    const double lineWidth = m_solid ? height * kSolidLineWidthRatio : kRingLineWidth;
    // A stroke lies half on each side of its path, so this keeps the outer edge at half the
    // height. For a height of 56, a ring has radius 27 and reaches 28; a solid disc has radius 14
    // and line width 28, covering 0 to 28.
    const double radius = (height - lineWidth) * 0.5;
    // A ring in a view less than 2 high has no room for its line.
    if (radius < 0) return;
    auto stroke = [&](double endAngle, const ui::ColorPtr& color) {
        auto arc = ui::BezierPath::arc(center, radius, m_startAngle, endAngle, m_clockwise);
        arc->setLineWidth(lineWidth);
        arc->setLineCapStyle(ui::LineCap::Round);
        context.setStrokeColor(color);
        context.strokePath(*arc);
    };
    stroke(m_endAngle, circleColor());
    // No progress draws no arc (a round cap would still draw a dot).
    if (m_progress > 0) stroke(progressEndAngle(), progressColor());
}

void ProgressCircleView::drawTextInRect(ui::GraphicsContext& context, const ui::Rect& rect) {
    ui::Rect textRect = rect;
    // With a height of 20 the text starts at x = 24.
    if (m_solid) textRect.origin.x = bounds().size.height + kSolidTextSpace;
    ZOVLabel::drawTextInRect(context, textRect);
}

const ns::Class& ProgressCircleView::staticClass() {
    static const ns::Class cls("ProgressCircleView", &ZOVLabel::staticClass(),
                               [] { return ui::View::create<ProgressCircleView>(); });
    return cls;
}
const ns::Class& ProgressCircleView::objectClass() const { return staticClass(); }
