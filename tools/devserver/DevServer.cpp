/*
 * Runs an HTTP service on the loopback address that executes SQL sent as JSON on a central
 * database, answers token, identity and maps calls, and can be switched to fail in chosen ways.
 * start() prepares the database, binds the listener, moves the demo content to today and starts a
 * supervisor thread; stop() ends the supervisor, the listener and the database in that order.
 * Handlers take the fault for their scope: status faults replace the answer, and sendBody applies
 * those that delay or spoil a body. A refusal closes the port itself, which the supervisor does on
 * behalf of the request threads.
 */
#include "DevServer.h"

#include <httplib.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "CentralDatabase.h"
#include "ChangeLog.h"
#include "DemoAgenda.h"
#include "DemoCampaigns.h"
#include "DemoMiniCampaigns.h"
#include "DemoShifts.h"
#include "DemoRepeatedCampaigns.h"
#include "DemoToDos.h"
#include "DemoNotifications.h"
#include "DemoPages.h"
#include "DemoRecommendations.h"
#include "ExecuteService.h"
#include "IdentityProvider.h"
#include "RequestLog.h"
#include "ServerHelpers.h"
#include "ServerProcedures.h"
#include "VersionScripts.h"
#include "ns/Crypto.h"
#include "ns/JSON.h"
#include "ns/Log.h"
#include "ns/PropertyList.h"

namespace devserver {

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kHost = "127.0.0.1";
constexpr const char* kJsonType = "application/json; charset=utf-8";
// Not a standard HTTP status. It answers a missing or unknown bearer token as well as the Http998
// fault, so a client sees the same thing in both cases.
constexpr int kExpiredStatus = 998;
constexpr int kUnauthorizedStatus = 401;
// Sent as the LogId of a 401 answer, next to an InsDate of 0 and an empty Statement.
constexpr std::int64_t kSignatureRejected = 100;
constexpr auto kListenWait = std::chrono::seconds(5);  // bound of every wait for the listener to change
constexpr auto kRebindWait = std::chrono::seconds(3);  // how long a port may stay busy after a refusal
constexpr time_t kKeepAliveSeconds = 1;                // also bounds how long stopping waits for idle clients

// JSON has no binary values: data become hexadecimal text.
ns::Value jsonSafe(const ns::Value& value) {
    if (value.isData()) return ns::Value(ns::hexString(value.data()));
    if (value.isDictionary()) {
        ns::Dictionary d;
        // Only the values are converted; the keys stay as they are.
        for (const auto& [k, v] : value.dictionary()) d[k] = jsonSafe(v);
        return ns::Value(std::move(d));
    }
    if (value.isArray()) {
        ns::Array a;
        for (const auto& v : value.array()) a.push_back(jsonSafe(v));
        return ns::Value(std::move(a));
    }
    return value;
}

// Whether a value holds data anywhere (only then is it rebuilt by jsonSafe: an answer of thousands of rows is
// otherwise serialised as it is, without a copy).
bool holdsData(const ns::Value& value) {
    if (value.isData()) return true;
    if (value.isDictionary()) {
        for (const auto& [k, v] : value.dictionary())
            if (holdsData(v)) return true;
        return false;
    }
    if (value.isArray()) {
        for (const auto& v : value.array())
            if (holdsData(v)) return true;
    }
    return false;
}

std::string answer(bool success, ns::Array rows) {
    ns::Dictionary d;
    d[ns::Value("Success")] = ns::Value(success);
    ns::Value data(std::move(rows));
    d[ns::Value("Data")] = holdsData(data) ? jsonSafe(data) : std::move(data);
    // JSON carries only UTF-8: a text column (or a quoted statement) that is not cannot be answered as it is.
    return ns::JSON::serialize(ns::Value(std::move(d)))
        .value_or(R"({"Data":[{"InsDate":2,"LogId":0,"Statement":"The answer holds text that is not UTF-8."}],)"
                  R"("Success":false})");
}

// A failure has the shape of a result with a single row: the code in InsDate, the detail in LogId,
// the text in Statement, and Success false. errorAnswer(0, 100, "") therefore gives one row with
// InsDate 0 and LogId 100.
std::string errorAnswer(std::int64_t code, std::int64_t detail, const std::string& text) {
    ns::Dictionary row;
    row[ns::Value("InsDate")] = ns::Value(static_cast<long long>(code));
    row[ns::Value("LogId")] = ns::Value(static_cast<long long>(detail));
    row[ns::Value("Statement")] = ns::Value(text);
    return answer(false, ns::Array{ns::Value(std::move(row))});
}

// Gathers the differences of all bytes and looks at them only at the end, so the time taken does
// not tell how many leading characters matched. Texts of different length return at once, which
// reveals nothing new: a SHA-256 signature in hexadecimal is always 64 characters.
bool constantTimeEqual(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

ns::Error makeError(const std::string& message) {
    return ns::Error::withDescription(DevServer::kErrorDomain, 0, message);
}

// Today on this machine, "yyyy-MM-dd", as the devices on it read their local dates.
std::string localToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's own struct, where localtime would use a buffer shared between
    // threads.
    localtime_r(&now, &local);
    char buffer[16];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d", &local);
    return buffer;
}

}  // namespace

