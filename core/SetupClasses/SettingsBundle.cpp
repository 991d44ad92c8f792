#include "SetupClasses/SettingsBundle.h"

#include <cstdint>
#include <mutex>

#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "SetupClasses/InfoPlist.h"
#include "SetupClasses/OnceValueCache.h"
#include "SetupClasses/SettingsInsideApplicationPlist.h"
#include "ns/Strings.h"
#include "ns/UserDefaults.h"

namespace {

OnceValueCache& listValues() {
    static auto* cache = new OnceValueCache;  // never destroyed: read by background queues until the process ends
    return *cache;
}

ns::Value cachedListValue(const char* key) {
    return listValues().get(key, [key] { return GeneralAppSettingsPlist::getSettingValueForKeyCode(key, false); });
}

// The user's value of a code, else the in-app definition's default.
ns::Value inAppSetting(int code) {
    return SettingsInsideApplicationPlist::getSettingValueForKeyCode(SettingsBundle::getKeyCodeForSetting(code));
}

// The user's value of a code, else the general settings list.
ns::Value generalSetting(int code) {
    return GeneralAppSettingsPlist::getSettingValueForKeyCode(SettingsBundle::getKeyCodeForSetting(code), true);
}

// The language as last read, with the counts of the defaults and the in-app definitions it was read at: the
// record layer asks for it at every load and query.
struct KeptLanguage {
    std::mutex mutex;
    bool read{false};
    std::uint64_t defaultsChanges{0};
    std::uint64_t definitions{0};
    ns::Value value;
};

KeptLanguage& keptLanguage() {
    static auto* kept = new KeptLanguage;  // never destroyed: read by background queues until the process ends
    return *kept;
}

}  // namespace

const ns::Value& SettingsBundle::userDefaultsSettingKeyDictionary() {
    static const ns::Value table = [] {
        ns::Value keys{ns::Dictionary()};
        const std::pair<int, const char*> entries[] = {
            {kSettingPDA, "PDA"},
            {kSettingVersionIdentifier, "version_identifier"},
            {kSettingLanguage, "language"},
            {kSettingSkin, "skin"},
            {kSettingFontSize, "fontSize"},
            {kSettingDemo, "demo"},
            {kSettingMenuType, "menuType"},
            {kSettingPresentationMode, "presentationMode"},
            {kSettingAutoCapitalizedAll, "autoCapitalizedAll"},
            {kSettingSelectedServer, "selectedServer"},
            {kSettingUserIdleTime, "userIdleTime"},
        };
        for (const auto& [code, key] : entries) keys.set(ns::Value(code), ns::Value(key));
        return keys;
    }();
    return table;
}

std::string SettingsBundle::getKeyCodeForSetting(int code) {
    const ns::Value& key = userDefaultsSettingKeyDictionary().objectForKey(ns::Value(code));
    if (ns::isNullOrBlank(key)) return "settingKey" + std::to_string(code);
    return key.stringValue();
}

ns::Value SettingsBundle::readFromSettingsValueForSetting(int code) {
    return readFromSettingsValueForKey(getKeyCodeForSetting(code));
}

ns::Value SettingsBundle::readFromSettingsValueForKey(const std::string& key) {
    if (ns::isBlank(key)) return ns::Value();
    return ns::UserDefaults::standard().objectForKey(key);
}

void SettingsBundle::writeToSettingsValueForKey(const ns::Value& value, const std::string& key, bool synchronize) {
    if (ns::isBlank(key)) return;
    ns::UserDefaults& defaults = ns::UserDefaults::standard();
    defaults.setObject(value, key);
    if (synchronize) defaults.synchronize();
}

void SettingsBundle::writeToSettingsValueForSetting(const ns::Value& value, int code) {
    writeToSettingsValueForKey(value, getKeyCodeForSetting(code), true);
}

void SettingsBundle::synchronizeSettings() { ns::UserDefaults::standard().synchronize(); }

ns::Value SettingsBundle::languageSelection() {
    // The counts are taken before the value is read: a change meanwhile leaves the kept value behind its counts.
    const std::uint64_t changes = ns::UserDefaults::changeCount();
    const std::uint64_t definitions = SettingsInsideApplicationPlist::definitionsGeneration();
    KeptLanguage& kept = keptLanguage();
    {
        std::lock_guard lock(kept.mutex);
        if (kept.read && kept.defaultsChanges == changes && kept.definitions == definitions) return kept.value;
    }
    ns::Value value = inAppSetting(kSettingLanguage);
    std::lock_guard lock(kept.mutex);
    kept.read = true;
    kept.defaultsChanges = changes;
    kept.definitions = definitions;
    kept.value = value;
    return value;
}
ns::Value SettingsBundle::skinSelection() { return inAppSetting(kSettingSkin); }
ns::Value SettingsBundle::fontSize() { return inAppSetting(kSettingFontSize); }
bool SettingsBundle::isDemo() { return inAppSetting(kSettingDemo).boolValue(); }
std::int64_t SettingsBundle::leftMenuType() { return inAppSetting(kSettingMenuType).integerValue(); }

bool SettingsBundle::presentationMode() { return generalSetting(kSettingPresentationMode).boolValue(); }
bool SettingsBundle::autoCapitalizedAll() { return generalSetting(kSettingAutoCapitalizedAll).boolValue(); }

std::uint64_t SettingsBundle::userIdleTime() {
    std::int64_t seconds = generalSetting(kSettingUserIdleTime).integerValue();
    return seconds > 0 ? static_cast<std::uint64_t>(seconds) : static_cast<std::uint64_t>(INT64_MAX);
}

std::int64_t SettingsBundle::timeoutInterval() { return cachedListValue("timeoutInterval").integerValue(); }

ns::Value SettingsBundle::customTimeoutIntervalDictionary() {
    ns::Value value = cachedListValue("customTimeoutInterval");
    return value.isDictionary() ? value : ns::Value();
}

ns::Value SettingsBundle::googleMapsApiKey() { return cachedListValue("googleMapsApiKey"); }
bool SettingsBundle::disableTextViewCopy() { return cachedListValue("disableTextViewCopy").boolValue(); }
bool SettingsBundle::disableTextViewPaste() { return cachedListValue("disableTextViewPaste").boolValue(); }

void SettingsBundle::registerDefaultsFromSettingsBundle() {
    ns::Value version = InfoPlist::appVersion();
    if (ns::isNullOrBlank(version)) return;
    if (readFromSettingsValueForSetting(kSettingVersionIdentifier) == version) return;
    writeToSettingsValueForSetting(version, kSettingVersionIdentifier);
}

void SettingsBundle::resetCacheForTesting() { listValues().clear(); }
