/*
 * Keeps planned shifts as a start and an end time, finds them by day, by repeat series or by
 * overlap, and changes their state in batches. Saving one shift first stretches an all-day shift
 * to its whole day. Accepting and cancelling set one field on each shift and then share
 * updateAttendanceShiftArray, which stamps and saves the batch. When that save fails, each layer
 * puts back the values it copied before its own changes, so the shifts in memory return to their
 * earlier state.
 */
#include "records/AttendanceShift.h"

#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "Methods/DateTimeMethods.h"
#include "ns/DateFormatter.h"
#include "ns/Strings.h"
#include "records/AgendaRecordSupport.h"
#include "records/AppNeighbours.h"
#include "records/AppRecordQueries.h"

NEB_RECORD_DEFINE(AttendanceShift, [](NEBOrmClass& c) {
    c.setTable("attendance_shift")
        .setPrimaryKey({"codeid", "pda"})
        .setAutoIncremented(false)
        .setDataSource([] { return NEBOrmModel::getDatasourceName(); })
        .setLogModelClass("AttendanceShiftLog");
})
NEB_RECORD_DEFINE(AttendanceShiftLog, [](NEBOrmClass& c) {
    c.setTable("attendance_shift_log")
        .setPrimaryKey({"log_id"})
        .setAutoIncremented(true)
        .setNotNull({})
        .setEnableOriginalRecord(false);
})

using agenda::textOf;

namespace {

constexpr std::int64_t kAccepted = 1;
constexpr std::size_t kDayTextLength = 10;  // "yyyy-MM-dd"

// A row that does not hold an AttendanceShift is left out, so the callers get no null entries.
std::vector<std::shared_ptr<AttendanceShift>> shiftsOf(const ns::Array& rows) {
    std::vector<std::shared_ptr<AttendanceShift>> out;
    for (const ns::Value& row : rows)
        if (auto shift = row.objectAs<AttendanceShift>()) out.push_back(std::move(shift));
    return out;
}

}  // namespace

// A new shift counts as accepted from the start. Its insert stamps are set here, which is why
// saveOnConnection adds update stamps only to shifts that are not new. The interval is today's,
// between the default hours, until the caller chooses another.
void AttendanceShift::initWithDefaultValues() {
    setCodeid(GlobalMethods::keydate());
    setApprovalstatus(kAccepted);
    setIscancelrow(0);
    setAllday(0);
    setCategory(0);
    setTimezone(DateTimeMethods::getTimeZoneOffset());
    prepareInsert();
    makeDateIntervalFromDate(ns::Date::now());
}

std::shared_ptr<AttendanceShift> AttendanceShift::initWithCodeid(std::int64_t codeid, const std::string& pda) {
    return AppRecordQueries::loadByKey<AttendanceShift>([&](AttendanceShift& shift) {
        shift.setCodeid(codeid);
        shift.setPda(pda);
    });
}

// Both bounds of an all-day shift come from the day of fdategmt, so an end on a later day is
// replaced and the shift covers one day. Cancelled shifts keep the interval they have. The bounds
// must be set before the base class saves the record.
void AttendanceShift::saveOnConnection(NEBDbConnection* connection, bool addToLog) {
    if (allday().boolValue() && !iscancelrow().boolValue() && fdategmt().isDate()) {
        const ns::Date day = fdategmt().dateValue();
        setFdategmt(agenda::localDayStart(day));
        setTdategmt(agenda::localDayEnd(day));
    }
    if (!isNew()) prepareUpdate();
    NEBOrmModel::saveOnConnection(connection, addToLog);
}

// No date leaves the interval as it is, whereas the two default methods fall back to the current
// time when they are called directly without a date.
void AttendanceShift::makeDateIntervalFromDate(const std::optional<ns::Date>& date) {
    if (!date) return;
    setFdategmt(getDefaultStartFromDate(date));
    setTdategmt(getDefaultEndFromDate(date));
}

ns::Date AttendanceShift::getDefaultStartFromDate(const std::optional<ns::Date>& date) {
    return agenda::localTimeOfDay(date.value_or(ns::Date::now()), kDefaultStartHour, 0);
}

