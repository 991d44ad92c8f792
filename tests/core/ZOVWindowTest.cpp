// The application window: the user-idle timer restarts on every touch event, the touch mark of presentation mode,
// and the view kept on top of all others. Time is a manual clock.
#include <gtest/gtest.h>

#include <memory>

#include "GeneralClasses/Globals.h"
#include "SetupClasses/SettingsBundle.h"
#include "TestContainer.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVWindow.h"
#include "ns/Clock.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "ns/UserDefaults.h"
#include "ui/EventInjector.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

class ZOVWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ns::Clock::setCurrent(clock);
        SettingsBundle::writeToSettingsValueForSetting(ns::Value(30), kSettingUserIdleTime);
        SettingsBundle::writeToSettingsValueForSetting(ns::Value(false), kSettingPresentationMode);
        observers.observe(USER_IDLE_TIME_NOTIF, ns::Value(), [this](const ns::Notification&) { ++idlePosts; });
        window = ui::View::create<ZOVWindow>(ui::Rect(0, 0, 400, 300));
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        Globals::sharedSingletonInstance()->checkAndStopUserIdleTimer();
        SettingsBundle::writeToSettingsValueForSetting(ns::Value(false), kSettingPresentationMode);
        ns::Clock::setCurrent(nullptr);
    }
    void advance(double seconds) {
        clock->advance(seconds);
        ns::RunLoop::main().runUntilIdle();
    }
    bool markShown() const { return window->touchImageView()->superview().get() == window.get(); }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    ns::ObserverScope observers;
    int idlePosts = 0;
    std::shared_ptr<ZOVWindow> window;
};

TEST_F(ZOVWindowTest, EveryTouchEventRestartsTheIdleTimer) {
    ui::TouchPtr finger = ui::EventInjector::touchDown(*window, {10, 10});
    advance(25);
    ui::EventInjector::touchMove(*window, finger, {20, 20});  // a move alone restarts it too
    advance(25);
    ui::EventInjector::touchUp(*window, finger);
    advance(29);
    EXPECT_EQ(idlePosts, 0);
    advance(1);
    EXPECT_EQ(idlePosts, 1);
}

TEST_F(ZOVWindowTest, PresentationModeShowsAMarkThatFadesAfterTheFingerLifts) {
    SettingsBundle::writeToSettingsValueForSetting(ns::Value(true), kSettingPresentationMode);
    ui::TouchPtr finger = ui::EventInjector::touchDown(*window, {100, 80});
    ASSERT_TRUE(markShown());
    EXPECT_EQ(window->touchImageView()->center(), ui::Point(100, 80));
    EXPECT_EQ(window->touchImageView()->frame().size, ui::Size(60, 60));
    EXPECT_EQ(window->touchImageView()->alpha(), 1);

    ui::EventInjector::touchMove(*window, finger, {150, 90});
    EXPECT_EQ(window->touchImageView()->center(), ui::Point(150, 90));
    ui::EventInjector::touchUp(*window, finger);
    EXPECT_EQ(window->touchImageView()->alpha(), 0);
    advance(0.7);
    EXPECT_TRUE(markShown());  // still fading
    advance(0.2);
    EXPECT_FALSE(markShown());
}

TEST_F(ZOVWindowTest, SwitchingPresentationModeOffRemovesTheMarkAtTheNextEvent) {
    SettingsBundle::writeToSettingsValueForSetting(ns::Value(true), kSettingPresentationMode);
    ui::TouchPtr finger = ui::EventInjector::touchDown(*window, {100, 80});
    ASSERT_TRUE(markShown());
    SettingsBundle::writeToSettingsValueForSetting(ns::Value(false), kSettingPresentationMode);
    EXPECT_TRUE(markShown());
    ui::EventInjector::touchMove(*window, finger, {120, 80});
    EXPECT_FALSE(markShown());
    EXPECT_EQ(window->touchImageView()->alpha(), 0);
}

TEST_F(ZOVWindowTest, TheAlwaysOnTopViewStaysAboveLaterSubviews) {
    auto cover = ui::View::create(window->bounds());
    window->applyAlwaysOnTopView(cover);
    window->addSubview(ui::View::create(window->bounds()));  // a screen added later
    EXPECT_EQ(window->subviews().back(), cover);

    SettingsBundle::writeToSettingsValueForSetting(ns::Value(true), kSettingPresentationMode);
    ui::EventInjector::touchDown(*window, {10, 10});
    ASSERT_TRUE(markShown());
    EXPECT_EQ(window->subviews().back(), cover);  // the mark too stays below

    window->applyAlwaysOnTopView(nullptr);
    EXPECT_EQ(cover->superview(), nullptr);
    EXPECT_EQ(window->alwaysOnTopView(), nullptr);
    EXPECT_NE(window->subviews().back(), cover);
}

// The mark is the skin's "touchImageView" image as a template in the skin's touch colour, and it follows a skin
// change like every themed view.
TEST_F(ZOVWindowTest, TheTouchMarkIsTheSkinImageTintedWithTheSkinColour) {
    testsupport::ensureRegistered();
    auto selectSkin = [](const char* skin) {
        ns::UserDefaults::standard().setObject(ns::Value(skin), "skin");
        ns::NotificationCenter::defaultCenter().post("UpdateSkinNotif");
    };
    selectSkin("ZV");
    auto mark = window->touchImageView();
    EXPECT_EQ(mark->frame(), ui::Rect(0, 0, 60, 60));
    EXPECT_EQ(mark->contentMode(), ui::ViewContentMode::Center);
    ASSERT_NE(mark->image(), nullptr);
    EXPECT_EQ(mark->image()->renderingMode(), ui::ImageRenderingMode::AlwaysTemplate);
    EXPECT_EQ(mark->image()->size(), UIImageSkin::imageNamed("touchImageView", kImageGroupGlobal)->size());
    ASSERT_NE(mark->tintColor(), nullptr);
    EXPECT_TRUE(ui::colorsEqual(mark->tintColor(),
                                UIColorSkin::colorThemeName("touchImageViewBackgroundColor", kColorCategoryBack)));
    EXPECT_EQ(window->touchImageView(), mark);  // made once

    selectSkin("ZVDark");
    EXPECT_TRUE(ui::colorsEqual(mark->tintColor(),
                                UIColorSkin::colorThemeName("touchImageViewBackgroundColor", kColorCategoryBack)));
    selectSkin("ZV");
    EXPECT_TRUE(ui::colorsEqual(mark->tintColor(),
                                UIColorSkin::colorThemeName("touchImageViewBackgroundColor", kColorCategoryBack)));
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
