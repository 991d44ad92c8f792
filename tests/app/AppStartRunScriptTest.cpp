// `make run`'s script (scripts/run) with stand-ins for the web service and the application: what it prints, what it
// starts the application with, that it stops the service however the application ends, and that it refuses to
// start without a display.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "TestContainer.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

namespace fs = std::filesystem;

std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeProgram(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
    fs::permissions(path, fs::perms::owner_all);
}

class RunScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testsupport::tempDir();
        // The service: records its arguments and process, says what the real one says, runs until stopped. Like the
        // real one it sets its own handlers for TERM and INT (perl, because a shell script cannot take back a signal
        // that its starter ignores, as a script does for the jobs it starts in the background).
        writeProgram(dir + "/devserver",
                     "#!/usr/bin/perl\n"
                     "open(my $f, '>', '" +
                         dir +
                         "/devserver.pid'); print $f \"$$\\n\"; close($f);\n"
                         "open($f, '>', '" +
                         dir +
                         "/devserver.args'); print $f join(' ', @ARGV), \"\\n\"; close($f);\n"
                         "$SIG{TERM} = sub { exit 0 }; $SIG{INT} = sub { exit 0 };\n"
                         "exit 1 if $ENV{FAKE_SERVER_SILENT};\n"
                         "$| = 1;\n"
                         "print \"demo data generated\\n\";\n"
                         "print \"demo login: user=anna password=pw1 store=S1 check=2\\n\";\n"
                         "print \"demo login: user=bob password=pw2 store=S2 check=0\\n\";\n"
                         "print \"devserver listening on 127.0.0.1:45678\\n\";\n"
                         "select(undef, undef, undef, 0.05) while 1;\n");
        // The application: records its arguments, ends with the status asked; with FAKE_APP_WAIT it says it runs
        // and waits until interrupted, as the real one does until its window closes or Ctrl-C.
        writeProgram(dir + "/app",
                     "#!/usr/bin/env bash\n"
                     "echo \"$@\" > '" +
                         dir +
                         "/app.args'\n"
                         "if [ -n \"${FAKE_APP_WAIT:-}\" ]; then\n"
                         "  trap 'exit 130' INT\n"
                         "  touch '" +
                         dir +
                         "/app.running'\n"
                         "  while :; do sleep 0.05; done\n"
                         "fi\n"
                         "exit ${FAKE_APP_STATUS:-0}\n");
    }

    // Runs the script with the environment settings (NAME=value; "-NAME" removes a variable); answers its status.
    int run(const std::vector<std::string>& settings) {
        std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u DEVICE -u IDP";
        for (const std::string& s : settings) command += s[0] == '-' ? " -u " + s.substr(1) : " '" + s + "'";
        command += " 'ORVAN_DEVSERVER=" + dir + "/devserver' 'ORVAN_APP=" + dir + "/app' 'RUN_DIR=" + dir +
                   "/run' bash '" + std::string(ORVAN_FIXTURES_DIR) + "/../../scripts/run' > '" + dir + "/out' 2>&1";
        const int status = std::system(command.c_str());
        output = readText(dir + "/out");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    bool serverStillRuns() {
        const std::string pid = readText(dir + "/devserver.pid");
        return !pid.empty() && kill(std::stoi(pid), 0) == 0;
    }
    bool printed(const std::string& line) const { return output.find(line + "\n") != std::string::npos; }
    // Whether the forked script (the leader of its own process group) ends within the real time; if it does not,
    // its whole group is killed and reaped, so a test never waits for ever.
    static bool endsWithin(pid_t child, double seconds) {
        int status = 0;
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            if (waitpid(child, &status, WNOHANG) == child) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        kill(-child, SIGKILL);
        waitpid(child, &status, 0);
        return false;
    }

    std::string dir;
    std::string output;
};

}  // namespace

