// An order line's sales area: the month header, the year rows of the item's monthly net sales and the graph of the
// same months, oldest first. The records are built as the engine answers them (the document's year first, each year
// twelve months, a month without sales holding only its item, year and month); the area is drawn in both skins at
// tablet size into build/screens/documents/ and held to the screen audit, the graph touched as a person would.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "Methods/DateTimeMethods.h"
#include "ScreenAudit.h"
#include "ScreenForms.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVView.h"
#include "ZOVClasses/ZOVViewController.h"
#include "documents/TransactionSalesGraphLine.h"
#include "documents/TransactionSalesTableviewCell.h"
#include "ns/Clock.h"
#include "records/ItemBalanceSales.h"
#include "ui/EventInjector.h"
#include "ui/TableView.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using Months = TransactionSalesGraphLine::Months;

// One year as the engine gives it: twelve records, January first; `sold` and `returned` per month (none: the month
// has only its key). Unlisted months have no sales.
struct MonthSales {
    int month;
    std::optional<double> sold;
    std::optional<double> returned;
};
Months year(int tyear, const std::vector<MonthSales>& sales) {
    Months months;
    for (int month = 1; month <= 12; ++month) {
        auto record = std::make_shared<ItemBalanceSales>();
        record->setItem(ns::Value("A100"));
        record->setTyear(ns::Value(std::int64_t{tyear}));
        record->setTmonth(ns::Value(std::int64_t{month}));
        for (const MonthSales& s : sales) {
            if (s.month != month) continue;
            if (s.sold) record->setQty(ns::Value(*s.sold));
            if (s.returned) record->setQty_return(ns::Value(*s.returned));
        }
        months.push_back(record);
    }
    return months;
}

std::vector<std::string> monthTexts(const TransactionSalesTableviewCell& row) {
    std::vector<std::string> texts;
    for (int month = 1; month <= 12; ++month) texts.push_back(row.monthLabel(month)->text());
    return texts;
}

std::vector<double> graphValues(TransactionSalesGraphLine& graph) {
    std::vector<double> values;
    const auto view = graph.lineChartsView();
    for (std::size_t i = 0; i < graph.lineGraphNumberOfPoints(*view); ++i)
        values.push_back(graph.lineGraphValueOfPoint(*view, i));
    return values;
}

std::vector<std::string> graphLabels(TransactionSalesGraphLine& graph) {
    std::vector<std::string> labels;
    const auto view = graph.lineChartsView();
    for (std::size_t i = 0; i < graph.lineGraphNumberOfPoints(*view); ++i)
        labels.push_back(graph.lineGraphXAxisLabel(*view, i));
    return labels;
}

// The sales area as the line row lays it out: the month header, a table of the year rows, the graph.
class SalesAreaScreen : public ZOVViewController, public ui::TableViewDataSource {
public:
    std::vector<Months> years;
    std::shared_ptr<TransactionSalesTableviewCell> header;
    std::shared_ptr<ZOVTableView> table;
    std::shared_ptr<TransactionSalesGraphLine> graph;

    static constexpr double kRowHeight = 36;

    void viewDidLoad() override {
        ZOVViewController::viewDidLoad();
        const auto root = view();
        UIViewTheme::applyThemeBackgroundColorName(root, "moreInfoDetailSelectedBackgroundColor");
        header = ZOVTableViewCell::newFromXib<TransactionSalesTableviewCell>();
        header->loadAsHeaderView();
        table = ui::View::create<ZOVTableView>();
        table->registerNib(TransactionSalesTableviewCell::kNibName, "salesBalanceCellIdentifier");
        table->setRowHeight(kRowHeight);
        table->setDataSource(std::dynamic_pointer_cast<ui::TableViewDataSource>(shared_from_this()));
        table->setBackgroundColor(ui::Color::clearColor());
        graph = ui::View::create<TransactionSalesGraphLine>(ui::Rect(0, 0, 600, 220));
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{header, table, graph}) root->addSubview(v);
    }
    void viewDidLayoutSubviews() override {
        ZOVViewController::viewDidLayoutSubviews();
        const ui::Rect b = view()->bounds();
        const double top = 40;
        header->setFrame(ui::Rect(0, top, b.size.width, kRowHeight));
        table->setFrame(ui::Rect(0, top + kRowHeight, b.size.width, kRowHeight * 2));
        graph->setFrame(ui::Rect(0, top + kRowHeight * 3 + 12, b.size.width, 260));
    }
    std::int64_t tableViewNumberOfRowsInSection(ui::TableView&, std::int64_t) override {
        return static_cast<std::int64_t>(years.size());
    }
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      ns::IndexPath path) override {
        auto row = std::dynamic_pointer_cast<TransactionSalesTableviewCell>(
            tableView.dequeueReusableCell("salesBalanceCellIdentifier", path));
        if (row) row->setSalesArray(years.at(static_cast<std::size_t>(path.row)));
        return row;
    }
};

