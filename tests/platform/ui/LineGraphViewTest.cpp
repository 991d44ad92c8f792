// The line-graph view: what it reads from its data source and delegate, where it puts the points, the touch and
// pop-up reports driven by injected touches, the entrance animation on the manual clock, and the drawing itself.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "TestContainer.h"
#include "UiTestSupport.h"
#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "ui/EventInjector.h"
#include "ui/ImageRenderer.h"
#include "ui/LineGraphView.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;

namespace {

class Series : public LineGraphViewDataSource, public LineGraphViewDelegate {
public:
    std::vector<Float> values;
    std::vector<std::string> labels;
    bool showsNoData{true};
    std::vector<std::string> calls;

    std::size_t lineGraphNumberOfPoints(LineGraphView&) override { return values.size(); }
    Float lineGraphValueOfPoint(LineGraphView&, std::size_t index) override { return values.at(index); }
    std::string lineGraphXAxisLabel(LineGraphView&, std::size_t index) override {
        return index < labels.size() ? labels[index] : std::string();
    }
    bool lineGraphShowsNoDataLabel(LineGraphView&) override { return showsNoData; }
    void lineGraphDidTouchPoint(LineGraphView&, std::size_t index) override {
        calls.push_back("touch " + std::to_string(index));
    }
    void lineGraphDidReleaseTouch(LineGraphView&, std::size_t index) override {
        calls.push_back("release " + std::to_string(index));
    }
};

std::string pngPath(const std::string& name) {
    const char* dir = std::getenv("ORVAN_PLATFORM_PNG_DIR");
    return std::string(dir ? dir : testsupport::tempDir()) + "/" + name + ".png";
}

class LineGraphViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ns::Clock::setCurrent(clock);
        window = View::create<Window>(Rect(0, 0, 480, 260));
        window->setBackgroundColor(Color::whiteColor());
        window->makeKeyAndVisible();
        graph = View::create<LineGraphView>(Rect(20, 30, 440, 200));
        window->addSubview(graph);
        graph->setDataSource(series);
        graph->setDelegate(series);
    }
    void TearDown() override {
        graph.reset();
        window.reset();
        ns::RunLoop::main().runUntilIdle();
        ns::Clock::setCurrent(nullptr);
    }
    ImagePtr drawWindow(const std::string& name) {
        window->layoutIfNeeded();
        const ImageRenderer renderer(window->bounds().size, 1, true);
        const auto actions = [&](GraphicsContext& c) { window->layer()->renderInContext(c); };
        renderer.writePNG(pngPath(name), actions);
        return renderer.image(actions);
    }
    // A point of the graph in the window's coordinates.
    Point inWindow(std::size_t index) const {
        const Point p = *graph->positionOfPoint(index);
        return Point(p.x + graph->frame().origin.x, p.y + graph->frame().origin.y);
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<Window> window;
    std::shared_ptr<LineGraphView> graph;
    std::shared_ptr<Series> series = std::make_shared<Series>();
};

}  // namespace

// A reload reads every point and label once; a value that is not finite becomes 0; what the source says later is
// not seen until the next reload.
TEST_F(LineGraphViewTest, AReloadReadsThePointsAndLabels) {
    series->values = {1, std::numeric_limits<Float>::quiet_NaN(), -2, std::numeric_limits<Float>::infinity()};
    series->labels = {"2025", "", "x"};
    graph->reloadGraph();
    EXPECT_EQ(graph->values(), (std::vector<Float>{1, 0, -2, 0}));
    EXPECT_EQ(graph->xAxisLabels(), (std::vector<std::string>{"2025", "", "x", ""}));
    EXPECT_FALSE(graph->isShowingNoDataLabel());

    series->values = {5};
    EXPECT_EQ(graph->values().size(), 4u);
    graph->reloadGraph();
    EXPECT_EQ(graph->values(), (std::vector<Float>{5}));
}

