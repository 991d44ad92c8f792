#include "ui/Switch.h"

#include <algorithm>

#include "ui/BezierPath.h"
#include "ui/GraphicsContext.h"

namespace ui {

namespace {

// The off track: a grey at this alpha over what is behind the switch.
constexpr double kOffTrackGrey = 0.47;
constexpr double kOffTrackAlpha = 0.16;
// The knob's shadow and rim.
constexpr Float kKnobShadowOffsetY = 1.5;
constexpr Float kKnobShadowBlur = 3;
constexpr double kKnobShadowAlpha = 0.3;
constexpr double kKnobRimAlpha = 0.12;

}  // namespace

void Switch::setOn(bool on, bool) {
    if (m_on == on) return;
    m_on = on;
    setNeedsDisplay();
}

void Switch::setOnTintColor(ColorPtr color) {
    m_onTintColor = std::move(color);
    setNeedsDisplay();
}

void Switch::setThumbTintColor(ColorPtr color) {
    m_thumbTintColor = std::move(color);
    setNeedsDisplay();
}

void Switch::endTracking(Touch*, Event* event) {
    if (!isTouchInside()) return;
    m_on = !m_on;
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEventValueChanged, event);
}

void Switch::drawRect(GraphicsContext& context, const Rect&) {
    const Rect b = bounds();
    const Float radius = std::min(b.size.width, b.size.height) / 2;
    auto track = BezierPath::roundedRect(b, radius);
    if (m_on) {
        context.fillPathWithColor(*track, m_onTintColor ? m_onTintColor : Color::rgba(0.20, 0.78, 0.35));
    } else {
        // Off: a faint grey track in the tint's outline, so that the switch never reads as an empty field.
        context.fillPathWithColor(*track, Color::white(kOffTrackGrey, kOffTrackAlpha));
        context.setStrokeColor(tintColor() ? tintColor() : Color::lightGrayColor());
        context.setLineWidth(1.5);
        context.strokePath(*BezierPath::roundedRect(b.insetBy(0.75, 0.75), radius - 0.75));
    }
    // The knob stands out from the track and from what is around the switch (a white knob on a white screen):
    // it casts a small shadow and has a hairline rim, as the platform's knob does.
    const Float d = b.size.height - 4;
    const Rect thumb(m_on ? b.origin.x + b.size.width - d - 2 : b.origin.x + 2, b.origin.y + 2, d, d);
    context.saveGState();
    context.setShadow(Size(0, kKnobShadowOffsetY), kKnobShadowBlur, Color::white(0, kKnobShadowAlpha));
    context.setFillColor(m_thumbTintColor ? m_thumbTintColor : Color::whiteColor());
    context.fillEllipse(thumb);
    context.restoreGState();
    context.setStrokeColor(Color::white(0, kKnobRimAlpha));
    context.setLineWidth(0.5);
    context.strokeEllipse(thumb.insetBy(0.25, 0.25));
}

const ns::Class& Switch::staticClass() {
    static const ns::Class cls("UISwitch", &Control::staticClass(), [] { return View::create<Switch>(); });
    return cls;
}
const ns::Class& Switch::objectClass() const { return staticClass(); }

}  // namespace ui
