// The user-notification centre: the application asks it for permission to alert the user, adds notification
// requests (at once or at a date on the foundation clock), and lists and removes the notifications delivered. Its
// delegate decides how a notification that arrives while the application is active is presented, and hears the
// user's response to one.
//
// Use (at launch):
//     auto& center = ui::UserNotificationCenter::currentNotificationCenter();
//     center.setDelegate(delegate);
//     center.requestAuthorizationWithOptions(ui::kNotificationOptionBadge | ui::kNotificationOptionSound |
//                                                ui::kNotificationOptionAlert,
//                                            [](bool granted, const ns::Error& error) { ... });
//
// On the platform the user answers the permission question; here the answer is what setAuthorizationAnswer set
// (granted, no error, unless a test says otherwise). As on the platform, the answer comes on a background queue.
// A notification arrives through deliver() (a due request, the host or a test): while the application is active
// the delegate's userNotificationCenterWillPresentNotification chooses the presentation options and the
// notification is listed as delivered when they show it (alert); otherwise it is listed at once.
//
// Requests are due at a date: one given outright, or the date that a calendar trigger's components name. The
// pending requests are also answered as the platform answers them, on a background queue
// (getPendingNotificationRequestsWithCompletionHandler), and an add can report its outcome through a completion,
// also on a background queue; a test switch (setAddRequestErrorForTesting) makes adds fail with an error.
//
// Threads: the authorisation answer, the pending-request answer and the add completion run on a global queue;
// adding, the getters and removals are thread-safe; delivering and responding run on the main thread.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ns/Calendar.h"
#include "ns/Date.h"
#include "ns/Error.h"
#include "ns/Value.h"

namespace ns {
class Timer;
}

namespace ui {

// Options of the permission request and of the presentation, with the platform's values (all three: 7).
enum NotificationOption : unsigned {
    kNotificationOptionBadge = 1u << 0,
    kNotificationOptionSound = 1u << 1,
    kNotificationOptionAlert = 1u << 2,
};

// The action of a response in which the user simply opened the notification.
extern const char* const UNNotificationDefaultActionIdentifier;  // "UNNotificationDefaultActionIdentifier"

// The sound a notification plays when it arrives. Only the platform's default sound exists here.
struct NotificationSound {
    std::string name;
    static NotificationSound defaultSound();  // "default"
    bool operator==(const NotificationSound&) const = default;
};

struct NotificationContent {
    std::string title;
    std::string body;
    ns::Value userInfo;
    // None: silent.
    std::optional<NotificationSound> sound{};
};

// A trigger at the moment its date components name in the current calendar (time zone of the moment it is asked).
// Components that do not name one moment (no year, month or day) never fire here; a repeating trigger fires
// once as well, since every component of a moment is given.
struct CalendarNotificationTrigger {
    ns::DateComponents dateComponents;
    bool repeats{false};
    // The year, month, day, hour, minute and second of the date in the current calendar.
    static CalendarNotificationTrigger triggerWithDateMatchingComponents(const ns::Date& date, bool repeats);
    // The moment the components name; none when they name none.
    std::optional<ns::Date> nextTriggerDate() const;
};

struct NotificationRequest {
    std::string identifier;
    NotificationContent content;
    // When it is due; none: at once, unless the trigger names the moment.
    std::optional<ns::Date> fireDate;
    // When set, the request is due at its nextTriggerDate (fireDate is then that date); one that names no moment
    // stays pending and never arrives.
    std::optional<CalendarNotificationTrigger> trigger{};

