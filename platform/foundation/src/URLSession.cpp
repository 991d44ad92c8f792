// HTTP over libcurl.
//
// One engine thread drives every transfer of the process through a single curl multi handle: connections are kept
// and reused between requests, many transfers run at once without a thread each, and a new task or a cancellation
// wakes the engine at once (curl_multi_wakeup), so a cancelled transfer stops within one turn of its loop.
// Completions never run on the engine thread: they go to the session's delegate queue or to the global queue.
#include "ns/URLSession.h"

#include <curl/curl.h>
#include <ifaddrs.h>
#include <net/if.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

#include "AsciiText.h"
#include "RuntimeSupport.h"
#include "ns/Dispatch.h"
#include "ns/NotificationCenter.h"
#include "ns/OperationQueue.h"

namespace ns {

const char* const kReachabilityChangedNotification = "kNetworkReachabilityChangedNotification";

namespace {

constexpr long kMaxRedirects = 16;
// Longest time-out handed to curl (a day): larger values would only risk overflowing its millisecond count.
constexpr double kMaxTimeoutSeconds = 86400.0;
// How long process exit waits for the engine to leave curl before the TLS library is torn down.
constexpr auto kEngineExitGrace = std::chrono::milliseconds(300);
// How often a watching reachability monitor looks at the interfaces again.
constexpr auto kReachabilityPollInterval = std::chrono::seconds(2);

constexpr const char* kFailingURLStringKey = "NSErrorFailingURLStringKey";
constexpr const char* kDebugDescriptionKey = "NSDebugDescription";

bool hasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

std::string urlErrorDescription(std::int64_t code) {
    switch (code) {
        case kURLErrorCancelled:
            return "The request was cancelled.";
        case kURLErrorBadURL:
            return "The address is not a valid URL.";
        case kURLErrorTimedOut:
            return "The request timed out.";
        case kURLErrorUnsupportedURL:
            return "The address's scheme is not supported.";
        case kURLErrorCannotFindHost:
            return "No server with the address's host name could be found.";
        case kURLErrorCannotConnectToHost:
            return "Could not connect to the server.";
        case kURLErrorNetworkConnectionLost:
            return "The network connection was lost.";
        case kURLErrorHTTPTooManyRedirects:
            return "The server redirected too many times.";
        case kURLErrorBadServerResponse:
            return "The server's answer could not be read.";
        case kURLErrorSecureConnectionFailed:
            return "A secure connection to the server could not be made.";
        case kURLErrorServerCertificateUntrusted:
            return "The server's certificate is not trusted.";
        default:
            return "An unknown network error occurred.";
    }
}

Error urlError(std::int64_t code, const std::string& address, std::string_view detail = {}) {
    Error error = Error::withDescription(kURLErrorDomain, code, urlErrorDescription(code));
    error.userInfo.set(Value(kFailingURLStringKey), Value(address));
    if (!detail.empty()) error.userInfo.set(Value(kDebugDescriptionKey), Value(detail));
    return error;
}

// The error code of a transfer that curl ended with `rc`. The address's scheme was checked before the transfer
// started, so an unsupported protocol during it means an answer that is not HTTP (or a redirect elsewhere).
std::int64_t codeForTransferFailure(CURLcode rc) {
    switch (rc) {
        case CURLE_ABORTED_BY_CALLBACK:
            return kURLErrorCancelled;
        case CURLE_OPERATION_TIMEDOUT:
            return kURLErrorTimedOut;
        case CURLE_URL_MALFORMAT:
            return kURLErrorBadURL;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return kURLErrorCannotFindHost;
        case CURLE_COULDNT_CONNECT:
            return kURLErrorCannotConnectToHost;
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_SEND_FAIL_REWIND:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM:
            return kURLErrorNetworkConnectionLost;
        case CURLE_TOO_MANY_REDIRECTS:
            return kURLErrorHTTPTooManyRedirects;
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_BAD_CONTENT_ENCODING:
            return kURLErrorBadServerResponse;
        case CURLE_PEER_FAILED_VERIFICATION:
            return kURLErrorServerCertificateUntrusted;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_SHUTDOWN_FAILED:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_CLIENTCERT:
        case CURLE_USE_SSL_FAILED:
            return kURLErrorSecureConnectionFailed;
        default:
            return kURLErrorUnknown;
    }
}

bool isLoopbackHost(const std::string& host) {
    return detail::equalsIgnoringAsciiCase(host, "localhost") || host.starts_with("127.") || host == "::1";
}

class DataTask;

// The process's transfer engine. Never destroyed: tasks may be in flight while the process exits.
class Engine {
public:
    static Engine& shared() {
        static Engine* engine = new Engine;
        return *engine;
    }

