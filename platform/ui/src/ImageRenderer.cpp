#include "ui/ImageRenderer.h"

#include <cairo.h>

#include <cmath>
#include <memory>

#include "ns/FileManager.h"
#include "ns/Log.h"

namespace ui {

ImageRenderer::ImageRenderer(Size size, Float scale, bool opaque)
    : m_size(size), m_scale(scale > 0 && std::isfinite(scale) ? scale : Image::mainScreenScale()), m_opaque(opaque) {}

bool ImageRenderer::pixelSize(int& width, int& height) const {
    // Sizes a hair above a whole number (from rotations and divisions) do not gain a pixel.
    const Float w = std::ceil(m_size.width * m_scale - 1e-6), h = std::ceil(m_size.height * m_scale - 1e-6);
    if (!std::isfinite(w) || !std::isfinite(h) || w < 1 || h < 1 || w > Image::kMaxDimension ||
        h > Image::kMaxDimension || w * h > Image::kMaxPixelCount) {
        ns::NSLog("ImageRenderer: no bitmap of " + toString(m_size) + " points at scale " + std::to_string(m_scale));
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

ImagePtr ImageRenderer::image(const Actions& actions) const {
    int pw = 0, ph = 0;
    if (!pixelSize(pw, ph)) return nullptr;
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

bool ImageRenderer::redraw(std::vector<std::uint32_t>& pixels, const std::vector<Rect>& regions,
                           const Actions& actions) const {
    int pw = 0, ph = 0;
    if (!pixelSize(pw, ph) || pixels.size() != std::size_t(pw) * ph) return false;
    const Rect whole(0, 0, pw, ph);
    std::vector<Rect> inside;
    for (const Rect& r : regions) {
        const Rect clipped = r.integral().intersection(whole);
        if (!clipped.isEmpty()) inside.push_back(clipped);
    }
    if (inside.empty()) return true;
    // A scratch bitmap of the whole size, left uninitialised: only the pages under the grown regions are touched.
    std::unique_ptr<std::uint32_t[]> scratch(new std::uint32_t[std::size_t(pw) * ph]);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(scratch.get()),
                                                                   CAIRO_FORMAT_ARGB32, pw, ph, pw * 4);
    cairo_t* cr = cairo_create(surface);
    Rect box = Rect::null();
    for (const Rect& r : inside) {
        const Rect grown = r.insetBy(-kRedrawMargin, -kRedrawMargin).intersection(whole);
        cairo_rectangle(cr, grown.minX(), grown.minY(), grown.width(), grown.height());
        box = box.unionWith(grown);
    }
    cairo_clip(cr);
    // As image() starts: opaque black, or transparent.
    if (m_opaque) {
        cairo_set_source_rgb(cr, 0, 0, 0);
    } else {
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    }
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_scale(cr, m_scale, m_scale);
    {
        GraphicsContext context(cr);
        context.setPartialDrawing(box, kRedrawMargin, Size(pw, ph));
        GraphicsContext::pushContext(context);
        if (actions) actions(context);
        GraphicsContext::popContext();
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    const std::uint32_t opaque = m_opaque ? 0xFF000000u : 0;
    for (const Rect& r : inside) {
        const int x0 = static_cast<int>(r.minX()), x1 = static_cast<int>(r.maxX());
        for (int y = static_cast<int>(r.minY()); y < static_cast<int>(r.maxY()); ++y) {
            const std::size_t row = std::size_t(y) * pw;
            for (int x = x0; x < x1; ++x) pixels[row + x] = scratch[row + x] | opaque;
        }
    }
    return true;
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
