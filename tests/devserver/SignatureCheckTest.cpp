// The service runs only signed requests: the in-process service does not start without a key (outside bearer
// mode), and the program started without --hmac-key checks the key the application signs with, from the bundled
// server list.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "DevServerTestSupport.h"
#include "ns/PropertyList.h"

// The process's environment, handed to the service's program.
extern char** environ;

namespace {
namespace ORVAN_TEST_FILE {

using devserver::DevServer;
using devserver::DevServerOptions;

namespace {

const std::string kRejected = R"({"Data":[{"InsDate":0,"LogId":100,"Statement":""}],"Success":false})";

DevServerOptions optionsIn(const std::string& folder) {
    DevServerOptions options;
    options.databasePath = ns::appendingPathComponent(folder, "central.sqlite");
    options.scriptsDirectory = devtest::scriptsFolder();
    options.company = devtest::kCompany;
    return options;
}

TEST(DevServerSignature, NoKeyOutsideBearerModeDoesNotStart) {
    const std::string folder = testsupport::tempDir();
    DevServer unchecked(optionsIn(folder));
    ns::Error error;
    EXPECT_EQ(unchecked.start(0, &error), 0);
    EXPECT_EQ(error.localizedDescription(), "An HMAC key is required: the service runs only signed requests");

    DevServerOptions bearer = optionsIn(folder);
    bearer.bearer = true;
    DevServer tokens(bearer);
    EXPECT_GT(tokens.start(0, &error), 0) << error.localizedDescription();
}

// A server list of one company with the given HMAC keys, one address kind each, for data source "DS".
std::string serverList(const std::vector<std::string>& keys) {
    ns::Dictionary addresses;
    for (std::size_t i = 0; i < keys.size(); ++i)
        addresses[ns::Value("url_" + std::to_string(i))] =
            ns::Value{{"url1", ns::Value("http://127.0.0.1:8600")},
                      {"token", ns::Value{{"type", ns::Value("HMAC")}, {"key", ns::Value(keys[i])}}}};
    addresses[ns::Value("url_bearer")] =
        ns::Value{{"token", ns::Value{{"type", ns::Value("Bearer")}, {"key", ns::Value("not-an-hmac-key")}}}};
    const std::string path = ns::appendingPathComponent(testsupport::tempDir(), "Servers.plist");
    testsupport::writePlist(
        path, ns::Value{{"CO", ns::Value{{"DefaultServer", ns::Value{{"DS", ns::Value(std::move(addresses))},
                                                                     {"DocumentsPath", ns::Value(true)}}}}}});
    return path;
}

TEST(DevServerSignature, BundledKeyIsTheOneHmacKeyOfTheDataSource) {
    ns::Error error;
    EXPECT_EQ(DevServer::bundledHmacKey(serverList({"k1", "k1"}), "CO", "DS", &error), "k1");

    const struct {
        const char* name;
        std::string path;
        const char* company;
        const char* dataSource;
    } refused[] = {
        {"several keys", serverList({"k1", "k2"}), "CO", "DS"},
        {"no HMAC key", serverList({}), "CO", "DS"},
        {"other company", serverList({"k1"}), "OTHER", "DS"},
        {"other data source", serverList({"k1"}), "CO", "OTHER"},
        {"no file", ns::appendingPathComponent(testsupport::tempDir(), "missing.plist"), "CO", "DS"},
    };
    for (const auto& c : refused) {
        ns::Error why;
        EXPECT_EQ(DevServer::bundledHmacKey(c.path, c.company, c.dataSource, &why), std::nullopt) << c.name;
        EXPECT_FALSE(why.localizedDescription().empty()) << c.name;
    }
}

// The devserver program on a free port, stopped with SIGTERM at the end.
class DevServerProgram {
public:
    explicit DevServerProgram(const std::vector<std::string>& arguments) {
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<std::string> all{DEVSERVER_PROGRAM};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&m_pid, DEVSERVER_PROGRAM, &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        m_output = out[0];
    }
    ~DevServerProgram() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_output >= 0) close(m_output);
    }
    DevServerProgram(const DevServerProgram&) = delete;
    DevServerProgram& operator=(const DevServerProgram&) = delete;

