// Scroll views as screens use them without extra code: they clip what scrolled out of their bounds, and the mouse
// wheel moves them through their own path (insets, scrollEnabled, the dragging and decelerating reports) and
// passes from an inner scroll view at its edge to the one around it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "ui/CollectionView.h"
#include "ui/EventInjector.h"
#include "ui/ImageRenderer.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TextView.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;
using uitest::pixelIs;

namespace {

// Red rows of 44 points.
class RedRows : public TableViewDataSource {
public:
    // Fifty rows of 44 points make 2200 points of content for a 200-point table, so after a small
    // scroll there are rows crossing both its top and bottom edge.
    std::int64_t tableViewNumberOfRowsInSection(TableView&, std::int64_t) override { return 50; }
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& table, ns::IndexPath path) override {
        // Dequeuing relies on a cell class having been registered under "row" before the table
        // first lays out. The cell and its content view are both coloured, so the row is red
        // whichever of them is on top.
        auto cell = table.dequeueReusableCell("row", path);
        cell->setBackgroundColor(Color::redColor());
        cell->contentView()->setBackgroundColor(Color::redColor());
        return cell;
    }
};

// Logs what the delegate hears, as a list that loads more at its end would.
class Recorder : public ScrollViewDelegate {
public:
    // Only drag and deceleration reports go into the log, in the order they arrive; scroll steps
    // are counted apart so that they do not break up the sequences the tests compare.
    std::vector<std::string> log;
    int scrolls = 0;
    bool loadMore = false;
    void scrollViewDidScroll(ScrollView&) override { ++scrolls; }
    void scrollViewWillBeginDragging(ScrollView& s) override {
        // The suffix records whether isDragging() is already true while the delegate is being
        // told, so the expected strings check the flag's timing as well as the call.
        log.push_back(std::string("willBeginDragging") + (s.isDragging() ? " dragging" : ""));
    }
    void scrollViewDidEndDragging(ScrollView&, bool decelerate) override {
        log.push_back(std::string("didEndDragging ") + (decelerate ? "decelerate" : "rest"));
    }
    void scrollViewWillBeginDecelerating(ScrollView&) override { log.push_back("willBeginDecelerating"); }
    void scrollViewDidEndDecelerating(ScrollView& s) override {
        log.push_back("didEndDecelerating");
        // Worked out afresh at each end, not latched: with 1000 points of content in a 400-point
        // view the maximum offset is 600, so ending at 400 gives false and at 600 gives true.
        loadMore = s.contentOffset().y >= s.maximumContentOffset().y;
    }
};

// Each test starts with a 300 x 400 scroll view at the window's top left, holding 300 x 1000 of
// content: 600 points of vertical travel and no sideways travel.
class ScrollViewWheelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The current clock is shared state, so it is set before the views are built and put back
        // in TearDown.
        ns::Clock::setCurrent(clock);
        window = View::create<Window>(Rect(0, 0, 400, 600));
        window->makeKeyAndVisible();
        scroll = View::create<ScrollView>(Rect(0, 0, 300, 400));
        scroll->setContentSize({300, 1000});
        scroll->setDelegate(recorder);
        window->addSubview(scroll);
    }
    void TearDown() override {
        // Pending work is run while the manual clock is still the current one; only then is the
        // clock taken away.
        ns::RunLoop::main().runUntilIdle();
        ns::Clock::setCurrent(nullptr);
    }
    // A positive dy raises the content offset. The result tells whether a scroll view took the
    // wheel, and the default point is the middle of the fixture's scroll view.
    bool wheel(Float dy, Point at = {150, 200}) { return EventInjector::scroll(*window, at, {0, dy}); }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<Window> window;
    std::shared_ptr<ScrollView> scroll;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

}  // namespace

TEST(ScrollViewClipping, ScrollViewsClipTheirContentByDefault) {
    struct Case {
        const char* what;
        ViewPtr view;
    };
    const Case cases[] = {
        {"scroll view", View::create<ScrollView>(Rect(0, 0, 100, 100))},
        {"table view", View::create<TableView>(Rect(0, 0, 100, 100))},
        {"collection view", View::create<CollectionView>(Rect(0, 0, 100, 100))},
        {"text view", View::create<TextView>(Rect(0, 0, 100, 100))},
    };
    for (const Case& c : cases) EXPECT_TRUE(c.view->clipsToBounds()) << c.what;
    EXPECT_FALSE(View::create(Rect(0, 0, 100, 100))->clipsToBounds()) << "a plain view still does not";
}

