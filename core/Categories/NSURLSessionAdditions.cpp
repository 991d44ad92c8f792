/*
 * Turns an asynchronous data task into a blocking call: the completion stores its result in shared
 * memory and signals a semaphore on which the calling thread waits. Both sends meet in the
 * three-argument form, which registers the cancel observer, starts the task, waits, removes the
 * observer and passes the result to errorForResult. That method alone decides whether the caller
 * gets the body or an error. Between calls only the session is kept.
 */
#include "Categories/NSURLSessionAdditions.h"

#include <mutex>

#include "Categories/NSStringAdditions.h"
#include "GeneralClasses/Globals.h"
#include "ns/Dispatch.h"
#include "ns/Format.h"
#include "ns/NotificationCenter.h"
#include "ns/Strings.h"

namespace {

constexpr std::int64_t kUnauthorizedStatus = 401;
constexpr std::int64_t kFirstPassingStatus = 200;
constexpr std::int64_t kLastPassingStatus = 206;
constexpr const char* kHTTPStatusErrorFormat = "Connection error with HTTP status code %ld";

// The one session of the run, made by the first send.
std::shared_ptr<ns::URLSession> session(bool withDelegate) {
    static std::once_flag once;
    static std::shared_ptr<ns::URLSession>* kept = nullptr;  // never destroyed: sends may outlive main()
    // Of several first sends at once, one builds the session while the others wait, so kept is set
    // before any thread reads it.
    std::call_once(once, [withDelegate] {
        kept = new std::shared_ptr<ns::URLSession>(
            withDelegate ? ns::URLSession::create(Globals::sharedSingletonInstance()->nsurlOperationQueue())
                         : ns::URLSession::sharedSession());
    });
    return *kept;
}

}  // namespace

std::optional<ns::Data> NSURLSessionAdditions::sendSynchronousRequest(const ns::URLRequest& request, ns::Error* error) {
    return sendSynchronousRequest(request, nullptr, error);
}

std::optional<ns::Data> NSURLSessionAdditions::sendSynchronousRequest(const ns::URLRequest& request,
                                                                      const std::shared_ptr<ns::Object>& delegate,
                                                                      ns::Error* error) {
    ns::setError(error, ns::Error());
    ns::Semaphore done;
    // Shared with the completion, which writes it before signalling; this thread reads it only
    // after the wait, so the two never touch it at once.
    auto result = std::make_shared<ns::URLSessionResult>();
    std::shared_ptr<ns::URLSessionDataTask> task =
        session(delegate != nullptr)->dataTask(request, [done, result](const ns::URLSessionResult& finished) mutable {
            *result = finished;
            done.signal();
        });

    // The cancel button of the progress indicator stops every request in flight.
    std::weak_ptr<ns::URLSessionDataTask> weakTask = task;
    ns::NotificationCenter& center = ns::NotificationCenter::defaultCenter();
    // Registered before resume(), so a cancel posted just after the start is not missed. The weak
    // pointer keeps the registration from holding a finished task alive.
    ns::ObserverToken cancelObserver =
        center.addObserver(CANCEL_NSURLREQUEST_NOTIF, ns::Value(), [weakTask](const ns::Notification&) {
            if (std::shared_ptr<ns::URLSessionDataTask> running = weakTask.lock()) running->cancel();
        });
    task->setPriority(ns::URLSessionDataTask::kHighPriority);
    task->resume();
    done.wait();  // the request's own time-out ends a request that gets no answer
    center.removeObserver(cancelObserver);

    std::optional<ns::Error> failure = errorForResult(*result);
    if (failure) {
        NSStringAdditions::log(ns::format("[[URL Session]] Error[%ld]: %@", failure->code, failure->domain));
        ns::setError(error, *failure);
        return std::nullopt;
    }
    return std::move(result->data);
}

std::optional<ns::Error> NSURLSessionAdditions::errorForResult(const ns::URLSessionResult& result) {
    if (result.error) return result.error;
    std::int64_t status = result.response ? result.response->statusCode : static_cast<std::int64_t>(ns::NotFound);
    // For example, 204 passes, while 207 gives "Connection error with HTTP status code 207" with
    // code 999.
    if ((status >= kFirstPassingStatus && status <= kLastPassingStatus) || status == kUnauthorizedStatus)
        return std::nullopt;
    if (status == kExpiredAuthenticationCode)
        return ns::Error(kExpiredAuthenticationDomain, kExpiredAuthenticationCode);
    return ns::Error(ns::format(kHTTPStatusErrorFormat, status), kHTTPStatusErrorCode);
}
