// The PDF view stand-in and the PDF reader package on it: documents from data and from files (with a password),
// pages drawn through poppler one under the other, auto-scaling and the scale factors, the reader screen with its
// toolbar hook, another document shown in the same screen, the viewing state saved and read again, and Done asking
// the delegate to close.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "ns/FileManager.h"
#include "ui/ImageRenderer.h"
#include "ui/PdfReader.h"
#include "ui/PdfRenderer.h"
#include "ui/PdfView.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;

namespace {

// Writes a PDF whose pages have the sizes and colours given, and answers its path.
std::string writePdf(const std::string& name, const std::vector<std::pair<Size, ColorPtr>>& pages) {
    const std::string path = testsupport::tempDir() + "/" + name;
    PdfRenderer renderer(path, {100, 100});
    EXPECT_TRUE(renderer.writePDF([&](PdfRendererContext& c) {
        for (const auto& [size, colour] : pages) {
            c.beginPage(size);
            c.context().setFillColor(colour);
            c.context().fillRect({0, 0, size.width, size.height});
        }
    }));
    return path;
}

ns::Data readAll(const std::string& path) {
    ns::Data data;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return data;
    for (int ch = std::fgetc(f); ch != EOF; ch = std::fgetc(f)) data.push_back(static_cast<std::uint8_t>(ch));
    std::fclose(f);
    return data;
}

ImagePtr draw(const std::shared_ptr<View>& view) {
    view->layoutIfNeeded();
    const ImageRenderer renderer(view->bounds().size, 1, true);
    return renderer.image([&](GraphicsContext& c) { view->layer()->renderInContext(c); });
}

// Lays the screen's view out, as a pass of the window would (the screen hears did-layout-subviews).
void settle(ViewController& screen) {
    screen.view()->setNeedsLayout();
    screen.view()->layoutIfNeeded();
}

// Records the close requests of a reader.
struct Closer : ReaderViewControllerDelegate {
    int asked{0};
    void dismissReaderViewController(ViewController&) override { ++asked; }
};

// A reader screen whose toolbar is the subclass's own, built with the frame it is given.
class TaggedToolbar : public ReaderMainToolbar {};
class CustomReader : public ReaderViewController<ViewController> {
public:
    std::vector<Rect> askedFrames;

protected:
    std::shared_ptr<ReaderMainToolbar> newMainToolbar(const Rect& frame, const ReaderDocumentPtr& document) override {
        askedFrames.push_back(frame);
        return ReaderMainToolbar::createWithDocument<TaggedToolbar>(frame, document);
    }
};

}  // namespace

TEST(PdfDocument, ReadsDataAndFilesAndRefusesWhatIsNoPdf) {
    const std::string path = writePdf("two.pdf", {{{200, 100}, Color::redColor()}, {{300, 150}, Color::blueColor()}});
    auto fromFile = PdfDocument::fromPath(path);
    auto fromData = PdfDocument::fromData(readAll(path));
    for (const auto& document : {fromFile, fromData}) {
        ASSERT_TRUE(document);
        EXPECT_EQ(document->pageCount(), 2);
        EXPECT_EQ(document->pageSize(0), (Size{200, 100}));
        EXPECT_EQ(document->pageSize(1), (Size{300, 150}));
        EXPECT_EQ(document->pageSize(2), (Size{0, 0}));
    }

    struct Case {
        const char* what;
        ns::Data data;
    };
    const ns::Data whole = readAll(path);
    ASSERT_GT(whole.size(), 40u);
    for (const Case& c : std::vector<Case>{{"empty", {}}, {"text", {'h', 'e', 'l', 'l', 'o'}},
                                           {"a cut PDF", ns::Data(whole.begin(), whole.begin() + 40)}}) {
        SCOPED_TRACE(c.what);
        ns::Error error;
        EXPECT_FALSE(PdfDocument::fromData(c.data, &error));
        EXPECT_EQ(error.domain, kPdfDocumentErrorDomain);
    }
    ns::Error error;
    EXPECT_FALSE(PdfDocument::fromPath(testsupport::tempDir() + "/missing.pdf", "", &error));
    EXPECT_TRUE(error.isSet());
}

