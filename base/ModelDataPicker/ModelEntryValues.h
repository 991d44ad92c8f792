// ModelEntryValues: how the list cells read the entry they show. An entry is whatever a list holds: an object
// (a record, a picker value) read by key through its class's property table, a dictionary (a custom list row)
// read by key, or a plain string or number. A held object is kept weakly by the cells (EntryHolder), plain values
// by copy.
//
//     if (ModelEntryValues::hasKey(entry, "descr")) text = ModelEntryValues::text(ModelEntryValues::valueForKey(entry,
//     "descr"));
//
// Header-only; no state. Main thread only, as the cells.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "ns/Object.h"
#include "ns/Value.h"

namespace ModelEntryValues {

// Whether the entry has the key: an object that answers it, or a dictionary that holds it.
inline bool hasKey(const ns::Value& entry, std::string_view key) {
    if (entry.isObject()) return entry.object() && entry.object()->respondsToKey(key);
    return entry.isDictionary() && entry.contains(key);
}

// The entry's value of the key: nil when it has no such key.
inline ns::Value valueForKey(const ns::Value& entry, std::string_view key) {
    if (entry.isObject()) return entry.object() ? entry.object()->valueForKey(key) : ns::Value();
    if (entry.isDictionary()) return entry[key];
    return ns::Value();
}

// The text of a value: "" for nil and the null object, otherwise its "%@" text.
inline std::string text(const ns::Value& value) { return value.isNull() ? std::string() : value.stringValue(); }

// An entry held as the platform holds it weakly: an object by a weak reference, any other value by copy.
class EntryHolder {
public:
    void set(const ns::Value& entry) {
        m_object.reset();
        m_value = ns::Value();
        if (entry.isObject())
            m_object = entry.object();
        else
            m_value = entry;
    }
    // The entry; nil once a held object has gone.
    ns::Value get() const {
        if (auto object = m_object.lock()) return ns::Value(object);
        return m_value;
    }

private:
    std::weak_ptr<ns::Object> m_object;
    ns::Value m_value;
};

}  // namespace ModelEntryValues
