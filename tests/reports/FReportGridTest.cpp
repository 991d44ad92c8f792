// The report grid driven as a person would: fixed columns and the header and footer lines stay where they are
// while pans scroll the rest (one axis at a time), the fixed blocks carry their shadows; a header tap sorts and
// turns the arrow, a second tap reverses, a table of one row does not move; typing filters the rows with the
// footer following, a double quote or a backslash is refused, hiding the field shows every row again.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "Menu/LabelImageView.h"
#include "ModelDataPicker/SearchClasses/SearchTextField.h"
#include "ModelDataPicker/SearchClasses/SearchTextFieldView.h"
#include "ScreenForms.h"
#include "SetupClasses/SettingsInsideApplicationPlist.h"
#include "TestFonts.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/GridCollectionViewFlowLayout.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ns/Bundle.h"
#include "records/AppImageGroups.h"
#include "records/FReportLayoutTableSetup.h"
#include "reports/freereports/FReportCollectionView.h"
#include "reports/freereports/FReportCollectionViewCell.h"
#include "reports/freereports/FReportColumnObject.h"
#include "reports/freereports/FReportSetupObject.h"
#include "reports/freereports/FReportTableLayoutView.h"
#include "ui/EventInjector.h"
#include "ui/RefreshControl.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;
using Texts = FReportRowObject::TextDictionary;

// Fourteen columns: a code and a name fixed on the left, ten months, a quantity whose footer is its maximum and a
// value fixed on the right whose footer is its sum; more than a tablet's width.
constexpr long kMonths = 10;
constexpr long kQtyColumn = 2 + kMonths;
constexpr long kValueColumn = kQtyColumn + 1;

FReportRowObject::Columns salesColumns() {
    struct Definition {
        std::string colname, title, dataType;
        const char* footer;
    };
    std::vector<Definition> definitions{{"code", "Code", "char", nullptr}, {"name", "Category", "char", nullptr}};
    for (long m = 1; m <= kMonths; ++m)
        definitions.push_back({"m" + std::to_string(m), "Month " + std::to_string(m), "int", nullptr});
    definitions.push_back({"qty", "Quantity", "int", "max"});
    definitions.push_back({"value", "Value", "numeric", "sum"});
    FReportRowObject::Columns out;
    int sort = 0;
    for (const Definition& d : definitions) {
        auto c = std::make_shared<FReportLayoutTableSetup>();
        c->setFreport(Value("R1"));
        c->setLinenum(Value(1));
        c->setColname(Value(d.colname));
        c->setTitle(Value(d.title));
        c->setData_type(Value(d.dataType));
        c->setCalc_data_footer(d.footer ? Value(d.footer) : Value());
        c->setHas_sums(Value(d.footer ? 1 : 0));
        c->setAlign(Value(d.dataType == "char" ? "left" : "right"));
        c->setWrap(Value(0));
        c->setSort(Value(++sort));
        out.push_back(c);
    }
    return out;
}

std::shared_ptr<FReportSetupObject> salesTable(int rows) {
    std::vector<Texts> results;
    for (int i = 0; i < rows; ++i) {
        const std::string n = std::to_string(i + 1);
        Texts row{{"code", "C" + std::string(i < 9 ? "0" : "") + n},
                  {"name", i % 2 ? "Bags " + n : "Shoes " + n},
                  {"qty", std::to_string((i * 7) % 11)},
                  {"value", std::to_string(100 + (i * 37) % 90) + ".5"}};
        for (long m = 1; m <= kMonths; ++m) row["m" + std::to_string(m)] = std::to_string((i + 1) * m);
        results.push_back(row);
    }
    auto table = std::make_shared<FReportSetupObject>();
    table->setReportTitle(std::string("Sales by category"));
    table->applyReportSubtitle(std::string("2024-06-01 - 2024-06-30"));
    table->setReportLeftColumns(2);
    table->setReportRightColumns(1);
    table->initializeReportsObjectForResultsArray(results, salesColumns());
    return table;
}

