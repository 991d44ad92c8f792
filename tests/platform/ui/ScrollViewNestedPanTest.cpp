// A list that scrolls up and down inside pages that turn sideways: a sideways pan over the list turns the page, an
// upright pan scrolls the list, as on the platform.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "UiTestSupport.h"
#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "ui/DatePicker.h"
#include "ui/EventInjector.h"
#include "ui/ScrollView.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using ui::Point;

TEST(ScrollViewNestedPan, APanAcrossTheInnerListsAxisGoesToTheOuterScrollView) {
    struct Case {
        const char* what;
        std::vector<Point> path;
        Point outer;
        Point inner;
        double listHeight = 3000;
    };
    const Case cases[] = {
        {"sideways: the page turns", {{280, 200}, {240, 200}, {180, 200}, {120, 200}, {60, 200}}, {320, 0}, {0, 0}},
        {"upright: the list scrolls",
         {{160, 400}, {160, 380}, {160, 360}, {160, 340}, {160, 320}, {160, 300}},
         {0, 0},
         {0, 100}},
        {"sideways over a list that fits: the page turns",
         {{280, 200}, {240, 200}, {180, 200}, {120, 200}, {60, 200}},
         {320, 0},
         {0, 0},
         300},
    };
    for (const Case& c : cases) {
        auto clock = std::make_shared<ns::ManualClock>();
        ns::Clock::setCurrent(clock);
        auto window = ui::View::create<ui::Window>(ui::Rect(0, 0, 320, 480));
        window->makeKeyAndVisible();
        auto pages = ui::View::create<ui::ScrollView>(ui::Rect(0, 0, 320, 480));
        pages->setContentSize({320 * 3, 480});
        pages->setPagingEnabled(true);
        window->addSubview(pages);
        auto list = ui::View::create<ui::ScrollView>(ui::Rect(0, 0, 320, 480));
        list->setContentSize({320, c.listHeight});
        pages->addSubview(list);

        // Slowly (20 points every half second), so that neither coasts: the page settles by paging, the list rests
        // where the finger left it.
        ui::EventInjector::drag(*window, c.path, 0.5);
        ui::EventInjector::wait(3);
        EXPECT_EQ(pages->contentOffset(), c.outer) << c.what;
        EXPECT_EQ(list->contentOffset(), c.inner) << c.what;
        window->setHidden(true);
        ns::RunLoop::main().runUntilIdle();
        ns::Clock::setCurrent(nullptr);
    }
}

// A date wheel in a row of a list that scrolls up and down: an upright drag on the wheel turns it and leaves the list
// where it is; the same drag beside the wheel scrolls the list.
TEST(ScrollViewNestedPan, AnUprightDragOnADateWheelTurnsTheWheelNotTheList) {
    struct Case {
        const char* what;
        double x;
        bool wheelTurns;
    };
    const Case cases[] = {{"on the wheel", 160, true}, {"beside the wheel", 300, false}};
    for (const Case& c : cases) {
        auto clock = std::make_shared<ns::ManualClock>();
        ns::Clock::setCurrent(clock);
        auto window = ui::View::create<ui::Window>(ui::Rect(0, 0, 320, 480));
        window->makeKeyAndVisible();
        auto list = ui::View::create<ui::ScrollView>(ui::Rect(0, 0, 320, 480));
        list->setContentSize({320, 3000});
        window->addSubview(list);
        auto wheel = ui::View::create<ui::DatePicker>(ui::Rect(40, 200, 240, 160));
        wheel->setDatePickerMode(ui::DatePickerMode::Date);
        const ns::Date start = wheel->date();
        list->addSubview(wheel);

        ui::EventInjector::drag(*window, {{c.x, 340}, {c.x, 320}, {c.x, 300}, {c.x, 280}, {c.x, 260}}, 0.5);
        ui::EventInjector::wait(3);
        EXPECT_EQ(wheel->date() != start, c.wheelTurns) << c.what;
        EXPECT_EQ(list->contentOffset() == Point(0, 0), c.wheelTurns) << c.what;
        window->setHidden(true);
        ns::RunLoop::main().runUntilIdle();
        ns::Clock::setCurrent(nullptr);
    }
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
