// A PDF document and the view that shows it, as the platform's PDF kit offers them to a screen:
//
//     auto document = ui::PdfDocument::fromData(bytes);          // null when the bytes are not a PDF
//     auto view = ui::View::create<ui::PdfView>(ui::Rect(0, 0, 320, 480));
//     view->setAutoScales(true);                                  // pages as wide as the view
//     view->setDocument(document);
//     view->goToPage(2);
//
// The view lays the pages out one under the other (single page, continuous) and scrolls through them; a page is
// drawn white with the document's content over it, drawn by poppler at the scale of the moment. With auto-scaling
// the scale follows the view's width (scaleFactorForSizeToFit), otherwise it is the scale factor set, kept between
// the minimum and maximum scale factors.
//
// Ownership: documents are shared values (the view holds its document). Threads: a document may be read from any
// one thread at a time; the view, as every view, from the main thread.
#pragma once

#include <memory>
#include <string>

#include "ns/Error.h"
#include "ns/Value.h"
#include "ui/ScrollView.h"

namespace ui {

constexpr const char* kPdfDocumentErrorDomain = "PDFDocumentErrorDomain";

class PdfDocument {
public:
    // The document of the bytes, or null (with the error) when they are not a readable PDF.
    static std::shared_ptr<PdfDocument> fromData(const ns::Data& data, ns::Error* error = nullptr);
    // The document of a file, opened with the password ("" for none); null (with the error) when the file cannot
    // be read, is not a PDF or the password does not open it.
    static std::shared_ptr<PdfDocument> fromPath(const std::string& path, const std::string& password = "",
                                                 ns::Error* error = nullptr);
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    int pageCount() const;
    // The page's size in points; zero for an index out of range.
    Size pageSize(int index) const;
    // Draws the page with its top left at the context's origin, one point per unit (scale the context first).
    // Nothing for an index out of range.
    void drawPage(int index, GraphicsContext& context) const;
    // The text of the page (empty for an index out of range).
    std::string pageText(int index) const;
    // The document's title from its information, "" when none.
    std::string title() const;
    // The bytes the document was read from.
    const ns::Data& data() const { return m_data; }

    struct Impl;
    PdfDocument(std::unique_ptr<Impl> impl, ns::Data data);

private:
    std::unique_ptr<Impl> m_impl;
    ns::Data m_data;
};
using PdfDocumentPtr = std::shared_ptr<PdfDocument>;

enum class PdfDisplayMode { SinglePage = 0, SinglePageContinuous = 1 };

class PdfView : public ScrollView {
public:
    // Points between two pages and around them.
    static constexpr Float kPageGap = 8;

    PdfView();
    ~PdfView() override;

    const PdfDocumentPtr& document() const { return m_document; }
    // Shows the document from its first page (null: nothing).
    void setDocument(PdfDocumentPtr document);

    PdfDisplayMode displayMode() const { return m_displayMode; }
    void setDisplayMode(PdfDisplayMode mode);
    bool autoScales() const { return m_autoScales; }
    // With auto-scaling on, the scale follows the view's width from now on.
    void setAutoScales(bool autoScales);
    Float scaleFactor() const { return m_scaleFactor; }
    // Kept between the minimum and maximum; turns auto-scaling off.
    void setScaleFactor(Float scale);
    Float minScaleFactor() const { return m_minScaleFactor; }
    void setMinScaleFactor(Float scale);
    Float maxScaleFactor() const { return m_maxScaleFactor; }
    void setMaxScaleFactor(Float scale);
    // The scale at which the widest page fills the view's width, gaps aside (1 without a document).
    Float scaleFactorForSizeToFit() const;

    // The page at the top of what is shown (0 without a document).
    int currentPageIndex() const;
    // Scrolls so that the page's top shows; an index out of range is ignored.
    void goToPage(int index);
    // Where the page lies in the view's content, in points (zero when out of range).
    Rect rectOfPage(int index) const;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void initialize() override;
    void layoutSubviews() override;

private:
    void relayoutPages();

    PdfDocumentPtr m_document;
    PdfDisplayMode m_displayMode{PdfDisplayMode::SinglePageContinuous};
    bool m_autoScales{false};
    Float m_scaleFactor{1};
    Float m_minScaleFactor{0.25};
    Float m_maxScaleFactor{5};
    Float m_laidOutWidth{-1};
    int m_currentSinglePage{0};
    int m_goneToPage{-1};
    Point m_goneToOffset;
    std::shared_ptr<View> m_pagesView;
};

}  // namespace ui
