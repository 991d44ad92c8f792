// Images of the user-interface stand-in: a bitmap with a scale (pixels per point), read from PNG or JPEG data or
// files, or named from a bundle, or drawn with an ImageRenderer.
//
//     auto logo = ui::Image::imageNamed("logo", bundle);      // "logo@2x.png" on a 2x screen, else "logo.png" ...
//     auto photo = ui::Image::imageWithContentsOfFile(path);  // null (with a log line) when unreadable
//     ns::Data jpeg = photo->jpegRepresentation(0.8);
//
// An image is immutable, held as ImagePtr (std::shared_ptr<Image>); null is "no image" (nil). Variants (rendering
// mode, cap insets) are new images sharing the same pixels. Being an ns::Object, an image can stand in an
// ns::Value. Immutable, so safe to share between threads; the named-image cache is locked.
//
// Outside data is read defensively: unreadable, truncated or hostile data (zero or huge declared dimensions,
// beyond kMaxPixelCount pixels) answers null with a log line, never a crash or a giant allocation.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ns/Bundle.h"
#include "ns/Object.h"
#include "ns/Value.h"
#include "ui/Color.h"
#include "ui/Geometry.h"

namespace ui {

class Image;
using ImagePtr = std::shared_ptr<Image>;

// How an image is drawn: as its own colours, or as a template (its alpha filled with the tint colour).
// Automatic draws as the image's own colours except where the view using it decides otherwise.
enum class ImageRenderingMode { Automatic, AlwaysOriginal, AlwaysTemplate };

class Image : public ns::Object {
public:
    // Decoded images are refused above this many pixels (about 160 MB of bitmap).
    static constexpr std::int64_t kMaxPixelCount = 40'000'000;
    // ... and above this many pixels on one side (the drawing library's own limit).
    static constexpr int kMaxDimension = 32767;

    // PNG or JPEG data (told apart by their signatures) at the scale; null with a log line when it is neither,
    // truncated, or too large.
    static ImagePtr imageWithData(const ns::Data& data, Float scale = 1);
    // The file's data; the scale is read from an "@2x" / "@3x" suffix of the file name. Null when unreadable.
    static ImagePtr imageWithContentsOfFile(const std::string& path);
    // The named image of the bundle (null: the main bundle). The name may carry its extension; without one "png",
    // then "jpg" and "jpeg" are tried. The variant of the screen scale ("name@2x.png") is preferred, then higher
    // ones, then lower ones, then the plain name (scale 1). Null when none exists or it is unreadable. Named
    // images are cached per bundle, name and screen scale.
    static ImagePtr imageNamed(const std::string& name, const std::shared_ptr<ns::Bundle>& bundle = nullptr);

    // The scale of the main screen that imageNamed and the renderers use by default: the value Screen::mainScreen()
    // reports and sets (2 until the host says otherwise). Thread-safe.
    static Float mainScreenScale();
    static void setMainScreenScale(Float scale);

    // An image over premultiplied ARGB pixels (native-endian 32-bit words, row after row, no padding) of that
    // pixel size at the scale. Null when the sizes do not match or are out of bounds.
    static ImagePtr fromPixels(int pixelWidth, int pixelHeight, Float scale, std::vector<std::uint32_t> pixels);

    // The size in points (pixels / scale).
    Size size() const { return {m_pixelWidth / m_scale, m_pixelHeight / m_scale}; }
    Float scale() const { return m_scale; }
    int pixelWidth() const { return m_pixelWidth; }
    int pixelHeight() const { return m_pixelHeight; }
    // The pixels (premultiplied ARGB, native-endian words).
    const std::vector<std::uint32_t>& pixels() const { return *m_pixels; }
    // The colour of one pixel, not premultiplied; null outside the bitmap. For tests and pickers.
    ColorPtr colorAtPixel(int x, int y) const;

    // Encoded data: PNG, or JPEG at the quality 0...1 (transparent areas become black, as the platform does).
    // Empty when encoding fails.
    ns::Data pngRepresentation() const;
    ns::Data jpegRepresentation(double quality) const;

    ImageRenderingMode renderingMode() const { return m_renderingMode; }
    ImagePtr imageWithRenderingMode(ImageRenderingMode mode) const;

    // A variant that, drawn into another rectangle, keeps the cap areas (in points) at their size and stretches
    // the middle (caps shrink only when the rectangle is smaller than they are). Insets larger than the image are
    // reduced to fit.
    ImagePtr resizableImageWithCapInsets(const EdgeInsets& insets) const;
    const EdgeInsets& capInsets() const { return m_capInsets; }
    bool isResizable() const { return m_capInsets != EdgeInsets{}; }

    std::string description() const override;
    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

    // Use the factories; public for make_shared.
    Image(int pixelWidth, int pixelHeight, Float scale, std::shared_ptr<const std::vector<std::uint32_t>> pixels);

private:
    std::shared_ptr<Image> copyVariant() const;

    int m_pixelWidth{0};
    int m_pixelHeight{0};
    Float m_scale{1};
    std::shared_ptr<const std::vector<std::uint32_t>> m_pixels;
    ImageRenderingMode m_renderingMode{ImageRenderingMode::Automatic};
    EdgeInsets m_capInsets;
};

}  // namespace ui
