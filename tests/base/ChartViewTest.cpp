// The column chart: the rounded scale of its value axis, where its columns or bars, their descriptions, value
// labels and ticks go for both types, the no-results label over an empty series, and what a change of type or of
// the settings rebuilds. Charts are woken from a nib, as the screens place them, unless a test says otherwise.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Categories/NSStringTranslationAdditions.h"
#include "Chart/ChartView.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ns/NumberFormatter.h"
#include "ns/RunLoop.h"
#include "ui/Nib.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

// With the nib's insets this size gives round numbers. The content is 420 - 20 - 20 = 380 wide and
// 320 - 30 - 20 = 270 high; the plot inside it is 380 - 30 = 350 wide and 270 - 10 - 40 = 220
// high, starting at 20 + 30 = 50 and 30 + 10 = 40.
constexpr double kWidth = 420;
constexpr double kHeight = 320;
// The nib defaults' plot: content inset 30, 20, 20, 20 in the view, plot inset 10, 30, 40, 0 in the content.
const ui::Rect kPlot{50, 40, 350, 220};

constexpr const char* kNibName = "ChartViewTestNib";

// An empty vector still gives a list, which differs from a value that is no list at all.
ns::Value numbers(const std::vector<double>& values) {
    ns::Value list{ns::Array()};
    for (double v : values) list.append(ns::Value(v));
    return list;
}

// The strings are translation keys, so the labels show their translations and not the keys
// themselves.
ns::Value keys(const std::vector<std::string>& descriptions) {
    ns::Value list{ns::Array()};
    for (const auto& d : descriptions) list.append(ns::Value(d));
    return list;
}

class ChartViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::useBundleFonts();
        // The factory makes a new chart at each instantiation, so two charts woken in one test
        // share no state.
        ui::Nib::registerNib(kNibName, [](const std::shared_ptr<ns::Object>&) {
            return std::vector<std::shared_ptr<ns::Object>>{ui::View::create<ChartView>()};
        });
    }
    void TearDown() override {
        // Queued work is finished before the nib is taken away, so nothing from this test runs
        // during the next one.
        ns::RunLoop::main().runUntilIdle();
        ui::Nib::unregisterNib(kNibName);
    }

    // A chart from a nib (with the nib defaults), sized as a screen would.
    static std::shared_ptr<ChartView> wake(double width = kWidth, double height = kHeight) {
        auto objects = ui::Nib::nibWithName(kNibName)->instantiateWithOwner(nullptr);
        // The cast gives null if the nib's first object is no chart, and at throws if the nib is
        // empty.
        auto chart = std::dynamic_pointer_cast<ChartView>(objects.at(0));
        // Sized before any load, so that the frames the tests read are solved against the known
        // width and height.
        chart->setFrame(ui::Rect(0, 0, width, height));
        return chart;
    }

    // Every test that reads frames after loading relies on this order: load, drain the main run
    // loop, then solve the layout. Without descriptions an empty list is passed, and the
    // description labels stay blank.
    static void load(const std::shared_ptr<ChartView>& chart, const ns::Value& values,
                     const ns::Value& descriptions = ns::Value(ns::Array())) {
        chart->loadValues(values, descriptions);
        ns::RunLoop::main().runUntilIdle();
        chart->layoutIfNeeded();
    }

    // A part's frame in the chart's coordinates.
    static ui::Rect frameIn(const std::shared_ptr<ChartView>& chart, const std::shared_ptr<ui::View>& view) {
        // Parts hang in different parents: the columns sit in the plot view, the grid lines do
        // not. Converting the bounds makes them comparable; a plot at 30, 10 inside content at 20,
        // 30 reads as 50, 40.
        return view->convertRectToView(view->bounds(), chart.get());
    }
};

// Near enough for solved layout positions.
constexpr double kTolerance = 0.01;

bool isHorizontalType(std::uint64_t type) { return type == ChartView::kChartTypeHorizontalBars; }

// ---- The scale ----

TEST_F(ChartViewTest, TheValueAxisStartsAtZeroWithTheFirstRoundedStepThatStillReachesTheMaximum) {
    // The maximum is divided by the gaps between levels and rounded up to a multiple of 10, 5, 2
    // or 1, taking the first whose last level but one is not above the maximum. For 9 on four
    // levels the raw step is 3: tens give 10 and a level at 20, fives give 5 and a level at 10,
    // both too high; twos give 4 and a level at 8, which fits.
    struct Case {
        double maximum;
        // The number of levels with zero included, not of the gaps between them: 4 levels have 3
        // gaps.
        std::uint64_t intervals;
        std::vector<double> levels;
    };
    const Case cases[] = {
        {95, 4, {0, 40, 80, 120}},       // raw step 31.67: 10 gives 40, 95 >= 80
        {7, 4, {0, 3, 6, 9}},            // 10, 5 and 2 leave 7 below the last level but one; 1 is the last unit
        {9, 4, {0, 4, 8, 12}},           // 10 and 5 too coarse, 2 gives 4 (9 >= 8)
        {120, 4, {0, 40, 80, 120}},      // an exact step stays
        {100, 5, {0, 30, 60, 90, 120}},  // raw 25 rounds up to 30
        {1, 3, {0, 1, 2}},               // every unit down to 1 is too coarse
        {0.5, 4, {0, 1, 2, 3}},          // fractions still get whole steps
        {95, 1, {0, 50, 100}},           // fewer than 3 levels count as 3
        {95, 2, {0, 50, 100}},           //
        {0, 4, {0}},                     // step 0: the repeated levels are left out
        {-5, 4, {0}},                    // a negative maximum draws on the zero scale
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "maximum " << c.maximum << ", " << c.intervals << " levels");
        // Compared exactly, which works because the steps are whole numbers that a double holds
        // without error.
        EXPECT_EQ(ChartView::axisLevelsForMaximum(c.maximum, c.intervals), c.levels);
    }
}

