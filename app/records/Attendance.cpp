/*
 * Opens, finds and clears the periods in which a device's users work. A new record takes its
 * defaults first, then the caller's user, store and category, and gets its key and start in
 * insertAttendance just before it is saved. The fetch builds its SQL text and its bindings side by
 * side, so the two must grow in the same order. The test for a start on an earlier day feeds both
 * isActive and the finish time proposed for a period left open.
 */
#include "records/Attendance.h"

#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "Methods/DateTimeMethods.h"
#include "SetupClasses/InfoPlist.h"
#include "Synchro/SynchroMethods.h"
#include "ns/Calendar.h"
#include "ns/DateFormatter.h"
#include "ns/Strings.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBSqlDeleteStatement.h"
#include "records/AgendaRecordSupport.h"
#include "records/AppNeighbours.h"
#include "records/AttendanceShiftCategory.h"
#include "records/Dt.h"

NEB_RECORD_DEFINE(Attendance, [](NEBOrmClass& c) {
    c.setTable("attendance")
        .setPrimaryKey({"attid", "pda"})
        .setAutoIncremented(false)
        .setLogModelClass("AttendanceLog");
})
NEB_RECORD_DEFINE(AttendanceLog, [](NEBOrmClass& c) {
    // The database numbers the log rows, so a higher log_id means a later change; initWithAttid
    // relies on this to find the latest one.
    c.setTable("attendance_log")
        .setPrimaryKey({"log_id"})
        .setAutoIncremented(true)
        .setNotNull({})
        .setEnableOriginalRecord(false);
})

using agenda::textOf;

namespace {

constexpr const char* kStartAttendanceEvent = "Start_Attendance";
constexpr double kFinishAfterLastActivitySeconds = 60;

std::string device() { return Globals::sharedSingletonInstance()->pda(); }

std::string displayDateTime(const ns::Value& date) {
    if (!date.isDate()) return {};
    return DateTimeMethods::getDisplayDateTimeStringFromDate(date.dateValue()).value_or(std::string());
}

// Whether the synchroniser sends the attendances to the second target as well: a log row counts as sent only
// when every target it goes to has it.
bool sentToSecondTarget() {
    for (const auto& [packet, classes] : SynchroMethods::getSendDictionaryForSendType("SEND2"))
        for (const std::string& name : classes)
            if (name == "Attendance" || name == "AttendanceLog") return true;
    return false;
}

}  // namespace

// Key, user and start stay unset here, so isOpened is false for the record until insertAttendance
// has filled in attid and start.
void Attendance::initWithDefaultValues() {
    setPda(device());
    setStore(ns::Value(Globals::sharedSingletonInstance()->storeCode().value_or(std::string())));
    setCategory(AttendanceShiftCategory::getWorkingShiftCategory()->codeid());
}

// The defaults go in before the arguments, so a blank store or a missing category leaves the
// default in place. The save error is dropped: the caller learns of a failure only through the
// null result.
std::shared_ptr<Attendance> Attendance::insertAttendanceForIuser(const std::string& iuser, const std::string& store,
                                                                 std::optional<std::int64_t> category) {
    if (ns::isBlank(iuser)) return nullptr;
    auto attendance = std::make_shared<Attendance>();
    attendance->initWithDefaultValues();
    attendance->setIuser(iuser);
    if (!ns::isBlank(store)) attendance->setStore(store);
    if (category) attendance->setCategory(*category);
    ns::Error error;
    if (!insertAttendance(attendance, &error)) return nullptr;
    return attendance;
}

// Any attid or start the caller has set is replaced. The record keeps the new key and start even
// when the save fails, and a further call gives it fresh ones. The error is written only when the
// save fails; a null attendance returns false and leaves it untouched.
bool Attendance::insertAttendance(const std::shared_ptr<Attendance>& attendance, ns::Error* error) {
    if (!attendance) return false;
    attendance->setAttid(GlobalMethods::keydate());
    const ns::Date now = ns::Date::now();
    // One reading of the clock serves both fields, so start and curdate of a new attendance are
    // equal.
    attendance->setStart(now);
    attendance->setCurdate(now);
    ns::Error saveError;
    NEBOrmModel::saveModel(attendance, &saveError);
    const bool saved = !saveError.isSet();
    // The event is recorded after the save because its last argument reports how the save went.
    AppNeighbours::recordRefresh()->logEventName(kStartAttendanceEvent,
                                                 {{"Iuser", textOf(attendance->iuser())},
                                                  {"Store", textOf(attendance->store())},
                                                  {"Pda", textOf(attendance->pda())},
                                                  {"Start", displayDateTime(attendance->start())},
                                                  {"App_Name", textOf(InfoPlist::appName())},
                                                  {"App_Version", textOf(InfoPlist::appVersion())},
                                                  {"DB_Version", textOf(InfoPlist::dbVersion())}},
                                                 saved ? 1 : 0);
    if (!saved && error) *error = saveError;
    return saved;
}

bool Attendance::isOpened() const { return !attid().isNull() && !start().isNull() && finish().isNull(); }

bool Attendance::isFromPastDay() const {
    if (!start().isDate()) return false;
    return !GlobalMethods::getCalendar().isDateInToday(start().dateValue());
}

