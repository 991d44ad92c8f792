// An image view stretching a small image over a large area scales it once into a picture it keeps: drawn again, or
// moved by whole pixels, it scales nothing; a change of image, size, tint or scale scales anew. Every drawing shows
// the same pixels, a part drawn alone as the whole drawing shows it, and those are the image scaled in place but for
// the rounding of the scaling (a unit or two in a channel).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "ui/GraphicsContext.h"
#include "ui/ImageRenderer.h"
#include "ui/ImageView.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;

// A 16-point pattern at twice the density, with translucent pixels, so that scaling mixes colours and alpha.
ImagePtr pattern() {
    std::vector<std::uint32_t> words(32 * 32);
    for (std::uint32_t y = 0; y < 32; ++y)
        for (std::uint32_t x = 0; x < 32; ++x) {
            const std::uint32_t a = 0x60u + (x * 5 + y * 3) % 0x9Fu;
            const std::uint32_t r = a * x * 8 / 255, g = a * y * 8 / 255, b = a * ((x + y) % 32) * 8 / 255;
            words[y * 32 + x] = a << 24 | r << 16 | g << 8 | b;
        }
    return Image::fromPixels(32, 32, 2, std::move(words));
}

constexpr Size kBackdrop{520, 400};

// The view at the origin over a white backdrop, drawn whole, or only within `part` (backdrop points).
std::vector<std::uint32_t> drawn(const std::shared_ptr<ImageView>& view, Point origin, Float scale,
                                 Rect part = Rect::null()) {
    auto backdrop = View::create<View>(Rect({0, 0}, kBackdrop));
    backdrop->setBackgroundColor(Color::whiteColor());
    view->setFrame(Rect(origin, Size(480, 360)));
    backdrop->addSubview(view);
    backdrop->layoutIfNeeded();
    ImagePtr picture = ImageRenderer(kBackdrop, scale).image([&](GraphicsContext& c) {
        if (!part.isNull()) c.clipToRect(part);
        backdrop->layer()->renderInContext(c);
    });
    view->removeFromSuperview();
    return picture ? picture->pixels() : std::vector<std::uint32_t>();
}

// The image scaled in place over the same backdrop, as the view drew it before it kept pictures.
std::vector<std::uint32_t> inPlace(const std::shared_ptr<ImageView>& view, Point origin, Float scale) {
    const ImagePtr image = view->displayedImage();
    const ColorPtr tint = image->renderingMode() == ImageRenderingMode::AlwaysTemplate ? view->tintColor() : nullptr;
    const Rect place = ImageView::placeContent(view->contentMode(), Rect(0, 0, 480, 360), image->size());
    return ImageRenderer(kBackdrop, scale)
        .image([&](GraphicsContext& c) {
            c.setFillColor(Color::whiteColor());
            c.fillRect(Rect({0, 0}, kBackdrop));
            c.translateCTM(origin.x, origin.y);
            c.drawImage(*image, place, BlendMode::Normal, 1, tint);
        })
        ->pixels();
}

// The most any channel of a pixel differs (0: the same pictures; 256: not the same size).
int mostApart(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    if (a.size() != b.size()) return 256;
    int most = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (int shift = 0; shift < 32 && a[i] != b[i]; shift += 8)
            most = std::max(most, std::abs(int(a[i] >> shift & 0xFF) - int(b[i] >> shift & 0xFF)));
    return most;
}

// The pixels of `picture` within the part (backdrop points) at the scale, the rest cleared.
std::vector<std::uint32_t> within(std::vector<std::uint32_t> picture, Rect part, Float scale) {
    const int width = static_cast<int>(kBackdrop.width * scale);
    for (std::size_t i = 0; i < picture.size(); ++i) {
        const Float x = static_cast<Float>(static_cast<int>(i) % width) / scale;
        const Float y = static_cast<Float>(static_cast<int>(i) / width) / scale;
        if (!part.contains(Point(x + 0.1, y + 0.1))) picture[i] = 0;
    }
    return picture;
}

