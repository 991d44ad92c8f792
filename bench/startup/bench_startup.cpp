// bench_startup: from a process's start to the login's first frame drawn in the desktop window host, under SDL's
// offscreen driver, against the floor measured in the same run: a bare process that opens the same window and draws
// one frame of it (Cairo, through the same host).
//
//   first: the program on a new data folder (the demo data source's database copied and brought up to date by the
//          start-up screen's scripts, the device identifier made);
//   warm:  the program on a data folder that has started once before.
//
// Each sample is a new process (this program run again with "--child floor|app FOLDER"); the parent times it from
// fork to exit. The child exits as soon as its frame is drawn. Samples of the three kinds alternate, five of each,
// and each figure is the median. The warm ratio is printed against the goal of 3x.
//
//   session: start to the main screen after a login, on a new data folder (a fresh device): the program against the
//            development web service with the demo content (run by this program, outside the child), the demo user's
//            login typed, the device's and the store's initialisation, the PIN chosen, the main screen shown and one
//            frame of it drawn. The settings are the shipped ones (a database connection opened for each use). Its
//            wall time and the child's CPU time (user and system, from the kernel's accounting of the child) are
//            reported, medians of five sessions.
//   idle:    after such a session, the program left alone at its main screen in the window host on the system's
//            clock for 30 s (after 5 s to settle): its CPU time over that stretch, as a share of one core. A fresh
//            device's first download of the central data goes on in the background after the main screen shows
//            (tens of seconds with the demo content); the stretch starts once it is complete, so that it measures
//            the program with nothing to do (the download's time is printed beside). `bench_startup idle` runs it
//            alone.
//
// It never fails for time.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "GeneralClasses/Globals.h"
#include "ProgramSession.h"
#include "SetupClasses/SetupIpad.h"
#include "Synchro/SynchroStatus.h"
#include "host/HostConfiguration.h"
#include "host/WindowHost.h"
#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "shell/AppStart.h"
#include "shell/AppStartHosts.h"
#include "shell/AppStartupViewController.h"
#include "ui/Application.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace {

constexpr int kSamples = 5;
constexpr double kGoal = 3.0;
constexpr double kChildLimitSeconds = 120;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The program's host for a sample: the desktop window host, run until the start-up screen shows its login; one frame
// is then drawn and the process ends.
class FirstFrameHost : public AppStartHost {
public:
    explicit FirstFrameHost(const AppStartOptions& options) : m_host(appstart::hostConfiguration(options.device)) {}
    void showWindow(const std::shared_ptr<ui::Window>& window) override { m_host.showWindow(window); }
    int run() override {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kChildLimitSeconds);
        while (std::chrono::steady_clock::now() < deadline) {
            if (!m_host.processEvents(0.001)) return 1;
            auto window = ui::Application::sharedApplication().keyWindow();
            auto startup =
                window ? std::dynamic_pointer_cast<AppStartupViewController>(window->rootViewController()) : nullptr;
            if (startup && startup->loginViewController() && startup->loginViewController()->isViewLoaded() &&
                startup->loginViewController()->view()->window()) {
                return m_host.renderFrame() ? 0 : 1;
            }
            if (startup && startup->presentedViewController()) return 1;  // a start-up failure
        }
        return 1;
    }

private:
    ui::host::WindowHost m_host;
};

int runFloor() {
    ui::host::WindowHost host(appstart::hostConfiguration(ui::UserInterfaceIdiom::Pad));
    if (!host.open()) return 1;
    auto window = ui::View::create<ui::Window>(ui::Rect(0, 0, 1024, 768));
    host.showWindow(window);
    return host.renderFrame() ? 0 : 1;
}

// The session's child: the login to the main screen, one frame of it drawn.
int runSession(const std::string& folder, const std::string& serverUrl) {
    return bench::ProgramSession::run(folder, serverUrl, [] {
        std::string failure;
        if (!bench::ProgramSession::logInToMainScreen(bench::DemoCentral::demoLogin(), &failure)) {
            std::fprintf(stderr, "bench_startup: %s\n", failure.c_str());
            return 1;
        }
        return bench::ProgramSession::renderFrame() ? 0 : 1;
    });
}

// The idle child: the login to the main screen, then the program left alone; its CPU time over kIdleSeconds is
// written to the file FOLDER.idle.
constexpr double kIdleWarmUpSeconds = 5;
constexpr double kIdleSeconds = 30;
constexpr double kDownloadLimitSeconds = 300;

int runIdle(const std::string& folder, const std::string& serverUrl) {
    return bench::ProgramSession::run(folder, serverUrl, [&folder] {
        std::string failure;
        if (!bench::ProgramSession::logInToMainScreen(bench::DemoCentral::demoLogin(), &failure)) {
            std::fprintf(stderr, "bench_startup: %s\n", failure.c_str());
            return 1;
        }
        // The first download, on the system's clock (the synchroniser's timer must run).
        ns::Clock::setCurrent(nullptr);
        const auto downloadStart = std::chrono::steady_clock::now();
        const std::string pda = Globals::sharedSingletonInstance()->pda();
        if (!ns::RunLoop::main().runUntil(
                [&] { return SetupIpad::isSetupCompletedForKeycode(pda, SynchroStatus::kLogInitial); },
                kDownloadLimitSeconds)) {
            std::fprintf(stderr, "bench_startup: the first download did not end within %.0f s\n",
                         kDownloadLimitSeconds);
            return 1;
        }
        const double download = std::chrono::duration<double>(std::chrono::steady_clock::now() - downloadStart).count();
        const double cpu = bench::ProgramSession::idleCpuSeconds(kIdleWarmUpSeconds, kIdleSeconds);
        if (cpu < 0) return 1;
        FILE* out = std::fopen((folder + ".idle").c_str(), "w");
        if (!out) return 1;
        std::fprintf(out, "%.6f %.3f\n", cpu, download);
        std::fclose(out);
        return 0;
    });
}

