/*
 * Turns a record and a dictionary of minutes into device reminders, and later finds, replaces,
 * removes or reads back those reminders by the user information each one carries. Scheduling reads
 * the record into plain facts, computes the fire times from them, and hands the result to one of
 * two back ends. The older interface does its work before the call returns. The notification
 * centre answers later, so its operations wait in one shared chain, where each must report that it
 * is done before the next can start. On both ways a caller's completion is posted to the main
 * queue, not called directly.
 */
#include "utilities/LocalNotificationsManager.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <vector>

#include "Categories/NSStringAdditions.h"
#include "Categories/NSStringTranslationAdditions.h"
#include "GeneralClasses/GlobalMethods.h"
#include "Methods/DateTimeMethods.h"
#include "ns/Clock.h"
#include "ns/Dispatch.h"
#include "ns/Format.h"
#include "orm/NEBOrmModel.h"
#include "records/Action.h"
#include "records/At.h"
#include "records/Customer.h"
#include "records/CustomerModelMethods.h"
#include "records/Iuser.h"
#include "records/RecordValues.h"
#include "records/ToDoTran.h"
#include "ui/Application.h"
#include "ui/LocalNotification.h"
#include "ui/UserNotificationCenter.h"

namespace {

// Keys for the translation lookup, not display text. The translated title is shown on the reminder
// and also begins its request identifier.
constexpr const char* kReminderAppointmentTitleKey = "buttonAppointment";
constexpr const char* kReminderToDoTitleKey = "menuLabelTodo";
constexpr double kReminderSecondsPerMinute = 60;

bool usesNotificationCenter() {
    return GlobalMethods::iOSEqualOrGreater(LocalNotificationsManager::kNotificationCenterVersion);
}

// An empty completion is allowed and posts nothing. Posting even when the work is already finished
// means the caller's completion does not run inside the call that asked for it.
void completeOnMainQueue(LocalNotificationsManager::Completion completion) {
    if (completion) ns::dispatchAsync(ns::mainQueue(), std::move(completion));
}

// A value that is not a date gives empty text, so the first line of the reminder body is then
// blank and the lines after it keep their places.
std::string reminderDateTimeText(const ns::Value& date) {
    if (!date.isDate()) return {};
    return DateTimeMethods::getDisplayDateTimeStringFromDate(date.dateValue()).value_or("");
}

// The operations on the notification centre complete later, on the platform's queue. They are chained so that
// each starts when the one before it is done: a cancel asked right after a reschedule then sees (and removes) the
// requests that the reschedule added, and a read-back sees what was asked before it.
class ReminderOperationChain {
public:
    // An operation receives the function to call when it is done (from any thread).
    using Operation = std::function<void(std::function<void()> done)>;

    static ReminderOperationChain& shared() {
        static auto* chain = new ReminderOperationChain;  // never destroyed: answers may arrive while the process ends
        return *chain;
    }

    // Adding the operation and testing m_running happen under one lock, so either the running
    // chain will find the new operation or this call starts the chain. The call to runNext stays
    // outside that block because runNext takes the same non-recursive mutex.
    void enqueue(Operation operation) {
        {
            std::lock_guard lock(m_mutex);
            m_waiting.push_back(std::move(operation));
            if (m_running) return;
            m_running = true;
        }
        runNext();
    }

private:
    // Starts one waiting operation and is called again through that operation's done. Operations
    // therefore never overlap, and one that does not call done stops all those behind it. If done
    // is called before the operation returns, the next operation starts nested inside this call.
    void runNext() {
        Operation next;
        {
            std::lock_guard lock(m_mutex);
            if (m_waiting.empty()) {
                // Cleared under the same lock that found the queue empty. With a gap between the
                // two, an enqueue could still see m_running set and leave its operation waiting
                // with nothing to start it.
                m_running = false;
                return;
            }
            // The operation is taken out and the lock released before it runs, since it may call
            // done at once and so come back to this mutex on the same thread.
            next = std::move(m_waiting.front());
            m_waiting.pop_front();
        }
        // Lets only the first call of done advance the chain; a second one would start another
        // operation beside the one already running. The flag is shared because copies of the
        // function must all see the same state.
        auto once = std::make_shared<std::atomic<bool>>(false);
        next([this, once] {
            if (!once->exchange(true)) runNext();
        });
    }

