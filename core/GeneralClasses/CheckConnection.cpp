/*
 * Finds out which of a url type's two addresses answers, keeps the outcome per type and announces
 * it by notification. A repeating timer queues a check on a background queue; the check probes the
 * types in turn, stores an index or an error for each and posts it, while callers read stored
 * results or probe one type on demand. m_mutex guards results, timer and flag and is released
 * before a probe; m_isChecking, held for a whole check, keeps two of them from overlapping. Going
 * to the background drops the timer, and coming back makes a new one.
 */
#include "GeneralClasses/CheckConnection.h"

#include <chrono>

#include "Categories/NSStringAdditions.h"
#include "Categories/NSURLSessionAdditions.h"
#include "GeneralClasses/AuthenticationClass.h"
#include "GeneralClasses/JSON.h"
#include "ns/Dispatch.h"
#include "ns/ErrorObject.h"
#include "ns/RunLoop.h"
#include "ns/Timer.h"
#include "ns/URLSession.h"
#include "ui/Application.h"

const char* const CHECK_CONNECTION_NOTIF = "CheckConnectionNotif";

namespace {

constexpr const char* kUndefinedUrlError = "Undefined URL";
constexpr const char* kUninitializedUrlError = "Uninitialized URL";
constexpr const char* kNoInternetError = "errorWebServicesNoInternet";
constexpr const char* kBadUrlError = "errorWebServicesBadURL";
constexpr const char* kUrlKey = "url";
constexpr const char* kErrorKey = "error";

// The url types a check runs over, in this order.
const char* const kCheckedUrlTypes[] = {JSON_URL_SYNCHRO, JSON_URL_SYNCHRO2, JSON_URL_REPORT};

ns::Error uninitializedError() { return ns::Error(kUninitializedUrlError, CheckConnectionError_UNINITIALIZED_URL); }

bool isBlankAddress(const std::optional<std::string>& address) { return !address || ns::isBlank(*address); }

// The shared checker, made at its first use. Neither the holder nor its lock is ever released: web requests on
// background queues may ask for the checker while the process exits. Only the test hook empties the holder.
// The lock is recursive: making the checker starts its first check, which may ask for the checker again.
std::recursive_mutex& sharedLock() {
    static auto* lock = new std::recursive_mutex;
    return *lock;
}

std::shared_ptr<CheckConnection>& sharedHolder() {
    static auto* holder = new std::shared_ptr<CheckConnection>;
    return *holder;
}

}  // namespace

const std::shared_ptr<CheckConnection>& CheckConnection::sharedCheckConnection() {
    std::lock_guard lock(sharedLock());
    std::shared_ptr<CheckConnection>& holder = sharedHolder();
    if (!holder) {
        holder.reset(new CheckConnection);
        // Runs only once the holder owns the object, because it needs shared_from_this(). The
        // holder is already filled, so a nested call on this thread gets this checker and does not
        // make a second.
        holder->finishCreation();
    }
    return holder;
}

void CheckConnection::forgetSharedForTesting() {
    std::shared_ptr<CheckConnection> checker;
    {
        std::lock_guard lock(sharedLock());
        checker = std::move(sharedHolder());
        sharedHolder().reset();
    }
    if (!checker) return;
    std::shared_ptr<ns::Timer> timer;
    {
        std::unique_lock lock(checker->m_mutex);
        timer = std::move(checker->m_timer);
        // The wait gives up m_mutex, so a running check can store its results and finish. After 30
        // seconds the hook goes on even if work is left; the local pointer keeps the checker alive
        // until then.
        checker->m_checkFlagFree.wait_for(lock, std::chrono::seconds(30),
                                          [&] { return !checker->m_isChecking && checker->m_queuedChecks == 0; });
    }
    if (timer) timer->invalidate();
}

CheckConnection::~CheckConnection() {
    if (m_timer) m_timer->invalidate();
}

void CheckConnection::finishCreation() {
    std::weak_ptr<ns::Object> self = weak_from_this();
    auto observe = [&](const char* name) {
        m_observers.add(ns::NotificationCenter::defaultCenter().addObserver(
            self, name, ns::Value(), [this](const ns::Notification& n) { notificationCenter(n); }));
    };
    observe(ui::UIApplicationDidEnterBackgroundNotification);
    observe(ui::UIApplicationWillEnterForegroundNotification);
    reachability().startNotifier();
    // Firing by hand queues the first check now, not one timer interval later.
    checkConnectionTimer()->fire();
}

// ---- Properties ----

bool CheckConnection::isChecking() const {
    std::lock_guard lock(m_mutex);
    return m_isChecking;
}

