/*
 * Writes a PDF file by running a caller's drawing function against a cairo PDF surface. writePDF
 * owns the surfaces and lends them to a PdfRendererContext, whose beginPage ends the previous page
 * and makes a new one the current GraphicsContext. One context is pushed from the constructor to
 * the destructor, so drawing before the first page goes to a scratch surface, and the drawing
 * function must undo its own pushes before beginPage or its return.
 */
#include "ui/PdfRenderer.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cmath>

#include "PdfPageSize.h"
#include "ns/FileManager.h"
#include "ns/Log.h"

namespace ui {

struct PdfRendererContext::Impl {
    cairo_surface_t* surface;
    Size pageSize;
    cairo_t* scratch;  // draws nowhere kept, before the first page
};

PdfRendererContext::PdfRendererContext(Impl& impl) : m_impl(impl) {
    m_context = std::make_unique<GraphicsContext>(impl.scratch);
    GraphicsContext::pushContext(*m_context);
}

PdfRendererContext::~PdfRendererContext() {
    GraphicsContext::popContext();
    m_context.reset();
}

void PdfRendererContext::beginPage() { beginPage(m_impl.pageSize); }

void PdfRendererContext::beginPage(Size size) {
    // Falls back to the renderer's own page size, which writePDF has already checked. A size of 0
    // by 0 therefore gives a default page.
    if (!detail::isUsablePdfPageSize(size)) size = m_impl.pageSize;
    GraphicsContext::popContext();
    m_context.reset();  // finishes drawing on the previous page's context
    if (m_pages > 0) cairo_surface_show_page(m_impl.surface);
    cairo_pdf_surface_set_size(m_impl.surface, size.width, size.height);
    cairo_t* cr = cairo_create(m_impl.surface);
    m_context = std::make_unique<GraphicsContext>(cr);
    cairo_destroy(cr);  // the context holds its own reference
    GraphicsContext::pushContext(*m_context);
    ++m_pages;
}

PdfRenderer::PdfRenderer(std::string path, Size pageSize) : m_path(std::move(path)), m_pageSize(pageSize) {}

bool PdfRenderer::writePDF(const std::function<void(PdfRendererContext&)>& actions, ns::Error* error) const {
    // Logs, fills the error and returns false, so a failing step can return its result directly.
    auto fail = [&](const std::string& why) {
        ns::NSLog("PdfRenderer: " + why);
        ns::setError(error, ns::Error::withDescription(ns::FileManager::kCocoaErrorDomain, 0, why));
        return false;
    };
    if (!detail::isUsablePdfPageSize(m_pageSize)) return fail("unusable page size " + toString(m_pageSize));
    cairo_surface_t* surface = cairo_pdf_surface_create(m_path.c_str(), m_pageSize.width, m_pageSize.height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return fail("cannot write " + m_path);
    }
    cairo_surface_t* scratchSurface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* scratch = cairo_create(scratchSurface);
    int pages = 0;
    {
        // The scope ends the last page's drawing context before the scratch objects are destroyed
        // and the surface is finished. The page count has to be copied out before that.
        PdfRendererContext::Impl impl{surface, m_pageSize, scratch};
        PdfRendererContext context(impl);
        if (actions) actions(context);
        pages = context.pageCount();
    }
    cairo_destroy(scratch);
    cairo_surface_destroy(scratchSurface);
    // Ends the last page even when nothing was drawn on it; with no page at all, finishing writes the one empty page
    // a document needs.
    if (pages > 0) cairo_surface_show_page(surface);
    cairo_surface_finish(surface);
    // Errors in writing may show up only on finishing, and the status must be read while the
    // surface still exists.
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) return fail("cannot write " + m_path + ": " + cairo_status_to_string(status));
    return true;
}

}  // namespace ui
