/*
 * Keeps settings as key-value pairs in memory, backed by a property-list file, with registered
 * defaults that answer when no value is stored. Reads and writes lock the instance and load the
 * file on first use. Writes only mark the store dirty; synchronize() is what puts them on disk.
 * One process-wide counter, shared by all instances, rises on loads, writes, registrations and
 * resets, so a caller can compare two readings to learn that something may have changed.
 */
#include "ns/UserDefaults.h"

#include <atomic>
#include <memory>
#include <vector>

#include "ns/Bundle.h"
#include "ns/FileManager.h"
#include "ns/PropertyList.h"

namespace ns {

namespace {

constexpr const char* kFallbackIdentifier = "orvan";

struct StandardState {
    std::mutex mutex;
    UserDefaults* current{nullptr};
    // Instances dropped by resetStandardForTesting stay alive: callers may still hold references to them.
    std::vector<std::unique_ptr<UserDefaults>> all;
};

StandardState& standardState() {
    // Allocated once and never freed, so the state and the instances it owns stay usable while
    // other static objects are destroyed at exit.
    static auto* s = new StandardState;
    return *s;
}

std::string standardPath() {
    std::string identifier = Bundle::main()->bundleIdentifier();
    if (identifier.empty()) identifier = kFallbackIdentifier;
    std::string folder = appendingPathComponent(FileManager::defaultManager().libraryDirectory(), "Preferences");
    return appendingPathComponent(folder, identifier + ".plist");
}

std::atomic<std::uint64_t>& changes() {
    static std::atomic<std::uint64_t> count{0};
    return count;
}

void noteChange() { changes().fetch_add(1, std::memory_order_acq_rel); }

}  // namespace

std::uint64_t UserDefaults::changeCount() { return changes().load(std::memory_order_acquire); }

UserDefaults::UserDefaults(std::string path) : m_path(std::move(path)) {}

UserDefaults& UserDefaults::standard() {
    StandardState& s = standardState();
    std::lock_guard lock(s.mutex);
    if (!s.current) {
        s.all.push_back(std::make_unique<UserDefaults>(standardPath()));
        s.current = s.all.back().get();
    }
    return *s.current;
}

void UserDefaults::resetStandardForTesting() {
    StandardState& s = standardState();
    std::lock_guard lock(s.mutex);
    // Takes the instance's mutex while the state mutex is held. Code added here must never take
    // the two in the opposite order, or two threads can deadlock.
    if (s.current) s.current->synchronize();
    s.current = nullptr;
    noteChange();
}

void UserDefaults::loadLocked() const {
    if (m_loaded) return;
    // Set before the file is looked at, so a missing or unreadable file is tried once and not
    // again on each access.
    m_loaded = true;
    if (!FileManager::defaultManager().fileExists(m_path)) return;
    // An unreadable or foreign file starts the store empty, as the platform would.
    std::optional<Value> stored = PropertyList::readFile(m_path);
    if (stored && stored->isDictionary()) m_values = std::move(*stored);
    noteChange();
}

Value UserDefaults::objectForKey(const std::string& key) const {
    std::lock_guard lock(m_mutex);
    loadLocked();
    // A missing key gives a reference to a nil value and inserts nothing, so the lookup falls
    // through to the registered defaults.
    const Value& stored = m_values[key];
    if (!stored.isNil()) return stored;
    return m_registered[key];
}

bool UserDefaults::setObject(const Value& value, const std::string& key) {
    if (!value.isNil() && !PropertyList::canRepresent(value)) return false;
    std::lock_guard lock(m_mutex);
    // Must come before the write: a load that ran later would replace m_values and lose the new
    // value.
    loadLocked();
    // Removing an absent key changes nothing, so the store is not marked dirty and the counter
    // stays put.
    if (value.isNil() && !m_values.contains(key)) return true;
    m_values.set(Value(key), value);
    m_dirty = true;
    noteChange();
    return true;
}

void UserDefaults::removeObjectForKey(const std::string& key) { setObject(Value(), key); }

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const {
    Value v = objectForKey(key);
    if (v.isString()) return v.string();
    if (v.isNumber()) return v.description();
    return std::nullopt;
}

bool UserDefaults::boolForKey(const std::string& key) const {
    Value v = objectForKey(key);
    return (v.isNumber() || v.isString()) && v.boolValue();
}

std::int64_t UserDefaults::integerForKey(const std::string& key) const {
    Value v = objectForKey(key);
    return v.isNumber() || v.isString() ? v.integerValue() : 0;
}

double UserDefaults::doubleForKey(const std::string& key) const {
    Value v = objectForKey(key);
    return v.isNumber() || v.isString() ? v.doubleValue() : 0;
}

Value UserDefaults::dictionaryRepresentation() const {
    std::lock_guard lock(m_mutex);
    loadLocked();
    Value all = m_registered;
    // Stored values are laid over the registered ones, so a key in both shows its stored value.
    // The first set() detaches the copy from m_registered, which stays unchanged.
    for (const auto& [key, value] : m_values.dictionary()) all.set(key, value);
    return all;
}

bool UserDefaults::synchronize() {
    std::lock_guard lock(m_mutex);
    if (!m_dirty) return true;
    if (!FileManager::defaultManager().createDirectory(deletingLastPathComponent(m_path), true)) return false;
    if (!PropertyList::writeFile(m_values, m_path, true)) return false;
    // Cleared only after the write succeeded, so a failed attempt is repeated by the next
    // synchronize().
    m_dirty = false;
    return true;
}

void UserDefaults::registerDefaults(const Value& defaults) {
    std::lock_guard lock(m_mutex);
    for (const auto& [key, value] : defaults.dictionary()) m_registered.set(key, value);
    noteChange();
}

}  // namespace ns
