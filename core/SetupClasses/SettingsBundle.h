// The user's own settings, kept in the standard user defaults. Eleven of them are addressed by a key code; the
// readers read the user defaults at every call, so a change made by the settings screens is seen at once.
// Thread-safe (the user defaults are).
#pragma once

#include <cstdint>
#include <string>

#include "ns/Value.h"

// Key codes of the user settings.
enum SettingKeyCode : int {
    kSettingPDA = 0,
    kSettingVersionIdentifier = 1,
    kSettingLanguage = 2,
    kSettingSkin = 3,
    kSettingFontSize = 4,
    kSettingDemo = 5,
    kSettingMenuType = 6,
    kSettingPresentationMode = 7,
    kSettingAutoCapitalizedAll = 8,
    kSettingSelectedServer = 9,
    kSettingUserIdleTime = 10,
};

class SettingsBundle {
public:
    SettingsBundle() = delete;

    // Code -> user-defaults key ({0: "PDA", 1: "version_identifier", ... 10: "userIdleTime"}), built once.
    static const ns::Value& userDefaultsSettingKeyDictionary();
    // The key of a code; "settingKey<code>" for a code outside the table.
    static std::string getKeyCodeForSetting(int code);

    // The stored user default, or nil (nil for a blank key).
    static ns::Value readFromSettingsValueForSetting(int code);
    static ns::Value readFromSettingsValueForKey(const std::string& key);
    // Stores the value (nil removes the key) and flushes to storage when asked. A blank key does nothing.
    static void writeToSettingsValueForKey(const ns::Value& value, const std::string& key, bool synchronize);
    static void writeToSettingsValueForKey(const ns::Value& value, const std::string& key) {
        writeToSettingsValueForKey(value, key, true);
    }
    static void writeToSettingsValueForSetting(const ns::Value& value, int code);
    static void synchronizeSettings();

    // Codes 2 to 6: the user's value, else the in-app "DefaultValue".
    static ns::Value languageSelection();
    static ns::Value skinSelection();
    static ns::Value fontSize();
    static bool isDemo();
    static std::int64_t leftMenuType();
    // Codes 7, 8 and 10: the user's value, else the general settings list.
    static bool presentationMode();
    static bool autoCapitalizedAll();
    // Seconds without a touch before the idle notification; INT64_MAX in place of 0, a negative or a missing
    // value, so that the idle timer is then never armed.
    static std::uint64_t userIdleTime();

    // General settings read once per process.
    static std::int64_t timeoutInterval();               // "timeoutInterval", 0 when missing
    static ns::Value customTimeoutIntervalDictionary();  // "customTimeoutInterval", nil when missing
    static ns::Value googleMapsApiKey();                 // "googleMapsApiKey", nil when missing
    static bool disableTextViewCopy();
    static bool disableTextViewPaste();

    static std::string defaultSkinSelection() { return "ZV"; }
    static std::string defaultLanguageSelection() { return "en"; }

    // Stores the bundle version under code 1 when it differs and is not blank (flushed at once).
    static void registerDefaultsFromSettingsBundle();

    // For tests: forget the values read once per process.
    static void resetCacheForTesting();
};
