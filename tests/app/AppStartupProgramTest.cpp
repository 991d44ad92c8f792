// The program started through its start function in a fresh container under the offscreen host: the start-up
// screen is the window's first screen, it creates the database with the pending upgrade scripts and then shows the
// login.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "GeneralClasses/AuthenticationClass.h"
#include "GeneralClasses/Globals.h"
#include "Menu/MenuStatusBarViewController.h"
#include "SetupClasses/DatabaseScriptsBundle.h"
#include "Synchro/SynchroDB.h"
#include "ScreenForms.h"
#include "TestContainer.h"
#include "Categories/NSStringTranslationAdditions.h"
#include "ZOVClasses/TopContainerViewController.h"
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
#include "shell/AppSettingsViewController.h"
#include "shell/AppStartupViewController.h"
#include "shell/GlobalsDelegateObject.h"
#include "ui/AlertController.h"
#include "ui/Application.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/ImageRenderer.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

// Runs the main loop until the start-up screen has embedded the login, or shows an alert (at most 60 seconds of
// waiting for the scripts on the global queue), and keeps what the window shows.
class StartupHost : public AppStartHost {
public:
    // The host writes through `seen` when its run ends, so the pointed-to variable has to outlive
    // the host. Here it is a member of the test fixture.
    StartupHost(const AppStartOptions& options, std::shared_ptr<AppStartupViewController>* seen)
        : m_host(appstart::hostConfiguration(options.device)), m_seen(seen) {}
    void showWindow(const std::shared_ptr<ui::Window>& window) override { m_host.showWindow(window); }
    // The result is 0 even when the 60 seconds pass without a login or an alert, so a test has to
    // look at the screen handed over and not only at the status.
    int run() override {
        ns::RunLoop::main().runUntil(
            [this] {
                // The window is looked up again on each pass, because it may not be there yet or
                // may still lack its root. Until the root is a start-up screen, `startup` is null
                // and the wait goes on.
                auto window = ui::Application::sharedApplication().keyWindow();
                startup = window ? std::dynamic_pointer_cast<AppStartupViewController>(window->rootViewController())
                                 : nullptr;
                return startup && (startup->loginViewController() || startup->presentedViewController());
            },
            60.0);
        // The condition turns true as soon as the login or alert exists. Work that was queued
        // along with it still has to run before the tests look at the screen.
        ns::RunLoop::main().runUntilIdle();
        *m_seen = startup;
        return 0;
    }

private:
    std::shared_ptr<AppStartupViewController> startup;
    ui::host::OffscreenHost m_host;
    std::shared_ptr<AppStartupViewController>* m_seen;
};

// One test runs the program several times in one process. Between runs it drops `startup`, calls
// TearDown to clear the shared objects, and calls SetUp before the next start.
class AppStartupProgramTest : public ::testing::Test {
protected:
    // The data source name is static state, so a name left by an earlier run in the same process
    // must be cleared before the next container is used.
    void SetUp() override { NEBOrmModel::resetDatasourceNameForTesting(); }
    // This runs between the program runs of a test and once more at its end, so it has to cope
    // with a missing timer or window. Timer and progress display go first, then the screens, then
    // the delegates, and the paths and settings last, when no screen is left in the window to use
    // them.
    void TearDown() override {
        const std::shared_ptr<SynchroDB>& synchro = SynchroDB::sharedSynchroDB();
        if (auto timer = synchro->synchroTimer()) timer->invalidate();
        ZOVProgressHUD::dismiss();
        ns::RunLoop::main().runUntilIdle();
        // Taking the root away releases the window's hold on the start-up screen. The second pass
        // of the main loop lets work queued by that release finish while the delegates are still
        // set.
        if (auto window = ui::Application::sharedApplication().keyWindow()) window->setRootViewController(nullptr);
        ns::RunLoop::main().runUntilIdle();
        Globals::sharedSingletonInstance()->setGlobalsDelegate(nullptr);
        ui::Application::sharedApplication().setDelegate(nullptr);
        // The run had its own data folder, so the container, the user defaults and the bundle are
        // put back to the ones shared by the other tests of the process.
        ns::FileManager::setContainerRoot(testsupport::containerRoot());
        ns::UserDefaults::resetStandardForTesting();
        testsupport::useBundle(ORVAN_BUNDLE_DIR);
        NEBOrmModel::resetDatasourceNameForTesting();
        AuthenticationClass::resetUrls();
    }
    // `skin`, when given, is the user's skin of the run (set once the container is in place).
    int start(const std::vector<std::string>& arguments, const char* skin = nullptr) {
        // The skin is stored inside the host factory because the defaults belong to the container,
        // which is known only once the options have been handled. The host gets the address of the
        // fixture's member, so the screen can still be examined after `main` returns.
        return AppStart::main(arguments, ORVAN_BUNDLE_DIR, [this, skin](const AppStartOptions& options) {
            if (skin) ns::UserDefaults::standard().setObject(ns::Value(skin), "skin");
            return std::make_unique<StartupHost>(options, &startup);
        });
    }
    // The start-up screen the window showed when the host's run ended.
    std::shared_ptr<AppStartupViewController> startup;
};

