// Pull to refresh: dragging a list's content down past the refresh control's pull distance starts the control's
// refresh once; a shorter pull, or a pull on a list that cannot move, does not.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "UiTestSupport.h"
#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "ui/EventInjector.h"
#include "ui/RefreshControl.h"
#include "ui/ScrollView.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using ui::Point;

TEST(ScrollViewRefreshPull, ContentPulledDownPastThePullDistanceRefreshesOnce) {
    struct Case {
        const char* what;
        double pull;           // how far the finger moves down
        bool alwaysBounce;     // the list may move although its content fits
        double contentHeight;  // the list is 480 high
        int refreshes;
    } const cases[] = {
        {"a long pull on a long list", 200, false, 3000, 1},
        {"a long pull on a short list that bounces", 200, true, 100, 1},
        {"a long pull on a short list that cannot move", 200, false, 100, 0},
        {"a short pull (half of it moves the content)", 100, false, 3000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto clock = std::make_shared<ns::ManualClock>();
        ns::Clock::setCurrent(clock);
        auto window = ui::View::create<ui::Window>(ui::Rect(0, 0, 320, 480));
        window->makeKeyAndVisible();
        auto list = ui::View::create<ui::ScrollView>(ui::Rect(0, 0, 320, 480));
        list->setContentSize({320, c.contentHeight});
        list->setAlwaysBounceVertical(c.alwaysBounce);
        window->addSubview(list);
        auto refresh = ui::View::create<ui::RefreshControl>(ui::Rect(0, -60, 320, 60));
        list->addSubview(refresh);
        int refreshes = 0;
        refresh->addAction([&](ui::Control&, ui::Event*) { ++refreshes; }, ui::ControlEventValueChanged);

        std::vector<Point> path;
        for (double y = 100; y <= 100 + c.pull; y += 20) path.push_back({160, y});
        ui::EventInjector::drag(*window, path, 0.05);
        ui::EventInjector::wait(2);
        EXPECT_EQ(refreshes, c.refreshes);
        EXPECT_EQ(refresh->isRefreshing(), c.refreshes > 0);
        EXPECT_EQ(list->contentOffset(), Point(0, 0)) << "the content goes back to its top";
        window->setHidden(true);
        ns::RunLoop::main().runUntilIdle();
        ns::Clock::setCurrent(nullptr);
    }
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