// Without points the no-data text shows unless the delegate declines it; a graph without a data source is empty.
TEST_F(LineGraphViewTest, TheNoDataTextFollowsTheDelegate) {
    struct Case {
        bool hasSource;
        bool delegateShows;
        bool shown;
    };
    for (const Case& c : {Case{true, true, true}, Case{true, false, false}, Case{false, false, false}}) {
        series->values.clear();
        series->showsNoData = c.delegateShows;
        graph->setDataSource(c.hasSource ? series : nullptr);
        graph->reloadGraph();
        EXPECT_TRUE(graph->values().empty());
        EXPECT_EQ(graph->isShowingNoDataLabel(), c.shown) << c.hasSource << c.delegateShows;
    }
    // No delegate at all: the platform's default shows the text.
    graph->setDelegate(nullptr);
    graph->setDataSource(series);
    graph->reloadGraph();
    EXPECT_TRUE(graph->isShowingNoDataLabel());
    EXPECT_FALSE(graph->positionOfPoint(0).has_value());
}

// Points spread evenly from the left to the right edge of the plot, the scale always holds 0: positive values
// stand above the zero line, negative ones below it, all-zero series lie on it; one point stands in the middle.
TEST_F(LineGraphViewTest, PointsSpreadAcrossAndReadAgainstZero) {
    series->values = {0, 10, -10, 0};
    graph->reloadGraph();
    const Point first = *graph->positionOfPoint(0), high = *graph->positionOfPoint(1), low = *graph->positionOfPoint(2),
                last = *graph->positionOfPoint(3);
    EXPECT_LT(first.x, 20);
    EXPECT_GT(last.x, 420);
    EXPECT_NEAR(high.x - first.x, last.x - low.x, 1e-9);
    EXPECT_DOUBLE_EQ(first.y, last.y);
    EXPECT_LT(high.y, first.y);
    EXPECT_GT(low.y, first.y);
    EXPECT_NEAR(first.y - high.y, low.y - first.y, 1e-9);

    series->values = {0, 0, 0};
    graph->reloadGraph();
    EXPECT_DOUBLE_EQ(graph->positionOfPoint(0)->y, graph->positionOfPoint(2)->y);

    series->values = {7};
    graph->reloadGraph();
    EXPECT_NEAR(graph->positionOfPoint(0)->x, graph->bounds().size.width / 2, 1e-9);
}

// With touch reporting on, the finger reports the nearest point as it moves (each point once), the pop-up shows
// its value, and lifting releases it; without touch reporting the finger reports nothing.
TEST_F(LineGraphViewTest, TheFingerReportsTheNearestPoint) {
    series->values = {3, 12.5, -4, 8};
    graph->reloadGraph();
    graph->setEnableTouchReport(true);
    graph->setEnablePopUpReport(true);

    TouchPtr touch = EventInjector::touchDown(*window, Point(inWindow(1).x + 3, 120));
    EXPECT_EQ(graph->touchedPointIndex(), std::optional<std::size_t>(1));
    EXPECT_EQ(graph->popUpText(), std::optional<std::string>("12.5"));
    EventInjector::touchMove(*window, touch, Point(inWindow(1).x + 5, 100));
    EventInjector::touchMove(*window, touch, Point(inWindow(2).x - 2, 100));
    EXPECT_EQ(graph->popUpText(), std::optional<std::string>("-4"));
    drawWindow("line-graph-touched");
    EventInjector::touchUp(*window, touch);
    EXPECT_EQ(series->calls, (std::vector<std::string>{"touch 1", "touch 2", "release 2"}));
    EXPECT_FALSE(graph->touchedPointIndex().has_value());
    EXPECT_FALSE(graph->popUpText().has_value());

    // A pop-up is only shown when it is enabled as well.
    graph->setEnablePopUpReport(false);
    touch = EventInjector::touchDown(*window, inWindow(0));
    EXPECT_EQ(graph->touchedPointIndex(), std::optional<std::size_t>(0));
    EXPECT_FALSE(graph->popUpText().has_value());
    EventInjector::touchCancel(*window, touch);
    EXPECT_EQ(series->calls.back(), "release 0");

    series->calls.clear();
    graph->setEnableTouchReport(false);
    EventInjector::tap(*window, inWindow(3));
    EXPECT_TRUE(series->calls.empty());
    EXPECT_FALSE(graph->touchedPointIndex().has_value());
}

