// The settings screens as a store employee sees them, in both skins on a phone and a tablet: the main settings in
// normal use and from the login screen, the general settings, the About screen and the password lock over the
// main settings. Each picture must pass the screen audit.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EditTableViewController/EditTableViewItem.h"
#include "ScreenForms.h"
#include "Settings/GeneralSettingsViewController.h"
#include "Settings/MainSettingsViewController.h"
#include "Settings/PasswordAttemptLimiter.h"
#include "Settings/PasswordVerifyViewController.h"
#include "Settings/SettingsAboutViewController.h"
#include "SettingsTestBundle.h"
#include "TestFonts.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ns/RunLoop.h"
#include "ns/UserDefaults.h"
#include "ui/EventInjector.h"
#include "ui/Label.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

class SettingsScreenTest : public testsupport::ScreenTest {
protected:
    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();

    SettingsScreenTest() : ScreenTest("base-settings") {}

    void SetUp() override {
        testsupport::useBundleFonts();
        testsupport::selectLanguage("en");
        settingstest::useSettingsBundle();
        // A device in use has a server chosen: its row shows it, and the general screen its second address.
        ns::UserDefaults::standard().setObject(ns::Value("DefaultServer"), "selectedServer");
        useClock(clock);
        PasswordAttemptLimiter::shared().reset();
    }
    void TearDown() override {
        ScreenTest::TearDown();
        settingstest::removeUserSettings();
        settingstest::forgetSettings();
    }
    void pump() override {
        ui::EventInjector::wait(1.0);
        ns::RunLoop::main().runUntilIdle();
    }

    // Draws the screen that `make` builds (inside a navigation controller) in every skin and form; `then` may act on
    // it before the picture.
    void shootEverywhere(const std::string& name, const std::function<ui::ViewControllerPtr()>& make,
                         const std::function<void(const ui::ViewControllerPtr&)>& then = nullptr) {
        for (const char* skin : testsupport::kScreenSkins) {
            for (const testsupport::ScreenForm& device : testsupport::kScreenForms) {
                openWindow(skin, device);
                auto screen = make();
                showInWindow(ZOVNavigationController::createWithRoot(screen));
                pump();
                if (then) then(screen);
                pump();
                const std::string picture = std::string(skin) + "-" + device.name + "-" + name;
                const auto report = shoot(picture);
                EXPECT_TRUE(report.isClean()) << picture << "\n" << report.summary();
            }
        }
    }
};

TEST_F(SettingsScreenTest, MainSettingsInNormalUseAndFromLogin) {
    for (bool fromLogin : {false, true}) {
        shootEverywhere(fromLogin ? "settings-login" : "settings-main", [fromLogin] {
            auto form = ZOVViewController::newFromXib<MainSettingsViewController>();
            form->setOpenSettingsFromLogin(fromLogin);
            return form;
        });
    }
    writeFindings();
}

// The row that chooses the skin says what it changes: the look of the screens, not their layout.
TEST_F(SettingsScreenTest, TheSkinRowIsCaptionedAppearance) {
    openWindow(testsupport::kScreenSkins[0], testsupport::kScreenForms[0]);
    showInWindow(ZOVNavigationController::createWithRoot(ZOVViewController::newFromXib<MainSettingsViewController>()));
    pump();
    std::vector<std::string> captions;
    std::function<void(const std::shared_ptr<ui::View>&)> collect = [&](const std::shared_ptr<ui::View>& view) {
        if (auto label = std::dynamic_pointer_cast<ui::Label>(view)) captions.push_back(label->text());
        for (const auto& sub : view->subviews()) collect(sub);
    };
    collect(window);
    EXPECT_NE(std::find(captions.begin(), captions.end(), "Appearance"), captions.end());
    EXPECT_EQ(std::find(captions.begin(), captions.end(), "Layout"), captions.end());
}

TEST_F(SettingsScreenTest, GeneralSettingsAndAbout) {
    shootEverywhere("settings-general", [] { return ZOVViewController::newFromXib<GeneralSettingsViewController>(); });
    shootEverywhere(
        "settings-about", [] { return SettingsAboutViewController::newSettingsAboutViewController(); },
        [](const ui::ViewControllerPtr& screen) {
            auto about = std::static_pointer_cast<SettingsAboutViewController>(screen);
            EXPECT_EQ(about->pdaLabel()->alpha(), 0) << "the device identifier starts hidden";
            about->fadeinpdalabel();
        });
    writeFindings();
}

TEST_F(SettingsScreenTest, ThePasswordLockOverTheMainSettings) {
    shootEverywhere(
        "settings-lock",
        [] {
            auto form = ZOVViewController::newFromXib<MainSettingsViewController>();
            form->setOpenSettingsFromLogin(true);
            return form;
        },
        [](const ui::ViewControllerPtr& screen) {
            auto form = std::static_pointer_cast<MainSettingsViewController>(screen);
            form->showPasswordForTypeCode(ReInstallKey, "reinstall", form->getItemForColumn(ReInstallKey));
        });
    writeFindings();
}

TEST_F(SettingsScreenTest, TheDeviceIdentifierShowsAndHidesWithTheMakersLogo) {
    openWindow(testsupport::kScreenSkins[0], testsupport::kScreenForms[0]);
    auto about = SettingsAboutViewController::newSettingsAboutViewController();
    showInWindow(ZOVNavigationController::createWithRoot(about));
    pump();
    for (double alpha : {1.0, 0.0, 1.0}) {
        const ui::Rect frame =
            about->orvanImageView()->convertRectToView(about->orvanImageView()->bounds(), window.get());
        ui::EventInjector::tap(*window, ui::Point(frame.midX(), frame.midY()));
        pump();
        EXPECT_EQ(about->pdaLabel()->alpha(), alpha);
    }
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
