#include "SetupClasses/SettingsInsideApplicationPlist.h"

#include <algorithm>
#include <atomic>

#include "GeneralClasses/GlobalMethods.h"
#include "SetupClasses/OnceValueCache.h"
#include "ns/Strings.h"
#include "ns/UserDefaults.h"

namespace {

constexpr const char* kInAppSettingsListName = "SettingsInsideApplication";
constexpr const char* kDefaultValueField = "DefaultValue";
constexpr const char* kTitlesField = "Titles";
constexpr const char* kValuesField = "Values";

OnceValueCache& definitions() {
    static auto* cache = new OnceValueCache;  // never destroyed: read by background queues until the process ends
    return *cache;
}

std::atomic<std::uint64_t>& generation() {
    static std::atomic<std::uint64_t> count{0};
    return count;
}

}  // namespace

ns::Value SettingsInsideApplicationPlist::getSettingsPlistDictionary() {
    return definitions().get(kInAppSettingsListName,
                             [] { return GlobalMethods::getSettingsDictionaryFromPlist(kInAppSettingsListName); });
}

ns::Value SettingsInsideApplicationPlist::getSettingValueForKeyCode(const std::string& key) {
    if (ns::isBlank(key)) return ns::Value();
    ns::Value stored = ns::UserDefaults::standard().objectForKey(key);
    if (!stored.isNil()) return stored;
    return readValueForKey(ns::Value(key), ns::Value(kDefaultValueField));
}

ns::Value SettingsInsideApplicationPlist::readValueForKey(const ns::Value& key, const ns::Value& type) {
    if (key.isNull() || type.isNull()) return ns::Value();
    return getSettingsPlistDictionary().objectForKey(key).objectForKey(type);
}

ns::Value SettingsInsideApplicationPlist::getTitlesArrayForKeyCode(const std::string& key) {
    return readValueForKey(ns::Value(key), ns::Value(kTitlesField));
}

ns::Value SettingsInsideApplicationPlist::getValuesArrayForKeyCode(const std::string& key) {
    return readValueForKey(ns::Value(key), ns::Value(kValuesField));
}

ns::Value SettingsInsideApplicationPlist::getTitleValuesDictionaryForKeyCode(const std::string& key) {
    const ns::Value titles = getTitlesArrayForKeyCode(key);
    const ns::Value values = getValuesArrayForKeyCode(key);
    ns::Value result{ns::Dictionary()};
    std::size_t pairs = std::min(titles.array().size(), values.array().size());
    for (std::size_t i = 0; i < pairs; ++i) result.set(values.at(i), titles.at(i));
    return result;
}

void SettingsInsideApplicationPlist::resetCacheForTesting() {
    definitions().clear();
    generation().fetch_add(1, std::memory_order_acq_rel);
}

std::uint64_t SettingsInsideApplicationPlist::definitionsGeneration() {
    return generation().load(std::memory_order_acquire);
}