class FReportGridTest : public apptest::AppRecordsTest {
protected:
    void SetUp() override {
        AppRecordsTest::SetUp();
        const std::filesystem::path bundle = ns::Bundle::main()->bundlePath();
        for (const char* resource :
             {"Colors-Skin.plist", "Fonts-Skin.plist", "Fonts.plist", "FontNames.plist", "ZV-Images.bundle",
              "ZVDark-Images.bundle", "en.lproj", "el.lproj", "SettingsInsideApplication.plist"})
            std::filesystem::create_symlink(std::filesystem::path(ORVAN_RESOURCES_DIR) / resource, bundle / resource);
        SettingsInsideApplicationPlist::resetCacheForTesting();
        testsupport::useBundleFonts();
        AppImageGroups::install();
        testsupport::selectLanguage("en");
        screens.openWindow("ZV", testsupport::kScreenForms[1]);
        host = ZOVViewController::create<ZOVViewController>();
        screens.showInWindow(host);
        layout = ZOVView::newFromXib<FReportTableLayoutView>();
        ASSERT_NE(layout, nullptr);
        layout->setFrame(host->view()->bounds());
        host->view()->addSubview(layout);
        grid = layout->reportCollectionView();
        ASSERT_NE(grid, nullptr);
    }
    void TearDown() override {
        screens.TearDown();
        AppRecordsTest::TearDown();
    }
    void show(const std::shared_ptr<FReportSetupObject>& table) {
        layout->applyReportSetupObject(table);
        screens.pump();
        screens.window->layoutIfNeeded();
    }
    // Where a cell is on the screen now, or a null rectangle when it is not shown.
    ui::Rect onScreen(long line, long column) {
        auto cell = grid->cellForItemAtIndexPath(ns::IndexPath::forRow(column, line));
        if (!cell) return ui::Rect::null();
        return cell->convertRectToView(cell->bounds(), nullptr);
    }
    std::shared_ptr<FReportCollectionViewCell> cellAt(long line, long column) {
        return std::dynamic_pointer_cast<FReportCollectionViewCell>(
            grid->cellForItemAtIndexPath(ns::IndexPath::forRow(column, line)));
    }
    ui::Point centreOf(const ui::Rect& r) { return {r.midX(), r.midY()}; }
    void pan(ui::Point from, ui::Point by) {
        std::vector<ui::Point> path;
        for (int i = 0; i <= 10; ++i) path.push_back({from.x + by.x * i / 10, from.y + by.y * i / 10});
        ui::EventInjector::drag(*screens.window, path, 0.05);
        ui::EventInjector::wait(3);
        screens.window->layoutIfNeeded();
    }
    std::vector<std::string> codesShown() {
        std::vector<std::string> out;
        for (const auto& row : grid->reportObjectsArray())
            if (row->reportRowType() == FReportRowObject::kDataRow) out.push_back(row->rowTextDictionary().at("code"));
        return out;
    }
    std::string footerText(long column) {
        auto cell = cellAt(static_cast<long>(grid->reportObjectsArray().size()) - 1, column);
        return cell && cell->mainLabel() ? cell->mainLabel()->text() : "-";
    }

    testsupport::ScreenWindow screens{"reports"};
    std::shared_ptr<ZOVViewController> host;
    std::shared_ptr<FReportTableLayoutView> layout;
    std::shared_ptr<FReportCollectionView> grid;
};

TEST_F(FReportGridTest, FixedColumnsAndStickyLinesStayInPlaceWhileTheGridScrolls) {
    auto table = salesTable(40);
    show(table);
    auto gridLayout = grid->getGridLayout();
    ASSERT_NE(gridLayout, nullptr);
    EXPECT_EQ(gridLayout->fixedLeftColumns(), 2);
    EXPECT_EQ(gridLayout->fixedRightColumns(), 1);
    EXPECT_TRUE(gridLayout->headerEnabled());
    EXPECT_TRUE(gridLayout->footerEnabled());
    ASSERT_GT(grid->contentSize().width, grid->bounds().width()) << "the columns do not fit: the grid scrolls sideways";
    const long footerLine = 41;

    // Before: a fixed cell, a scrolling cell of the same line, the header and footer of a scrolling column.
    const ui::Rect key = onScreen(3, 1), figure = onScreen(3, 3), header = onScreen(0, 3),
                   footer = onScreen(footerLine, 3);
    const ui::Rect rightKey = onScreen(3, kValueColumn);
    ASSERT_FALSE(key.isNull());
    ASSERT_FALSE(footer.isNull()) << "the footer line shows at the bottom";

    // A sideways pan (slanting a little): the content moves sideways only; fixed columns stay, the others move.
    pan(centreOf(figure), {-300, -40});
    EXPECT_GT(grid->contentOffset().x, 0);
    EXPECT_EQ(grid->contentOffset().y, 0) << "one axis at a time";
    EXPECT_EQ(onScreen(3, 1), key);
    EXPECT_EQ(onScreen(3, kValueColumn), rightKey);
    const ui::Rect figureAfter = onScreen(3, 3);
    EXPECT_TRUE(figureAfter.isNull() || figureAfter.minX() < figure.minX()) << "the months scrolled under the block";
    const ui::Rect headerAfter = onScreen(0, 3);
    EXPECT_TRUE(headerAfter.isNull() || headerAfter.minX() < header.minX()) << "the header line scrolls sideways";
    // The shadows along the fixed blocks.
    const auto left = grid->visibleDecorationViews(LEFT_FIXED_COLUMN_BORDER_DECORATION_VIEW_IDENTIFIER);
    const auto right = grid->visibleDecorationViews(RIGHT_FIXED_COLUMN_BORDER_DECORATION_VIEW_IDENTIFIER);
    ASSERT_EQ(left.size(), 1u);
    ASSERT_EQ(right.size(), 1u);
    EXPECT_EQ(UIViewTheme::getThemeView(left[0])->backgroundColorImageThemeName(),
              std::optional<std::string>("rightShadow"));
    EXPECT_EQ(UIViewTheme::getThemeView(right[0])->backgroundColorImageThemeName(),
              std::optional<std::string>("leftShadow"));

    // Drawn so: the fixed blocks with their shadows over the months scrolled under them.
    const auto picture = screens.shoot("ZV-tablet-report-grid-wide-scrolled");
    EXPECT_TRUE(picture.isClean()) << picture.summary();

    // A pan down the page: the header and footer lines stay, the data lines move up.
    const ui::Rect keyBefore = onScreen(3, 1);
    const ui::Rect headerOfKey = onScreen(0, 1), footerOfKey = onScreen(footerLine, 1);
    pan(centreOf(onScreen(8, 1)), {10, -250});
    EXPECT_GT(grid->contentOffset().y, 0);
    EXPECT_EQ(onScreen(0, 1), headerOfKey);
    EXPECT_EQ(onScreen(footerLine, 1), footerOfKey);
    EXPECT_EQ(onScreen(0, 1).minY(), header.minY());
    EXPECT_EQ(onScreen(footerLine, 1).minY(), footer.minY());
    const ui::Rect keyAfter = onScreen(3, 1);
    EXPECT_TRUE(keyAfter.isNull() || keyAfter.minY() < keyBefore.minY()) << "the data lines scrolled up";

    // A new table (a refresh) starts again at the top left.
    layout->applyFilterString(std::string("Bags"));
    EXPECT_EQ(grid->contentOffset(), ui::Point(0, 0));
}

