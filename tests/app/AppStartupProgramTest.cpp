// The program started through its start function in a fresh container under the offscreen host: the start-up
// screen is the window's first screen, it creates the database with the pending upgrade scripts and then shows the
// login.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GeneralClasses/AuthenticationClass.h"
#include "GeneralClasses/Globals.h"
#include "Menu/MenuStatusBarViewController.h"
#include "SetupClasses/DatabaseScriptsBundle.h"
#include "Synchro/SynchroDB.h"
#include "TestContainer.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "host/OffscreenHost.h"
#include "ns/FileManager.h"
#include "ns/Log.h"
#include "ns/RunLoop.h"
#include "ns/Timer.h"
#include "ns/UserDefaults.h"
#include "orm/NEBOrmModel.h"
#include "records/Attendance.h"
#include "shell/AppStart.h"
#include "shell/AppStartHosts.h"
#include "shell/AppStartupViewController.h"
#include "shell/GlobalsDelegateObject.h"
#include "ui/AlertController.h"
#include "ui/Application.h"
#include "ui/Window.h"

namespace {

// Runs the main loop until the start-up screen has embedded the login, or shows an alert (at most 60 seconds of
// waiting for the scripts on the global queue), and keeps what the window shows.
class StartupHost : public AppStartHost {
public:
    StartupHost(const AppStartOptions& options, std::shared_ptr<AppStartupViewController>* seen)
        : m_host(appstart::hostConfiguration(options.device)), m_seen(seen) {}
    void showWindow(const std::shared_ptr<ui::Window>& window) override { m_host.showWindow(window); }
    int run() override {
        ns::RunLoop::main().runUntil(
            [this] {
                auto window = ui::Application::sharedApplication().keyWindow();
                startup = window ? std::dynamic_pointer_cast<AppStartupViewController>(window->rootViewController())
                                 : nullptr;
                return startup && (startup->loginViewController() || startup->presentedViewController());
            },
            60.0);
        ns::RunLoop::main().runUntilIdle();
        *m_seen = startup;
        return 0;
    }

private:
    std::shared_ptr<AppStartupViewController> startup;
    ui::host::OffscreenHost m_host;
    std::shared_ptr<AppStartupViewController>* m_seen;
};

class AppStartupProgramTest : public ::testing::Test {
protected:
    void SetUp() override { NEBOrmModel::resetDatasourceNameForTesting(); }
    void TearDown() override {
        const std::shared_ptr<SynchroDB>& synchro = SynchroDB::sharedSynchroDB();
        if (auto timer = synchro->synchroTimer()) timer->invalidate();
        ZOVProgressHUD::dismiss();
        ns::RunLoop::main().runUntilIdle();
        if (auto window = ui::Application::sharedApplication().keyWindow()) window->setRootViewController(nullptr);
        ns::RunLoop::main().runUntilIdle();
        Globals::sharedSingletonInstance()->setGlobalsDelegate(nullptr);
        ui::Application::sharedApplication().setDelegate(nullptr);
        ns::FileManager::setContainerRoot(testsupport::containerRoot());
        ns::UserDefaults::resetStandardForTesting();
        testsupport::useBundle(ORVAN_BUNDLE_DIR);
        NEBOrmModel::resetDatasourceNameForTesting();
        AuthenticationClass::resetUrls();
    }
    int start(const std::vector<std::string>& arguments) {
        return AppStart::main(arguments, ORVAN_BUNDLE_DIR, [this](const AppStartOptions& options) {
            return std::make_unique<StartupHost>(options, &startup);
        });
    }
    // The start-up screen the window showed when the host's run ended.
    std::shared_ptr<AppStartupViewController> startup;
};

TEST_F(AppStartupProgramTest, AFreshContainerShowsTheStartupScreenWhichCreatesTheDatabaseAndShowsTheLogin) {
    const std::string data = testsupport::tempDir() + "/fresh";
    for (const char* device : {"phone", "tablet"}) {
        SCOPED_TRACE(device);
        ASSERT_EQ(start({"--data", data + "-" + device, "--device", device}), 0);
        ASSERT_TRUE(startup) << "the start-up screen is the window's first screen";
        EXPECT_FALSE(std::dynamic_pointer_cast<ui::AlertController>(startup->presentedViewController()))
            << "no start-up failure";
        EXPECT_TRUE(startup->loginViewController()) << "no attendance is open in a new database: the login";
        EXPECT_TRUE(
            std::dynamic_pointer_cast<GlobalsDelegateObject>(Globals::sharedSingletonInstance()->globalsDelegate()));
        EXPECT_FALSE(Globals::sharedSingletonInstance()->pda().empty()) << "the device has an identifier";
        EXPECT_FALSE(DatabaseScriptsBundle::shouldRunPendingScriptsForDatabase()) << "the scripts ran";
        EXPECT_TRUE(Attendance::fetchActiveAttendancesArray().empty()) << "the attendance table exists and is empty";
        startup.reset();
        TearDown();
        SetUp();
    }
}

}  // namespace