ns::Date AttendanceShift::getDefaultEndFromDate(const std::optional<ns::Date>& date) {
    return agenda::localTimeOfDay(date.value_or(ns::Date::now()), kDefaultEndHour, 0);
}

// A missing bound gives an empty text, so a shift without an end shows its start time followed by
// the dash.
std::string AttendanceShift::getIntervalTitle() const {
    if (allday().boolValue()) return AppNeighbours::sessionRecords()->translate("labelAllDay");
    const auto& formatter = GlobalFormatters::displayTimeFormatter();
    auto text = [&](const ns::Value& date) { return date.isDate() ? formatter->stringFromDate(date.dateValue()) : ""; };
    return text(fdategmt()) + " - " + text(tdategmt());
}

// Only the start of a shift is tested, so one that began before the range and runs into it is not
// returned. A shift without a start is treated as starting at the lower bound and therefore falls
// inside the range; that is why start is bound twice.
std::optional<AttendanceShift::Shifts> AttendanceShift::fetchAttendanceShiftsFromDate(
    const std::optional<ns::Date>& from, const std::optional<ns::Date>& to, const std::string& store,
    const std::string& iuser) {
    if (!from) return std::nullopt;
    const auto [start, end] = agenda::gmtDayBoundTexts(*from, to);
    ns::Array bindings{ns::Value(start), ns::Value(start), ns::Value(end)};
    std::string sql = "select * from attendance_shift where (ifnull(fdategmt,?) between ? and ?) and iscancelrow = 0";
    const bool withStore = !ns::isBlank(store);
    const bool withUser = !ns::isBlank(iuser);
    // With both a store and a user, a match on either is enough, so the user's shifts in other
    // stores come back too. The parentheses keep the "or" from bypassing the range and cancel
    // conditions.
    if (withStore && withUser) {
        sql += " and (store=? or iuser=? ) ";
        bindings.push_back(ns::Value(store));
        bindings.push_back(ns::Value(iuser));
    } else if (withStore) {
        sql += " and store=? ";
        bindings.push_back(ns::Value(store));
    } else if (withUser) {
        sql += " and iuser=? ";
        bindings.push_back(ns::Value(iuser));
    }
    sql += " order by fdategmt,tdategmt,iuser,category,codeid,pda";
    return shiftsOf(agenda::boundQuery(nullptr, sql, bindings, &staticOrmClass()));
}

// Shifts of one series share repeater_map and repeater_pda. A shift without them, or without its
// own key, gives nullopt, while an empty list means that the series holds no other matching shift.
std::optional<AttendanceShift::Shifts> AttendanceShift::fetchRelatedShiftsForAttendanceShift(
    const AttendanceShift* shift, std::optional<std::int64_t> approvalStatus) {
    if (!shift || shift->codeid().isNull() || shift->pda().isNull() || shift->repeater_map().isNull() ||
        shift->repeater_pda().isNull())
        return std::nullopt;
    ns::Array bindings{shift->codeid(), shift->pda(), shift->repeater_map(), shift->repeater_pda()};
    std::string approvalFilter;
    // The approval placeholder comes last in the statement, so its value is added after the four
    // keys.
    if (approvalStatus) {
        approvalFilter = "and approvalstatus = ? \n ";
        bindings.push_back(ns::Value(*approvalStatus));
    }
    const std::string sql =
        "select * \nfrom attendance_shift \nwhere iscancelrow = 0 \nand not (codeid = ? and pda = ?) \n"
        "and (repeater_map = ? and repeater_pda = ?) \n" +
        approvalFilter + "order by fdategmt";
    return shiftsOf(agenda::boundQuery(nullptr, sql, bindings, &staticOrmClass()));
}

