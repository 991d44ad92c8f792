// The program's start: its options, and the application started through the start function under the offscreen
// host, with its container, data source, server and identity provider.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GeneralClasses/AuthenticationClass.h"
#include "SetupClasses/ServersPlist.h"
#include "SetupClasses/SettingsBundle.h"
#include "TestContainer.h"
#include "ZOVClasses/ZOVWindow.h"
#include "host/OffscreenHost.h"
#include "ns/Bundle.h"
#include "ns/FileManager.h"
#include "ns/Log.h"
#include "ns/UserDefaults.h"
#include "orm/NEBOrmModel.h"
#include "shell/AppDelegate.h"
#include "shell/AppStart.h"
#include "shell/AppStartHosts.h"
#include "shell/AppStartupViewController.h"
#include "ui/Application.h"
#include "ui/MailComposeViewController.h"
#include "ui/Screen.h"
#include "ui/Storyboard.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

// What the offscreen host saw when the program ran.
struct Seen {
    // The shared pointers keep the window, its root and the delegate alive, so a test can examine
    // them after the start function has returned.
    std::shared_ptr<ui::Window> keyWindow;
    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<ui::ApplicationDelegate> delegate;
    ui::Rect screen;
};

// Stands in for the event loop: run() drains the pending work once, takes a snapshot of the
// application's state and returns 0, so the start function comes back to the test instead of
// waiting for a user.
class OffscreenAppHost : public AppStartHost {
public:
    // The device option picks the host's configuration, and with it the screen size. `seen` is not
    // owned and must outlive the host; here it is a member of the test fixture.
    OffscreenAppHost(const AppStartOptions& options, Seen* seen)
        : m_host(appstart::hostConfiguration(options.device)), m_seen(seen) {}
    void showWindow(const std::shared_ptr<ui::Window>& window) override { m_host.showWindow(window); }
    int run() override {
        // The snapshot comes after the queued work, so it shows the application once its start has
        // settled.
        m_host.runUntilIdle();
        m_seen->keyWindow = ui::Application::sharedApplication().keyWindow();
        // A null root has two causes, no key window or a window without a root; keyWindow tells
        // them apart.
        m_seen->root = m_seen->keyWindow ? m_seen->keyWindow->rootViewController() : nullptr;
        m_seen->delegate = ui::Application::sharedApplication().delegate();
        m_seen->screen = ui::Screen::mainScreen()->bounds();
        return 0;
    }

private:
    ui::host::OffscreenHost m_host;
    Seen* m_seen;
};

// Runs the whole start function within the test process. The start changes process-wide state
// (delegate, container root, bundle, user defaults, data source name), so each test begins from
// reset values and puts the shared ones back.
class AppStartTest : public ::testing::Test {
protected:
    // The start reads the user defaults of the data folder it was given: none may be open from before.
    void SetUp() override {
        ns::UserDefaults::resetStandardForTesting();
        // A run with --demo selects another data source, so a name left from an earlier test must
        // not carry over.
        NEBOrmModel::resetDatasourceNameForTesting();
    }
    void TearDown() override {
        ui::Application::sharedApplication().setDelegate(nullptr);
        // The sink set by captureLog() captures this fixture; it has to go before the fixture is
        // destroyed, or a later log line would write into a dead vector.
        ns::Log::setSink({});
        // The container root goes back before the user defaults are reset, so defaults opened
        // afterwards belong to the test container and not to this run's data folder.
        ns::FileManager::setContainerRoot(testsupport::containerRoot());
        ns::UserDefaults::resetStandardForTesting();
        // A run with the identity provider leaves the main bundle pointing into its data folder.
        testsupport::useBundle(ORVAN_BUNDLE_DIR);
        NEBOrmModel::resetDatasourceNameForTesting();
        AuthenticationClass::resetUrls();
    }
    // Answers the program's exit status. The host is made only through the callback, so when the
    // start ends before running a host, `seen` keeps its empty values.
    int start(std::vector<std::string> arguments) {
        return AppStart::main(arguments, ORVAN_BUNDLE_DIR, [this](const AppStartOptions& options) {
            return std::make_unique<OffscreenAppHost>(options, &seen);
        });
    }
    // Call it before start(), since lines logged earlier are not kept.
    void captureLog() {
        ns::Log::setSink([this](std::string_view line) { log.emplace_back(line); });
    }
    // Matches any part of a line, so a prefix added by the logger does not matter.
    bool logged(const std::string& text) const {
        for (const auto& line : log)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    Seen seen;
    std::vector<std::string> log;
};

}  // namespace

