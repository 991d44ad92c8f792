/*
 * Keeps a per-thread stack of PDF documents drawn with cairo and makes the innermost one's page
 * the current GraphicsContext. Control runs from a begin call through the page calls to
 * graphicsEndPDFContext, which finishes the surface and, for a to-data document, hands over the
 * collected bytes. Each open document has one GraphicsContext pushed at a time, first a scratch
 * one and then one per page. The pops here therefore match only if callers undo their own pushes
 * before the next page or end call.
 */
#include "ui/PdfContext.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cmath>
#include <utility>
#include <vector>

#include "PdfPageSize.h"
#include "ns/Log.h"
#include "ui/GraphicsContext.h"

namespace ui {

namespace {

struct PdfContextState {
    cairo_surface_t* surface{nullptr};
    std::shared_ptr<ns::Data> data;  // the caller's data, filled at the end (to-data contexts)
    ns::Data buffer;                 // what the surface has written so far (to-data contexts)
    bool toData{false};
    Rect bounds;      // the context's default page
    Rect pageBounds;  // the page being drawn
    int pages{0};
    cairo_surface_t* scratchSurface{nullptr};
    cairo_t* scratch{nullptr};  // draws nowhere kept, before the first page
    std::unique_ptr<GraphicsContext> context;

    // graphicsEndPDFContext resets the context before this runs, so nothing is popped twice, and a
    // state whose file could not be opened has none to pop. The surface is destroyed here, ahead
    // of the members, because a to-data surface that is still unfinished writes its remaining
    // output into buffer.
    ~PdfContextState() {
        if (context) GraphicsContext::popContext();
        context.reset();
        if (scratch) cairo_destroy(scratch);
        if (scratchSurface) cairo_surface_destroy(scratchSurface);
        if (surface) cairo_surface_destroy(surface);
    }
};

// The contexts begun on this thread, the current one last.
thread_local std::vector<std::unique_ptr<PdfContextState>> t_contexts;

cairo_status_t appendToBuffer(void* closure, const unsigned char* bytes, unsigned int length) {
    auto* state = static_cast<PdfContextState*>(closure);
    state->buffer.insert(state->buffer.end(), bytes, bytes + length);
    return CAIRO_STATUS_SUCCESS;
}

// The origin is dropped: bounds of (10, 20, 300, 400) give the page (0, 0, 300, 400). An unusable
// size, such as 0 by 0, gives the default page.
Rect pageRect(const Rect& bounds) {
    if (detail::isUsablePdfPageSize(bounds.size)) return {0, 0, bounds.size.width, bounds.size.height};
    return {0, 0, kDefaultPdfPageSize.width, kDefaultPdfPageSize.height};
}

void setMetadata(cairo_surface_t* surface, const ns::Value& info) {
    static const std::pair<const char*, cairo_pdf_metadata_t> kKeys[] = {
        {"Title", CAIRO_PDF_METADATA_TITLE},     {"Author", CAIRO_PDF_METADATA_AUTHOR},
        {"Subject", CAIRO_PDF_METADATA_SUBJECT}, {"Keywords", CAIRO_PDF_METADATA_KEYWORDS},
        {"Creator", CAIRO_PDF_METADATA_CREATOR},
    };
    if (!info.isDictionary()) return;
    for (const auto& [key, metadata] : kKeys) {
        const ns::Value& value = info[key];
        if (value.isString()) cairo_pdf_surface_set_metadata(surface, metadata, value.string().c_str());
    }
}

// Makes the state current: its scratch context stands for drawing until the first page.
void push(std::unique_ptr<PdfContextState> state, const ns::Value& info) {
    setMetadata(state->surface, info);
    state->scratchSurface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    state->scratch = cairo_create(state->scratchSurface);
    state->pageBounds = state->bounds;
    state->context = std::make_unique<GraphicsContext>(state->scratch);
    // The state owns this context through a pointer, so moving the state into t_contexts does not
    // move the context just pushed.
    GraphicsContext::pushContext(*state->context);
    t_contexts.push_back(std::move(state));
}

}  // namespace

void graphicsBeginPDFContextToData(std::shared_ptr<ns::Data> data, const Rect& bounds, const ns::Value& documentInfo) {
    auto state = std::make_unique<PdfContextState>();
    state->toData = true;
    state->data = std::move(data);
    state->bounds = pageRect(bounds);
    // cairo keeps this raw pointer for its writes. It stays valid because only the unique_ptr is
    // moved later, not the state itself.
    state->surface = cairo_pdf_surface_create_for_stream(appendToBuffer, state.get(), state->bounds.size.width,
                                                         state->bounds.size.height);
    push(std::move(state), documentInfo);
}

bool graphicsBeginPDFContextToFile(const std::string& path, const Rect& bounds, const ns::Value& documentInfo) {
    auto state = std::make_unique<PdfContextState>();
    state->bounds = pageRect(bounds);
    state->surface = cairo_pdf_surface_create(path.c_str(), state->bounds.size.width, state->bounds.size.height);
    // cairo reports failure through an error surface, not a null pointer. Nothing has been pushed
    // yet, and the state's destructor frees the surface on return.
    if (cairo_surface_status(state->surface) != CAIRO_STATUS_SUCCESS) {
        ns::NSLog("PdfContext: cannot write " + path);
        return false;
    }
    push(std::move(state), documentInfo);
    return true;
}

void graphicsBeginPDFPage() {
    if (t_contexts.empty()) return;
    graphicsBeginPDFPageWithInfo(t_contexts.back()->bounds, ns::Value());
}

void graphicsBeginPDFPageWithInfo(const Rect& bounds, const ns::Value& /*pageInfo*/) {
    if (t_contexts.empty()) return;
    PdfContextState& state = *t_contexts.back();
    // An unusable size falls back to the document's default page, not to the size of the previous
    // page.
    const Rect page =
        detail::isUsablePdfPageSize(bounds.size) ? Rect{0, 0, bounds.size.width, bounds.size.height} : state.bounds;
    GraphicsContext::popContext();
    state.context.reset();  // finishes drawing on the previous page
    // Skipped for the first page, since there is no earlier page to end and the document would
    // start with an empty one.
    if (state.pages > 0) cairo_surface_show_page(state.surface);
    // A new size takes effect only while the current page is still undrawn, so it is set after the
    // old page has ended and before the new cairo_t exists.
    cairo_pdf_surface_set_size(state.surface, page.size.width, page.size.height);
    cairo_t* cr = cairo_create(state.surface);
    state.context = std::make_unique<GraphicsContext>(cr);
    cairo_destroy(cr);  // the context holds its own reference
    GraphicsContext::pushContext(*state.context);
    state.pageBounds = page;
    ++state.pages;
}

Rect graphicsGetPDFContextBounds() { return t_contexts.empty() ? Rect{} : t_contexts.back()->pageBounds; }

bool graphicsHasPDFContext() { return !t_contexts.empty(); }

bool graphicsEndPDFContext() {
    if (t_contexts.empty()) return false;
    // Taken off the stack first, so that each return below frees the state and leaves an enclosing
    // document as the current one.
    std::unique_ptr<PdfContextState> state = std::move(t_contexts.back());
    t_contexts.pop_back();
    GraphicsContext::popContext();
    state->context.reset();
    if (state->pages > 0) cairo_surface_show_page(state->surface);
    cairo_surface_finish(state->surface);
    // Read after finishing, because cairo writes the last parts of the file then. On an error the
    // caller's data stays as it was.
    const cairo_status_t status = cairo_surface_status(state->surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        ns::NSLog(std::string("PdfContext: the document was not written: ") + cairo_status_to_string(status));
        return false;
    }
    if (state->toData && state->data) *state->data = std::move(state->buffer);
    return true;
}

}  // namespace ui
