// Helpers of the web-service client tests: the server-list fixture bundle, a private copy of it whose server list
// a test rewrites (the ports of the test's servers are only known at run time), the development web service on a
// free port, a small server of canned answers for what the development service never answers (odd statuses and
// bodies), and a bounded wait on the main run loop for work that background queues finish.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "DevServer.h"
#include "GeneralClasses/AuthenticationClass.h"
#include "GeneralClasses/CheckConnection.h"
#include "SetupClasses/ServersPlist.h"
#include "TestContainer.h"
#include "ns/PropertyList.h"
#include "ns/RunLoop.h"
#include "ns/UserDefaults.h"
#include "ns/Value.h"
#include "orm/NEBOrmModel.h"

namespace webtest {

// The fixture's company and main data source.
inline constexpr const char* kCompany = "TESTCO";
inline constexpr const char* kDataSource = "Orvan_V3";

// Points the main bundle at a private copy of tests/fixtures/ServersBundle and answers the copy's folder.
inline std::string useServersBundle() {
    std::string bundle = testsupport::useFixtureCopy("ServersBundle");
    NEBOrmModel::resetDatasourceNameForTesting();
    AuthenticationClass::resetForTesting();
    return bundle;
}

// Replaces the company section of the bundle's server list.
inline void writeCompanySection(const std::string& bundle, const ns::Value& section) {
    testsupport::writePlist(bundle + "/Servers.plist", ns::Value{{kCompany, section}});
}

// A company section with one server "DefaultServer" whose main data source has these url-type entries.
inline ns::Value defaultServerSection(const ns::Value& urlTypes) {
    return ns::Value{{"DefaultServer", ns::Value{{kDataSource, urlTypes}}}};
}

// A url-type entry signed with an HMAC key.
inline ns::Value hmacEntry(const std::string& url1, const std::string& url2, const std::string& key) {
    return ns::Value{{"url1", ns::Value(url1)},
                     {"url2", ns::Value(url2)},
                     {"token", ns::Value{{"type", ns::Value("HMAC")}, {"key", ns::Value(key)}}}};
}

// Pumps the main run loop until the condition holds, for at most `seconds` of real time.
inline bool waitUntil(const std::function<bool()>& condition, double seconds = 20.0) {
    return ns::RunLoop::main().runUntil(condition, seconds);
}

// What the user defaults file holds right now (not what is pending in memory).
inline ns::Value storedOnDisk(const std::string& key) {
    std::optional<ns::Value> stored = ns::PropertyList::readFile(ns::UserDefaults::standard().path());
    return stored ? (*stored)[key] : ns::Value();
}

// Rewrites the server list with one "DefaultServer" of these url-type entries, selects it and empties the address
// cache, the tokens and the checker's results, as the settings screen does after a change of server.
inline void pointClientAt(const std::string& bundle, const ns::Value& urlTypes) {
    writeCompanySection(bundle, defaultServerSection(urlTypes));
    ServersPlist::applySelectedServer("DefaultServer");
    AuthenticationClass::resetUrls();
}

// The checker starts a check when it is created; let that one end so that it cannot touch what a test looks at.
// A checker made earlier in the process, whose results a newly chosen server cleared, is asked for a check here
// as its timer would ask (a test's manual clock stops the timer).
inline const std::shared_ptr<CheckConnection>& settledChecker() {
    const std::shared_ptr<CheckConnection>& checker = CheckConnection::sharedCheckConnection();
    if (!checker->lastCheckConnectionDate()) checker->runCheckConnectionInBackground();
    EXPECT_TRUE(waitUntil([&] { return checker->lastCheckConnectionDate() && !checker->isChecking(); }));
    return checker;
}

// The development web service on a free port of 127.0.0.1, over a central database in a new temporary folder,
// without version lists. The service always checks requests: an empty key outside bearer mode stands for a key
// of its own, for services that are only probed.
inline std::unique_ptr<devserver::DevServer> startDevServer(const std::string& hmacKey, bool bearer = false) {
    devserver::DevServerOptions options;
    options.databasePath = testsupport::tempDir() + "/central.sqlite";
    options.company = kCompany;
    options.hmacKey = hmacKey.empty() && !bearer ? "probe-only-key" : hmacKey;
    options.bearer = bearer;
    auto server = std::make_unique<devserver::DevServer>(options);
    ns::Error error;
    EXPECT_GT(server->start(0, &error), 0) << error.localizedDescription();
    return server;
}

// An address on 127.0.0.1 where nothing listens: the port of a service that was started and stopped again.
inline std::string closedAddress() {
    auto server = startDevServer("");
    std::string address = server->baseUrl();
    server->stop();
    return address;
}

// A server of canned answers on a free port of 127.0.0.1. Each case has a name, used as the first path segment of
// its address ("http://127.0.0.1:<port>/<name>"): the execute API under it and a GET or POST of the address itself
// (a token request) answer the case's status and body; a HEAD probe of the address answers the case's probe
// status (200 unless set). Give an SSL server to serve HTTPS.
class CannedServer {
public:
    struct Answer {
        int status{200};
        std::string body;
    };

    explicit CannedServer(std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>())
        : m_server(std::move(server)) {
        httplib::Server& s = *m_server;
        // The execute API and the token service of a case: its answer.
        auto answerCase = [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(m_mutex);
            ++m_requests[req.matches[1]];
            Answer answer = m_answers[req.matches[1]];
            res.status = answer.status;
            if (!answer.body.empty()) res.set_content(answer.body, "application/json");
        };
        s.Post(R"(/(\w+)/api/execute/(\w+))", answerCase);
        s.Get(R"(/(\w+))", answerCase);
        s.Post(R"(/(\w+))", answerCase);
        s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
            if (req.method != "HEAD") return httplib::Server::HandlerResponse::Unhandled;
            std::string name = req.path.size() > 1 ? req.path.substr(1) : std::string();
            std::lock_guard lock(m_mutex);
            ++m_requests[name];
            auto probe = m_probeStatuses.find(name);
            res.status = probe == m_probeStatuses.end() ? 200 : probe->second;
            return httplib::Server::HandlerResponse::Handled;
        });
        s.set_keep_alive_max_count(1);  // one request per connection: stopping never waits on an idle one
        m_port = s.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server->listen_after_bind(); });
        EXPECT_GT(m_port, 0);
        EXPECT_TRUE(waitUntil([&] { return m_server->is_running(); }, 5.0));
    }
    ~CannedServer() {
        m_server->stop();
        m_thread.join();
    }
    CannedServer(const CannedServer&) = delete;
    CannedServer& operator=(const CannedServer&) = delete;

    void answer(const std::string& name, Answer answer) {
        std::lock_guard lock(m_mutex);
        m_answers[name] = std::move(answer);
    }
    void probeStatus(const std::string& name, int status) {
        std::lock_guard lock(m_mutex);
        m_probeStatuses[name] = status;
    }
    // Requests of any kind that reached a case.
    int requests(const std::string& name) {
        std::lock_guard lock(m_mutex);
        return m_requests[name];
    }
    std::string address(const std::string& name, const std::string& scheme = "http") const {
        return scheme + "://127.0.0.1:" + std::to_string(m_port) + "/" + name;
    }

private:
    std::unique_ptr<httplib::Server> m_server;
    std::mutex m_mutex;
    std::map<std::string, Answer> m_answers;
    std::map<std::string, int> m_probeStatuses;
    std::map<std::string, int> m_requests;
    int m_port{0};
    std::thread m_thread;
};

}  // namespace webtest