// The state behind DevServer, shared by the caller's threads, the request threads and the
// supervisor. No method holds one of these five mutexes while it takes another, so they cannot
// block each other through their order; keep it that way when adding a step that needs two of
// them.
struct DevServer::Impl {
    explicit Impl(DevServerOptions o) : options(std::move(o)) {}

    DevServerOptions options;
    ProcedureRegistry registry;
    FaultSwitch faults;
    // Initialised from `options`, which must therefore stay declared above it.
    MapsService maps{options.mapsApiKey};

    std::mutex databaseMutex;  // guards the pointers below (the database locks itself for its work)
    std::unique_ptr<CentralDatabase> database;
    // Works on *database, so it is created after it and released before it. Null means that the
    // service is not started, which handleExecute answers with 503.
    std::unique_ptr<ExecuteService> executor;

    std::mutex tokenMutex;
    // The tokens that authenticate() accepts. They have no expiry and survive stop(), so a token
    // stays usable after a restart of the same object until revokeBearerTokens().
    std::set<std::string> tokens;

    std::mutex identityMutex;
    std::vector<IdentityRequest> identityLog;

    // The listener. listenMutex orders starting and stopping it.
    std::mutex listenMutex;
    // Set exactly while a listener is up; starting and stopping both look at it to see whether
    // there is anything to do.
    std::unique_ptr<httplib::Server> http;
    std::thread listenThread;
    // Keeps its number when the listener stops, because the supervisor binds the same port again
    // after a refusal. It is atomic since port() reads it without a lock.
    std::atomic<int> port{0};

    // The supervisor makes the listener follow the refusal switch.
    std::mutex superMutex;
    std::condition_variable superChanged;
    bool quit{false};
    // What the fault switch asks for, while `listening` is what the supervisor last achieved. The
    // two agree when listening == !refuse.
    bool refuse{false};
    // The end of a timed refusal; empty while a refusal lasts until the switch is set again.
    std::optional<Clock::time_point> refuseUntil;
    bool listening{false};
    std::thread supervisor;

    // --- listener ---

