// ProgramDriver: the shipped program as a store employee uses it, for tests that start it through its start function
// (AppStart::main) under the offscreen host, against the development web service in the same process, as `make run`
// starts both: the service's central database filled with the demo content, the program on the demo data source with
// the shipped bundle and its menu list.
//
//     programtest::Program program;                        // the web service; the program is not started yet
//     program.start({.device = "phone", .skin = "ZVDark"}, [&] {
//         programtest::Person::logIn(demo);                // typed into the start-up screen's login
//         auto main = programtest::Person::startShift(demo);
//         ...                                              // taps, waits and pictures
//     });
//     program.stop();                                      // the process as it was (also by the destructor)
//
// The script runs on the main thread inside the host's run, which is the program's own loop. Waits for background
// work (the login's requests, the store's initialisation, the synchroniser's passes) spin the main run loop until a
// condition holds, with a bound of real time; animations and timers move with the clock, manual or real, that the
// test chose (Person::settle lets time pass on it).
//
// Threads: main thread only. One program at a time.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "Categories/NSStringTranslationAdditions.h"
#include "DataPicker/NumPadCollectionViewCell.h"
#include "DataPicker/NumPadViewController.h"
#include "DemoData.h"
#include "EditTableViewController/EditTableViewCell.h"
#include "EditTableViewController/EditTableViewController.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "DevServer.h"
#include "GeneralClasses/AuthenticationClass.h"
#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/Globals.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "ProgramScreens.h"
#include "Synchro/SynchroDB.h"
#include "TestContainer.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVTextField.h"
#include "host/OffscreenHost.h"
#include "ns/FileManager.h"
#include "ns/PropertyList.h"
#include "ns/RunLoop.h"
#include "ns/Strings.h"
#include "ns/Timer.h"
#include "ns/UserDefaults.h"
#include "orm/NEBOrmModel.h"
#include "records/Store.h"
#include "shell/AppMainViewController.h"
#include "shell/AppStart.h"
#include "shell/AppStartHosts.h"
#include "shell/AppStartupViewController.h"
#include "shell/AttendanceStartViewController.h"
#include "shell/PinSecurityViewController.h"
#include "shell/UserLoginViewController.h"
#include "ui/AlertController.h"
#include "ui/Application.h"
#include "ui/EventInjector.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"
#include "ui/Window.h"

