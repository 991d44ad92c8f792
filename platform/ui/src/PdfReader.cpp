/*
 * Holds a reader's document with its remembered page, the toolbar above it, and the content that
 * ties both to a PdfView. A document is opened from a path and takes its page from a property list
 * in the library folder, which saveReaderDocument writes. ReaderContent is used in the order load,
 * layout, show: load makes the views, layout places them below the safe area, and show puts a
 * document in. From then on, scrolling writes the page in view back to the document.
 */
#include "ui/PdfReader.h"

#include <algorithm>

#include "ns/FileManager.h"
#include "ns/PropertyList.h"
#include "ui/Font.h"

namespace ui {

namespace {
constexpr const char* kArchiveFolder = "ReaderDocuments";
constexpr const char* kPageNumberKey = "PageNumber";
constexpr const char* kLastOpenKey = "LastOpen";
constexpr Float kDoneWidth = 70;
constexpr Float kBarSideMargin = 8;
}  // namespace

// ---- Document ----

ReaderDocument::ReaderDocument(std::string path, PdfDocumentPtr pdf)
    : m_filePath(std::move(path)), m_pdf(std::move(pdf)), m_lastOpen(ns::Date::now()) {}

// The archive goes by file name alone, so a document moved to another folder still finds its saved
// page.
std::string ReaderDocument::archivePathForFileName(const std::string& fileName) {
    return ns::FileManager::defaultManager().libraryDirectory() + "/" + kArchiveFolder + "/" + fileName + ".plist";
}

std::string ReaderDocument::fileName() const { return ns::lastPathComponent(m_filePath); }

std::shared_ptr<ReaderDocument> ReaderDocument::withDocumentFilePath(const std::string& path,
                                                                     const std::string& password, ns::Error* error) {
    PdfDocumentPtr pdf = PdfDocument::fromPath(path, password, error);
    if (!pdf) return nullptr;
    auto document = std::make_shared<ReaderDocument>(path, std::move(pdf));
    // A saved state that cannot be read is ignored: the document opens at its first page.
    if (auto saved = ns::PropertyList::readFile(archivePathForFileName(document->fileName()));
        saved && saved->isDictionary()) {
        const ns::Value& page = (*saved)[kPageNumberKey];
        // Goes through the setter because the file may have changed since the save: a saved page
        // 12 in a document that now has 10 pages becomes 10.
        if (page.isNumber()) document->setPageNumber(static_cast<int>(page.integerValue()));
        const ns::Value& last = (*saved)[kLastOpenKey];
        if (last.isDate()) document->m_lastOpen = last.dateValue();
    }
    return document;
}

// Pages count from 1 here, while PdfView counts from 0. The inner max keeps the upper limit at 1
// for a document without pages, as std::clamp needs limits in order.
void ReaderDocument::setPageNumber(int page) { m_pageNumber = std::clamp(page, 1, std::max(1, pageCount())); }

bool ReaderDocument::saveReaderDocument(ns::Error* error) const {
    auto& files = ns::FileManager::defaultManager();
    const std::string folder = files.libraryDirectory() + "/" + kArchiveFolder;
    if (!files.fileExists(folder) && !files.createDirectory(folder, true, error)) return false;
    ns::Dictionary state;
    state[ns::Value(kPageNumberKey)] = ns::Value(static_cast<std::int64_t>(m_pageNumber));
    // Stores the time of the save; m_lastOpen of this object stays unchanged until the document is
    // opened again.
    state[ns::Value(kLastOpenKey)] = ns::Value(ns::Date::now());
    return ns::PropertyList::writeFile(ns::Value(std::move(state)), archivePathForFileName(fileName()), true, error);
}

// ---- Toolbar ----

void ReaderMainToolbar::initialize() {
    View::initialize();
    setBackgroundColor(Color::white(0.97));
    setAutoresizingMask(ViewAutoresizingFlexibleWidth);
}

// Lays out from the current bounds, so the toolbar needs its frame before this call.
void ReaderMainToolbar::initWithDocument(const ReaderDocumentPtr& document) {
    const Rect b = bounds();
    m_doneButton = View::create<Button>(Rect(kBarSideMargin, 0, kDoneWidth, b.height()), ButtonType::System);
    m_doneButton->setTitle("Done", ControlStateNormal);
    m_doneButton->setAutoresizingMask(ViewAutoresizingFlexibleRightMargin | ViewAutoresizingFlexibleHeight);
    m_doneButton->addAction(
        [this](Control&, Event*) {
            // Looked up at the tap, so the action can be set after the toolbar is built, as
            // ReaderContent::load does.
            if (m_doneAction) m_doneAction();
        },
        ControlEventTouchUpInside);
    addSubview(m_doneButton);

    // The same margin is kept on both sides so that the title is centred in the bar, not in the
    // space beside the button. It is 8 + 70 + 8 = 86, which leaves 148 for the title in a bar 320
    // wide.
    const Float side = kBarSideMargin + kDoneWidth + kBarSideMargin;
    auto title = View::create<Label>(Rect(side, 0, std::max<Float>(0, b.width() - 2 * side), b.height()));
    title->setText(document ? ns::deletingPathExtension(document->fileName()) : "");
    title->setFont(Font::boldSystemFontOfSize(17));
    title->setTextAlignment(TextAlignment::Center);
    title->setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight);
    addSubview(title);
    m_titleLabel = title;
}

