// DiscountRecordSupport: small helpers that the discount, price-list and line-reference records share: loading a
// record by key where a missing row is "none" but a failing database is raised, reading values as texts and
// numbers, and the database texts of dates. Internal to app/records.
//
// Threads: any thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ns/Date.h"
#include "ns/Value.h"
#include "orm/NEBException.h"
#include "records/RecordValues.h"

namespace discountsupport {

inline constexpr const char* kNoRecordsFound = "No records found!";

// A new record with its key set by `setKeys`, loaded; null when no row has the key. Any other failure (the database
// cannot be read) is raised to the caller.
template <class T>
std::shared_ptr<T> loadOrNull(const std::function<void(T&)>& setKeys) {
    auto record = std::make_shared<T>();
    setKeys(*record);
    try {
        record->load();
    } catch (const NEBOrmException& e) {
        if (e.reason() == kNoRecordsFound) return nullptr;
        throw;
    }
    return record;
}

using ::textOf;
// A number of a column; null counts as 0.
inline double numberOf(const ns::Value& value) { return value.isNull() ? 0.0 : value.doubleValue(); }
inline bool isZeroOrNull(const ns::Value& value) { return value.isNull() || value.doubleValue() == 0; }

// The text of a date in the database date-time format ("yyyy-MM-dd HH:mm:ss", device time zone).
std::string dbDateTimeText(ns::Date date);
// The start (00:00:00) and the end (start + 86399 s) of the local day of the date.
ns::Date dayStart(ns::Date date);
ns::Date dayEnd(ns::Date date);

}  // namespace discountsupport
