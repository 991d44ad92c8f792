// The shipped program driven as a store employee uses it, for the benchmarks that time a whole session: the
// development web service with the demo content (as `make run` prepares it), and in a process of its own the program
// started through its start function (AppStart::main) on the demo data source, its login typed and tapped, the store
// and the working day chosen, the PIN chosen when the store asks for one, until the main screen is the window's root.
//
//     bench::DemoCentral central(folder);                      // parent: the service with the demo content
//     ...fork, exec... in the child:
//     bench::ProgramSession::run(dataFolder, serverUrl, [&] {   // the script runs as the host's run
//         std::string failure;
//         if (!bench::ProgramSession::logInToMainScreen(bench::DemoCentral::demoLogin(), &failure)) return 1;
//         ...                                                  // what the benchmark times next
//         return 0;                                            // the program's exit status
//     });
//
// Animations and timers move with a manual clock that the script advances (no real sleeping); background work (the
// login's requests, the store's initialisation, the synchroniser's passes) runs for real, and the waits for it spin
// the main run loop. The settings are the shipped ones: the bundle's GeneralAppSettings.plist, so a database
// connection is opened for each use unless the bundle says otherwise.
//
// Main thread only; one program per process.
#pragma once

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "Categories/NSStringTranslationAdditions.h"
#include "DataPicker/NumPadCollectionViewCell.h"
#include "DataPicker/NumPadViewController.h"
#include "DemoData.h"
#include "DevServer.h"
#include "GeneralClasses/CheckConnection.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "ProgramScreens.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVTextField.h"
#include "host/HostConfiguration.h"
#include "host/WindowHost.h"
#include "ns/Clock.h"
#include "ns/Date.h"
#include "ns/FileManager.h"
#include "ns/PropertyList.h"
#include "ns/RunLoop.h"
#include "ns/Strings.h"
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
#include "ui/TableView.h"
#include "ui/Window.h"

namespace bench {

// The development web service over a central database with the demo content, on a free port of 127.0.0.1, as
// `make run` starts it (the shipped scripts of the demo data source, the bundled server list's key).
class DemoCentral {
public:
    static constexpr const char* kDataSource = "Orvan_V3";

    explicit DemoCentral(const std::string& folder) {
        const std::string resources = ORVAN_RESOURCES_DIR;
        std::filesystem::create_directories(folder);
        const auto info = ns::PropertyList::readFile(ns::appendingPathComponent(resources, "Info.plist"));
        devserver::DevServerOptions options;
        options.databasePath = folder + "/central.sqlite";
        options.scriptsDirectory = resources + "/DatabaseScripts.bundle/" + kDataSource;
        options.company = info ? (*info)["CompanyIdentifier"].stringValue() : "";
        ns::Error error;
        const auto key = devserver::DevServer::bundledHmacKey(ns::appendingPathComponent(resources, "Servers.plist"),
                                                              options.company, kDataSource, &error);
        if (!key) die("no key for the web service: " + error.localizedDescription());
        options.hmacKey = *key;
        devserver::DemoData::Outcome outcome{};
        if (!devserver::DemoData::prepareDatabase(options.databasePath, options.scriptsDirectory, options.company,
                                                  &outcome, &error))
            die("the demo content: " + error.localizedDescription());
        m_server = std::make_unique<devserver::DevServer>(options);
        if (m_server->start(0, &error) == 0) die("the web service did not start: " + error.localizedDescription());
    }
    ~DemoCentral() { m_server->stop(); }
    DemoCentral(const DemoCentral&) = delete;
    DemoCentral& operator=(const DemoCentral&) = delete;

    std::string baseUrl() const { return m_server->baseUrl(); }
    devserver::DevServer& server() { return *m_server; }

    // The demo user a benchmark logs in with: the first demo login of a store that asks for a PIN, so that the
    // session goes through every step a first login can have.
    static devserver::DemoLogin demoLogin() {
        for (const devserver::DemoLogin& login : devserver::DemoData::logins())
            if (login.check == 2) return login;
        return devserver::DemoData::logins().front();
    }

private:
    std::unique_ptr<devserver::DevServer> m_server;
};

class ProgramSession : public programtest::ProgramScreens {
public:
    // The PIN chosen when the store asks for one.
    static constexpr const char* kPin = "2580";
    // A bound of real time for each wait on background work.
    static constexpr double kWaitSeconds = 180;

