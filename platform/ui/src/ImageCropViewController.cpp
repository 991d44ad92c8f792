/*
 * Lets a person choose a square part of an image by dragging the picture behind a fixed preview.
 * The chosen part is m_cropRect, held in the image's own points; moveBy and scaleBy change it, and
 * clampAndRefresh then pushes it back inside the image and redraws the preview. Choose renders the
 * same rectangle once more and passes it to the delegate, while Cancel only reports. Before
 * loadView has made the preview, such changes still adjust the rectangle but draw nothing.
 */
#include "ui/ImageCropViewController.h"

#include <algorithm>
#include <cmath>

#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/GestureRecognizer.h"
#include "ui/GraphicsContext.h"
#include "ui/ImageRenderer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace ui {

namespace {
constexpr Float kBarHeight = 56;
constexpr Float kMargin = 16;
}  // namespace

std::shared_ptr<ImageCropViewController> ImageCropViewController::create(ImagePtr originalImage) {
    return std::make_shared<ImageCropViewController>(std::move(originalImage));
}

ImageCropViewController::ImageCropViewController(ImagePtr originalImage) : m_originalImage(std::move(originalImage)) {
    // Without an image the rectangle keeps its default, clampAndRefresh returns early and Choose
    // reports nothing.
    if (!m_originalImage) return;
    const Size size = m_originalImage->size();
    const Float side = std::min(size.width, size.height);
    // Starts with the largest centred square: a 400 by 300 image gives a side of 300 at (50, 0).
    m_cropRect = Rect((size.width - side) / 2, (size.height - side) / 2, side, side);
}

ImagePtr ImageCropViewController::croppedImage(const Image& image, const Rect& rect) {
    // Written as negated comparisons so that a NaN size is refused along with zero and negative
    // ones.
    if (!(rect.width() > 0) || !(rect.height() > 0)) return nullptr;
    const Size size = image.size();
    return ImageRenderer(rect.size, image.scale(), false).image([&](GraphicsContext& context) {
        // The whole image is drawn shifted so that the crop's corner lands on the bitmap's origin.
        // For a crop at (50, 0) the image goes to (-50, 0), and what lies outside the bitmap is
        // cut off.
        context.drawImage(image, Rect(-rect.minX(), -rect.minY(), size.width, size.height));
    });
}

std::shared_ptr<Label> ImageCropViewController::moveAndScaleLabel() {
    // The label is made in loadView, so the view has to be asked for before the member is read;
    // the two button accessors do the same.
    view();
    return m_label;
}
std::shared_ptr<Button> ImageCropViewController::cancelButton() {
    view();
    return m_cancelButton;
}
std::shared_ptr<Button> ImageCropViewController::chooseButton() {
    view();
    return m_chooseButton;
}

void ImageCropViewController::loadView() {
    auto root = View::create<View>();
    root->setBackgroundColor(Color::blackColor());
    m_preview = View::create<ImageView>();
    m_preview->setContentMode(ViewContentMode::ScaleAspectFit);
    m_preview->setUserInteractionEnabled(true);
    root->addSubview(m_preview);
    m_label = View::create<Label>();
    m_label->setTextColor(Color::whiteColor());
    m_label->setTextAlignment(TextAlignment::Center);
    root->addSubview(m_label);
    // The controller holds the buttons and the recognizer, so their actions hold it weakly; a
    // strong capture would form a cycle. shared_from_this needs a controller owned by a
    // shared_ptr, as create() makes it.
    std::weak_ptr<ImageCropViewController> weakSelf =
        std::static_pointer_cast<ImageCropViewController>(shared_from_this());
    auto makeButton = [&](const char* title, std::function<void(ImageCropViewController&)> action) {
        auto button = View::create<Button>(Rect(0, 0, 120, 44), ButtonType::System);
        button->setTitle(title, ControlStateNormal);
        button->setTitleColor(Color::whiteColor(), ControlStateNormal);
        button->addAction(
            [weakSelf, action](Control&, Event*) {
                if (auto self = weakSelf.lock()) action(*self);
            },
            ControlEventTouchUpInside);
        root->addSubview(button);
        return button;
    };
    m_cancelButton = makeButton("Cancel", [](ImageCropViewController& c) { c.cancelCrop(); });
    m_chooseButton = makeButton("Choose", [](ImageCropViewController& c) { c.cropImage(); });
    m_pan = std::make_shared<PanGestureRecognizer>();
    m_pan->addAction([weakSelf](GestureRecognizer& recognizer) {
        auto self = weakSelf.lock();
        if (!self) return;
        auto& pan = static_cast<PanGestureRecognizer&>(recognizer);
        // The translation counts from the start of the gesture, while moveBy wants steps. Readings
        // of 10 and then 25 become moves of 10 and 15, and a new gesture starts again from zero.
        if (pan.state() == GestureRecognizerState::Began) self->m_lastTranslation = Point(0, 0);
        const Point now = pan.translationInView(self->m_preview.get());
        self->moveBy(Point(now.x - self->m_lastTranslation.x, now.y - self->m_lastTranslation.y));
        self->m_lastTranslation = now;
    });
    m_preview->addGestureRecognizer(m_pan);
    setView(root);
    clampAndRefresh();
}

