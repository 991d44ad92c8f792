#include "shell/AppSettings.h"

#include <mutex>

#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "SetupClasses/InfoPlist.h"

namespace {

// The key of the barcode-capture kit setting (index 8); the user's own choice is stored under the same key.
constexpr const char* kBarcodeCaptureKitKey = "enableBarcodeCaptureKit";

std::mutex gMutex;
std::optional<std::vector<std::string>> gMenuBarList;
std::int64_t gCategoriesButtons = 0;
std::int64_t gSearchCharacters = 0;
std::optional<int> gTarget;

ns::Value setting(int index, bool fromUserDefaults) {
    return GeneralAppSettingsPlist::getSettingValueForKeyCode(AppSettings::getKeyCodeForAppSetting(index),
                                                             fromUserDefaults);
}

// Reads a list integer once it is not 0; 0 is read again on every call.
std::int64_t keptNonZero(std::int64_t& kept, const char* key) {
    {
        std::lock_guard lock(gMutex);
        if (kept != 0) return kept;
    }
    const std::int64_t value = GeneralAppSettingsPlist::getSettingValueForKeyCode(key, false).integerValue();
    std::lock_guard lock(gMutex);
    if (value != 0) kept = value;
    return value;
}

}  // namespace

const std::map<int, std::string>& AppSettings::appSettingKeyDictionary() {
    static const std::map<int, std::string> keys{
        {kOpenSearchCustomerOnTap, "openSearchCustomerOnTap"},
        {kShowCustomerImageInSearchCell, "showCustomerImageInSearchCell"},
        {kOpenMonthCalendarInNewAppointment, "openMonthCalendarInNewAppointment"},
        {kCameraStatus, "cameraStatus"},
        {kCameraPosition, "cameraPosition"},
        {kUseDetailSections, "useDetailSections"},
        {kMenuBarShortcuts, "MenuBarShortcuts"},
        {kEnableTouchId, "ENABLE_TOUCH_ID"},
        {kBarcodeCaptureKit, kBarcodeCaptureKitKey},
    };
    return keys;
}

std::string AppSettings::getKeyCodeForAppSetting(int index) {
    const auto& keys = appSettingKeyDictionary();
    const auto found = keys.find(index);
    return found != keys.end() ? found->second : "settingKey" + std::to_string(index);
}

bool AppSettings::openSearchCustomerOnTap() { return setting(kOpenSearchCustomerOnTap, true).boolValue(); }
bool AppSettings::showCustomerImageInSearchCell() {
    return setting(kShowCustomerImageInSearchCell, true).boolValue();
}
bool AppSettings::openMonthCalendarInNewAppointment() {
    return setting(kOpenMonthCalendarInNewAppointment, true).boolValue();
}
bool AppSettings::useDetailSections() { return setting(kUseDetailSections, true).boolValue(); }
std::int64_t AppSettings::cameraStatus() { return setting(kCameraStatus, false).integerValue(); }
std::int64_t AppSettings::cameraPosition() { return setting(kCameraPosition, true).integerValue(); }

std::optional<std::string> AppSettings::menuBarShortcuts() {
    const ns::Value value = setting(kMenuBarShortcuts, true);
    if (value.isNull()) return std::nullopt;
    return value.stringValue();
}

bool AppSettings::barcodeCaptureKitAllowed() { return setting(kBarcodeCaptureKit, false).boolValue(); }
bool AppSettings::barcodeCaptureKitChosen() { return setting(kBarcodeCaptureKit, true).boolValue(); }

std::vector<std::string> AppSettings::menuBarListArray() {
    {
        std::lock_guard lock(gMutex);
        if (gMenuBarList) return *gMenuBarList;
    }
    std::vector<std::string> list;
    for (const auto& entry : GeneralAppSettingsPlist::getSettingValueForKeyCode("MenuBarList", false).array())
        if (entry.isString()) list.push_back(entry.string());
    std::lock_guard lock(gMutex);
    if (!gMenuBarList) gMenuBarList = std::move(list);
    return *gMenuBarList;
}

std::int64_t AppSettings::customerCategoriesNumberOfButtons() {
    return keptNonZero(gCategoriesButtons, "customerCategoriesNumberOfButtons");
}

std::int64_t AppSettings::customerSearchNumberOfCharacters() {
    return keptNonZero(gSearchCharacters, "customerSearchNumberOfCharacters");
}

bool AppSettings::isManualProcRefreshEnabled() {
    return GeneralAppSettingsPlist::getSettingValueForKeyCode("enableManualProcRefresh", false).boolValue();
}

int AppSettings::appTarget() {
    std::lock_guard lock(gMutex);
    if (!gTarget) {
        const ns::Value name = InfoPlist::appName();
        const std::string text = name.isString() ? name.string() : "";
        gTarget = text == "ORVANMobile" ? kTargetMobile : text == "ORVANRetail" ? kTargetRetail : kTargetFull;
    }
    return *gTarget;
}

void AppSettings::resetCacheForTesting() {
    std::lock_guard lock(gMutex);
    gMenuBarList.reset();
    gCategoriesButtons = 0;
    gSearchCharacters = 0;
    gTarget.reset();
}