int runApp(const std::string& folder) {
    return AppStart::main({"--data", folder, "--demo"}, ORVAN_BUNDLE_DIR,
                          [](const AppStartOptions& options) { return std::make_unique<FirstFrameHost>(options); });
}

// The CPU time (user and system) of the last child sample() waited for.
double g_childCpuSeconds = 0;

// Runs this program again as a child of the kind; its wall time from fork to exit (its CPU time in
// g_childCpuSeconds).
double sample(const char* self, const std::string& kind, const std::string& folder, const std::string& server = "") {
    const auto start = std::chrono::steady_clock::now();
    const std::string log = folder + ".log";
    const pid_t child = fork();
    if (child < 0) bench::die("cannot fork");
    if (child == 0) {
        bench::sendOutputTo(log);
        // The idle program sits in a real window when there is a display (as a person has it): SDL's offscreen
        // driver cannot wait for events and polls.
        if (kind != "idle" || !getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        execl(self, self, "--child", kind.c_str(), folder.c_str(), server.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) bench::die("cannot wait for the " + kind + " child");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    auto secondsOf = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
    g_childCpuSeconds = secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        bench::die("the " + kind + " child failed (status " + std::to_string(status) + "):" + bench::childLog(log));
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    bench::programName() = "bench_startup";
    if (argc == 5 && std::string(argv[1]) == "--child") {
        const std::string kind = argv[2];
        const int status = kind == "floor"     ? runFloor()
                           : kind == "session" ? runSession(argv[3], argv[4])
                           : kind == "idle"    ? runIdle(argv[3], argv[4])
                                               : runApp(argv[3]);
        std::fflush(nullptr);
        _exit(status);  // the measured process ends with its frame
    }

    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("bench_startup_" + std::to_string(getpid()));
    std::filesystem::create_directories(root);
    const std::string warm = (root / "warm").string();
    // `bench_startup idle` measures the idle case alone (e.g. to profile its child).
    const bool idleOnly = argc == 2 && std::string(argv[1]) == "idle";
    if (!idleOnly) sample(argv[0], "app", warm);  // the warm folder's first start

    // The web service for the sessions, its demo content made here, before any timing.
    bench::DemoCentral central((root / "central").string());

    std::vector<double> floor, first, again, session, sessionCpu;
    for (int i = 0; i < kSamples && !idleOnly; ++i) {
        floor.push_back(sample(argv[0], "floor", (root / "floor").string()));
        first.push_back(sample(argv[0], "app", (root / ("first" + std::to_string(i))).string()));
        again.push_back(sample(argv[0], "app", warm));
        session.push_back(
            sample(argv[0], "session", (root / ("session" + std::to_string(i))).string(), central.baseUrl()));
        sessionCpu.push_back(g_childCpuSeconds);
    }

    // Idle at the main screen: one sample (it lasts the measured stretch itself).
    const std::string idleFolder = (root / "idle").string();
    sample(argv[0], "idle", idleFolder, central.baseUrl());
    double idleCpu = -1, download = -1;
    if (FILE* in = std::fopen((idleFolder + ".idle").c_str(), "r")) {
        if (std::fscanf(in, "%lf %lf", &idleCpu, &download) != 2) idleCpu = -1;
        std::fclose(in);
    }
    std::filesystem::remove_all(root);

    if (idleOnly) {
        std::printf(
            "startup: idle at the main screen in the window host (%s): %.2f%% of a core over %.0f s (after the first "
            "download, %.1f s after the main screen)\n",
            getenv("DISPLAY") ? "a window on the display" : "SDL's offscreen driver", 100 * idleCpu / kIdleSeconds,
            kIdleSeconds, download);
        return 0;
    }
    const double f = median(floor), c = median(first), w = median(again);
    std::printf("startup: floor (window and one frame) %.1f ms\n", f * 1000);
    std::printf("startup: first run to the login's first frame %.1f ms (%.2fx the floor)\n", c * 1000, c / f);
    std::printf("startup: warm run to the login's first frame %.1f ms (%.2fx the floor; goal at most %.0fx)\n",
                w * 1000, w / f, kGoal);
    std::printf(
        "startup: start -> main screen after a login, fresh device, shipped (per-use connection): wall %.2f s, CPU "
        "%.2f s (user+sys of the process)\n",
        median(session), median(sessionCpu));
    if (idleCpu >= 0)
        std::printf(
            "startup: idle at the main screen in the window host (%s), shipped (per-use connection): %.2f%% of a core "
            "over %.0f s (CPU %.3f s; goal at most 1%%), after the first download (%.1f s after the main screen)\n",
            getenv("DISPLAY") ? "a window on the display" : "SDL's offscreen driver", 100 * idleCpu / kIdleSeconds,
            kIdleSeconds, idleCpu, download);
    return 0;
}