namespace programtest {

// The data source whose scripts and key the web service takes, as `make run` starts it.
inline constexpr const char* kCentralDataSource = "Orvan_V3";
// The PIN a user of a PIN store chooses on the first start.
inline constexpr const char* kPin = "2580";

// How the program is started.
struct ProgramOptions {
    std::string device{"tablet"};  // "phone" or "tablet"
    std::string skin;              // the user's chosen skin ("ZV", "ZVDark"); empty: the shipped default
    bool demo{true};               // the demo data source, as `make run`
    // Makes the host that runs the script (null: the offscreen host of the device, ScriptedHost).
    std::function<std::unique_ptr<AppStartHost>(const AppStartOptions&, std::function<void()>)> makeHost;
};

// The host of the run: the offscreen host of the device, whose run is the test's script.
class ScriptedHost : public AppStartHost {
public:
    ScriptedHost(const AppStartOptions& options, std::function<void()> script)
        : m_host(appstart::hostConfiguration(options.device)), m_script(std::move(script)) {
        current = this;
    }
    ~ScriptedHost() override { current = nullptr; }
    // The host of the program the test runs.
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
struct Person : ProgramScreens {
    // Lets `seconds` pass on the clock (animations, timers, presentations).
    static void settle(double seconds = 1.0) {
        ui::EventInjector::wait(seconds);
        pump();
        if (auto w = window()) w->layoutIfNeeded();
    }
    // Spins the main loop until the condition holds (background requests), at most `seconds` of real time.
    static bool waitFor(const std::function<bool()>& condition, double seconds = 120.0) {
        const bool met = ns::RunLoop::main().runUntil(condition, seconds);
        pump();
        return met;
    }
    static void tapAt(ui::Point point) {
        auto w = window();
        ASSERT_TRUE(w);
        ui::EventInjector::tap(*w, point);
        pump();
    }
    // The form's row of the column, its section selected and the row scrolled into view (nullptr: not shown).
    static std::shared_ptr<EditTableViewCell> formRowOf(EditTableViewController& form, const char* column) {
        auto item = form.getItemForColumn(column);
        if (!item) return nullptr;
        if (form.selectedSection() != item->section()) {
            form.selectSection(item->section());
            Person::settle();
        }
        auto table = form.getActiveEditTableView();
        if (!table) return nullptr;
        std::optional<ns::IndexPath> path = item->indexPath();
        if (!path) {
            const auto rows = form.getVisibleItemsArrayForSection(item->section());
            for (std::size_t row = 0; row < rows.size(); ++row)
                if (rows[row] == item) path = ns::IndexPath::forRow(static_cast<std::int64_t>(row), 0);
        }
        if (!path) return nullptr;
        table->scrollToRow(*path, ui::TableViewScrollPosition::Middle, false);
        Person::settle(0.3);
        for (const auto& visible : table->visibleCells())
            if (auto edit = std::dynamic_pointer_cast<EditTableViewCell>(visible); edit && edit->editTableViewItem() == item)
                return edit;
        return nullptr;
    }
    // Taps the text field of the form's row and types the text, ending with Return.
    static void typeIntoRow(EditTableViewController& form, const char* column, const std::string& text) {
        auto cell = formRowOf(form, column);
        ASSERT_TRUE(cell) << column << " has no row on screen";
        auto field = cell->editTextField();
        ASSERT_TRUE(field) << column;
        tapView(field);
        ASSERT_TRUE(ui::EventInjector::typeText(text));
        ui::EventInjector::typeText("\n");
        settle(0.3);
    }
    // The scroll view scrolled so that the view stands in its middle, as a person scrolls to a control below the
    // fold, and the view tapped.
    static void scrollToAndTap(ui::ScrollView& scroll, const std::shared_ptr<ui::View>& view) {
        ASSERT_TRUE(view);
        const ui::Rect frame = view->convertRectToView(view->bounds(), &scroll);
        const double visible = scroll.bounds().size.height;
        const double y = frame.origin.y + frame.size.height / 2 - visible / 2;
        scroll.setContentOffset({0, std::max(0.0, std::min(y, scroll.contentSize().height - visible))}, false);
        settle(0.3);
        tapView(view);
        settle(0.3);
    }
    // A finger on the middle of the view pulls it by `dy` points, in small steps, and lets go.
    static void pullView(const std::shared_ptr<ui::View>& view, double dy) {
        auto w = window();
        ASSERT_TRUE(w && view);
        const ui::Rect frame = frameInWindow(view);
        const ui::Point start{frame.midX(), frame.midY()};
        auto touch = ui::EventInjector::touchDown(*w, start);
        constexpr int kSteps = 16;
        for (int step = 1; step <= kSteps; ++step) {
            ui::EventInjector::wait(0.016);
            ui::EventInjector::touchMove(*w, touch, {start.x, start.y + dy * step / kSteps});
            pump();
        }
        ui::EventInjector::touchUp(*w, touch);
        settle();
    }
    static void tapView(const std::shared_ptr<ui::View>& view) {
        ASSERT_TRUE(view);
        const ui::Rect frame = frameInWindow(view);
        tapAt(ui::Point(frame.midX(), frame.midY()));
    }
    static void tapAndType(const std::shared_ptr<ui::View>& field, const std::string& text) {
        tapView(field);
        ASSERT_TRUE(ui::EventInjector::typeText(text));
        pump();
    }
    static bool answerAlert(const std::string& key) {
        auto a = alert();
        if (!a) return false;
        const std::string title = NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(key);
        for (const auto& action : a->actions()) {
            if (action->title().value_or("") == title || action->title().value_or("") == key) {
                a->tapAction(action);
                settle();
                return true;
            }
        }
        return false;
    }
    static void tapDigits(PinSecurityViewController& screen, const std::string& digits) {
        ASSERT_TRUE(screen.numpadViewController());
        for (char digit : digits) {
            std::shared_ptr<NumPadCollectionViewCell> key = keypadKey(screen, digit);
            ASSERT_TRUE(key) << "no key " << digit;
            tapView(key);
            settle(0.05);
        }
    }

    // The connection check of this run's address has a stored result before the login asks for it (an earlier
    // program of the process may have left results of another address). A check the program started may still be
    // running and would store its results after a clear: the results are cleared once it has ended, then read back
    // (a missing one is checked again) until the synchro address is found answering.
    static bool checkConnectionOfThisRun() {
        const std::shared_ptr<CheckConnection>& checker = CheckConnection::sharedCheckConnection();
        if (!waitFor([&] { return !checker->isChecking(); }, 30)) return false;
        checker->clearData();
        return waitFor([&] { return checker->isConnectionEnabledForSynchroUrl(); }, 30);
    }

