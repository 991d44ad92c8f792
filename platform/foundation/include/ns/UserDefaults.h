// User defaults: small persistent settings, kept as a property list in the container.
//
// standard() is stored in <container>/Library/Preferences/<bundle identifier of the main bundle, or "orvan">.plist
// and read on first use. Changes live in memory until synchronize() writes them (atomically, and only when
// something changed); the host synchronizes when the application goes to the background or ends. Registered
// defaults are fallback values that are never written.
// All operations are thread-safe.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "ns/Value.h"

namespace ns {

class UserDefaults {
public:
    // A store over the given property-list file (read on first use); standard() is the usual one.
    explicit UserDefaults(std::string path);
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // The application's defaults, created on first use. The reference stays valid for the whole process, even
    // across resetStandardForTesting().
    static UserDefaults& standard();
    // Tests: writes pending changes of the current standard() (as the platform does when an application ends) and
    // drops it, so that the next standard() reads the file again, as after a restart.
    static void resetStandardForTesting();

    // A count that grows with every change of what any store may answer: a stored or removed value, registered
    // defaults, a file read on first use, the standard store dropped for testing. A value derived from the
    // defaults and kept with the count it was read at is still the same while the count is.
    static std::uint64_t changeCount();

    // The stored value, else the registered default; nil when neither exists.
    Value objectForKey(const std::string& key) const;
    // Stores a value; nil removes the key. A value a property list cannot hold (an ns::Object, the null object,
    // a dictionary with non-string keys, anywhere inside) is refused: answers false and changes nothing.
    bool setObject(const Value& value, const std::string& key);
    void removeObjectForKey(const std::string& key);
    bool setBool(bool value, const std::string& key) { return setObject(Value(value), key); }
    bool setInteger(std::int64_t value, const std::string& key) {
        return setObject(Value(static_cast<long long>(value)), key);
    }
    bool setDouble(double value, const std::string& key) { return setObject(Value(value), key); }

    // The string at key (a number answers its text); nullopt when absent or of another kind.
    std::optional<std::string> stringForKey(const std::string& key) const;
    // Numbers and texts read as the platform reads them ("YES", "true", "1" are true); false / 0 otherwise.
    bool boolForKey(const std::string& key) const;
    std::int64_t integerForKey(const std::string& key) const;
    double doubleForKey(const std::string& key) const;

    // Registered defaults overlaid by the stored values, as one dictionary.
    Value dictionaryRepresentation() const;

    // Writes the stored values when they changed since the last write (atomically). Answers true when the file is
    // up to date, false when it could not be written (the changes stay pending).
    bool synchronize();

    // Adds fallback values (a dictionary) for keys that have no stored value; they are never written.
    void registerDefaults(const Value& defaults);

    const std::string& path() const { return m_path; }

private:
    void loadLocked() const;

    std::string m_path;
    mutable std::mutex m_mutex;
    mutable bool m_loaded{false};
    mutable Value m_values{Dictionary()};
    Value m_registered{Dictionary()};
    bool m_dirty{false};
};

}  // namespace ns
