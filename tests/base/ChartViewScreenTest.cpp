// The column chart on a store screen, as its nib places it under the bar: the example series as vertical columns
// and as horizontal bars, and an empty series with the no-results label over the chart, in both skins at phone and
// tablet size, each picture passing the screen audit.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Chart/ChartView.h"
#include "ScreenForms.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/Nib.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

constexpr const char* kNibName = "ChartViewScreenTestNib";
// The screen's text colour for everything the chart writes: the chart's own defaults are made for a dark panel.
constexpr const char* kTextColor = "default";

class ChartViewScreenTest : public testsupport::ScreenTest {
protected:
    ChartViewScreenTest() : ScreenTest("base-chart") {}
    void SetUp() override {
        testsupport::useBundleFonts();
        useClock(clock);
        ui::Nib::registerNib(kNibName, [](const std::shared_ptr<ns::Object>&) {
            return std::vector<std::shared_ptr<ns::Object>>{ui::View::create<ChartView>()};
        });
    }
    void TearDown() override {
        ui::Nib::unregisterNib(kNibName);
        ScreenTest::TearDown();
    }

    // A screen under the bar with a chart from its nib across the top, 360 points high, titled.
    void show(const char* skin, const testsupport::ScreenForm& form, std::uint64_t type) {
        openWindow(skin, form);
        auto screen = ZOVViewController::create<ZOVViewController>();
        showInWindow(ZOVNavigationController::createWithRoot(screen));
        auto root = screen->view();
        chart = std::dynamic_pointer_cast<ChartView>(ui::Nib::nibWithName(kNibName)->instantiateWithOwner(nullptr)[0]);
        chart->setChartType(type);
        chart->setColumnDescrTextColorName(kTextColor);
        chart->setColumnValueTextColorName(kTextColor);
        chart->setAxisValueTextColorName(kTextColor);
        if (type == ChartView::kChartTypeHorizontalBars) {
            // Room for the descriptions beside the bars, and for the values after the longest.
            chart->setChartInsets({10, 90, 40, 30});
            chart->setColumnSpace(12);
        } else if (form.idiom == ui::UserInterfaceIdiom::Phone) {
            chart->setColumnSpace(14);
        }
        auto title = chart->titleLabel();
        title->setText("Documents this week");
        UIViewTheme::applyThemeTextColorName(title, kTextColor);
        chart->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(chart);
        const auto guide = root->safeAreaLayoutGuide();
        ui::LayoutConstraint::activateConstraints({
            chart->topAnchor().constraintEqualToAnchor(guide->topAnchor()),
            chart->leadingAnchor().constraintEqualToAnchor(guide->leadingAnchor()),
            chart->trailingAnchor().constraintEqualToAnchor(guide->trailingAnchor()),
            chart->heightAnchor().constraintEqualToConstant(360),
        });
        pump();
        window->layoutIfNeeded();
    }

    void loadExample() {
        chart->loadValues(
            ns::Value::array({35, 95, 60, 0, 80}),
            ns::Value::array({"labelSales", "labelOrder", "labelReturn", "labelInventory", "labelInvoiced"}));
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<ChartView> chart;
};

TEST_F(ChartViewScreenTest, ColumnsBarsAndTheEmptyChartPassTheAuditInBothSkinsAndForms) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string name = std::string(skin) + "-" + form.name;
            SCOPED_TRACE(name);
            for (std::uint64_t type : {ChartView::kChartTypeVerticalColumns, ChartView::kChartTypeHorizontalBars}) {
                const bool bars = type == ChartView::kChartTypeHorizontalBars;
                show(skin, form, type);
                loadExample();
                ASSERT_EQ(chart->columnViews().size(), 5u);
                EXPECT_EQ(chart->axisLevels(), (std::vector<double>{0, 40, 80, 120}));
                auto report = shoot(name + (bars ? "-bars" : "-columns"));
                EXPECT_TRUE(report.isClean()) << report.summary();
            }
            show(skin, form, ChartView::kChartTypeVerticalColumns);
            loadExample();
            chart->loadValues(ns::Value(ns::Array()), ns::Value(ns::Array()));
            auto report = shoot(name + "-empty");
            EXPECT_EQ(chart->noResultsLabel()->alpha(), 1);
            EXPECT_TRUE(report.isClean()) << report.summary();
        }
    }
    writeFindings();
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
