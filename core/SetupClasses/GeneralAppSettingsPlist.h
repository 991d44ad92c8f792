// The general settings list "GeneralAppSettings": feature switches, developer switches, navigation-bar options,
// request time-outs and the data-protection level.
//
// The list has sections ("DEFAULT" and one per company) of groups of keys; the groups only arrange the file.
// The merged dictionary holds every key of either section, the company's value winning, and is built once per
// process (also under concurrent first use) and never refreshed. A value may be a dictionary of build variants
// ("Debug"/"Release", case ignored); readers then take the member of the running build.
// Developer switches (the first block below) read NO in a release build without looking at the list.
#pragma once

#include <cstdint>
#include <string>

#include "ns/Value.h"

class GeneralAppSettingsPlist {
public:
    GeneralAppSettingsPlist() = delete;

    // The merged settings; an empty dictionary when the list is missing.
    static ns::Value getGeneralAppSettingsPlistDictionary();
    // The value of a key: nil for a blank key; with fromUserDefaults the user default of that key when it exists
    // (any value, NO and 0 included); else the merged value, reduced to the build's variant when it is a variant
    // dictionary (nil when that variant is missing).
    static ns::Value getSettingValueForKeyCode(const std::string& key, bool fromUserDefaults);

    // Developer switches, NO unless this is a debug build; fixed on first use.
    static bool LogEnabled();           // "LOG_ENABLED"
    static bool EnableSynchroLog();     // "ENABLE_SYNCHRO_LOG"
    static bool EnableNebDbLog();       // "ENABLE_NEBDB_LOG"
    static bool JSONDebug();            // "JSON_DEBUG"
    static bool DebugDisableSynchro();  // "DEBUG_DISABLE_SYNCHRO"
    static bool VersioningDebug();      // "VERSIONING_DEBUG"
    static bool DeallocDebug();         // "DEALLOC_DEBUG"
    static bool SkinDebug();            // "SKIN_DEBUG"

    // Settings read in every build; each read once per process.
    static bool GlobalDBConnectionEnabled();        // "GLOBAL_DB_CONNECTION", NO when missing
    static std::string RenewPass();                 // "RENEW_PASS", "" when missing or blank
    static std::string DatabaseKey();               // "DATABASE_KEY", "" when missing
    static double NavigationBarHeight();            // "CustomNavigationBarHeight", 0 when missing
    static bool UseCustomNavigationBar();           // NavigationBarHeight() > 0
    static bool NavigationBarLeftButtonAsImage();   // NO when missing
    static bool NavigationBarRightButtonAsImage();  // NO when missing
    static bool NavigationBarBottomShadow();        // NO when missing

    // Changes whenever the kept values of the accessors above are forgotten (resetCacheForTesting), and only then:
    // what a caller works out from one of them stays right while this stays the same.
    static std::uint64_t ValuesGeneration();

    // For tests: forget the merged list and every value read from it, as a restart would.
    static void resetCacheForTesting();
};
