// HTTP requests against small servers inside the test, on 127.0.0.1 only.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "SelfSignedCertificate.h"
#include "ns/NotificationCenter.h"
#include "ns/OperationQueue.h"
#include "ns/URLSession.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::URLRequest;
using ns::URLSession;
using ns::URLSessionDataTask;
using ns::URLSessionResult;
using SteadyClock = std::chrono::steady_clock;

namespace {

double secondsSince(SteadyClock::time_point start) {
    return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

// Polls the condition every few milliseconds for at most `seconds`; returns its last answer.
template <class Pred>
bool eventually(Pred pred, double seconds = 5.0) {
    auto deadline = SteadyClock::now() + std::chrono::duration<double>(seconds);
    while (!pred()) {
        if (SteadyClock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

std::string text(const ns::Data& data) { return std::string(data.begin(), data.end()); }
ns::Data bytes(const std::string& s) { return ns::Data(s.begin(), s.end()); }

URLRequest requestFor(const std::string& address) {
    std::optional<ns::URL> url = ns::URL::fromString(address);
    EXPECT_TRUE(url.has_value()) << address;
    return URLRequest(url.value_or(*ns::URL::fromString("http://127.0.0.1/")));
}

// Collects a task's completions (there must be exactly one) and when the first came.
struct Outcome {
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<URLSessionResult> results;
    SteadyClock::time_point at;

    URLSession::Completion completion() {
        return [this](const URLSessionResult& result) {
            std::lock_guard lock(mutex);
            if (results.empty()) at = SteadyClock::now();
            results.push_back(result);
            cv.notify_all();
        };
    }
    // The first result, waiting at most `seconds` for it.
    std::optional<URLSessionResult> wait(double seconds = 5.0) {
        std::unique_lock lock(mutex);
        if (!cv.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return !results.empty(); })) {
            return std::nullopt;
        }
        return results.front();
    }
    std::size_t count() {
        std::lock_guard lock(mutex);
        return results.size();
    }
};

URLSessionResult load(const URLRequest& request,
                      const std::shared_ptr<URLSession>& session = URLSession::sharedSession()) {
    Outcome outcome;
    auto task = session->dataTask(request, outcome.completion());
    task->resume();
    std::optional<URLSessionResult> result = outcome.wait();
    EXPECT_TRUE(result.has_value()) << "no completion for " << request.url().absoluteString();
    return result.value_or(URLSessionResult{});
}

std::int64_t errorCode(const URLSessionResult& result) { return result.error ? result.error->code : 0; }

// The test's web service on 127.0.0.1, on a free port.
//   /echo          any method: "<METHOD>:<body>", with X-Method and the X-Custom / Content-Type fields echoed
//   /status/<n>    answers status n with "status <n>"
//   /slow          answers after 5 s (or when the server stops)
//   /redirect      302 to /echo;  /loop  302 to itself
class TestServer {
public:
    explicit TestServer(std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>())
        : m_server(std::move(server)) {
        httplib::Server& s = *m_server;
        auto echo = [](const httplib::Request& req, httplib::Response& res) {
            res.set_header("X-Method", req.method);
            if (req.has_header("X-Custom")) res.set_header("X-Echo-Custom", req.get_header_value("X-Custom"));
            if (req.has_header("Content-Type")) {
                res.set_header("X-Echo-Content-Type", req.get_header_value("Content-Type"));
            }
            res.set_content(req.method + ":" + req.body, "application/octet-stream");
        };
        s.Get("/echo", echo);
        s.Post("/echo", echo);
        s.Put("/echo", echo);
        s.Patch("/echo", echo);
        s.Delete("/echo", echo);
        s.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("status " + std::string(req.matches[1]), "text/plain");
        });
        s.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            ++slowRequests;
            auto deadline = SteadyClock::now() + std::chrono::seconds(5);
            while (!m_stopping && SteadyClock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            res.set_content("late", "text/plain");
        });
        s.Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/echo"); });
        s.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        s.set_keep_alive_max_count(1);  // one request per connection: stopping never waits on an idle one
        m_port = s.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server->listen_after_bind(); });
        EXPECT_GT(m_port, 0);
        EXPECT_TRUE(eventually([&] { return m_server->is_running(); }));
    }
    ~TestServer() {
        m_stopping = true;
        m_server->stop();
        m_thread.join();
    }

    std::string address(const std::string& path, const std::string& scheme = "http") const {
        return scheme + "://127.0.0.1:" + std::to_string(m_port) + path;
    }

    std::atomic<int> slowRequests{0};