TEST_F(AppStartupProgramTest, AFreshContainerShowsTheStartupScreenWhichCreatesTheDatabaseAndShowsTheLogin) {
    const std::string data = testsupport::tempDir() + "/fresh";
    // Each device gets a folder of its own, ending in "-phone" or "-tablet", so the second run
    // also starts without a database.
    for (const char* device : {"phone", "tablet"}) {
        SCOPED_TRACE(device);
        ASSERT_EQ(start({"--data", data + "-" + device, "--device", device}), 0);
        ASSERT_TRUE(startup) << "the start-up screen is the window's first screen";
        // The cast gives null both when nothing is presented and when something other than an
        // alert is, so only an alert fails this check.
        EXPECT_FALSE(std::dynamic_pointer_cast<ui::AlertController>(startup->presentedViewController()))
            << "no start-up failure";
        EXPECT_TRUE(startup->loginViewController()) << "no attendance is open in a new database: the login";
        EXPECT_TRUE(
            std::dynamic_pointer_cast<GlobalsDelegateObject>(Globals::sharedSingletonInstance()->globalsDelegate()));
        EXPECT_FALSE(Globals::sharedSingletonInstance()->pda().empty()) << "the device has an identifier";
        EXPECT_FALSE(DatabaseScriptsBundle::shouldRunPendingScriptsForDatabase()) << "the scripts ran";
        EXPECT_TRUE(Attendance::fetchActiveAttendancesArray().empty()) << "the attendance table exists and is empty";
        // The fixture's own reference has to go before TearDown, or the screen would outlive its
        // removal from the window.
        startup.reset();
        TearDown();
        // The framework calls TearDown once more after the test body, so the loop leaves the
        // fixture set up after the last device too.
        SetUp();
    }
}

