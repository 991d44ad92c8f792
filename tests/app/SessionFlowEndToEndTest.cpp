// The session from the program's start to its end, as a store employee goes through it, against the development
// web service in the same process (its central database filled with the demo content): the program started through
// its start function in a fresh container under the offscreen host, the login typed and tapped, the user refreshed
// from the server and the device and store initialised, the attendance started, a first PIN chosen and confirmed,
// the main screen; then the logged-in users screen closing the only attendance and waiting for it to be sent. A second
// run validates the user with the identity provider first.
//
// Everything runs on the main thread inside the host's run (the program's own loop); the clock is a manual clock
// that the test moves on, and the waits for background work (the login's and the initialisation's requests) spin
// the main run loop until what the screen shows changes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "Categories/NSStringTranslationAdditions.h"
#include "DataPicker/NumPadCollectionViewCell.h"
#include "DataPicker/NumPadViewController.h"
#include "DemoData.h"
#include "DevServer.h"
#include "GeneralClasses/AuthenticationClass.h"
#include "GeneralClasses/Globals.h"
#include "ProgramDriver.h"
#include "ServerProcedures.h"
#include "Synchro/SynchroDB.h"
#include "shell/GlobalsDelegateObject.h"
#include "TestContainer.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVTextField.h"
#include "host/OffscreenHost.h"
#include "ns/Clock.h"
#include "ns/FileManager.h"
#include "ns/PropertyList.h"
#include "ns/RunLoop.h"
#include "ns/Strings.h"
#include "ns/Timer.h"
#include "ns/UserDefaults.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBOrmModel.h"
#include "records/Attendance.h"
#include "shell/AppMainViewController.h"
#include "shell/AppStart.h"
#include "shell/AppStartHosts.h"
#include "shell/AppStartupViewController.h"
#include "shell/AttendanceStartViewController.h"
#include "shell/LoggedInUsersCollectionViewCell.h"
#include "shell/LoggedInUsersViewController.h"
#include "shell/MenuUserBarButtonItemView.h"
#include "shell/PinSecurityViewController.h"
#include "shell/UserLoginViewController.h"
#include "ui/AlertController.h"
#include "ui/Application.h"
#include "ui/EventInjector.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

constexpr const char* kDataSource = "Orvan_V3";
constexpr const char* kPin = "2580";

// Rows of the user's attendances, finished or open, read through the application's own connection (which waits
// for the synchroniser's pass that may hold the database at that moment).
std::size_t attendancesOf(const std::string& user, bool finished) {
    const ns::Value rows = NEBDbConnection::classQuery(
        std::string("select attid from attendance where iuser = ? and finish is ") + (finished ? "not null" : "null"),
        ns::Array{ns::Value(user)}, nullptr, nullptr);
    return rows.isArray() ? rows.count() : 0;
}

// The demo login of a store that asks for a PIN (its users have a PIN policy there).
devserver::DemoLogin pinStoreLogin() {
    for (const devserver::DemoLogin& login : devserver::DemoData::logins())
        if (login.check == 2) return login;
    return {};
}

// The host of the run: the offscreen host of the device, whose run is the test's script.
class ScriptedHost : public AppStartHost {
public:
    ScriptedHost(const AppStartOptions& options, std::function<void()> script)
        : m_host(appstart::hostConfiguration(options.device)), m_script(std::move(script)) {
        current = this;
    }
    ~ScriptedHost() override { current = nullptr; }
    // The host of the program the test runs (one at a time).
    static inline ScriptedHost* current = nullptr;
    void showWindow(const std::shared_ptr<ui::Window>& window) override { m_host.showWindow(window); }
    int run() override {
        m_script();
        return 0;
    }
    // The status the program asked to end with while the script ran, if it did.
    std::optional<int> exitStatus() const { return m_host.exitStatus(); }

private:
    ui::host::OffscreenHost m_host;
    std::function<void()> m_script;
};

// What a person sees and does on the program's window.
using programtest::Person;

class SessionFlowEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        NEBOrmModel::resetDatasourceNameForTesting();
        previousClock = ns::Clock::currentShared();
        clock->setNow(ns::Date::fromTimeIntervalSince1970(1767225600.0 + 10 * 3600));  // 2026-01-01 10:00
        ns::Clock::setCurrent(clock);
        previousExit = ui::Application::sharedApplication().setExitHandler([this](int) { ++exits; });
        startCentral();
    }
    void TearDown() override {
        const std::shared_ptr<SynchroDB>& synchro = SynchroDB::sharedSynchroDB();
        if (auto timer = synchro->synchroTimer()) timer->invalidate();
        synchro->waitWhileExecuting();
        ZOVProgressHUD::dismiss();
        ns::RunLoop::main().runUntilIdle();
        if (auto window = ui::Application::sharedApplication().keyWindow()) window->setRootViewController(nullptr);
        ns::RunLoop::main().runUntilIdle();
        Globals::sharedSingletonInstance()->setGlobalsDelegate(nullptr);
        ui::Application::sharedApplication().setDelegate(nullptr);
        ui::Application::sharedApplication().setExitHandler(previousExit);
        if (central) central->stop();
        ns::Clock::setCurrent(previousClock);
        ns::FileManager::setContainerRoot(testsupport::containerRoot());
        ns::UserDefaults::resetStandardForTesting();
        testsupport::useBundle(ORVAN_BUNDLE_DIR);
        NEBOrmModel::resetDatasourceNameForTesting();
        AuthenticationClass::resetUrls();
    }

    // The development web service on a free port over a central database with the demo content, checking the
    // bundle's own key, as the program's developers run it.
    void startCentral() {
        const std::string resources = ORVAN_RESOURCES_DIR;
        const auto info = ns::PropertyList::readFile(ns::appendingPathComponent(resources, "Info.plist"));
        devserver::DevServerOptions options;
        options.databasePath = testsupport::tempDir() + "/central.sqlite";
        options.scriptsDirectory = resources + "/DatabaseScripts.bundle/" + kDataSource;
        options.company = info ? (*info)["CompanyIdentifier"].stringValue() : "";
        ns::Error error;
        const auto key = devserver::DevServer::bundledHmacKey(ns::appendingPathComponent(resources, "Servers.plist"),
                                                              options.company, kDataSource, &error);
        ASSERT_TRUE(key) << error.localizedDescription();
        options.hmacKey = *key;
        devserver::DemoData::Outcome outcome{};
        ASSERT_TRUE(devserver::DemoData::prepareDatabase(options.databasePath, options.scriptsDirectory,
                                                         options.company, &outcome, &error))
            << error.localizedDescription();
        central = std::make_unique<devserver::DevServer>(options);
        ASSERT_GT(central->start(0, &error), 0) << error.localizedDescription();
    }

    int start(const std::vector<std::string>& options, std::function<void()> script) {
        std::vector<std::string> arguments = {"--data", dataDir, "--device", "tablet", "--server", central->baseUrl()};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return AppStart::main(arguments, ORVAN_BUNDLE_DIR, [&](const AppStartOptions& parsed) {
            return std::make_unique<ScriptedHost>(parsed, script);
        });
    }

    int calls(const std::string& procedure) {
        int n = 0;
        for (const auto& call : central->procedureCalls()) n += call.name == procedure ? 1 : 0;
        return n;
    }
    std::string centralText(const std::string& sql) {
        ns::Error error;
        auto rows = central->queryCentral(sql, &error);
        EXPECT_TRUE(rows) << error.localizedDescription();
        if (!rows || rows->empty() || !(*rows)[0].isDictionary()) return "(none)";
        for (const auto& [column, value] : (*rows)[0].dictionary())
            return value.isNull() ? "NULL" : value.description();
        return "(none)";
    }

    // The start-up screen's login filled in and tapped, until the attendance start screen shows (or a refusal).
    void logInUntilTheStartScreen(const devserver::DemoLogin& demo) {
        std::shared_ptr<AppStartupViewController> startup;
        ASSERT_TRUE(Person::waitFor([&] {
            auto w = Person::window();
            startup = w ? std::dynamic_pointer_cast<AppStartupViewController>(w->rootViewController()) : nullptr;
            return startup && (startup->loginViewController() || startup->presentedViewController());
        })) << "the start-up screen shows neither the login nor an alert";
        auto login = startup->loginViewController();
        ASSERT_TRUE(login) << Person::alertText();
        Person::settle();
        // The last login's store is the user's (as on a device used in that store before); its row comes with the
        // user's refresh, so the start screen offers it without a choice.
        ns::UserDefaults::standard().setObject(ns::Value(demo.store), "LastLoginStore");
        ASSERT_TRUE(Person::checkConnectionOfThisRun());
        login->userNameTextField()->setText("");
        Person::tapAndType(login->userNameTextField(), demo.user);
        Person::tapAndType(login->passwordTextField(), demo.password);
        ASSERT_TRUE(login->loginButton()->isEnabled());
        Person::tapView(login->loginButton());
        auto startScreen = [&] {
            auto nav = login->navigationController();
            return nav ? std::dynamic_pointer_cast<AttendanceStartViewController>(nav->topViewController()) : nullptr;
        };
        ASSERT_TRUE(Person::waitFor([&] { return startScreen() || Person::alert(); })) << "the login did not end";
        Person::settle();
        ASSERT_TRUE(startScreen()) << Person::alertText();
        EXPECT_EQ(startScreen()->iuserCode(), demo.user);
        EXPECT_EQ(startScreen()->storeCode(), demo.store);
    }

    // The program's data folder, the same for every run of one test.
    const std::string dataDir = testsupport::tempDir() + "/container";
    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<ns::Clock> previousClock;
    ui::Application::ExitHandler previousExit;
    int exits = 0;
    std::unique_ptr<devserver::DevServer> central;
};

