// EditDisplayValue: the text an edit item shows for its value: nothing (nil), a plain text, or an attributed text
// (a value laid into a display mask). Cells show a plain text as it is and an attributed one with its attributes.
//
//     EditDisplayValue shown = item->getDisplayValue();
//     if (!shown.isNil()) label->setText(shown.string());
//
// A plain value: copy it freely; one instance is for one thread at a time.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "ns/AttributedString.h"
#include "ns/Object.h"
#include "ns/Value.h"

// An attributed display value carried through an ns::Value: the value delegates hand display values over as
// values, and a screen that composes an attributed text (the consent's summary) wraps it in this so that the row
// draws it with its attributes (EditDisplayValue::fromValue unwraps it). Read-only once made.
class EditAttributedDisplayValue : public ns::Object {
public:
    explicit EditAttributedDisplayValue(ns::AttributedString text) : m_text(std::move(text)) {}
    // The value carrying the text; nil for an empty text, which shows nothing either way.
    static ns::Value value(ns::AttributedString text) {
        if (text.length() == 0) return ns::Value();
        return ns::Value(std::make_shared<EditAttributedDisplayValue>(std::move(text)));
    }

    const ns::AttributedString& attributedText() const { return m_text; }
    // The characters, where a caller asks the value for its text.
    std::string description() const override { return m_text.string(); }
    bool isEqual(const ns::Object& other) const override {
        const auto* same = dynamic_cast<const EditAttributedDisplayValue*>(&other);
        return same && same->m_text == m_text;
    }
    std::size_t hash() const override { return std::hash<std::string>()(m_text.string()); }

private:
    const ns::AttributedString m_text;
};

class EditDisplayValue {
public:
    EditDisplayValue() = default;  // nil
    EditDisplayValue(std::nullopt_t) {}
    EditDisplayValue(std::string text) : m_kind(Kind::Text), m_text(std::move(text)) {}
    EditDisplayValue(const char* text) {
        if (text) *this = EditDisplayValue(std::string(text));
    }
    EditDisplayValue(std::optional<std::string> text) {
        if (text) *this = EditDisplayValue(std::move(*text));
    }
    EditDisplayValue(ns::AttributedString text)
        : m_kind(Kind::Attributed), m_text(text.string()), m_attributed(std::move(text)) {}

    // A string value gives its text and a wrapped attributed text (EditAttributedDisplayValue) the text with its
    // attributes; every other kind (numbers included) gives nil, as a display value must be a text.
    static EditDisplayValue fromValue(const ns::Value& value) {
        if (value.isString()) return EditDisplayValue(value.string());
        if (auto wrapped = value.objectAs<EditAttributedDisplayValue>())
            return EditDisplayValue(wrapped->attributedText());
        return EditDisplayValue();
    }

    bool isNil() const { return m_kind == Kind::Nil; }
    bool isAttributed() const { return m_kind == Kind::Attributed; }
    // The characters shown ("" for nil).
    const std::string& string() const { return m_text; }
    // The attributed text; null unless isAttributed().
    const ns::AttributedString* attributed() const { return isAttributed() ? &m_attributed : nullptr; }
    // The text, or nullopt for nil.
    std::optional<std::string> text() const { return isNil() ? std::nullopt : std::optional<std::string>(m_text); }

    bool operator==(const EditDisplayValue& other) const {
        return m_kind == other.m_kind && m_text == other.m_text && m_attributed == other.m_attributed;
    }

private:
    enum class Kind { Nil, Text, Attributed };
    Kind m_kind{Kind::Nil};
    std::string m_text;
    ns::AttributedString m_attributed;
};