class TransactionSalesHistoryTest : public testsupport::ScreenTest {
protected:
    TransactionSalesHistoryTest() : ScreenTest("documents") {}
    void SetUp() override {
        testsupport::ensureRegistered();
        testsupport::useBundleFonts();
        testsupport::useBundle(ORVAN_RESOURCES_DIR);
        testsupport::selectLanguage("en");
        useClock(clock);
    }
    std::shared_ptr<TransactionSalesGraphLine> makeGraph() {
        return ui::View::create<TransactionSalesGraphLine>(ui::Rect(0, 0, 600, 200));
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
};

}  // namespace

// Two years with sales only in March of the document's year: 24 points in time order, all 0 but point 14, the
// previous year under point 0 and the document's year under point 12.
TEST_F(TransactionSalesHistoryTest, TwoYearsGiveTwentyFourPointsOldestFirst) {
    auto graph = makeGraph();
    graph->refreshData({year(2026, {{3, 5.0, std::nullopt}}), year(2025, {})});
    ASSERT_NE(graph->lineChartsView(), nullptr);
    std::vector<double> expected(24, 0.0);
    expected[14] = 5;
    EXPECT_EQ(graphValues(*graph), expected);
    std::vector<std::string> labels(24);
    labels[0] = "2025";
    labels[12] = "2026";
    EXPECT_EQ(graphLabels(*graph), labels);
    // The view read the same points.
    EXPECT_EQ(graph->lineChartsView()->values().size(), 24u);
    EXPECT_EQ(graph->lineChartsView()->values()[14], 5);
    EXPECT_FALSE(graph->lineChartsView()->isShowingNoDataLabel());
}

// The other shapes of the engine's answer, and a refresh that replaces every point.
TEST_F(TransactionSalesHistoryTest, PointsFollowTheYearsGiven) {
    struct Case {
        const char* name;
        std::vector<Months> years;
        std::size_t points;
        std::vector<std::pair<std::size_t, std::string>> labels;  // the non-empty ones
        std::vector<std::pair<std::size_t, double>> values;       // the non-zero ones
    };
    const std::vector<Case> cases = {
        {"one year", {year(2026, {{1, 4.0, 1.0}})}, 12, {{0, "2026"}}, {{0, 3}}},
        {"no years", {}, 0, {}, {}},
        {"more returns than sales",
         {year(2026, {}), year(2025, {{12, 1.0, 3.0}})},
         24,
         {{0, "2025"}, {12, "2026"}},
         {{11, -2}}},
    };
    auto graph = makeGraph();
    graph->refreshData({year(2026, {{6, 9.0, std::nullopt}}), year(2025, {{6, 9.0, std::nullopt}})});
    const auto view = graph->lineChartsView();
    for (const Case& c : cases) {
        graph->refreshData(c.years);
        EXPECT_EQ(graph->lineChartsView(), view) << c.name << ": the view is made once";
        ASSERT_EQ(graph->lineGraphNumberOfPoints(*view), c.points) << c.name;
        std::vector<std::string> labels(c.points);
        for (const auto& [i, text] : c.labels) labels[i] = text;
        EXPECT_EQ(graphLabels(*graph), labels) << c.name;
        std::vector<double> values(c.points, 0.0);
        for (const auto& [i, v] : c.values) values[i] = v;
        EXPECT_EQ(graphValues(*graph), values) << c.name;
        EXPECT_FALSE(graph->lineGraphShowsNoDataLabel(*view)) << c.name;
        EXPECT_FALSE(view->isShowingNoDataLabel()) << c.name;
    }
    // Questions past the last point answer nothing.
    EXPECT_EQ(graph->lineGraphValueOfPoint(*view, 30), 0);
    EXPECT_EQ(graph->lineGraphXAxisLabel(*view, 24), "");
}

