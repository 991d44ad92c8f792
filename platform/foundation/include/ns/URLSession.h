// HTTP requests, as the platform's URL loading system offers them: a request value, a session that runs data
// tasks, the HTTP response, and the reachability monitor.
//
// Failures are ns::Error values in the domain "NSURLErrorDomain" with the platform's codes (URLErrorCode below).
// Server certificates are verified as the platform does by default (the system's trust store); a certificate that
// does not verify fails the task with kURLErrorServerCertificateUntrusted.
//
// Only "http" and "https" addresses load (others fail with kURLErrorUnsupportedURL). Redirects are followed, up
// to 16 (then kURLErrorHTTPTooManyRedirects); a HEAD request reads no body. Compressed answers are decoded.
// Transfers are timed in real time, whatever clock is installed.
//
// Threads: sessions and tasks may be used from any thread. A task's completion runs once, on the session's
// delegate queue when it has one, else on a background thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "ns/Error.h"
#include "ns/URL.h"
#include "ns/Value.h"

namespace ns {

class OperationQueue;

constexpr const char* kURLErrorDomain = "NSURLErrorDomain";

enum URLErrorCode : std::int64_t {
    kURLErrorUnknown = -1,
    kURLErrorCancelled = -999,
    kURLErrorBadURL = -1000,
    kURLErrorTimedOut = -1001,
    kURLErrorUnsupportedURL = -1002,
    kURLErrorCannotFindHost = -1003,
    kURLErrorCannotConnectToHost = -1004,
    kURLErrorNetworkConnectionLost = -1005,
    kURLErrorHTTPTooManyRedirects = -1007,
    kURLErrorResourceUnavailable = -1008,
    kURLErrorNotConnectedToInternet = -1009,
    kURLErrorBadServerResponse = -1011,
    kURLErrorUserCancelledAuthentication = -1012,
    kURLErrorDataNotAllowed = -1020,
    kURLErrorSecureConnectionFailed = -1200,
    kURLErrorServerCertificateUntrusted = -1202,
};

enum class URLRequestCachePolicy { useProtocolCachePolicy, reloadIgnoringLocalCacheData };

// One request: address, method, headers, body, time-out and cache policy. A plain value.
class URLRequest {
public:
    static constexpr double kDefaultTimeoutInterval = 60.0;

    explicit URLRequest(URL url) : m_url(std::move(url)) {}

    const URL& url() const { return m_url; }
    void setURL(URL url) { m_url = std::move(url); }
    // "GET" unless set; kept as given (callers upper-case).
    const std::string& httpMethod() const { return m_method; }
    void setHTTPMethod(std::string method) { m_method = std::move(method); }
    // Header names compare without regard to case; setting nil removes the field.
    std::optional<std::string> valueForHTTPHeaderField(const std::string& field) const;
    void setValueForHTTPHeaderField(const std::optional<std::string>& value, const std::string& field);
    const std::map<std::string, std::string>& allHTTPHeaderFields() const { return m_headers; }
    const Data& httpBody() const { return m_body; }
    void setHTTPBody(Data body) { m_body = std::move(body); }
    // Seconds the whole request may take, from start to the last byte of the answer (0 or less: the default).
    double timeoutInterval() const { return m_timeout; }
    void setTimeoutInterval(double seconds) { m_timeout = seconds; }
    URLRequestCachePolicy cachePolicy() const { return m_cachePolicy; }
    void setCachePolicy(URLRequestCachePolicy policy) { m_cachePolicy = policy; }

private:
    URL m_url;
    std::string m_method{"GET"};
    std::map<std::string, std::string> m_headers;  // keyed by the name as first set
    Data m_body;
    double m_timeout{kDefaultTimeoutInterval};
    URLRequestCachePolicy m_cachePolicy{URLRequestCachePolicy::useProtocolCachePolicy};
};

// The answer's status line and headers.
struct HTTPURLResponse {
    URL url;
    std::int64_t statusCode{0};
    std::map<std::string, std::string> headers;  // names lower-cased
};

class URLSessionDataTask {
public:
    enum class State { running, suspended, canceling, completed };
    static constexpr float kDefaultPriority = 0.5f;
    static constexpr float kHighPriority = 0.75f;

    virtual ~URLSessionDataTask() = default;
    // Unique within the process.
    virtual std::uint64_t taskIdentifier() const = 0;
    // suspended until resumed, canceling once cancelled, completed as soon as the outcome is known (its
    // completion may still be waiting for a suspended delegate queue).
    virtual State state() const = 0;
    // Kept for the caller; the stand-in does not order transfers by it.
    virtual void setPriority(float priority) = 0;
    // Starts a suspended task. Tasks are created suspended.
    virtual void resume() = 0;
    // Cancels a task that has not completed: its completion reports kURLErrorCancelled. Thread-safe; nothing
    // happens for a completed task.
    virtual void cancel() = 0;
};

// What a data task hands its completion: the body (empty when none), the HTTP answer when one came, and the error.
// Any complete answer is a success whatever its status code; on failure the data is empty and the response absent.
// An error's user information holds its description and the failing address (key "NSErrorFailingURLStringKey").
struct URLSessionResult {
    Data data;
    std::optional<HTTPURLResponse> response;
    std::optional<Error> error;
};

class URLSession {
public:
    using Completion = std::function<void(const URLSessionResult&)>;

    virtual ~URLSession() = default;

    // The process's shared session: completions on a background thread.
    static std::shared_ptr<URLSession> sharedSession();
    // A session whose completions run on the given operation queue (null: a background thread). While that queue
    // is suspended, completions wait.
    static std::shared_ptr<URLSession> create(std::shared_ptr<OperationQueue> delegateQueue);

    // A new suspended task for the request; call resume() to start it.
    virtual std::shared_ptr<URLSessionDataTask> dataTask(const URLRequest& request, Completion completion) = 0;

    // Sends the request and waits for its outcome on the calling thread (a convenience over dataTask). The outcome
    // does not pass through the delegate queue, so this may be called from that queue or while it is suspended.
    URLSessionResult sendSynchronous(const URLRequest& request);
};

// Whether the device has a network connection. The stand-in answers from the host's interfaces: any interface
// that is up counts, loopback included (the development web service runs on the same machine). Tests can force
// an answer. Thread-safe.
class NetworkReachability {
public:
    static NetworkReachability& shared();
    NetworkReachability(const NetworkReachability&) = delete;
    NetworkReachability& operator=(const NetworkReachability&) = delete;

    bool isReachable() const;
    // Starts or stops watching; while watching (the interfaces are looked at every 2 s), a change of the answer posts
    // kReachabilityChangedNotification with a nil object.
    void startNotifier();
    void stopNotifier();
    bool isNotifying() const;

    // Tests: a fixed answer (nullopt: look at the interfaces again). Posts the notification when it changes.
    void setForcedReachabilityForTesting(std::optional<bool> reachable);

private:
    NetworkReachability();
    struct State;
    std::shared_ptr<State> m_state;
};

extern const char* const kReachabilityChangedNotification;

}  // namespace ns