    // Starts the program on the data folder against the service at `serverUrl` in the desktop window host (the
    // caller sets SDL's offscreen driver), with the manual clock, and runs the script as the host's run. Answers the
    // program's exit status (the script's result when it ran).
    static int run(const std::string& dataFolder, const std::string& serverUrl, const std::function<int()>& script,
                   const std::string& device = "tablet") {
        auto clock = std::make_shared<ns::ManualClock>();
        clock->setNow(ns::Date::now());
        ns::Clock::setCurrent(clock);
        return AppStart::main({"--data", dataFolder, "--device", device, "--server", serverUrl, "--demo"},
                              ORVAN_BUNDLE_DIR, [&](const AppStartOptions& options) {
                                  return std::make_unique<ScriptHost>(options, script);
                              });
    }

    // Run before every step of the script that lets time pass or waits (e.g. to hold back the synchroniser's timer);
    // none by default.
    static std::function<void()>& beforeEachStep() {
        static std::function<void()> hook;
        return hook;
    }
    // Lets `seconds` pass on the manual clock (animations, presentations, timers).
    static void settle(double seconds = 1.0) {
        if (beforeEachStep()) beforeEachStep()();
        ui::EventInjector::wait(seconds);
        pump();
        if (auto w = window()) w->layoutIfNeeded();
    }
    static bool waitFor(const std::function<bool()>& condition, double seconds = kWaitSeconds) {
        const bool met = ns::RunLoop::main().runUntil(
            [&] {
                if (beforeEachStep()) beforeEachStep()();
                return condition();
            },
            seconds);
        pump();
        return met;
    }
    static void tapView(const std::shared_ptr<ui::View>& view) {
        auto w = window();
        if (!view || !w) die("nothing to tap");
        w->layoutIfNeeded();
        const ui::Rect frame = view->convertRectToView(view->bounds(), w.get());
        ui::EventInjector::tap(*w, ui::Point(frame.midX(), frame.midY()));
        pump();
    }
    static void tapAndType(const std::shared_ptr<ui::View>& field, const std::string& text) {
        tapView(field);
        if (!ui::EventInjector::typeText(text)) die("cannot type");
        pump();
    }
    static std::shared_ptr<AppMainViewController> mainScreen() {
        auto w = window();
        return w ? std::dynamic_pointer_cast<AppMainViewController>(w->rootViewController()) : nullptr;
    }