    // Hands a resumed task to the engine. Once the process is exiting, the task is cancelled instead.
    void add(std::shared_ptr<DataTask> task);

    // Makes the engine look at its tasks again (one was cancelled).
    void wake() { curl_multi_wakeup(m_multi); }

private:
    Engine() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        m_multi = curl_multi_init();
        // Registered after the TLS library set up its own exit handler, so this runs first and the engine has left
        // curl before that library is torn down.
        std::atexit([] { Engine::shared().stop(true); });
        detail::addShutdownWaker([this] { stop(false); });
        detail::startRuntimeThread([this] { run(); });
    }

    void stop(bool waitForLoop) {
        std::unique_lock lock(m_mutex);
        m_stopping = true;
        curl_multi_wakeup(m_multi);
        if (waitForLoop) m_cv.wait_for(lock, kEngineExitGrace, [this] { return m_stopped; });
    }

    void run();
    void startTransfer(const std::shared_ptr<DataTask>& task);
    void endTransfer(CURL* easy, CURLcode rc);
    void release(CURL* easy, DataTask& task);

    CURLM* m_multi{nullptr};
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<std::shared_ptr<DataTask>> m_incoming;
    bool m_stopping{false};
    bool m_stopped{false};
    // Engine thread only.
    std::map<CURL*, std::shared_ptr<DataTask>> m_active;
};

std::atomic<std::uint64_t> g_nextTaskIdentifier{1};

class DataTask final : public URLSessionDataTask, public std::enable_shared_from_this<DataTask> {
public:
    // With deliverInline the completion runs on the thread that learns the outcome (it must be brief); otherwise on
    // the delegate queue, or the global queue when there is none.
    DataTask(URLRequest request, URLSession::Completion completion, std::shared_ptr<OperationQueue> delegateQueue,
             bool deliverInline)
        : m_identifier(g_nextTaskIdentifier++),
          m_request(std::move(request)),
          m_completion(std::move(completion)),
          m_delegateQueue(std::move(delegateQueue)),
          m_deliverInline(deliverInline) {}

    std::uint64_t taskIdentifier() const override { return m_identifier; }

    State state() const override {
        std::lock_guard lock(m_mutex);
        return m_state;
    }

    void setPriority(float priority) override { m_priority.store(priority); }

    void resume() override {
        {
            std::lock_guard lock(m_mutex);
            if (m_state != State::suspended) return;
            m_state = State::running;
        }
        Engine::shared().add(shared_from_this());
    }

    void cancel() override {
        bool wasSuspended = false;
        {
            std::lock_guard lock(m_mutex);
            if (m_state == State::completed || m_state == State::canceling) return;
            wasSuspended = m_state == State::suspended;
            m_state = State::canceling;
        }
        m_cancelRequested.store(true);
        if (wasSuspended) {
            finish(cancelledResult());
        } else {
            Engine::shared().wake();
        }
    }

    const URLRequest& request() const { return m_request; }
    bool cancelRequested() const { return m_cancelRequested.load(); }

    URLSessionResult cancelledResult() const {
        return URLSessionResult{{}, std::nullopt, urlError(kURLErrorCancelled, m_request.url().absoluteString())};
    }

    // Records the outcome and hands it to the completion; only the first call counts.
    void finish(URLSessionResult result) {
        URLSession::Completion completion;
        {
            std::lock_guard lock(m_mutex);
            if (m_finished) return;
            m_finished = true;
            m_state = State::completed;
            completion = std::move(m_completion);
            m_completion = nullptr;
        }
        if (!completion) return;
        if (m_deliverInline) {
            completion(result);
            return;
        }
        auto outcome = std::make_shared<const URLSessionResult>(std::move(result));
        std::function<void()> block = [completion = std::move(completion), outcome] { completion(*outcome); };
        if (m_delegateQueue) {
            m_delegateQueue->addOperation(std::move(block));
        } else {
            dispatchAsync(globalQueue(), std::move(block));
        }
    }

    // The transfer's curl state and what it received; used by the engine thread only.
    curl_slist* headerList{nullptr};
    Data responseBody;
    std::map<std::string, std::string> responseHeaders;
    char errorBuffer[CURL_ERROR_SIZE]{};

private:
    const std::uint64_t m_identifier;
    const URLRequest m_request;
    mutable std::mutex m_mutex;
    State m_state{State::suspended};
    bool m_finished{false};
    URLSession::Completion m_completion;
    const std::shared_ptr<OperationQueue> m_delegateQueue;
    const bool m_deliverInline;
    std::atomic<bool> m_cancelRequested{false};
    std::atomic<float> m_priority{kDefaultPriority};
};

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* task = static_cast<DataTask*>(user);
    std::size_t length = size * count;
    task->responseBody.insert(task->responseBody.end(), data, data + length);
    return length;
}