TEST_F(RunScriptTest, StartsTheServiceThenTheApplicationAndStopsTheServiceAtTheEnd) {
    ASSERT_EQ(run({"SDL_VIDEODRIVER=dummy", "DEVICE=phone", "IDP=1"}), 0) << output;
    const std::string server = "http://127.0.0.1:45678";
    EXPECT_TRUE(printed("development web service: " + server + " (log: " + dir + "/run/devserver.log)")) << output;
    EXPECT_TRUE(printed("data folder: " + dir + "/run/data")) << output;
    EXPECT_TRUE(printed("demo data generated")) << output;
    EXPECT_TRUE(printed("demo login: user anna, password pw1, store S1, check 2")) << output;
    EXPECT_TRUE(printed("demo login: user bob, password pw2, store S2, check 0")) << output;
    EXPECT_TRUE(printed("identity provider: on (users are validated at " + server + ")")) << output;
    EXPECT_TRUE(printed("mail account: tablet@demo-store.example (sent mails land in " + dir + "/run/data/Outbox)"))
        << output;
    EXPECT_TRUE(output.ends_with("development web service stopped\n")) << output;
    EXPECT_EQ(readText(dir + "/app.args"),
              "--server " + server + " --data " + dir +
                  "/run/data --device phone --demo --mail-account tablet@demo-store.example --maps-server " + server +
                  " --identity-provider\n");
    EXPECT_EQ(readText(dir + "/devserver.args"), "--port 0 --database " + dir + "/run/devserver.sqlite --demo-data\n");
    EXPECT_FALSE(serverStillRuns());
}

TEST_F(RunScriptTest, TheApplicationsOwnEndAndDefaultsStillStopTheService) {
    struct Case {
        std::vector<std::string> settings;
        int status;
        const char* device;
        const char* provider;
    };
    const Case cases[] = {
        {{"DISPLAY=:99"}, 0, "tablet", "identity provider: off (IDP=1 turns it on)"},
        {{"WAYLAND_DISPLAY=wayland-0", "FAKE_APP_STATUS=3"}, 3, "tablet", "identity provider: off (IDP=1 turns it on)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings[0]);
        fs::remove(dir + "/devserver.pid");
        EXPECT_EQ(run(c.settings), c.status) << output;
        EXPECT_NE(readText(dir + "/app.args")
                      .find(std::string("--device ") + c.device +
                            " --demo --mail-account tablet@demo-store.example --maps-server "),
                  std::string::npos);
        EXPECT_TRUE(printed(c.provider)) << output;
        EXPECT_TRUE(output.ends_with("development web service stopped\n")) << output;
        EXPECT_FALSE(serverStillRuns());
    }
}

TEST_F(RunScriptTest, RefusesToStartWithoutADisplayOrWithBadSettingsAndWhenTheServiceDoesNotStart) {
    struct Case {
        std::vector<std::string> settings;
        const char* says;
        bool serverStarted;
    };
    const Case cases[] = {
        {{}, "make run: no display", false},
        {{"DISPLAY=:0", "DEVICE=watch"}, "make run: DEVICE must be phone or tablet", false},
        {{"DISPLAY=:0", "IDP=yes"}, "make run: IDP must be 0 or 1", false},
        {{"DISPLAY=:0", "FAKE_SERVER_SILENT=1"}, "make run: the development web service did not start", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        fs::remove(dir + "/devserver.pid");
        fs::remove(dir + "/app.args");
        EXPECT_NE(run(c.settings), 0) << output;
        EXPECT_NE(output.find(c.says), std::string::npos) << output;
        EXPECT_EQ(fs::exists(dir + "/devserver.pid"), c.serverStarted);
        EXPECT_FALSE(fs::exists(dir + "/app.args")) << "the application was not started";
        EXPECT_FALSE(serverStillRuns());
    }
}

// Ctrl-C in the terminal interrupts the whole foreground process group (make, the script, the application): the
// service runs in a session of its own, so the script is the one that stops it, and says so.
TEST_F(RunScriptTest, CtrlCInTheTerminalEndsTheApplicationAndTheScriptStopsTheService) {
    const std::string script = std::string(ORVAN_FIXTURES_DIR) + "/../../scripts/run";
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        setpgid(0, 0);
        // A terminal's foreground job takes Ctrl-C whatever this test program was started with: a test program run
        // as a background job inherits interrupts ignored, which a shell cannot trap again.
        signal(SIGINT, SIG_DFL);
        signal(SIGQUIT, SIG_DFL);
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "DEVICE", "IDP"}) unsetenv(name);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("FAKE_APP_WAIT", "1", 1);
        setenv("ORVAN_DEVSERVER", (dir + "/devserver").c_str(), 1);
        setenv("ORVAN_APP", (dir + "/app").c_str(), 1);
        setenv("RUN_DIR", (dir + "/run").c_str(), 1);
        const std::string out = dir + "/out";
        freopen(out.c_str(), "w", stdout);
        dup2(fileno(stdout), 2);
        execl("/bin/bash", "bash", script.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    setpgid(child, child);
    // Real time here: two programs of another process are waited for, not the application's clock.
    for (int i = 0; i < 400 && !fs::exists(dir + "/app.running"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ASSERT_TRUE(fs::exists(dir + "/app.running"));
    ASSERT_TRUE(serverStillRuns());
    kill(-child, SIGINT);
    const bool ended = endsWithin(child, 15);
    output = readText(dir + "/out");
    EXPECT_TRUE(ended) << "Ctrl-C did not end the run within 15 s\n" << output;
    EXPECT_TRUE(output.ends_with("development web service stopped\n")) << output;
    EXPECT_FALSE(serverStillRuns());
    if (serverStillRuns()) kill(std::stoi(readText(dir + "/devserver.pid")), SIGTERM);
}

namespace {

// The processes whose parent is `parent` and whose program is `program` (read from /proc).
std::vector<pid_t> childrenRunning(pid_t parent, const std::string& program) {
    std::vector<pid_t> out;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || !std::all_of(name.begin(), name.end(), ::isdigit)) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // pid (comm) state ppid ...: the name may hold spaces, so read after its closing parenthesis.
        const auto close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 1));
        std::string state;
        pid_t ppid = 0;
        rest >> state >> ppid;
        if (ppid != parent || state == "Z") continue;
        std::error_code linkError;
        if (fs::read_symlink(entry.path() / "exe", linkError).string() == program) out.push_back(std::stoi(name));
    }
    return out;
}