bool CheckConnection::hasChecksUnderWay() const {
    std::lock_guard lock(m_mutex);
    // A queued check has not set m_isChecking yet, so the counter is needed to see it.
    return m_isChecking || m_queuedChecks > 0;
}

std::optional<ns::Date> CheckConnection::lastCheckConnectionDate() const {
    std::lock_guard lock(m_mutex);
    return m_lastCheckConnectionDate;
}

void CheckConnection::setLastCheckConnectionDate(std::optional<ns::Date> date) {
    std::lock_guard lock(m_mutex);
    m_lastCheckConnectionDate = date;
}

ns::NetworkReachability& CheckConnection::reachability() const { return ns::NetworkReachability::shared(); }

std::shared_ptr<ns::Timer> CheckConnection::checkConnectionTimer() {
    std::lock_guard lock(m_mutex);
    if (!m_timer) {
        // The block holds the checker weakly, so a timer kept by the run loop does not keep the
        // checker alive. The block also takes m_mutex, so fire() is called on the returned timer,
        // after this lock is gone.
        std::weak_ptr<CheckConnection> self = std::static_pointer_cast<CheckConnection>(shared_from_this());
        m_timer = ns::Timer::create(kTimerIntervalSeconds, true, [self](ns::Timer&) {
            if (std::shared_ptr<CheckConnection> checker = self.lock()) checker->runCheckConnectionInBackground();
        });
        ns::RunLoop::main().addTimer(m_timer);
    }
    return m_timer;
}

ns::Value CheckConnection::lastUrlTypeMutableDictionary() const {
    std::lock_guard lock(m_mutex);
    ns::Value results{ns::Dictionary()};
    for (const auto& [urlType, result] : m_results) {
        ns::Value entry{ns::Dictionary()};
        // A type whose second address answered reads {"url": 2}; one whose probes failed has only
        // "error".
        if (result.index) entry.set(kUrlKey, ns::Value(*result.index));
        if (result.error) entry.set(kErrorKey, ns::ErrorObject::valueWithError(*result.error));
        results.set(urlType, std::move(entry));
    }
    return results;
}

// ---- Timed checks ----

void CheckConnection::runCheckConnectionInBackground() {
    std::weak_ptr<CheckConnection> self = std::static_pointer_cast<CheckConnection>(shared_from_this());
    {
        std::lock_guard lock(m_mutex);
        // Counted before dispatch, so hasChecksUnderWay() answers true even while the block waits
        // in the queue. The block takes the count back after the run, also when
        // runCheckConnection() returned early.
        ++m_queuedChecks;
    }
    ns::dispatchAsync(ns::globalQueue(), [self] {
        std::shared_ptr<CheckConnection> checker = self.lock();
        if (!checker) return;
        checker->runCheckConnection();
        {
            std::lock_guard lock(checker->m_mutex);
            --checker->m_queuedChecks;
        }
        checker->m_checkFlagFree.notify_all();
    });
}

// Does nothing while another check runs or when the last one ended no more than
// kCheckIntervalSeconds ago. Otherwise it blocks its thread for up to six probes: three types with
// two addresses each.
void CheckConnection::runCheckConnection() {
    {
        std::lock_guard lock(m_mutex);
        if (m_isChecking) return;
        if (m_lastCheckConnectionDate &&
            ns::Date::now().timeIntervalSinceDate(*m_lastCheckConnectionDate) <= kCheckIntervalSeconds)
            return;
        // Set under the same lock as the tests above, so two threads cannot both pass them.
        m_isChecking = true;
    }
    for (const char* urlType : kCheckedUrlTypes) {
        ns::Error error;
        // With false, stored results are ignored and the new one is not stored by the callee.
        // Storing there would wait for the check flag, which this thread already holds, and would
        // block forever.
        std::int64_t index = getPreferredUrlIndexForType(urlType, &error, false);
        std::optional<ns::Error> failure;
        if (!error.domain.empty()) failure = error;
        applyLastUrlIndex(index, failure, urlType, false);
        postNotificationForUrlType(urlType, failure);
    }
    releaseCheckFlag();
}

// ---- Probing ----

std::int64_t CheckConnection::getPreferredUrlIndexForType(const std::string& urlType, ns::Error* error) {
    return getPreferredUrlIndexForType(urlType, error, true);
}