// Collects the header fields of the last answer: a status line (of a redirect, of an interim "100 Continue", of
// the final answer) starts a new set.
std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* task = static_cast<DataTask*>(user);
    std::size_t length = size * count;
    std::string_view line(data, length);
    if (line.starts_with("HTTP/")) {
        task->responseHeaders.clear();
        return length;
    }
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return length;
    std::string name = detail::asciiLowercased(detail::trimmedAsciiWhitespace(line.substr(0, colon)));
    if (name.empty()) return length;
    std::string value(detail::trimmedAsciiWhitespace(line.substr(colon + 1)));
    auto [it, inserted] = task->responseHeaders.emplace(name, value);
    if (!inserted) it->second += ", " + value;  // repeated fields read as one, comma-separated
    return length;
}

void Engine::add(std::shared_ptr<DataTask> task) {
    {
        std::lock_guard lock(m_mutex);
        if (!m_stopping) {
            m_incoming.push_back(std::move(task));
            task = nullptr;
        }
    }
    if (task) {
        task->finish(task->cancelledResult());
        return;
    }
    curl_multi_wakeup(m_multi);
}

void Engine::run() {
    for (;;) {
        std::vector<std::shared_ptr<DataTask>> incoming;
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping) break;
            incoming.swap(m_incoming);
        }
        for (const auto& task : incoming) startTransfer(task);
        for (auto it = m_active.begin(); it != m_active.end();) {
            if (!it->second->cancelRequested()) {
                ++it;
                continue;
            }
            std::shared_ptr<DataTask> task = std::move(it->second);
            CURL* easy = it->first;
            it = m_active.erase(it);
            release(easy, *task);
            task->finish(task->cancelledResult());
        }
        int running = 0;
        curl_multi_perform(m_multi, &running);
        int pending = 0;
        while (CURLMsg* message = curl_multi_info_read(m_multi, &pending)) {
            if (message->msg != CURLMSG_DONE) continue;
            CURL* easy = message->easy_handle;
            CURLcode rc = message->data.result;
            endTransfer(easy, rc);  // invalidates `message`
        }
        curl_multi_poll(m_multi, nullptr, 0, 1000, nullptr);
    }
    // At exit: transfers still in flight are abandoned, not cleaned up (that could wait on a name lookup).
    std::lock_guard lock(m_mutex);
    m_stopped = true;
    m_cv.notify_all();
}