// Whether the process has a handler of its own for the signal (SigCgt of /proc/<pid>/status).
bool catches(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigCgt:", 0) != 0) continue;
        const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
        return (mask >> (signal - 1)) & 1;
    }
    return false;
}

}  // namespace

// The program itself under the script, its window open (SDL's dummy video driver): Ctrl-C, as the terminal sends it to
// the whole foreground process group or as a signal to the program alone, ends the program, and the script stops the
// service; also when `make run` was started in the background of a script, whose shell starts it with SIGINT
// ignored. Real time here: another process's programs are waited for, with bounds.
TEST_F(RunScriptTest, CtrlCEndsTheProgramWhileItsWindowIsOpenAndTheServiceStops) {
    const std::string script = std::string(ORVAN_FIXTURES_DIR) + "/../../scripts/run";
    const std::string program = fs::canonical(ORVAN_APP_PROGRAM).string();
    const struct {
        const char* name;
        bool wholeGroup;
        bool startedIgnoringInterrupts;
    } cases[] = {
        {"group", true, false},
        {"group-background", true, true},
        {"program-background", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool wholeGroup = c.wholeGroup;
        fs::remove(dir + "/devserver.pid");
        const std::string runDir = dir + "/run-" + c.name;
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            setpgid(0, 0);
            // What a non-interactive shell does to a job it starts in the background.
            if (c.startedIgnoringInterrupts) {
                signal(SIGINT, SIG_IGN);
                signal(SIGQUIT, SIG_IGN);
            }
            for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "DEVICE", "IDP"}) unsetenv(name);
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            setenv("ORVAN_DEVSERVER", (dir + "/devserver").c_str(), 1);
            setenv("ORVAN_APP", program.c_str(), 1);
            setenv("RUN_DIR", runDir.c_str(), 1);
            const std::string out = dir + "/out";
            freopen(out.c_str(), "w", stdout);
            dup2(fileno(stdout), 2);
            execl("/bin/bash", "bash", script.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        setpgid(child, child);
        // The program runs once the script has started it and the program has made its library folder (the
        // start-up screen, in the window, then creates the database there).
        std::vector<pid_t> app;
        for (int i = 0; i < 600 && (app.empty() || !fs::exists(runDir + "/data/Library")); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            app = childrenRunning(child, program);
        }
        ASSERT_EQ(app.size(), 1u) << readText(dir + "/out");
        // The window is open once its host catches SIGINT (it turns it into the window's closing); a program that
        // cannot take it never gets there, and is interrupted after the bound all the same.
        for (int i = 0; i < 600 && !catches(app[0], SIGINT); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ASSERT_EQ(waitpid(child, nullptr, WNOHANG), 0) << "the script ended by itself: " << readText(dir + "/out");

        kill(wholeGroup ? -child : app[0], SIGINT);
        const bool ended = endsWithin(child, 15);
        output = readText(dir + "/out");
        EXPECT_TRUE(ended) << "Ctrl-C did not end the run within 15 s\n" << output;
        EXPECT_TRUE(childrenRunning(child, program).empty() && kill(app[0], 0) != 0) << "the program still runs";
        EXPECT_TRUE(output.ends_with("development web service stopped\n")) << output;
        EXPECT_FALSE(serverStillRuns());
        if (serverStillRuns()) kill(std::stoi(readText(dir + "/devserver.pid")), SIGTERM);
        if (kill(app[0], 0) == 0) kill(app[0], SIGKILL);
    }
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