TEST_F(ChartViewTest, FewerThanThreeLevelsReadBackAsThree) {
    auto chart = ui::View::create<ChartView>();
    // Pairs of the number set and the number read back: 2 reads as 3, while 4 stays 4. One chart
    // takes them in turn, so an earlier setting must not linger.
    for (const auto& [stored, read] :
         std::vector<std::pair<std::uint64_t, std::uint64_t>>{{0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 4}, {7, 7}}) {
        chart->setAxisIntervals(stored);
        EXPECT_EQ(chart->axisIntervals(), read) << stored;
    }
}

TEST_F(ChartViewTest, ANibGivesTheChartItsDefaultsAndCodeStartsFromNothing) {
    // The defaults come with waking from the nib; the chart made in code further down gets none of
    // them.
    auto woken = wake();
    EXPECT_EQ(woken->chartType(), ChartView::kChartTypeVerticalColumns);
    EXPECT_EQ(woken->axisIntervals(), 4u);
    EXPECT_EQ(woken->chartContentInsets(), (ui::EdgeInsets{30, 20, 20, 20}));
    EXPECT_EQ(woken->chartInsets(), (ui::EdgeInsets{10, 30, 40, 0}));
    EXPECT_EQ(woken->titleInsets(), (ui::EdgeInsets{8, 8, 8, 8}));
    EXPECT_TRUE(woken->showValueLines());
    EXPECT_FALSE(woken->showOddOnlyDescrValues());
    EXPECT_FALSE(woken->showDescrOutlines());
    EXPECT_DOUBLE_EQ(woken->columnSpace(), 30);
    // Zero means no fixed width: a column then fills its slot except for the column space.
    EXPECT_DOUBLE_EQ(woken->columnWidth(), 0);
    EXPECT_EQ(woken->columnBackgroundColorName(), "tintDefaultColor");
    EXPECT_EQ(woken->columnDescrTextColorName(), "inverted");
    EXPECT_EQ(woken->columnValueTextColorName(), "darkBorderColor");
    EXPECT_EQ(woken->axisBackgroundColorName(), "darkBorderColor");
    EXPECT_EQ(woken->linesBackgroundColorName(), "lightBorderColor");
    EXPECT_EQ(woken->axisValueTextColorName(), "darkBorderColor");
    EXPECT_TRUE(woken->clipsToBounds());

    // Made directly, without waking, so the insets, spaces and flags are zero or off until the
    // caller sets them.
    auto made = ui::View::create<ChartView>();
    EXPECT_EQ(made->chartType(), 0u);
    EXPECT_FALSE(made->isHorizontal());
    EXPECT_FALSE(made->showValueLines());
    EXPECT_DOUBLE_EQ(made->columnSpace(), 0);
    EXPECT_EQ(made->chartContentInsets(), (ui::EdgeInsets{}));
    // No name at all, which is different from an empty name.
    EXPECT_EQ(made->columnBackgroundColorName(), std::nullopt);
    EXPECT_EQ(made->axisValueTextColorName(), std::nullopt);
}

// ---- Columns and bars for the example series, both types ----