void Engine::startTransfer(const std::shared_ptr<DataTask>& task) {
    if (task->cancelRequested()) {
        task->finish(task->cancelledResult());
        return;
    }
    const URLRequest& request = task->request();
    const URL& url = request.url();
    const std::string& address = url.absoluteString();
    std::string scheme = detail::asciiLowercased(url.scheme());
    if (scheme != "http" && scheme != "https") {
        task->finish({{}, std::nullopt, urlError(kURLErrorUnsupportedURL, address)});
        return;
    }
    if (url.host().empty()) {
        task->finish({{}, std::nullopt, urlError(kURLErrorBadURL, address)});
        return;
    }
    CURL* easy = curl_easy_init();
    if (!easy) {
        task->finish({{}, std::nullopt, urlError(kURLErrorUnknown, address, "curl_easy_init failed")});
        return;
    }

    CURLcode rc = CURLE_OK;
    auto set = [&](CURLoption option, auto value) {
        if (rc == CURLE_OK) rc = curl_easy_setopt(easy, option, value);
    };
    set(CURLOPT_URL, address.c_str());
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(CURLOPT_NOSIGNAL, 1L);
    // Removing the handle of a cancelled task must not wait for a name lookup still running.
    set(CURLOPT_QUICK_EXIT, 1L);
    set(CURLOPT_ERRORBUFFER, task->errorBuffer);
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, kMaxRedirects);
    // Certificates and host names are always verified against the system's trust store (curl's defaults, stated).
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    set(CURLOPT_ACCEPT_ENCODING, "");  // offer every encoding curl decodes, and decode the answer
    if (isLoopbackHost(url.host())) set(CURLOPT_NOPROXY, "*");

    double timeout = request.timeoutInterval();
    if (!(timeout > 0)) timeout = URLRequest::kDefaultTimeoutInterval;
    timeout = std::min(timeout, kMaxTimeoutSeconds);
    set(CURLOPT_TIMEOUT_MS, std::max(1L, static_cast<long>(std::ceil(timeout * 1000.0))));

    set(CURLOPT_WRITEFUNCTION, &onBody);
    set(CURLOPT_WRITEDATA, task.get());
    set(CURLOPT_HEADERFUNCTION, &onHeader);
    set(CURLOPT_HEADERDATA, task.get());

    const std::string& method = request.httpMethod().empty() ? std::string("GET") : request.httpMethod();
    const Data& body = request.httpBody();
    if (method == "HEAD") {
        set(CURLOPT_NOBODY, 1L);
    } else if (method == "GET" && body.empty()) {
        set(CURLOPT_HTTPGET, 1L);
    } else if (method == "POST" || !body.empty()) {
        // The body stays alive with the task's request; curl reads it in place.
        set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        set(CURLOPT_POSTFIELDS, body.empty() ? "" : reinterpret_cast<const char*>(body.data()));
        if (method != "POST") set(CURLOPT_CUSTOMREQUEST, method.c_str());
    } else {
        set(CURLOPT_CUSTOMREQUEST, method.c_str());
    }

    bool callerSetExpect = false;
    for (const auto& [name, value] : request.allHTTPHeaderFields()) {
        // A field that would break the request's framing is not sent.
        if (name.empty() || hasLineBreak(name) || name.find(':') != std::string::npos || hasLineBreak(value)) {
            continue;
        }
        if (detail::equalsIgnoringAsciiCase(name, "Expect")) callerSetExpect = true;
        // "Name;" is curl's way of sending a field with an empty value ("Name:" would remove it).
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        task->headerList = curl_slist_append(task->headerList, line.c_str());
    }
    // Bodies go at once, without waiting for a "100 Continue" first.
    if (!callerSetExpect) task->headerList = curl_slist_append(task->headerList, "Expect:");
    set(CURLOPT_HTTPHEADER, task->headerList);

    if (rc != CURLE_OK) {
        std::string detail = curl_easy_strerror(rc);
        curl_easy_cleanup(easy);
        curl_slist_free_all(task->headerList);
        task->headerList = nullptr;
        task->finish({{}, std::nullopt, urlError(codeForTransferFailure(rc), address, detail)});
        return;
    }
    if (curl_multi_add_handle(m_multi, easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
        curl_slist_free_all(task->headerList);
        task->headerList = nullptr;
        task->finish({{}, std::nullopt, urlError(kURLErrorUnknown, address, "curl_multi_add_handle failed")});
        return;
    }
    m_active.emplace(easy, task);
}

void Engine::endTransfer(CURL* easy, CURLcode rc) {
    auto it = m_active.find(easy);
    if (it == m_active.end()) return;
    std::shared_ptr<DataTask> task = std::move(it->second);
    m_active.erase(it);
    const URLRequest& request = task->request();
    URLSessionResult result;
    if (rc == CURLE_OK) {
        HTTPURLResponse response{request.url(), 0, std::move(task->responseHeaders)};
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        response.statusCode = status;
        long redirects = 0;
        char* effective = nullptr;
        curl_easy_getinfo(easy, CURLINFO_REDIRECT_COUNT, &redirects);
        if (redirects > 0 && curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective) {
            if (std::optional<URL> final = URL::fromString(effective)) response.url = std::move(*final);
        }
        result.data = std::move(task->responseBody);
        result.response = std::move(response);
    } else {
        std::string detail = task->errorBuffer[0] ? std::string(task->errorBuffer) : curl_easy_strerror(rc);
        result.error = urlError(codeForTransferFailure(rc), request.url().absoluteString(), detail);
    }
    release(easy, *task);
    task->finish(std::move(result));
}

void Engine::release(CURL* easy, DataTask& task) {
    curl_multi_remove_handle(m_multi, easy);
    curl_easy_cleanup(easy);
    curl_slist_free_all(task.headerList);
    task.headerList = nullptr;
}

class Session final : public URLSession {
public:
    explicit Session(std::shared_ptr<OperationQueue> delegateQueue) : m_delegateQueue(std::move(delegateQueue)) {}

    std::shared_ptr<URLSessionDataTask> dataTask(const URLRequest& request, Completion completion) override {
        return makeTask(request, std::move(completion), false);
    }

    std::shared_ptr<DataTask> makeTask(const URLRequest& request, Completion completion, bool deliverInline) {
        return std::make_shared<DataTask>(request, std::move(completion), m_delegateQueue, deliverInline);
    }

private:
    std::shared_ptr<OperationQueue> m_delegateQueue;
};

}  // namespace