// An attendance started yesterday at 22:00 and not finished is still opened today. Under the
// product tested here it is no longer active, while elsewhere it stays active until it gets a
// finish.
bool Attendance::isActive() const {
    if (!isOpened()) return false;
    if (AppNeighbours::recordRefresh()->isOrvanProduct()) return !isFromPastDay();
    return true;
}

// The values are bound by position: device, user, store, then today's date. A new condition must
// add its text and its binding at the same point, or the later values shift to the wrong
// placeholders.
Attendance::Attendances Attendance::fetchAttendancesForType(std::int64_t type, const std::string& iuser,
                                                            const std::string& store, bool excludeIuser) {
    ns::Array bindings{ns::Value(device())};
    std::string sql = "select * \nfrom attendance \nwhere pda = ?";
    if (!ns::isBlank(iuser)) {
        sql += excludeIuser ? "\n and iuser <> ?" : "\n and iuser = ?";
        bindings.push_back(ns::Value(iuser));
    }
    const bool withStore = !ns::isBlank(store);
    if (withStore) {
        sql += "\n and store=?";
        bindings.push_back(ns::Value(store));
    }
    // The type is the index into the operators, so type 1 with a store compares date(a.start) <
    // today; a type outside 0 to 2 skips the block and also returns finished attendances. The
    // store condition is repeated in the inner select so that the maximum is taken within the same
    // store. Without it, a later open attendance in another store would supply the maximum, and
    // the user's row in the requested store would not match it.
    if (type >= 0 && type <= 2) {
        static constexpr const char* kDayOperators[] = {"=", "<", "<="};
        sql += "\n and (finish is null)";
        sql += std::string(
                   "\n and start = (select max(a.start) from attendance a where a.iuser = attendance.iuser "
                   "and (a.finish is null) ") +
               (withStore ? " and a.store = attendance.store" : "") + " and date(a.start) " + kDayOperators[type] +
               " ?)";
        bindings.push_back(ns::Value(GlobalFormatters::dbDateFormatter()->stringFromDate(ns::Date::now())));
    }
    sql += "\n order by start Desc,iuser";
    Attendances out;
    for (const ns::Value& row : agenda::boundQuery(nullptr, sql, bindings, &staticOrmClass()))
        if (auto attendance = row.objectAs<Attendance>()) out.push_back(std::move(attendance));
    return out;
}

// An attendance without a start date does not count as from a past day and gets the current time,
// so the code below that test can rely on a real start. For one started yesterday at 09:00, a last
// document at 17:30 gives 17:31, and no document gives 09:01.
std::optional<ns::Date> Attendance::getFinishDateForAttendance(const Attendance* attendance) {
    if (!attendance) return std::nullopt;
    if (!attendance->isFromPastDay()) return ns::Date::now();
    const ns::Date start = attendance->start().dateValue();
    std::optional<ns::Date> last =
        Dt::fetchLastDtDateForIuser(textOf(attendance->iuser()), textOf(attendance->store()), start);
    return last.value_or(start).addingTimeInterval(kFinishAfterLastActivitySeconds);
}

Attendance::Attendances Attendance::fetchActiveAttendancesArray() {
    return fetchAttendancesForType(AppNeighbours::recordRefresh()->isRetailProduct() ? 2 : 0, "", "");
}

// Without an attid there would be nothing to tell the kept attendance from the others, so the call
// stops before building a statement. Log rows of the kept attendance stay whether or not they have
// been sent.
bool Attendance::deleteAllExcept(const Attendance* attendance, ns::Error* error) {
    if (!attendance || attendance->attid().isNull()) {
        if (error) *error = ns::Error("Attendance", 0, "No attendance to keep");
        return false;
    }
    // Only this device's rows go, and of the change log only the rows every target has received: an attendance of
    // another device, or a change not sent yet, is never lost to a device setup.
    NEBSqlDeleteStatement attendances;
    attendances.table("attendance");
    attendances.whereOperatorValue("attid", "<>", attendance->attid());
    attendances.whereOperatorValue("pda", "=", ns::Value(device()));
    NEBSqlDeleteStatement logs;
    logs.table("attendance_log");
    logs.whereOperatorValue("attid", "<>", attendance->attid());
    logs.whereOperatorValue("pda", "=", ns::Value(device()));
    logs.whereOperatorValue("log_transfer", "=", ns::Value(1));
    if (sentToSecondTarget()) logs.whereOperatorValue("log_transfer2", "=", ns::Value(1));
    return NEBDbConnection::executeStatementsFromArray({attendances.statement(), logs.statement()}, error);
}

// When the attendance has no log row, the inner max is null, the comparison matches nothing and
// the result is null.
std::shared_ptr<AttendanceLog> AttendanceLog::initWithAttid(std::int64_t attid) {
    const ns::Array rows = agenda::boundQuery(
        nullptr,
        "select * from attendance_log where log_id = (select max(a.log_id) from attendance_log a where a.attid=?)",
        ns::Array{ns::Value(attid)}, &staticOrmClass());
    return rows.empty() ? nullptr : rows.front().objectAs<AttendanceLog>();
}
