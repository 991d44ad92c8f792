// Pictures of the application frame as the store's employees see it after login: the left menu with the demo
// company's entries open beside the main container, then closed by the menu button, with the status bar in place
// (inside the left menu on a phone, across the top on a tablet), for the default menu type and the overlay type, in
// both skins at phone and tablet size, under build/screens/base-frame/. Every picture must pass the screen audit.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GeneralClasses/JSON.h"
#include "Menu/MenuContainerViewController.h"
#include "Menu/MenuItem.h"
#include "Menu/MenuMainViewController.h"
#include "Menu/MenuStatusBarViewController.h"
#include "MenuStatusBarTestSupport.h"
#include "ScreenAudit.h"
#include "ScreenForms.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ZOVClasses/ZOVBarButtonItem.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ns/Clock.h"
#include "ns/UserDefaults.h"
#include "ui/EventInjector.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using statusbartest::postResult;
// A probe that could not reach its server.
constexpr std::int64_t kUnreachable = 7;

// A simple store screen, opened from a menu entry: a caption under the bar, on the skin's background.
class FrameSimpleScreen : public ZOVViewController {
public:
    void viewDidLoad() override {
        ZOVViewController::viewDidLoad();
        auto caption = ui::View::create<ZOVLabel>();
        caption->applyTranslationKey("labelContactWays");
        caption->setTranslatesAutoresizingMaskIntoConstraints(false);
        view()->addSubview(caption);
        ui::LayoutConstraint::activateConstraints({
            caption->topAnchor().constraintEqualToAnchor(view()->safeAreaLayoutGuide()->topAnchor(), 24),
            caption->leadingAnchor().constraintEqualToAnchor(view()->safeAreaLayoutGuide()->leadingAnchor(), 20),
        });
    }
    const ns::Class& objectClass() const override { return staticClass(); }
    static const ns::Class& staticClass() {
        static const ns::Class cls("FrameSimpleScreen", &ZOVViewController::staticClass(),
                                   [] { return ZOVViewController::create<FrameSimpleScreen>(); });
        return cls;
    }
};
[[maybe_unused]] const ns::Class& kFrameSimpleScreenClass = FrameSimpleScreen::staticClass();

class MenuMainViewControllerScreenTest : public statusbartest::StatusBarTest {
protected:
    MenuMainViewControllerScreenTest() : StatusBarTest("base-frame") {}
    void TearDown() override {
        ui::Screen::mainScreen()->setSafeAreaInsets({});
        ns::UserDefaults::standard().removeObjectForKey("menuType");
        StatusBarTest::TearDown();
    }
    void settle() {
        ui::EventInjector::wait(1.0);
        pump();
        window->layoutIfNeeded();
    }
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
                quietChecker();
                // Two services answer, the report service does not.
                postResult(JSON_URL_SYNCHRO, 0);
                postResult(JSON_URL_SYNCHRO2, 0);
                postResult(JSON_URL_REPORT, kUnreachable);
                // The employee chooses the agenda: its screen is hosted and the menu steps aside.
                auto agenda = MenuItem::create();
                agenda->setMenuIdentifier("agenda");
                agenda->setMenuLabel("menuLabelAgenda");
                agenda->setViewControllerClassName("FrameSimpleScreen");
                frame->leftMenuViewController()->didSelectMenuItem(agenda);
                settle();
                ASSERT_EQ(frame->leftMenuType(), menuType);
                // The status bar is shown where the device form puts it.
                auto bar = frame->menuStatusBarViewController()->view();
                ASSERT_NE(bar->window(), nullptr);
                EXPECT_GT(bar->bounds().size.width, 0);
                EXPECT_GT(bar->bounds().size.height, 0);

                ASSERT_NE(frame->mainContainerViewController()->hostedViewController(), nullptr);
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

}  // namespace ORVAN_TEST_FILE
}  // namespace
