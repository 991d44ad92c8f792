// Draws pages into a PDF file (the platform's PDF renderer):
//
//     ui::PdfRenderer pdf(path, {595, 842});   // the default page size in points
//     bool ok = pdf.writePDF([&](ui::PdfRendererContext& c) {
//         c.beginPage();                        // each page begins explicitly; drawing before it is dropped
//         drawReceipt(c.context());
//         c.beginPage({842, 595});              // a page of another size
//         ...
//     }, &error);
//
// Page coordinates are points with the origin at the top left. While the closure runs, the page's context is
// also the current context. One call writes one file (replacing it); use from one thread at a time.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ns/Error.h"
#include "ui/GraphicsContext.h"

namespace ui {

class PdfRendererContext {
public:
    // Ends the page being drawn (if any) and starts a new one of the renderer's size, or of the given size.
    void beginPage();
    void beginPage(Size size);
    // The context of the current page. Before the first page it draws nowhere that is kept.
    GraphicsContext& context() { return *m_context; }
    int pageCount() const { return m_pages; }

    struct Impl;
    explicit PdfRendererContext(Impl& impl);
    ~PdfRendererContext();

private:
    Impl& m_impl;
    std::unique_ptr<GraphicsContext> m_context;
    int m_pages{0};
};

class PdfRenderer {
public:
    PdfRenderer(std::string path, Size pageSize);

    // Writes the file with the pages the closure begins and draws. False with the error (domain
    // "NSCocoaErrorDomain") when the page size is not usable or the file cannot be written.
    bool writePDF(const std::function<void(PdfRendererContext&)>& actions, ns::Error* error = nullptr) const;

private:
    std::string m_path;
    Size m_pageSize;
};

}  // namespace ui