std::optional<std::string> URLRequest::valueForHTTPHeaderField(const std::string& field) const {
    for (const auto& [name, value] : m_headers) {
        if (detail::equalsIgnoringAsciiCase(name, field)) return value;
    }
    return std::nullopt;
}

void URLRequest::setValueForHTTPHeaderField(const std::optional<std::string>& value, const std::string& field) {
    auto it = std::find_if(m_headers.begin(), m_headers.end(),
                           [&](const auto& entry) { return detail::equalsIgnoringAsciiCase(entry.first, field); });
    if (!value) {
        if (it != m_headers.end()) m_headers.erase(it);
    } else if (it != m_headers.end()) {
        it->second = *value;
    } else {
        m_headers.emplace(field, *value);
    }
}

std::shared_ptr<URLSession> URLSession::sharedSession() {
    static auto* session = new std::shared_ptr<URLSession>(std::make_shared<Session>(nullptr));
    return *session;
}

std::shared_ptr<URLSession> URLSession::create(std::shared_ptr<OperationQueue> delegateQueue) {
    return std::make_shared<Session>(std::move(delegateQueue));
}

URLSessionResult URLSession::sendSynchronous(const URLRequest& request) {
    auto outcome = std::make_shared<URLSessionResult>();
    Semaphore done;
    Completion completion = [outcome, done](const URLSessionResult& result) mutable {
        *outcome = result;
        done.signal();
    };
    std::shared_ptr<URLSessionDataTask> task;
    if (auto* own = dynamic_cast<Session*>(this)) {
        task = own->makeTask(request, std::move(completion), true);
    } else {
        task = dataTask(request, std::move(completion));
    }
    task->resume();
    done.wait();
    return std::move(*outcome);
}

// ---- Reachability ----

struct NetworkReachability::State {
    std::mutex mutex;
    std::condition_variable cv;
    std::optional<bool> forced;
    bool notifying{false};
    // Bumped by every start and stop: a watcher of an earlier start sees it and leaves.
    std::uint64_t generation{0};
    // The answer last seen, against which changes are told.
    std::optional<bool> lastAnswer;

    bool answerLocked() const {
        if (forced) return *forced;
        ifaddrs* list = nullptr;
        if (getifaddrs(&list) != 0) return false;
        bool up = false;
        for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
            if (entry->ifa_flags & IFF_UP) {
                up = true;
                break;
            }
        }
        freeifaddrs(list);
        return up;
    }
};

namespace {

void postReachabilityChanged() { NotificationCenter::defaultCenter().post(kReachabilityChangedNotification); }

}  // namespace

NetworkReachability::NetworkReachability() : m_state(std::make_shared<State>()) {}

NetworkReachability& NetworkReachability::shared() {
    static auto* monitor = new NetworkReachability;
    return *monitor;
}

bool NetworkReachability::isReachable() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->answerLocked();
}

void NetworkReachability::startNotifier() {
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->notifying) return;
        m_state->notifying = true;
        generation = ++m_state->generation;
        m_state->lastAnswer = m_state->answerLocked();
    }
    // The watcher looks again every few seconds until a later start or stop bumps the generation, or the process
    // exits.
    detail::startRuntimeThread([state = m_state, generation] {
        int waker = detail::addShutdownWaker([state] {
            std::lock_guard lock(state->mutex);
            state->cv.notify_all();
        });
        std::unique_lock lock(state->mutex);
        auto leaving = [&] { return state->generation != generation || detail::runtimeShuttingDown(); };
        for (;;) {
            state->cv.wait_for(lock, kReachabilityPollInterval, leaving);
            if (leaving()) break;
            bool answer = state->answerLocked();
            bool changed = state->lastAnswer && *state->lastAnswer != answer;
            state->lastAnswer = answer;
            if (changed) {
                lock.unlock();
                postReachabilityChanged();
                lock.lock();
            }
        }
        lock.unlock();
        detail::removeShutdownWaker(waker);
    });
}

void NetworkReachability::stopNotifier() {
    std::lock_guard lock(m_state->mutex);
    if (!m_state->notifying) return;
    m_state->notifying = false;
    ++m_state->generation;
    m_state->cv.notify_all();
}

bool NetworkReachability::isNotifying() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->notifying;
}

void NetworkReachability::setForcedReachabilityForTesting(std::optional<bool> reachable) {
    bool changed = false;
    {
        std::lock_guard lock(m_state->mutex);
        bool before = m_state->answerLocked();
        m_state->forced = reachable;
        bool after = m_state->answerLocked();
        m_state->lastAnswer = after;
        changed = before != after;
    }
    if (changed) postReachabilityChanged();
}

}  // namespace ns
