// The application delegate: the version-gated file move of a launch, the running version recorded, the window,
// the orientation masks, the map key, and the notification paths before and from system 10.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/SecurityProtectionMethods.h"
#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "SetupClasses/SettingsBundle.h"
#include "TestContainer.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ZOVClasses/ZOVWindow.h"
#include "host/OffscreenHost.h"
#include "ns/Clock.h"
#include "ns/FileManager.h"
#include "ns/Log.h"
#include "ns/RunLoop.h"
#include "ns/UserDefaults.h"
#include "shell/AppDelegate.h"
#include "shell/AppSettings.h"
#include "ui/Application.h"
#include "ui/LocalNotification.h"
#include "ui/MapServices.h"
#include "ui/MessageBar.h"
#include "ui/Screen.h"
#include "ui/UserNotificationCenter.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

namespace fs = std::filesystem;

// The log lines written while it lives.
class LogLines {
public:
    // The sink lambda holds a bare pointer to this object, so it has to stay where it was built
    // for as long as it listens. Each line is copied into a string, because a view is only good
    // while the text behind it lives.
    LogLines() {
        ns::Log::setSink([this](std::string_view line) {
            std::lock_guard lock(m_mutex);
            m_lines.emplace_back(line);
        });
    }
    // An empty sink drops the lambda and its pointer; without this the next log line would write
    // into a destroyed object. A sink set earlier is not put back, so two of these should not
    // overlap.
    ~LogLines() { ns::Log::setSink({}); }
    // Matches any part of a line, so a test can look for the telling words and ignore what the log
    // puts around them.
    bool contains(const std::string& text) const {
        std::lock_guard lock(m_mutex);
        for (const auto& line : m_lines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    std::size_t count() const {
        std::lock_guard lock(m_mutex);
        return m_lines.size();
    }

private:
    // Mutable because the const readers lock it too; it lets a line arrive from another thread
    // while the test searches.
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

// The system version is what steers the notification tests: 9.3 takes the older path, 10.0 and
// 12.1 the notification centre. It has to be in place, through a host, before the launch.
ui::host::HostConfiguration device(ui::UserInterfaceIdiom idiom, const std::string& systemVersion = "17.0") {
    ui::host::HostConfiguration configuration;
    configuration.idiom = idiom;
    configuration.screenSize = idiom == ui::UserInterfaceIdiom::Phone ? ui::Size{375, 667} : ui::Size{1024, 768};
    configuration.orientation =
        idiom == ui::UserInterfaceIdiom::Phone ? ui::DeviceOrientation::Portrait : ui::DeviceOrientation::LandscapeLeft;
    configuration.systemVersion = systemVersion;
    configuration.scale = 1;
    return configuration;
}

// The assertion ends only this helper, not the calling test, which runs on with a recorded
// failure. The parent folders are made first, so a test can name a deep path in an empty
// container.
void writeFile(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_TRUE(ns::FileManager::defaultManager().writeString(text, path, false)) << path;
}

// The tests read nullopt as "no such file", which lets one comparison check both presence and
// content.
std::optional<std::string> readFile(const std::string& path) {
    return ns::FileManager::defaultManager().stringContentsAtPath(path);
}

class AppDelegateTest : public ::testing::Test {
protected:
    // The manual clock goes in first, so that nothing set up afterwards runs on real time. The
    // container comes before the bundle because useBundle ends by dropping the settings caches,
    // and the next read then sees both new places.
    void SetUp() override {
        ns::Clock::setCurrent(clock);
        useContainer();
        useBundle("ORVAN", "3.7.0");
        // The centre, the application and the map services are shared by the whole process, so
        // what an earlier test registered, scheduled or set would otherwise show up here.
        ui::UserNotificationCenter::currentNotificationCenter().resetForTesting();
        ui::Application::sharedApplication().resetLocalNotificationsForTesting();
        ui::MapServices::resetForTesting();
    }
    void TearDown() override {
        ui::MessageBar::sharedMessageBar().hideAll();
        // The delegate goes before the state returns to Active, so this change does not reach the
        // delegate of a finished test.
        ui::Application::sharedApplication().setDelegate(nullptr);
        ui::Application::sharedApplication().setApplicationState(ui::ApplicationState::Active);
        ui::UserNotificationCenter::currentNotificationCenter().resetForTesting();
        // The qualified name is needed: the fixture's own useBundle hides the one in testsupport.
        testsupport::useBundle(ORVAN_BUNDLE_DIR);
        resetSettingsCaches();
        ns::Clock::setCurrent(nullptr);
    }

    // These classes keep what they have read. Each change of bundle has to be followed by this, or
    // the settings of the previous bundle would still answer.
    static void resetSettingsCaches() {
        AppSettings::resetCacheForTesting();
        GeneralAppSettingsPlist::resetCacheForTesting();
        SettingsBundle::resetCacheForTesting();
    }
    // A fresh application container with its own user defaults.
    void useContainer() {
        container = testsupport::tempDir();
        ns::FileManager::setContainerRoot(container);
        ns::UserDefaults::resetStandardForTesting();
    }
    // A bundle of an information list (edition, running version unless nullopt) and a general settings list.
    void useBundle(const std::string& appName, const std::optional<std::string>& version,
                   ns::Dictionary settings = {}) {
        const std::string dir = testsupport::tempDir();
        ns::Value info{{"AppName", ns::Value(appName)},
                       {"CFBundleIdentifier", ns::Value("test.app")},
                       {"CompanyIdentifier", ns::Value("TESTCO")}};
        // With nullopt the key is left out altogether, which is a different case from an empty
        // version string.
        if (version) info.set(ns::Value("CFBundleVersion"), ns::Value(*version));
        testsupport::writePlist(dir + "/Info.plist", info);
        testsupport::writePlist(dir + "/GeneralAppSettings.plist",
                                ns::Value{{"DEFAULT", ns::Value{{"App", ns::Value(std::move(settings))}}}});
        testsupport::useBundle(dir);
        resetSettingsCaches();
    }
    std::string documents() { return ns::FileManager::defaultManager().documentsDirectory(); }
    std::string library() { return *GlobalMethods::getApplicationLibraryPath(); }

    // The delegate is installed before the launch call, so code that reaches it through the shared
    // application finds it. The check is an EXPECT because an ASSERT cannot be used in a function
    // that returns a value.
    std::shared_ptr<AppDelegate> launch() {
        auto delegate = AppDelegate::create();
        ui::Application::sharedApplication().setDelegate(delegate);
        EXPECT_TRUE(delegate->applicationDidFinishLaunchingWithOptions(ui::Application::sharedApplication(), {}));
        return delegate;
    }

    // Time stands still until a test advances it, so timed behaviour can be checked to the tenth
    // of a second without waiting.
    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::string container;
};

}  // namespace

TEST(AppDelegateVersions, FilesMoveOnlyFromAVersionUpToTheThresholdToOneFromIt) {
    struct Case {
        const char* previous;
        const char* running;
        const char* threshold;
        bool moves;
    };
    // A move needs previous <= threshold <= running, both ends included, and neither version
    // blank. Parts compare as numbers: 3.6.0 to 3.10.0 crosses 3.6.1 although "3.10.0" sorts
    // before it as text. From 3.5 to 3.6.0 the threshold is not reached yet, and 3.6.2 already
    // lies past it. A shorter version counts as lower, so 3.6 to 3.6.1 moves.
    const Case cases[] = {
        {"3.6.1", "3.6.1", "3.6.1", true},  {"3.6.2", "3.7.0", "3.6.1", false}, {"", "3.7.0", "3.6.1", false},
        {"  ", "3.7.0", "3.6.1", false},    {"3.6.1", "", "3.6.1", false},      {"3.5", "3.6.0", "3.6.1", false},
        {"3.6.0", "3.10.0", "3.6.1", true}, {"3.10.0", "3.11", "3.6.1", false}, {"1.0.0", "1.2", "1.0.0", true},
        {"3.6.1", "3.7", "1.0.0", false},   {"0.9", "1.0.0", "1.0.0", true},    {"3.6", "3.6.1", "3.6.1", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppDelegate::shouldMoveFiles(c.previous, c.running, c.threshold), c.moves)
            << c.previous << " -> " << c.running << " (threshold " << c.threshold << ")";
}

TEST_F(AppDelegateTest, TheLaunchMovesTheDatabaseByEditionAndVersionsAndRecordsTheRunningVersion) {
    struct Case {
        const char* edition;
        std::optional<std::string> previous;
        std::optional<std::string> running;
        bool moves;
    };
    // The edition decides the threshold. ORVANRetail moves from 1.0.0 to 1.2 but not from 3.6.1 to
    // 3.7.0, which fits 1.0.0; the ORVAN and ORVANMobile rows fit 3.6.1.
    const Case cases[] = {
        {"ORVAN", "3.6.1", "3.6.1", true},
        {"ORVAN", "3.6.2", "3.7.0", false},
        {"ORVAN", "", "3.7.0", false},
        {"ORVAN", std::nullopt, "3.7.0", false},
        {"ORVANRetail", "1.0.0", "1.2", true},
        {"ORVANRetail", "3.6.1", "3.7.0", false},
        {"ORVANMobile", "3.6.0", "3.10.0", true},
        {"ORVAN", "3.6.1", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.edition) + " " + c.previous.value_or("(none)") + " -> " +
                     c.running.value_or("(none)"));
        // Each round needs a new container: the launch records a version and may move the
        // database, and either would decide the next round.
        useContainer();
        useBundle(c.edition, c.running);
        // With nullopt the setting is never written, as on a first start, while "" writes a blank
        // one. Neither may lead to a move.
        if (c.previous)
            SettingsBundle::writeToSettingsValueForSetting(ns::Value(*c.previous), kSettingVersionIdentifier);
        writeFile(documents() + "/Orvan_V3.sqlite", "database");
        LogLines log;
        launch();
        // Together with the next check this proves a move and not a copy: the database is in
        // exactly one of the two folders.
        EXPECT_EQ(readFile(library() + "/Orvan_V3.sqlite").has_value(), c.moves);
        EXPECT_EQ(readFile(documents() + "/Orvan_V3.sqlite").has_value(), !c.moves);
        // Without a running version there is nothing to record, so the earlier value has to
        // survive: the last case still reads 3.6.1.
        const ns::Value recorded = SettingsBundle::readFromSettingsValueForSetting(kSettingVersionIdentifier);
        if (c.running)
            EXPECT_EQ(recorded.stringValue(), *c.running);
        else
            EXPECT_EQ(recorded.stringValue(), c.previous.value_or(""));
        EXPECT_TRUE(log.contains("*** Application Library Path **** " + library()));
    }
}

TEST_F(AppDelegateTest, AnItemMovesWholeOnlyWhenTheLibraryLacksItAndAFailedCopyStaysWhereItWasAndIsLogged) {
    const std::string from = testsupport::tempDir();
    const std::string to = testsupport::tempDir() + "/not/yet/there";
    writeFile(from + "/Orvan_V3.sqlite", "documents copy");
    writeFile(to + "/Orvan_V3.sqlite", "library copy");
    writeFile(from + "/Orvan_V3_Demo.sqlite", "demo");
    writeFile(from + "/Customers/C1/photo.jpg", "jpeg");
    writeFile(from + "/Customers/C2/photo.jpg", "jpeg 2");
    writeFile(from + "/notes.txt", "not one of the moved names");
    // A copy that breaks half-way: a folder holding a file that cannot be copied (a named pipe).
    writeFile(from + "/iuser/U1.jpg", "photo");
    // The photo beside the pipe could be copied by itself, so finding it still in documents, and
    // no iuser folder in the library, shows that a folder moves whole or not at all.
    ASSERT_EQ(mkfifo((from + "/iuser/pipe").c_str(), 0600), 0);
    // A copy cut short by an earlier run.
    writeFile(to + "/.clubPhotos.moving/half.jpg", "half");
    // The leftover folder in the library holds a file that documents does not have. If the new
    // copy were merged into it, half.jpg would turn up in clubPhotos, which the table below rules
    // out.
    writeFile(from + "/clubPhotos/club.jpg", "club");

    LogLines log;
    AppDelegate::moveDocumentsItemsToLibrary(from, to);

    struct Expect {
        const char* item;
        std::optional<std::string> inDocuments;
        std::optional<std::string> inLibrary;
    };
    // An item with text on one side only was moved or left alone; Orvan_V3.sqlite has both, since
    // a library copy is never overwritten and the documents copy is then kept.
    const Expect expected[] = {
        {"Orvan_V3.sqlite", "documents copy", "library copy"},
        {"Orvan_V3_Demo.sqlite", std::nullopt, "demo"},
        {"Customers/C1/photo.jpg", std::nullopt, "jpeg"},
        {"Customers/C2/photo.jpg", std::nullopt, "jpeg 2"},
        {"notes.txt", "not one of the moved names", std::nullopt},
        {"iuser/U1.jpg", "photo", std::nullopt},
        {"clubPhotos/club.jpg", std::nullopt, "club"},
        {"clubPhotos/half.jpg", std::nullopt, std::nullopt},
    };
    for (const Expect& e : expected) {
        EXPECT_EQ(readFile(from + "/" + e.item), e.inDocuments) << e.item << " in documents";
        EXPECT_EQ(readFile(to + "/" + e.item), e.inLibrary) << e.item << " in library";
    }
    // Checked by existence alone: opening a named pipe for reading would block until something
    // writes to it.
    EXPECT_TRUE(fs::exists(from + "/iuser/pipe"));
    EXPECT_FALSE(fs::exists(to + "/iuser"));
    for (const auto& entry : fs::directory_iterator(to))
        EXPECT_EQ(entry.path().filename().string().find(".moving"), std::string::npos)
            << entry.path() << " is left behind";
    EXPECT_TRUE(log.contains("File move: could not copy " + from + "/iuser"));
}

TEST_F(AppDelegateTest, TheWindowIsOneZovWindowOfTheScreenMadeOnTheFirstRequest) {
    // The host comes before the delegate, because the window takes its frame from the screen the
    // host provides.
    ui::host::OffscreenHost host(device(ui::UserInterfaceIdiom::Phone));
    auto delegate = AppDelegate::create();
    auto window = delegate->window();
    ASSERT_TRUE(std::dynamic_pointer_cast<ZOVWindow>(window));
    EXPECT_EQ(window->frame(), ui::Screen::mainScreen()->bounds());
    EXPECT_EQ(delegate->window(), window);
}

TEST_F(AppDelegateTest, PhonesAllowPortraitOnlyUntilAScreenAllowsRotationAndTabletsEveryOrientation) {
    struct Case {
        ui::UserInterfaceIdiom idiom;
        std::optional<bool> screenAllowsRotation;
        unsigned mask;
    };
    // The mask 6 stands for portrait only and 30 for every orientation. On a phone only an
    // explicit true widens it; a tablet gets 30 even when a screen says false.
    const Case cases[] = {
        {ui::UserInterfaceIdiom::Phone, std::nullopt, 6}, {ui::UserInterfaceIdiom::Phone, true, 30},
        {ui::UserInterfaceIdiom::Phone, false, 6},        {ui::UserInterfaceIdiom::Pad, std::nullopt, 30},
        {ui::UserInterfaceIdiom::Pad, false, 30},
    };
    for (const Case& c : cases) {
        ui::host::OffscreenHost host(device(c.idiom));
        // A new delegate for each round keeps the rotation allowed in the second case from leaking
        // into the third, which expects 6 again.
        auto delegate = AppDelegate::create();
        auto& app = ui::Application::sharedApplication();
        app.setDelegate(delegate);
        // The test's pointer to the screen ends with this block, and the query below is given only
        // the application and the window, so the permission has to be kept outside the screen.
        if (c.screenAllowsRotation) {
            auto screen = std::make_shared<ZOVViewController>();
            screen->checkAndEnableAllRotations(*c.screenAllowsRotation);
        }
        EXPECT_EQ(app.delegate()->applicationSupportedInterfaceOrientationsForWindow(app, delegate->window()), c.mask)
            << (c.idiom == ui::UserInterfaceIdiom::Phone ? "phone" : "tablet") << " "
            << (c.screenAllowsRotation ? (*c.screenAllowsRotation ? "rotation on" : "rotation off") : "");
        app.setDelegate(nullptr);
    }
}

TEST_F(AppDelegateTest, TheMapKitGetsTheKeyOfTheGeneralSettings) {
    // Replaces the bundle of SetUp and has to come before the launch, which hands the key over.
    useBundle("ORVAN", "3.7.0", {{ns::Value("googleMapsApiKey"), ns::Value("maps-key-1")}});
    launch();
    EXPECT_EQ(ui::MapServices::apiKey(), "maps-key-1");
}

TEST_F(AppDelegateTest, BeforeSystem10AReminderWhileActiveShowsInTheMessageBarFor5SecondsAndIsCancelled) {
    ui::host::OffscreenHost host(device(ui::UserInterfaceIdiom::Pad, "9.3"));
    auto delegate = launch();
    host.showWindow(delegate->window());
    auto& app = ui::Application::sharedApplication();
    EXPECT_EQ(app.registeredUserNotificationTypes(), 7u);
    EXPECT_EQ(ui::UserNotificationCenter::currentNotificationCenter().requestedAuthorizationOptions(), std::nullopt);

    struct Case {
        ui::ApplicationState state;
        bool shown;
    };
    // The active round runs first and its message expires within it, so an empty bar in the
    // background round is due to the state and not to timing.
    for (const Case& c : {Case{ui::ApplicationState::Active, true}, Case{ui::ApplicationState::Background, false}}) {
        app.setApplicationState(c.state);
        auto reminder = std::make_shared<ui::LocalNotification>();
        reminder->alertTitle = "Appointment";
        reminder->alertBody = "10:00 Ann Smith";
        app.scheduleLocalNotification(reminder);
        // Delivered by hand, since scheduling alone does not show it here. The empty schedule
        // checked next holds in both states: the reminder is cancelled whether or not it was
        // shown.
        app.receiveLocalNotification(reminder);
        EXPECT_TRUE(app.scheduledLocalNotifications().empty());
        auto& bar = ui::MessageBar::sharedMessageBar();
        ASSERT_EQ(bar.currentMessage().has_value(), c.shown);
        if (!c.shown) continue;
        EXPECT_EQ(bar.currentMessage()->title, "Appointment");
        EXPECT_EQ(bar.currentMessage()->description, "10:00 Ann Smith");
        EXPECT_EQ(bar.currentMessage()->type, ui::MessageBarType::Info);
        EXPECT_EQ(bar.currentView()->superview(), delegate->window());
        // The two steps bracket the limit: at 4.9 seconds the message is still there, at 5.0 it is
        // gone. The run loop has to turn after each advance so that a timer that has come due can
        // fire.
        clock->advance(4.9);
        ns::RunLoop::main().runUntilIdle();
        EXPECT_TRUE(bar.currentMessage());
        clock->advance(0.1);
        ns::RunLoop::main().runUntilIdle();
        EXPECT_FALSE(bar.currentMessage());
    }
}

TEST_F(AppDelegateTest, FromSystem10NotificationsArePresentedWithBadgeSoundAndAlert) {
    ui::host::OffscreenHost host(device(ui::UserInterfaceIdiom::Pad, "10.0"));
    auto& center = ui::UserNotificationCenter::currentNotificationCenter();
    auto& app = ui::Application::sharedApplication();
    auto delegate = launch();
    EXPECT_EQ(center.delegate(), delegate);
    // The request goes out during the launch itself, but the registration waits for the answer,
    // hence the run loop wait before the next check.
    EXPECT_EQ(center.requestedAuthorizationOptions(), 7u);
    // The answer (granted here) registers the settings on the main queue.
    EXPECT_TRUE(ns::RunLoop::main().runUntil([&] { return app.registeredUserNotificationTypes().has_value(); }, 10));
    EXPECT_EQ(app.registeredUserNotificationTypes(), 7u);

    // Delivered while the application is active, so the delegate is asked how to present it. The
    // message bar has to stay empty, or the user would see the reminder twice.
    center.deliver({"r1", {"Appointment", "10:00", {}}, std::nullopt});
    EXPECT_EQ(center.lastPresentationOptions(), 7u);
    EXPECT_EQ(center.deliveredNotifications().size(), 1u);
    EXPECT_FALSE(ui::MessageBar::sharedMessageBar().currentMessage());
    EXPECT_TRUE(center.respond({center.deliveredNotifications()[0]}));

    // Notifications delivered while away are removed on the return to the foreground.
    app.setApplicationState(ui::ApplicationState::Background);
    center.deliver({"r2", {"Appointment", "11:00", {}}, std::nullopt});
    EXPECT_EQ(center.deliveredNotifications().size(), 2u);
    // Only a real change of state counts as a return, which is why the state went to Background
    // first. Both r1, delivered while active, and r2 are cleared.
    app.setApplicationState(ui::ApplicationState::Active);
    EXPECT_TRUE(center.deliveredNotifications().empty());
}

TEST_F(AppDelegateTest, APermissionAnswerWithAnErrorIsLoggedAndRegistersNothing) {
    ui::host::OffscreenHost host(device(ui::UserInterfaceIdiom::Phone, "12.1"));
    auto& center = ui::UserNotificationCenter::currentNotificationCenter();
    // Set before the launch, because the launch is what asks for permission.
    center.setAuthorizationAnswer(false, ns::Error("UNErrorDomain", 1,
                                                   ns::Value{{"NSLocalizedFailureReason", ns::Value("no service")},
                                                             {"NSLocalizedDescription", ns::Value("refused")},
                                                             {"NSLocalizedRecoverySuggestion", ns::Value("retry")}}));
    LogLines log;
    launch();
    // Waits for the suggestions line, after which the other two are expected to be there as well;
    // the answer arrives through the run loop, not during the launch.
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return log.contains("SUGGESTIONS:"); }, 10));
    EXPECT_TRUE(log.contains("Push registration FAILED"));
    EXPECT_TRUE(log.contains("ERROR: no service - refused"));
    // The part before the dash has no entry in the error's dictionary and prints as (null);
    // "retry" is its recovery suggestion.
    EXPECT_TRUE(log.contains("SUGGESTIONS: (null) - retry"));
    // Lets work still queued finish first; otherwise a registration arriving late would go
    // unnoticed by the check below.
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(ui::Application::sharedApplication().registeredUserNotificationTypes(), std::nullopt);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