TEST_F(FReportGridTest, AHeaderTapSortsTheRowsAndTurnsTheArrow) {
    auto table = salesTable(6);
    show(table);
    const auto tapHeader = [&](long column) {
        ui::EventInjector::tap(*screens.window, centreOf(onScreen(0, column)));
        ui::EventInjector::wait(0.1);
        screens.window->layoutIfNeeded();
    };
    // The values (fixed on the right): 100.5, 137.5, 174.5, 121.5, 158.5, 105.5.
    tapHeader(kValueColumn);
    EXPECT_EQ(codesShown(), (std::vector<std::string>{"C01", "C06", "C04", "C02", "C05", "C03"}));
    auto sorted = cellAt(0, kValueColumn);
    ASSERT_NE(sorted, nullptr);
    ASSERT_NE(sorted->headerView(), nullptr);
    EXPECT_EQ(sorted->mainLabel(), nullptr) << "a header cell keeps only its header view";
    EXPECT_TRUE(sorted->headerView()->isImageShown());
    EXPECT_TRUE(sorted->lastSortAsc());
    EXPECT_FALSE(cellAt(0, 1)->headerView()->isImageShown());

    // Again: descending, the arrow turned half a turn once its 0.3 seconds passed.
    tapHeader(kValueColumn);
    ui::EventInjector::wait(0.4);
    EXPECT_EQ(codesShown(), (std::vector<std::string>{"C03", "C05", "C02", "C04", "C06", "C01"}));
    sorted = cellAt(0, kValueColumn);
    EXPECT_FALSE(sorted->lastSortAsc());
    EXPECT_EQ(sorted->headerView()->titleImageView()->transform(), ui::AffineTransform::rotation(-M_PI));
    // Another column sorts ascending.
    tapHeader(1);
    EXPECT_EQ(table->lastSortColumnName(), std::optional<std::string>("name"));
    EXPECT_TRUE(table->lastSortAsc());
    EXPECT_EQ(codesShown(), (std::vector<std::string>{"C02", "C04", "C06", "C01", "C03", "C05"}));

    // Line colours: the header's, then plain and inverted data lines in turn, the footer's.
    struct Case {
        long line;
        const char* background;
    };
    for (const Case& c : {Case{0, "reportHeaderBackgroundColor"}, Case{1, "reportDataBackgroundColor"},
                          Case{2, "reportDataInvertedBackgroundColor"}, Case{3, "reportDataBackgroundColor"},
                          Case{7, "reportFooterBackgroundColor"}}) {
        SCOPED_TRACE(c.line);
        auto cell = cellAt(c.line, 2);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(UIViewTheme::getThemeView(cell->containerView())->backgroundColorThemeName(),
                  std::optional<std::string>(c.background));
    }

    // A table of one row: a tap changes nothing and does not scroll.
    auto single = salesTable(1);
    show(single);
    grid->setContentOffset({0, 0});
    tapHeader(kValueColumn);
    EXPECT_FALSE(single->lastSortColumnName());
    EXPECT_FALSE(cellAt(0, kValueColumn)->headerView()->isImageShown());
}

