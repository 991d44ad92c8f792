// The record of a class that a notification's user information carries under a key: the entry itself, or the first
// element of a list of them. Null when the information is not a dictionary, has no such key, the list is empty or
// the entry is of another class. Pure; any thread.
#pragma once

#include <memory>

#include "ns/Value.h"

namespace notificationrecords {

template <class T>
std::shared_ptr<T> firstRecordUnder(const ns::Value& userInfo, const char* key) {
    if (!userInfo.isDictionary() || !userInfo.contains(key)) return nullptr;
    const ns::Value& entry = userInfo[key];
    if (entry.isArray()) return entry.array().empty() ? nullptr : entry.array().front().objectAs<T>();
    return entry.objectAs<T>();
}

}  // namespace notificationrecords