    int startListening(int requestedPort) {
        std::lock_guard lock(listenMutex);
        if (http) return port;
        auto server = std::make_unique<httplib::Server>();
        configure(*server);
        // Lets the port be bound again while connections from before the stop still linger in the
        // TIME_WAIT state.
        server->set_socket_options([](socket_t sock) {
            int yes = 1;
            setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        });
        server->set_keep_alive_timeout(kKeepAliveSeconds);
        // An answer goes out as its header and then its body: with Nagle's rule the body would wait for the
        // client's delayed acknowledgement of the header (some 40 ms on loopback) before it is sent.
        server->set_tcp_nodelay(true);
        int bound = 0;
        // Port 0 leaves the choice to the system, so there is no busy port to wait for and one
        // attempt is enough.
        if (requestedPort == 0) {
            bound = server->bind_to_any_port(kHost);
        } else {
            // After a refusal the port may stay busy for a moment.
            const auto deadline = Clock::now() + kRebindWait;
            bool ok = false;
            // Tries at least once, then every 20 ms until the 3 seconds are over, which is about
            // 150 attempts at most.
            while (!(ok = server->bind_to_port(kHost, requestedPort)) && Clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            bound = ok ? requestedPort : 0;
        }
        // A failed bind_to_any_port gives -1 and the other branch gives 0, hence the test for
        // both. Nothing has been stored yet, so a later call can start afresh.
        if (bound <= 0) return 0;
        // The thread takes the bare pointer because `server` is moved into `http` below. The
        // object itself stays where it is, and stopListening() joins the thread before freeing it.
        httplib::Server* raw = server.get();
        listenThread = std::thread([raw] { raw->listen_after_bind(); });
        // stop() only acts once the accept loop runs: wait for it (connections queue up meanwhile).
        const auto deadline = Clock::now() + kListenWait;
        while (!raw->is_running() && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        http = std::move(server);
        port = bound;
        return bound;
    }

    void stopListening() {
        std::lock_guard lock(listenMutex);
        if (!http) return;
        // The order is fixed: stop() makes listen_after_bind() return, the join waits for that,
        // and only then may the server be freed. The listener waits for its request threads before
        // it returns, so a handler that called this would wait for itself.
        http->stop();
        if (listenThread.joinable()) listenThread.join();
        http.reset();
    }

    // The supervisor's loop: each turn compares what is wanted with what is so and takes one step,
    // then `continue` looks at the flags again, since they may have changed while the lock was
    // released for that step.
    void supervise() {
        std::unique_lock lock(superMutex);
        while (!quit) {
            if (refuse && refuseUntil && Clock::now() >= *refuseUntil) {
                refuse = false;
                refuseUntil.reset();
                // applyFault() sets the switch before it takes superMutex, so another fault may
                // already have replaced the refusal; only a refusal is cleared here.
                if (faults.current().mode == FaultMode::Refuse) faults.clear();
            }
            if (refuse && listening) {
                // The lock must be released: stopListening() waits for running requests, and one
                // of them may be in handleAdmin waiting for this very mutex.
                lock.unlock();
                stopListening();
                lock.lock();
                listening = false;
                superChanged.notify_all();
                continue;
            }
            if (!refuse && !listening) {
                lock.unlock();
                const bool ok = startListening(port) > 0;
                lock.lock();
                listening = ok;
                // Wakes an applyFault() call that waits for the listener to follow.
                superChanged.notify_all();
                // A failed start is tried again after 100 ms, or sooner if the switch changes or
                // the service stops.
                if (!ok) superChanged.wait_for(lock, std::chrono::milliseconds(100));
                continue;
            }
            // Nothing to do for now. A timed refusal ends by itself, so the wait has to end with
            // it; in the other cases a change comes with a notification. Waking early does no
            // harm, since the loop checks the flags again.
            if (refuse && refuseUntil)
                superChanged.wait_until(lock, *refuseUntil);
            else
                superChanged.wait(lock);
        }
    }

    // Sets the switch; with `wait`, returns once the listener follows it (bounded).
    void applyFault(const Fault& fault, bool wait) {
        faults.set(fault);
        std::unique_lock lock(superMutex);
        refuse = fault.mode == FaultMode::Refuse;
        refuseUntil.reset();
        // For a refusal, delayMs is its length: 1500 brings the listener back after a second and a
        // half, and zero or less leaves it closed until the next change.
        if (refuse && fault.delayMs > 0) refuseUntil = Clock::now() + std::chrono::milliseconds(fault.delayMs);
        superChanged.notify_all();
        // Without a supervisor `listening` would not change and the wait would last its full 5
        // seconds. The wish stays recorded, and a supervisor started later follows it.
        if (!wait || !supervisor.joinable()) return;
        superChanged.wait_for(lock, kListenWait, [this] { return quit || listening == !refuse; });
    }

    // --- requests ---

    void configure(httplib::Server& server) {
        server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
            // HEAD is answered here for any path, before routing, because httplib would otherwise
            // pass it to the matching GET handler.
            if (req.method != "HEAD") return httplib::Server::HandlerResponse::Unhandled;
            handleProbe(res);
            return httplib::Server::HandlerResponse::Handled;
        });
        // The leading ".*" accepts any base path in front of the route. The captured word is the
        // kind of call, which handleExecute checks.
        server.Post(R"(.*/api/execute/([A-Za-z]+))",
                    [this](const httplib::Request& req, httplib::Response& res) { handleExecute(req, res); });
        // The identity provider's calls first: ".*/token" below would take its token path too.
        for (const char* path : {IdentityProvider::kTokenPath, IdentityProvider::kAuthnPath})
            server.Post(std::string(".*") + path, [this, path](const httplib::Request& req, httplib::Response& res) {
                handleIdentity(path, req, res);
            });
        for (const auto& [pattern, kind] :
             {std::pair{std::string(".*") + MapsService::kAutocompletePath, "autocomplete"},
              std::pair{std::string(".*") + MapsService::kGeocodePath, "geocode"}})
            server.Get(pattern, [this, kind](const httplib::Request& req, httplib::Response& res) {
                handleMaps(kind, req, res);
            });
        server.Get(R"(.*/token)", [this](const httplib::Request&, httplib::Response& res) { handleToken(res); });
        server.Post(R"(.*/token)", [this](const httplib::Request&, httplib::Response& res) { handleToken(res); });
        // The admin paths are matched without a prefix and their handlers take no fault, so the
        // switch can still be changed while the other routes fail. Only a refusal shuts them out
        // too, as it closes the port.
        server.Post("/admin/faults",
                    [this](const httplib::Request& req, httplib::Response& res) { handleAdmin(req, res); });
        server.Get("/admin/faults", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(faultJson(faults.current()), kJsonType);
        });
        DemoPages::addRoutes(server);
        DemoRecommendations::addRoutes(server);
        if (options.verbose) {
            server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
                ns::NSLog(RequestLog::line(req.method, req.path, res.status, req.body));
            });
        }
    }

    // Answers the statuses that replace the whole request; true when it did.
    static bool answerStatusFault(const Fault& fault, httplib::Response& res) {
        if (fault.mode == FaultMode::Http500) {
            res.status = 500;
            res.set_content("Internal Server Error", "text/plain");
            return true;
        }
        if (fault.mode == FaultMode::Http998) {
            res.status = kExpiredStatus;
            return true;
        }
        return false;
    }

    // Sets the body, spoiled by the fault that applies.
    void sendBody(const Fault& fault, httplib::Response& res, const std::string& body) {
        switch (fault.mode) {
            case FaultMode::Slow:
                faults.sleep(fault.delayMs);
                res.set_content(body, kJsonType);
                return;
            case FaultMode::Malformed:
                // The Content-Length fits the shortened body, so the HTTP exchange is intact and
                // only the JSON is broken: of 101 bytes, 50 are sent and announced.
                res.set_content(body.substr(0, body.size() / 2), kJsonType);
                return;
            case FaultMode::Drop: {
                // The provider runs after the handler has returned, when `body` may be gone, so it
                // holds its own copy. The header announces the full size and half of it follows: a
                // client promised 101 bytes gets 50 and then a closed connection, a transport
                // error and not a parse error.
                auto shared = std::make_shared<std::string>(body);
                res.set_content_provider(shared->size(), kJsonType, [shared](size_t, size_t, httplib::DataSink& sink) {
                    sink.write(shared->data(), shared->size() / 2);
                    return false;  // ends the answer here: the connection is closed
                });
                return;
            }
            // Modes that mean nothing for a body, such as OverQueryLimit outside the maps routes,
            // leave the answer whole.
            default:
                res.set_content(body, kJsonType);
        }
    }

    void handleProbe(httplib::Response& res) {
        const Fault fault = faults.take(FaultScope::Probe, false);
        if (answerStatusFault(fault, res)) return;
        // A probe has no body to pass through sendBody, so the delay is applied here; Malformed
        // and Drop have no effect on it.
        if (fault.mode == FaultMode::Slow) faults.sleep(fault.delayMs);
        res.status = 200;
    }

    void handleMaps(const std::string& kind, const httplib::Request& req, httplib::Response& res) {
        std::map<std::string, std::string> params;
        for (const auto& [name, value] : req.params) params.emplace(name, value);  // the first of a repeated name
        const Fault fault = faults.take(FaultScope::Maps, true);
        if (answerStatusFault(fault, res)) return;
        // The maps service builds this answer itself for the kind of call; it goes out whole, with
        // no further fault applied.
        if (fault.mode == FaultMode::OverQueryLimit) {
            res.set_content(maps.overQueryLimit(kind, params), kJsonType);
            return;
        }
        sendBody(fault, res, maps.answer(kind, params));
    }

    void handleToken(httplib::Response& res) {
        const Fault fault = faults.take(FaultScope::Token, true);
        if (answerStatusFault(fault, res)) return;
        // The token counts as issued from here on, even if sendBody then cuts or drops the answer
        // that carries it.
        const std::string token = issueToken();
        sendBody(fault, res, detail::jsonBody(ns::Value{{"BearerToken", ns::Value(token)}}));
    }

    void handleIdentity(const std::string& path, const httplib::Request& req, httplib::Response& res) {
        {
            // Logged before the fault is taken, so identityRequests() also lists the calls that a
            // fault answered.
            std::lock_guard lock(identityMutex);
            identityLog.push_back({path, req.get_header_value("Content-Type"), req.body});
        }
        // The provider's calls count as token requests for the fault switch.
        const Fault fault = faults.take(FaultScope::Token, true);
        if (answerStatusFault(fault, res)) return;
        IdentityProvider::Answer reply;
        {
            // Held only for the provider's own work: the answer is sent after the block, so a slow
            // fault does not keep other requests from the database.
            std::lock_guard lock(databaseMutex);
            if (!database) {
                res.status = 503;
                return;
            }
            try {
                reply = path == IdentityProvider::kTokenPath ? IdentityProvider::token(*database, req.body)
                                                             : IdentityProvider::authn(*database, req.body);
            } catch (const std::exception& e) {
                // An exception becomes a 500 answer with its text, and sendBody still applies to
                // it.
                reply = {500, ns::Value{{"errorSummary", ns::Value(std::string(e.what()))}}};
            }
        }
        res.status = reply.status;
        sendBody(fault, res, detail::jsonBody(reply.body));
    }

    std::string issueToken() {
        const std::string token = detail::randomToken();
        std::lock_guard lock(tokenMutex);
        tokens.insert(token);
        return token;
    }

    // Whether the request may be run; otherwise the answer is set.
    bool authenticate(const httplib::Request& req, httplib::Response& res) {
        // The options choose one of two schemes for the whole service: a token issued earlier, or
        // a signature over the body. A request that fits only the other scheme is turned down.
        if (options.bearer) {
            static const std::string kScheme = "Bearer ";
            const std::string header = req.get_header_value("Authorization");
            bool known = false;
            // True only when the header starts with the scheme, spelled exactly so with one space;
            // the rest of the header is the token.
            if (header.rfind(kScheme, 0) == 0) {
                std::lock_guard lock(tokenMutex);
                known = tokens.count(header.substr(kScheme.size())) > 0;
            }
            if (!known) res.status = kExpiredStatus;
            return known;
        }
        if (options.hmacKey.empty()) {  // start() refuses this; never run unsigned statements all the same
            res.status = kUnauthorizedStatus;
            res.set_content(errorAnswer(0, kSignatureRejected, ""), kJsonType);
            return false;
        }
        // Signs the bytes of the body exactly as they arrived, so the same JSON with other spacing
        // needs another signature. The comparison is by character, so the case of the hexadecimal
        // digits has to match too.
        const std::string expected = ns::hexString(ns::hmacSha256(options.hmacKey, req.body));
        if (constantTimeEqual(req.get_header_value("APISecret"), expected)) return true;
        res.status = kUnauthorizedStatus;
        res.set_content(errorAnswer(0, kSignatureRejected, ""), kJsonType);
        return false;
    }

    void handleExecute(const httplib::Request& req, httplib::Response& res) {
        // Lives until the handler returns, so it also covers the delay of a slow fault.
        ExecuteService::BusyScope busy;
        const std::string kind = req.matches[1];
        // The route accepts any word of letters, so other kinds end here with 404, before the
        // fault switch is asked.
        if (kind != "query" && kind != "nonquery") {
            res.status = 404;
            return;
        }
        const Fault fault = faults.take(FaultScope::Execute, true);
        if (answerStatusFault(fault, res)) return;
        // Comes before the parsing, so a request that is turned down gets its status whatever its
        // body holds.
        if (!authenticate(req, res)) return;

        const auto body = ns::JSON::parse(req.body);
        // Only "sQuery" is checked; "terminal" is passed to the executor as it came, or as the
        // lookup gives it when it is absent.
        if (!body || !body->isDictionary() || !(*body)["sQuery"].isString()) {
            res.status = 400;
            res.set_content(errorAnswer(ExecuteOutcome::kSqlErrorCode, 0,
                                        "The request body must be a JSON object with the text \"sQuery\"."),
                            kJsonType);
            return;
        }
        ExecuteOutcome outcome;
        {
            // Statements run one request at a time. The lock ends with this block, so turning
            // thousands of rows into JSON, or a slow fault, does not hold up the others.
            std::lock_guard lock(databaseMutex);
            if (!executor) {
                res.status = 503;
                return;
            }
            outcome = executor->run((*body)["sQuery"].string(), (*body)["terminal"], kind == "query");
        }
        const std::string text = outcome.success
                                     ? answer(true, std::move(outcome.rows))
                                     : errorAnswer(outcome.errorCode, outcome.errorDetail, outcome.errorText);
        sendBody(fault, res, text);
    }

    static std::string faultJson(const Fault& fault) {
        return detail::jsonBody(ns::Value{{"mode", ns::Value(Fault::nameOf(fault.mode))},
                                          {"count", ns::Value(fault.count)},
                                          {"delayMs", ns::Value(fault.delayMs)},
                                          {"scope", ns::Value(Fault::nameOf(fault.scope))}});
    }

    void handleAdmin(const httplib::Request& req, httplib::Response& res) {
        const auto body = ns::JSON::parse(req.body);
        std::optional<FaultMode> mode;
        // A scope that is absent or not a text means any; a text that names no scope empties the
        // optional and leads to the 400 below.
        std::optional<FaultScope> scope = FaultScope::Any;
        if (body && body->isDictionary()) {
            mode = Fault::modeNamed((*body)["mode"].stringValue());
            if ((*body)["scope"].isString()) scope = Fault::scopeNamed((*body)["scope"].string());
        }
        if (!mode || !scope) {
            res.status = 400;
            res.set_content(detail::jsonBody(ns::Value{
                                {"error", ns::Value("expected {\"mode\": none|refuse|http500|"
                                                    "http998|malformed|slow|drop|overQueryLimit, \"count\": n, "
                                                    "\"delayMs\": ms, \"scope\": any|execute|"
                                                    "token|probe|maps}")}}),
                            kJsonType);
            return;
        }
        Fault fault;
        // `mode` is set only when the body is an object, so reading `*body` from here on is valid.
        fault.mode = *mode;
        fault.scope = *scope;
        fault.count = static_cast<int>((*body)["count"].integerValue());
        fault.delayMs = static_cast<int>((*body)["delayMs"].integerValue());
        // A refusal without an end would close this route as well, and no request could open the
        // port again; it therefore gets a default length.
        if (fault.mode == FaultMode::Refuse && fault.delayMs <= 0) fault.delayMs = kAdminRefuseMs;
        // Shows the fault as it will apply, with a filled-in delay.
        res.set_content(faultJson(fault), kJsonType);
        // The listener must not be stopped from one of its own request threads: the supervisor does it.
        applyFault(fault, false);
    }
};