TEST_F(ChartViewTest, EachValueGetsAColumnOfItsShareOfTheScaleInAnEqualSlot) {
    // The expected geometry is worked out in the loop below from the levels and values, so a case
    // lists just its scale and its texts.
    struct Case {
        const char* name;
        ns::Value values;
        std::uint64_t intervals;
        std::vector<double> levels;
        std::vector<std::string> valueTexts;  // with grid lines: none on a level
        std::vector<std::string> axisTexts;
    };
    // A value standing on a level gets no text, as with 3 on the scale 0, 3, 6, 9 or 20 in the
    // negative case. Values that are null, text or not finite count as 0, which is a level, so
    // they are blank too. The -5 is on no level and keeps its text, though its column has no
    // height.
    const Case cases[] = {
        {"values 0 to 95",
         numbers({0, 35, 95, 60}),
         4,
         {0, 40, 80, 120},
         {"", "35", "95", "60"},
         {"0", "40", "80", "120"}},
        {"maximum 7", numbers({7, 3, 5}), 4, {0, 3, 6, 9}, {"7", "", "5"}, {"0", "3", "6", "9"}},
        {"all zero", numbers({0, 0, 0}), 4, {0}, {"", "", ""}, {"0", "", "", ""}},
        {"one value", numbers({42}), 4, {0, 20, 40, 60}, {"42"}, {"0", "20", "40", "60"}},
        {"nulls",
         ns::Value::array({ns::Value::null(), 25, ns::Value()}),
         4,
         {0, 10, 20, 30},
         {"", "25", ""},
         {"0", "10", "20", "30"}},
        {"five levels", numbers({100, 50}), 5, {0, 30, 60, 90, 120}, {"100", "50"}, {"0", "30", "60", "90", "120"}},
        {"not a number", ns::Value::array({"12", 8}), 3, {0, 5, 10}, {"", "8"}, {"0", "5", "10"}},
        {"not finite",
         ns::Value::array({std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(), 8}),
         3,
         {0, 5, 10},
         {"", "", "8"},
         {"0", "5", "10"}},
        {"negative", numbers({-5, 20}), 4, {0, 10, 20, 30}, {"-5", ""}, {"0", "10", "20", "30"}},
    };
    // Both types run through the same cases, because the scale and the texts must not depend on
    // the direction.
    for (std::uint64_t type : {ChartView::kChartTypeVerticalColumns, ChartView::kChartTypeHorizontalBars}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (isHorizontalType(type) ? ", bars" : ", columns"));
            auto chart = wake();
            chart->setChartType(type);
            chart->setAxisIntervals(c.intervals);
            load(chart, c.values);
            EXPECT_EQ(chart->axisLevels(), c.levels);
            EXPECT_EQ(frameIn(chart, chart->mainChartView()), kPlot);
            const std::size_t count = c.values.count();
            ASSERT_EQ(chart->columnViews().size(), count);
            ASSERT_EQ(chart->valueLabels().size(), count);
            // The last level, not the greatest value, stands for the full length of the plot. It
            // is 0 when all values are zero.
            const double top = c.levels.back();
            // Four values get slots 350 / 4 = 87.5 wide as columns, or 220 / 4 = 55 high as bars.
            // No case is empty, so count is never 0 here.
            const double slotLength = (isHorizontalType(type) ? kPlot.size.height : kPlot.size.width) / count;
            for (std::size_t i = 0; i < count; ++i) {
                SCOPED_TRACE(i);
                // Text such as "12" is not read as a number; it counts as 0.
                const double given = c.values.at(i).isNumber() ? c.values.at(i).doubleValue() : 0;
                const double value = std::isfinite(given) ? given : 0;
                // The test on top avoids dividing by 0 on the zero scale, and max keeps a negative
                // value from giving a negative length. For 35 on a scale to 120 the share is about
                // 0.292: a column 64.17 high or a bar 102.08 long.
                const double share = top > 0 ? std::max(0.0, value) / top : 0;
                const ui::Rect slot = frameIn(chart, chart->slotViews()[i]);
                const ui::Rect column = frameIn(chart, chart->columnViews()[i]);
                if (isHorizontalType(type)) {
                    // Slots stacked from the plot's bottom; bars from the category axis, the gap below each.
                    EXPECT_NEAR(slot.maxY(), kPlot.maxY() - slotLength * i, kTolerance);
                    EXPECT_NEAR(slot.size.height, slotLength, kTolerance);
                    EXPECT_NEAR(slot.size.width, kPlot.size.width, kTolerance);
                    EXPECT_NEAR(column.origin.x, kPlot.origin.x, kTolerance);
                    EXPECT_NEAR(column.size.width, kPlot.size.width * share, kTolerance);
                    EXPECT_NEAR(column.origin.y, slot.origin.y, kTolerance);
                    // The 30 is the nib's column space, so a slot 55 high leaves a bar 25 thick.
                    EXPECT_NEAR(column.size.height, slotLength - 30, kTolerance);
                } else {
                    // Slots side by side from the plot's leading edge; columns up from the axis, the gap before.
                    EXPECT_NEAR(slot.origin.x, kPlot.origin.x + slotLength * i, kTolerance);
                    EXPECT_NEAR(slot.size.width, slotLength, kTolerance);
                    EXPECT_NEAR(slot.size.height, kPlot.size.height, kTolerance);
                    EXPECT_NEAR(column.maxY(), kPlot.maxY(), kTolerance);
                    EXPECT_NEAR(column.size.height, kPlot.size.height * share, kTolerance);
                    // The space lies before the column and none after it: a slot 87.5 wide holds a
                    // column of 57.5 that ends on the slot's far edge.
                    EXPECT_NEAR(column.origin.x, slot.origin.x + 30, kTolerance);
                    EXPECT_NEAR(column.maxX(), slot.maxX(), kTolerance);
                }
                EXPECT_EQ(chart->valueLabels()[i]->text(), c.valueTexts[i]);
            }
            // Labels exist for the number of levels the chart was set to, even when the scale has
            // fewer. With all values zero there are still four labels, and three of them are
            // blank.
            ASSERT_EQ(chart->lineLabelsMutableArray().size(), c.axisTexts.size());
            for (std::size_t level = 0; level < c.axisTexts.size(); ++level)
                EXPECT_EQ(chart->lineLabelsMutableArray()[level]->text(), c.axisTexts[level]) << "level " << level;
        }
    }
}

TEST_F(ChartViewTest, ValueLabelsSitAtTheColumnsEnd) {
    for (std::uint64_t type : {ChartView::kChartTypeVerticalColumns, ChartView::kChartTypeHorizontalBars}) {
        SCOPED_TRACE(type);
        auto chart = wake();
        chart->setChartType(type);
        // Neither value lies on 0, 40, 80 or 120; one that did would have an empty label while the
        // grid lines are shown.
        load(chart, numbers({35, 95}));
        for (std::size_t i = 0; i < 2; ++i) {
            const ui::Rect column = frameIn(chart, chart->columnViews()[i]);
            const ui::Rect label = frameIn(chart, chart->valueLabels()[i]);
            ASSERT_FALSE(chart->valueLabels()[i]->text().empty());
            if (isHorizontalType(type)) {
                // From 2 after the bar's end to 2 inside the content's trailing edge, as high as the bar.
                EXPECT_EQ(chart->valueLabels()[i]->textAlignment(), ui::TextAlignment::Left);
                // For 95 the bar is 350 * 95 / 120 = 277.08 long and ends at 327.08, so its label
                // starts at 329.08 and runs to 398.
                EXPECT_NEAR(label.origin.x, column.maxX() + 2, kTolerance);
                EXPECT_NEAR(label.maxX(), kWidth - 20 - 2, kTolerance);
                EXPECT_NEAR(label.size.height, column.size.height, kTolerance);
                EXPECT_NEAR(label.midY(), column.midY(), kTolerance);
            } else {
                // As wide as the column, its bottom 2 above the column's top.
                EXPECT_EQ(chart->valueLabels()[i]->textAlignment(), ui::TextAlignment::Center);
                EXPECT_NEAR(label.origin.x, column.origin.x, kTolerance);
                EXPECT_NEAR(label.size.width, column.size.width, kTolerance);
                // For 95 the column is 174.17 high and its top lies at 85.83, so the label ends at
                // 83.83.
                EXPECT_NEAR(label.maxY(), column.origin.y - 2, kTolerance);
                EXPECT_GT(label.size.height, 0);
            }
        }
    }
}

