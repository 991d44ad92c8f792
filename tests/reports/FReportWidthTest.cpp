// The report table's column widths and row heights for the grid: the sizes of cell texts (empty texts, one-word and
// several-word headers), the free width spread over the columns in whole-point shares up to their maximum widths,
// minimum widths kept when they do not fit, and the sizes kept per grid width so that a width met again measures
// nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "SetupClasses/SettingsInsideApplicationPlist.h"
#include "TestFonts.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ns/Bundle.h"
#include "records/FReportLayoutTableSetup.h"
#include "reports/freereports/FReportColumnObject.h"
#include "reports/freereports/FReportRowObject.h"
#include "reports/freereports/FReportSetupObject.h"
#include "ui/TextLayout.h"
#include "ui/View.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;
using Texts = FReportRowObject::TextDictionary;
using Widths = FReportSetupObject::WidthDictionary;

struct Definition {
    const char* colname;
    const char* title;
    int wrap;
};

FReportRowObject::Columns columnsOf(const std::vector<Definition>& definitions) {
    FReportRowObject::Columns out;
    int sort = 0;
    for (const Definition& d : definitions) {
        auto c = std::make_shared<FReportLayoutTableSetup>();
        c->setFreport(Value("R1"));
        c->setLinenum(Value(1));
        c->setColname(Value(d.colname));
        c->setTitle(Value(d.title));
        c->setData_type(Value("char"));
        c->setHas_sums(Value(0));
        c->setWrap(Value(d.wrap));
        c->setSort(Value(++sort));
        out.push_back(c);
    }
    return out;
}

// The grid as the table sees it: a view of some size that the rows take as their delegate.
class GridView : public ui::View, public FReportDelegate {};

class FReportWidthTest : public apptest::AppRecordsTest {
protected:
    void SetUp() override {
        AppRecordsTest::SetUp();
        const std::filesystem::path bundle = ns::Bundle::main()->bundlePath();
        for (const char* resource : {"Colors-Skin.plist", "Fonts-Skin.plist", "Fonts.plist", "FontNames.plist"})
            std::filesystem::create_symlink(std::filesystem::path(ORVAN_RESOURCES_DIR) / resource, bundle / resource);
        SettingsInsideApplicationPlist::resetCacheForTesting();
        testsupport::useBundleFonts();
    }
    std::shared_ptr<GridView> gridOf(double width, double height = 300) {
        return ui::View::create<GridView>(ui::Rect(0, 0, width, height));
    }
    double textWidth(const std::string& text, unsigned style) {
        return std::ceil(
            ui::sizeWithFont(text, UIFontSkin::fontWithStyle(style, FReportColumnObject::kFontSizeMedium)).width);
    }
};

TEST_F(FReportWidthTest, EmptyTextsMeasureTheirPaddingAndWordsSetTheNarrowestColumn) {
    auto table = std::make_shared<FReportSetupObject>();
    table->initializeReportsObjectForResultsArray({{{"a", ""}, {"b", "x"}}},
                                                  columnsOf({{"a", "", 0}, {"b", "Amount", 0}, {"c", "Net sales", 0}}));
    const auto& header = table->headerReportRowObject();
    const auto& data = table->reportObjectsArray().front();
    struct Case {
        const char* what;
        std::shared_ptr<FReportColumnObject> cell;
        ui::Size minimum;
    };
    const double amount = textWidth("Amount", FReportColumnObject::kFontStyleDemiBold);
    const double widestWord = std::max(textWidth("Net", FReportColumnObject::kFontStyleDemiBold),
                                       textWidth("sales", FReportColumnObject::kFontStyleDemiBold));
    const std::vector<Case> cases{
        {"an empty data cell", data->getColumnObjectAtIndex(0), {32, 32}},
        {"an empty header", header->getColumnObjectAtIndex(0), {56, 32}},
        {"a one-word header: the word and its padding",
         header->getColumnObjectAtIndex(1),
         {std::max(56.0, amount + 36), header->getColumnObjectAtIndex(1)->getMinTextSize().height}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.cell, nullptr);
        EXPECT_EQ(c.cell->getMinTextSize(), c.minimum);
    }
    // A header of two words wraps at its blank: as wide as its wider word, on two lines; on one line it is wider.
    const auto twoWords = header->getColumnObjectAtIndex(2);
    EXPECT_EQ(twoWords->getMinTextSize().width, std::max(56.0, widestWord + 36));
    EXPECT_GT(twoWords->getMinTextSize().height, twoWords->getMaxTextSize().height);
    EXPECT_GT(twoWords->getMaxTextSize().width, twoWords->getMinTextSize().width);
    // Within a maximum narrower than the text, a cell takes the maximum; above 200 points it is held at 200.
    EXPECT_EQ(twoWords->getTextSizeWithMaxWidth(60).width, 60);
    EXPECT_EQ(twoWords->getTextSizeWithMaxWidth(500).width, 200);
}