DevServer::DevServer(DevServerOptions options) : m_impl(std::make_unique<Impl>(std::move(options))) {}

// A std::thread that is still joinable when destroyed ends the process, so the supervisor and the
// listener have to be joined first.
DevServer::~DevServer() { stop(); }

// Gathers the HMAC keys of every server and address kind listed for the company and data source,
// and succeeds only if they come down to one. Two servers with the same key give a set of one and
// that key is returned; two different keys, or none, give an error, as nothing here could choose
// between them.
std::optional<std::string> DevServer::bundledHmacKey(const std::string& path, const std::string& company,
                                                     const std::string& dataSource, ns::Error* error) {
    ns::Error readError;
    const std::optional<ns::Value> list = ns::PropertyList::readFile(path, &readError);
    if (!list) {
        ns::setError(error, makeError("Cannot read the server list " + path + ": " + readError.localizedDescription()));
        return std::nullopt;
    }
    // company -> server -> data source -> address kind -> {"token": {"type": "HMAC", "key": ...}}
    std::set<std::string> keys;
    const ns::Value& servers = (*list)[company];
    if (servers.isDictionary()) {
        for (const auto& [server, entry] : servers.dictionary()) {
            const ns::Value& addresses = entry[dataSource];
            if (!addresses.isDictionary()) continue;
            for (const auto& [kind, address] : addresses.dictionary()) {
                const ns::Value& token = address["token"];
                // Entries of another token type or with an empty key are passed over and do not
                // count as a second key.
                if (token["type"] == ns::Value("HMAC") && token["key"].isString() && !token["key"].string().empty())
                    keys.insert(token["key"].string());
            }
        }
    }
    if (keys.size() != 1) {
        ns::setError(error, makeError("The server list " + path + " holds " +
                                      (keys.empty() ? std::string("no HMAC key") : std::string("several HMAC keys")) +
                                      " for company " + company + " and data source " + dataSource));
        return std::nullopt;
    }
    return *keys.begin();
}