TEST_F(ChartViewTest, WithoutGridLinesAValueOnALevelShowsItsTextAndTheLevelsAreTicksOnTheAxis) {
    for (std::uint64_t type : {ChartView::kChartTypeVerticalColumns, ChartView::kChartTypeHorizontalBars}) {
        SCOPED_TRACE(type);
        auto chart = wake();
        chart->setChartType(type);
        // Set before the load, which builds the frame. The value 40 lies on a level, so its label
        // would be blank if the grid lines were on.
        chart->setShowValueLines(false);
        load(chart, numbers({0, 40, 95}));
        EXPECT_EQ(chart->valueLabels()[0]->text(), "0");
        EXPECT_EQ(chart->valueLabels()[1]->text(), "40");
        // Four levels give three views, because level 0 is the category axis. Level k is therefore
        // found at index k - 1.
        ASSERT_EQ(chart->linesMutableArray().size(), 3u);
        // The value axis is the X view for bars and the Y view for columns.
        const ui::Rect axis = frameIn(chart, isHorizontalType(type) ? chart->axisXView() : chart->axisYView());
        for (std::size_t k = 1; k <= 3; ++k) {
            const ui::Rect tick = frameIn(chart, chart->linesMutableArray()[k - 1]);
            if (isHorizontalType(type)) {
                EXPECT_NEAR(tick.size.height, 8, kTolerance);
                EXPECT_NEAR(tick.size.width, 1, kTolerance);
                EXPECT_NEAR(tick.midY(), axis.midY(), kTolerance);
                // Evaluated from the left, so the division is done in floating point: tick 1 lies
                // at 50 + 350 / 3 = 166.67.
                EXPECT_NEAR(tick.midX(), kPlot.origin.x + kPlot.size.width * k / 3, kTolerance);
            } else {
                EXPECT_NEAR(tick.size.width, 8, kTolerance);
                EXPECT_NEAR(tick.size.height, 1, kTolerance);
                EXPECT_NEAR(tick.midX(), axis.midX(), kTolerance);
                // Levels are counted up from the plot's foot, so y falls as k grows: tick 1 lies
                // at 260 - 220 / 3 = 186.67.
                EXPECT_NEAR(tick.midY(), kPlot.maxY() - kPlot.size.height * k / 3, kTolerance);
            }
        }
    }
}

TEST_F(ChartViewTest, GridLinesCrossThePlotOnTheBandEdgesAndTheAxisValuesFaceThem) {
    for (std::uint64_t type : {ChartView::kChartTypeVerticalColumns, ChartView::kChartTypeHorizontalBars}) {
        SCOPED_TRACE(type);
        auto chart = wake();
        chart->setChartType(type);
        // Set before the first load, so the frame is built for five levels. The maximum of 100
        // gives 0, 30, 60, 90 and 120, with four lines and five labels.
        chart->setAxisIntervals(5);
        load(chart, numbers({10, 100}));
        ASSERT_EQ(chart->linesMutableArray().size(), 4u);
        ASSERT_EQ(chart->lineLabelsMutableArray().size(), 5u);
        const ui::Rect content = frameIn(chart, chart->chartContentView());
        for (std::size_t k = 0; k <= 4; ++k) {
            SCOPED_TRACE(k);
            // Level 0 is the category axis itself.
            const auto lineView = k == 0 ? (isHorizontalType(type) ? chart->axisYView() : chart->axisXView())
                                         : chart->linesMutableArray()[k - 1];
            const ui::Rect line = frameIn(chart, lineView);
            const ui::Rect label = frameIn(chart, chart->lineLabelsMutableArray()[k]);
            if (isHorizontalType(type)) {
                EXPECT_NEAR(line.midX(), kPlot.origin.x + kPlot.size.width * k / 4, kTolerance);
                EXPECT_NEAR(line.origin.y, kPlot.origin.y, kTolerance);
                EXPECT_NEAR(line.size.height, kPlot.size.height, kTolerance);
                EXPECT_NEAR(label.midX(), line.midX(), kTolerance);
                // The plot ends at 260 and the content at 300, so these labels fill the strip from
                // 263 to 300.
                EXPECT_NEAR(label.origin.y, line.maxY() + 3, kTolerance);
                EXPECT_NEAR(label.maxY(), content.maxY(), kTolerance);
            } else {
                EXPECT_NEAR(line.midY(), kPlot.maxY() - kPlot.size.height * k / 4, kTolerance);
                EXPECT_NEAR(line.origin.x, kPlot.origin.x, kTolerance);
                EXPECT_NEAR(line.size.width, kPlot.size.width, kTolerance);
                EXPECT_EQ(chart->lineLabelsMutableArray()[k]->textAlignment(), ui::TextAlignment::Right);
                EXPECT_NEAR(label.origin.x, content.origin.x, kTolerance);
                // The labels fill the strip from the content's edge at 20 to 3 before the plot,
                // which is 47. Right alignment brings the numbers up against their lines.
                EXPECT_NEAR(label.maxX(), line.origin.x - 3, kTolerance);
                EXPECT_NEAR(label.midY(), line.midY(), kTolerance);
            }
        }
    }
}

