/*
 * Draws an image inside a view, placed by the view's content mode. drawRect takes the image from
 * displayedImage, finds its place with placeContent and normally draws it directly. When a small
 * image is greatly enlarged onto whole pixels, it is rendered once through ImageRenderer and the
 * finished picture is reused by later draws, with the two latest kept in m_keptStretch.
 * snapshotOfView goes the other way and renders a view into an image.
 */
#include "ui/ImageView.h"

#include <atomic>
#include <cmath>
#include <utility>

#include "ui/GraphicsContext.h"
#include "ui/ImageRenderer.h"

namespace ui {

ImageView::ImageView(ImagePtr image, ImagePtr highlightedImage)
    : m_image(std::move(image)), m_highlightedImage(std::move(highlightedImage)) {
    // Image views let touches pass unless the owner turns interaction on, as the crop screen does
    // for its pan gesture.
    setUserInteractionEnabled(false);
}

void ImageView::setImage(ImagePtr image) {
    // A size of -1 stands for no image, which no real size equals. Layout is disturbed only when
    // the size changes, so swapping pictures of equal size costs just a redraw.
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
    // A highlighted view without a highlighted image goes on showing the normal one.
    return m_highlighted && m_highlightedImage ? m_highlightedImage : m_image;
}

Size ImageView::intrinsicContentSize() const {
    ImagePtr shown = displayedImage();
    return shown ? shown->size() : Size{kNoIntrinsicMetric, kNoIntrinsicMetric};
}

// Ignores the proposed size. Without an image it answers the current size, where
// intrinsicContentSize answers that there is none.
Size ImageView::sizeThatFits(Size) const {
    ImagePtr shown = displayedImage();
    return shown ? shown->size() : bounds().size;
}

// For content of 200 by 100 in bounds of 100 by 100, fit takes the scale min(0.5, 1) and gives 100
// by 50 at (0, 25); fill takes 1 and gives 200 by 100 at (-50, 0).
Rect ImageView::placeContent(ViewContentMode mode, const Rect& bounds, Size content) {
    const Float bw = bounds.width(), bh = bounds.height(), iw = content.width, ih = content.height;
    // Keeps the divisions below from dividing by zero; drawRect takes the null rectangle as
    // nothing to draw.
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
    // The other modes keep the content's own size. It starts centred and each case moves only the
    // axes it names, so Top stays centred across and Center falls through to the default.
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

namespace {
// Counts renderings, not draws: a draw served from a kept picture leaves it unchanged. Relaxed
// ordering is enough because no other data depends on it.
std::atomic<std::uint64_t> g_stretchedPictures{0};

// A kept picture pays where the image is enlarged many times over a sizeable area; it is kept up to about a tablet
// screen's pixels at twice its density.
constexpr double kLeastStretch = 16;
constexpr double kLeastStretchedPixels = 65'536;
constexpr double kMostStretchedPixels = 4'000'000;

// Infinity equals its own rounded value, so it has to be ruled out separately.
bool whole(Float v) { return std::isfinite(v) && v == std::round(v); }
}  // namespace

std::uint64_t ImageView::stretchedPictureCount() { return g_stretchedPictures.load(std::memory_order_relaxed); }

void ImageView::drawRect(GraphicsContext& context, const Rect&) {
    ImagePtr shown = displayedImage();
    if (!shown) return;
    const Rect place = placeContent(contentMode(), bounds(), shown->size());
    if (place.isNull()) return;
    // The tint is null for other images, so a change of tint colour does not make their kept
    // picture stale.
    const ColorPtr tint = shown->renderingMode() == ImageRenderingMode::AlwaysTemplate ? tintColor() : ColorPtr();

    // The kept picture, drawn unscaled, lies on whole pixels where the drawing only scales (alike in both
    // directions) and moves, and the area starts and ends on whole pixels.
    const AffineTransform t = context.getCTM();
    const Float scale = t.a;
    const Float x = place.minX() * scale + t.tx, y = place.minY() * scale + t.ty;
    const Float width = place.width() * scale, height = place.height() * scale;
    const double imagePixels = static_cast<double>(shown->pixelWidth()) * shown->pixelHeight();
    const double pixels = width * height;
    // An image of 16 by 16 pixels filling 100 by 100 points at scale 3 covers 90,000 pixels, above
    // both 16 times its 256 and the least area, so it is kept. Rotation, skew and flips fail the
    // matrix tests.
    const bool stretched = scale > 0 && t.b == 0 && t.c == 0 && t.d == scale && whole(x) && whole(y) &&
                           whole(width) && whole(height) && imagePixels > 0 && pixels >= kLeastStretch * imagePixels &&
                           pixels >= kLeastStretchedPixels && pixels <= kMostStretchedPixels && !context.isPdfContext();
    if (!stretched) {
        context.drawImage(*shown, place, BlendMode::Normal, 1, tint);
        return;
    }
    // Position is not compared, so a view that moves by whole pixels reuses its picture. Images
    // are compared by pointer, tints by colour. An entry without a picture never fits, so a failed
    // rendering is tried again at the next draw.
    const auto fits = [&](const KeptStretch& k) {
        return k.picture && k.image == shown && k.place == place.size && k.scale == scale && colorsEqual(k.tint, tint);
    };
    // The front entry is the one last used. Swapping a match forward lets a view that alternates
    // between two images or sizes keep both.
    if (!fits(m_keptStretch[0]) && fits(m_keptStretch[1])) std::swap(m_keptStretch[0], m_keptStretch[1]);
    if (!fits(m_keptStretch[0])) {
        g_stretchedPictures.fetch_add(1, std::memory_order_relaxed);
        ImagePtr picture = ImageRenderer(place.size, scale).image([&](GraphicsContext& c) {
            c.drawImage(*shown, Rect({0, 0}, place.size), BlendMode::Normal, 1, tint);
        });
        // The front entry moves back before it is overwritten, which drops the older of the two.
        m_keptStretch[1] = std::move(m_keptStretch[0]);
        m_keptStretch[0] = KeptStretch{shown, place.size, scale, tint, std::move(picture)};
    }
    if (const ImagePtr& picture = m_keptStretch[0].picture)
        context.drawImage(*picture, place, BlendMode::Normal, 1, nullptr);
}

const ns::Class& ImageView::staticClass() {
    static const ns::Class cls("UIImageView", &View::staticClass(), [] { return View::create<ImageView>(); });
    return cls;
}
const ns::Class& ImageView::objectClass() const { return staticClass(); }

ImagePtr snapshotOfView(View& view, Float scale) {
    // Pending layout is done first; otherwise the subviews would be rendered with outdated frames.
    view.layoutIfNeeded();
    const Rect b = view.bounds();
    if (b.isEmpty()) return nullptr;
    // A scale that is zero, negative or not finite makes ImageRenderer use the main screen's.
    return ImageRenderer(b.size, scale).image([&](GraphicsContext& c) { view.layer()->renderInContext(c); });
}

}  // namespace ui
