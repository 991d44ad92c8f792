// AttendanceShift: a scheduled work shift of a user in a store (table "attendance_shift", key "codeid" and "pda"):
// a time range on one day, or a whole day, with a category, notes, an approval state (0 awaiting acceptance,
// 1 accepted, 2 locked) and, for shifts created together on several dates, the key of the series' head
// (repeater_map, repeater_pda). AttendanceShiftLog is its change-log companion. Times are GMT dates that carry the
// wall-clock time meant by the user.
//
//     auto shift = std::make_shared<AttendanceShift>();
//     shift->initWithDefaultValues();                          // today 09:00-17:00, accepted, stamps
//     if (!AttendanceShift::existingAttendanceShiftsFor(shift.get())) shift->saveOnConnection(nullptr);
//     ns::Error error;
//     AttendanceShift::cancelAttendanceShiftArray(shifts, &error);   // failure: shifts as before, error set
//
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

#define ATTENDANCE_SHIFT_COLUMNS(X)                    \
    X(codeid, setCodeid, NSNumber)                     \
    X(pda, setPda, NSString)                           \
    X(iuser, setIuser, NSString)                       \
    X(store, setStore, NSString)                       \
    X(category, setCategory, NSNumber)                 \
    X(allday, setAllday, NSNumber)                     \
    X(fdategmt, setFdategmt, NSDate)                   \
    X(tdategmt, setTdategmt, NSDate)                   \
    X(timezone, setTimezone, NSNumber)                 \
    X(notes, setNotes, NSString)                       \
    X(curdate, setCurdate, NSDate)                     \
    X(upddate, setUpddate, NSDate)                     \
    X(updpda, setUpdpda, NSString)                     \
    X(upduser, setUpduser, NSString)                   \
    X(approvaluser, setApprovaluser, NSString)         \
    X(approvalusername, setApprovalusername, NSString) \
    X(approvalstatus, setApprovalstatus, NSNumber)     \
    X(repeater_map, setRepeater_map, NSNumber)         \
    X(repeater_pda, setRepeater_pda, NSString)         \
    X(dbupddate, setDbupddate, NSDate)                 \
    X(iscancelrow, setIscancelrow, NSNumber)

class AttendanceShift : public NEBOrmModel {
    NEB_RECORD(AttendanceShift, NEBOrmModel, ATTENDANCE_SHIFT_COLUMNS)

    using Shifts = std::vector<std::shared_ptr<AttendanceShift>>;
    // The default times of a day: 09:00 and 17:00 by the wall clock.
    static constexpr int kDefaultStartHour = 9;
    static constexpr int kDefaultEndHour = 17;

    // codeid a new key date, accepted, not cancelled, not all day, category 0, the device's time zone offset, the
    // insert stamps, then today's default times.
    void initWithDefaultValues() override;
    // The stored shift of that key; null when there is none.
    static std::shared_ptr<AttendanceShift> initWithCodeid(std::int64_t codeid, const std::string& pda);
    // A whole-day shift that is not cancelled is stretched to 00:00:00-23:59:59 of its start's day; a stored shift
    // gets the update stamps; then the save with its change-log row.
    void saveOnConnection(NEBDbConnection* connection, bool addToLog) override;
    using NEBOrmModel::saveOnConnection;
    // The default times of the date's day; nothing for nullopt.
    void makeDateIntervalFromDate(const std::optional<ns::Date>& date);
    // 09:00 / 17:00 of the date's (today's for nullopt) day in the device's time zone, by the wall clock (also on a
    // daylight-saving day).
    static ns::Date getDefaultStartFromDate(const std::optional<ns::Date>& date);
    static ns::Date getDefaultEndFromDate(const std::optional<ns::Date>& date);
    // The translated "labelAllDay" for a whole-day shift, else "HH:mm - HH:mm".
    std::string getIntervalTitle() const;

    // The shifts (not cancelled) starting from the start of `from`'s day to the end of `to`'s (none or earlier:
    // from's day), of the store and/or the user when given (both: the store's together with the user's);
    // nullopt for no date. Raises the connection's exceptions.
    static std::optional<Shifts> fetchAttendanceShiftsFromDate(const std::optional<ns::Date>& from,
                                                               const std::optional<ns::Date>& to,
                                                               const std::string& store, const std::string& iuser);
    static std::optional<Shifts> fetchAttendanceShiftsFromDate(const std::optional<ns::Date>& date,
                                                               const std::string& store, const std::string& iuser) {
        return fetchAttendanceShiftsFromDate(date, date, store, iuser);
    }
    // The other shifts (not cancelled) of the shift's series, of that approval state when given, by start;
    // nullopt when the shift lacks its key or series key.
    static std::optional<Shifts> fetchRelatedShiftsForAttendanceShift(const AttendanceShift* shift,
                                                                      std::optional<std::int64_t> approvalStatus = {});
    // Whether another shift (not cancelled) of the same user starting on the same day overlaps this one.
    static bool existingAttendanceShiftsFor(const AttendanceShift* shift);
    // Set iscancelrow 1 / approvalstatus 1 on every shift and save them with updateAttendanceShiftArray.
    static bool cancelAttendanceShiftArray(const Shifts& shifts, ns::Error* error);
    static bool acceptAttendanceShiftArray(const Shifts& shifts, ns::Error* error);
    // Stamps upddate, upduser, updpda on every shift and saves them all in one transaction. NO for an empty list
    // (no error). On failure NO with the error, and every shift is as it was before the call (values, stamps).
    static bool updateAttendanceShiftArray(const Shifts& shifts, ns::Error* error);
};

class AttendanceShiftLog : public AttendanceShift {
    NEB_RECORD(AttendanceShiftLog, AttendanceShift, NEB_LOG_COLUMNS)
};
