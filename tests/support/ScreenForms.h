// The skins and device forms the screen tests draw every screen in, and ScreenTest, the fixture those tests share:
// a window opened in a skin and a form, a screen shown in it, the window drawn into a PNG file of the test's area
// that the screen audit then judges (the findings noted for the test's findings file), and after each test the window
// closed and the default skin selected again. Each test keeps its own screens, states and assertions:
//
//     class ListScreenTest : public testsupport::ScreenTest {
//     protected:
//         ListScreenTest() : ScreenTest("area") {}
//     };
//     TEST_F(ListScreenTest, PassesTheAudit) {
//         for (const char* skin : testsupport::kScreenSkins) {
//             for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
//                 openWindow(skin, form);
//                 showInWindow(ZOVViewController::create<ListScreen>());
//                 const std::string name = std::string(skin) + "-" + form.name + "-list";
//                 const auto report = shoot(name);  // <ORVAN_SCREENS_DIR>/area/<name>.png
//                 EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
//             }
//         }
//         writeFindings();
//     }
//
// ORVAN_SCREENS_DIR is defined by the test executables that draw screens; the pictures are left there for people to
// look at.
//
// Threads: main thread only, as the views and the skin it sets.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "ScreenAudit.h"
#include "ns/Clock.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "ns/UserDefaults.h"
#include "ui/Device.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/ImageRenderer.h"
#include "ui/Keyboard.h"
#include "ui/Responder.h"
#include "ui/Screen.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

#ifndef ORVAN_SCREENS_DIR
#error "ORVAN_SCREENS_DIR (the folder the screen pictures go to) is defined by the test executables that draw screens"
#endif

namespace testsupport {

// A device form: its name in the pictures' file names, the idiom the device reports and the main screen's size.
struct ScreenForm {
    const char* name;
    ui::UserInterfaceIdiom idiom;
    ui::Size size;
};

// A phone and a tablet, as the store's devices are.
inline constexpr ScreenForm kScreenForms[] = {
    {"phone", ui::UserInterfaceIdiom::Phone, {375, 667}},
    {"tablet", ui::UserInterfaceIdiom::Pad, {1024, 768}},
};

// The default skin and the dark one.
inline constexpr const char* kScreenSkins[] = {"ZV", "ZVDark"};

// The folder of an area's pictures (created when missing).
inline std::string screensDir(const std::string& area) {
    const std::string dir = std::string(ORVAN_SCREENS_DIR) + "/" + area;
    std::filesystem::create_directories(dir);
    return dir;
}

class ScreenTest : public ::testing::Test {
protected:
    // The pictures go to screensDir(area).
    explicit ScreenTest(std::string area) : m_area(std::move(area)) {}

    // Stops the typing (first responder resigned, keyboard hidden), takes the window's screens down and drops the
    // window, turns the device back as it was before the first window and selects and announces the default skin
    // again; then gives the real clock back when the test ran on a manual one (useClock).
    void TearDown() override {
        if (auto responder = ui::Responder::currentFirstResponder()) responder->resignFirstResponder();
        ui::Keyboard::sharedKeyboard().hide(0);
        if (window) window->setRootViewController(nullptr);
        window.reset();
        pump();
        if (m_orientationBefore) ui::Device::currentDevice()->setOrientation(*m_orientationBefore);
        m_orientationBefore.reset();
        ns::UserDefaults::standard().setObject(ns::Value(kScreenSkins[0]), "skin");
        ns::NotificationCenter::defaultCenter().post("UpdateSkinNotif");
        if (m_onManualClock) ns::Clock::setCurrent(nullptr);
        m_onManualClock = false;
    }

    // Runs the test on a manual clock until TearDown: animations and timers move only when the test moves it.
    void useClock(std::shared_ptr<ns::ManualClock> clock) {
        ns::Clock::setCurrent(std::move(clock));
        m_onManualClock = true;
    }

    // Lets the screens settle: runs the main loop until it has nothing left to do.
    virtual void pump() { ns::RunLoop::main().runUntilIdle(); }

    // Takes the screens of the window shown before (if any) down and lets their leaving run; selects the skin as the
    // settings screen does (the "skin" user default, then the announcement the themed views restyle on); makes the
    // device the form's idiom, held as the form is drawn (upright when taller than wide, else turned), with a main
    // screen of the form's size; and opens a new window covering that screen, not yet shown.
    void openWindow(const char* skin, const ScreenForm& form) {
        if (window) window->setRootViewController(nullptr);
        pump();
        ns::UserDefaults::standard().setObject(ns::Value(skin), "skin");
        ns::NotificationCenter::defaultCenter().post("UpdateSkinNotif");
        const auto device = ui::Device::currentDevice();
        if (!m_orientationBefore) m_orientationBefore = device->orientation();
        device->setOrientation(form.size.height > form.size.width ? ui::DeviceOrientation::Portrait
                                                                   : ui::DeviceOrientation::LandscapeLeft);
        device->setUserInterfaceIdiom(form.idiom);
        ui::Screen::mainScreen()->setBounds(ui::Rect({0, 0}, form.size));
        window = ui::View::create<ui::Window>(ui::Rect({0, 0}, form.size));
    }

    // Makes the controller the window's root, shows the window and pumps until the screen has appeared.
    void showInWindow(const ui::ViewControllerPtr& root) {
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        pump();
    }

    // The folder of this test's pictures.
    std::string screensDir() const { return testsupport::screensDir(m_area); }

    // Pumps, lays the window out, draws it opaque at scale 2 into <name>.png of the test's folder and answers the
    // screen audit of its tree against that picture; the findings are noted under the name for writeFindings. A
    // window that draws nothing fails the current test (and is audited without contrast).
    ScreenAuditReport shoot(const std::string& name) {
        pump();
        window->layoutIfNeeded();
        auto picture = ui::ImageRenderer(window->bounds().size, 2, true).image([&](ui::GraphicsContext& c) {
            window->layer()->renderInContext(c);
        });
        EXPECT_NE(picture, nullptr) << name;
        if (picture) {
            const ns::Data png = picture->pngRepresentation();
            std::ofstream(screensDir() + "/" + name + ".png", std::ios::binary)
                .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        }
        auto report = ScreenAudit::auditRendered(window, picture);
        m_findings += "== " + name + "\n" + report.summary() + "\n";
        return report;
    }

    // The file of this test's findings beside the pictures: findings-<suite>.<test>.txt, one per test, so that the
    // tests of an area do not overwrite each other's.
    std::string findingsPath() const {
        std::string test = "test";
        if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
            test = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : test)
            if (c == '/') c = '_';  // parameterised tests' names
        return screensDir() + "/findings-" + test + ".txt";
    }

    // Writes the findings of every picture this test shot so far into its findings file.
    void writeFindings() const { std::ofstream(findingsPath()) << m_findings; }

    std::shared_ptr<ui::Window> window;

private:
    std::optional<ui::DeviceOrientation> m_orientationBefore;
    bool m_onManualClock{false};
    std::string m_area;
    std::string m_findings;
};

// A screen test's window helpers for a fixture of another kind (a records fixture) that owns one as a member.
class ScreenWindow : public ScreenTest {
public:
    explicit ScreenWindow(std::string area) : ScreenTest(std::move(area)) {}
    void TestBody() override {}
    using ScreenTest::openWindow;
    using ScreenTest::pump;
    using ScreenTest::shoot;
    using ScreenTest::showInWindow;
    using ScreenTest::TearDown;
    using ScreenTest::window;
    using ScreenTest::writeFindings;
};

}  // namespace testsupport
