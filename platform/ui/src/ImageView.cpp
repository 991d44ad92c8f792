#include "ui/ImageView.h"

#include "ui/GraphicsContext.h"
#include "ui/ImageRenderer.h"

namespace ui {

ImageView::ImageView(ImagePtr image, ImagePtr highlightedImage)
    : m_image(std::move(image)), m_highlightedImage(std::move(highlightedImage)) {
    setUserInteractionEnabled(false);
}

void ImageView::setImage(ImagePtr image) {
    const Size old = m_image ? m_image->size() : Size{-1, -1};
    m_image = std::move(image);
    setNeedsDisplay();
    if ((m_image ? m_image->size() : Size{-1, -1}) != old) invalidateIntrinsicContentSize();
}

void ImageView::setHighlightedImage(ImagePtr image) {
    m_highlightedImage = std::move(image);
    setNeedsDisplay();
}

void ImageView::setHighlighted(bool highlighted) {
    m_highlighted = highlighted;
    setNeedsDisplay();
}

ImagePtr ImageView::displayedImage() const {
    return m_highlighted && m_highlightedImage ? m_highlightedImage : m_image;
}

Size ImageView::intrinsicContentSize() const {
    ImagePtr shown = displayedImage();
    return shown ? shown->size() : Size{kNoIntrinsicMetric, kNoIntrinsicMetric};
}

Size ImageView::sizeThatFits(Size) const {
    ImagePtr shown = displayedImage();
    return shown ? shown->size() : bounds().size;
}

Rect ImageView::placeContent(ViewContentMode mode, const Rect& bounds, Size content) {
    const Float bw = bounds.width(), bh = bounds.height(), iw = content.width, ih = content.height;
    if (iw <= 0 || ih <= 0) return Rect::null();
    switch (mode) {
        case ViewContentMode::ScaleToFill:
        case ViewContentMode::Redraw:
            return bounds;
        case ViewContentMode::ScaleAspectFit:
        case ViewContentMode::ScaleAspectFill: {
            const Float sx = bw / iw, sy = bh / ih;
            const Float s = mode == ViewContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
            return Rect(bounds.midX() - iw * s / 2, bounds.midY() - ih * s / 2, iw * s, ih * s);
        }
        default:
            break;
    }
    Float x = bounds.midX() - iw / 2, y = bounds.midY() - ih / 2;
    switch (mode) {
        case ViewContentMode::Top:
            y = bounds.minY();
            break;
        case ViewContentMode::Bottom:
            y = bounds.maxY() - ih;
            break;
        case ViewContentMode::Left:
            x = bounds.minX();
            break;
        case ViewContentMode::Right:
            x = bounds.maxX() - iw;
            break;
        case ViewContentMode::TopLeft:
            x = bounds.minX(), y = bounds.minY();
            break;
        case ViewContentMode::TopRight:
            x = bounds.maxX() - iw, y = bounds.minY();
            break;
        case ViewContentMode::BottomLeft:
            x = bounds.minX(), y = bounds.maxY() - ih;
            break;
        case ViewContentMode::BottomRight:
            x = bounds.maxX() - iw, y = bounds.maxY() - ih;
            break;
        default:
            break;
    }
    return Rect(x, y, iw, ih);
}

void ImageView::drawRect(GraphicsContext& context, const Rect&) {
    ImagePtr shown = displayedImage();
    if (!shown) return;
    const Rect place = placeContent(contentMode(), bounds(), shown->size());
    if (place.isNull()) return;
    const ColorPtr tint = shown->renderingMode() == ImageRenderingMode::AlwaysTemplate ? tintColor() : ColorPtr();
    context.drawImage(*shown, place, BlendMode::Normal, 1, tint);
}

const ns::Class& ImageView::staticClass() {
    static const ns::Class cls("UIImageView", &View::staticClass(), [] { return View::create<ImageView>(); });
    return cls;
}
const ns::Class& ImageView::objectClass() const { return staticClass(); }

ImagePtr snapshotOfView(View& view, Float scale) {
    view.layoutIfNeeded();
    const Rect b = view.bounds();
    if (b.isEmpty()) return nullptr;
    return ImageRenderer(b.size, scale).image([&](GraphicsContext& c) { view.layer()->renderInContext(c); });
}

}  // namespace ui