TEST_F(FReportWidthTest, TheFreeWidthIsSpreadInWholePointSharesUpToEachColumnsMaximum) {
    struct Case {
        const char* what;
        Widths minimum, maximum;
        std::vector<std::string> resizable;
        double gridWidth;
        Widths expected;
    };
    const std::vector<Case> cases{
        {"100 points to spare: 50 each",
         {{"a", 60}, {"b", 60}, {"c", 40}},
         {{"a", 200}, {"b", 200}, {"c", 200}},
         {"a", "b"},
         260,
         {{"a", 110}, {"b", 110}, {"c", 40}}},
        {"90 points to spare: 45 each",
         {{"a", 60}, {"b", 60}, {"c", 40}},
         {{"a", 200}, {"b", 200}, {"c", 200}},
         {"a", "b"},
         250,
         {{"a", 105}, {"b", 105}, {"c", 40}}},
        {"1 point to spare: a share of 0, the point to the first",
         {{"a", 60}, {"b", 60}, {"c", 40}},
         {{"a", 200}, {"b", 200}, {"c", 200}},
         {"a", "b"},
         161,
         {{"a", 61}, {"b", 60}, {"c", 40}}},
        {"a column at its maximum leaves; the rest goes to the other",
         {{"a", 60}, {"b", 60}, {"c", 40}},
         {{"a", 80}, {"b", 200}, {"c", 200}},
         {"a", "b"},
         260,
         {{"a", 80}, {"b", 140}, {"c", 40}}},
        {"no column wraps: all share, in the header's order",
         {{"a", 60}, {"b", 60}, {"c", 40}},
         {{"a", 200}, {"b", 200}, {"c", 200}},
         {},
         191,
         {{"a", 71}, {"b", 70}, {"c", 50}}},
        {"every column at its maximum: the widest gets the rest",
         {{"a", 60}, {"b", 50}, {"c", 40}},
         {{"a", 70}, {"b", 50}, {"c", 40}},
         {},
         200,
         {{"a", 110}, {"b", 50}, {"c", 40}}},
        {"minimum widths wider than the grid are kept",
         {{"a", 150}, {"b", 150}, {"c", 40}},
         {{"a", 200}, {"b", 200}, {"c", 200}},
         {"a", "b"},
         320,
         {{"a", 150}, {"b", 150}, {"c", 40}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto table = std::make_shared<FReportSetupObject>();
        table->initializeReportsObjectForResultsArray({{{"a", "x"}, {"b", "y"}, {"c", "z"}}},
                                                      columnsOf({{"a", "A", 1}, {"b", "B", 1}, {"c", "C", 0}}));
        auto& state = table->widthState();
        state.columnsMinWidthDictionary = c.minimum;
        state.columnsMaxWidthDictionary = c.maximum;
        state.resizableColumnsArray = c.resizable;
        auto grid = gridOf(c.gridWidth);
        table->checkAndCalculateCellSizesForView(grid);
        EXPECT_EQ(table->columnsWidthMutableDictionary().at(static_cast<float>(c.gridWidth)), c.expected);
        // Every row keeps its height with the widths; a cell answers its column's width.
        const auto& row = table->reportObjectsArray().front();
        const ui::Size cell = row->getCellSizeAtIndex(1, grid->frame().size);
        EXPECT_EQ(cell.width, c.expected.at("b"));
        EXPECT_EQ(cell.height, row->cellSizesMutableDictionary().at(static_cast<float>(c.gridWidth)).lineHeight);
    }
}

TEST_F(FReportWidthTest, SizesAreMeasuredOncePerGridWidthAndAWidthMetAgainMeasuresNothing) {
    auto table = std::make_shared<FReportSetupObject>();
    table->initializeReportsObjectForResultsArray(
        {{{"code", "A1"}, {"name", "A long name of an item that wraps"}, {"qty", "3"}},
         {{"code", "B2"}, {"name", "Short"}, {"qty", "12"}}},
        columnsOf({{"code", "Code", 0}, {"name", "Name", 1}, {"qty", "Quantity", 0}}));
    const auto& row = table->reportObjectsArray().front();
    // Before any width: a cell answers its minimum size; an empty grid size or a missing cell answer zero.
    EXPECT_EQ(row->getCellSizeAtIndex(1, {400, 300}), row->getColumnObjectAtIndex(1)->getMinTextSize());
    EXPECT_EQ(row->getCellSizeAtIndex(1, {0, 300}), ui::Size());
    EXPECT_EQ(row->getCellSizeAtIndex(3, {400, 300}), ui::Size());

    auto wide = gridOf(700), narrow = gridOf(400);
    table->checkAndCalculateCellSizesForView(wide);
    ASSERT_TRUE(table->widthState().resizableColumnsArray);
    EXPECT_EQ(*table->widthState().resizableColumnsArray, std::vector<std::string>{"name"});
    EXPECT_EQ(table->reportObjectsArray().front()->delegate(), wide);  // the rows answer to the grid
    const Widths wideWidths = table->columnsWidthMutableDictionary().at(700.0f);
    double sum = 0;
    for (const auto& [name, width] : wideWidths) sum += width;
    EXPECT_EQ(sum, 700);  // the name column (the one that wraps) took the free width up to its maximum, the rest too
    const ui::Size wideCell = row->getCellSizeAtIndex(1, wide->frame().size);

    table->checkAndCalculateCellSizesForView(narrow);
    const ui::Size narrowCell = row->getCellSizeAtIndex(1, narrow->frame().size);
    EXPECT_LE(narrowCell.width, wideCell.width);
    EXPECT_GE(narrowCell.height, wideCell.height);

    // Back to the wide grid, and a change of height alone: nothing is measured, the sizes are those of before.
    const auto made = ui::TextLayout::madeCount();
    table->checkAndCalculateCellSizesForView(gridOf(700, 500));
    table->checkAndCalculateCellSizesForView(gridOf(700, 200));
    EXPECT_EQ(ui::TextLayout::madeCount(), made);
    EXPECT_EQ(row->getCellSizeAtIndex(1, {700, 200}), wideCell);
    EXPECT_EQ(table->widthState().lastFrameSize, ui::Size(700, 500));

    // A new run clears the width state.
    table->initializeReportsObjectForResultsArray({{{"code", "C"}}}, columnsOf({{"code", "Code", 0}}));
    EXPECT_FALSE(table->widthState().columnsMinWidthDictionary);
    EXPECT_EQ(table->widthState().lastFrameSize, ui::Size());
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