TEST(ScrollViewClipping, RowsScrolledAwayAreNotDrawnOutsideTheTable) {
    auto root = View::create(Rect(0, 0, 200, 400));
    root->setBackgroundColor(Color::whiteColor());
    auto table = View::create<TableView>(Rect(0, 100, 200, 200));
    // Must come before the first layout, when the data source asks for cells under this
    // identifier.
    table->registerCell<TableViewCell>("row");
    auto rows = std::make_shared<RedRows>();
    table->setDataSource(rows);
    root->addSubview(table);
    table->layoutIfNeeded();
    // At offset 30 the first row covers y 70 to 114 of the root and the sixth covers 290 to 334,
    // while the table covers 100 to 300. The samples at 75, 95, 305 and 330 therefore fall on rows
    // that would show red if they were not clipped.
    table->setContentOffset({0, 30});  // the first row is half out above the table
    table->layoutIfNeeded();

    ImagePtr shot = ImageRenderer({200, 400}, 1).image([&](GraphicsContext& c) { root->layer()->renderInContext(c); });
    ASSERT_NE(shot, nullptr);
    EXPECT_TRUE(pixelIs(*shot, 100, 150, 1, 0, 0)) << "rows inside the table show";
    for (int y : {75, 95}) EXPECT_TRUE(pixelIs(*shot, 100, y, 1, 1, 1)) << "above the table, y " << y;
    for (int y : {305, 330}) EXPECT_TRUE(pixelIs(*shot, 100, y, 1, 1, 1)) << "below the table, y " << y;
}

TEST_F(ScrollViewWheelTest, TheWheelDragsAndEndsLikeATrackpadScroll) {
    EXPECT_TRUE(wheel(200));
    EXPECT_EQ(scroll->contentOffset(), Point(0, 200));
    EXPECT_TRUE(scroll->isDragging());
    EXPECT_TRUE(wheel(200));
    EXPECT_EQ(recorder->log, std::vector<std::string>{"willBeginDragging dragging"}) << "one drag for the series";
    EXPECT_EQ(recorder->scrolls, 2);

    EventInjector::wait(ScrollView::kWheelEndDelay / 2);
    EXPECT_TRUE(scroll->isDragging()) << "a pause shorter than the end delay keeps the series going";
    // Together with the half delay before it, one and a half delays have now passed since the last
    // wheel step, so the series ends.
    EventInjector::wait(ScrollView::kWheelEndDelay);
    EXPECT_FALSE(scroll->isDragging());
    EXPECT_FALSE(scroll->isDecelerating());
    // The end is reported as a drag that decelerates although the offset no longer moves, so a
    // delegate that acts in didEndDecelerating also hears of wheel scrolling.
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"willBeginDragging dragging", "didEndDragging decelerate",
                                                       "willBeginDecelerating", "didEndDecelerating"}));
    EXPECT_FALSE(recorder->loadMore);

    // To the end: the list hears that it reached it, and the wheel stops there.
    recorder->log.clear();
    // From offset 400 this would lead to 1400; it is held at 600 and still counts as taken because
    // the view moved.
    EXPECT_TRUE(wheel(1000));
    EXPECT_EQ(scroll->contentOffset(), Point(0, 600));
    EXPECT_FALSE(wheel(40)) << "nothing left to scroll";
    EventInjector::wait(1);
    EXPECT_TRUE(recorder->loadMore);
    // The log was cleared before this series, so four entries are exactly one begin, end of drag,
    // begin and end of deceleration; the refused step added none.
    EXPECT_EQ(recorder->log.size(), 4u);
    EventInjector::wait(1);
    EXPECT_EQ(recorder->log.size(), 4u) << "the end is reported once";
}