// The graph view is made on the first refresh with the settings the sales area needs, 12 points inside the graph.
TEST_F(TransactionSalesHistoryTest, TheGraphViewIsMadeOnceWithItsLook) {
    auto graph = makeGraph();
    EXPECT_EQ(graph->lineChartsView(), nullptr);
    graph->refreshData({year(2026, {})});
    const auto view = graph->lineChartsView();
    ASSERT_NE(view, nullptr);
    graph->layoutIfNeeded();
    EXPECT_EQ(view->frame(), ui::Rect(12, 12, 576, 176));
    EXPECT_TRUE(view->enableTouchReport());
    EXPECT_TRUE(view->enablePopUpReport());
    EXPECT_EQ(view->widthLine(), 3);
    EXPECT_EQ(view->animationGraphEntranceTime(), 0);
    EXPECT_EQ(view->colorTop()->alpha(), 0);
    EXPECT_EQ(view->colorBottom()->alpha(), 0);
    const auto line = UIColorSkin::colorThemeName("transactionGraphBottomLineColor", kColorCategoryBack);
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(view->colorLine()->isEqual(*line));
}

// A year row shows the year and each month's net quantity with its sign; months without sales, or missing from the
// list, stay blank rather than showing 0. The header row shows the short month names and no year.
TEST_F(TransactionSalesHistoryTest, YearRowsLeaveMonthsWithoutSalesBlank) {
    auto row = ZOVTableViewCell::newFromXib<TransactionSalesTableviewCell>();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->yearLabel()->text(), "");
    row->setSalesArray(year(2025, {{2, 7.0, std::nullopt}, {5, 1.0, 4.0}, {9, std::nullopt, 2.0}}));
    EXPECT_EQ(row->yearLabel()->text(), "2025");
    EXPECT_EQ(monthTexts(*row), (std::vector<std::string>{"", "7", "", "", "-3", "", "", "", "-2", "", "", ""}));

    // A refill empties what the last year showed; a list with only some months leaves the rest blank.
    Months partial = year(2026, {{1, 2.5, std::nullopt}});
    partial.resize(3);
    row->setSalesArray(partial);
    EXPECT_EQ(row->yearLabel()->text(), "2026");
    EXPECT_EQ(monthTexts(*row), (std::vector<std::string>{"2.5", "", "", "", "", "", "", "", "", "", "", ""}));
    row->setSalesArray({});
    EXPECT_EQ(row->yearLabel()->text(), "");
    EXPECT_EQ(monthTexts(*row), std::vector<std::string>(12));

    auto header = ZOVTableViewCell::newFromXib<TransactionSalesTableviewCell>();
    header->loadAsHeaderView();
    EXPECT_EQ(header->yearLabel()->text(), "");
    EXPECT_EQ(monthTexts(*header), DateTimeMethods::getMonthsArrayWithShortDescr(true, true));
    EXPECT_EQ(header->monthLabelDictionary().size(), 12u);
    EXPECT_EQ(header->monthLabel(0), nullptr);
    EXPECT_EQ(header->monthLabel(13), nullptr);
}

// The sales area in both skins on a tablet (documents are tablet screens), audited; a finger on the graph shows the
// touched month's quantity.
TEST_F(TransactionSalesHistoryTest, TheSalesAreaPassesTheAudit) {
    const testsupport::ScreenForm& tablet = testsupport::kScreenForms[1];
    for (const char* skin : testsupport::kScreenSkins) {
        openWindow(skin, tablet);
        auto screen = ZOVViewController::create<SalesAreaScreen>();
        screen->years = {year(2026, {{1, 12.0, std::nullopt}, {2, 8.0, 1.0}, {3, 15.0, std::nullopt}}),
                         year(2025, {{1, 6.0, std::nullopt},
                                     {4, 9.0, std::nullopt},
                                     {7, 3.0, 5.0},
                                     {10, 11.0, std::nullopt},
                                     {12, 20.0, 2.0}})};
        showInWindow(screen);
        screen->table->reloadData();
        screen->graph->refreshData(screen->years);
        const std::string name = std::string(skin) + "-tablet-sales-area";
        auto report = shoot(name);
        EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
        EXPECT_EQ(screen->table->visibleCells().size(), 2u);

        // The finger on December of the previous year: the pop-up reads its net 18.
        const auto view = screen->graph->lineChartsView();
        const ui::Point p = view->convertPointToView(*view->positionOfPoint(11), window.get());
        auto touch = ui::EventInjector::touchDown(*window, p);
        EXPECT_EQ(view->popUpText(), std::optional<std::string>("18"));
        report = shoot(name + "-touched");
        EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
        ui::EventInjector::touchUp(*window, touch);
        EXPECT_FALSE(view->popUpText().has_value());
    }
    writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
