// SettingsViewController: the base of the settings screens. A settings screen is an edit form whose rows are the
// device's user settings: every row is an edit item bound to a key of appSettingsMutableDictionary, the key being
// the setting's user-defaults key. The screen tracks which rows changed, and its Save writes only those, in row
// order, then announces the written keys with the app-settings update notification (APP_SETTINGS_UPDATE_NOTIF,
// object: the array of keys), which the core services and the application observe to re-read their settings.
//
//     class MySettings : public SettingsViewController {
//         void buildEditViewController() override {
//             SettingsViewController::buildEditViewController();
//             auto row = EditTableViewItem::initWithColumnName("demo", appSettingsMutableDictionary());
//             row->setItemType(EditTableViewItem::kItemTypeSwitch);
//             row->setInitialValue(SettingsBundle::readFromSettingsValueForKey("demo"));
//             addCellItem(row, 0);
//         }
//     };
//
// A Save refused by shouldBeginUpdate writes nothing. A write that fails stops the Save at that row: the keys
// written before it are announced all the same (they are in force), an alert tells of the failure and the screen
// stays open. A sub-screen (the general settings opened from the main one) shares its parent's dictionary and has
// the parent as update delegate, so that the parent's Save button follows the sub-screen's changes too.
// Ownership: the screen owns its dictionary (shared with its sub-screens). Threads: main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "EditTableViewController/EditModelDictionary.h"
#include "EditTableViewController/EditTableViewController.h"
#include "ns/Error.h"

class SettingsViewController : public EditTableViewController {
public:
    // The header height on a phone (when the form's own is not 0), and the tablet's table insets.
    static constexpr double kPhoneHeaderHeight = 40;
    static constexpr ui::EdgeInsets kTabletInsets{10, 30, 10, 30};
    // The error domain of a Save that shouldBeginUpdate refused.
    static constexpr const char* kUpdateRefusedDomain = "Update cannot be completed!";
    // The error domain of a setting that could not be written.
    static constexpr const char* kUpdateFailedDomain = "SettingNotWritten";

    // The base's, then: no top segments, section headers always open, no cell width ratio.
    void postInit() override;

    // The model object the rows are bound to (created on first use).
    std::shared_ptr<EditModelDictionary> appSettingsMutableDictionary();
    void setAppSettingsMutableDictionary(std::shared_ptr<EditModelDictionary> dictionary) {
        m_appSettings = std::move(dictionary);
    }

    // ---- Changes and Save ----
    // Whether any row of getTableViewItemsArray has a changed value.
    bool checkChanges();
    // The rows a Save writes: the form's rows (a screen with a sub-screen adds the sub-screen's).
    virtual std::vector<ItemPtr> getTableViewItemsArray();
    // Save: the screen closes when updateSettings succeeds.
    void didDoneButtonTapped(const std::shared_ptr<ns::Object>& sender) override;
    // Whether updateSettingsWithError left no error.
    bool updateSettings();
    // The Save (see the .cpp): YES with no error when everything changed was written (also when nothing changed).
    bool updateSettingsWithError(ns::Error* error);
    // Whether the Save may go on (hook).
    virtual bool shouldBeginUpdate() { return true; }
    // Writes one changed row to the user defaults under its column (hook); YES with no error.
    virtual bool updateSettingItem(const ItemPtr& item, ns::Error* error);
    // After a Save that wrote every changed row: posts the notification with the keys, then synchronises (hook).
    virtual void didUpdateFinishedWithChanges(const std::vector<std::string>& keys);
    // After a Save that stopped at a failing row: the keys written before it (possibly none) are announced as
    // after a complete Save, and an alert tells of the failure (hook).
    virtual void didUpdateFailedWithChanges(const std::vector<std::string>& keys, const ns::Error& error);
    // Posts APP_SETTINGS_UPDATE_NOTIF with the keys as an array object and no user info, and synchronises.
    static void postAppSettingsUpdate(const std::vector<std::string>& keys);

    // ---- List rows ----
    // Picker values for a list row: one per code, a string code as `code`, another as `codeid`, the i-th key as
    // translation key and its translation as description; with images, the image name is the code (a non-empty
    // string) or the key, prefixed with "<subFolder>/" when one is given, in image group 2. Sorted (with two
    // values or more) by description, then code, then codeid.
    static ns::Array getListArrayWithCodesArray(const ns::Array& codes, const ns::Array& descr, bool sorted = false,
                                                bool usingImages = false, const std::string& subFolder = {});

    // ---- Form hooks ----
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& table, std::int64_t section) override;
    // The base's, then Save is enabled exactly when something changed.
    void editDelegateValueDidApplyValue(ns::Object* sender, const ns::Value& value, const ns::Value& displayValue,
                                        const std::string& column, const std::shared_ptr<ns::Object>& model,
                                        const ItemPtr& item) override;
    void editDelegateValueDidChangedText(ns::Object* sender, const std::string& text, const std::string& currentText,
                                         const std::string& column, const std::shared_ptr<ns::Object>& model,
                                         const ItemPtr& item) override;
    // From a sub-screen: Save is enabled when the flag is set or something changed here.
    void editDelegateUpdateEnableUpdateAction(ns::Object* form, bool enabled) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;
    // Enables or disables the Save button (animated) and tells the update delegate.
    void refreshSaveButton(bool enabled);

private:
    std::shared_ptr<EditModelDictionary> m_appSettings;
};
