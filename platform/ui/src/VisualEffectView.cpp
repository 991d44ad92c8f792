#include "ui/VisualEffectView.h"

#include "ui/BlurView.h"
#include "ui/Color.h"
#include "ui/GraphicsContext.h"

namespace ui {

namespace {

// The colour each style lays over the blurred picture.
ColorPtr styleOverlay(BlurEffectStyle style) {
    switch (style) {
        case BlurEffectStyle::ExtraLight:
            return Color::white(0.97, 0.6);
        case BlurEffectStyle::Light:
            return Color::white(1, 0.3);
        case BlurEffectStyle::Dark:
            return Color::white(0.11, 0.73);
    }
    return Color::white(1, 0.3);
}

}  // namespace

void VisualEffectView::setStyle(BlurEffectStyle style) {
    m_style = style;
    setNeedsDisplay();
}

void VisualEffectView::drawRect(GraphicsContext& context, const Rect& rect) {
    // What it shows comes from beneath: a change there redraws all of it.
    layer()->setDrawsBackdrop(true);
    if (ImagePtr blurred =
            BlurView::blurredSnapshotBeneath(*this, kBlurRadius / 3, 3, m_kept, context.drawsBlursAnew()))
        context.drawImage(*blurred, bounds());
    context.setFillColor(styleOverlay(m_style));
    context.fillRect(rect);
}

const ns::Class& VisualEffectView::staticClass() {
    static const ns::Class cls("UIVisualEffectView", &View::staticClass(),
                               [] { return View::create<VisualEffectView>(); });
    return cls;
}
const ns::Class& VisualEffectView::objectClass() const { return staticClass(); }

}  // namespace ui