TEST_F(SessionFlowEndToEndTest, LoginInitialisesTheStoreStartsTheShiftWithAFirstPinAndClosingItWaitsForTheSending) {
    const devserver::DemoLogin demo = pinStoreLogin();
    ASSERT_FALSE(demo.user.empty()) << "the demo data has a PIN store";
    bool scriptEnded = false;
    const int status = start({}, [&] {
        // ---- The login, the initialisation, the attendance start, the first PIN, the main screen ----
        logInUntilTheStartScreen(demo);
        if (HasFatalFailure()) return;
        EXPECT_EQ(calls(devserver::ServerProcedures::kSetupIuserProcedure), 1) << "the user was refreshed";
        EXPECT_EQ(apptest::rawScalar("SELECT count(*) FROM iuser WHERE code = '" + demo.user + "'"), 1);

        auto login = Person::shown<AppStartupViewController>()->loginViewController();
        auto startScreen = std::dynamic_pointer_cast<AttendanceStartViewController>(
            login->navigationController()->topViewController());
        if (!startScreen->doneButton()->isEnabled()) Person::tapView(startScreen->workingDayButton());
        ASSERT_TRUE(startScreen->doneButton()->isEnabled());
        Person::tapView(startScreen->doneButton());
        Person::settle();

        // Starting runs the device's and the store's initialisation, then the store asks for the user's PIN.
        ASSERT_TRUE(Person::waitFor([&] { return Person::pinScreen() || Person::alert(); }))
            << "the initialisation did not end";
        Person::settle();
        auto first = Person::pinScreen();
        ASSERT_TRUE(first) << "the PIN screen did not show; " << Person::alertText();
        EXPECT_GE(apptest::rawScalar("SELECT count(*) FROM store"), 4) << "the store's module rows were initialised";
        EXPECT_GE(apptest::rawScalar("SELECT count(*) FROM iuser_pin_policy"), 1);
        EXPECT_GE(apptest::rawScalar("SELECT count(*) FROM item"), 1);
        EXPECT_EQ(first->pinVCType(), PinSecurityViewController::kModeNewPin);
        Person::tapDigits(*first, kPin);
        Person::settle();
        auto confirm = Person::pinScreen();
        ASSERT_TRUE(confirm);
        ASSERT_NE(confirm, first);
        EXPECT_EQ(confirm->pinVCType(), PinSecurityViewController::kModeConfirmPin);
        Person::tapDigits(*confirm, kPin);
        Person::settle();
        Person::settle();
        auto main = std::dynamic_pointer_cast<AppMainViewController>(Person::window()->rootViewController());
        ASSERT_TRUE(main) << "the main screen is not the window's root; " << Person::alertText();
        EXPECT_EQ(attendancesOf(demo.user, false), 1);

        // ---- The user bar's users button opens the logged-in users screen, which closes the only attendance ----
        auto bar = main->getMenuUserBarButtonItemView();
        ASSERT_TRUE(bar) << "the main screen shows the user bar";
        EXPECT_EQ(bar->iuserCode(), demo.user);
        ASSERT_TRUE(bar->userNameLabel());
        EXPECT_FALSE(bar->userNameLabel()->text().empty()) << "the bar names the user";
        Person::tapView(bar->userNameLabel());
        Person::settle();
        auto users = Person::shown<LoggedInUsersViewController>();
        ASSERT_TRUE(users) << "the users button opens the logged-in users screen";
        EXPECT_FALSE(users->didOpenedFromUser()) << "a store that demands the PIN opens the locking form";
        std::shared_ptr<LoggedInUsersCollectionViewCell> card;
        for (const auto& cell : users->loggedInUsersCollectionView()->visibleCells()) {
            auto c = std::dynamic_pointer_cast<LoggedInUsersCollectionViewCell>(cell);
            if (c && c->attendance() && c->attendance()->iuser().stringValue() == demo.user) card = c;
        }
        ASSERT_TRUE(card) << "the user's card";
        Person::tapView(card->closeShiftButton());
        Person::settle();
        // The confirmation, and the PIN when the store asks for it, in whichever order they come.
        for (int step = 0; step < 4 && !users->isWaitingForSending(); ++step) {
            if (Person::answerAlert("buttonYes")) continue;
            if (auto pin = Person::pinScreen()) {
                Person::tapDigits(*pin, kPin);
                Person::settle();
                continue;
            }
            Person::settle();
        }
        // The end of the shift starts a pass at once: on a loaded machine it may have sent the attendance before the
        // screen is looked at, and then the wait is over already.
        const bool sentAtOnce =
            !users->isWaitingForSending() &&
            centralText("SELECT count(*) FROM attendance WHERE finish IS NOT NULL AND iuser = '" + demo.user + "'") ==
                "1";
        if (!sentAtOnce) {
            ASSERT_TRUE(users->isWaitingForSending()) << Person::alertText();
            EXPECT_EQ(ZOVProgressHUD::status(), "progressSendingAttendance");
        }
        EXPECT_EQ(attendancesOf(demo.user, true), 1) << "the finish is saved";
        EXPECT_EQ(exits, 0);

        // The synchroniser's passes send the closed attendance; its report ends the wait, the attendance leaves the
        // session and, with nobody left, the program ends after its terminating indicator.
        const std::shared_ptr<SynchroDB>& synchro = SynchroDB::sharedSynchroDB();
        const auto ended = [] { return ScriptedHost::current && ScriptedHost::current->exitStatus().has_value(); };
        for (int pass = 0; pass < 12 && !ended(); ++pass) {
            synchro->waitWhileExecuting();
            clock->advance(31);
            synchro->runSynchronizer();
            // A pass that the end of the shift started at once may hold the synchroniser, and the call above then
            // returns at once: its report is waited for on the real clock before the manual one moves on again (the
            // wait gives up after a minute of the manual clock, which would end it without the sending).
            Person::waitFor([&] { return !users->isWaitingForSending(); }, 10);
            Person::settle(4);
        }
        EXPECT_FALSE(users->isWaitingForSending());
        EXPECT_EQ(GlobalsDelegateObject::currentAttendance(), nullptr) << "nobody is left in the session";
        EXPECT_TRUE(ended()) << "the program did not end";
        EXPECT_EQ(centralText("SELECT count(*) FROM attendance WHERE finish IS NOT NULL AND iuser = '" + demo.user +
                              "'"),
                  "1")
            << "the central database holds the finished attendance";

        scriptEnded = true;
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(scriptEnded);
}

// A program ended while a user of a PIN store was working resumes that attendance at the next start, and the
// main screen comes up behind the locking logged-in users screen: the PIN is asked before anyone works.
TEST_F(SessionFlowEndToEndTest, AResumedPinStoreAttendanceAsksForThePinBeforeAnyoneWorks) {
    const devserver::DemoLogin demo = pinStoreLogin();
    ASSERT_FALSE(demo.user.empty());
    bool firstEnded = false;
    EXPECT_EQ(start({}, [&] {
                  logInUntilTheStartScreen(demo);
                  if (HasFatalFailure()) return;
                  auto login = Person::shown<AppStartupViewController>()->loginViewController();
                  auto startScreen = std::dynamic_pointer_cast<AttendanceStartViewController>(
                      login->navigationController()->topViewController());
                  if (!startScreen->doneButton()->isEnabled()) Person::tapView(startScreen->workingDayButton());
                  Person::tapView(startScreen->doneButton());
                  ASSERT_TRUE(Person::waitFor([&] { return Person::pinScreen() || Person::alert(); }));
                  Person::settle();
                  for (int entry = 0; entry < 2; ++entry) {
                      auto pin = Person::pinScreen();
                      ASSERT_TRUE(pin) << Person::alertText();
                      Person::tapDigits(*pin, kPin);
                      Person::settle();
                  }
                  Person::settle();
                  ASSERT_TRUE(std::dynamic_pointer_cast<AppMainViewController>(Person::window()->rootViewController()));
                  firstEnded = true;
              }),
              0);
    ASSERT_TRUE(firstEnded);
    ASSERT_EQ(attendancesOf(demo.user, false), 1) << "the attendance stays open";
    // The program ends without closing it.
    const std::shared_ptr<SynchroDB>& synchro = SynchroDB::sharedSynchroDB();
    if (auto timer = synchro->synchroTimer()) timer->invalidate();
    synchro->waitWhileExecuting();
    ZOVProgressHUD::dismiss();
    ns::RunLoop::main().runUntilIdle();
    if (auto window = ui::Application::sharedApplication().keyWindow()) window->setRootViewController(nullptr);
    ns::RunLoop::main().runUntilIdle();
    Globals::sharedSingletonInstance()->setGlobalsDelegate(nullptr);
    ui::Application::sharedApplication().setDelegate(nullptr);

    bool resumed = false;
    EXPECT_EQ(start({}, [&] {
                  ASSERT_TRUE(Person::waitFor([&] {
                      return Person::shown<LoggedInUsersViewController>() != nullptr || Person::alert() != nullptr;
                  }))
                      << "the resumed program shows neither the logged-in users nor an alert";
                  Person::settle();
                  auto main = std::dynamic_pointer_cast<AppMainViewController>(Person::window()->rootViewController());
                  ASSERT_TRUE(main) << "the main screen is the window's root";
                  auto users = Person::shown<LoggedInUsersViewController>();
                  ASSERT_TRUE(users) << "the logged-in users screen locks the main screen; " << Person::alertText();
                  EXPECT_FALSE(users->didOpenedFromUser());
                  auto container = users->topContainerViewController();
                  ASSERT_TRUE(container);
                  EXPECT_FALSE(main->topContainerViewControllerShouldClose(*container)) << "only the PIN opens it";
                  // The main screen behind it shows the user bar with the resumed user, as the program shows it.
                  auto bar = main->getMenuUserBarButtonItemView();
                  ASSERT_TRUE(bar);
                  EXPECT_TRUE(bar->window());
                  EXPECT_EQ(bar->iuserCode(), demo.user);

                  // The user's card asks for the PIN; the right one lets the user work.
                  std::shared_ptr<LoggedInUsersCollectionViewCell> card;
                  for (const auto& cell : users->loggedInUsersCollectionView()->visibleCells()) {
                      auto c = std::dynamic_pointer_cast<LoggedInUsersCollectionViewCell>(cell);
                      if (c && c->attendance() && c->attendance()->iuser().stringValue() == demo.user) card = c;
                  }
                  ASSERT_TRUE(card);
                  Person::tapView(card->userNameLabel());
                  Person::settle();
                  auto pin = Person::pinScreen();
                  ASSERT_TRUE(pin) << "the PIN is asked; " << Person::alertText();
                  Person::tapDigits(*pin, kPin);
                  ASSERT_TRUE(Person::waitFor([&] { return !Person::shown<LoggedInUsersViewController>(); }, 20));
                  Person::settle();
                  EXPECT_FALSE(Person::shown<LoggedInUsersViewController>()) << "the lock is gone";
                  ASSERT_TRUE(GlobalsDelegateObject::currentAttendance());
                  EXPECT_EQ(GlobalsDelegateObject::currentAttendance()->iuser().stringValue(), demo.user);
                  EXPECT_EQ(exits, 0);
                  resumed = true;
              }),
              0);
    EXPECT_TRUE(resumed);
}

TEST_F(SessionFlowEndToEndTest, WithTheIdentityProviderTheUserIsValidatedThenTheLocalChecksGoOn) {
    const devserver::DemoLogin demo = pinStoreLogin();
    ASSERT_FALSE(demo.user.empty());
    bool scriptEnded = false;
    const int status = start({"--identity-provider"}, [&] {
        logInUntilTheStartScreen(demo);
        if (HasFatalFailure()) return;
        std::vector<std::string> paths;
        for (const auto& request : central->identityRequests()) paths.push_back(request.path);
        EXPECT_FALSE(paths.empty()) << "the provider was asked";
        EXPECT_EQ(calls(devserver::ServerProcedures::kSetupIuserProcedure), 1) << "then the user was refreshed";
        EXPECT_EQ(apptest::rawScalar("SELECT count(*) FROM iuser WHERE code = '" + demo.user + "'"), 1);
        scriptEnded = true;
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(scriptEnded);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
