// The PDF graphics context: documents that end in data or in a file, read back with poppler.
#include <gtest/gtest.h>
#include <poppler.h>

#include <string>
#include <vector>

#include "TestContainer.h"
#include "UiTestSupport.h"
#include "ui/Font.h"
#include "ui/GraphicsContext.h"
#include "ui/PdfContext.h"
#include "ui/TextLayout.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;

struct PageRead {
    double width{0};
    double height{0};
    std::string text;
};

struct DocumentRead {
    bool opened{false};
    std::string title;
    std::vector<PageRead> pages;
};

DocumentRead readDocument(PopplerDocument* document) {
    DocumentRead read;
    if (!document) return read;
    read.opened = true;
    if (gchar* title = poppler_document_get_title(document)) {
        read.title = title;
        g_free(title);
    }
    for (int i = 0; i < poppler_document_get_n_pages(document); ++i) {
        PopplerPage* page = poppler_document_get_page(document, i);
        PageRead p;
        poppler_page_get_size(page, &p.width, &p.height);
        if (gchar* text = poppler_page_get_text(page)) {
            p.text = text;
            g_free(text);
        }
        read.pages.push_back(p);
        g_object_unref(page);
    }
    g_object_unref(document);
    return read;
}

DocumentRead readData(const ns::Data& data) {
    GBytes* bytes = g_bytes_new(data.data(), data.size());
    PopplerDocument* document = poppler_document_new_from_bytes(bytes, nullptr, nullptr);
    g_bytes_unref(bytes);
    return readDocument(document);
}

DocumentRead readFile(const std::string& path) {
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    PopplerDocument* document = poppler_document_new_from_file(uri, nullptr, nullptr);
    g_free(uri);
    return readDocument(document);
}

void drawLine(const char* text) {
    TextDefaults d;
    d.font = Font::systemFontOfSize(14);
    drawText(text, {10, 10, 280, 30}, *GraphicsContext::currentContext(), d);
}

// Pages of the context's size and of their own size, drawing before the first page dropped, the document info,
// and the data filled only when the context ends.
TEST(PdfContext, DataContextHoldsItsPagesOnceEnded) {
    auto data = std::make_shared<ns::Data>(ns::Data{1, 2, 3});
    graphicsBeginPDFContextToData(data, {0, 0, 300, 200}, ns::Value({{"Title", "Day report"}, {"Other", 5}}));
    ASSERT_TRUE(graphicsHasPDFContext());
    EXPECT_EQ(graphicsGetPDFContextBounds(), (Rect{0, 0, 300, 200}));
    drawLine("before any page");
    graphicsBeginPDFPage();
    drawLine("First page");
    graphicsBeginPDFPageWithInfo({0, 0, 500, 400}, ns::Value());
    EXPECT_EQ(graphicsGetPDFContextBounds(), (Rect{0, 0, 500, 400}));
    drawLine("Second page");
    graphicsBeginPDFPageWithInfo({0, 0, 0, 0}, ns::Value());  // no usable size: the context's
    drawLine("Third page");
    EXPECT_EQ(*data, (ns::Data{1, 2, 3}));  // nothing until the end
    EXPECT_TRUE(graphicsEndPDFContext());
    EXPECT_FALSE(graphicsHasPDFContext());
    EXPECT_EQ(GraphicsContext::currentContext(), nullptr);

    const DocumentRead read = readData(*data);
    ASSERT_TRUE(read.opened);
    EXPECT_EQ(read.title, "Day report");
    ASSERT_EQ(read.pages.size(), 3u);
    const PageRead expected[] = {{300, 200, "First page"}, {500, 400, "Second page"}, {300, 200, "Third page"}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(read.pages[i].width, expected[i].width) << i;
        EXPECT_EQ(read.pages[i].height, expected[i].height) << i;
        EXPECT_EQ(read.pages[i].text, expected[i].text) << i;
    }
}

// The same shape ending in a file; a folder that does not exist begins no context; a context without a size
// takes the default page; ending without a context is refused.
TEST(PdfContext, FileContextAndItsFailures) {
    const std::string path = testsupport::tempDir() + "/context.pdf";
    ASSERT_TRUE(graphicsBeginPDFContextToFile(path, {}, ns::Value()));
    EXPECT_EQ(graphicsGetPDFContextBounds().size, kDefaultPdfPageSize);
    graphicsBeginPDFPage();
    drawLine("Filed page");
    ASSERT_TRUE(graphicsEndPDFContext());
    const DocumentRead read = readFile(path);
    ASSERT_EQ(read.pages.size(), 1u);
    EXPECT_EQ(read.pages[0].width, 612);
    EXPECT_EQ(read.pages[0].height, 792);
    EXPECT_EQ(read.pages[0].text, "Filed page");

    EXPECT_FALSE(graphicsBeginPDFContextToFile("/nonexistent-folder/x.pdf", {0, 0, 100, 100}, ns::Value()));
    EXPECT_FALSE(graphicsHasPDFContext());
    EXPECT_FALSE(graphicsEndPDFContext());
    graphicsBeginPDFPage();  // no context: nothing
    EXPECT_EQ(graphicsGetPDFContextBounds(), Rect{});
}

// Contexts nest: the inner one ends into its own data and the outer one is current again. A context with no page
// still ends in a readable document of one empty page.
TEST(PdfContext, NestedContextsAndAnEmptyDocument) {
    auto outer = std::make_shared<ns::Data>();
    auto inner = std::make_shared<ns::Data>();
    graphicsBeginPDFContextToData(outer, {0, 0, 200, 100}, ns::Value());
    graphicsBeginPDFPage();
    drawLine("Outer");
    graphicsBeginPDFContextToData(inner, {0, 0, 150, 150}, ns::Value());
    EXPECT_TRUE(graphicsEndPDFContext());
    EXPECT_EQ(graphicsGetPDFContextBounds(), (Rect{0, 0, 200, 100}));
    drawLine(" again");
    EXPECT_TRUE(graphicsEndPDFContext());

    const DocumentRead innerRead = readData(*inner);
    ASSERT_EQ(innerRead.pages.size(), 1u);
    EXPECT_EQ(innerRead.pages[0].width, 150);
    EXPECT_EQ(innerRead.pages[0].text, "");
    const DocumentRead outerRead = readData(*outer);
    ASSERT_EQ(outerRead.pages.size(), 1u);
    EXPECT_NE(outerRead.pages[0].text.find("Outer"), std::string::npos);
    EXPECT_NE(outerRead.pages[0].text.find("again"), std::string::npos);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