    // The start-up screen's login, typed and tapped, until the attendance start screen shows (a refusal fails).
    // `shown` runs once the login shows, before anything is typed.
    static std::shared_ptr<AttendanceStartViewController> logIn(const devserver::DemoLogin& demo,
                                                                const std::function<void()>& shown = {}) {
        std::shared_ptr<AppStartupViewController> startup;
        const bool appeared = waitFor([&] {
            auto w = window();
            startup = w ? std::dynamic_pointer_cast<AppStartupViewController>(w->rootViewController()) : nullptr;
            return startup && (startup->loginViewController() || startup->presentedViewController());
        });
        EXPECT_TRUE(appeared) << "the start-up screen shows neither the login nor an alert";
        auto login = startup ? startup->loginViewController() : nullptr;
        EXPECT_TRUE(login) << alertText();
        if (!login) return nullptr;
        settle();
        EXPECT_TRUE(checkConnectionOfThisRun()) << "the web service's address does not answer the connection check";
        if (shown) shown();
        login->userNameTextField()->setText("");
        tapAndType(login->userNameTextField(), demo.user);
        tapAndType(login->passwordTextField(), demo.password);
        EXPECT_TRUE(login->loginButton()->isEnabled());
        tapView(login->loginButton());
        auto startScreen = [&]() -> std::shared_ptr<AttendanceStartViewController> {
            auto nav = login->navigationController();
            return nav ? std::dynamic_pointer_cast<AttendanceStartViewController>(nav->topViewController()) : nullptr;
        };
        EXPECT_TRUE(waitFor([&] { return startScreen() || alert(); })) << "the login did not end";
        settle();
        EXPECT_TRUE(startScreen()) << alertText();
        return startScreen();
    }


    // On the attendance start screen: the demo login's store (picked from the list when the screen asks for it,
    // which `storePicked` reports), a working day, the start; then the PIN chosen twice when the store asks for one;
    // answers the main screen once it is the window's root.
    static std::shared_ptr<AppMainViewController> startShift(
        const std::shared_ptr<AttendanceStartViewController>& start, const devserver::DemoLogin& demo,
        bool* storePicked = nullptr) {
        if (!start) return nullptr;
        if (storePicked) *storePicked = false;
        if (start->storeCode().empty()) {
            if (storePicked) *storePicked = true;
            tapView(start->storeTextField());
            settle();
            auto list = storePicker();
            EXPECT_TRUE(list) << "the store field opens the user's stores";
            if (!list) return nullptr;
            const ns::Array& rows = list->modelResultsMutableArray();
            auto table = list->modelDataTableView();
            for (std::size_t row = 0; table && row < rows.size(); ++row) {
                auto store = rows[row].objectAs<Store>();
                if (store && store->code() == ns::Value(demo.store)) {
                    table->scrollToRow(ns::IndexPath{0, static_cast<std::int64_t>(row)},
                                       ui::TableViewScrollPosition::Middle, false);
                    window()->layoutIfNeeded();
                    tapView(table->cellForRowAtIndexPath(ns::IndexPath{0, static_cast<std::int64_t>(row)}));
                    settle();
                }
            }
        }
        EXPECT_EQ(start->storeCode(), demo.store);
        if (!start->doneButton()->isEnabled()) tapView(start->workingDayButton());
        EXPECT_TRUE(start->doneButton()->isEnabled());
        tapView(start->doneButton());
        settle();
        // The device's and the store's initialisation run; a PIN store then asks for a new PIN, twice.
        auto main = [] { return std::dynamic_pointer_cast<AppMainViewController>(window()->rootViewController()); };
        EXPECT_TRUE(waitFor([&] { return main() || pinScreen() || alert(); })) << "the initialisation did not end";
        settle();
        for (int entry = 0; entry < 2 && !main(); ++entry) {
            auto pin = pinScreen();
            if (!pin) break;
            tapDigits(*pin, kPin);
            settle();
        }
        settle();
        EXPECT_TRUE(main()) << "the main screen is not the window's root; " << alertText();
        return main();
    }
};

// The development web service with the demo content, and the program started against it.
class Program {
public:
    Program() { startCentral(); }
    ~Program() { stop(); }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    devserver::DevServer* central() const { return m_central.get(); }
    // The program's data folder (one per Program).
    const std::string& dataDirectory() const { return m_dataDir; }