    // Guards both fields below. m_running is true from the enqueue that starts the chain until
    // runNext finds nothing waiting.
    std::mutex m_mutex;
    std::deque<Operation> m_waiting;
    bool m_running{false};
};

// Identifiers of the pending requests that belong to the record.
std::vector<std::string> identifiersOfRecord(const std::vector<ui::NotificationRequest>& requests,
                                             std::int64_t notificationId, const std::string& kind) {
    std::vector<std::string> identifiers;
    for (const ui::NotificationRequest& request : requests) {
        // Matching goes by user information, not by identifier: an identifier holds a translated
        // title and an offset in seconds, neither of which the caller supplies here.
        if (LocalNotificationsManager::belongsToRecord(request.content.userInfo, notificationId, kind))
            identifiers.push_back(request.identifier);
    }
    return identifiers;
}

// One reminder to add: its identifier, fire time and the user information it carries.
struct PlannedReminderRequest {
    std::string identifier;
    ns::Date fireTime;
    ns::Value userInfo;
};

// The reminders of a minutes dictionary, past fire times left out; writes "minutesBefore" and "minutesKey" of the
// last entry into userInfo, as each reminder is made from it in turn.
std::vector<PlannedReminderRequest> planReminders(const ns::Date& eventDate, ns::Value& userInfo,
                                                  const ns::Value& minutes, const std::string& identifier) {
    std::vector<PlannedReminderRequest> planned;
    if (!minutes.isDictionary()) return planned;
    // The loop writes into this dictionary, so a caller's value of another type is replaced by an
    // empty dictionary.
    if (!userInfo.isDictionary()) userInfo = ns::Value(ns::Dictionary{});
    // Read once, so that all entries are judged against the same moment.
    const ns::Date now = ns::Clock::current().now();
    for (const auto& [key, value] : minutes.dictionary()) {
        // A null entry counts as zero minutes, which puts the reminder at the event itself.
        const std::int64_t before = value.isNull() ? 0 : value.integerValue();
        // Both keys are written before the check for past times, so a skipped entry also leaves
        // its values in the caller's userInfo.
        userInfo.mutableDictionary()[ns::Value(LocalNotificationsManager::kMinutesBeforeKey)] = value;
        userInfo.mutableDictionary()[ns::Value(LocalNotificationsManager::kMinutesKeyKey)] = key;
        // For an event at 10:00, an entry of 15 gives 900 seconds and a fire time of 09:45.
        const double seconds = static_cast<double>(before) * kReminderSecondsPerMinute;
        const ns::Date fireTime = ns::Date::fromTimeIntervalSince1970(eventDate.timeIntervalSince1970() - seconds);
        // A fire time equal to now is kept. At 09:50, for a 10:00 event, the 15 minute entry
        // (09:45) is left out while a 5 minute entry (09:55) stays.
        if (fireTime.timeIntervalSince1970() < now.timeIntervalSince1970()) continue;
        // The suffix is the offset in seconds: identifier "X-7" with 15 minutes becomes "X-7-900".
        // Two period keys with the same minutes get the same identifier.
        planned.push_back({ns::format("%@-%ld", identifier, static_cast<long>(before * 60)), fireTime, userInfo});
    }
    return planned;
}

// Adds the requests on the notification centre; `done` runs once every add has answered.
void addRequests(const std::vector<PlannedReminderRequest>& planned, const std::string& body,
                 std::function<void()> done) {
    // With nothing to add, no answer would ever come, so done has to be called here or the chain
    // would stop and the completion would not run.
    if (planned.empty()) {
        done();
        return;
    }
    auto& center = ui::UserNotificationCenter::currentNotificationCenter();
    // Set to the full count before the first add, so an early answer cannot bring it to zero while
    // other requests are still to be asked. It is atomic because answers may arrive on other
    // threads, and shared because it must outlive this function.
    auto remaining = std::make_shared<std::atomic<std::size_t>>(planned.size());
    for (const PlannedReminderRequest& reminder : planned) {
        ui::NotificationContent content;
        content.userInfo = reminder.userInfo;
        content.title = textOf(reminder.userInfo[LocalNotificationsManager::kNotificationTitleKey]);
        content.body = body;
        content.sound = ui::NotificationSound::defaultSound();
        // The false makes the trigger fire once instead of repeating.
        auto trigger = ui::CalendarNotificationTrigger::triggerWithDateMatchingComponents(reminder.fireTime, false);
        center.addNotificationRequest(
            ui::NotificationRequest::requestWithIdentifier(reminder.identifier, content, trigger),
            [remaining, done](const ns::Error& error) {
                // A failed add is still counted below; otherwise one error would hold up the
                // completion and every operation waiting in the chain.
                if (error.isSet())
                    NSStringAdditions::log(ns::format("Something went wrong: %@", error.localizedDescription()));
                // fetch_sub returns the value before the subtraction. With three requests the
                // answers see 3, 2 and 1, and the one that sees 1 is the last, whatever order they
                // come in.
                if (remaining->fetch_sub(1) == 1) done();
            });
    }
}

// The planned identifier is not used here: notifications on this interface are recognised by their
// user information alone.
void scheduleOnOlderInterface(const std::vector<PlannedReminderRequest>& planned, const std::string& body) {
    auto& application = ui::Application::sharedApplication();
    for (const PlannedReminderRequest& reminder : planned) {
        auto notification = std::make_shared<ui::LocalNotification>();
        notification->userInfo = reminder.userInfo;
        notification->alertTitle = textOf(reminder.userInfo[LocalNotificationsManager::kNotificationTitleKey]);
        notification->alertBody = body;
        notification->fireDate = reminder.fireTime;
        application.scheduleLocalNotification(notification);
    }
}

// Finishes before it returns, so a reschedule can add the new notifications directly afterwards
// without the chain.
void cancelOnOlderInterface(std::int64_t notificationId, const std::string& kind) {
    auto& application = ui::Application::sharedApplication();
    for (const auto& notification : application.scheduledLocalNotifications()) {
        if (LocalNotificationsManager::belongsToRecord(notification->userInfo, notificationId, kind))
            application.cancelLocalNotification(notification);
    }
}

// Everything a record's reminders need, read from the record when the operation is asked.
struct RecordReminderFacts {
    std::int64_t notificationId{0};
    std::string kind;
    // Empty when the record's date is not a date. Nothing is scheduled then, but a reschedule
    // still removes the reminders already pending.
    std::optional<ns::Date> eventDate;
    ns::Value userInfo;
    std::string body;
    // Only the first part of the request identifiers; planReminders appends the seconds for each
    // entry.
    std::string identifier;
};

// Gathers the facts while the caller waits, so that the queued operations carry these and not the
// model. A null model, a record of another kind or one without an id gives nullopt.
std::optional<RecordReminderFacts> readRecord(const std::shared_ptr<NEBOrmModel>& model) {
    const std::string kind = LocalNotificationsManager::kindOfModel(model);
    const std::optional<std::int64_t> id = LocalNotificationsManager::notificationIdOfModel(model);
    if (kind.empty() || !id) return std::nullopt;
    RecordReminderFacts record;
    record.notificationId = *id;
    record.kind = kind;
    record.userInfo = LocalNotificationsManager::createLocalNotificationDictionaryForModel(model);
    const ns::Value date = record.userInfo[LocalNotificationsManager::kEventDateKey];
    if (date.isDate()) record.eventDate = date.dateValue();
    record.body = textOf(record.userInfo[LocalNotificationsManager::kAlertBodyKey]);
    // A record with id 7 and the title "Visit" gives "Visit-7", which a 15 minute reminder extends
    // to "Visit-7-900".
    record.identifier = ns::format("%@-%@", textOf(record.userInfo[LocalNotificationsManager::kNotificationTitleKey]),
                                   record.userInfo[LocalNotificationsManager::kNotificationIdKey].stringValue());
    return record;
}

// Rebuilds the choice from the reminders that are still pending. For a choice of 60 and 15
// minutes, only the 15 minute entry is found once the first has fired. If a period key occurs
// twice, the later reminder in the list wins, and the event date is likewise that of the last
// usable reminder that has one.
LocalNotificationsManager::ExistingReminders existingFrom(const std::vector<ns::Value>& userInfos,
                                                          std::int64_t notificationId, const std::string& kind) {
    LocalNotificationsManager::ExistingReminders existing{ns::Value(ns::Dictionary{}), std::nullopt};
    for (const ns::Value& info : userInfos) {
        if (!LocalNotificationsManager::belongsToRecord(info, notificationId, kind)) continue;
        // Another program's reminder, or one cut short, carries no period: it says nothing of the choice.
        const ns::Value key = info[LocalNotificationsManager::kMinutesKeyKey];
        const ns::Value minutes = info[LocalNotificationsManager::kMinutesBeforeKey];
        if (!key.isString() || !minutes.isNumber()) continue;
        existing.minutes.mutableDictionary()[key] = minutes;
        const ns::Value date = info[LocalNotificationsManager::kEventDateKey];
        if (date.isDate()) existing.eventDate = date.dateValue();
    }
    return existing;
}

}  // namespace