TEST_F(FReportGridTest, TypingFiltersTheRowsAndTheFooterFollows) {
    auto table = salesTable(6);
    show(table);
    auto search = layout->searchView();
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->alpha(), 1) << "a table with rows shows its search field";
    const std::string fullSum = footerText(kValueColumn);
    EXPECT_EQ(fullSum, table->footerReportRowObject()->rowTextDictionary().at("value"));
    EXPECT_EQ(table->footerReportRowObject()->rowTextDictionary().at("qty"), "10") << "a maximum, as the grid answers";

    // The hide button opens the field; typing filters as it goes.
    auto button = search->hideUnhideViewButton();
    ASSERT_NE(button, nullptr);
    ui::EventInjector::tap(*screens.window, centreOf(button->convertRectToView(button->bounds(), nullptr)));
    ui::EventInjector::wait(0.5);
    EXPECT_EQ(layout->labelsView()->alpha(), 0) << "the title block gives way to the field";
    ASSERT_TRUE(ui::EventInjector::typeText("bag"));
    ui::EventInjector::wait(0.1);
    EXPECT_EQ(codesShown(), (std::vector<std::string>{"C02", "C04", "C06"}));
    screens.window->layoutIfNeeded();
    const std::string bagsSum = footerText(kValueColumn);
    EXPECT_NE(bagsSum, fullSum) << "the footer sums the rows shown";
    EXPECT_EQ(bagsSum, table->footerReportRowObject()->rowTextDictionary().at("value"));

    // A double quote or a backslash is refused: the field and the filter stay.
    struct Refused {
        const char* text;
    };
    for (const Refused& r : {Refused{"\""}, Refused{"\\"}, Refused{"a\"b"}}) {
        SCOPED_TRACE(r.text);
        ui::EventInjector::typeText(r.text);
        EXPECT_EQ(search->searchTextField()->text(), "bag");
        EXPECT_EQ(table->lastFilterString(), std::optional<std::string>("bag"));
    }

    // Hiding the field empties it and shows every row again, in the current order.
    ui::EventInjector::tap(*screens.window, centreOf(button->convertRectToView(button->bounds(), nullptr)));
    ui::EventInjector::wait(0.5);
    screens.window->layoutIfNeeded();
    EXPECT_EQ(codesShown().size(), 6u);
    EXPECT_EQ(footerText(kValueColumn), fullSum);
    EXPECT_EQ(layout->labelsView()->alpha(), 1);

    // A table without rows: no search field, no shadow, the no-results message; no sticky lines.
    auto empty = std::make_shared<FReportSetupObject>();
    empty->initializeReportsObjectForResultsArray({}, salesColumns());
    show(empty);
    EXPECT_EQ(search->alpha(), 0);
    EXPECT_EQ(layout->topShadowImageView()->alpha(), 0);
    EXPECT_FALSE(grid->getGridLayout()->headerEnabled());
    EXPECT_EQ(grid->numberOfSections(), 0);
    ASSERT_NE(grid->noResultsLabel(), nullptr);
    EXPECT_EQ(grid->noResultsLabel()->alpha(), 1);
}

// The free reports screen as the grid's table knows it: it hears the pull to refresh.
class PullListener : public ns::Object, public ZOVRefreshControlDelegate {
public:
    int pulls = 0;
    void zovRefreshControlRefreshData(ZOVRefreshControl&) override { ++pulls; }
};

TEST_F(FReportGridTest, APullBelowTheHeaderLineAsksTheReportsScreenToRunAgain) {
    auto listener = std::make_shared<PullListener>();
    auto table = salesTable(3);
    table->setReportDelegate(listener);
    show(table);
    const auto& control = grid->myRefreshControl();
    // Just below the sticky header line, and hidden until pulled.
    EXPECT_EQ(control->frame().minY(), -ui::RefreshControl::kPullDistance + onScreen(0, 0).height());
    EXPECT_EQ(control->frame().width(), grid->frame().width());
    EXPECT_TRUE(control->isHidden());
    pan(centreOf(onScreen(2, 1)), {0, 300});
    EXPECT_EQ(listener->pulls, 1);
    EXPECT_TRUE(control->isRefreshing());
    EXPECT_FALSE(control->isHidden());
    // Laid out again, it stays where it was (the offset does not add up).
    const double y = control->frame().minY();
    grid->setNeedsLayout();
    screens.window->layoutIfNeeded();
    EXPECT_EQ(control->frame().minY(), y);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