    // Starts the program with the options and runs the script as its host's run; answers the exit status.
    int start(const ProgramOptions& options, std::function<void()> script) {
        EXPECT_TRUE(m_central) << "no web service";
        if (!m_central) return -1;
        std::vector<std::string> arguments = {"--data",       m_dataDir,  "--device",
                                              options.device, "--server", m_central->baseUrl()};
        if (options.demo) arguments.push_back("--demo");
        const std::string skin = options.skin;
        return AppStart::main(arguments, ORVAN_BUNDLE_DIR,
                              [&](const AppStartOptions& parsed) -> std::unique_ptr<AppStartHost> {
            // The container is the program's now: the user chose the skin on an earlier run.
            if (!skin.empty()) ns::UserDefaults::standard().setObject(ns::Value(skin), "skin");
            if (options.makeHost) return options.makeHost(parsed, script);
            return std::make_unique<ScriptedHost>(parsed, script);
        });
    }

    // The program closed (below), then the web service stopped.
    void stop() {
        close();
        if (m_central) m_central->stop();
        m_central.reset();
    }

    // The program closed as a person closes it, the web service left running: a later start() is the program
    // started again on the data it kept.
    void close() {
        const std::shared_ptr<SynchroDB>& synchro = SynchroDB::sharedSynchroDB();
        if (auto timer = synchro->synchroTimer()) timer->invalidate();
        // A pass dispatched earlier ends before the database and the service go. The main loop runs meanwhile, and
        // the wait is bounded: a pass that does not end fails the test saying where it stood, never hangs it.
        const bool passEnded = ns::RunLoop::main().runUntil(
            [&] { return !synchro->isPassDispatchedForTesting() && !synchro->isExecuting(); }, 120);
        EXPECT_TRUE(passEnded) << "the synchroniser's pass did not end within 120 s of the program's close (dispatched "
                               << synchro->isPassDispatchedForTesting() << ", executing " << synchro->isExecuting()
                               << ", at \"" << synchro->activeAction() << "\")";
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

    // The first demo login that matches: a store that asks for `check` (0 none, 1 password, 2 PIN), of a user with
    // `stores` stores (0: any number).
    static devserver::DemoLogin demoLogin(int check, std::size_t stores = 0) {
        for (const devserver::DemoLogin& login : devserver::DemoData::logins()) {
            std::size_t count = 0;
            for (const devserver::DemoLogin& other : devserver::DemoData::logins()) count += other.user == login.user;
            if (login.check == check && (stores == 0 || count == stores)) return login;
        }
        return {};
    }

    // A single value of the central database ("(none)" without a row).
    std::string centralText(const std::string& sql) const {
        ns::Error error;
        auto rows = m_central->queryCentral(sql, &error);
        EXPECT_TRUE(rows) << error.localizedDescription();
        if (!rows || rows->empty() || !(*rows)[0].isDictionary()) return "(none)";
        for (const auto& [column, value] : (*rows)[0].dictionary())
            return value.isNull() ? "NULL" : value.description();
        return "(none)";
    }

private:
    // As `make run` starts it: the bundle's key, the demo content in a new central database.
    void startCentral() {
        NEBOrmModel::resetDatasourceNameForTesting();
        const std::string resources = ORVAN_RESOURCES_DIR;
        const auto info = ns::PropertyList::readFile(ns::appendingPathComponent(resources, "Info.plist"));
        devserver::DevServerOptions options;
        options.databasePath = testsupport::tempDir() + "/central.sqlite";
        options.scriptsDirectory = resources + "/DatabaseScripts.bundle/" + kCentralDataSource;
        options.company = info ? (*info)["CompanyIdentifier"].stringValue() : "";
        ns::Error error;
        const auto key = devserver::DevServer::bundledHmacKey(ns::appendingPathComponent(resources, "Servers.plist"),
                                                              options.company, kCentralDataSource, &error);
        ASSERT_TRUE(key) << error.localizedDescription();
        options.hmacKey = *key;
        devserver::DemoData::Outcome outcome{};
        ASSERT_TRUE(devserver::DemoData::prepareDatabase(options.databasePath, options.scriptsDirectory,
                                                         options.company, &outcome, &error))
            << error.localizedDescription();
        m_central = std::make_unique<devserver::DevServer>(options);
        ASSERT_GT(m_central->start(0, &error), 0) << error.localizedDescription();
    }

    const std::string m_dataDir = testsupport::tempDir() + "/container";
    std::unique_ptr<devserver::DevServer> m_central;
};

// A test of the shipped program on each device it is instantiated with ("tablet", "phone"): the program's exit is
// held off while the test runs, and the program stopped after it.
class DeviceProgramTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { previousExit = ui::Application::sharedApplication().setExitHandler([](int) {}); }
    void TearDown() override {
        program.stop();
        ui::Application::sharedApplication().setExitHandler(previousExit);
    }

    Program program;
    std::function<void(int)> previousExit;
};

}  // namespace programtest
