// Draws into a new bitmap and answers it as an Image (the platform's image renderer):
//
//     ui::ImageRenderer renderer({200, 100}, 2);            // points, scale (0: the main screen's)
//     ui::ImagePtr image = renderer.image([&](ui::GraphicsContext& c) { layer->renderInContext(c); });
//     renderer.writePNG(path, draw);                       // or straight to a PNG file
//
// The drawing closure gets a context whose origin is the top-left corner in points; it is also the current
// context (GraphicsContext::currentContext()) while the closure runs. The bitmap starts fully transparent, or
// opaque black for an opaque renderer (as the platform's). A renderer holds only its settings; each call draws into
// a bitmap of its own, so one renderer may be used again, from one thread at a time.
#pragma once

#include <functional>
#include <cstdint>
#include <string>
#include <vector>

#include "ns/Error.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"

namespace ui {

class ImageRenderer {
public:
    using Actions = std::function<void(GraphicsContext&)>;

    ImageRenderer(Size size, Float scale = 0, bool opaque = false);

    Size size() const { return m_size; }
    Float scale() const { return m_scale; }
    bool isOpaque() const { return m_opaque; }

    // The drawn image (size in points at the scale); null with a log line when the size is empty, not finite, or
    // too large for a bitmap.
    ImagePtr image(const Actions& actions) const;
    // The drawn image as PNG data; empty on failure.
    ns::Data pngData(const Actions& actions) const;
    // Writes the drawn image to a PNG file (replacing it); false with the error when drawing or writing fails.
    bool writePNG(const std::string& path, const Actions& actions, ns::Error* error = nullptr) const;

    // Draws again only some regions of a bitmap that image() drew before (its pixels, of the size image() makes),
    // leaving the rest as it is: each region (a rectangle of whole pixels) gets the very pixels image() would draw
    // there now. The actions run over the regions grown by kRedrawMargin pixels, so that a blur or shadow near a
    // region's edge sees what lies beyond it as a whole drawing would. False, with nothing drawn, when the bitmap's
    // size is not this renderer's.
    bool redraw(std::vector<std::uint32_t>& pixels, const std::vector<Rect>& regions, const Actions& actions) const;
    static constexpr int kRedrawMargin = 128;

private:
    // The bitmap's size in pixels; false when it can have none.
    bool pixelSize(int& width, int& height) const;

    Size m_size;
    Float m_scale{1};
    bool m_opaque{false};
};

}  // namespace ui