// ---- Records ----

std::string LocalNotificationsManager::kindOfModel(const std::shared_ptr<NEBOrmModel>& model) {
    // The cast of a null pointer gives null, so a null model falls through to the empty kind.
    if (std::dynamic_pointer_cast<ToDoTran>(model)) return kKindToDo;
    if (std::dynamic_pointer_cast<At>(model)) return kKindAppointment;
    return {};
}

std::optional<std::int64_t> LocalNotificationsManager::notificationIdOfModel(
    const std::shared_ptr<NEBOrmModel>& model) {
    ns::Value id;
    if (auto todo = std::dynamic_pointer_cast<ToDoTran>(model)) {
        id = todo->map();
    } else if (auto at = std::dynamic_pointer_cast<At>(model)) {
        id = at->atid();
    } else {
        return std::nullopt;
    }
    // Only a null id counts as absent; zero is passed on like any other id.
    if (id.isNull()) return std::nullopt;
    return id.integerValue();
}

// Builds the dictionary that becomes each reminder's user information, so the id, kind and event
// date set here are what belongsToRecord and existingFrom later look for. Changing a key or the
// type of its value affects how reminders are recognised and read back. Parts of the body that are
// missing leave blank lines.
ns::Value LocalNotificationsManager::createLocalNotificationDictionaryForModel(
    const std::shared_ptr<NEBOrmModel>& model) {
    auto translate = [](const char* key) {
        return NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(key);
    };
    ns::Value info = ns::Value(ns::Dictionary{});
    // A reference into info, which the set helper writes through, so info has to stay in place
    // until all entries are set.
    auto& entries = info.mutableDictionary();
    auto set = [&entries](const char* key, ns::Value value) { entries[ns::Value(key)] = std::move(value); };
    if (auto todo = std::dynamic_pointer_cast<ToDoTran>(model)) {
        const std::string user =
            todo->iuser().isNull() ? std::string() : Iuser::getDescrForIuserCode(textOf(todo->iuser()));
        const std::string notes = textOf(todo->notes());
        set(kNotificationIdKey, todo->map());
        set(kNotificationKindKey, ns::Value(kKindToDo));
        set(kEventDateKey, todo->eventdate());
        set(kNotificationTitleKey, ns::Value(translate(kReminderToDoTitleKey)));
        set(kAlertBodyKey,
            ns::Value(ns::format("%@ \n%@  \n%@", reminderDateTimeText(todo->eventdate()), user, notes)));
        set(kToDoNotesKey, ns::Value(notes));
        set(kUserKey, ns::Value(user));
        return info;
    }
    auto at = std::dynamic_pointer_cast<At>(model);
    // Returns a nil value, not an empty dictionary, so a caller can tell that no information was
    // built.
    if (!at) return {};
    const std::string action =
        at->action().isNull() ? std::string() : Action::getDescrForActionCode(textOf(at->action()));
    const std::string customer = CustomerModelMethods::getCustomerDescrForModel(at).value_or("");
    // The default customer's appointment has no one to contact: its notes say what it is about.
    const std::string contact = textOf(at->customer()) == Customer::defCustomerCode()
                                    ? textOf(at->notes())
                                    : CustomerModelMethods::getCustomerNotificationInfoForModel(at).value_or("");
    set(kNotificationIdKey, at->atid());
    set(kNotificationKindKey, ns::Value(kKindAppointment));
    set(kEventDateKey, at->start());
    set(kNotificationTitleKey, ns::Value(translate(kReminderAppointmentTitleKey)));
    set(kAlertBodyKey,
        ns::Value(ns::format("%@ \n%@  \n%@  \n%@", reminderDateTimeText(at->start()), action, customer, contact)));
    set(kActionDescrKey, ns::Value(action));
    set(kCustomerDescrKey, ns::Value(customer));
    set(kCustomerInfoKey, ns::Value(contact));
    return info;
}

