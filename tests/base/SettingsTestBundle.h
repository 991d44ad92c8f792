// The bundle the settings tests run on: the shipped resources (skins, strings, in-app settings), with a server list
// and a reinstall password of the test's own, so that the tests know every password and flag:
//
//     "DefaultServer"  the user gives its addresses ("DocumentsPath"), no password
//     "Guarded"        its own password kGuardedPassword
//     "Renewing"       needs a reinstall ("RequiresRenew")
//
// and "RENEW_PASS" = kRenewPassword. The in-app settings list may be replaced too (one language only, say).
// Every user setting the settings screens write is removed before and after, and the settings readers forget what
// they read, as after a restart. Main thread only.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "GeneralClasses/AuthenticationClass.h"
#include "GeneralClasses/Globals.h"
#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "SetupClasses/SettingsBundle.h"
#include "SetupClasses/SettingsInsideApplicationPlist.h"
#include "TestContainer.h"
#include "ns/Bundle.h"
#include "ns/NotificationCenter.h"
#include "ns/PropertyList.h"
#include "ns/UserDefaults.h"

namespace settingstest {

inline constexpr const char* kGuardedPassword = "guard-pass";
inline constexpr const char* kRenewPassword = "renew-pass";
inline constexpr const char* kCompany = "ORVANDEMO";
inline constexpr const char* kServerSecondUrl = "http://127.0.0.1:8601";

// The user settings the screens write (and the override of "DefaultServer" kept under its name).
inline void removeUserSettings() {
    for (const char* key : {"selectedServer", "demo", "language", "skin", "fontSize", "menuType", "presentationMode",
                            "autoCapitalizedAll", "Store_url_synchro2", "reinstall", "url_synchro2", "DefaultServer",
                            "Guarded", "Renewing"}) {
        ns::UserDefaults::standard().removeObjectForKey(key);
    }
    ns::UserDefaults::standard().setObject(ns::Value("ZV"), "skin");
}

inline void forgetSettings() {
    GeneralAppSettingsPlist::resetCacheForTesting();
    SettingsInsideApplicationPlist::resetCacheForTesting();
    SettingsBundle::resetCacheForTesting();
    AuthenticationClass::resetUrls();
}

// Builds the bundle in a new folder (the shipped resources linked in, the lists written) and makes it the main
// bundle. `inApp`, when not nil, replaces the in-app settings list.
inline std::string useSettingsBundle(const ns::Value& inApp = ns::Value()) {
    namespace fs = std::filesystem;
    const std::string folder = testsupport::tempDir();
    const fs::path shipped(ORVAN_RESOURCES_DIR);
    for (const auto& entry : fs::directory_iterator(shipped)) {
        const std::string name = entry.path().filename().string();
        if (name == "Servers.plist" || name == "GeneralAppSettings.plist") continue;
        if (name == "SettingsInsideApplication.plist" && !inApp.isNil()) continue;
        fs::create_symlink(entry.path(), fs::path(folder) / name);
    }
    const ns::Value servers = *ns::PropertyList::readFile((shipped / "Servers.plist").string());
    ns::Value entry = servers[kCompany]["DefaultServer"];
    ns::Value defaultServer = entry;
    defaultServer.mutableDictionary()[ns::Value("DocumentsPath")] = ns::Value(true);
    ns::Value guarded = entry;
    guarded.mutableDictionary()[ns::Value("Password")] = ns::Value(kGuardedPassword);
    guarded.mutableDictionary()[ns::Value("DocumentsPath")] = ns::Value(false);
    ns::Value renewing = entry;
    renewing.mutableDictionary()[ns::Value("RequiresRenew")] = ns::Value(true);
    renewing.mutableDictionary()[ns::Value("DocumentsPath")] = ns::Value(false);
    ns::Value company{{"DefaultServer", defaultServer}, {"Guarded", guarded}, {"Renewing", renewing}};
    testsupport::writePlist(folder + "/Servers.plist", ns::Value{{kCompany, company}});

    ns::Value general = *ns::PropertyList::readFile((shipped / "GeneralAppSettings.plist").string());
    general.mutableDictionary()[ns::Value("DEFAULT")]
        .mutableDictionary()[ns::Value("Security")]
        .mutableDictionary()[ns::Value("RENEW_PASS")] = ns::Value(kRenewPassword);
    testsupport::writePlist(folder + "/GeneralAppSettings.plist", general);
    if (!inApp.isNil()) testsupport::writePlist(folder + "/SettingsInsideApplication.plist", inApp);

    testsupport::useBundle(folder);
    removeUserSettings();
    forgetSettings();
    return folder;
}

// Records the keys of every app-settings notification into `posted`, one list per notification; the caller
// removes the observer with the token it answers.
inline ns::ObserverToken recordSettingsUpdates(std::vector<std::vector<std::string>>& posted) {
    return ns::NotificationCenter::defaultCenter().addObserver(APP_SETTINGS_UPDATE_NOTIF, ns::Value(),
                                                               [&posted](const ns::Notification& n) {
                                                                   std::vector<std::string> keys;
                                                                   for (const auto& key : n.object.array())
                                                                       keys.push_back(key.stringValue());
                                                                   posted.push_back(keys);
                                                               });
}

}  // namespace settingstest
