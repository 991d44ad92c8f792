// The screens' own navigation bar (the skin's custom bar) counts into the safe area: a screen under it, and what it
// pins to its safe area, starts below the bar, which itself sits below the status bar; hiding the bar gives the
// room back and tells the screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "TestContainer.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ns/PropertyList.h"
#include "ns/RunLoop.h"
#include "ui/Device.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;

namespace {

constexpr double kCustomBarHeight = 64;

// The shipped bundle, but with the custom bar of the given height in the default settings.
void useBundleWithCustomBar() {
    const std::string folder = testsupport::tempDir();
    const std::filesystem::path resources(ORVAN_RESOURCES_DIR);
    for (const auto& entry : std::filesystem::directory_iterator(resources)) {
        if (entry.path().filename() == "GeneralAppSettings.plist") continue;
        std::filesystem::create_symlink(entry.path(), std::filesystem::path(folder) / entry.path().filename());
    }
    ns::Value settings = ns::PropertyList::readFile((resources / "GeneralAppSettings.plist").string()).value();
    ns::Value defaults = settings["DEFAULT"];
    ns::Value navigation = defaults["Navigation"];
    navigation.set(ns::Value("CustomNavigationBarHeight"), ns::Value(kCustomBarHeight));
    defaults.set(ns::Value("Navigation"), navigation);
    settings.set(ns::Value("DEFAULT"), defaults);
    testsupport::writePlist(folder + "/GeneralAppSettings.plist", settings);
    testsupport::useBundle(folder);
    GeneralAppSettingsPlist::resetCacheForTesting();
}

class BarScreen : public ZOVViewController {
public:
    int told = 0;
    void viewSafeAreaInsetsDidChange() override {
        ZOVViewController::viewSafeAreaInsetsDidChange();
        ++told;
    }
};

class CustomBarSafeAreaTest : public ::testing::Test {
protected:
    void SetUp() override {
        useBundleWithCustomBar();
        ASSERT_TRUE(GeneralAppSettingsPlist::UseCustomNavigationBar());
        Device::currentDevice()->setUserInterfaceIdiom(UserInterfaceIdiom::Phone);
        ui::Screen::mainScreen()->setSafeAreaInsets({20, 0, 0, 0});
        window = View::create<Window>(Rect(0, 0, 375, 667));
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        window.reset();
        ui::Screen::mainScreen()->setSafeAreaInsets({});
        testsupport::useBundle(ORVAN_RESOURCES_DIR);
        GeneralAppSettingsPlist::resetCacheForTesting();
        ns::RunLoop::main().runUntilIdle();
    }
    std::shared_ptr<Window> window;
};

}  // namespace

TEST_F(CustomBarSafeAreaTest, ContentPinnedToTheSafeAreaStartsBelowTheCustomBar) {
    auto list = ZOVViewController::create<BarScreen>();
    auto nav = ZOVNavigationController::createWithRoot(list);
    window->setRootViewController(nav);
    list->zovNavigationItem()->applyNavigationTitle("Customers");
    window->layoutIfNeeded();

    auto bar = nav->customNavigationBarView();
    ASSERT_TRUE(bar);
    ASSERT_FALSE(bar->isHidden());
    const Rect barInWindow = bar->convertRectToView(bar->bounds(), nullptr);
    EXPECT_EQ(barInWindow.minY(), 20) << "below the status bar";
    EXPECT_EQ(barInWindow.height(), kCustomBarHeight);

    // The screen's safe area begins where the bar ends, for its root view and for what lies in it.
    const Rect screenInWindow = list->view()->convertRectToView(list->view()->bounds(), nullptr);
    EXPECT_EQ(screenInWindow.minY() + list->view()->safeAreaInsets().top, barInWindow.maxY());
    auto content = View::create(Rect(0, 0, 375, 300));
    list->view()->addSubview(content);
    const Float safeTop = content->convertRectToView(content->bounds(), nullptr).minY() + content->safeAreaInsets().top;
    EXPECT_EQ(safeTop, barInWindow.maxY());

    // Hiding the bar gives the room back (down to the status bar) and tells the screen.
    const int toldBefore = list->told;
    nav->setNavigationBarHidden(true, false);
    window->layoutIfNeeded();
    EXPECT_EQ(screenInWindow.minY() + list->view()->safeAreaInsets().top, 20);
    EXPECT_GT(list->told, toldBefore);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