TEST_F(ChartViewTest, TheValueAxisRunsPastThePlotAndTheCategoryAxisLiesOnItsNearEdge) {
    auto columns = wake();
    load(columns, numbers({1}));
    const ui::Rect valueAxis = frameIn(columns, columns->axisYView());
    // This axis lies just outside the plot and runs 8 past its top: x 49, y 32, height 228. Whole
    // and half points are exact in a double, so no tolerance is needed.
    EXPECT_EQ(valueAxis, (ui::Rect{kPlot.origin.x - 1, kPlot.origin.y - 8, 1, kPlot.size.height + 8}));
    // Half a point on each side of the plot's foot, from 259.5 to 260.5, so that its middle is
    // exactly level 0.
    EXPECT_EQ(frameIn(columns, columns->axisXView()),
              (ui::Rect{kPlot.origin.x, kPlot.maxY() - 0.5, kPlot.size.width, 1}));

    auto bars = wake();
    bars->setChartType(ChartView::kChartTypeHorizontalBars);
    load(bars, numbers({1}));
    // The value axis now runs 8 past the plot's trailing edge, to 408, and lies directly below the
    // plot at 260.
    EXPECT_EQ(frameIn(bars, bars->axisXView()), (ui::Rect{kPlot.origin.x, kPlot.maxY(), kPlot.size.width + 8, 1}));
    EXPECT_EQ(frameIn(bars, bars->axisYView()), (ui::Rect{kPlot.origin.x - 0.5, kPlot.origin.y, 1, kPlot.size.height}));
}

// ---- Descriptions and ticks ----

TEST_F(ChartViewTest, DescriptionsAndTicksGoUnderTheirSlotOrBesideTheirBar) {
    struct Case {
        const char* name;
        std::uint64_t type;
        // The first, third and so on keep their description, counted from one; by index those are
        // the even ones.
        bool oddOnly;
        double columnWidth;
    };
    const Case cases[] = {
        {"columns", ChartView::kChartTypeVerticalColumns, false, 0},
        {"columns, every other description", ChartView::kChartTypeVerticalColumns, true, 0},
        {"columns of fixed width", ChartView::kChartTypeVerticalColumns, false, 20},
        {"bars", ChartView::kChartTypeHorizontalBars, false, 0},
        {"bars, every other description", ChartView::kChartTypeHorizontalBars, true, 0},
    };
    const std::vector<std::string> names = {"labelSales", "labelOrder", "labelReturn", "labelInventory"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto chart = wake();
        chart->setChartType(c.type);
        chart->setShowOddOnlyDescrValues(c.oddOnly);
        // No call sets the outlines here: they follow from asking for every other description.
        EXPECT_EQ(chart->showDescrOutlines(), c.oddOnly);
        chart->setColumnWidth(c.columnWidth);
        load(chart, numbers({30, 60, 90, 20}), keys(names));
        ASSERT_EQ(chart->descrLabels().size(), 4u);
        // Each value gets a tick, also those whose description is left blank.
        ASSERT_EQ(chart->descrOutlineViews().size(), c.oddOnly ? 4u : 0u);
        // The margin on each side of a description under a slot. With every other one shown it
        // turns negative and the label spreads past the slot: 87.5 gives 83.5 normally and 91.5
        // here.
        const double e = c.oddOnly ? -2 : 2;
        for (std::size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            const auto& descrLabel = chart->descrLabels()[i];
            const std::string shown =
                c.oddOnly && i % 2 == 1 ? ""
                                        : NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(names[i]);
            EXPECT_EQ(descrLabel->text(), shown);
            const ui::Rect slot = frameIn(chart, chart->slotViews()[i]);
            const ui::Rect column = frameIn(chart, chart->columnViews()[i]);
            const ui::Rect descr = frameIn(chart, descrLabel);
            if (isHorizontalType(c.type)) {
                EXPECT_EQ(descrLabel->textAlignment(), ui::TextAlignment::Right);
                EXPECT_NEAR(descr.origin.x, 20 + 2, kTolerance);
                // From 22 to 48, the room between the content's edge at 20 and the plot's edge at
                // 50, less 2 at each end.
                EXPECT_NEAR(descr.maxX(), column.origin.x - 2, kTolerance);
                EXPECT_NEAR(descr.midY(), column.midY(), kTolerance);
                if (c.oddOnly) {
                    const ui::Rect tick = frameIn(chart, chart->descrOutlineViews()[i]);
                    EXPECT_EQ(tick.size, (ui::Size{8, 1}));
                    EXPECT_NEAR(tick.maxX(), column.origin.x - 2, kTolerance);
                    EXPECT_NEAR(tick.midY(), column.midY(), kTolerance);
                }
            } else {
                // A column that fills its slot has its space in front and so lies to the right,
                // and the text follows it. A fixed width is centred, and so is the text.
                EXPECT_EQ(descrLabel->textAlignment(),
                          c.columnWidth > 0 ? ui::TextAlignment::Center : ui::TextAlignment::Right);
                // With ticks the text moves down to clear them: 2 of gap, 8 of tick and 1 more
                // make 11. The plot ends at 260, so the tick runs from 262 to 270 and the text
                // starts at 271.
                EXPECT_NEAR(descr.origin.y, slot.maxY() + (c.oddOnly ? 11 : 2), kTolerance);
                EXPECT_NEAR(descr.origin.x, slot.origin.x + e, kTolerance);
                EXPECT_NEAR(descr.maxX(), slot.maxX() - e, kTolerance);
                if (c.oddOnly) {
                    const ui::Rect tick = frameIn(chart, chart->descrOutlineViews()[i]);
                    EXPECT_EQ(tick.size, (ui::Size{1, 8}));
                    EXPECT_NEAR(tick.midX(), slot.midX(), kTolerance);
                    EXPECT_NEAR(tick.origin.y, slot.maxY() + 2, kTolerance);
                }
            }
        }
    }
}

