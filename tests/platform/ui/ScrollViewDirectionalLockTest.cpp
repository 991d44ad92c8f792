// Directional lock: a drag of content that scrolls both ways moves it along the axis the finger first moved more
// along, and the flick after it carries on along that axis alone; without the lock a slanting drag moves both.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "UiTestSupport.h"
#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "ui/EventInjector.h"
#include "ui/ScrollView.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using ui::Point;

TEST(ScrollViewDirectionalLock, ADragKeepsToTheAxisItFirstMovedMoreAlong) {
    struct Case {
        const char* what;
        bool lock;
        Point step;  // the finger's move at each of its steps (content moves against it)
        bool movesX, movesY;
    } const cases[] = {
        {"locked, mostly sideways", true, {-20, -8}, true, false},
        {"locked, mostly down the page", true, {-6, -20}, false, true},
        {"not locked, slanting", false, {-20, -8}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto clock = std::make_shared<ns::ManualClock>();
        ns::Clock::setCurrent(clock);
        auto window = ui::View::create<ui::Window>(ui::Rect(0, 0, 320, 480));
        window->makeKeyAndVisible();
        auto grid = ui::View::create<ui::ScrollView>(ui::Rect(0, 0, 320, 480));
        grid->setContentSize({2000, 3000});
        grid->setDirectionalLockEnabled(c.lock);
        window->addSubview(grid);

        std::vector<Point> path;
        for (int i = 0; i <= 8; ++i) path.push_back({250 + c.step.x * i, 400 + c.step.y * i});
        ui::EventInjector::drag(*window, path, 0.016);
        ui::EventInjector::wait(3);
        EXPECT_EQ(grid->contentOffset().x > 0, c.movesX);
        EXPECT_EQ(grid->contentOffset().y > 0, c.movesY);
        window->setHidden(true);
        ns::RunLoop::main().runUntilIdle();
        ns::Clock::setCurrent(nullptr);
    }
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
