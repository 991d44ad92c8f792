/*
 * Keeps local notification requests from the moment they are added until they are delivered, and
 * lets the delegate decide on those that arrive while the application is active. A request with a
 * fire date waits in m_pending with a timer on the main run loop; one without a date or trigger is
 * delivered at once. deliver() then moves it on towards m_delivered. m_mutex guards the shared
 * lists and settings, and is released before delegates, completions or timers are called, as these
 * may call back into the center. Completions of the asynchronous calls run on the global queue.
 */
#include "ui/UserNotificationCenter.h"

#include <algorithm>

#include "ns/Clock.h"
#include "ns/Dispatch.h"
#include "ns/RunLoop.h"
#include "ns/Timer.h"
#include "ui/Application.h"

namespace ui {

const char* const UNNotificationDefaultActionIdentifier = "UNNotificationDefaultActionIdentifier";

NotificationSound NotificationSound::defaultSound() { return NotificationSound{"default"}; }

// Copies only the fields from year to second; the other components of the date keep their defaults
// and take no part in the match.
CalendarNotificationTrigger CalendarNotificationTrigger::triggerWithDateMatchingComponents(const ns::Date& date,
                                                                                           bool repeats) {
    const ns::DateComponents all = ns::Calendar::current().components(date);
    ns::DateComponents wanted;
    wanted.year = all.year;
    wanted.month = all.month;
    wanted.day = all.day;
    wanted.hour = all.hour;
    wanted.minute = all.minute;
    wanted.second = all.second;
    return CalendarNotificationTrigger{wanted, repeats};
}

// Year, month and day are the minimum needed to name a moment. A date already past is still
// returned, and scheduleDelivery() turns it into a zero delay.
std::optional<ns::Date> CalendarNotificationTrigger::nextTriggerDate() const {
    if (!dateComponents.year || !dateComponents.month || !dateComponents.day) return std::nullopt;
    return ns::Calendar::current().dateFromComponents(dateComponents);
}

NotificationRequest NotificationRequest::requestWithIdentifier(std::string identifier, NotificationContent content,
                                                               CalendarNotificationTrigger trigger) {
    // The fire date has to be read here, before the next statement moves the trigger away.
    NotificationRequest request{std::move(identifier), std::move(content), trigger.nextTriggerDate()};
    request.trigger = std::move(trigger);
    return request;
}

// Timers and queued blocks capture the center as a bare pointer, which relies on this one instance
// outliving them.
UserNotificationCenter& UserNotificationCenter::currentNotificationCenter() {
    static auto* center = new UserNotificationCenter;  // never destroyed: answers may arrive while the process ends
    return *center;
}

std::shared_ptr<UserNotificationCenterDelegate> UserNotificationCenter::delegate() const {
    std::lock_guard lock(m_mutex);
    return m_delegate.lock();
}

// Held weakly: the caller must keep the delegate alive, otherwise delegate() returns null and the
// center behaves as if none were set.
void UserNotificationCenter::setDelegate(const std::shared_ptr<UserNotificationCenterDelegate>& delegate) {
    std::lock_guard lock(m_mutex);
    m_delegate = delegate;
}

// Records the options and replies with the answer set beforehand. The answer is copied under the
// lock, so a setAuthorizationAnswer() made before the completion runs does not change it. The
// options are recorded even when there is no completion.
void UserNotificationCenter::requestAuthorizationWithOptions(
    unsigned options, std::function<void(bool granted, const ns::Error& error)> completion) {
    bool granted = false;
    ns::Error error;
    {
        std::lock_guard lock(m_mutex);
        m_requestedOptions = options;
        granted = m_granted;
        error = m_authorizationError;
    }
    if (!completion) return;
    ns::dispatchAsync(ns::globalQueue(),
                      [completion = std::move(completion), granted, error] { completion(granted, error); });
}

void UserNotificationCenter::setAuthorizationAnswer(bool granted, ns::Error error) {
    std::lock_guard lock(m_mutex);
    m_granted = granted;
    m_authorizationError = std::move(error);
}

std::optional<unsigned> UserNotificationCenter::requestedAuthorizationOptions() const {
    std::lock_guard lock(m_mutex);
    return m_requestedOptions;
}

void UserNotificationCenter::addNotificationRequest(const NotificationRequest& request) {
    // An identifier is pending at most once: adding it again replaces the waiting request and
    // stops its timer. Notifications already delivered under that identifier stay listed.
    removePendingNotificationRequestsWithIdentifiers({request.identifier});
    NotificationRequest added = request;
    // A trigger overrides the fire date stored in the request, which may have been changed since
    // the request was built.
    if (added.trigger) added.fireDate = added.trigger->nextTriggerDate();
    if (added.trigger && !added.fireDate) {
        // Components that name no moment: listed as pending, never due.
        std::lock_guard lock(m_mutex);
        m_pending.push_back(added);
        return;
    }
    // With neither trigger nor date the request is due now. On the main thread it is delivered
    // before this call returns; from another thread it is queued, so the caller cannot expect to
    // find it delivered yet.
    if (!added.fireDate) {
        if (ns::isMainThread()) {
            deliver(added);
        } else {
            ns::dispatchAsync(ns::mainQueue(), [this, added] { deliver(added); });
        }
        return;
    }
    scheduleDelivery(added);
}

// A preset error stands in for a failed add: the request is then neither listed nor scheduled, and
// the completion receives that error. Otherwise the completion receives a default ns::Error, which
// stands for success.
void UserNotificationCenter::addNotificationRequest(const NotificationRequest& request,
                                                    std::function<void(const ns::Error&)> completion) {
    std::optional<ns::Error> failure;
    {
        std::lock_guard lock(m_mutex);
        failure = m_addRequestError;
    }
    if (!failure) addNotificationRequest(request);
    if (!completion) return;
    ns::dispatchAsync(ns::globalQueue(), [completion = std::move(completion), error = failure.value_or(ns::Error())] {
        completion(error);
    });
}

void UserNotificationCenter::setAddRequestErrorForTesting(std::optional<ns::Error> error) {
    std::lock_guard lock(m_mutex);
    m_addRequestError = std::move(error);
}

void UserNotificationCenter::getPendingNotificationRequestsWithCompletionHandler(
    std::function<void(std::vector<NotificationRequest> requests)> completion) {
    if (!completion) return;
    // The list is read when the block runs, not when the call is made, so requests added or
    // removed in between are reflected.
    ns::dispatchAsync(ns::globalQueue(),
                      [this, completion = std::move(completion)] { completion(pendingNotificationRequests()); });
}

// Expects fireDate to be set; addNotificationRequest() handles requests without one before coming
// here.
void UserNotificationCenter::scheduleDelivery(const NotificationRequest& request) {
    // A date 5 seconds in the past gives -5, raised to 0 so that the request fires as soon as the
    // run loop gets to it.
    const double seconds = std::max(0.0, request.fireDate->timeIntervalSinceDate(ns::Clock::current().now()));
    const std::string identifier = request.identifier;
    auto timer = ns::Timer::create(seconds, false, [this, identifier](ns::Timer&) {
        std::optional<NotificationRequest> due;
        {
            std::lock_guard lock(m_mutex);
            auto found = std::find_if(m_pending.begin(), m_pending.end(),
                                      [&](const NotificationRequest& r) { return r.identifier == identifier; });
            // The request was removed after the timer had begun to fire; there is nothing left to
            // deliver.
            if (found == m_pending.end()) return;
            // Copied out so that deliver(), which locks m_mutex itself, can run after the lock is
            // released.
            due = *found;
            m_pending.erase(found);
            m_timers.erase(identifier);
        }
        deliver(*due);
    });
    {
        // The request is listed before its timer joins the run loop; with a zero delay the
        // callback could otherwise look for it too early and drop the delivery.
        std::lock_guard lock(m_mutex);
        m_pending.push_back(request);
        m_timers[identifier] = timer;
    }
    ns::RunLoop::main().addTimer(timer);
}

std::vector<NotificationRequest> UserNotificationCenter::pendingNotificationRequests() const {
    std::lock_guard lock(m_mutex);
    return m_pending;
}

void UserNotificationCenter::removePendingNotificationRequestsWithIdentifiers(
    const std::vector<std::string>& identifiers) {
    std::vector<std::shared_ptr<ns::Timer>> stopped;
    {
        std::lock_guard lock(m_mutex);
        for (const std::string& identifier : identifiers) {
            std::erase_if(m_pending, [&](const NotificationRequest& r) { return r.identifier == identifier; });
            auto timer = m_timers.find(identifier);
            // Requests whose trigger names no moment are pending without a timer, so there is
            // nothing to stop for them.
            if (timer == m_timers.end()) continue;
            stopped.push_back(timer->second);
            m_timers.erase(timer);
        }
    }
    for (const auto& timer : stopped) timer->invalidate();  // outside the lock: a timer may be firing
}

void UserNotificationCenter::removeAllPendingNotificationRequests() {
    std::vector<std::string> identifiers;
    for (const NotificationRequest& request : pendingNotificationRequests()) identifiers.push_back(request.identifier);
    removePendingNotificationRequestsWithIdentifiers(identifiers);
}

std::vector<Notification> UserNotificationCenter::deliveredNotifications() const {
    std::lock_guard lock(m_mutex);
    return m_delivered;
}

void UserNotificationCenter::removeDeliveredNotificationsWithIdentifiers(const std::vector<std::string>& identifiers) {
    std::lock_guard lock(m_mutex);
    for (const std::string& identifier : identifiers)
        std::erase_if(m_delivered, [&](const Notification& n) { return n.request.identifier == identifier; });
}

void UserNotificationCenter::removeAllDeliveredNotifications() {
    std::lock_guard lock(m_mutex);
    m_delivered.clear();
}

// Outside the active state the notification is listed straight away and the delegate is not asked.
// In the active state it is listed only if the delegate's answer contains the alert option;
// m_lastPresentationOptions is updated in this second case alone.
void UserNotificationCenter::deliver(const NotificationRequest& request) {
    Notification notification{request, ns::Clock::current().now()};
    // Captures the notification by value, since the delegate may answer long after this function
    // has returned.
    auto list = [this, notification] {
        std::lock_guard lock(m_mutex);
        m_delivered.push_back(notification);
    };
    if (Application::sharedApplication().applicationState() != ApplicationState::Active) {
        list();
        return;
    }
    // Without a delegate nothing is presented while the application is active, as on the platform.
    auto target = delegate();
    if (!target) target = std::make_shared<UserNotificationCenterDelegate>();
    target->userNotificationCenterWillPresentNotification(*this, notification, [this, list](unsigned options) {
        {
            std::lock_guard lock(m_mutex);
            m_lastPresentationOptions = options;
        }
        if (options & kNotificationOptionAlert) list();
    });
}

std::optional<unsigned> UserNotificationCenter::lastPresentationOptions() const {
    std::lock_guard lock(m_mutex);
    return m_lastPresentationOptions;
}

// Returns true only if the delegate calls the completion before its method returns. A later call
// merely sets the shared flag, which nobody reads any more; without a delegate the result is
// false.
bool UserNotificationCenter::respond(const NotificationResponse& response) {
    auto target = delegate();
    if (!target) return false;
    auto completed = std::make_shared<bool>(false);  // the delegate may keep the completion and call it later
    target->userNotificationCenterDidReceiveNotificationResponse(*this, response, [completed] { *completed = true; });
    return *completed;
}

void UserNotificationCenter::resetForTesting() {
    // Done before taking the lock, because the removal locks m_mutex itself.
    removeAllPendingNotificationRequests();
    std::lock_guard lock(m_mutex);
    m_delegate.reset();
    m_granted = true;
    m_authorizationError = {};
    m_requestedOptions.reset();
    m_delivered.clear();
    m_lastPresentationOptions.reset();
    m_addRequestError.reset();
}

}  // namespace ui