    // The login typed into the start-up screen, the store and the working day chosen, the shift started, the PIN
    // chosen twice when asked; true once the main screen is the window's root, else false with what went wrong.
    static bool logInToMainScreen(const devserver::DemoLogin& demo, std::string* failure) {
        auto fail = [&](const std::string& what) {
            *failure = what + " (" + alertText() + ")";
            return false;
        };
        std::shared_ptr<AppStartupViewController> startup;
        waitFor([&] {
            auto w = window();
            startup = w ? std::dynamic_pointer_cast<AppStartupViewController>(w->rootViewController()) : nullptr;
            return startup && (startup->loginViewController() || startup->presentedViewController());
        });
        auto login = startup ? startup->loginViewController() : nullptr;
        if (!login) return fail("the start-up screen shows no login");
        settle();
        // The connection check of this run's address has its result before the login asks for it.
        const std::shared_ptr<CheckConnection>& checker = CheckConnection::sharedCheckConnection();
        checker->isConnectionEnabledForSynchroUrl();
        waitFor([&] { return checker->lastCheckConnectionDate() && !checker->isChecking(); }, 20);
        login->userNameTextField()->setText("");
        tapAndType(login->userNameTextField(), demo.user);
        tapAndType(login->passwordTextField(), demo.password);
        tapView(login->loginButton());
        auto startScreen = [&]() -> std::shared_ptr<AttendanceStartViewController> {
            auto nav = login->navigationController();
            return nav ? std::dynamic_pointer_cast<AttendanceStartViewController>(nav->topViewController()) : nullptr;
        };
        waitFor([&] { return startScreen() || alert(); });
        settle();
        auto start = startScreen();
        if (!start) return fail("the login did not reach the shift's start");

        if (start->storeCode().empty()) {
            tapView(start->storeTextField());
            settle();
            auto list = storePicker();
            if (!list) return fail("the store field opened no list");
            const ns::Array& rows = list->modelResultsMutableArray();
            auto table = list->modelDataTableView();
            for (std::size_t row = 0; table && row < rows.size(); ++row) {
                auto store = rows[row].objectAs<Store>();
                if (store && store->code() == ns::Value(demo.store)) {
                    const ns::IndexPath path{0, static_cast<std::int64_t>(row)};
                    table->scrollToRow(path, ui::TableViewScrollPosition::Middle, false);
                    window()->layoutIfNeeded();
                    tapView(table->cellForRowAtIndexPath(path));
                    settle();
                }
            }
        }
        if (start->storeCode() != demo.store) return fail("the store was not chosen");
        if (!start->doneButton()->isEnabled()) tapView(start->workingDayButton());
        tapView(start->doneButton());
        settle();
        // The device's and the store's initialisation run; a PIN store then asks for a new PIN, twice.
        waitFor([&] { return mainScreen() || pinScreen() || alert(); });
        settle();
        for (int entry = 0; entry < 2 && !mainScreen(); ++entry) {
            auto pin = pinScreen();
            if (!pin) break;
            tapDigits(*pin, kPin);
            settle();
        }
        settle();
        if (!mainScreen()) return fail("the main screen is not the window's root");
        return true;
    }

    // The host's frame drawn (what the person sees of the main screen).
    static bool renderFrame() { return hostRef() && hostRef()->renderFrame(); }
    // A frame drawn and shown as the host's loop shows it (nothing read back).
    static bool presentFrame() { return hostRef() && hostRef()->presentFrame(); }

    // The program left alone in its window host on the system's clock (timers, the synchroniser and the connection
    // checker run as they do for a person): `warmUp` seconds, then `seconds` measured. Answers the process's CPU
    // time (user and system, every thread) over the measured stretch, or a negative figure without a host.
    static double idleCpuSeconds(double warmUp, double seconds) {
        if (!hostRef()) return -1;
        ns::Clock::setCurrent(nullptr);
        auto runFor = [](double span) {
            const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(span);
            for (auto now = std::chrono::steady_clock::now(); now < end; now = std::chrono::steady_clock::now())
                hostRef()->processEvents(std::min(0.5, std::chrono::duration<double>(end - now).count()));
        };
        auto cpu = [] {
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            auto secondsOf = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
            return secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime);
        };
        runFor(warmUp);
        const double before = cpu();
        runFor(seconds);
        return cpu() - before;
    }

private:
    class ScriptHost : public AppStartHost {
    public:
        ScriptHost(const AppStartOptions& options, std::function<int()> script)
            : m_host(appstart::hostConfiguration(options.device)), m_script(std::move(script)) {
            hostRef() = &m_host;
        }
        ~ScriptHost() override { hostRef() = nullptr; }
        void showWindow(const std::shared_ptr<ui::Window>& window) override { m_host.showWindow(window); }
        int run() override { return m_host.open() ? m_script() : 1; }

    private:
        ui::host::WindowHost m_host;
        std::function<int()> m_script;
    };

    static ui::host::WindowHost*& hostRef() {
        static ui::host::WindowHost* host = nullptr;
        return host;
    }

    static void tapDigits(PinSecurityViewController& screen, const std::string& digits) {
        if (!screen.numpadViewController()) die("the PIN screen has no keypad");
        for (char digit : digits) {
            std::shared_ptr<NumPadCollectionViewCell> key = keypadKey(screen, digit);
            if (!key) die(std::string("the keypad has no key ") + digit);
            tapView(key);
            settle(0.05);
        }
    }
};

}  // namespace bench
