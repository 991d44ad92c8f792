// EditModelDictionary: a dictionary that an edit item can be bound to in place of a record (settings forms, list
// editors, values that belong to no table). It is an object, so the form's items and the screen that made it share
// one dictionary: what an item applies, the screen reads back, key by key.
//
//     auto values = EditModelDictionary::create();
//     values->setValueForKey(ns::Value("EN"), "language");
//     auto item = EditTableViewItem::initWithColumnName("language", values);
//
// Every key is answered (a missing one reads nil) and every key may be written; nil removes the entry.
// One thread at a time (the main thread, with the forms).
#pragma once

#include <memory>
#include <string_view>

#include "ns/Object.h"
#include "ns/Value.h"

class EditModelDictionary : public ns::Object {
public:
    static std::shared_ptr<EditModelDictionary> create(ns::Dictionary values = {}) {
        auto dictionary = std::make_shared<EditModelDictionary>();
        dictionary->m_values = std::move(values);
        return dictionary;
    }

    const ns::Dictionary& dictionary() const { return m_values; }

    ns::Value valueForKey(std::string_view key) const override {
        auto found = m_values.find(key);
        return found == m_values.end() ? ns::Value() : found->second;
    }
    void setValueForKey(const ns::Value& value, std::string_view key) override {
        if (value.isNil()) {
            if (auto found = m_values.find(key); found != m_values.end()) m_values.erase(found);
            return;
        }
        m_values[ns::Value(key)] = value;
    }
    bool respondsToKey(std::string_view) const override { return true; }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    ns::Dictionary m_values;
};