TEST(PdfView, LaysPagesOutContinuouslyAndScales) {
    const std::string path = writePdf("pages.pdf", {{{200, 100}, Color::redColor()},
                                                    {{200, 100}, Color::blueColor()},
                                                    {{100, 100}, Color::greenColor()}});
    auto view = View::create<PdfView>(Rect(0, 0, 416, 300));
    EXPECT_EQ(view->displayMode(), PdfDisplayMode::SinglePageContinuous);
    EXPECT_FALSE(view->autoScales());
    EXPECT_EQ(view->scaleFactorForSizeToFit(), 1) << "no document";
    view->setDocument(PdfDocument::fromPath(path));

    // At scale 1 the pages lie one under the other, centred, with gaps between.
    EXPECT_EQ(view->rectOfPage(0), (Rect{108, 8, 200, 100}));
    EXPECT_EQ(view->rectOfPage(1), (Rect{108, 116, 200, 100}));
    EXPECT_EQ(view->rectOfPage(2), (Rect{158, 224, 100, 100}));
    EXPECT_EQ(view->contentSize().height, 332);

    // Auto-scaling fits the widest page in the width less the gaps: (416 - 16) / 200.
    view->setAutoScales(true);
    EXPECT_DOUBLE_EQ(view->scaleFactorForSizeToFit(), 2);
    EXPECT_DOUBLE_EQ(view->scaleFactor(), 2);
    EXPECT_EQ(view->rectOfPage(1), (Rect{8, 216, 400, 200}));
    const ImagePtr image = draw(view);
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(uitest::pixelIs(*image, 200, 100, 1, 0, 0)) << "the first page";
    EXPECT_TRUE(uitest::pixelIs(*image, 200, 250, 0, 0, 1)) << "the second page";
    EXPECT_FALSE(uitest::pixelIs(*image, 200, 212, 0, 0, 1)) << "the gap";

    // A scale set by hand turns auto-scaling off and stays within the limits.
    struct Case {
        Float asked, kept;
    };
    for (const Case& c : std::vector<Case>{{0.5, 0.5}, {0.01, 0.25}, {9, 5}}) {
        view->setScaleFactor(c.asked);
        EXPECT_DOUBLE_EQ(view->scaleFactor(), c.kept) << c.asked;
        EXPECT_FALSE(view->autoScales());
    }
    view->setMaxScaleFactor(3);
    EXPECT_DOUBLE_EQ(view->scaleFactor(), 3);
    view->setScaleFactor(1);

    // Going to a page scrolls it to the top; the page shown follows the offset.
    EXPECT_EQ(view->currentPageIndex(), 0);
    view->goToPage(1);
    EXPECT_EQ(view->contentOffset().y, 32) << "the last page cannot go higher than the end of the content";
    EXPECT_EQ(view->currentPageIndex(), 1) << "where it went";
    view->setContentOffset({0, 110});
    EXPECT_EQ(view->currentPageIndex(), 1);
    view->setContentOffset({0, 100});
    EXPECT_EQ(view->currentPageIndex(), 0);
    view->goToPage(7);
    EXPECT_EQ(view->currentPageIndex(), 0) << "a page out of range is ignored";

    // Single page: only the page shown is laid out.
    view->setDisplayMode(PdfDisplayMode::SinglePage);
    view->goToPage(2);
    EXPECT_EQ(view->currentPageIndex(), 2);
    EXPECT_TRUE(view->rectOfPage(0).isEmpty());
    EXPECT_EQ(view->rectOfPage(2), (Rect{158, 8, 100, 100}));
}

