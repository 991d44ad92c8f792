// What the mail tests share: a local database with the session (apptest::AppRecordsTest), a key window with a root
// screen, a mail account, the string files of the shipped bundle in the test's bundle copy, and the way a mail comes
// back: the composer presented, "sent" by the user into the outbox, and read from there with the platform's message
// reader.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "AppTestSupport.h"
#include "Categories/NSStringTranslationAdditions.h"
#include "SetupClasses/SettingsBundle.h"
#include "TestContainer.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ns/Bundle.h"
#include "ns/MailMessageReader.h"
#include "ns/RunLoop.h"
#include "ns/UserDefaults.h"
#include "records/AppImageGroups.h"
#include "ui/AlertController.h"
#include "ui/Application.h"
#include "ui/MailComposeViewController.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace mailtest {

inline constexpr const char* kAccount = "tablet@store.example";
inline constexpr double kWaitSeconds = 10.0;

// The text of a key in the selected language.
inline std::string tr(const std::string& key) {
    return NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(key);
}

class MailTest : public apptest::AppRecordsTest {
protected:
    void SetUp() override {
        AppRecordsTest::SetUp();
        AppImageGroups::install();
        bundle = ns::Bundle::main()->bundlePath();
        for (const char* folder : {"en.lproj", "el.lproj"})
            std::filesystem::copy(std::string(ORVAN_RESOURCES_DIR) + "/" + folder, bundle + "/" + folder,
                                  std::filesystem::copy_options::recursive);
        testsupport::selectLanguage("en");
        SettingsBundle::writeToSettingsValueForSetting(ns::Value("ZV"), kSettingSkin);
        SettingsBundle::writeToSettingsValueForSetting(ns::Value(false), kSettingDemo);
        ns::UserDefaults::standard().setObject(ns::Value(kAccount),
                                               ui::MailComposeViewController::kMailAccountAddressKey);
        window = ui::View::create<ui::Window>(ui::Screen::mainScreen()->bounds());
        root = std::make_shared<ui::ViewController>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        appDelegate = std::make_shared<ui::ApplicationDelegate>();
        appDelegate->setWindow(window);
        ui::Application::sharedApplication().setDelegate(appDelegate);
    }
    void TearDown() override {
        ns::RunLoop::main().runUntilIdle();
        if (root->presentedViewController()) root->dismissViewControllerAnimated(false, nullptr);
        ZOVProgressHUD::dismiss();
        ns::RunLoop::main().runUntilIdle();
        ui::Application::sharedApplication().setDelegate(nullptr);
        window.reset();
        AppRecordsTest::TearDown();
    }

    // Writes a file of the bundle copy, making its folders.
    void writeBundleFile(const std::string& relative, const std::string& bytes) {
        const std::filesystem::path path = bundle + "/" + relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // The screen presented over the root once the main loop got there; null when none came.
    std::shared_ptr<ui::ViewController> presentedScreen(double seconds = kWaitSeconds) {
        ns::RunLoop::main().runUntil([&] { return root->presentedViewController() != nullptr; }, seconds);
        return root->presentedViewController();
    }
    std::shared_ptr<ui::MailComposeViewController> presentedComposer(double seconds = kWaitSeconds) {
        return std::dynamic_pointer_cast<ui::MailComposeViewController>(presentedScreen(seconds));
    }
    // The alert presented over the root (null: none), after the main queue ran what was asked of it.
    std::shared_ptr<ui::AlertController> presentedAlert() {
        ns::RunLoop::main().runUntilIdle();
        return std::dynamic_pointer_cast<ui::AlertController>(root->presentedViewController());
    }

    // The user sends the presented mail: it is read back from the outbox file the composer wrote, and the
    // composer's result has closed it.
    std::optional<ns::MailMessage> sendAndReadBack(const std::shared_ptr<ui::MailComposeViewController>& composer) {
        if (!composer) {
            ADD_FAILURE() << "no composer";
            return std::nullopt;
        }
        std::optional<std::string> path = composer->send();
        if (!path) {
            ADD_FAILURE() << "the mail was not sent";
            return std::nullopt;
        }
        EXPECT_EQ(std::filesystem::path(*path).parent_path().string(), ui::MailComposeViewController::outboxPath());
        ns::Error error;
        std::optional<ns::MailMessage> mail = ns::MailMessageReader::readFile(*path, &error);
        EXPECT_TRUE(mail) << error.localizedDescription();
        ns::RunLoop::main().runUntil([&] { return root->presentedViewController() == nullptr; }, kWaitSeconds);
        EXPECT_EQ(root->presentedViewController(), nullptr) << "the composer stayed";
        return mail;
    }

    std::string bundle;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<ui::ApplicationDelegate> appDelegate;
};

}  // namespace mailtest