TEST(AppStartOptions, ReadsEachOption) {
    struct Case {
        std::vector<std::string> arguments;
        std::string server;
        std::string data;
        ui::UserInterfaceIdiom device;
        bool demo;
        bool provider;
    };
    using I = ui::UserInterfaceIdiom;
    const Case cases[] = {
        {{}, "", "", I::Pad, false, false},
        {{"--server", "http://127.0.0.1:5000/", "--data", "run/data", "--device", "phone", "--demo",
          "--identity-provider"},
         "http://127.0.0.1:5000",
         "run/data",
         I::Phone,
         true,
         true},
        {{"--device", "tablet", "--server", "https://central.example:8443"},
         "https://central.example:8443",
         "",
         I::Pad,
         false,
         false},
    };
    for (const Case& c : cases) {
        std::string message;
        auto options = AppStart::parseOptions(c.arguments, &message);
        ASSERT_TRUE(options.has_value()) << message;
        EXPECT_EQ(options->server, c.server);
        EXPECT_EQ(options->dataDirectory, c.data);
        EXPECT_EQ(options->device, c.device);
        EXPECT_EQ(options->demo, c.demo);
        EXPECT_EQ(options->identityProvider, c.provider);
    }
}

TEST(AppStartOptions, RefusesWhatItCannotUseWithAMessage) {
    // Some cases depend on context: --identity-provider is refused here because no --server goes
    // with it, and in "--server --demo" the next option is not taken as the address. A mail
    // account with a line break is refused too, as it could add a header to a mail.
    const std::vector<std::vector<std::string>> cases = {
        {"--device", "watch"},
        {"--device"},
        {"--server"},
        {"--server", "127.0.0.1:5000"},
        {"--server", "ftp://127.0.0.1"},
        {"--server", "http://"},
        {"--server", "http://a b"},
        {"--server", "--demo"},
        {"--data"},
        {"--data", ""},
        {"--identity-provider"},
        {"--mail-account"},
        {"--mail-account", "tablet"},
        {"--mail-account", "tablet@store.example\r\nBcc: x@y.example"},
        {"--mail-account", "<tablet@store.example>"},
        {"--frobnicate"},
    };
    for (const auto& arguments : cases) {
        std::string joined;
        for (const auto& a : arguments) joined += a + " ";
        std::string message;
        EXPECT_FALSE(AppStart::parseOptions(arguments, &message).has_value()) << joined;
        EXPECT_FALSE(message.empty()) << joined;
    }
}

TEST_F(AppStartTest, TheProgramStartsUnderTheOffscreenHostWithItsDataFolderDeviceDemoAndServer) {
    const std::string data = testsupport::tempDir() + "/run/data";
    captureLog();
    // Without the start-up screen's scene (the shell registers it when it loads).
    ui::Storyboard::unregisterStoryboard("Main");
    const int status = start({"--data", data, "--device", "phone", "--demo", "--server", "http://127.0.0.1:5999"});
    // Registered again before the first assertion: a failing ASSERT leaves the test at once, and
    // later tests would lack the start-up scene.
    AppStartupViewController::registerStoryboardScene();
    ASSERT_EQ(status, 0);

    EXPECT_EQ(ns::FileManager::containerRoot(), data);
    EXPECT_TRUE(ns::FileManager::defaultManager().fileExists(data + "/Library/ORVAN"));
    ASSERT_TRUE(std::dynamic_pointer_cast<AppDelegate>(seen.delegate));
    ASSERT_TRUE(seen.keyWindow);
    EXPECT_TRUE(std::dynamic_pointer_cast<ZOVWindow>(seen.keyWindow));
    EXPECT_EQ(seen.keyWindow, seen.delegate->window());
    EXPECT_EQ(seen.screen, ui::Rect(0, 0, 375, 667));
    // No start-up screen registered: no root, and the log says so.
    EXPECT_EQ(seen.root, nullptr);
    EXPECT_TRUE(logged("No initial scene is registered for the main storyboard \"Main\""));
    EXPECT_TRUE(logged("*** Application Library Path **** " + data + "/Library/ORVAN"));

    EXPECT_TRUE(SettingsBundle::isDemo());
    EXPECT_EQ(NEBOrmModel::getDatasourceName(), "Orvan_V3_Demo");
    // The single --server address has to reach the first url of all three service types.
    const ns::Value urls = ServersPlist::getUrlsForSelectedServer();
    for (const char* type : {"url_synchro", "url_synchro2", "url_report"})
        EXPECT_EQ(urls[type]["url1"].stringValue(), "http://127.0.0.1:5999") << type;
    EXPECT_FALSE(ServersPlist::shouldValidateUserFromOtherService());
    // The settings reach the data folder's user defaults.
    ns::UserDefaults::resetStandardForTesting();
    // The container root is still this run's data folder, so the defaults reopened after the reset
    // are the ones the start wrote.
    EXPECT_TRUE(SettingsBundle::isDemo());
}