// Returns the port in use, or 0 with the error set. A failure on the way leaves the object not
// started, so the call can be repeated.
int DevServer::start(int port, ns::Error* error) {
    Impl& d = *m_impl;
    // The port number outlives stop(), so it takes the running supervisor as well to tell that the
    // service is up. The requested port is then ignored.
    if (d.port > 0 && d.supervisor.joinable()) return d.port;
    if (!d.options.bearer && d.options.hmacKey.empty()) {
        ns::setError(error, makeError("An HMAC key is required: the service runs only signed requests"));
        return 0;
    }
    {
        std::lock_guard lock(d.databaseMutex);
        ns::Error openError;
        auto database = CentralDatabase::open(d.options.databasePath, &openError);
        if (!database) {
            ns::setError(error, makeError("Cannot open the central database " + d.options.databasePath + ": " +
                                          openError.domain));
            return 0;
        }
        try {
            // The tables come first, and the triggers are back in place before the database is
            // handed over, so that later changes are recorded. If a step throws, the local
            // `database` is released on return and nothing has been stored in the object.
            ChangeLog::createServerTables(*database);
            ChangeLog::dropTriggers(*database);  // data that version lists add is not sent to devices
            VersionScripts::applyPending(*database, d.options.scriptsDirectory, d.options.company);
            ChangeLog::createTriggers(*database);
            ServerProcedures::registerBuiltIns(d.registry, VersionScripts::procedureNames(d.options.scriptsDirectory));
        } catch (const std::exception& e) {
            ns::setError(error, makeError(e.what()));
            return 0;
        }
        d.database = std::move(database);
        d.executor = std::make_unique<ExecuteService>(*d.database, d.registry);
    }
    d.faults.resetInterrupt();
    // Binding comes before the demo steps because two of them write the address, and with port 0
    // the number is known only now. Requests may arrive from here on; those that need the database
    // wait while the block below holds its lock.
    const int bound = d.startListening(port);
    if (bound <= 0) {
        ns::setError(error, makeError("Cannot listen on " + std::string(kHost) + ":" + std::to_string(port)));
        // Takes back what was stored above, the executor before the database it works on.
        std::lock_guard lock(d.databaseMutex);
        d.executor.reset();
        d.database.reset();
        return 0;
    }
    {
        // The demo notification's link names this service, whose address is known now. A change like any other:
        // the devices that have the notification from an earlier run get the new address with their next fetch.
        std::lock_guard lock(d.databaseMutex);
        // Each demo step has a try of its own, so that missing tables in one do not keep the next
        // from running, nor the service from starting.
        try {
            DemoNotifications::pointLinksAt(*d.database, "http://" + std::string(kHost) + ":" + std::to_string(bound));
        } catch (const std::exception&) {
            // No notifications in this central database.
        }
        // The recommendation products' photos are served here too.
        try {
            DemoRecommendations::pointPhotosAt(*d.database,
                                               "http://" + std::string(kHost) + ":" + std::to_string(bound));
        } catch (const std::exception&) {
            // No recommendation catalogue in this central database.
        }
        // The demo agenda's days stand around the day the service starts, also a change like any other.
        try {
            DemoAgenda::placeAround(*d.database, localToday());
        } catch (const std::exception&) {
            // No agenda tables in this central database.
        }
        // The demo campaigns are active around that day too, and their transactions registered on it.
        try {
            DemoCampaigns::placeAround(*d.database, localToday());
        } catch (const std::exception&) {
            // No campaign tables in this central database.
        }
        // The mini-campaigns a store starts on the spot likewise.
        try {
            DemoMiniCampaigns::placeAround(*d.database, localToday());
        } catch (const std::exception&) {
            // No campaign tables in this central database.
        }
        // The second store's to-dos and shifts likewise.
        try {
            DemoToDos::placeAround(*d.database, localToday());
        } catch (const std::exception&) {
            // No to-do tables in this central database.
        }
        try {
            // Apart from the to-dos, since a database may have the tables of one and not of the
            // other.
            DemoShifts::placeAround(*d.database, localToday());
        } catch (const std::exception&) {
            // No shift tables in this central database.
        }
        // The repeated campaigns' calls likewise.
        try {
            DemoRepeatedCampaigns::placeAround(*d.database, localToday());
        } catch (const std::exception&) {
            // No campaign tables in this central database.
        }
    }
    {
        std::lock_guard lock(d.superMutex);
        d.quit = false;
        // Set before the thread exists, so that its first turn finds the listener up. `refuse` is
        // left alone: a refusal set before start() takes effect as soon as the supervisor runs.
        d.listening = true;
    }
    d.supervisor = std::thread([&d] { d.supervise(); });
    return bound;
}

