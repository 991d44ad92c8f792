// Attendance: one period in which a user works in a store on a device (table "attendance", key "attid" and
// "pda"): open from the start of attendance after login until the user ends it. The open attendances of a device
// are its logged-in users. AttendanceLog is its change-log companion.
//
//     auto att = Attendance::insertAttendanceForIuser("U1", "", std::nullopt);   // opened now in the current store
//     auto open = Attendance::fetchActiveAttendancesArray();
//     att->setFinish(*Attendance::getFinishDateForAttendance(att.get()));  att->saveOnConnection(nullptr);
//
// Fetch types: 0 open and started today, 1 open and started before today, 2 open and started today or before
// (for these only each user's latest open attendance), any other value every attendance of the device.
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ns/Date.h"
#include "ns/Error.h"
#include "orm/NEBOrmModel.h"

#define ATTENDANCE_COLUMNS(X)          \
    X(attid, setAttid, NSNumber)       \
    X(pda, setPda, NSString)           \
    X(store, setStore, NSString)       \
    X(iuser, setIuser, NSString)       \
    X(category, setCategory, NSNumber) \
    X(start, setStart, NSDate)         \
    X(finish, setFinish, NSDate)       \
    X(curdate, setCurdate, NSDate)     \
    X(upddate, setUpddate, NSDate)

class Attendance : public NEBOrmModel {
    NEB_RECORD(Attendance, NEBOrmModel, ATTENDANCE_COLUMNS)

    using Attendances = std::vector<std::shared_ptr<Attendance>>;

    // A plain record (no stamps): pda the device, store the current store, category the working category.
    void initWithDefaultValues() override;
    // A new attendance of the user (store when not blank, category when given), inserted with insertAttendance;
    // null for a blank user or when the insert fails.
    static std::shared_ptr<Attendance> insertAttendanceForIuser(const std::string& iuser, const std::string& store,
                                                                std::optional<std::int64_t> category);
    // attid a new key date, start and curdate now, saved with its log row in one transaction; the analytics event
    // "Start_Attendance" is recorded either way (status 1 saved, 0 failed). Nothing for null. NO with the error on
    // failure.
    static bool insertAttendance(const std::shared_ptr<Attendance>& attendance, ns::Error* error);

    // attid and start set, finish not.
    bool isOpened() const;
    // start set and not on today's calendar day.
    bool isFromPastDay() const;
    // isOpened; in the standard and mobile editions also not isFromPastDay.
    bool isActive() const;

    // The device's attendances of the type (see above), the user's (or, with excludeIuser, everyone's but the
    // user's) when the user is not blank, the store's when not blank; newest start first. Raises the connection's
    // exceptions.
    static Attendances fetchAttendancesForType(std::int64_t type, const std::string& iuser, const std::string& store,
                                               bool excludeIuser = false);
    static Attendances fetchAttendancesForTypeExceptIuser(std::int64_t type, const std::string& iuser,
                                                          const std::string& store) {
        return fetchAttendancesForType(type, iuser, store, true);
    }
    // Type 2 in the retail edition, else type 0, for every user and store of the device.
    static Attendances fetchActiveAttendancesArray();
    // The finish to propose: now for today's attendance; for an earlier day's, the user's last document time in
    // that store on this device that day plus 60 seconds, else start plus 60 seconds. nullopt for null.
    static std::optional<ns::Date> getFinishDateForAttendance(const Attendance* attendance);
    // Deletes, in one transaction, this device's other attendances and their change-log rows that have been sent;
    // another device's rows and rows still waiting to be sent stay. NO with the error on failure (nothing deleted).
    static bool deleteAllExcept(const Attendance* attendance, ns::Error* error);
};

class AttendanceLog : public Attendance {
    NEB_RECORD(AttendanceLog, Attendance, NEB_LOG_COLUMNS)

    // The latest change-log row of the attendance; null when none.
    static std::shared_ptr<AttendanceLog> initWithAttid(std::int64_t attid);
};
