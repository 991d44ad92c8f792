// The synchronous send of the web-service client: one request, the calling thread blocked until its answer.
//
// One URL session serves the whole run, made by the first send: with a delegate, a session whose completions run
// on the session globals' web-request queue (suspended while protected data is unavailable, so a request in flight
// then waits); without one, the platform's shared session. Server certificates get the platform's default
// verification; a delegate is never asked to accept a certificate.
//
// Every request in flight is cancelled by CANCEL_NSURLREQUEST_NOTIF (the progress indicator's cancel button) and
// then fails with the platform's cancellation error (NSURLErrorDomain, -999).
//
// HTTP statuses: 200 to 206 and 401 pass (a 401 body goes on to the answer reader like any other); 998 fails with
// domain "errorExpiredAuthentication", code 998; any other status (or an answer that is not HTTP) fails with domain
// "Connection error with HTTP status code <status>", code 999. Platform errors (time-out, no connection,
// cancellation) stand as they come. The request's time-out bounds the whole wait.
//
// Thread-safe: any number of threads may send at once. Never call from the web-request queue itself.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "ns/Error.h"
#include "ns/Object.h"
#include "ns/URLSession.h"
#include "ns/Value.h"

class NSURLSessionAdditions {
public:
    NSURLSessionAdditions() = delete;

    static constexpr std::int64_t kExpiredAuthenticationCode = 998;
    static constexpr std::int64_t kHTTPStatusErrorCode = 999;
    static constexpr const char* kExpiredAuthenticationDomain = "errorExpiredAuthentication";

    // Sends the request and waits for it. Answers the body (empty when the answer had none), or nullopt with the
    // error (also logged, without the body). Without a session delegate.
    static std::optional<ns::Data> sendSynchronousRequest(const ns::URLRequest& request, ns::Error* error = nullptr);
    // The same naming a session delegate (may be null). The delegate only decides, on the first send of the run,
    // that the session's completions run on the web-request queue; a later call's delegate is not used.
    static std::optional<ns::Data> sendSynchronousRequest(const ns::URLRequest& request,
                                                          const std::shared_ptr<ns::Object>& delegate,
                                                          ns::Error* error);

    // The error of a finished task: the platform's error when there is one, else the status mapping above;
    // nullopt for a passing status.
    static std::optional<ns::Error> errorForResult(const ns::URLSessionResult& result);
};