// Also works when the service was never started or has already stopped, since each step checks
// whether there is anything to end.
void DevServer::stop() {
    Impl& d = *m_impl;
    {
        std::lock_guard lock(d.superMutex);
        d.quit = true;
    }
    d.superChanged.notify_all();
    // Comes before the listener is stopped, because that waits for requests still running, those
    // in faults.sleep() among them.
    d.faults.interrupt();
    // The supervisor goes first: while it ran, it could open the listener again right after it was
    // closed.
    if (d.supervisor.joinable()) d.supervisor.join();
    d.stopListening();
    std::lock_guard lock(d.databaseMutex);
    // By now the listener's threads are done, so no handler is using the executor or the database.
    d.executor.reset();
    d.database.reset();
}

// The last port bound: 0 before the first successful start, and unchanged after stop().
int DevServer::port() const { return m_impl->port; }

std::string DevServer::baseUrl() const { return "http://" + std::string(kHost) + ":" + std::to_string(port()); }

ProcedureRegistry& DevServer::procedures() { return m_impl->registry; }

namespace {

// Runs a body on the central database under its lock; NO with the error when the service is not started or the
// body raised.
bool onCentralDatabase(std::mutex& mutex, const std::unique_ptr<CentralDatabase>& database, ns::Error* error,
                       const std::function<void(CentralDatabase&)>& body) {
    // Held while the body runs. The mutex is not recursive, so a body must not call a DevServer
    // method that takes it again, such as queryCentral.
    std::lock_guard lock(mutex);
    CentralDatabase* db = database.get();
    if (!db) {
        ns::setError(error, makeError("The service is not started."));
        return false;
    }
    try {
        body(*db);
        return true;
    } catch (const std::exception& e) {
        ns::setError(error, makeError(e.what()));
        return false;
    }
}

}  // namespace

