// A scroll view inside a view that follows drags itself (a card pulled up or down): while the scroll view's content
// fits, a drag on it moves the view around it and leaves the content where it is; once its content is longer than
// it, the same drag scrolls the content and the view around it stays.
#include <gtest/gtest.h>

#include <memory>

#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "ui/EventInjector.h"
#include "ui/GestureRecognizer.h"
#include "ui/ScrollView.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

TEST(ScrollViewNothingToScroll, ADragOnContentThatFitsGoesToTheViewAround) {
    struct Case {
        const char* what;
        double contentHeight;
        int outerPans;
        bool scrolled;
    };
    const Case cases[] = {
        {"content that fits: the card follows", 200, 1, false},
        {"long content: the text scrolls", 2000, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto clock = std::make_shared<ns::ManualClock>();
        ns::Clock::setCurrent(clock);
        auto window = ui::View::create<ui::Window>(ui::Rect(0, 0, 320, 480));
        window->makeKeyAndVisible();
        auto card = ui::View::create<ui::View>(ui::Rect(20, 20, 280, 400));
        window->addSubview(card);
        auto text = ui::View::create<ui::ScrollView>(ui::Rect(0, 100, 280, 300));
        text->setContentSize({280, c.contentHeight});
        card->addSubview(text);
        auto pan = ui::GestureRecognizer::create<ui::PanGestureRecognizer>();
        int began = 0;
        pan->addAction([&began](ui::GestureRecognizer& r) {
            if (r.state() == ui::GestureRecognizerState::Began) ++began;
        });
        card->addGestureRecognizer(pan);

        ui::EventInjector::drag(*window, {{160, 380}, {160, 360}, {160, 340}, {160, 320}, {160, 300}}, 0.5);
        ui::EventInjector::wait(3);
        EXPECT_EQ(began, c.outerPans);
        EXPECT_EQ(text->contentOffset().y > 0, c.scrolled);
        window->setHidden(true);
        ns::RunLoop::main().runUntilIdle();
        ns::Clock::setCurrent(nullptr);
    }
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
