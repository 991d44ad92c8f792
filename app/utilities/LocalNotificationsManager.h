// LocalNotificationsManager: the device reminders of appointments (At) and to-dos (ToDoTran). A reminder fires a
// chosen number of minutes before the event; a record's choice of reminders lives only in the device's pending
// reminders, each carrying the record's reminder information as its user information, from which it is read back.
//
//     LocalNotificationsManager::rescheduleLocalNotificationForModel(at, ns::Value{{"15m", 15}, {"1h", 60}});
//     LocalNotificationsManager::getExistingLocalNotificationsWithNotificationId(
//         12, LocalNotificationsManager::kKindAppointment,
//         [](const LocalNotificationsManager::ExistingReminders& existing) { ... existing.minutes ... });
//     LocalNotificationsManager::cancelLocalNotificationForNotificationId(7, LocalNotificationsManager::kKindToDo);
//
// From system version 10.0 on the reminders are requests of the user-notification centre; below it local
// notifications of the older interface. The version is read at every call.
//
// A reminder belongs to a record when its "notificationId" equals the record id and its "notificationKind" the
// record's kind ("At" or "ToDoTran"), so that appointment 7 and to-do 7 keep apart; a reminder without a kind
// belongs by id alone. Request identifiers are "<title>-<record id>-<seconds before the event>".
//
// Only periods whose fire time is not yet past are scheduled: a reminder that could never come is no reminder.
//
// Threads: call from the main thread. On the notification centre the operations complete later: they run one
// after the other in the order they were asked (a cancel after a reschedule removes what the reschedule added),
// and each completion is called on the main queue once the operation is done. The record is read (its reminder
// information built) when the operation is asked.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ns/Date.h"
#include "ns/Value.h"

class NEBOrmModel;

class LocalNotificationsManager {
public:
    // Keys of the reminder information.
    static constexpr const char* kNotificationIdKey = "notificationId";
    static constexpr const char* kNotificationKindKey = "notificationKind";
    static constexpr const char* kEventDateKey = "eventDate";
    static constexpr const char* kNotificationTitleKey = "notificationTitle";
    static constexpr const char* kAlertBodyKey = "alertBody";
    static constexpr const char* kActionDescrKey = "actionDescr";
    static constexpr const char* kCustomerDescrKey = "customerDescr";
    static constexpr const char* kCustomerInfoKey = "customerInfo";
    static constexpr const char* kToDoNotesKey = "toDoNotes";
    static constexpr const char* kUserKey = "user";
    static constexpr const char* kMinutesBeforeKey = "minutesBefore";
    static constexpr const char* kMinutesKeyKey = "minutesKey";

    // Record kinds, as carried under "notificationKind".
    static constexpr const char* kKindAppointment = "At";
    static constexpr const char* kKindToDo = "ToDoTran";

    // The system version from which the user-notification centre is used.
    static constexpr const char* kNotificationCenterVersion = "10.0";

    // What a record's pending reminders carry: its choice (period key -> minutes, an empty dictionary when it has
    // none) and the event date they were scheduled for (none without reminders).
    struct ExistingReminders {
        ns::Value minutes;
        std::optional<ns::Date> eventDate;
    };

    using Completion = std::function<void()>;

    // The record's kind ("At", "ToDoTran") and id (atid, map); empty kind / nullopt for any other record or an
    // absent id.
    static std::string kindOfModel(const std::shared_ptr<NEBOrmModel>& model);
    static std::optional<std::int64_t> notificationIdOfModel(const std::shared_ptr<NEBOrmModel>& model);

    // The reminder information of an At or ToDoTran record (a dictionary); nil for any other record.
    static ns::Value createLocalNotificationDictionaryForModel(const std::shared_ptr<NEBOrmModel>& model);

    // Schedules one reminder per entry of the minutes dictionary (period key -> minutes) for the record. A record
    // of another kind, without an id or without an event date gets none.
    static void createLocalNotificationForModel(const std::shared_ptr<NEBOrmModel>& model, const ns::Value& minutes,
                                                Completion completion = {});
    // Schedules one reminder per entry, `fireTime = eventDate - minutes`, skipping past fire times; writes
    // "minutesBefore" and "minutesKey" into userInfo. Nothing without an event date. An add that fails is logged
    // ("Something went wrong: ...") and the others stay.
    static void createLocalNotificationForStartDate(const std::optional<ns::Date>& eventDate, ns::Value& userInfo,
                                                    const ns::Value& minutes, const std::string& body,
                                                    const std::string& identifier, Completion completion = {});

    // Replaces the record's pending reminders by those of the minutes dictionary (empty: removes them all).
    static void rescheduleLocalNotificationForModel(const std::shared_ptr<NEBOrmModel>& model, const ns::Value& minutes,
                                                    Completion completion = {});
    // Removes the pending reminders of the record of that kind and id. Reminders already delivered stay.
    static void cancelLocalNotificationForNotificationId(std::int64_t notificationId, const std::string& kind,
                                                         Completion completion = {});
    // Reads the record's reminders back; the completion receives them on the main queue.
    static void getExistingLocalNotificationsWithNotificationId(
        std::int64_t notificationId, const std::string& kind,
        std::function<void(const ExistingReminders& existing)> completion);

    // Whether a reminder with that user information belongs to the record.
    static bool belongsToRecord(const ns::Value& userInfo, std::int64_t notificationId, const std::string& kind);
};