bool DevServer::executeCentral(const std::string& sql, ns::Error* error) {
    return onCentralDatabase(m_impl->databaseMutex, m_impl->database, error, [&](CentralDatabase& db) {
        db.transaction([&] {
            // The change is marked as coming from no terminal, within the same transaction and
            // before the SQL runs.
            ChangeLog::setTerminal(db, ns::Value::null());
            db.execute(sql);
        });
    });
}

std::optional<ns::Array> DevServer::queryCentral(const std::string& sql, ns::Error* error) {
    std::optional<ns::Array> rows;
    if (!onCentralDatabase(m_impl->databaseMutex, m_impl->database, error,
                           [&](CentralDatabase& db) { rows = db.query(sql).rowDictionaries(); }))
        return std::nullopt;
    return rows;
}

bool DevServer::addModuleTable(const std::string& module, const std::string& table, ns::Error* error) {
    return onCentralDatabase(m_impl->databaseMutex, m_impl->database, error, [&](CentralDatabase& db) {
        // With OR IGNORE, a row that breaks a unique key is skipped and raises no error, so a pair
        // that is already registered can be given again.
        db.query("INSERT OR IGNORE INTO server_module (module, tbname) VALUES (?1, ?2)",
                 {ns::Value(module), ns::Value(table)});
    });
}

