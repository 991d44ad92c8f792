/*
 * Opens PDF documents with poppler and shows their pages in a scroll view. relayoutPages is the
 * centre of the view: changes of document, mode, scale or width lead to it, and it settles the
 * scale, the content size and the frame of the pages view. rectOfPage then derives each page's
 * place from the same scale and gaps, and drawing, goToPage and currentPageIndex all rely on it.
 * The two must change together, or pages would lie outside the scrollable area.
 */
#include "ui/PdfView.h"

#include <cairo.h>
#include <poppler.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "ui/GraphicsContext.h"

namespace ui {

// ---- Document ----

struct PdfDocument::Impl {
    PopplerDocument* document{nullptr};
    GBytes* bytes{nullptr};
    // The document is released before the bytes it was read from.
    ~Impl() {
        if (document) g_object_unref(document);
        if (bytes) g_bytes_unref(bytes);
    }
};

namespace {

bool failOpening(ns::Error* error, int code, const std::string& description) {
    if (error) *error = ns::Error::withDescription(kPdfDocumentErrorDomain, code, description);
    return false;
}

// Poppler's page of the document (a new reference), or null.
PopplerPage* pageOf(PopplerDocument* document, int index) {
    if (!document || index < 0 || index >= poppler_document_get_n_pages(document)) return nullptr;
    return poppler_document_get_page(document, index);
}

}  // namespace

PdfDocument::PdfDocument(std::unique_ptr<Impl> impl, ns::Data data)
    : m_impl(std::move(impl)), m_data(std::move(data)) {}
PdfDocument::~PdfDocument() = default;

// Error code 1 means that the file could not be opened, and code 2 that poppler refused its
// contents, which includes a missing or wrong password. The error argument may be null.
std::shared_ptr<PdfDocument> PdfDocument::fromPath(const std::string& path, const std::string& password,
                                                   ns::Error* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        failOpening(error, 1, "The file could not be read: " + path);
        return nullptr;
    }
    ns::Data data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto impl = std::make_unique<Impl>();
    // g_bytes_new copies the data, so moving the vector into the PdfDocument below does not
    // disturb poppler.
    impl->bytes = g_bytes_new(data.data(), data.size());
    GError* gerror = nullptr;
    impl->document =
        poppler_document_new_from_bytes(impl->bytes, password.empty() ? nullptr : password.c_str(), &gerror);
    if (!impl->document) {
        failOpening(error, 2, gerror ? gerror->message : "Not a PDF document");
        if (gerror) g_error_free(gerror);
        return nullptr;
    }
    return std::make_shared<PdfDocument>(std::move(impl), std::move(data));
}

