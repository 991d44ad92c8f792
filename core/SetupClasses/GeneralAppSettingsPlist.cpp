#include "SetupClasses/GeneralAppSettingsPlist.h"

#include <optional>
#include <vector>

#include "GeneralClasses/GlobalMethods.h"
#include "SetupClasses/InfoPlist.h"
#include "SetupClasses/OnceValueCache.h"
#include "SetupClasses/SettingsListSections.h"
#include "ns/Bundle.h"
#include "ns/PropertyList.h"
#include "ns/Strings.h"
#include "ns/UserDefaults.h"

namespace {

constexpr const char* kGeneralSettingsListName = "GeneralAppSettings";

// The merged list, and apart from it (its values are computed from the merged list) the accessors' values.
OnceValueCache& mergedList() {
    static auto* cache = new OnceValueCache;  // never destroyed: read by background queues until the process ends
    return *cache;
}

OnceValueCache& accessorValues() {
    static auto* cache = new OnceValueCache;
    return *cache;
}

// Every key of the company section and of "DEFAULT", flattened out of their groups; the first section to hold a
// key (the company's) wins. Entries of a section that are not groups are not settings and are skipped.
ns::Value buildMerged() {
    ns::Value result{ns::Dictionary()};
    std::optional<std::string> path = ns::Bundle::main()->pathForResource(kGeneralSettingsListName, "plist");
    if (!path) return result;
    std::optional<ns::Value> root = ns::PropertyList::readFile(*path);
    if (!root || !root->isDictionary()) return result;

    std::vector<ns::Value> sectionNames;
    ns::Value company = InfoPlist::companyIdentifier();
    if (!company.isNull()) sectionNames.push_back(company);
    sectionNames.emplace_back(settingslists::kDefaultSection);

    ns::Dictionary& merged = result.mutableDictionary();
    for (const ns::Value& name : sectionNames) {
        const ns::Value& section = root->objectForKey(name);
        for (const auto& [groupName, group] : section.dictionary()) {
            for (const auto& [key, value] : group.dictionary()) merged.emplace(key, value);
        }
    }
    return result;
}

// A dictionary whose keys name build variants ("Debug", "release", ...) stands for the member of the running
// build; any other value stands for itself.
ns::Value reducedToBuildVariant(const ns::Value& value) {
    if (!value.isDictionary()) return value;
    std::vector<std::string> keys;
    for (const auto& [key, member] : value.dictionary()) keys.push_back(key.stringValue());
    std::string joined = ns::lowercased(ns::joined(keys, "|"));
    if (joined.find("debug") == std::string::npos && joined.find("release") == std::string::npos) return value;

    const char* wanted = GlobalMethods::isDebugMode() ? "debug" : "release";
    for (const auto& [key, member] : value.dictionary())
        if (ns::lowercased(key.stringValue()) == wanted) return member;
    return ns::Value();
}

ns::Value listValue(const char* key) {
    return accessorValues().get(key, [key] { return GeneralAppSettingsPlist::getSettingValueForKeyCode(key, false); });
}

bool listBool(const char* key) { return listValue(key).boolValue(); }

// Developer switches never look at the list outside a debug build.
bool developerSwitch(const char* key) { return GlobalMethods::isDebugMode() && listBool(key); }

}  // namespace

ns::Value GeneralAppSettingsPlist::getGeneralAppSettingsPlistDictionary() {
    return mergedList().get(kGeneralSettingsListName, buildMerged);
}

ns::Value GeneralAppSettingsPlist::getSettingValueForKeyCode(const std::string& key, bool fromUserDefaults) {
    if (ns::isBlank(key)) return ns::Value();
    if (fromUserDefaults) {
        ns::Value stored = ns::UserDefaults::standard().objectForKey(key);
        if (!stored.isNil()) return stored;
    }
    return reducedToBuildVariant(getGeneralAppSettingsPlistDictionary()[key]);
}

bool GeneralAppSettingsPlist::LogEnabled() { return developerSwitch("LOG_ENABLED"); }
bool GeneralAppSettingsPlist::EnableSynchroLog() { return developerSwitch("ENABLE_SYNCHRO_LOG"); }
bool GeneralAppSettingsPlist::EnableNebDbLog() { return developerSwitch("ENABLE_NEBDB_LOG"); }
bool GeneralAppSettingsPlist::JSONDebug() { return developerSwitch("JSON_DEBUG"); }
bool GeneralAppSettingsPlist::DebugDisableSynchro() { return developerSwitch("DEBUG_DISABLE_SYNCHRO"); }
bool GeneralAppSettingsPlist::VersioningDebug() { return developerSwitch("VERSIONING_DEBUG"); }
bool GeneralAppSettingsPlist::DeallocDebug() { return developerSwitch("DEALLOC_DEBUG"); }
bool GeneralAppSettingsPlist::SkinDebug() { return developerSwitch("SKIN_DEBUG"); }

bool GeneralAppSettingsPlist::GlobalDBConnectionEnabled() { return listBool("GLOBAL_DB_CONNECTION"); }

std::string GeneralAppSettingsPlist::RenewPass() {
    ns::Value value = listValue("RENEW_PASS");
    return ns::isNullOrBlank(value) ? std::string() : value.stringValue();
}

// The database's passphrase is asked for at every opening of a connection made for each use.
std::string GeneralAppSettingsPlist::DatabaseKey() { return listValue("DATABASE_KEY").stringValue(); }

std::uint64_t GeneralAppSettingsPlist::ValuesGeneration() { return accessorValues().generation(); }

double GeneralAppSettingsPlist::NavigationBarHeight() { return listValue("CustomNavigationBarHeight").doubleValue(); }
bool GeneralAppSettingsPlist::UseCustomNavigationBar() { return NavigationBarHeight() > 0; }
bool GeneralAppSettingsPlist::NavigationBarLeftButtonAsImage() { return listBool("NavigationBarLeftButtonAsImage"); }
bool GeneralAppSettingsPlist::NavigationBarRightButtonAsImage() { return listBool("NavigationBarRightButtonAsImage"); }
bool GeneralAppSettingsPlist::NavigationBarBottomShadow() { return listBool("NavigationBarBottomShadow"); }

void GeneralAppSettingsPlist::resetCacheForTesting() {
    mergedList().clear();
    accessorValues().clear();
}
