#include "ui/Switch.h"

#include <algorithm>

#include "ui/BezierPath.h"
#include "ui/GraphicsContext.h"

namespace ui {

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
        context.setStrokeColor(tintColor() ? tintColor() : Color::lightGrayColor());
        context.setLineWidth(1.5);
        context.strokePath(*BezierPath::roundedRect(b.insetBy(0.75, 0.75), radius - 0.75));
    }
    const Float d = b.size.height - 4;
    const Rect thumb(m_on ? b.origin.x + b.size.width - d - 2 : b.origin.x + 2, b.origin.y + 2, d, d);
    context.setFillColor(m_thumbTintColor ? m_thumbTintColor : Color::whiteColor());
    context.fillEllipse(thumb);
}

const ns::Class& Switch::staticClass() {
    static const ns::Class cls("UISwitch", &Control::staticClass(), [] { return View::create<Switch>(); });
    return cls;
}
const ns::Class& Switch::objectClass() const { return staticClass(); }

}  // namespace ui
