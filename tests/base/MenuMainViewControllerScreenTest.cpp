// Pictures of the application frame as the store's employees see it after login: the left menu with the demo
// company's entries open beside the main container, then closed by the menu button, with the status bar in place
// (inside the left menu on a phone, across the top on a tablet), for the default menu type and the overlay type, in
// both skins at phone and tablet size, under build/screens/base-frame/. Every picture must pass the screen audit.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Menu/MenuContainerViewController.h"
#include "Menu/MenuMainViewController.h"
#include "Menu/MenuStatusBarViewController.h"
#include "ScreenAudit.h"
#include "ScreenForms.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ZOVClasses/ZOVBarButtonItem.h"
#include "ns/Clock.h"
#include "ns/UserDefaults.h"
#include "ui/EventInjector.h"
#include "ui/LayoutConstraint.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace {

class MenuMainViewControllerScreenTest : public testsupport::ScreenTest {
protected:
    MenuMainViewControllerScreenTest() : ScreenTest("base-frame") {}
    void SetUp() override {
        testsupport::useBundleFonts();
        useClock(clock);
    }
    void TearDown() override {
        ui::Screen::mainScreen()->setSafeAreaInsets({});
        ns::UserDefaults::standard().removeObjectForKey("menuType");
        ScreenTest::TearDown();
    }
    void settle() {
        ui::EventInjector::wait(1.0);
        pump();
        window->layoutIfNeeded();
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
};

TEST_F(MenuMainViewControllerScreenTest, TheFrameWithItsLeftMenuOpenAndClosedPassesTheAudit) {
    // 0: the menu slides in beside the main container; 3: it slides over it, below the navigation bar.
    for (const std::int64_t menuType : {0, 3}) {
        for (const char* skin : testsupport::kScreenSkins) {
            for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
                const std::string base = std::string(skin) + "-" + form.name + "-type" + std::to_string(menuType) + "-";
                SCOPED_TRACE(base);
                ns::UserDefaults::standard().setObject(ns::Value(menuType), "menuType");
                openWindow(skin, form);
                // The devices' own status bar, 20 points across the top.
                ui::Screen::mainScreen()->setSafeAreaInsets({20, 0, 0, 0});
                auto frame = ZOVViewController::newFromXib<MenuMainViewController>();
                showInWindow(frame);
                settle();
                ASSERT_EQ(frame->leftMenuType(), menuType);
                // The status bar is shown where the device form puts it.
                auto bar = frame->menuStatusBarViewController()->view();
                ASSERT_NE(bar->window(), nullptr);
                EXPECT_GT(bar->bounds().size.width, 0);
                EXPECT_GT(bar->bounds().size.height, 0);

                // The start entry has put the menu at its intermediate width.
                auto report = shoot(base + "closed");
                EXPECT_TRUE(report.isClean()) << base << "closed\n" << report.summary();

                auto button = frame->mainContainerViewController()->leftMenuBarButton()->itemView();
                const ui::Rect f = button->convertRectToView(button->bounds(), window.get());
                ui::EventInjector::tap(*window, {f.midX(), f.midY()});
                settle();
                ASSERT_DOUBLE_EQ(frame->leftActiveConstraint()->constant(), frame->leftMaxWidth());
                report = shoot(base + "open");
                EXPECT_TRUE(report.isClean()) << base << "open\n" << report.summary();
            }
        }
    }
    writeFindings();
}

}  // namespace