// With fromLastUrl, a stored index or error is answered without traffic, and a fresh outcome is
// stored. Otherwise the addresses are probed and the result is left to the caller to store.
std::int64_t CheckConnection::getPreferredUrlIndexForType(const std::string& urlType, ns::Error* error,
                                                          bool fromLastUrl) {
    ns::setError(error, ns::Error());
    if (fromLastUrl) {
        std::lock_guard lock(m_mutex);
        auto stored = m_results.find(urlType);
        // An entry with neither index nor error counts as not checked, and the addresses are
        // probed.
        if (stored != m_results.end() && (stored->second.index || stored->second.error)) {
            if (stored->second.error) ns::setError(error, *stored->second.error);
            return stored->second.index.value_or(kNoUrlIndex);
        }
    }

    std::optional<std::string> first = AuthenticationClass::getUrlAddressForType(urlType, 1);
    std::optional<std::string> second = AuthenticationClass::getUrlAddressForType(urlType, 2);
    std::int64_t index = kNoUrlIndex;
    std::optional<ns::Error> failure;
    ns::Error probeError;
    // Offline is decided first, so no request has to run into its time-out.
    if (!reachability().isReachable()) {
        failure = ns::Error(kNoInternetError, ns::kURLErrorNotConnectedToInternet);
    } else if (isBlankAddress(first) && isBlankAddress(second)) {
        // The first address wins when it answers. If it is blank and the second answers,
        // checkUrlAddress("") fails without traffic, the second probe gives index 2, and the first
        // error is dropped because failure stays empty.
        failure = ns::Error(kUndefinedUrlError, CheckConnectionError_UNDEFINED_URL);
    } else if (checkUrlAddress(first.value_or(""), &probeError)) {
        index = 1;
    } else if (isBlankAddress(second)) {
        failure = probeError;
    } else if (checkUrlAddress(*second, &probeError)) {
        index = 2;
    } else {
        // Each probe clears probeError first, so when both addresses fail the second one's error
        // is reported.
        failure = probeError;
    }

    if (failure) ns::setError(error, *failure);
    if (fromLastUrl) applyLastUrlIndex(index, failure, urlType, true);
    return index;
}

bool CheckConnection::checkUrlAddress(const std::string& address, ns::Error* error) {
    ns::setError(error, ns::Error());
    std::optional<ns::URL> url = ns::URL::fromString(address);
    if (ns::isBlank(address) || !url || !NSStringAdditions::isValidUrl(address)) {
        ns::setError(error, ns::Error(kBadUrlError, ns::kURLErrorBadURL));
        return false;
    }
    ns::URLRequest request(*url);
    request.setHTTPMethod("HEAD");
    // A locally cached answer would say nothing about whether the server can be reached now.
    request.setCachePolicy(ns::URLRequestCachePolicy::reloadIgnoringLocalCacheData);
    request.setTimeoutInterval(kProbeTimeoutSeconds);
    // The answer's body is of no interest: the status decides.
    return NSURLSessionAdditions::sendSynchronousRequest(request, shared_from_this(), error).has_value();
}

// ---- Results ----

void CheckConnection::applyLastUrlIndex(std::int64_t index, const std::optional<ns::Error>& error,
                                        const std::string& urlType) {
    applyLastUrlIndex(index, error, urlType, true);
}

// checkConnection tells whether to wait for the check flag around the write. It must be false for
// a caller that holds the flag, as runCheckConnection() does. A blank url type is ignored.
void CheckConnection::applyLastUrlIndex(std::int64_t index, const std::optional<ns::Error>& error,
                                        const std::string& urlType, bool checkConnection) {
    if (ns::isBlank(urlType)) return;
    if (checkConnection) acquireCheckFlag();
    {
        std::lock_guard lock(m_mutex);
        Result& result = m_results[urlType];
        // Index and error are both replaced, so a success wipes an earlier error and a failure
        // wipes an earlier index.
        result.index = index == kNoUrlIndex ? std::nullopt : std::optional<std::int64_t>(index);
        result.error = error;
    }
    if (checkConnection) releaseCheckFlag();
}

std::int64_t CheckConnection::getLastUrlIndexForType(const std::string& urlType) const {
    std::lock_guard lock(m_mutex);
    auto stored = m_results.find(urlType);
    // No index means either not checked yet or failed; getLastUrlErrorForType() tells the two
    // apart.
    if (stored == m_results.end() || !stored->second.index) return kNoUrlIndex;
    return *stored->second.index;
}

std::optional<ns::Error> CheckConnection::getLastUrlErrorForType(const std::string& urlType) const {
    std::lock_guard lock(m_mutex);
    auto stored = m_results.find(urlType);
    return stored == m_results.end() ? std::nullopt : stored->second.error;
}

