// Values read once per process from a settings list and then kept: the first reader of a key computes it, every
// later reader gets the kept value. Safe under concurrent first use (the value is computed once, under the lock).
// Private helper of the settings readers.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "ns/Value.h"

class OnceValueCache {
public:
    // The kept value of the key, computing it with compute() on first use. compute must not use this cache.
    template <class Compute>
    ns::Value get(std::string_view key, Compute compute) {
        std::lock_guard lock(m_mutex);
        auto found = m_values.find(key);
        if (found != m_values.end()) return found->second;
        ns::Value value = compute();
        m_values.emplace(std::string(key), value);
        return value;
    }

    // Forgets every kept value (tests simulating a restart).
    void clear() {
        std::lock_guard lock(m_mutex);
        m_values.clear();
        m_generation.fetch_add(1, std::memory_order_release);
    }

    // Changes at every clear(): a reader that keeps something worked out from a value knows it is still the value's.
    std::uint64_t generation() const { return m_generation.load(std::memory_order_acquire); }

private:
    std::atomic<std::uint64_t> m_generation{0};
    std::mutex m_mutex;
    std::map<std::string, ns::Value, std::less<>> m_values;
};
