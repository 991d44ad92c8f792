// A row with a sideways swipe inside a list that scrolls up and down: a sideways swipe on the row reaches the row's
// recogniser and leaves the list where it is; an upright drag still scrolls the list and the swipe stays silent.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "ui/EventInjector.h"
#include "ui/GestureRecognizer.h"
#include "ui/ScrollView.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using ui::Point;

TEST(ScrollViewRowSwipe, ASidewaysSwipeOnARowGoesToTheRowAnUprightDragScrollsTheList) {
    struct Case {
        const char* what;
        std::vector<Point> path;
        double secondsPerStep;
        int swipes;
        Point listOffset;
    };
    const Case cases[] = {
        {"sideways: the row swipes", {{300, 60}, {260, 60}, {210, 60}, {160, 60}, {120, 60}}, 0.05, 1, {0, 0}},
        {"upright: the list scrolls", {{160, 300}, {160, 280}, {160, 260}, {160, 240}, {160, 220}}, 0.5, 0, {0, 80}},
    };
    for (const Case& c : cases) {
        auto clock = std::make_shared<ns::ManualClock>();
        ns::Clock::setCurrent(clock);
        auto window = ui::View::create<ui::Window>(ui::Rect(0, 0, 320, 480));
        window->makeKeyAndVisible();
        auto list = ui::View::create<ui::ScrollView>(ui::Rect(0, 0, 320, 480));
        list->setContentSize({320, 3000});
        window->addSubview(list);
        auto row = ui::View::create<ui::View>(ui::Rect(0, 0, 320, 400));
        list->addSubview(row);
        auto swipe = ui::GestureRecognizer::create<ui::SwipeGestureRecognizer>();
        swipe->setDirection(ui::SwipeGestureRecognizerDirectionLeft);
        int swipes = 0;
        swipe->addAction([&swipes](ui::GestureRecognizer&) { ++swipes; });
        row->addGestureRecognizer(swipe);

        // A swipe is quick; the upright drag slow, so that the list does not coast.
        ui::EventInjector::drag(*window, c.path, c.secondsPerStep);
        ui::EventInjector::wait(3);
        EXPECT_EQ(swipes, c.swipes) << c.what;
        EXPECT_EQ(list->contentOffset(), c.listOffset) << c.what;
        window->setHidden(true);
        ns::RunLoop::main().runUntilIdle();
        ns::Clock::setCurrent(nullptr);
    }
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