    // A request due when the trigger says.
    static NotificationRequest requestWithIdentifier(std::string identifier, NotificationContent content,
                                                     CalendarNotificationTrigger trigger);
};

struct Notification {
    NotificationRequest request;
    ns::Date date;
};

struct NotificationResponse {
    Notification notification;
    std::string actionIdentifier{UNNotificationDefaultActionIdentifier};
};

class UserNotificationCenter;

// The centre's delegate; both operations are optional and their defaults answer as the platform's centre does for
// a delegate without them (no presentation; the completion is called).
class UserNotificationCenterDelegate {
public:
    virtual ~UserNotificationCenterDelegate() = default;
    virtual void userNotificationCenterWillPresentNotification(UserNotificationCenter&, const Notification&,
                                                               std::function<void(unsigned options)> completion) {
        completion(0);
    }
    virtual void userNotificationCenterDidReceiveNotificationResponse(UserNotificationCenter&,
                                                                      const NotificationResponse&,
                                                                      std::function<void()> completion) {
        completion();
    }
};

class UserNotificationCenter {
public:
    static UserNotificationCenter& currentNotificationCenter();

    UserNotificationCenter(const UserNotificationCenter&) = delete;
    UserNotificationCenter& operator=(const UserNotificationCenter&) = delete;

    // Held weakly, as on the platform.
    std::shared_ptr<UserNotificationCenterDelegate> delegate() const;
    void setDelegate(const std::shared_ptr<UserNotificationCenterDelegate>& delegate);

    // Asks for permission to alert with those options; the completion receives the answer set by
    // setAuthorizationAnswer, on a global queue.
    void requestAuthorizationWithOptions(unsigned options,
                                         std::function<void(bool granted, const ns::Error& error)> completion);
    // Tests: the answer of the next requests; and what was asked last (nullopt: nothing yet).
    void setAuthorizationAnswer(bool granted, ns::Error error = {});
    std::optional<unsigned> requestedAuthorizationOptions() const;

    // Adds (or, for an identifier already pending, replaces) a request; it is delivered when due, on the main
    // run loop under the foundation clock, and at once without a date.
    void addNotificationRequest(const NotificationRequest& request);
    // The same, then the completion hears the outcome on a global queue: no error, or (nothing added) the error
    // that setAddRequestErrorForTesting set. Any thread.
    void addNotificationRequest(const NotificationRequest& request, std::function<void(const ns::Error&)> completion);
    // Tests: the error with which the next adds fail (none: they succeed).
    void setAddRequestErrorForTesting(std::optional<ns::Error> error);
    std::vector<NotificationRequest> pendingNotificationRequests() const;
    // The pending requests as the platform answers them: later, on a global queue, with the requests pending
    // when the query is served. Any thread.
    void getPendingNotificationRequestsWithCompletionHandler(
        std::function<void(std::vector<NotificationRequest> requests)> completion);
    void removePendingNotificationRequestsWithIdentifiers(const std::vector<std::string>& identifiers);
    void removeAllPendingNotificationRequests();

    // The notifications delivered and still listed, oldest first.
    std::vector<Notification> deliveredNotifications() const;
    void removeDeliveredNotificationsWithIdentifiers(const std::vector<std::string>& identifiers);
    void removeAllDeliveredNotifications();

    // Host and tests: the request's notification arrives now (see above). Main thread.
    void deliver(const NotificationRequest& request);
    // The options the delegate chose for the last notification that arrived while the application was active.
    std::optional<unsigned> lastPresentationOptions() const;
    // Host and tests: the user answered a notification; the delegate hears it. Answers whether the delegate called
    // its completion. Main thread.
    bool respond(const NotificationResponse& response);

    // Tests: forgets delegate, requests, notifications and answers.
    void resetForTesting();

private:
    UserNotificationCenter() = default;
    void scheduleDelivery(const NotificationRequest& request);

    mutable std::mutex m_mutex;
    std::weak_ptr<UserNotificationCenterDelegate> m_delegate;
    bool m_granted{true};
    ns::Error m_authorizationError;
    std::optional<unsigned> m_requestedOptions;
    std::vector<NotificationRequest> m_pending;
    std::map<std::string, std::shared_ptr<ns::Timer>> m_timers;  // of the pending requests with a date
    std::vector<Notification> m_delivered;
    std::optional<unsigned> m_lastPresentationOptions;
    std::optional<ns::Error> m_addRequestError;
};

}  // namespace ui