std::shared_ptr<PdfDocument> PdfDocument::fromData(const ns::Data& data, ns::Error* error) {
    if (data.empty()) {
        failOpening(error, 2, "Not a PDF document");
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->bytes = g_bytes_new(data.data(), data.size());
    GError* gerror = nullptr;
    impl->document = poppler_document_new_from_bytes(impl->bytes, nullptr, &gerror);
    if (!impl->document) {
        failOpening(error, 2, gerror ? gerror->message : "Not a PDF document");
        if (gerror) g_error_free(gerror);
        return nullptr;
    }
    return std::make_shared<PdfDocument>(std::move(impl), data);
}

int PdfDocument::pageCount() const { return poppler_document_get_n_pages(m_impl->document); }

// The size is in points, before any scaling by the view. An index out of range gives an empty
// size.
Size PdfDocument::pageSize(int index) const {
    PopplerPage* page = pageOf(m_impl->document, index);
    if (!page) return {};
    double w = 0, h = 0;
    poppler_page_get_size(page, &w, &h);
    g_object_unref(page);
    return {w, h};
}

// Poppler draws at one unit per point from the current origin, so the caller sets position and
// scale first. Save and restore keep poppler's changes to the cairo state away from later drawing.
void PdfDocument::drawPage(int index, GraphicsContext& context) const {
    PopplerPage* page = pageOf(m_impl->document, index);
    if (!page) return;
    cairo_t* cr = context.cairo();
    cairo_save(cr);
    poppler_page_render(page, cr);
    cairo_restore(cr);
    g_object_unref(page);
}

std::string PdfDocument::pageText(int index) const {
    PopplerPage* page = pageOf(m_impl->document, index);
    if (!page) return {};
    char* text = poppler_page_get_text(page);
    std::string result = text ? text : "";
    // Poppler hands over ownership of the text. g_free accepts null, so a page without text needs
    // no separate case.
    g_free(text);
    g_object_unref(page);
    return result;
}

std::string PdfDocument::title() const {
    char* title = poppler_document_get_title(m_impl->document);
    std::string result = title ? title : "";
    g_free(title);
    return result;
}

// ---- View ----

namespace {

// The content of the scroll view: the pages, drawn where they lie and only where they are shown.
class PdfPagesView : public View {
public:
    // Weak because the PdfView holds this view; a strong pointer back would keep both alive
    // forever. It is set in setDocument, and until then nothing is drawn.
    std::weak_ptr<PdfView> owner;

protected:
    void drawRect(GraphicsContext& context, const Rect& /*rect*/) override {
        auto view = owner.lock();
        if (!view || !view->document()) return;
        const PdfDocument& document = *view->document();
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        // The clip in view coordinates is the part that needs drawing, so pages outside it are not
        // rendered.
        cairo_clip_extents(context.cairo(), &x1, &y1, &x2, &y2);
        const Rect shown(x1, y1, x2 - x1, y2 - y1);
        for (int i = 0; i < document.pageCount(); ++i) {
            const Rect place = view->rectOfPage(i);
            if (place.isEmpty() || !place.intersects(shown)) continue;
            context.saveGState();
            // A PDF page brings no background of its own, and this view has none either, so the
            // white paper is painted first.
            context.setFillColor(Color::whiteColor());
            context.fillRect(place);
            context.translateCTM(place.minX(), place.minY());
            const Size size = document.pageSize(i);
            // Maps points to the page's place: a page 600 wide placed 300 wide is drawn at 0.5.
            // The test avoids dividing by a zero width.
            if (size.width > 0) context.scaleCTM(place.width() / size.width, place.height() / size.height);
            document.drawPage(i, context);
            context.restoreGState();
        }
    }
};

}  // namespace

PdfView::PdfView() = default;
PdfView::~PdfView() = default;

void PdfView::initialize() {
    ScrollView::initialize();
    setBackgroundColor(Color::white(0.85));
    auto pages = View::create<PdfPagesView>();
    pages->setBackgroundColor(nullptr);
    m_pagesView = pages;
    addSubview(pages);
}

void PdfView::setDocument(PdfDocumentPtr document) {
    m_document = std::move(document);
    if (auto pages = std::dynamic_pointer_cast<PdfPagesView>(m_pagesView))
        pages->owner = std::static_pointer_cast<PdfView>(shared_from_this());
    // Both belong to the old document. They are reset before relayoutPages, which reads the single
    // page; -1 means that goToPage has not set a place.
    m_currentSinglePage = 0;
    m_goneToPage = -1;
    relayoutPages();
    setContentOffset({0, 0});
}

void PdfView::setDisplayMode(PdfDisplayMode mode) {
    if (mode == m_displayMode) return;
    // Asked before the mode changes, because the answer depends on the old mode. Switching to
    // single page thus shows the page that was in view.
    m_currentSinglePage = currentPageIndex();
    m_displayMode = mode;
    relayoutPages();
}

void PdfView::setAutoScales(bool autoScales) {
    m_autoScales = autoScales;
    relayoutPages();
}

void PdfView::setScaleFactor(Float scale) {
    // A scale set by hand ends automatic scaling; otherwise relayoutPages would overwrite it at
    // once.
    m_autoScales = false;
    m_scaleFactor = std::clamp(scale, m_minScaleFactor, m_maxScaleFactor);
    relayoutPages();
}

void PdfView::setMinScaleFactor(Float scale) {
    if (scale <= 0) return;
    m_minScaleFactor = scale;
    // Raises the maximum along with the minimum when needed: a minimum of 6 with a maximum of 5
    // makes both 6. std::clamp is undefined when its limits are reversed. setMaxScaleFactor does
    // the same the other way round.
    m_maxScaleFactor = std::max(m_maxScaleFactor, scale);
    m_scaleFactor = std::clamp(m_scaleFactor, m_minScaleFactor, m_maxScaleFactor);
    relayoutPages();
}

void PdfView::setMaxScaleFactor(Float scale) {
    if (scale <= 0) return;
    m_maxScaleFactor = scale;
    m_minScaleFactor = std::min(m_minScaleFactor, scale);
    m_scaleFactor = std::clamp(m_scaleFactor, m_minScaleFactor, m_maxScaleFactor);
    relayoutPages();
}

// The widest page decides, so all pages fit at one common scale: 300 of room for a page 600 wide
// gives 0.5. Without a document, page width or room the result is 1. The limits are applied by the
// caller.
Float PdfView::scaleFactorForSizeToFit() const {
    if (!m_document) return 1;
    Float widest = 0;
    for (int i = 0; i < m_document->pageCount(); ++i) widest = std::max(widest, m_document->pageSize(i).width);
    const Float room = bounds().width() - 2 * kPageGap;
    if (widest <= 0 || room <= 0) return 1;
    return room / widest;
}

// Uses the content width set by relayoutPages, so it is valid after that has run for the current
// scale. In single page mode the other pages get an empty rect, which the drawing skips.
Rect PdfView::rectOfPage(int index) const {
    if (!m_document || index < 0 || index >= m_document->pageCount()) return {};
    if (m_displayMode == PdfDisplayMode::SinglePage && index != m_currentSinglePage) return {};
    const Float contentWidth = contentSize().width;
    Float y = kPageGap;
    const int first = m_displayMode == PdfDisplayMode::SinglePage ? index : 0;
    // Adds up the pages above: with pages 800 high at scale 0.5, the second one starts at gap +
    // 400 + gap.
    for (int i = first; i < index; ++i) y += m_document->pageSize(i).height * m_scaleFactor + kPageGap;
    const Size size = m_document->pageSize(index);
    const Float w = size.width * m_scaleFactor;
    // Centres the page. The widest page ends up exactly one gap from the left when the content is
    // wider than the view.
    return {std::max(kPageGap, (contentWidth - w) / 2), y, w, size.height * m_scaleFactor};
}

int PdfView::currentPageIndex() const {
    if (!m_document || m_document->pageCount() == 0) return 0;
    if (m_displayMode == PdfDisplayMode::SinglePage) return m_currentSinglePage;
    // Where goToPage left the view, its page is the current one even when it could not reach the top (the last
    // pages of a document); elsewhere it is the first page that reaches below the top.
    if (m_goneToPage >= 0 && contentOffset() == m_goneToOffset && m_goneToPage < m_document->pageCount())
        return m_goneToPage;
    const Float top = contentOffset().y;
    for (int i = 0; i < m_document->pageCount(); ++i) {
        const Rect place = rectOfPage(i);
        // A page that ends exactly at the top no longer counts, and the gap below a page belongs
        // to the next one.
        if (place.maxY() > top) return i;
    }
    return m_document->pageCount() - 1;
}

void PdfView::goToPage(int index) {
    if (!m_document || index < 0 || index >= m_document->pageCount()) return;
    if (m_displayMode == PdfDisplayMode::SinglePage) {
        m_currentSinglePage = index;
        relayoutPages();
        setContentOffset({0, 0});
        return;
    }
    // The furthest the view can scroll: content 1000 high in a view of 400 stops at 600, even if
    // the wanted page starts at 800.
    const Float most = std::max<Float>(0, contentSize().height - bounds().height());
    // Page and offset are stored before scrolling, because a delegate told of the scroll may ask
    // for currentPageIndex at once, as ReaderContent does.
    m_goneToPage = index;
    m_goneToOffset = Point{contentOffset().x, std::min(rectOfPage(index).minY() - kPageGap, most)};
    setContentOffset(m_goneToOffset);
}

void PdfView::layoutSubviews() {
    ScrollView::layoutSubviews();
    // Only the width affects the fitted scale and the centring, so other layout passes skip
    // measuring the pages again.
    if (bounds().width() != m_laidOutWidth) relayoutPages();
}

void PdfView::relayoutPages() {
    // Recorded first, so that a layout pass caused by the changes below does not start another
    // relayout.
    m_laidOutWidth = bounds().width();
    if (m_autoScales && m_document)
        m_scaleFactor = std::clamp(scaleFactorForSizeToFit(), m_minScaleFactor, m_maxScaleFactor);
    Float width = 0, height = kPageGap;
    if (m_document) {
        const int first = m_displayMode == PdfDisplayMode::SinglePage ? m_currentSinglePage : 0;
        const int last =
            m_displayMode == PdfDisplayMode::SinglePage ? m_currentSinglePage + 1 : m_document->pageCount();
        // The second test covers a document without pages, where single page mode would still ask
        // for page 0.
        for (int i = first; i < last && i < m_document->pageCount(); ++i) {
            const Size size = m_document->pageSize(i);
            width = std::max(width, size.width * m_scaleFactor);
            // Each page adds its height and the gap below it. Two pages 800 high at scale 0.5 give
            // 800 plus three gaps, which matches rectOfPage.
            height += size.height * m_scaleFactor + kPageGap;
        }
    }
    // At least as large as the view, so a small page is centred across the full width and the
    // pages view covers all of it.
    const Size content{std::max(bounds().width(), width + 2 * kPageGap), std::max(bounds().height(), height)};
    setContentSize(content);
    if (m_pagesView) {
        m_pagesView->setFrame(Rect(0, 0, content.width, content.height));
        m_pagesView->setNeedsDisplay();
    }
    setNeedsDisplay();
}

const ns::Class& PdfView::staticClass() {
    static const ns::Class cls("PDFView", &ScrollView::staticClass());
    return cls;
}
const ns::Class& PdfView::objectClass() const { return staticClass(); }

}  // namespace ui