private:
    std::unique_ptr<httplib::Server> m_server;
    std::atomic<bool> m_stopping{false};
    int m_port{0};
    std::thread m_thread;
};

// A listening socket on 127.0.0.1. With a reply, it accepts one connection, reads the request head, writes the
// reply as it is and closes; without, it never accepts (connections complete but are never answered).
class RawServer {
public:
    explicit RawServer(std::optional<std::string> reply) {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof addr;
        EXPECT_EQ(bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        EXPECT_EQ(listen(m_fd, 4), 0);
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &length);
        m_port = ntohs(addr.sin_port);
        if (reply) m_thread = std::thread([this, reply = *reply] { serveOnce(reply); });
    }
    ~RawServer() {
        if (m_thread.joinable()) m_thread.join();
        close(m_fd);
    }
    int port() const { return m_port; }

private:
    void serveOnce(const std::string& reply) {
        pollfd listening{m_fd, POLLIN, 0};
        if (poll(&listening, 1, 5000) != 1) return;
        int client = accept(m_fd, nullptr, nullptr);
        if (client < 0) return;
        std::string head;
        char buffer[1024];
        pollfd reading{client, POLLIN, 0};
        while (head.find("\r\n\r\n") == std::string::npos && poll(&reading, 1, 5000) == 1) {
            ssize_t n = read(client, buffer, sizeof buffer);
            if (n <= 0) break;
            head.append(buffer, static_cast<std::size_t>(n));
        }
        if (!reply.empty()) {
            EXPECT_EQ(write(client, reply.data(), reply.size()), static_cast<ssize_t>(reply.size()));
        }
        close(client);
    }

    int m_fd{-1};
    int m_port{0};
    std::thread m_thread;
};

// A port on 127.0.0.1 with no listener.
int unusedPort() {
    RawServer probe(std::nullopt);
    return probe.port();
}

}  // namespace

TEST(URLRequest, HeaderFieldsIgnoreCaseAndNilRemoves) {
    URLRequest request = requestFor("http://127.0.0.1/x");
    EXPECT_EQ(request.httpMethod(), "GET");
    EXPECT_EQ(request.timeoutInterval(), URLRequest::kDefaultTimeoutInterval);
    request.setValueForHTTPHeaderField("application/json", "Content-Type");
    request.setValueForHTTPHeaderField("text/plain", "content-type");
    EXPECT_EQ(request.valueForHTTPHeaderField("CONTENT-TYPE"), "text/plain");
    ASSERT_EQ(request.allHTTPHeaderFields().size(), 1u);
    EXPECT_EQ(request.allHTTPHeaderFields().begin()->first, "Content-Type");
    request.setValueForHTTPHeaderField(std::nullopt, "Content-type");
    EXPECT_FALSE(request.valueForHTTPHeaderField("Content-Type").has_value());
    EXPECT_TRUE(request.allHTTPHeaderFields().empty());
}

TEST(URLSession, MethodsSendHeadersAndBodyAndGetTheAnswerBackByteForByte) {
    TestServer server;
    std::string binary;
    for (int round = 0; round < 64; ++round) {
        for (int b = 0; b < 256; ++b) binary.push_back(static_cast<char>(b));
    }
    struct Case {
        std::string method;
        std::string body;
    };
    const std::vector<Case> cases = {
        {"GET", ""},    {"POST", binary}, {"POST", ""}, {"PUT", "{\"a\":1}"}, {"PATCH", std::string("p\r\n\0q", 5)},
        {"DELETE", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method + " with " + std::to_string(c.body.size()) + " bytes");
        URLRequest request = requestFor(server.address("/echo"));
        request.setHTTPMethod(c.method);
        request.setHTTPBody(bytes(c.body));
        request.setValueForHTTPHeaderField("value " + c.method, "X-Custom");
        request.setValueForHTTPHeaderField("application/octet-stream", "Content-Type");
        URLSessionResult result = load(request);
        ASSERT_FALSE(result.error.has_value()) << result.error->localizedDescription();
        ASSERT_TRUE(result.response.has_value());
        EXPECT_EQ(result.response->statusCode, 200);
        EXPECT_EQ(result.response->url, request.url());
        EXPECT_EQ(result.response->headers["x-method"], c.method);
        EXPECT_EQ(result.response->headers["x-echo-custom"], "value " + c.method);
        EXPECT_EQ(result.response->headers["x-echo-content-type"], "application/octet-stream");
        EXPECT_TRUE(text(result.data) == c.method + ":" + c.body) << "body differs";
    }
}

