// AppSettings: the application's own settings under typed names, and the edition of the program that runs.
//
// Each reader looks the key up in user defaults first (what a settings screen wrote) and then in the general
// settings list "GeneralAppSettings", or in the list only, as noted per reader:
//
//     if (AppSettings::isRetailProduct()) ...;               // the edition, from the information list's "AppName"
//     auto shortcuts = AppSettings::menuBarShortcuts();      // "id1,id2" or nullopt
//     AppSettings::getKeyCodeForAppSetting(AppSettings::kMenuBarShortcuts);   // "MenuBarShortcuts"
//
// A few values are kept for the run once read (noted below); resetCacheForTesting() forgets them.
// Threads: every operation may be called from any thread.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class AppSettings {
public:
    AppSettings() = delete;

    // The indexes that name the application settings in code.
    enum Index : int {
        kOpenSearchCustomerOnTap = 0,
        kShowCustomerImageInSearchCell = 1,
        kOpenMonthCalendarInNewAppointment = 2,
        kCameraStatus = 3,
        kCameraPosition = 4,
        kUseDetailSections = 5,
        kMenuBarShortcuts = 6,
        kEnableTouchId = 7,
        kBarcodeCaptureKit = 8,
    };
    // The editions (appTarget).
    enum Target : int { kTargetFull = 0, kTargetMobile = 1, kTargetRetail = 2 };

    // Index to key, the nine application settings; built once.
    static const std::map<int, std::string>& appSettingKeyDictionary();
    // The key of an index; "settingKey<index>" for an index that names none.
    static std::string getKeyCodeForAppSetting(int index);

    // User defaults, then the list; NO when missing.
    static bool openSearchCustomerOnTap();
    static bool showCustomerImageInSearchCell();
    static bool openMonthCalendarInNewAppointment();
    static bool useDetailSections();
    // The list only (a user value is ignored); 0 when missing.
    static std::int64_t cameraStatus();
    // User defaults, then the list; 0 when missing.
    static std::int64_t cameraPosition();
    // User defaults, then the list: the shortcut menu identifiers joined by ","; nullopt when missing.
    static std::optional<std::string> menuBarShortcuts();
    // The list only: whether the barcode-capture kit may replace the camera scanner; NO when missing.
    static bool barcodeCaptureKitAllowed();
    // User defaults, then the list: the user's choice of the barcode-capture kit; NO when missing.
    static bool barcodeCaptureKitChosen();

    // "MenuBarList" of the list, read on the first call and kept; empty when missing.
    static std::vector<std::string> menuBarListArray();
    // The list only; kept for the run once read as non-zero; 0 when missing.
    static std::int64_t customerCategoriesNumberOfButtons();
    static std::int64_t customerSearchNumberOfCharacters();
    // "enableManualProcRefresh" of the list, read on every call; NO when missing.
    static bool isManualProcRefreshEnabled();

    // The edition from the information list's "AppName": "ORVANMobile" 1, "ORVANRetail" 2, anything else 0. Read
    // on the first call and kept.
    static int appTarget();
    static bool isOrvanProduct() { return appTarget() < kTargetRetail; }
    static bool isRetailProduct() { return appTarget() == kTargetRetail; }

    // Forgets the values kept for the run (tests change the bundle and the list).
    static void resetCacheForTesting();
};
