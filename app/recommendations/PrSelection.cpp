/*
 * Reads a group's chosen lines out of the shared category lists, either as one flat list or as
 * plain values for code that doesn't know this class. Each call reads the lists as they are at
 * that moment.
 */
#include "recommendations/PrSelection.h"

PrTranDetail::Lines PrGroupSelection::allLines() const {
    PrTranDetail::Lines lines;
    if (!m_categories) return lines;
    for (const auto& [category, chosen] : *m_categories) lines.insert(lines.end(), chosen.begin(), chosen.end());
    return lines;
}

ns::Value PrGroupSelection::plainDictionary() const {
    ns::Dictionary plain;
    if (!m_categories) return ns::Value(plain);
    for (const auto& [category, chosen] : *m_categories) {
        // A category stays in the shared lists when its last line is removed, so empty ones are
        // dropped here.
        if (chosen.empty()) continue;
        ns::Array array;
        for (const auto& line : chosen) array.push_back(ns::Value(line));
        plain.emplace(ns::Value(category), ns::Value(array));
    }
    return ns::Value(plain);
}

std::shared_ptr<PrGroupSelection> PrGroupSelection::of(const ns::Value& value) {
    // The dynamic cast turns an object of another class into null.
    return value.isObject() ? std::dynamic_pointer_cast<PrGroupSelection>(value.object()) : nullptr;
}

const ns::Class& PrGroupSelection::staticClass() {
    static const ns::Class cls("PrGroupSelection", nullptr);
    return cls;
}
const ns::Class& PrGroupSelection::objectClass() const { return staticClass(); }
