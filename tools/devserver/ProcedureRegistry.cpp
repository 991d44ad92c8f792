/*
 * Keeps the procedures by lower-cased name and by prefix and suffix, and reads the arguments of a
 * call. Registration and look-up lower-case their text before comparing, and both lists are
 * guarded by one mutex. find() hands out a copy, so a procedure runs without the registry's lock
 * and may itself use the registry.
 */
#include "ProcedureRegistry.h"

#include <algorithm>

#include "ns/Strings.h"

namespace devserver {

namespace {

bool sameName(std::string_view a, std::string_view b) {
    return ns::compare(a, b, ns::CompareOptions::caseInsensitive) == ns::ComparisonResult::orderedSame;
}

}  // namespace

const ns::Value& ProcedureCall::argument(std::string_view argumentName) const {
    // Static because a reference is returned and must outlive the call. A found value instead
    // belongs to this ProcedureCall and lives no longer than it. Of repeated arguments the first
    // wins.
    static const ns::Value kNone;
    for (const auto& a : arguments)
        if (sameName(a.name, argumentName)) return a.value;
    return kNone;
}

std::int64_t ProcedureCall::integerArgument(std::string_view argumentName, std::int64_t fallback) const {
    const ns::Value& v = argument(argumentName);
    if (v.isNumber()) return v.integerValue();
    // Blank text counts as missing and gives the fallback.
    if (v.isString() && !ns::isBlank(v.string())) return v.integerValue();
    return fallback;
}

void ProcedureRegistry::add(const std::string& name, Procedure procedure) {
    std::lock_guard lock(m_mutex);
    const std::string key = ns::lowercased(name);
    for (auto& entry : m_procedures) {
        if (entry.first == key) {
            entry.second = std::move(procedure);
            return;
        }
    }
    m_procedures.emplace_back(key, std::move(procedure));
}

void ProcedureRegistry::addFamily(const std::string& prefix, const std::string& suffix, Procedure procedure) {
    std::lock_guard lock(m_mutex);
    // Families are appended without replacing an equal one; find() takes the earliest that
    // matches.
    m_families.push_back({ns::lowercased(prefix), ns::lowercased(suffix), std::move(procedure)});
}

std::optional<Procedure> ProcedureRegistry::find(std::string_view name) const {
    std::lock_guard lock(m_mutex);
    const std::string key = ns::lowercased(name);
    for (const auto& entry : m_procedures)
        if (entry.first == key) return entry.second;
    // The strict size test demands at least one character between the ends and stops them
    // overlapping: with "spc_" and "_synchronization" (4 + 16), a name needs 21 characters or
    // more.
    for (const auto& family : m_families) {
        // An empty prefix or suffix asks for nothing at that end (the text helpers find no empty prefix).
        if (key.size() > family.prefix.size() + family.suffix.size() &&
            (family.prefix.empty() || ns::hasPrefix(key, family.prefix)) &&
            (family.suffix.empty() || ns::hasSuffix(key, family.suffix)))
            return family.procedure;
    }
    return std::nullopt;
}

// A name that only a family would serve gives false here, although find() returns a procedure for
// it.
bool ProcedureRegistry::contains(std::string_view name) const {
    std::lock_guard lock(m_mutex);
    const std::string key = ns::lowercased(name);
    return std::any_of(m_procedures.begin(), m_procedures.end(), [&](const auto& e) { return e.first == key; });
}

std::vector<std::string> ProcedureRegistry::names() const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> out;
    for (const auto& entry : m_procedures) out.push_back(entry.first);
    for (const auto& family : m_families) out.push_back(family.prefix + "*" + family.suffix);
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace devserver
