#include "FaultSwitch.h"

#include <array>
#include <utility>

namespace devserver {

namespace {

constexpr std::array<std::pair<const char*, FaultMode>, 8> kModes = {{
    {"none", FaultMode::None},
    {"refuse", FaultMode::Refuse},
    {"http500", FaultMode::Http500},
    {"http998", FaultMode::Http998},
    {"malformed", FaultMode::Malformed},
    {"slow", FaultMode::Slow},
    {"drop", FaultMode::Drop},
    {"overQueryLimit", FaultMode::OverQueryLimit},
}};

constexpr std::array<std::pair<const char*, FaultScope>, 5> kScopes = {{
    {"any", FaultScope::Any},
    {"execute", FaultScope::Execute},
    {"token", FaultScope::Token},
    {"probe", FaultScope::Probe},
    {"maps", FaultScope::Maps},
}};

}  // namespace

std::optional<FaultMode> Fault::modeNamed(std::string_view name) {
    for (const auto& [text, mode] : kModes)
        if (name == text) return mode;
    return std::nullopt;
}

std::optional<FaultScope> Fault::scopeNamed(std::string_view name) {
    for (const auto& [text, scope] : kScopes)
        if (name == text) return scope;
    return std::nullopt;
}

std::string Fault::nameOf(FaultMode mode) {
    for (const auto& [text, m] : kModes)
        if (m == mode) return text;
    return "none";
}

std::string Fault::nameOf(FaultScope scope) {
    for (const auto& [text, s] : kScopes)
        if (s == scope) return text;
    return "any";
}

void FaultSwitch::set(const Fault& fault) {
    std::lock_guard lock(m_mutex);
    m_fault = fault;
}

void FaultSwitch::clear() {
    std::lock_guard lock(m_mutex);
    m_fault = Fault();
}

Fault FaultSwitch::current() const {
    std::lock_guard lock(m_mutex);
    return m_fault;
}

Fault FaultSwitch::take(FaultScope scope, bool hasBody) {
    std::lock_guard lock(m_mutex);
    const FaultMode mode = m_fault.mode;
    if (mode == FaultMode::None || mode == FaultMode::Refuse) return Fault();
    if (m_fault.scope != FaultScope::Any && m_fault.scope != scope) return Fault();
    if (!hasBody && (mode == FaultMode::Malformed || mode == FaultMode::Drop)) return Fault();
    // Only the maps paths have a quota to exceed.
    if (mode == FaultMode::OverQueryLimit && scope != FaultScope::Maps) return Fault();
    Fault applied = m_fault;
    if (applied.mode == FaultMode::Slow && applied.delayMs <= 0) applied.delayMs = kDefaultSlowMs;
    if (m_fault.count > 0 && --m_fault.count == 0) m_fault = Fault();
    return applied;
}

void FaultSwitch::sleep(int milliseconds) {
    std::unique_lock lock(m_mutex);
    m_wake.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_interrupted; });
}

void FaultSwitch::interrupt() {
    {
        std::lock_guard lock(m_mutex);
        m_interrupted = true;
    }
    m_wake.notify_all();
}

void FaultSwitch::resetInterrupt() {
    std::lock_guard lock(m_mutex);
    m_interrupted = false;
}

}  // namespace devserver