TEST(URLSession, HeadReadsNoBody) {
    TestServer server;
    URLRequest request = requestFor(server.address("/echo"));
    request.setHTTPMethod("HEAD");
    URLSessionResult result = load(request);
    ASSERT_FALSE(result.error.has_value());
    ASSERT_TRUE(result.response.has_value());
    EXPECT_EQ(result.response->statusCode, 200);
    EXPECT_EQ(result.response->headers["x-method"], "HEAD");
    EXPECT_TRUE(result.data.empty());
}

TEST(URLSession, StatusCodesAreAnswersNotErrors) {
    TestServer server;
    const std::vector<int> codes = {200, 401, 404, 500, 998};
    // All at once: transfers run side by side.
    std::vector<std::unique_ptr<Outcome>> outcomes;
    std::vector<std::shared_ptr<URLSessionDataTask>> tasks;
    for (int code : codes) {
        outcomes.push_back(std::make_unique<Outcome>());
        tasks.push_back(URLSession::sharedSession()->dataTask(
            requestFor(server.address("/status/" + std::to_string(code))), outcomes.back()->completion()));
        EXPECT_EQ(tasks.back()->state(), URLSessionDataTask::State::suspended);
    }
    for (auto& task : tasks) task->resume();
    for (std::size_t i = 0; i < codes.size(); ++i) {
        SCOPED_TRACE(codes[i]);
        std::optional<URLSessionResult> result = outcomes[i]->wait();
        ASSERT_TRUE(result.has_value());
        EXPECT_FALSE(result->error.has_value());
        ASSERT_TRUE(result->response.has_value());
        EXPECT_EQ(result->response->statusCode, codes[i]);
        EXPECT_EQ(text(result->data), "status " + std::to_string(codes[i]));
        EXPECT_EQ(tasks[i]->state(), URLSessionDataTask::State::completed);
    }
    EXPECT_NE(tasks[0]->taskIdentifier(), tasks[1]->taskIdentifier());
}

TEST(URLSession, RedirectsAreFollowed) {
    TestServer server;
    URLSessionResult result = load(requestFor(server.address("/redirect")));
    ASSERT_FALSE(result.error.has_value());
    ASSERT_TRUE(result.response.has_value());
    EXPECT_EQ(result.response->statusCode, 200);
    EXPECT_EQ(result.response->url.path(), "/echo");
    EXPECT_EQ(text(result.data), "GET:");
}

