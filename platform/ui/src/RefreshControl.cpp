#include "ui/RefreshControl.h"

#include <cmath>
#include <numbers>

#include "ui/BezierPath.h"
#include "ui/GraphicsContext.h"
#include "ui/TextLayout.h"
#include "ui/Touch.h"

namespace ui {

void RefreshControl::beginRefreshing() {
    if (m_refreshing) return;
    m_refreshing = true;
    setNeedsDisplay();
}

void RefreshControl::endRefreshing() {
    if (!m_refreshing) return;
    m_refreshing = false;
    setNeedsDisplay();
}

void RefreshControl::pull(Event* event) {
    if (m_refreshing || !isEnabled()) return;
    beginRefreshing();
    sendActionsForControlEvents(ControlEventValueChanged, event);
}

void RefreshControl::setAttributedTitle(std::optional<ns::AttributedString> title) {
    m_attributedTitle = std::move(title);
    setNeedsDisplay();
}

bool RefreshControl::beginTracking(Touch& touch, Event*) {
    m_trackStartY = touch.locationInView(this).y;
    return true;
}

bool RefreshControl::continueTracking(Touch& touch, Event* event) {
    if (touch.locationInView(this).y - m_trackStartY >= kPullDistance) {
        pull(event);
        return false;
    }
    return true;
}

void RefreshControl::drawRect(GraphicsContext& context, const Rect&) {
    const Rect b = bounds();
    Float captionHeight = 0;
    std::unique_ptr<TextLayout> caption;
    if (m_attributedTitle && m_attributedTitle->length() > 0) {
        TextDefaults defaults;
        defaults.alignment = TextAlignment::Center;
        defaults.color = Color::grayColor();
        caption = std::make_unique<TextLayout>(*m_attributedTitle, defaults);
        caption->setWidth(b.size.width);
        caption->setNumberOfLines(1);
        captionHeight = caption->size().height;
    }
    // The spinner: twelve spokes around a centre, fading towards the tail.
    const Float radius = 10;
    const Point centre{b.midX(), b.origin.y + (b.size.height - captionHeight) / 2};
    ColorPtr tint = tintColor() ? tintColor() : Color::grayColor();
    context.setLineWidth(2);
    context.setLineCap(LineCap::Round);
    for (int i = 0; i < 12; ++i) {
        const double angle = i * std::numbers::pi / 6;
        context.setStrokeColor(tint->withAlphaComponent(m_refreshing ? 0.25 + 0.75 * i / 11.0 : 0.5));
        auto spoke = BezierPath::create();
        spoke->moveTo({centre.x + radius * 0.5 * std::cos(angle), centre.y + radius * 0.5 * std::sin(angle)});
        spoke->lineTo({centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
        context.strokePath(*spoke);
    }
    if (caption)
        caption->draw(context,
                      Rect(b.origin.x, b.origin.y + b.size.height - captionHeight - 4, b.size.width, captionHeight));
}

const ns::Class& RefreshControl::staticClass() {
    static const ns::Class cls("UIRefreshControl", &Control::staticClass(),
                               [] { return View::create<RefreshControl>(); });
    return cls;
}
const ns::Class& RefreshControl::objectClass() const { return staticClass(); }

}  // namespace ui
