// Rows of reference tables for the tests of the customer reference records: written through the record layer (so
// every text reaches the database exactly as typed), without change-log rows.
#pragma once

#include <initializer_list>
#include <memory>
#include <utility>

#include "ns/Value.h"
#include "orm/NEBOrmModel.h"

namespace apptest {

template <class T>
std::shared_ptr<T> saveRow(std::initializer_list<std::pair<const char*, ns::Value>> values) {
    auto record = std::make_shared<T>();
    for (const auto& [key, value] : values) record->setValueForKey(value, key);
    record->saveOnConnection(nullptr, false);
    return record;
}

}  // namespace apptest
