// The in-app settings definitions "SettingsInsideApplication": for each user-defaults key the user can change
// inside the application, its "DefaultValue", its choices' "Titles" (translation keys) and "Values".
// Read through GlobalMethods::getSettingsDictionaryFromPlist once per process. Thread-safe.
#pragma once

#include <cstdint>
#include <string>

#include "ns/Value.h"

class SettingsInsideApplicationPlist {
public:
    SettingsInsideApplicationPlist() = delete;

    // The merged definitions (key -> definition dictionary); nil when the list is missing.
    static ns::Value getSettingsPlistDictionary();
    // The user default of the key, else its definition's "DefaultValue"; nil for a blank key.
    static ns::Value getSettingValueForKeyCode(const std::string& key);
    // A field ("DefaultValue", "Titles", "Values") of a key's definition; nil when not found.
    static ns::Value readValueForKey(const ns::Value& key, const ns::Value& type);
    static ns::Value getTitlesArrayForKeyCode(const std::string& key);
    static ns::Value getValuesArrayForKeyCode(const std::string& key);
    // Each value -> the title at the same position (pairs up to the shorter list).
    static ns::Value getTitleValuesDictionaryForKeyCode(const std::string& key);

    static void resetCacheForTesting();
    // Grows at every resetCacheForTesting(): a value derived from the definitions is the same while it is.
    static std::uint64_t definitionsGeneration();
};
