#include "ui/ImageRenderer.h"

#include <cairo.h>

#include <cmath>

#include "ns/FileManager.h"
#include "ns/Log.h"

namespace ui {

ImageRenderer::ImageRenderer(Size size, Float scale, bool opaque)
    : m_size(size), m_scale(scale > 0 && std::isfinite(scale) ? scale : Image::mainScreenScale()), m_opaque(opaque) {}

ImagePtr ImageRenderer::image(const Actions& actions) const {
    // Sizes a hair above a whole number (from rotations and divisions) do not gain a pixel.
    const Float w = std::ceil(m_size.width * m_scale - 1e-6), h = std::ceil(m_size.height * m_scale - 1e-6);
    if (!std::isfinite(w) || !std::isfinite(h) || w < 1 || h < 1 || w > Image::kMaxDimension ||
        h > Image::kMaxDimension || w * h > Image::kMaxPixelCount) {
        ns::NSLog("ImageRenderer: no bitmap of " + toString(m_size) + " points at scale " + std::to_string(m_scale));
        return nullptr;
    }
    const int pw = static_cast<int>(w), ph = static_cast<int>(h);
    // An opaque bitmap is filled black through Cairo (its pixel library fills whole rows at once): several times
    // faster on a screen-sized bitmap than constructing the pixels with the colour.
    std::vector<std::uint32_t> pixels(std::size_t(pw) * ph);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
                                                                   CAIRO_FORMAT_ARGB32, pw, ph, pw * 4);
    cairo_t* cr = cairo_create(surface);
    if (m_opaque) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
    }
    cairo_scale(cr, m_scale, m_scale);
    bool loweredAlpha = false;
    {
        GraphicsContext context(cr);
        GraphicsContext::pushContext(context);
        if (actions) actions(context);
        GraphicsContext::popContext();
        loweredAlpha = context.mayHaveLoweredAlpha();
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    // What was cleared or copied translucently stays over black. Drawing over opaque black otherwise keeps every
    // pixel opaque, so the pass over the whole bitmap is spared then.
    if (m_opaque && loweredAlpha)
        for (auto& p : pixels) p |= 0xFF000000u;
    return Image::fromPixels(pw, ph, m_scale, std::move(pixels));
}

ns::Data ImageRenderer::pngData(const Actions& actions) const {
    ImagePtr drawn = image(actions);
    return drawn ? drawn->pngRepresentation() : ns::Data();
}

bool ImageRenderer::writePNG(const std::string& path, const Actions& actions, ns::Error* error) const {
    ns::Data data = pngData(actions);
    if (data.empty()) {
        ns::setError(
            error, ns::Error::withDescription(ns::FileManager::kCocoaErrorDomain, 0, "The image could not be drawn."));
        return false;
    }
    return ns::FileManager::defaultManager().writeData(data, path, true, error);
}

}  // namespace ui
