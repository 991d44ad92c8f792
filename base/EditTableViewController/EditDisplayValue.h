// EditDisplayValue: the text an edit item shows for its value: nothing (nil), a plain text, or an attributed text
// (a value laid into a display mask). Cells show a plain text as it is and an attributed one with its attributes.
//
//     EditDisplayValue shown = item->getDisplayValue();
//     if (!shown.isNil()) label->setText(shown.string());
//
// A plain value: copy it freely; one instance is for one thread at a time.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "ns/AttributedString.h"
#include "ns/Value.h"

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

    // A string value gives its text; every other kind (numbers included) gives nil, as a display value must be a
    // text.
    static EditDisplayValue fromValue(const ns::Value& value) {
        return value.isString() ? EditDisplayValue(value.string()) : EditDisplayValue();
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