// The local database damaged between two runs: truncated, its first page overwritten, or a page in the middle
// overwritten. The start-up screen says so in an alert that offers the reinstall (the settings, behind the reinstall
// password) or the end; it shows no login, and the file keeps every byte.
TEST_F(AppStartupProgramTest, ADamagedDatabaseIsReportedAndKeptAsItIs) {
    const std::string data = testsupport::tempDir() + "/damaged";
    ASSERT_EQ(start({"--data", data}), 0);
    ASSERT_TRUE(startup && startup->loginViewController()) << "the first run made a sound database";
    std::string file;
    // The folder is searched in depth, so the test does not depend on where inside the container
    // the database lies.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data))
        if (entry.path().filename() == "Orvan_V3.sqlite") file = entry.path().string();
    ASSERT_FALSE(file.empty()) << "the database file of the run";
    std::string sound;
    {
        std::ifstream in(file, std::ios::binary);
        // The sound bytes are kept once, and each case damages a fresh copy, so the damage of one
        // case never adds to that of another.
        sound.assign(std::istreambuf_iterator<char>(in), {});
    }
    constexpr std::size_t kPage = 4096;
    // More than eight pages put the middle page at index 4 or higher, well away from the first
    // page that another case damages.
    ASSERT_GT(sound.size(), 8 * kPage);
    startup.reset();
    // The first run is shut down before the cases rewrite its database file.
    TearDown();

    struct Case {
        const char* what;
        const char* device;
        const char* skin;
        // The bytes are passed by value and returned, so a case can change them freely without
        // touching `sound`.
        std::function<std::string(std::string)> damage;
    };
    // Cutting at half plus 100 bytes ends inside a page: 40960 bytes become 20580, which is five
    // whole pages and 100 bytes.
    const Case cases[] = {
        {"truncated", "phone", "ZV", [](std::string bytes) { return bytes.substr(0, bytes.size() / 2 + 100); }},
        {"header damaged", "tablet", "ZVDark",
         [](std::string bytes) {
             // An SQLite file begins with a fixed signature, which these 64 bytes replace. The
             // length and all later pages stay as they were.
             std::fill_n(bytes.begin(), 64, '\x55');
             return bytes;
         }},
        {"a middle page overwritten", "tablet", "ZV",
         [&](std::string bytes) {
             // For 40960 bytes this is page 5, bytes 20480 to 24575. The file keeps its length and
             // its header, so the damage shows only when the content is examined.
             const std::size_t page = bytes.size() / kPage / 2;
             for (std::size_t i = 0; i < kPage; ++i) bytes[page * kPage + i] = static_cast<char>(i * 7 + 3);
             return bytes;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const std::string damaged = c.damage(sound);
        {
            // The inner block closes the stream, so the damaged bytes are written out before the
            // program opens the file.
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << damaged;
        }
        // The data folder is that of the first run, so the program finds an existing database and
        // does not create one.
        ASSERT_EQ(start({"--data", data, "--device", c.device}, c.skin), 0);
        ASSERT_TRUE(startup);
        EXPECT_FALSE(startup->loginViewController()) << "no login over a damaged database";
        auto alert = std::dynamic_pointer_cast<ui::AlertController>(startup->presentedViewController());
        ASSERT_TRUE(alert) << "an alert says what is wrong";
        // The alert may still be moving in when the run ends. Waiting for it to come to rest keeps
        // a half-shown alert out of the picture.
        ns::RunLoop::main().runUntil([&] { return !alert->isBeingPresented(); }, 10.0);
        ns::RunLoop::main().runUntilIdle();
        {
            auto window = ui::Application::sharedApplication().keyWindow();
            ASSERT_TRUE(window);
            window->layoutIfNeeded();
            auto picture = ui::ImageRenderer(window->bounds().size, 2, true).image([&](ui::GraphicsContext& g) {
                window->layer()->renderInContext(g);
            });
            ASSERT_TRUE(picture);
            const ns::Data png = picture->pngRepresentation();
            // Skin and device together differ in each case, so no picture replaces another.
            const std::string name = std::string(c.skin) + "-" + c.device + "-damaged-database.png";
            std::ofstream(testsupport::screensDir("startup") + "/" + name, std::ios::binary)
                .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
            const auto report = testsupport::ScreenAudit::auditRendered(window, picture);
            EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
        }
        EXPECT_EQ(alert->message().value_or(""),
                  NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("alertMessageDatabaseDamaged"));
        std::vector<std::string> actions;
        for (const auto& action : alert->actions()) actions.push_back(action->title().value_or(""));
        // The order counts as well as the texts: the reinstall must come first, since the test
        // taps the first action below.
        EXPECT_EQ(actions, (std::vector<std::string>{
                               NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("reinstall"),
                               NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("buttonClose")}));
        // The reinstall goes through the settings, where its password is asked.
        alert->tapAction(alert->actions().front());
        // The alert itself is also a presented controller, so the wait asks for a different one
        // that has finished appearing.
        ns::RunLoop::main().runUntil(
            [&] {
                auto shown = startup->presentedViewController();
                return shown && shown != alert && !shown->isBeingPresented();
            },
            20.0);
        ns::RunLoop::main().runUntilIdle();
        auto container = std::dynamic_pointer_cast<TopContainerViewController>(startup->presentedViewController());
        ASSERT_TRUE(container) << "the settings are shown";
        EXPECT_TRUE(std::dynamic_pointer_cast<AppSettingsViewController>(container->containerZOVViewController()));

        // The file is read only after the alert and the settings have been shown, so a write made
        // by either step would be noticed. It is compared with the damaged bytes, not the sound
        // ones.
        std::ifstream in(file, std::ios::binary);
        const std::string after{std::istreambuf_iterator<char>(in), {}};
        // Comparing inside EXPECT_TRUE keeps a failure from printing two whole binary files; the
        // sizes are reported instead.
        EXPECT_TRUE(after == damaged) << "the damaged file keeps every byte (" << after.size() << " of "
                                      << damaged.size() << ")";
        startup.reset();
        TearDown();
    }
    // The last case ended with TearDown, and the framework will call it again, so the fixture is
    // set up once more.
    SetUp();
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