void ImageCropViewController::viewDidLayoutSubviews() {
    ViewController::viewDidLayoutSubviews();
    auto root = viewIfLoaded();
    if (!root) return;
    const Rect b = root->bounds();
    const EdgeInsets safe = root->safeAreaInsets();
    m_label->setFrame(Rect(safe.left + kMargin, safe.top + 8, b.width() - safe.left - safe.right - 2 * kMargin, 32));
    const Float barTop = b.height() - safe.bottom - kBarHeight;
    m_cancelButton->setFrame(Rect(safe.left + kMargin, barTop, 120, kBarHeight));
    m_chooseButton->setFrame(Rect(b.width() - safe.right - kMargin - 120, barTop, 120, kBarHeight));
    const Float top = safe.top + 48;
    // On a 320 by 568 view without insets, barTop is 512 and top is 48, so the side is min(288,
    // 448) = 288. The floor of zero keeps a very small view from giving a negative size.
    const Float side = std::max<Float>(0, std::min(b.width() - 2 * kMargin, barTop - top - kMargin));
    m_preview->setFrame(Rect((b.width() - side) / 2, top, side, side));
}

// Preview points per image point: a preview 288 wide showing a crop 144 wide gives 2. The fallback
// of 1 keeps moveBy from dividing by zero before layout.
Float ImageCropViewController::previewScale() const {
    if (!m_preview || !(m_cropRect.width() > 0)) return 1;
    const Float side = m_preview->bounds().width();
    return side > 0 ? side / m_cropRect.width() : 1;
}

void ImageCropViewController::moveBy(Point translation) {
    // At scale 2, a drag of 10 to the right lowers the crop's x by 5.
    const Float scale = previewScale();
    // The picture follows the finger: the window moves the other way.
    m_cropRect = Rect(m_cropRect.minX() - translation.x / scale, m_cropRect.minY() - translation.y / scale,
                      m_cropRect.width(), m_cropRect.height());
    clampAndRefresh();
}

// A factor above 1 zooms in: a side of 300 with factor 2 becomes 150 around the same centre, until
// clamping moves it.
void ImageCropViewController::scaleBy(Float factor) {
    if (!(factor > 0) || !std::isfinite(factor)) return;
    const Point centre(m_cropRect.midX(), m_cropRect.midY());
    Float side = m_cropRect.width() / factor;
    if (m_originalImage) {
        const Size size = m_originalImage->size();
        side = std::min(side, std::min(size.width, size.height));
    }
    // Applied after the cap by the image's shorter side, so the side never falls below one point
    // and previewScale keeps a usable divisor.
    side = std::max<Float>(side, 1);
    m_cropRect = Rect(centre.x - side / 2, centre.y - side / 2, side, side);
    clampAndRefresh();
}

void ImageCropViewController::clampAndRefresh() {
    if (!m_originalImage) return;
    const Size size = m_originalImage->size();
    // std::clamp needs its low bound not to exceed the high one, hence the inner max for a crop
    // larger than the image. With an image 400 wide and a crop of 300, x stays between 0 and 100.
    const Float x = std::clamp<Float>(m_cropRect.minX(), 0, std::max<Float>(0, size.width - m_cropRect.width()));
    const Float y = std::clamp<Float>(m_cropRect.minY(), 0, std::max<Float>(0, size.height - m_cropRect.height()));
    m_cropRect = Rect(x, y, m_cropRect.width(), m_cropRect.height());
    if (m_preview) m_preview->setImage(croppedImage(*m_originalImage, m_cropRect));
}

void ImageCropViewController::cancelCrop() {
    if (auto d = delegate()) d->imageCropViewControllerDidCancelCrop(*this);
}

// Renders anew from m_cropRect instead of taking the preview's picture, so it also works before
// the view is loaded.
void ImageCropViewController::cropImage() {
    ImagePtr image = m_originalImage ? croppedImage(*m_originalImage, m_cropRect) : nullptr;
    if (!image) return;
    if (auto d = delegate()) d->imageCropViewControllerDidCropImage(*this, image, m_cropRect, 0);
}

}  // namespace ui
