// The message bar: a banner at the top of the key window for its duration on the foundation clock, in order.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "UiTestSupport.h"
#include "host/OffscreenHost.h"
#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "ui/Application.h"
#include "ui/Label.h"
#include "ui/MessageBar.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;

namespace {

host::HostConfiguration phone() {
    host::HostConfiguration configuration;
    configuration.idiom = UserInterfaceIdiom::Phone;
    configuration.screenSize = {375, 667};
    configuration.orientation = DeviceOrientation::Portrait;
    configuration.scale = 1;
    configuration.safeAreaInsets = {20, 0, 0, 0};
    return configuration;
}

class MessageBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        ns::Clock::setCurrent(clock);
        auto root = std::make_shared<ViewController>();
        root->view()->setBackgroundColor(Color::whiteColor());
        window = host.showRootViewController(root);
    }
    void TearDown() override {
        bar.hideAll();
        ns::Clock::setCurrent(nullptr);
    }
    // The texts of the banner's labels, joined by "|".
    std::string bannerTexts() const {
        std::string out;
        if (!bar.currentView()) return out;
        for (const auto& view : bar.currentView()->subviews())
            if (auto label = std::dynamic_pointer_cast<Label>(view)) out += (out.empty() ? "" : "|") + label->text();
        return out;
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    host::OffscreenHost host{phone()};
    std::shared_ptr<Window> window;
    MessageBar& bar = MessageBar::sharedMessageBar();
};

}  // namespace

TEST_F(MessageBarTest, ShowsAcrossTheTopOfTheKeyWindowForItsDuration) {
    bar.showMessage("Appointment", "10:00 Ann Smith", MessageBarType::Info, 5.0);
    ASSERT_TRUE(bar.currentView());
    EXPECT_EQ(bar.currentView()->superview(), window);
    EXPECT_EQ(bannerTexts(), "Appointment|10:00 Ann Smith");
    const Rect frame = bar.currentView()->frame();
    EXPECT_EQ(frame.origin.y, 0);
    EXPECT_EQ(frame.size.width, 375);
    // Its text starts under the status bar.
    for (const auto& label : bar.currentView()->subviews()) EXPECT_GE(label->frame().origin.y, 20);

    auto image = host.renderImage();
    ASSERT_TRUE(image);
    EXPECT_FALSE(uitest::pixelIs(*image, 4, 10, 1, 1, 1)) << "the banner covers the top";
    EXPECT_TRUE(uitest::pixelIs(*image, 4, static_cast<int>(frame.size.height) + 10, 1, 1, 1)) << "white below it";

    clock->advance(4.9);
    ns::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(bar.currentMessage());
    clock->advance(0.1);
    ns::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(bar.currentMessage());
    EXPECT_FALSE(bar.currentView());
    EXPECT_TRUE(window->subviews().size() == 1) << "only the root view is left";
}

TEST_F(MessageBarTest, MessagesFollowOneAnotherInOrderAndEachKindHasItsColour) {
    bar.showMessage("First", "", MessageBarType::Error, 2);
    bar.showMessage("Second", "", MessageBarType::Success, 3);
    bar.showMessage("", "Third", MessageBarType::Info, 1);
    EXPECT_EQ(bar.waitingCount(), 2u);
    const struct {
        const char* texts;
        double lasts;
    } expected[] = {{"First", 2}, {"Second", 3}, {"Third", 1}};
    ColorPtr previous;
    for (const auto& step : expected) {
        SCOPED_TRACE(step.texts);
        EXPECT_EQ(bannerTexts(), step.texts);
        ASSERT_TRUE(bar.currentView());
        ColorPtr colour = bar.currentView()->backgroundColor();
        ASSERT_TRUE(colour);
        if (previous) {
            EXPECT_NE(colour->description(), previous->description());
        }
        previous = colour;
        clock->advance(step.lasts);
        ns::RunLoop::main().runUntilIdle();
    }
    EXPECT_FALSE(bar.currentMessage());
}

TEST_F(MessageBarTest, HideAllTakesTheBannerAwayAndForgetsTheWaiting) {
    bar.showMessage("First", "", MessageBarType::Info, 2);
    bar.showMessage("Second", "", MessageBarType::Info, 2);
    bar.hideAll();
    EXPECT_FALSE(bar.currentView());
    EXPECT_EQ(bar.waitingCount(), 0u);
    clock->advance(10);
    ns::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(bar.currentMessage());
}

TEST(MessageBar, WithoutAKeyWindowAMessageIsDropped) {
    ASSERT_EQ(Application::sharedApplication().keyWindow(), nullptr);
    MessageBar& bar = MessageBar::sharedMessageBar();
    bar.showMessage("Nobody sees this", "", MessageBarType::Info, 5);
    EXPECT_FALSE(bar.currentMessage());
    EXPECT_EQ(bar.waitingCount(), 0u);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