TEST(PdfReader, ShowsADocumentUnderItsToolbarAndAsksToClose) {
    const std::string first = writePdf("first.pdf", {{{200, 100}, Color::redColor()}, {{200, 100}, Color::blueColor()}});
    const std::string second = writePdf("second.pdf", {{{200, 100}, Color::greenColor()}});
    auto reader = std::make_shared<CustomReader>();
    auto document = ReaderDocument::withDocumentFilePath(first, "");
    ASSERT_TRUE(document);
    EXPECT_EQ(document->fileName(), "first.pdf");
    EXPECT_EQ(document->pageNumber(), 1);
    reader->initWithReaderDocument(document);
    auto closer = std::make_shared<Closer>();
    reader->setReaderDelegate(closer);
    reader->view()->setFrame({0, 0, 416, 400});
    settle(*reader);

    ASSERT_EQ(reader->askedFrames.size(), 1u) << "the toolbar is asked of the subclass once";
    EXPECT_EQ(reader->askedFrames[0].origin, (Point{0, 0}));
    EXPECT_EQ(reader->askedFrames[0].height(), ReaderMainToolbar::kToolbarHeight);
    EXPECT_EQ(reader->mainToolbar()->frame(), (Rect{0, 0, 416, ReaderMainToolbar::kToolbarHeight}));
    ASSERT_TRUE(std::dynamic_pointer_cast<TaggedToolbar>(reader->mainToolbar()));
    ASSERT_TRUE(reader->mainToolbar()->titleLabel());
    EXPECT_EQ(reader->mainToolbar()->titleLabel()->text(), "first");
    ASSERT_TRUE(reader->pdfView());
    EXPECT_EQ(reader->pdfView()->frame().minY(), ReaderMainToolbar::kToolbarHeight);
    EXPECT_EQ(reader->pdfView()->document(), document->pdfDocument());
    EXPECT_TRUE(reader->pdfView()->autoScales());

    // Done asks the delegate.
    reader->mainToolbar()->doneButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
    EXPECT_EQ(closer->asked, 1);

    // Another document in the same screen.
    auto other = ReaderDocument::withDocumentFilePath(second, "");
    reader->displayDocument(other);
    EXPECT_EQ(reader->readerDocument(), other);
    EXPECT_EQ(reader->pdfView()->document(), other->pdfDocument());
    EXPECT_EQ(reader->mainToolbar()->titleLabel()->text(), "second");
    EXPECT_EQ(reader->askedFrames.size(), 1u);
}

TEST(PdfReader, TheViewingStateIsSavedAndReadAgain) {
    const std::string path = writePdf("state.pdf", {{{200, 100}, Color::redColor()},
                                                   {{200, 100}, Color::blueColor()},
                                                   {{200, 100}, Color::greenColor()}});
    auto reader = std::make_shared<ReaderViewController<ViewController>>();
    reader->initWithReaderDocument(ReaderDocument::withDocumentFilePath(path, ""));
    reader->view()->setFrame({0, 0, 216, 160});
    settle(*reader);
    auto document = reader->readerDocument();
    // Scrolling to the third page keeps it in the document; saving writes it.
    reader->pdfView()->goToPage(2);
    EXPECT_EQ(document->pageNumber(), 3);
    ns::Error error;
    ASSERT_TRUE(document->saveReaderDocument(&error)) << error.localizedDescription();
    EXPECT_TRUE(ns::FileManager::defaultManager().fileExists(ReaderDocument::archivePathForFileName("state.pdf")));

    // A new document of the file opens at that page, and the reader shows it there.
    auto again = ReaderDocument::withDocumentFilePath(path, "");
    EXPECT_EQ(again->pageNumber(), 3);
    auto second = std::make_shared<ReaderViewController<ViewController>>();
    second->initWithReaderDocument(again);
    second->view()->setFrame({0, 0, 216, 160});
    settle(*second);
    EXPECT_EQ(second->pdfView()->currentPageIndex(), 2);

    // A page number out of range is kept within the document; a broken saved state is ignored.
    again->setPageNumber(9);
    EXPECT_EQ(again->pageNumber(), 3);
    again->setPageNumber(-2);
    EXPECT_EQ(again->pageNumber(), 1);
    testsupport::writePlist(ReaderDocument::archivePathForFileName("state.pdf"), ns::Value("not a state"));
    EXPECT_EQ(ReaderDocument::withDocumentFilePath(path, "")->pageNumber(), 1);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
