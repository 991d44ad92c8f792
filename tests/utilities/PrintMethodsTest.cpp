// PDF rendering of views and lists, read back with poppler: page sizes by mode, margins, orientation and zoom; cuts
// that never split a cell; titles on the first or on every page; page numbers; the temporary file. The pages of a
// sample list are drawn to PNG under build/screens/utilities-pdf/ for people to look at.
#include <cairo.h>
#include <gtest/gtest.h>
#include <poppler.h>

#include <filesystem>
#include <string>
#include <vector>

#include "PdfTestSupport.h"
#include "ScreenForms.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ns/FileManager.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "utilities/PrintMethods.h"

namespace {
namespace ORVAN_TEST_FILE {

using pdftest::DocumentRead;
using pdftest::GridSource;
using pdftest::makeGrid;

class PrintMethodsTest : public testsupport::ScreenTest {
protected:
    PrintMethodsTest() : ScreenTest("utilities-pdf") {}
    void SetUp() override {
        testsupport::useBundleFonts();
        testsupport::useBundle(ORVAN_RESOURCES_DIR);
        testsupport::selectLanguage("en");
    }

    static ns::Value margins(double m) {
        return ns::Value{{"topMargin", m}, {"leftMargin", m}, {"bottomMargin", m}, {"rightMargin", m}};
    }
    static ns::Value with(ns::Value info, std::initializer_list<std::pair<const char*, ns::Value>> more) {
        for (const auto& [key, value] : more) info.set(ns::Value(key), value);
        return info;
    }
    static DocumentRead render(const std::shared_ptr<ui::View>& view, ui::Size pageSize, const ns::Value& info) {
        ns::Error error("stale", 9);
        const ns::Data data = PrintMethods::getPrintDataFromView(view, pageSize, &error, info);
        EXPECT_TRUE(error.domain.empty());  // cleared, never set
        return pdftest::readData(data);
    }
    // Draws the document's pages into <name>-<n>.png of the test's folder.
    void savePages(const ns::Data& data, const std::string& name) {
        GBytes* bytes = g_bytes_new(data.data(), data.size());
        PopplerDocument* document = poppler_document_new_from_bytes(bytes, nullptr, nullptr);
        g_bytes_unref(bytes);
        ASSERT_NE(document, nullptr);
        for (int i = 0; i < poppler_document_get_n_pages(document); ++i) {
            PopplerPage* page = poppler_document_get_page(document, i);
            double w = 0, h = 0;
            poppler_page_get_size(page, &w, &h);
            cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(w), int(h));
            cairo_t* cr = cairo_create(surface);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_paint(cr);
            poppler_page_render(page, cr);
            cairo_destroy(cr);
            const std::string path = screensDir() + "/" + name + "-" + std::to_string(i + 1) + ".png";
            EXPECT_EQ(cairo_surface_write_to_png(surface, path.c_str()), CAIRO_STATUS_SUCCESS);
            cairo_surface_destroy(surface);
            g_object_unref(page);
        }
        g_object_unref(document);
    }
    // The page (0-based) that shows the cell, or -1; fails when it shows on more than one.
    static int pageOfCell(const DocumentRead& read, long row, long column) {
        int found = -1;
        for (std::size_t i = 0; i < read.pages.size(); ++i) {
            if (!read.pageHas(i, GridSource::cellText(row, column))) continue;
            EXPECT_EQ(found, -1) << GridSource::cellText(row, column) << " on pages " << found << " and " << i;
            found = static_cast<int>(i);
        }
        return found;
    }
};

TEST_F(PrintMethodsTest, PageSizesByModeMarginsOrientationAndZoom) {
    struct Case {
        const char* what;
        ui::Float contentWidth;  // of a grid 10 rows of 20 points
        ui::Size request;
        ns::Value info;
        ui::Size page;
    };
    const std::vector<Case> cases{
        {"narrow content on a letter request: the default width, upright",
         500,
         {612, 792},
         with(margins(28), {{"portrait", 1}}),
         {792, 1025}},
        {"turned", 500, {612, 792}, with(margins(28), {{"portrait", 0}}), {792, 612}},
        {"no info: turned, no margins", 500, {612, 792}, ns::Value(), {792, 612}},
        {"content wider than the request: content and margins",
         1000,
         {612, 792},
         with(margins(28), {{"portrait", 1}}),
         {1056, 1367}},
        {"zoom 150", 500, {612, 792}, with(margins(28), {{"portrait", 1}, {"zoom", 150}}), {891, 1154}},
        {"zoom 100 is no zoom", 500, {612, 792}, with(margins(28), {{"portrait", 1}, {"zoom", 100}}), {792, 1025}},
        {"zoom 50", 500, {612, 792}, with(margins(28), {{"portrait", 1}, {"zoom", 50}}), {1584, 2050}},
        {"a zoom of 0 is no zoom (it would divide by zero)",
         500,
         {612, 792},
         with(margins(28), {{"portrait", 1}, {"zoom", 0}}),
         {792, 1025}},
        {"a negative zoom is no zoom",
         500,
         {612, 792},
         with(margins(28), {{"portrait", 1}, {"zoom", -50}}),
         {792, 1025}},
        {"one tall page of the content and its margins", 500, {0, 0}, margins(28), {612, 256}},
        {"one tall page of the asked width", 500, {700, 0}, ns::Value(), {700, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto grid = makeGrid(10, 5, {c.contentWidth / 5, 20});
        const DocumentRead read = render(grid.view, c.request, c.info);
        if (c.request.height == 0 && c.request.width == 0) {
            auto again = makeGrid(10, 5, {c.contentWidth / 5, 20});
            savePages(PrintMethods::getPrintDataFromView(again.view, c.request, nullptr, c.info), "single-page");
        }
        ASSERT_TRUE(read.opened);
        ASSERT_GE(read.pages.size(), 1u);
        EXPECT_EQ(read.pages[0].width, c.page.width);
        EXPECT_EQ(read.pages[0].height, c.page.height);
        EXPECT_TRUE(read.pageHas(0, GridSource::cellText(0, 0)));
    }

    // A view that is not a list: one page of its bounds, whatever is asked.
    auto plain = ui::View::create<ui::Label>(ui::Rect(0, 0, 300, 200));
    plain->setText("Plain view");
    const DocumentRead read = render(plain, {612, 792}, with(margins(28), {{"portrait", 1}, {"zoom", 150}}));
    ASSERT_EQ(read.pages.size(), 1u);
    EXPECT_EQ(read.pages[0].width, 300);
    EXPECT_EQ(read.pages[0].height, 200);
    EXPECT_EQ(read.pages[0].text, "Plain view");
}

// A list without content gives no document at all; so do a missing view and margins wider than the page.
TEST_F(PrintMethodsTest, EmptyContentGivesEmptyData) {
    for (ui::Size request : {ui::Size{612, 792}, ui::Size{0, 0}}) {
        auto grid = makeGrid(0, 3, {100, 20});
        ns::Error error("stale", 1);
        EXPECT_TRUE(PrintMethods::getPrintDataFromView(grid.view, request, &error, margins(28)).empty());
        EXPECT_TRUE(error.domain.empty());
    }
    EXPECT_TRUE(PrintMethods::getPrintDataFromView(nullptr, {612, 792}, nullptr, ns::Value()).empty());
    // Margins that leave no room on the page draw nothing either.
    auto grid = makeGrid(10, 3, {100, 20});
    EXPECT_TRUE(
        PrintMethods::getPrintDataFromView(grid.view, {612, 792}, nullptr, with(margins(28), {{"topMargin", 2000}}))
            .empty());
}

// Rows 49 points high on a 792 x 1025 page with margins 28: 969 points hold 19 rows. With page numbers a bottom
// margin of 14 is raised to 28, so the page holds 19 rows rather than 20. The row crossing the page edge starts the
// next page (no cell on two pages), and 90 rows make five page rows numbered "Page n of 5".
TEST_F(PrintMethodsTest, PagesCutBetweenRowsAndNumbered) {
    struct Case {
        const char* what;
        ns::Value info;
        long rowsOnFirstPage;
        bool numbered;
    };
    const ns::Value base = with(margins(28), {{"portrait", 1}, {"bottomMargin", 14}});
    const std::vector<Case> cases{
        {"bottom margin 14 without page numbers", base, 20, false},
        {"page numbers raise it to 28", with(base, {{"pagination", true}}), 19, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto grid = makeGrid(90, 2, {250, 49});
        const ns::Data data = PrintMethods::getPrintDataFromView(grid.view, {612, 792}, nullptr, c.info);
        const DocumentRead read = pdftest::readData(data);
        ASSERT_TRUE(read.opened);
        EXPECT_EQ(read.pages.size(), c.numbered ? 5u : 5u);
        EXPECT_EQ(pageOfCell(read, c.rowsOnFirstPage - 1, 1), 0);
        EXPECT_EQ(pageOfCell(read, c.rowsOnFirstPage, 0), 1);  // the crossing row, whole on the next page
        for (long row = 0; row < 90; ++row) EXPECT_GE(pageOfCell(read, row, 0), 0) << row;
        for (std::size_t page = 0; page < read.pages.size(); ++page) {
            const std::string number = "Page " + std::to_string(page + 1) + " of " + std::to_string(read.pages.size());
            EXPECT_EQ(read.pageHas(page, number), c.numbered) << number;
        }
        if (c.numbered) savePages(data, "numbered-list");
    }
}

// The planned page rows come from the content's height (39 rows of 49 points over 969: two), but the cuts leave
// each page 38 points short, so the last planned row cuts too and one more page row carries the rest. With two
// columns the cut element is neither the first nor the last of its rectangle; with one it is the last, and the
// rows below the cut must still be printed.
TEST_F(PrintMethodsTest, LastPlannedRowThatCutsAddsAPageRow) {
    for (long columns : {2L, 1L}) {
        SCOPED_TRACE(columns);
        auto grid = makeGrid(39, columns, {250, 49});
        const ns::Value info = with(margins(28), {{"portrait", 1}, {"pagination", true}});
        const DocumentRead read = render(grid.view, {612, 792}, info);
        ASSERT_EQ(read.pages.size(), 3u);
        for (long row = 0; row < 39; ++row) EXPECT_EQ(pageOfCell(read, row, columns - 1), row / 19) << row;
        EXPECT_TRUE(read.pageHas(2, "Page 3 of 3"));
    }
}

// A list wider than the zoomed page: each page row is two pages; the column crossing the right edge starts the
// second page, which carries no number.
TEST_F(PrintMethodsTest, WideListContinuesToTheRightWithoutNumbers) {
    auto grid = makeGrid(60, 10, {100, 30});
    const ns::Value info = with(margins(28), {{"portrait", 1}, {"zoom", 150}, {"pagination", true}});
    const ns::Data data = PrintMethods::getPrintDataFromView(grid.view, {612, 792}, nullptr, info);
    const DocumentRead read = pdftest::readData(data);
    ASSERT_TRUE(read.opened);
    ASSERT_GE(read.pages.size(), 4u);
    ASSERT_EQ(read.pages.size() % 2, 0u);
    EXPECT_EQ(read.pages[0].width, 1188);
    EXPECT_EQ(pageOfCell(read, 0, 6), 0);
    EXPECT_EQ(pageOfCell(read, 0, 7), 1);  // x 700 to 800 crosses the printable width 736
    EXPECT_EQ(pageOfCell(read, 0, 9), 1);
    const std::string total = std::to_string(read.pages.size() / 2);
    EXPECT_TRUE(read.pageHas(0, "Page 1 of " + total));
    EXPECT_FALSE(read.pageHas(1, "Page"));
    EXPECT_TRUE(read.pageHas(2, "Page 2 of " + total));
    EXPECT_EQ(pageOfCell(read, 0, 0), 0);
    savePages(data, "wide-list");
}

// A table view's rows are cut like cells: a row crossing the bottom edge starts the next page, none is on two.
TEST_F(PrintMethodsTest, TableRowsAreNeverSplit) {
    class Rows : public ui::TableViewDataSource {
    public:
        std::int64_t tableViewNumberOfRowsInSection(ui::TableView&, std::int64_t) override { return 70; }
        std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                          ns::IndexPath path) override {
            auto cell = table.dequeueReusableCell("row", path);
            cell->textLabel()->setText(GridSource::cellText(path.row, 0));
            return cell;
        }
    };
    auto rows = std::make_shared<Rows>();
    auto table = ui::View::create<ui::TableView>(ui::Rect(0, 0, 500, 400));
    table->registerCell<ui::TableViewCell>("row");
    table->setRowHeight(49);
    table->setDataSource(rows);
    table->reloadData();
    table->layoutIfNeeded();
    const ns::Value info = with(margins(28), {{"portrait", 1}, {"pagination", true}});
    const ns::Data data = PrintMethods::getPrintDataFromView(table, {612, 792}, nullptr, info);
    const DocumentRead read = pdftest::readData(data);
    ASSERT_TRUE(read.opened);
    ASSERT_EQ(read.pages.size(), 4u);  // 19 rows a page
    for (long row = 0; row < 70; ++row) EXPECT_EQ(pageOfCell(read, row, 0), row / 19) << row;
    EXPECT_TRUE(read.pageHas(3, "Page 4 of 4"));
    savePages(data, "table");
}

TEST_F(PrintMethodsTest, TitlesOnTheFirstOrOnEveryPage) {
    struct Case {
        const char* what;
        bool titleAll;
        bool applyTitles;
    };
    for (const Case& c : std::vector<Case>{
             {"first page only", false, true}, {"every page", true, true}, {"not applied", false, false}}) {
        SCOPED_TRACE(c.what);
        auto grid = makeGrid(90, 2, {250, 49});
        const ns::Value info = with(margins(28), {{"portrait", 1},
                                                  {"title", "Sales by store"},
                                                  {"subtitle", "December 2026"},
                                                  {"applyTitles", c.applyTitles},
                                                  {"titleAll", c.titleAll},
                                                  {"pagination", true}});
        const ns::Data data = PrintMethods::getPrintDataFromView(grid.view, {612, 792}, nullptr, info);
        const DocumentRead read = pdftest::readData(data);
        ASSERT_GE(read.pages.size(), 2u);
        for (std::size_t page = 0; page < read.pages.size(); ++page) {
            const bool expected = c.applyTitles && (c.titleAll || page == 0);
            EXPECT_EQ(read.pageHas(page, "Sales by store"), expected) << page;
            EXPECT_EQ(read.pageHas(page, "December 2026"), expected) << page;
        }
        // The titles take room from the pages that carry them: fewer rows fit there.
        const int firstRowOfPage2 = [&] {
            for (long row = 0; row < 90; ++row)
                if (pageOfCell(read, row, 0) == 1) return static_cast<int>(row);
            return -1;
        }();
        if (c.applyTitles)
            EXPECT_LT(firstRowOfPage2, 19);
        else
            EXPECT_EQ(firstRowOfPage2, 19);
        if (c.applyTitles) savePages(data, c.titleAll ? "titled-list" : "first-page-titled-list");
    }
}

TEST_F(PrintMethodsTest, TitleDrawingInfoAndLongTitles) {
    const ns::Value shortInfo{{"title", "Sales"}, {"subtitle", "December"}, {"topMargin", 10}};
    auto titles = PrintMethods::getDrawingInfoForTitles(shortInfo, 792, 1);
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(titles[0].stringRect.origin.y, 18);  // (10 + 8) x 1
    EXPECT_EQ(titles[0].stringRect.origin.x, 20);
    EXPECT_EQ(titles[0].stringRect.size.width, 752);
    EXPECT_EQ(titles[0].font->pointSize(), 17);
    EXPECT_EQ(titles[0].font->fontName(), "Verdana");
    EXPECT_EQ(titles[0].font->familyName(), "DejaVu Sans");  // the bundled face the font table names
    EXPECT_FALSE(titles[0].isTwoLines);
    const ui::Float line = titles[0].stringRect.size.height;
    EXPECT_GT(line, 0);
    EXPECT_EQ(titles[1].stringRect.origin.y, 18 + line);
    EXPECT_EQ(PrintMethods::calculateHeightForTitlesWithInfo(titles), std::ceil(20 + 2 * line));

    // Zoom scales the font and the top.
    titles = PrintMethods::getDrawingInfoForTitles(shortInfo, 792, 2);
    EXPECT_EQ(titles[0].font->pointSize(), 34);
    EXPECT_EQ(titles[0].stringRect.origin.y, 36);

    // A title that would need a font of 12 points or less on one line is broken into two; the subtitle sits two
    // lines lower and starts from the title's font.
    const std::string longTitle =
        "Monthly sales of every store of the northern region by category and by salesperson with returns";
    titles = PrintMethods::getDrawingInfoForTitles(ns::Value{{"title", longTitle}, {"subtitle", "All stores"}}, 400, 1);
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_TRUE(titles[0].isTwoLines);
    EXPECT_NE(titles[0].string.find(" \n "), std::string::npos) << titles[0].string;
    EXPECT_EQ(titles[0].stringRect.size.height, 2 * line);
    EXPECT_GT(titles[0].font->pointSize(), 17 * 12.0 / 17);
    EXPECT_EQ(titles[1].stringRect.origin.y, 8 + 2 * line);
    EXPECT_LE(titles[1].font->pointSize(), titles[0].font->pointSize());

    // Only a subtitle: one entry at the top.
    titles = PrintMethods::getDrawingInfoForTitles(ns::Value{{"subtitle", "Only"}}, 400, 1);
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0].string, "Only");
    EXPECT_EQ(titles[0].stringRect.origin.y, 8);
}

TEST_F(PrintMethodsTest, PageSizeHelperAndPageNumberText) {
    struct Case {
        ui::Float width;
        bool portrait;
        ui::Size expected;
    };
    for (const Case& c : std::vector<Case>{
             {792, true, {792, 1025}}, {792, false, {792, 612}}, {612, true, {612, 792}}, {1056, true, {1056, 1367}}})
        EXPECT_EQ(PrintMethods::getA4PageSizeWithWidth(c.width, c.portrait), c.expected) << c.width;
    EXPECT_EQ(PrintMethods::pageNumberText(2, 5), "Page 2 of 5");
    testsupport::selectLanguage("el");
    EXPECT_EQ(PrintMethods::pageNumberText(2, 5), "Σελίδα 2 από 5");
}

// The temporary file: "<name>.pdf" in the temporary folder holding the data. A file that cannot be written (here a
// folder already standing at its path) gives no address, and a name that is a path is refused.
TEST_F(PrintMethodsTest, TemporaryFileOrNoAddress) {
    const ns::Data data{'%', 'P', 'D', 'F', '-', '1', '.', '4'};
    const auto url = PrintMethods::getTemporaryPdfFileUrlWithPdfData(data, "report.2026-12-16");
    ASSERT_TRUE(url.has_value());
    EXPECT_TRUE(url->isFileURL());
    EXPECT_EQ(url->lastPathComponent(), "report.2026-12-16.pdf");
    const std::string tmp = ns::FileManager::defaultManager().temporaryDirectory();
    EXPECT_EQ(url->path(), tmp + "/report.2026-12-16.pdf");
    EXPECT_EQ(ns::FileManager::defaultManager().contentsAtPath(url->path()), data);

    std::filesystem::create_directories(tmp + "/blocked.pdf");
    EXPECT_FALSE(PrintMethods::getTemporaryPdfFileUrlWithPdfData(data, "blocked").has_value());
    EXPECT_FALSE(PrintMethods::getTemporaryPdfFileUrlWithPdfData(data, "../outside").has_value());
    EXPECT_FALSE(std::filesystem::exists(tmp + "/../outside.pdf"));
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