bool LocalNotificationsManager::belongsToRecord(const ns::Value& userInfo, std::int64_t notificationId,
                                                const std::string& kind) {
    if (!userInfo.isDictionary()) return false;
    const ns::Value id = userInfo[kNotificationIdKey];
    // A null id matches no record, not even one whose id is 0.
    if (id.isNull() || id.integerValue() != notificationId) return false;
    const ns::Value recordKind = userInfo[kNotificationKindKey];
    // A reminder with id 7 and no kind therefore matches both appointment 7 and to-do 7, and
    // cancelling either one removes it.
    return recordKind.isNull() || recordKind.stringValue() == kind;
}

// ---- Scheduling ----

void LocalNotificationsManager::createLocalNotificationForModel(const std::shared_ptr<NEBOrmModel>& model,
                                                                const ns::Value& minutes, Completion completion) {
    // Adds reminders without removing those already pending; rescheduleLocalNotificationForModel
    // is the one that replaces them. The completion runs even when the record gives nothing to
    // schedule.
    std::optional<RecordReminderFacts> record = readRecord(model);
    if (!record) {
        completeOnMainQueue(std::move(completion));
        return;
    }
    createLocalNotificationForStartDate(record->eventDate, record->userInfo, minutes, record->body, record->identifier,
                                        std::move(completion));
}