// The entrance draws the line over its time on the foundation clock; a time of 0 (or a bad one) draws at once.
TEST_F(LineGraphViewTest, TheEntranceFollowsTheClock) {
    series->values = {1, 2, 3};
    graph->setAnimationGraphEntranceTime(2);
    graph->reloadGraph();
    EXPECT_DOUBLE_EQ(graph->entranceProgress(), 0);
    clock->advance(0.5);
    ns::RunLoop::main().runUntilIdle();
    EXPECT_DOUBLE_EQ(graph->entranceProgress(), 0.25);
    clock->advance(5);
    ns::RunLoop::main().runUntilIdle();
    EXPECT_DOUBLE_EQ(graph->entranceProgress(), 1);

    for (Float time : {Float(0), Float(-1), std::numeric_limits<Float>::quiet_NaN()}) {
        graph->setAnimationGraphEntranceTime(time);
        graph->reloadGraph();
        EXPECT_DOUBLE_EQ(graph->animationGraphEntranceTime(), 0);
        EXPECT_DOUBLE_EQ(graph->entranceProgress(), 1);
    }
}

// The drawing: the line in its colour and width through the points, the areas above and below in their colours,
// the labels under their points, and the no-data text of an empty graph.
TEST_F(LineGraphViewTest, DrawsTheLineTheAreasAndTheLabels) {
    series->values = {0, 4, 2, 6, 1, 5};
    series->labels = {"2025", "", "", "2026"};
    graph->setColorLine(Color::rgba(0.9, 0.1, 0.1));
    graph->setWidthLine(3);
    graph->setColorTop(Color::rgba(0.8, 0.9, 1.0));
    graph->setColorBottom(Color::rgba(0.8, 1.0, 0.8));
    graph->reloadGraph();
    const ImagePtr image = drawWindow("line-graph");
    const Point p = inWindow(4);  // low enough to have room above and below
    EXPECT_TRUE(uitest::pixelIs(*image, int(p.x), int(p.y), 0.9, 0.1, 0.1, 1, 0.15));
    EXPECT_TRUE(uitest::pixelIs(*image, int(p.x), int(p.y) - 20, 0.8, 0.9, 1.0));
    EXPECT_TRUE(uitest::pixelIs(*image, int(p.x), int(p.y) + 10, 0.8, 1.0, 0.8));
    // Some ink of each label in the band under its point.
    for (std::size_t index : {std::size_t(0), std::size_t(3)}) {
        bool ink = false;
        const int x0 = int(inWindow(index).x);
        for (int x = std::max(0, x0 - 15); x < x0 + 15 && !ink; ++x)
            for (int y = 30 + 200 - 16; y < 30 + 200 && !ink; ++y) {
                const ColorPtr c = image->colorAtPixel(x, y);
                ink = c && (c->red() + c->green() + c->blue()) / 3 < 0.6;
            }
        EXPECT_TRUE(ink) << "label of point " << index;
    }

    series->values.clear();
    graph->reloadGraph();
    const ImagePtr empty = drawWindow("line-graph-empty");
    bool ink = false;
    for (int x = 180; x < 300 && !ink; ++x) {
        const ColorPtr c = empty->colorAtPixel(x, 130);
        ink = c && (c->red() + c->green() + c->blue()) / 3 < 0.6;
    }
    EXPECT_TRUE(ink) << "no-data text";
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
