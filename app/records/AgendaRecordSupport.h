// AgendaRecordSupport: small helpers shared by the activity, agenda, to-do, attendance and shift records (not a
// public interface): value texts, day bounds written as the database compares them, and bound queries on a given
// connection or on the class-level one.
//
// Threads: every helper may be called from any thread.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "ns/Date.h"
#include "ns/Value.h"
#include "records/RecordValues.h"

class NEBDbConnection;
class NEBOrmClass;
class NEBOrmModel;

namespace agenda {

// The type group of the appointment activities (activity.type_group).
inline constexpr std::int64_t kAppointmentGroup = 1;

// The text of a value; "" for none and the null object.
using ::textOf;
// Whether the value is none, the null object or a blank text.
bool isBlankValue(const ns::Value& value);
// The value as a whole number; none (nullopt) for none and the null object.
std::optional<std::int64_t> integerOf(const ns::Value& value);

// The database date-time text ("yyyy-MM-dd HH:mm:ss") of the date read in GMT, or in the device's time zone.
std::string gmtDateTimeText(ns::Date date);
std::string localDateTimeText(ns::Date date);
// The GMT day bounds of a range: from the start of `from`'s GMT day to 23:59:59 of `to`'s (a `to` that is none or
// earlier than `from` stands for `from`), written as GMT database date-time texts.
std::pair<std::string, std::string> gmtDayBoundTexts(ns::Date from, const std::optional<ns::Date>& to);
// The start of the date's day in the device's time zone, and its 23:59:59.
ns::Date localDayStart(ns::Date date);
ns::Date localDayEnd(ns::Date date);
// That wall-clock time of the date's day in the device's time zone, built from the calendar's components so that a
// daylight-saving change earlier in the day does not move it (a day of 23 or 25 hours still ends at 23:59:59). A
// time the day skips moves on as the calendar moves it.
ns::Date localTimeOfDay(ns::Date date, int hour, int minute, int second = 0);

// The value a column had when the record was last read from the database; none without one.
ns::Value lastReadValue(const NEBOrmModel& record, const char* column);

// The rows of a statement with bound values: on the connection when given (it sees the caller's transaction), else
// on the class-level one. Records of the class when given, else dictionaries. Raises the connection's exceptions.
ns::Array boundQuery(NEBDbConnection* connection, const std::string& sql, const ns::Array& bindings,
                     const NEBOrmClass* modelClass = nullptr);

}  // namespace agenda