void LocalNotificationsManager::createLocalNotificationForStartDate(const std::optional<ns::Date>& eventDate,
                                                                    ns::Value& userInfo, const ns::Value& minutes,
                                                                    const std::string& body,
                                                                    const std::string& identifier,
                                                                    Completion completion) {
    if (!eventDate) {
        completeOnMainQueue(std::move(completion));
        return;
    }
    // Planned now and not when the chain gets to it, because userInfo is the caller's reference
    // and may be gone by then. The queued operation holds its own list.
    std::vector<PlannedReminderRequest> planned = planReminders(*eventDate, userInfo, minutes, identifier);
    if (!usesNotificationCenter()) {
        scheduleOnOlderInterface(planned, body);
        completeOnMainQueue(std::move(completion));
        return;
    }
    ReminderOperationChain::shared().enqueue([planned, body, completion](std::function<void()> done) {
        addRequests(planned, body, [done, completion] {
            // Posted before done lets the next operation start, so completions reach the main
            // queue in the order the operations were asked.
            completeOnMainQueue(completion);
            done();
        });
    });
}

void LocalNotificationsManager::rescheduleLocalNotificationForModel(const std::shared_ptr<NEBOrmModel>& model,
                                                                    const ns::Value& minutes, Completion completion) {
    std::optional<RecordReminderFacts> record = readRecord(model);
    if (!record) {
        completeOnMainQueue(std::move(completion));
        return;
    }
    if (!usesNotificationCenter()) {
        // Cancelling has to come first: the new notifications carry the same id and kind, so a
        // later cancel would remove them too.
        cancelOnOlderInterface(record->notificationId, record->kind);
        if (record->eventDate)
            scheduleOnOlderInterface(planReminders(*record->eventDate, record->userInfo, minutes, record->identifier),
                                     record->body);
        completeOnMainQueue(std::move(completion));
        return;
    }
    std::vector<PlannedReminderRequest> planned;
    // Without an event date the list stays empty, and the operation then only removes.
    if (record->eventDate) planned = planReminders(*record->eventDate, record->userInfo, minutes, record->identifier);
    // Removing and adding form a single operation of the chain, so a read-back or cancel asked
    // meanwhile cannot run between the two.
    ReminderOperationChain::shared().enqueue([record = *record, planned, completion](std::function<void()> done) {
        auto& center = ui::UserNotificationCenter::currentNotificationCenter();
        // The centre removes by identifier, and the minutes chosen earlier are not known here, so
        // the pending requests are fetched first to find which ones are the record's.
        center.getPendingNotificationRequestsWithCompletionHandler([record, planned, completion, done](
                                                                       std::vector<ui::NotificationRequest> requests) {
            // Comes before the adds because old and new requests can share identifiers. If 15
            // minutes is in both choices, both end in "-900", and removing afterwards would take
            // the new one away.
            ui::UserNotificationCenter::currentNotificationCenter().removePendingNotificationRequestsWithIdentifiers(
                identifiersOfRecord(requests, record.notificationId, record.kind));
            addRequests(planned, record.body, [done, completion] {
                completeOnMainQueue(completion);
                done();
            });
        });
    });
}