    // The port of its "devserver listening on 127.0.0.1:<port>" line; 0 when it ended or said nothing in time.
    int port() {
        constexpr const char* kListening = "devserver listening on 127.0.0.1:";
        constexpr auto kStartLimit = std::chrono::seconds(60);
        const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
        std::string text;
        while (text.find('\n') == std::string::npos) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd p{m_output, POLLIN, 0};
            if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) return 0;
            char buffer[256];
            const ssize_t n = read(m_output, buffer, sizeof buffer);
            if (n <= 0) return 0;
            text.append(buffer, static_cast<std::size_t>(n));
        }
        if (text.rfind(kListening, 0) != 0) return 0;
        return std::atoi(text.c_str() + std::strlen(kListening));
    }
    // Stops it with SIGTERM; its exit status (-1 when it did not exit normally).
    int stop() {
        if (m_pid <= 0) return -1;
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid{-1};
    int m_output{-1};
};

// The HMAC key the application signs with by default: that of its sync address in the bundled server list, under
// the company of its information list and its default server and data source.
std::string applicationKey() {
    const std::string resources = ORVAN_RESOURCES_DIR;
    const auto info = ns::PropertyList::readFile(ns::appendingPathComponent(resources, "Info.plist"));
    const auto servers = ns::PropertyList::readFile(ns::appendingPathComponent(resources, "Servers.plist"));
    if (!info || !servers) return "";
    return (*servers)[(*info)["CompanyIdentifier"].stringValue()]["DefaultServer"]["Orvan_V3"]["url_synchro"]["token"]
                     ["key"]
                         .stringValue();
}

// As `devserver --port N` is run next to the application: its defaults (the bundled scripts, the company of the
// information list) and no key given.
TEST(DevServerSignature, ProgramWithoutKeyChecksTheApplicationsKey) {
    const std::string key = applicationKey();
    ASSERT_FALSE(key.empty());
    const std::string folder = testsupport::tempDir();
    DevServerProgram program({"--port", "0", "--database", ns::appendingPathComponent(folder, "central.sqlite")});
    const int port = program.port();
    ASSERT_GT(port, 0);

    // synchro_status comes from the bundled scripts of the default data source.
    const std::string body =
        devtest::requestBody("SELECT count(*) AS n FROM synchro_status", ns::Value(devtest::kDevice));
    auto post = [&](const httplib::Headers& headers) {
        return devtest::replyOf(devtest::client(port)->Post("/api/execute/query", headers, body, devtest::kJsonType));
    };
    const devtest::Reply good = post({{"APISecret", devtest::signature(key, body)}});
    EXPECT_EQ(good.body, R"({"Data":[{"n":0}],"Success":true})");
    for (const auto& [name, headers] : std::vector<std::pair<std::string, httplib::Headers>>{
             {"unsigned", {}},
             {"other key", {{"APISecret", devtest::signature(key + "x", body)}}},
             {"other body", {{"APISecret", devtest::signature(key, body + " ")}}}}) {
        const devtest::Reply reply = post(headers);
        EXPECT_EQ(reply.status, 401) << name;
        EXPECT_EQ(reply.body, kRejected) << name;
    }
    EXPECT_EQ(program.stop(), 0);
}

TEST(DevServerSignature, ProgramWithKeyChecksThatKey) {
    const std::string folder = testsupport::tempDir();
    DevServerProgram program({"--port", "0", "--database", ns::appendingPathComponent(folder, "central.sqlite"),
                              "--scripts", devtest::scriptsFolder(), "--hmac-key", "own-key"});
    const int port = program.port();
    ASSERT_GT(port, 0);
    const std::string body = devtest::requestBody("SELECT 1 AS one", ns::Value(devtest::kDevice));
    auto status = [&](const std::string& key) {
        return devtest::replyOf(devtest::client(port)->Post("/api/execute/query",
                                                            {{"APISecret", devtest::signature(key, body)}}, body,
                                                            devtest::kJsonType))
            .status;
    };
    EXPECT_EQ(status("own-key"), 200);
    EXPECT_EQ(status(applicationKey()), 401);
    EXPECT_EQ(program.stop(), 0);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