// Answers from the stored result: false with its error, or true for an index. With neither, it
// answers false with the uninitialized error and, if no check is running, runs one first on the
// calling thread; its outcome is seen by the next call.
bool CheckConnection::checkLastConnectionForUrlType(const std::string& urlType, ns::Error* error) {
    ns::setError(error, ns::Error());
    bool checkNow = false;
    {
        std::lock_guard lock(m_mutex);
        auto stored = m_results.find(urlType);
        if (stored != m_results.end() && stored->second.error) {
            ns::setError(error, *stored->second.error);
            return false;
        }
        if (stored != m_results.end() && stored->second.index) return true;
        ns::setError(error, uninitializedError());
        if (!m_isChecking) {
            // Without this, a recent date would make runCheckConnection() return before probing.
            m_lastCheckConnectionDate.reset();
            checkNow = true;
        }
    }
    // Called after the lock is released, since the check takes m_mutex itself.
    if (checkNow) runCheckConnection();
    return false;
}

bool CheckConnection::isConnectionEnabledForUrlType(const std::string& urlType) {
    return checkLastConnectionForUrlType(urlType, nullptr);
}

bool CheckConnection::isConnectionEnabledForSynchroUrl() { return isConnectionEnabledForUrlType(JSON_URL_SYNCHRO); }
bool CheckConnection::isConnectionEnabledForSynchro2Url() { return isConnectionEnabledForUrlType(JSON_URL_SYNCHRO2); }
bool CheckConnection::isConnectionEnabledForReportUrl() { return isConnectionEnabledForUrlType(JSON_URL_REPORT); }

void CheckConnection::postNotificationForUrlType(const std::string& urlType, const std::optional<ns::Error>& error) {
    ns::Value userInfo;
    // On success userInfo stays nil, so observers tell success by the missing "error" entry; the
    // url type travels as the notification's object.
    if (error) userInfo = ns::Value{{kErrorKey, ns::ErrorObject::valueWithError(*error)}};
    ns::NotificationCenter::defaultCenter().post(CHECK_CONNECTION_NOTIF, ns::Value(urlType), std::move(userInfo));
}

void CheckConnection::sendLastCheckConnectionNotif() {
    for (const char* urlType : kCheckedUrlTypes) {
        std::optional<ns::Error> error = getLastUrlErrorForType(urlType);
        // Repeats stored results without probing; a type that has none is announced as
        // uninitialized, not as a success.
        if (!error && getLastUrlIndexForType(urlType) == kNoUrlIndex) error = uninitializedError();
        postNotificationForUrlType(urlType, error);
    }
}

void CheckConnection::clearData() {
    std::lock_guard lock(m_mutex);
    m_results.clear();
    // Forgetting the date lets the next timed check run without waiting out the interval.
    m_lastCheckConnectionDate.reset();
}

// ---- The check flag ----

void CheckConnection::acquireCheckFlag() {
    std::unique_lock lock(m_mutex);
    // Waits without limit, and a thread that already holds the flag would wait for itself. Test
    // and set share one lock, so a single waiter gets the flag.
    m_checkFlagFree.wait(lock, [this] { return !m_isChecking; });
    m_isChecking = true;
}

void CheckConnection::releaseCheckFlag() {
    {
        std::lock_guard lock(m_mutex);
        m_isChecking = false;
        // The interval is counted from the end of the work, including a single result stored
        // through applyLastUrlIndex().
        m_lastCheckConnectionDate = ns::Date::now();
    }
    // Wakes all waiters because their conditions differ: acquireCheckFlag() needs only a free
    // flag, while the test hook also needs an empty queue count.
    m_checkFlagFree.notify_all();
}

// ---- Application state ----

void CheckConnection::notificationCenter(const ns::Notification& notification) {
    if (notification.name == ui::UIApplicationDidEnterBackgroundNotification) {
        std::shared_ptr<ns::Timer> timer;
        {
            std::lock_guard lock(m_mutex);
            // The move leaves m_timer null, which marks the checker as paused: a second background
            // notification stops at the test below, and the return to the foreground sees that a
            // new timer is due.
            timer = std::move(m_timer);
        }
        if (!timer) return;
        timer->invalidate();
        reachability().stopNotifier();
    } else if (notification.name == ui::UIApplicationWillEnterForegroundNotification) {
        bool hadTimer;
        {
            std::lock_guard lock(m_mutex);
            hadTimer = m_timer != nullptr;
        }
        // A timer still in place means checks were not paused, so nothing is restarted.
        if (hadTimer) return;
        // An invalidated timer cannot be used again, so the getter makes a new one. Firing it
        // queues a check at once, which still respects the interval since the last.
        checkConnectionTimer()->fire();
        reachability().startNotifier();
    }
}