TEST_F(ScrollViewWheelTest, TheWheelKeepsToTheInsetsAndToScrollEnabled) {
    scroll->setContentInset({50, 0, 80, 0});
    scroll->setContentOffset({0, -50});
    EXPECT_FALSE(wheel(-40)) << "already at the top of the inset";
    // With the insets the offset runs from -50 to 680 (1000 + 80 - 400), so steps of 5000 either
    // way stop at these ends.
    EXPECT_TRUE(wheel(5000));
    EXPECT_EQ(scroll->contentOffset(), Point(0, 1000 + 80 - 400)) << "the bottom inset shows";
    EXPECT_TRUE(wheel(-5000));
    EXPECT_EQ(scroll->contentOffset(), Point(0, -50));
    EXPECT_TRUE(EventInjector::scroll(*window, {150, 200}, {30, 40})) << "a sideways part is dropped";
    EXPECT_EQ(scroll->contentOffset(), Point(0, -10));

    // Lets the running series finish first; otherwise its closing reports would land in the log
    // after it is cleared and the check for an empty log would fail.
    EventInjector::wait(1);
    scroll->setScrollEnabled(false);
    recorder->log.clear();
    EXPECT_FALSE(wheel(100));
    EXPECT_EQ(scroll->contentOffset(), Point(0, -10));
    EventInjector::wait(1);
    EXPECT_TRUE(recorder->log.empty());
}

TEST_F(ScrollViewWheelTest, AnInnerScrollViewAtItsEdgePassesTheWheelOut) {
    auto inner = View::create<ScrollView>(Rect(0, 100, 300, 100));
    // Content of 150 in a view 100 high leaves the inner view only 50 points of travel.
    inner->setContentSize({300, 150});
    auto innerRecorder = std::make_shared<Recorder>();
    inner->setDelegate(innerRecorder);
    scroll->addSubview(inner);
    const Point overInner{150, 150};

    EXPECT_TRUE(wheel(30, overInner));
    EXPECT_EQ(inner->contentOffset(), Point(0, 30));
    EXPECT_EQ(scroll->contentOffset(), Point(0, 0)) << "the inner one takes what it can";
    // 30 + 40 is cut to 50, and the 20 points left over are not handed on: the outer view stands
    // at 40, not 60, after the next step. Passing out is decided for a whole wheel step.
    EXPECT_TRUE(wheel(40, overInner));
    EXPECT_EQ(inner->contentOffset(), Point(0, 50)) << "up to its end";
    EXPECT_TRUE(wheel(40, overInner));
    EXPECT_EQ(inner->contentOffset(), Point(0, 50));
    EXPECT_EQ(scroll->contentOffset(), Point(0, 40)) << "then the outer one scrolls";

    // A disabled inner one passes the wheel out too.
    inner->setScrollEnabled(false);
    // The point is given in the outer view's content, where the inner view covers y 100 to 200.
    // With the outer offset at 40, y 190 is 150 in the window, still over the inner view.
    EXPECT_TRUE(wheel(-20, scroll->convertPointToView(Point(150, 150 + 40), nullptr)));
    EXPECT_EQ(inner->contentOffset(), Point(0, 50));
    EXPECT_EQ(scroll->contentOffset(), Point(0, 20));
    // Both views had a wheel series of their own, and the wait lets each report its end to its own
    // recorder.
    EventInjector::wait(1);
    EXPECT_EQ(innerRecorder->log.back(), "didEndDecelerating");
    EXPECT_EQ(recorder->log.back(), "didEndDecelerating");
}

// A finger that takes hold during a wheel series ends the series first: one drag at a time.
TEST_F(ScrollViewWheelTest, AFingerDragEndsAWheelSeries) {
    EXPECT_TRUE(wheel(100));
    // Quicker than the wheel's end delay, so the series is still going when the pan begins.
    EventInjector::drag(*window, {{150, 300}, {150, 290}, {150, 280}, {150, 270}}, 0.02);
    EXPECT_FALSE(scroll->isDragging());
    // The wheel series fills entries 0 to 3 and the finger's drag starts at entry 4. The drag adds
    // its own ending too, so the size is only a lower bound that makes the two indexes below
    // valid.
    ASSERT_GE(recorder->log.size(), 5u);
    EXPECT_EQ(recorder->log[3], "didEndDecelerating");
    EXPECT_EQ(recorder->log[4], "willBeginDragging dragging");
    EventInjector::wait(1);
    EXPECT_FALSE(scroll->isDragging());
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