TEST_F(ChartViewTest, ValuesBeyondTheDescriptionsAndDescriptionsThatAreNotTextShowNone) {
    auto chart = wake();
    // Built directly because keys can only make texts. The second entry is a number and the third
    // value has no entry; both still get a label, so the lists stay equally long.
    load(chart, numbers({1, 2, 3}), ns::Value::array({"labelSales", 7}));
    ASSERT_EQ(chart->descrLabels().size(), 3u);
    EXPECT_EQ(chart->descrLabels()[0]->text(),
              NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("labelSales"));
    EXPECT_EQ(chart->descrLabels()[1]->text(), "");
    EXPECT_EQ(chart->descrLabels()[2]->text(), "");
}

TEST_F(ChartViewTest, LongDescriptionsWrapUnderTheirSlotOrShrinkToOneLine) {
    const std::string longText = "Inventories counted in the second store";
    for (bool adjust : {false, true}) {
        SCOPED_TRACE(adjust);
        auto chart = wake();
        chart->setAdjustDescrFontSize(adjust);
        // Four values make each slot 87.5 wide, too narrow for this text on one line at full size.
        load(chart, numbers({10, 20, 30, 40}), keys({longText}));
        const auto& descr = chart->descrLabels()[0];
        const ui::Rect frame = frameIn(chart, descr);
        const ui::Rect slot = frameIn(chart, chart->slotViews()[0]);
        // The width is fixed by the slot with 2 kept free at each side, so a long text can grow
        // only downwards or shrink.
        EXPECT_NEAR(frame.size.width, slot.size.width - 4, kTolerance);
        const double lineHeight = descr->font()->lineHeight();
        if (adjust) {
            EXPECT_EQ(descr->numberOfLines(), 1);
            // The font set on the label keeps its size; the shrinking shows only in the effective
            // size.
            EXPECT_LT(descr->effectiveFontSize(), descr->font()->pointSize());
            EXPECT_LT(frame.size.height, 2 * lineHeight);
        } else {
            EXPECT_EQ(descr->numberOfLines(), 0);
            EXPECT_GE(frame.size.height, 2 * lineHeight - kTolerance);
            // Asks the label what the whole text needs at this width with ample height, so that
            // wrapped lines are not cut off at the foot.
            EXPECT_GE(frame.size.height, descr->sizeThatFits({frame.size.width, 1000}).height - kTolerance);
        }
    }
}

TEST_F(ChartViewTest, AFixedColumnWidthIsCentredInItsSlotAndANarrowSlotShrinksIt) {
    for (std::uint64_t type : {ChartView::kChartTypeVerticalColumns, ChartView::kChartTypeHorizontalBars}) {
        SCOPED_TRACE(type);
        auto chart = wake();
        chart->setChartType(type);
        // With a fixed width the column space no longer counts. Two values leave slots 175 wide or
        // 110 high, so the 24 fits and stands in the middle.
        chart->setColumnWidth(24);
        load(chart, numbers({10, 20}));
        for (std::size_t i = 0; i < 2; ++i) {
            const ui::Rect slot = frameIn(chart, chart->slotViews()[i]);
            const ui::Rect column = frameIn(chart, chart->columnViews()[i]);
            if (isHorizontalType(type)) {
                EXPECT_NEAR(column.size.height, 24, kTolerance);
                EXPECT_NEAR(column.midY(), slot.midY(), kTolerance);
            } else {
                EXPECT_NEAR(column.size.width, 24, kTolerance);
                EXPECT_NEAR(column.midX(), slot.midX(), kTolerance);
            }
        }
        // 20 values leave each slot 17.5 (columns) or 11 (bars) thick: the column keeps 2 from each side.
        load(chart, numbers(std::vector<double>(20, 5)));
        // The second load uses the same chart, so the thickness has to be worked out anew for the
        // new slots. All of them are alike, and any index would do.
        const ui::Rect slot = frameIn(chart, chart->slotViews()[3]);
        const ui::Rect column = frameIn(chart, chart->columnViews()[3]);
        if (isHorizontalType(type)) {
            // A slot of 11 leaves a bar of 7 in place of the 24 asked for.
            EXPECT_NEAR(column.size.height, slot.size.height - 4, kTolerance);
        } else {
            // A slot of 17.5 leaves a column of 13.5.
            EXPECT_NEAR(column.size.width, slot.size.width - 4, kTolerance);
        }
    }
}

TEST_F(ChartViewTest, DecimalFormatShowsValuesAndLevelsThroughTheDisplayFormatter) {
    auto chart = wake();
    chart->setUseDecimalValueFormat(true);
    load(chart, numbers({12.5, 95}));
    // The expected texts come from the same formatter the chart uses, so the test does not depend
    // on its number of decimals or its separators.
    const auto& formatter = GlobalFormatters::decimalFormatter();
    EXPECT_EQ(chart->valueLabels()[0]->text(), formatter->stringFromNumber(12.5));
    EXPECT_EQ(chart->valueLabels()[1]->text(), formatter->stringFromNumber(95.0));
    // Index 3 is the top level: a maximum of 95 on four levels gives 0, 40, 80 and 120.
    EXPECT_EQ(chart->lineLabelsMutableArray()[3]->text(), formatter->stringFromNumber(120.0));

    // A second chart without the setting shows the contrast: decimals appear only where the value
    // has them.
    auto plain = wake();
    load(plain, numbers({12.5, 95}));
    EXPECT_EQ(plain->valueLabels()[0]->text(), "12.5");
    EXPECT_EQ(plain->valueLabels()[1]->text(), "95");
}