const ns::Class& ReaderMainToolbar::staticClass() {
    static const ns::Class cls("ReaderMainToolbar", &View::staticClass());
    return cls;
}
const ns::Class& ReaderMainToolbar::objectClass() const { return staticClass(); }

// ---- Reader content ----

namespace detail {

void ReaderContent::load(const ViewPtr& into, const ToolbarMaker& makeToolbar, std::function<void()> done) {
    const Rect b = into->bounds();
    pdfView = View::create<PdfView>(Rect(0, ReaderMainToolbar::kToolbarHeight, b.width(),
                                         std::max<Float>(0, b.height() - ReaderMainToolbar::kToolbarHeight)));
    pdfView->setAutoScales(true);
    // Works only when a shared_ptr owns this object; otherwise the weak pointer is empty and
    // scrolling reports no pages.
    pdfView->setDelegate(weak_from_this());
    into->addSubview(pdfView);
    toolbar = makeToolbar(Rect(0, 0, b.width(), ReaderMainToolbar::kToolbarHeight));
    // The maker may return null. The reader then has no bar, the done callback is dropped, and
    // layout gives the bar's height to the pages.
    if (toolbar) {
        toolbar->setDoneAction(std::move(done));
        into->addSubview(toolbar);
    }
}

void ReaderContent::layout(const ViewPtr& in) {
    const Rect b = in->bounds();
    const Float top = in->safeAreaInsets().top;
    Float below = top;
    if (toolbar) {
        toolbar->setFrame(Rect(0, top, b.width(), ReaderMainToolbar::kToolbarHeight));
        below += ReaderMainToolbar::kToolbarHeight;
    }
    if (pdfView) {
        // Compared before setFrame overwrites the old width. It is true on each change of width,
        // not just on the first layout.
        const bool first = pdfView->frame().width() != b.width();
        pdfView->setFrame(Rect(0, below, b.width(), std::max<Float>(0, b.height() - below)));
        // A new width moves the pages: keep the document's page in view.
        if (first && document) {
            pdfView->layoutIfNeeded();
            pdfView->goToPage(document->pageNumber() - 1);
        }
    }
}

void ReaderContent::show(const ReaderDocumentPtr& shown) {
    document = shown;
    if (!pdfView) return;
    // Read before setDocument, which scrolls to the top and may thereby report page 1 to the
    // document through scrollViewDidScroll.
    const int page = shown ? shown->pageNumber() : 1;
    pdfView->setDocument(shown ? shown->pdfDocument() : nullptr);
    pdfView->layoutIfNeeded();
    pdfView->goToPage(page - 1);
    // Puts the page back in case the scrolling above recorded another one.
    if (shown) shown->setPageNumber(page);
    if (toolbar)
        if (auto title = toolbar->titleLabel())
            title->setText(shown ? ns::deletingPathExtension(shown->fileName()) : "");
}

void ReaderContent::scrollViewDidScroll(ScrollView& view) {
    // The page is recorded for this reader's own view only; scrolling of other views is ignored.
    if (document && &view == pdfView.get()) document->setPageNumber(pdfView->currentPageIndex() + 1);
}

}  // namespace detail

}  // namespace ui