TEST(ImageViewStretch, KeepsTheScaledPictureAndEveryDrawingShowsTheSamePixels) {
    const ColorPtr tint = Color::rgba(0.2, 0.5, 0.7, 1);
    struct Case {
        const char* name;
        ImagePtr image;
        ViewContentMode mode;
        Point origin;
        Float scale;
        bool kept;  // drawn from a kept picture
    };
    const ImagePtr plain = pattern();
    const Case cases[] = {
        {"stretched to fill", plain, ViewContentMode::ScaleToFill, {20, 20}, 1, true},
        {"at twice the density", plain, ViewContentMode::ScaleToFill, {20, 20}, 2, true},
        {"filling by its aspect, beyond the bounds", plain, ViewContentMode::ScaleAspectFill, {20, 20}, 1, true},
        {"fitting by its aspect", plain, ViewContentMode::ScaleAspectFit, {20, 20}, 1, true},
        {"a template in the tint", plain->imageWithRenderingMode(ImageRenderingMode::AlwaysTemplate),
         ViewContentMode::ScaleToFill, {20, 20}, 1, true},
        {"resizable", plain->resizableImageWithCapInsets(EdgeInsets{4, 4, 4, 4}), ViewContentMode::ScaleToFill,
         {20, 20}, 1, true},
        {"off whole pixels", plain, ViewContentMode::ScaleToFill, {20.5, 20.25}, 1, false},
        {"at its own size", plain, ViewContentMode::Center, {20, 20}, 1, false},
    };
    const Rect part(150, 110, 200, 90);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = View::create<ImageView>();
        view->setImage(c.image);
        view->setContentMode(c.mode);
        view->setTintColor(tint);
        const std::uint64_t before = ImageView::stretchedPictureCount();
        const std::vector<std::uint32_t> whole = drawn(view, c.origin, c.scale);
        EXPECT_LE(mostApart(whole, inPlace(view, c.origin, c.scale)), c.kept ? 3 : 0);
        EXPECT_EQ(ImageView::stretchedPictureCount() - before, c.kept ? 1u : 0u);
        // Drawn again, and a part of it alone: the kept picture serves, and the part shows the whole's pixels.
        EXPECT_EQ(mostApart(drawn(view, c.origin, c.scale), whole), 0);
        if (c.kept) {
            EXPECT_EQ(mostApart(within(drawn(view, c.origin, c.scale, part), part, c.scale), within(whole, part, c.scale)),
                      0);
        }
        EXPECT_EQ(ImageView::stretchedPictureCount() - before, c.kept ? 1u : 0u);
    }
}

TEST(ImageViewStretch, AChangeOfImageSizeTintOrScaleScalesAnew) {
    auto view = View::create<ImageView>();
    view->setImage(pattern()->imageWithRenderingMode(ImageRenderingMode::AlwaysTemplate));
    view->setTintColor(Color::redColor());
    drawn(view, {20, 20}, 1);
    struct Step {
        const char* name;
        std::function<void()> change;
        Point origin;
        Float scale;
        bool scalesAnew;
    };
    const Step steps[] = {
        {"moved by whole points", [] {}, {30, 10}, 1, false},
        {"an equal tint", [&] { view->setTintColor(Color::rgba(1, 0, 0, 1)); }, {20, 20}, 1, false},
        {"another tint", [&] { view->setTintColor(Color::blueColor()); }, {20, 20}, 1, true},
        {"twice the density", [] {}, {20, 20}, 2, true},
        {"one pixel per point again, kept beside it", [] {}, {20, 20}, 1, false},
        {"another image", [&] { view->setImage(pattern()); }, {20, 20}, 1, true},
        {"another size", [&] { view->setContentMode(ViewContentMode::ScaleAspectFit); }, {20, 20}, 1, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.change();
        const std::uint64_t before = ImageView::stretchedPictureCount();
        const std::vector<std::uint32_t> picture = drawn(view, s.origin, s.scale);
        EXPECT_EQ(ImageView::stretchedPictureCount() - before, s.scalesAnew ? 1u : 0u);
        EXPECT_LE(mostApart(picture, inPlace(view, s.origin, s.scale)), 3);
    }
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