// ---- No results ----

TEST_F(ChartViewTest, AnEmptySeriesFadesInTheNoResultsLabelOverThePreviousColumns) {
    auto chart = wake();
    load(chart, numbers({10, 20}));
    // A copy of the list, so the old columns can still be asked for their parent after later loads
    // have replaced them.
    const auto previous = chart->columnViews();
    EXPECT_EQ(chart->noResultsLabel()->alpha(), 0);

    // The old columns are not taken out here. The content that holds them fades to 0 and the label
    // comes to the front.
    load(chart, ns::Value(ns::Array()));
    auto label = chart->noResultsLabel();
    EXPECT_EQ(label->alpha(), 1);
    EXPECT_EQ(chart->chartContentView()->alpha(), 0);
    // The last subview is drawn on top, so the label covers the chart while it is shown.
    EXPECT_EQ(chart->subviews().back(), label);
    EXPECT_EQ(label->frame(), chart->bounds());
    EXPECT_TRUE(label->isUserInteractionEnabled());
    EXPECT_EQ(label->translationKey(), "messageNoRecords");
    EXPECT_EQ(label->text(), NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("messageNoRecords"));
    for (const auto& column : previous) EXPECT_EQ(column->superview(), chart->mainChartView());

    // A load with values undoes it: the label fades out and goes behind the rest, and the previous
    // columns leave the plot at this point.
    load(chart, numbers({5}));
    EXPECT_EQ(label->alpha(), 0);
    EXPECT_EQ(chart->chartContentView()->alpha(), 1);
    EXPECT_EQ(chart->subviews().front(), label);
    for (const auto& column : previous) EXPECT_EQ(column->superview(), nullptr);
    EXPECT_EQ(chart->mainChartView()->subviews().size(), 4u);  // slot, column, description, value label
}

TEST_F(ChartViewTest, ValuesThatAreNotAListCountAsAnEmptySeries) {
    // Neither a text nor a single number is taken as a series of one value. The chart is new each
    // time, so there are no earlier columns to find.
    for (const ns::Value& values : {ns::Value(), ns::Value::null(), ns::Value("12"), ns::Value(12)}) {
        SCOPED_TRACE(values.description());
        auto chart = wake();
        load(chart, values);
        EXPECT_EQ(chart->noResultsLabel()->alpha(), 1);
        EXPECT_TRUE(chart->columnViews().empty());
    }
}

TEST_F(ChartViewTest, TheNoResultsMessageTakesOnlyANewNonBlankKey) {
    auto chart = wake();
    // The label can be asked for directly, with no series loaded first.
    chart->showNoResultsLabelWithMessage("messageNoResults");
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(chart->noResultsLabel()->translationKey(), "messageNoResults");
    EXPECT_EQ(chart->noResultsLabel()->alpha(), 1);
    // Neither a missing key nor one of blanks alone may wipe the message, so the key set before
    // stays.
    for (const std::optional<std::string>& key : {std::optional<std::string>(), std::optional<std::string>(" ")}) {
        chart->showNoResultsLabelWithMessage(key);
        EXPECT_EQ(chart->noResultsLabel()->translationKey(), "messageNoResults");
    }
    // Hiding changes the visibility only; the key is still there for the next time the label is
    // shown.
    chart->showNoResultsLabel(false);
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(chart->noResultsLabel()->alpha(), 0);
    EXPECT_EQ(chart->noResultsLabel()->translationKey(), "messageNoResults");
}

// ---- Rebuilding ----

TEST_F(ChartViewTest, ChangingTheTypeDropsTheFrameAndTheNextLoadBuildsTheOtherOne) {
    auto chart = wake();
    load(chart, numbers({10, 20}));
    // Held on to because the content view survives the change of type; just its parts are thrown
    // away.
    auto content = chart->chartContentView();
    // The parts are gone as soon as the setter returns, without running the loop. Until the next
    // load mainChartView and axisXView are null, so callers must not use them in between.
    chart->setChartType(ChartView::kChartTypeHorizontalBars);
    EXPECT_EQ(chart->mainChartView(), nullptr);
    EXPECT_EQ(chart->axisXView(), nullptr);
    EXPECT_TRUE(chart->linesMutableArray().empty());
    EXPECT_TRUE(chart->lineLabelsMutableArray().empty());
    EXPECT_TRUE(chart->columnViews().empty());
    EXPECT_TRUE(content->subviews().empty());

    load(chart, numbers({10, 20}));
    // The new frame is built in the same content view, so references to that view stay valid.
    EXPECT_EQ(chart->chartContentView(), content);
    EXPECT_EQ(frameIn(chart, chart->mainChartView()), kPlot);
    // Bars: the value axis along the bottom.
    EXPECT_NEAR(frameIn(chart, chart->axisXView()).size.width, kPlot.size.width + 8, kTolerance);
    EXPECT_EQ(chart->linesMutableArray().size(), 3u);
}