// Needs only the id and kind, not the model, so it can also be called once the record itself is
// gone.
void LocalNotificationsManager::cancelLocalNotificationForNotificationId(std::int64_t notificationId,
                                                                         const std::string& kind,
                                                                         Completion completion) {
    if (!usesNotificationCenter()) {
        cancelOnOlderInterface(notificationId, kind);
        completeOnMainQueue(std::move(completion));
        return;
    }
    ReminderOperationChain::shared().enqueue([notificationId, kind, completion](std::function<void()> done) {
        ui::UserNotificationCenter::currentNotificationCenter().getPendingNotificationRequestsWithCompletionHandler(
            [notificationId, kind, completion, done](std::vector<ui::NotificationRequest> requests) {
                ui::UserNotificationCenter::currentNotificationCenter()
                    .removePendingNotificationRequestsWithIdentifiers(
                        identifiersOfRecord(requests, notificationId, kind));
                // The completion runs whether or not a matching request was found.
                completeOnMainQueue(completion);
                done();
            });
    });
}

// ---- Reading back ----

void LocalNotificationsManager::getExistingLocalNotificationsWithNotificationId(
    std::int64_t notificationId, const std::string& kind,
    std::function<void(const ExistingReminders& existing)> completion) {
    // Reading changes nothing, so without a receiver there is no reason to queue an operation.
    if (!completion) return;
    if (!usesNotificationCenter()) {
        std::vector<ns::Value> infos;
        for (const auto& notification : ui::Application::sharedApplication().scheduledLocalNotifications())
            infos.push_back(notification->userInfo);
        // The list is read during the call; only the delivery of the result waits for the main
        // queue.
        ExistingReminders existing = existingFrom(infos, notificationId, kind);
        ns::dispatchAsync(ns::mainQueue(), [completion, existing] { completion(existing); });
        return;
    }
    ReminderOperationChain::shared().enqueue([notificationId, kind, completion](std::function<void()> done) {
        ui::UserNotificationCenter::currentNotificationCenter().getPendingNotificationRequestsWithCompletionHandler(
            [notificationId, kind, completion, done](std::vector<ui::NotificationRequest> requests) {
                std::vector<ns::Value> infos;
                for (const ui::NotificationRequest& request : requests) infos.push_back(request.content.userInfo);
                // Worked out on the thread that brings the answer, then captured by value, so the
                // result stays valid until the main queue delivers it.
                ExistingReminders existing = existingFrom(infos, notificationId, kind);
                ns::dispatchAsync(ns::mainQueue(), [completion, existing] { completion(existing); });
                // The next operation need not wait for the receiver, which already has its own
                // copy of the result.
                done();
            });
    });
}