TEST_F(AppStartTest, AMailAccountGivesTheComposerItsAccountInTheDataFolder) {
    const std::string data = testsupport::tempDir() + "/run/data";
    ASSERT_EQ(start({"--data", data, "--mail-account", "tablet@demo-store.example"}), 0);
    EXPECT_TRUE(ui::MailComposeViewController::canSendMail());
    EXPECT_EQ(ui::MailComposeViewController::outboxPath(), data + "/Outbox");
    // Kept in the data folder's user defaults, as a later run finds it.
    ns::UserDefaults::resetStandardForTesting();
    EXPECT_EQ(ns::UserDefaults::standard().stringForKey(ui::MailComposeViewController::kMailAccountAddressKey),
              "tablet@demo-store.example");
}

TEST_F(AppStartTest, TheInitialSceneOfTheMainStoryboardIsTheWindowsFirstScreen) {
    auto first = std::make_shared<ui::ViewController>();
    // The empty identifier registers the storyboard's initial scene. The factory hands out the
    // same object each time, so the root can be compared by pointer below.
    ui::Storyboard::registerViewController("Main", "", [first] { return first; });
    const int status = start({"--data", testsupport::tempDir()});
    ui::Storyboard::unregisterStoryboard("Main");
    AppStartupViewController::registerStoryboardScene();
    ASSERT_EQ(status, 0);
    EXPECT_EQ(seen.root, first);
    // No --device was given, so this is the default tablet's screen.
    EXPECT_EQ(seen.screen, ui::Rect(0, 0, 1024, 768));
}

TEST_F(AppStartTest, WithTheIdentityProviderTheServerListValidatesUsersAtTheService) {
    const std::string data = testsupport::tempDir();
    ASSERT_EQ(start({"--data", data, "--demo", "--server", "http://127.0.0.1:6001", "--identity-provider"}), 0);
    // With the identity provider the program runs from a bundle folder inside the data folder, not
    // from the built bundle's own directory.
    EXPECT_EQ(ns::Bundle::main()->bundlePath(), data + "/" + AppStart::kRunBundleFolder);
    ASSERT_TRUE(ServersPlist::shouldValidateUserFromOtherService());
    const ns::Value settings = ServersPlist::getUserValidationDictionaryForSelectedServer();
    EXPECT_EQ(settings["url"].stringValue(), "http://127.0.0.1:6001");
    EXPECT_EQ(settings["clientID"].stringValue(), AppStart::kIdentityProviderClientID);
    EXPECT_EQ(settings["scope"].stringValue(), AppStart::kIdentityProviderScope);
    EXPECT_FALSE(settings["redirectUri"].stringValue().empty());
    // The rest of the bundle is the built one.
    EXPECT_TRUE(ns::Bundle::main()->pathForResource("Orvan_V3_Demo", "sqlite").has_value());
    EXPECT_EQ(ServersPlist::getUrlsForSelectedServer()["url_synchro"]["url1"].stringValue(), "http://127.0.0.1:6001");
}

TEST_F(AppStartTest, BadOptionsAndAMissingBundleEndTheProgramWithAnError) {
    struct Case {
        std::vector<std::string> arguments;
        int status;
    };
    // Status 2 stands for refused options and 1 for a bundle folder that does not exist; --help is
    // a success that still shows no window.
    const Case cases[] = {
        {{"--device", "watch"}, 2},
        {{"--data", testsupport::tempDir(), "--bundle", testsupport::tempDir() + "/none"}, 1},
        {{"--help"}, 0},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so a window seen in one case is not blamed on the next.
        seen = {};
        EXPECT_EQ(start(c.arguments), c.status);
        EXPECT_EQ(seen.keyWindow, nullptr) << "no window was shown";
    }
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
