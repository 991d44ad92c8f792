// `make run`'s script (scripts/run) with stand-ins for the web service and the application: what it prints, what it
// starts the application with, that it stops the service however the application ends, and that it refuses to
// start without a display.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TestContainer.h"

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
        // The service: records its arguments and process, says what the real one says, runs until stopped.
        writeProgram(dir + "/devserver",
                     "#!/usr/bin/env bash\n"
                     "echo $$ > '" +
                         dir +
                         "/devserver.pid'\n"
                         "echo \"$@\" > '" +
                         dir +
                         "/devserver.args'\n"
                         "trap 'exit 0' TERM\n"
                         "${FAKE_SERVER_SILENT:+exit 1}\n"
                         "echo 'demo data generated'\n"
                         "echo 'demo login: user=anna password=pw1 store=S1 check=2'\n"
                         "echo 'demo login: user=bob password=pw2 store=S2 check=0'\n"
                         "echo 'devserver listening on 127.0.0.1:45678'\n"
                         "while :; do sleep 0.05; done\n");
        // The application: records its arguments, ends with the status asked.
        writeProgram(dir + "/app",
                     "#!/usr/bin/env bash\n"
                     "echo \"$@\" > '" +
                         dir +
                         "/app.args'\n"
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
    EXPECT_TRUE(output.ends_with("development web service stopped\n")) << output;
    EXPECT_EQ(readText(dir + "/app.args"),
              "--server " + server + " --data " + dir + "/run/data --device phone --demo --identity-provider\n");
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
        EXPECT_NE(readText(dir + "/app.args").find(std::string("--device ") + c.device + " --demo\n"),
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
