// AppSettingsViewController: the application's main settings screen, the base library's main settings with the
// application's changes. The skin row is left out when the current user's department imposes a skin; the general
// settings row opens the application's general settings (AppGeneralSettingsViewController); on phones, unless the
// screen was opened from the login, section 0 ends with the navigation-bar shortcuts row ("MenuBarShortcuts"): the
// menu entries the general settings list offers ("MenuBarList"), of which the user picks at most two, stored as
// their identifiers joined by ",".
//
//     auto settings = ZOVViewController::newFromXib<AppSettingsViewController>();
//     settings->setOpenSettingsFromLogin(true);
//     TopContainerViewController::presentVC(settings, true, 2, from);
//
// One Save writes the changed rows of this screen and of the general screen, then posts the app-settings update
// notification with their keys (the base's). The mail and printer set-up rows of the general screen are not user
// settings: their Save posts "UpdateEmailSettingsPlist" or "UpdateSetupPrintersPlist" instead of writing.
// Ownership: as the base. Threads: main thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "Settings/MainSettingsViewController.h"
#include "ns/Value.h"

class AppSettingsViewController : public MainSettingsViewController {
public:
    // The shortcuts row's column is the application setting's key; at most this many shortcuts.
    static constexpr std::size_t kMaxMenuBarShortcuts = 2;
    // The notices of the general screen's set-up rows, which are not user settings (no object, no user info).
    static constexpr const char* kUpdateSetupPrintersNotif = "UpdateSetupPrintersPlist";
    static constexpr const char* kUpdateEmailSettingsNotif = "UpdateEmailSettingsPlist";

    // A row the base refuses stays out; the skin row only without a department skin of the current user; the
    // general settings row gets a new AppGeneralSettingsViewController (from its nib) as its screen.
    bool shouldAddCellItem(const ItemPtr& item) override;
    // After the base build: the shortcuts row on phones, when not opened from the login.
    void didEndBuildEditViewController() override;
    // The base's decision first; a shortcuts selection of more than kMaxMenuBarShortcuts entries is refused.
    bool editDelegateValueShouldApplyValue(ns::Object* sender, const ns::Value& value, const ns::Value& displayValue,
                                           const std::string& column, const std::shared_ptr<ns::Object>& model,
                                           const ItemPtr& item) override;
    // "PrinterSetup" and "EmailSettings" post their notices and answer YES without writing; the rest as the base.
    bool updateSettingItem(const ItemPtr& item, ns::Error* error) override;

    // The shortcut picker values, one per entry of "MenuBarList" found in the application menu, in that order:
    // code the menu identifier, translation key and (translated) description its label, its image in the menu
    // image group, selected when it is among the stored shortcuts.
    static ns::Array getMenuShortcutsListArray();

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();
};