TEST(URLSession, FailuresCarryThePlatformCodes) {
    TestServer server;
    RawServer truncated(std::string("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n0123456789"));
    RawServer silent(std::string{});  // reads the request, then closes without a word
    struct Case {
        std::string address;
        std::int64_t code;
    };
    const std::vector<Case> cases = {
        {"http://127.0.0.1:" + std::to_string(unusedPort()) + "/", ns::kURLErrorCannotConnectToHost},
        {"http://127.0.0.1:" + std::to_string(truncated.port()) + "/", ns::kURLErrorNetworkConnectionLost},
        {"http://127.0.0.1:" + std::to_string(silent.port()) + "/", ns::kURLErrorNetworkConnectionLost},
        {server.address("/loop"), ns::kURLErrorHTTPTooManyRedirects},
        {"ftp://127.0.0.1/file", ns::kURLErrorUnsupportedURL},
        {"//127.0.0.1/relative", ns::kURLErrorUnsupportedURL},
        {"http:///no-host", ns::kURLErrorBadURL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        URLSessionResult result = load(requestFor(c.address));
        ASSERT_TRUE(result.error.has_value());
        EXPECT_EQ(result.error->domain, ns::kURLErrorDomain);
        EXPECT_EQ(result.error->code, c.code);
        EXPECT_FALSE(result.error->userInfo[ns::Error::kLocalizedDescriptionKey].string().empty());
        EXPECT_EQ(result.error->userInfo["NSErrorFailingURLStringKey"].string(), c.address);
        EXPECT_FALSE(result.response.has_value());
        EXPECT_TRUE(result.data.empty());
    }
}

TEST(URLSession, UntrustedCertificateIsRefused) {
    // A self-signed certificate for 127.0.0.1: not in the system's trust store.
    testsupport::SelfSignedCertificate certificate;
    ASSERT_TRUE(certificate.isValid());
    auto tls = std::make_unique<httplib::SSLServer>(certificate.certificate(), certificate.key());
    ASSERT_TRUE(tls->is_valid());
    TestServer server(std::move(tls));

    URLSessionResult result = load(requestFor(server.address("/echo", "https")));
    ASSERT_TRUE(result.error.has_value());
    EXPECT_EQ(result.error->code, ns::kURLErrorServerCertificateUntrusted);
    EXPECT_FALSE(result.response.has_value());
}

TEST(URLSession, TimeOutBoundsTheWholeRequest) {
    TestServer server;
    URLRequest request = requestFor(server.address("/slow"));
    request.setTimeoutInterval(0.3);
    auto start = SteadyClock::now();
    URLSessionResult result = load(request);
    double elapsed = secondsSince(start);
    ASSERT_TRUE(result.error.has_value());
    EXPECT_EQ(result.error->code, ns::kURLErrorTimedOut);
    EXPECT_GE(elapsed, 0.25);
    EXPECT_LT(elapsed, 2.0);
}

TEST(URLSession, CancelFromAnotherThreadStopsAnInFlightRequestPromptly) {
    TestServer server;
    Outcome outcome;
    auto task = URLSession::sharedSession()->dataTask(requestFor(server.address("/slow")), outcome.completion());
    task->resume();
    EXPECT_EQ(task->state(), URLSessionDataTask::State::running);
    ASSERT_TRUE(eventually([&] { return server.slowRequests.load() == 1; }));

    SteadyClock::time_point cancelledAt;
    std::thread canceller([&] {
        cancelledAt = SteadyClock::now();
        task->cancel();
    });
    canceller.join();
    std::optional<URLSessionResult> result = outcome.wait(2.0);
    ASSERT_TRUE(result.has_value());
    EXPECT_LT(std::chrono::duration<double>(outcome.at - cancelledAt).count(), 0.5);
    ASSERT_TRUE(result->error.has_value());
    EXPECT_EQ(result->error->code, ns::kURLErrorCancelled);
    EXPECT_EQ(task->state(), URLSessionDataTask::State::completed);

    task->cancel();  // completed: nothing happens
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(outcome.count(), 1u);
}

TEST(URLSession, CancelBeforeResumeCompletesWithoutSending) {
    TestServer server;
    Outcome outcome;
    auto task = URLSession::sharedSession()->dataTask(requestFor(server.address("/slow")), outcome.completion());
    task->cancel();
    task->resume();  // too late: nothing is sent
    std::optional<URLSessionResult> result = outcome.wait(2.0);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(errorCode(*result), ns::kURLErrorCancelled);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(server.slowRequests.load(), 0);
    EXPECT_EQ(outcome.count(), 1u);
}

TEST(URLSession, CompletionsWaitForASuspendedDelegateQueue) {
    TestServer server;
    auto queue = std::make_shared<ns::OperationQueue>("test.delegate");
    queue->setSuspended(true);
    auto session = URLSession::create(queue);
    Outcome outcome;
    auto task = session->dataTask(requestFor(server.address("/echo")), outcome.completion());
    task->resume();
    // The answer is in; its completion waits for the queue.
    ASSERT_TRUE(eventually([&] { return task->state() == URLSessionDataTask::State::completed; }));
    EXPECT_FALSE(outcome.wait(0.1).has_value());

    // A synchronous send does not go through the delegate queue.
    URLSessionResult direct = session->sendSynchronous(requestFor(server.address("/status/404")));
    ASSERT_TRUE(direct.response.has_value());
    EXPECT_EQ(direct.response->statusCode, 404);
    EXPECT_EQ(outcome.count(), 0u);

    queue->setSuspended(false);
    std::optional<URLSessionResult> result = outcome.wait();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(text(result->data), "GET:");
}

TEST(URLSession, SendSynchronousReturnsTheOutcome) {
    TestServer server;
    URLRequest post = requestFor(server.address("/echo"));
    post.setHTTPMethod("POST");
    post.setHTTPBody(bytes("{\"sync\":true}"));
    URLSessionResult result = URLSession::sharedSession()->sendSynchronous(post);
    ASSERT_TRUE(result.response.has_value());
    EXPECT_EQ(result.response->statusCode, 200);
    EXPECT_EQ(text(result.data), "POST:{\"sync\":true}");

    URLSessionResult refused = URLSession::sharedSession()->sendSynchronous(
        requestFor("http://127.0.0.1:" + std::to_string(unusedPort()) + "/"));
    EXPECT_EQ(errorCode(refused), ns::kURLErrorCannotConnectToHost);
}

// Requests made one after another to one server go over one kept connection (a synchronisation makes a request per
// packet: a new connection each time would add its set-up to every one), whatever the size of the answers.
TEST(URLSession, ConsecutiveRequestsReuseOneConnection) {
    httplib::Server server;
    std::mutex mutex;
    std::vector<int> clientPorts;
    const std::string large(200000, 'x');
    server.Post("/packet", [&](const httplib::Request& req, httplib::Response& res) {
        {
            std::lock_guard lock(mutex);
            clientPorts.push_back(req.remote_port);
        }
        res.set_content(large, "application/json");
    });
    server.set_keep_alive_timeout(1);
    const int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread listening([&] { server.listen_after_bind(); });
    ASSERT_TRUE(eventually([&] { return server.is_running(); }));
    for (int i = 0; i < 5; ++i) {
        URLRequest post = requestFor("http://127.0.0.1:" + std::to_string(port) + "/packet");
        post.setHTTPMethod("POST");
        post.setHTTPBody(bytes("{\"packet\":" + std::to_string(i) + "}"));
        URLSessionResult result = URLSession::sharedSession()->sendSynchronous(post);
        ASSERT_TRUE(result.response.has_value());
        EXPECT_EQ(result.data.size(), large.size());
    }
    server.stop();
    listening.join();
    ASSERT_EQ(clientPorts.size(), 5u);
    for (int clientPort : clientPorts) EXPECT_EQ(clientPort, clientPorts.front());
}

TEST(URLSession, ProcessExitWithATransferInFlightDoesNotHang) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto start = SteadyClock::now();
    EXPECT_EXIT(
        {
            RawServer unanswered(std::nullopt);
            auto task = URLSession::sharedSession()->dataTask(
                requestFor("http://127.0.0.1:" + std::to_string(unanswered.port()) + "/"), nullptr);
            task->resume();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_LT(secondsSince(start), 5.0);
}

TEST(NetworkReachability, LoopbackCountsAsReachable) { EXPECT_TRUE(ns::NetworkReachability::shared().isReachable()); }

TEST(NetworkReachability, ForcedAnswerPostsWhenItChanges) {
    ns::NetworkReachability& monitor = ns::NetworkReachability::shared();
    std::atomic<int> posts{0};
    ns::ObserverScope observers;
    observers.observe(ns::kReachabilityChangedNotification, {}, [&](const ns::Notification& n) {
        EXPECT_TRUE(n.object.isNil());
        ++posts;
    });
    monitor.startNotifier();
    EXPECT_TRUE(monitor.isNotifying());

    monitor.setForcedReachabilityForTesting(false);
    EXPECT_FALSE(monitor.isReachable());
    EXPECT_EQ(posts.load(), 1);
    monitor.setForcedReachabilityForTesting(false);
    EXPECT_EQ(posts.load(), 1);
    monitor.setForcedReachabilityForTesting(std::nullopt);
    EXPECT_TRUE(monitor.isReachable());
    EXPECT_EQ(posts.load(), 2);
    monitor.setForcedReachabilityForTesting(true);  // same answer as the interfaces give
    EXPECT_EQ(posts.load(), 2);

    monitor.stopNotifier();
    EXPECT_FALSE(monitor.isNotifying());
    monitor.setForcedReachabilityForTesting(std::nullopt);
    EXPECT_EQ(posts.load(), 2);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