bool AttendanceShift::existingAttendanceShiftsFor(const AttendanceShift* shift) {
    if (!shift || !shift->fdategmt().isDate()) return false;
    std::string startText = agenda::localDateTimeText(shift->fdategmt().dateValue());
    std::string endText = shift->tdategmt().isDate() ? agenda::localDateTimeText(shift->tdategmt().dateValue()) : "";
    const std::string day = startText.substr(0, kDayTextLength);
    const std::string dayStart = day + " 00:00:00";
    const std::string dayEnd = day + " 23:59:59";
    // The stretch to a whole day happens in saveOnConnection, so an all-day shift not yet saved
    // may still carry other hours; the full day is used here instead.
    if (shift->allday().integerValue() == 1) {
        startText = dayStart;
        endText = dayEnd;
    }
    ns::Array bindings{ns::Value(startText), ns::Value(endText), shift->iuser(), ns::Value(dayStart),
                       ns::Value(dayEnd)};
    // A stored shift counts as 0 when the new one starts at or after its end, or ends at or before
    // its start, and as 1 otherwise. Against a stored 09:00 to 13:00, a new 13:00 to 17:00 gives 0
    // because touching is no overlap, while a new 12:00 to 14:00 gives 1. The maximum turns one
    // overlap into a yes, and ifnull gives 0 when no row matches.
    std::string sql =
        "select ifnull(max(case when (?>=tdategmt or ?<=fdategmt) then 0 else 1 end),0) as existing \n"
        "from attendance_shift \nwhere iscancelrow = 0 \nand iuser = ? \nand (fdategmt between ? and ?)";
    // A shift that is already stored would overlap with itself, so its own key is excluded.
    if (!shift->codeid().isNull() && !shift->pda().isNull()) {
        sql += "\nand not (codeid = ? and pda=?)";
        bindings.push_back(shift->codeid());
        bindings.push_back(shift->pda());
    }
    const ns::Array rows = agenda::boundQuery(nullptr, sql, bindings);
    return !rows.empty() && rows.front()["existing"].boolValue();
}

// The copies must be taken before the flag changes. updateAttendanceShiftArray makes its own
// copies when iscancelrow is already 1, so its restore brings back the cancelled state, and only
// the copies made here undo it. An empty list returns false without setting the error.
bool AttendanceShift::cancelAttendanceShiftArray(const Shifts& shifts, ns::Error* error) {
    if (shifts.empty()) return false;
    std::vector<std::shared_ptr<NEBOrmModel>> before;
    for (const auto& shift : shifts) before.push_back(shift->copy());
    for (const auto& shift : shifts) shift->setIscancelrow(1);
    if (updateAttendanceShiftArray(shifts, error)) return true;
    for (std::size_t i = 0; i < shifts.size(); ++i) shifts[i]->copyFromModel(before[i].get(), {}, true);
    return false;
}

// Works like cancelling: the earlier approval status survives a failed save only through the
// copies made before it is changed.
bool AttendanceShift::acceptAttendanceShiftArray(const Shifts& shifts, ns::Error* error) {
    if (shifts.empty()) return false;
    std::vector<std::shared_ptr<NEBOrmModel>> before;
    for (const auto& shift : shifts) before.push_back(shift->copy());
    for (const auto& shift : shifts) shift->setApprovalstatus(kAccepted);
    if (updateAttendanceShiftArray(shifts, error)) return true;
    for (std::size_t i = 0; i < shifts.size(); ++i) shifts[i]->copyFromModel(before[i].get(), {}, true);
    return false;
}

// Each shift is copied before it is stamped, so a failed save also takes back the stamps. The time
// is read once, which gives the whole batch the same upddate. The list must hold no null shift,
// since each one is used unchecked.
bool AttendanceShift::updateAttendanceShiftArray(const Shifts& shifts, ns::Error* error) {
    if (shifts.empty()) return false;
    std::vector<std::shared_ptr<NEBOrmModel>> before;
    std::vector<std::shared_ptr<NEBOrmModel>> models;
    const auto& globals = Globals::sharedSingletonInstance();
    const ns::Date now = ns::Date::now();
    for (const auto& shift : shifts) {
        before.push_back(shift->copy());
        shift->setUpddate(now);
        shift->setUpduser(ns::Value(globals->iuserCode().value_or(std::string())));
        shift->setUpdpda(ns::Value(globals->pda()));
        models.push_back(shift);
    }
    ns::Error saveError;
    NEBOrmModel::saveModelsArray(models, &saveError);
    if (!saveError.isSet()) return true;
    // Nothing was written: every shift goes back to the values it had, so the screens show what is stored.
    for (std::size_t i = 0; i < shifts.size(); ++i) shifts[i]->copyFromModel(before[i].get(), {}, true);
    if (error) *error = saveError;
    return false;
}