TEST_F(ChartViewTest, TheFrameKeepsTheSettingsItWasBuiltWith) {
    auto chart = wake();
    load(chart, numbers({10, 20}));
    // Changed after the frame was built, so the following load keeps its three lines and its old
    // plot.
    chart->setAxisIntervals(6);
    chart->setChartInsets({0, 0, 0, 0});
    load(chart, numbers({10, 20}));
    EXPECT_EQ(chart->linesMutableArray().size(), 3u);
    EXPECT_EQ(frameIn(chart, chart->mainChartView()), kPlot);
    // The scale follows the setting at once, but only the labels there are get a text.
    EXPECT_EQ(chart->axisLevels().size(), 6u);

    // The type is the one it already has, yet setting it drops the frame, and that is what makes
    // the next load take up the new settings.
    chart->setChartType(ChartView::kChartTypeVerticalColumns);
    load(chart, numbers({10, 20}));
    EXPECT_EQ(chart->linesMutableArray().size(), 5u);
    // With no plot insets left the plot fills the content: 420 - 40 = 380 wide and 320 - 50 = 270
    // high, starting at 20, 30.
    EXPECT_EQ(frameIn(chart, chart->mainChartView()), (ui::Rect{20, 30, 380, 270}));
}

TEST_F(ChartViewTest, RemovingTheChartViewsKeepsTheAxesLinesAndAxisValues) {
    auto chart = wake();
    load(chart, numbers({10, 20}));
    // Empties the plot of what belongs to the series; the frame around it stays and needs no
    // rebuilding.
    chart->removeAllChartViews();
    EXPECT_TRUE(chart->mainChartView()->subviews().empty());
    EXPECT_TRUE(chart->columnViews().empty());
    EXPECT_NE(chart->axisXView()->superview(), nullptr);
    EXPECT_NE(chart->axisYView()->superview(), nullptr);
    for (const auto& line : chart->linesMutableArray()) EXPECT_NE(line->superview(), nullptr);
    // The axis values keep the texts of the last load: a maximum of 20 gives a step of 10 and a
    // top level of 30.
    EXPECT_EQ(chart->lineLabelsMutableArray()[3]->text(), "30");
}

// ---- Placement and colours ----

TEST_F(ChartViewTest, AContentSizeCentresTheContentAndTheTitleFollowsItsInsets) {
    auto chart = wake();
    // A content size takes the place of the content insets: (420 - 300) / 2 = 60 from the left and
    // (320 - 200) / 2 = 60 from the top.
    chart->setChartContentSize({300, 200});
    chart->setTitleInsets({4, 10, 6, 12});
    chart->titleLabel()->setText("Sales");
    load(chart, numbers({1}));
    EXPECT_EQ(frameIn(chart, chart->chartContentView()), (ui::Rect{60, 60, 300, 200}));
    const ui::Rect title = frameIn(chart, chart->titleLabel());
    // The title is placed against the chart itself and not the centred content, so it starts at 4
    // while the content starts at 60.
    EXPECT_NEAR(title.origin.y, 4, kTolerance);
    EXPECT_NEAR(title.origin.x, 10, kTolerance);
    EXPECT_NEAR(title.maxX(), kWidth - 12, kTolerance);
    EXPECT_EQ(chart->titleLabel()->textAlignment(), ui::TextAlignment::Center);
}

TEST_F(ChartViewTest, TheChartsColourNamesColourItsParts) {
    auto chart = wake();
    // The names are set before the load, because the columns take their colour when they are
    // drawn.
    chart->setColumnBackgroundColorName("navigationBarBackgroundColor");
    chart->setAxisBackgroundColorName("statusBarColor");
    chart->setShowOddOnlyDescrValues(true);
    load(chart, numbers({10, 20}), keys({"labelSales", "labelOrder"}));
    auto back = [](const char* name) { return UIColorSkin::colorThemeName(name, kColorCategoryBack); };
    auto text = [](const char* name) { return UIColorSkin::colorThemeName(name, kColorCategoryFont); };
    // Compares by value, and two nulls do not count as equal, so a name without a colour cannot
    // pass by accident.
    auto same = [](const ui::ColorPtr& a, const ui::ColorPtr& b) { return a && b && a->isEqual(*b); };
    EXPECT_TRUE(same(chart->columnViews()[0]->backgroundColor(), back("navigationBarBackgroundColor")));
    EXPECT_TRUE(same(chart->axisXView()->backgroundColor(), back("statusBarColor")));
    EXPECT_TRUE(same(chart->axisYView()->backgroundColor(), back("statusBarColor")));
    EXPECT_TRUE(same(chart->linesMutableArray()[0]->backgroundColor(), back("lightBorderColor")));
    EXPECT_TRUE(same(chart->descrOutlineViews()[0]->backgroundColor(), back("lightBorderColor")));
    EXPECT_TRUE(same(chart->descrLabels()[0]->textColor(), text("inverted")));
    // The axis values take their text colour from the background category, unlike the descriptions
    // just above, which use the font category.
    EXPECT_TRUE(same(chart->lineLabelsMutableArray()[0]->textColor(), back("darkBorderColor")));

    // A later skin pass recolours the frame only; the columns keep the names they were drawn with.
    chart->setAxisBackgroundColorName("lightBorderColor");
    chart->setColumnBackgroundColorName("statusBarColor");
    chart->applySkin();
    EXPECT_TRUE(same(chart->axisXView()->backgroundColor(), back("lightBorderColor")));
    // The setting already says statusBarColor, but the column on display still has
    // navigationBarBackgroundColor from the load.
    EXPECT_TRUE(same(chart->columnViews()[0]->backgroundColor(), back("navigationBarBackgroundColor")));
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