std::vector<IdentityRequest> DevServer::identityRequests() {
    std::lock_guard lock(m_impl->identityMutex);
    // Returns a copy made under the lock, so the caller can read it while further requests arrive.
    return m_impl->identityLog;
}

std::vector<ProcedureCall> DevServer::procedureCalls() {
    std::vector<ProcedureCall> out;
    std::lock_guard lock(m_impl->databaseMutex);
    // A service that is not started gives an empty list. A failing query, on the other hand,
    // throws to the caller, since this does not go through onCentralDatabase.
    if (!m_impl->database) return out;
    const auto result = m_impl->database->query(
        "SELECT name, arguments, terminal, call_date FROM server_procedure_call ORDER BY call_id");
    for (const auto& row : result.rows) {
        ProcedureCall call;
        call.name = row[0].string();
        call.terminal = row[2];
        call.callDate = row[3].stringValue();
        // The arguments are stored as a JSON array of pairs: [["store","ST02"]] becomes one
        // argument, "store" with the value "ST02". Text that does not parse leaves the call in the
        // list without arguments.
        if (const auto list = ns::JSON::parse(row[1].stringValue())) {
            for (const auto& pair : list->array()) call.arguments.push_back({pair.at(0).stringValue(), pair.at(1)});
        }
        out.push_back(std::move(call));
    }
    return out;
}

std::string DevServer::issueBearerToken() { return m_impl->issueToken(); }

// Requests with an earlier token are answered with status 998 from now on, until the client
// fetches a new one.
void DevServer::revokeBearerTokens() {
    std::lock_guard lock(m_impl->tokenMutex);
    m_impl->tokens.clear();
}

// Waits up to 5 seconds for the listener to follow, so that after setting a refusal the caller
// normally finds the port closed. The admin route does not wait, as it runs on a request thread.
void DevServer::setFault(const Fault& fault) { m_impl->applyFault(fault, true); }

void DevServer::clearFault() { m_impl->applyFault(Fault(), true); }

MapsService& DevServer::maps() { return m_impl->maps; }

Fault DevServer::fault() const { return m_impl->faults.current(); }

}  // namespace devserver
