/*
 * Checks what the security protection level in a bundle's general settings does to the running
 * application: whether custom keyboards are allowed, when a cover view lies over the window and
 * when the pasteboard is emptied. A fixture test writes a bundle with the level, creates the
 * protection object, then changes the application state or the screen flags and looks at the
 * result. Application, screen and pasteboard are shared by the whole process, so the fixture puts
 * them into a known state beforehand.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "GeneralClasses/SecurityProtectionMethods.h"
#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "TestContainer.h"
#include "ZOVClasses/ZOVWindow.h"
#include "ui/Application.h"
#include "ui/ImageView.h"
#include "ui/Pasteboard.h"
#include "ui/Screen.h"
#include "ui/VisualEffectView.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;

namespace {

// A bundle whose general settings hold only the protection level (nil: no key at all).
void useProtectionLevel(const Value& level) {
    std::string folder = testsupport::tempDir();
    testsupport::writePlist(folder + "/Info.plist", Value{{"CFBundleName", Value("OrvanZOV")}});
    // With nil the Security group is written as an empty dictionary, so the code under test meets
    // a missing key rather than a key with an empty value.
    Value group = level.isNil() ? Value(ns::Dictionary()) : Value{{"securityProtectionLevel", level}};
    testsupport::writePlist(folder + "/GeneralAppSettings.plist", Value{{"DEFAULT", Value{{"Security", group}}}});
    // The skin's images, for the cover's logo.
    std::filesystem::create_directory_symlink(std::string(ORVAN_RESOURCES_DIR) + "/ZV-Images.bundle",
                                              folder + "/ZV-Images.bundle");
    testsupport::useBundle(folder);
    // Levels change several times within one process, so settings cached from the previous bundle
    // are dropped once the new one is in use.
    GeneralAppSettingsPlist::resetCacheForTesting();
}

// The application with a window of its own, active, nothing recorded, something on the pasteboard.
class ProtectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& app = ui::Application::sharedApplication();
        app.setApplicationState(ui::ApplicationState::Active);
        ui::Screen::mainScreen()->setRecorded(false);
        ui::Screen::mainScreen()->setMirrored(false);
        delegate = std::make_shared<ui::ApplicationDelegate>();
        window = ui::View::create<ui::Window>(ui::Rect(0, 0, 1024, 768));
        delegate->setWindow(window);
        app.setDelegate(delegate);
        // Sample text, so that a test can tell an emptied pasteboard from an untouched one. It is
        // put there before the protection object exists, because creating that object at level 1
        // empties it.
        ui::Pasteboard::generalPasteboard()->setString("card 4111 1111");
    }
    void TearDown() override { ui::Application::sharedApplication().setDelegate(nullptr); }

    static std::string pasteboardText() { return ui::Pasteboard::generalPasteboard()->string().value_or("<none>"); }
    // Call it after protection is created. It compares with the fixture's own window, so it does
    // not serve a test that gives the delegate another window.
    bool covered() const {
        return protection->foregroundProtectionView() &&
               protection->foregroundProtectionView()->superview() == std::static_pointer_cast<ui::View>(window);
    }

    std::shared_ptr<ui::ApplicationDelegate> delegate;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<SecurityProtectionMethods> protection;
};

}  // namespace

TEST(SecurityProtectionLevel, LevelDecidesProtectionAndCustomKeyboards) {
    struct Case {
        Value level;
        bool enabled;
        bool keyboardAllowed;
    };
    // A missing key counts like level 0. Level 1 refuses custom keyboards, level 2 is enabled yet
    // allows them, and the text "1" is read like the number 1.
    const Case cases[] = {{Value(), false, true},
                          {Value(0), false, true},
                          {Value(1), true, false},
                          {Value(2), true, true},
                          {Value("1"), true, false}};
    for (const Case& c : cases) {
        useProtectionLevel(c.level);
        SCOPED_TRACE(c.level.description());
        EXPECT_EQ(SecurityProtectionMethods::isSecurityProtectionEnabled(), c.enabled);
        EXPECT_EQ(SecurityProtectionMethods::shouldAllowExtensionPointIdentifier(
                      UIApplicationKeyboardExtensionPointIdentifier),
                  c.keyboardAllowed);
        EXPECT_TRUE(SecurityProtectionMethods::shouldAllowExtensionPointIdentifier("share-service"));
    }
}

TEST_F(ProtectionTest, LevelOneCoversWhileInactiveAndEmptiesThePasteboard) {
    useProtectionLevel(Value(1));
    protection = SecurityProtectionMethods::create();
    EXPECT_EQ(pasteboardText(), "") << "set-up empties the pasteboard";
    EXPECT_FALSE(covered());

    // Refilled, since creation has already emptied it; otherwise the check after going inactive
    // would pass without a second emptying.
    ui::Pasteboard::generalPasteboard()->setString("copied in the app");
    ui::Application::sharedApplication().setApplicationState(ui::ApplicationState::Inactive);
    EXPECT_TRUE(covered());
    EXPECT_EQ(pasteboardText(), "");
    auto cover = protection->foregroundProtectionView();
    EXPECT_EQ(window->subviews().back(), cover) << "the cover lies above every screen";
    EXPECT_EQ(cover->frame(), window->frame());
    EXPECT_TRUE(cover->isUserInteractionEnabled());

    ui::Pasteboard::generalPasteboard()->setString("copied elsewhere");
    // Coming back empties the pasteboard as well, so text copied while the application was
    // inactive is gone too.
    ui::Application::sharedApplication().setApplicationState(ui::ApplicationState::Active);
    EXPECT_FALSE(covered());
    EXPECT_EQ(cover->superview(), nullptr);
    EXPECT_EQ(pasteboardText(), "");
}

TEST_F(ProtectionTest, RecordingCoversUntilItEndsAndTheApplicationIsActive) {
    useProtectionLevel(Value(1));
    protection = SecurityProtectionMethods::create();
    auto screen = ui::Screen::mainScreen();

    screen->setRecorded(true);
    EXPECT_TRUE(protection->isScreenSharingActive());
    EXPECT_TRUE(covered());
    screen->setRecorded(false);
    EXPECT_FALSE(covered());

    // Mirroring counts as sharing too.
    screen->setMirrored(true);
    EXPECT_TRUE(covered());
    screen->setMirrored(false);
    EXPECT_FALSE(covered());

    // A recording that ends while the application is inactive: the cover stays until it is active again.
    screen->setRecorded(true);
    ui::Application::sharedApplication().setApplicationState(ui::ApplicationState::Inactive);
    screen->setRecorded(false);
    EXPECT_TRUE(covered());
    ui::Application::sharedApplication().setApplicationState(ui::ApplicationState::Active);
    EXPECT_FALSE(covered());
}

TEST_F(ProtectionTest, TheApplicationWindowKeepsTheCoverAboveLaterScreens) {
    auto appWindow = ui::View::create<ZOVWindow>(ui::Rect(0, 0, 1024, 768));
    delegate->setWindow(appWindow);
    useProtectionLevel(Value(1));
    protection = SecurityProtectionMethods::create();
    ui::Application::sharedApplication().setApplicationState(ui::ApplicationState::Inactive);
    auto cover = protection->foregroundProtectionView();
    ASSERT_TRUE(cover);
    // This view is added after the cover, yet the cover has to remain last in the subviews, which
    // is the topmost place.
    appWindow->addSubview(ui::View::create<ui::View>(ui::Rect(0, 0, 100, 100)));
    EXPECT_EQ(appWindow->subviews().back(), cover);

    // Blur behind, the skin's login logo centred on top.
    std::shared_ptr<ui::View> blur;
    std::shared_ptr<ui::ImageView> logo;
    for (const auto& subview : cover->subviews()) {
        if (std::dynamic_pointer_cast<ui::VisualEffectView>(subview)) blur = subview;
        if (auto imageView = std::dynamic_pointer_cast<ui::ImageView>(subview)) logo = imageView;
    }
    ASSERT_TRUE(blur);
    EXPECT_NEAR(blur->alpha(), 0.8, 1e-6);
    ASSERT_TRUE(logo);
    EXPECT_TRUE(logo->image());
    EXPECT_EQ(logo->contentMode(), ui::ViewContentMode::Center);
    ui::Application::sharedApplication().setApplicationState(ui::ApplicationState::Active);
    EXPECT_EQ(cover->superview(), nullptr);
}

TEST_F(ProtectionTest, OtherLevelsProtectNothing) {
    // Level 2 counts as enabled in the level table above, but like 0 it brings neither the cover
    // nor the emptying.
    for (int level : {0, 2}) {
        useProtectionLevel(Value(level));
        protection = SecurityProtectionMethods::create();
        ui::Application::sharedApplication().setApplicationState(ui::ApplicationState::Inactive);
        // Inactive and recorded together: both are triggers that bring the cover at level 1.
        ui::Screen::mainScreen()->setRecorded(true);
        EXPECT_FALSE(protection->foregroundProtectionView()) << level;
        EXPECT_EQ(pasteboardText(), "card 4111 1111") << level;
        // Back to unrecorded and active for the next level. The pasteboard is not refilled, so the
        // second pass also relies on the first having left it alone.
        ui::Screen::mainScreen()->setRecorded(false);
        ui::Application::sharedApplication().setApplicationState(ui::ApplicationState::Active);
    }
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
