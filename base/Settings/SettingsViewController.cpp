#include "Settings/SettingsViewController.h"

#include <algorithm>

#include "Categories/NSStringTranslationAdditions.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "ModelDataPicker/ModelDataPickerObject.h"
#include "Settings/SettingsHelpers.h"
#include "SetupClasses/SettingsBundle.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ZOVClasses/AlertControllerMethods.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ns/NotificationCenter.h"
#include "ns/Strings.h"
#include "ui/TableView.h"

namespace {

constexpr const char* kFailedTitleKey = "alertTitleUpdateError";
constexpr const char* kFailedMessageKey = "alertMessageSettingsNotSaved";

}  // namespace

void SettingsViewController::postInit() {
    EditTableViewController::postInit();
    setUseTopSegments(false);
    setHeadersAlwaysOpened(true);
    setDisableCellWidthRatio(true);
}

void SettingsViewController::viewDidLoad() {
    EditTableViewController::viewDidLoad();
    if (!GlobalMethods::isIphoneDevice()) applyEditTableViewInsets(kTabletInsets);
}

std::shared_ptr<EditModelDictionary> SettingsViewController::appSettingsMutableDictionary() {
    if (!m_appSettings) m_appSettings = EditModelDictionary::create();
    return m_appSettings;
}

// ---- Changes ----

std::vector<SettingsViewController::ItemPtr> SettingsViewController::getTableViewItemsArray() {
    return editTableViewItemsMutableArray();
}

bool SettingsViewController::checkChanges() {
    for (const auto& item : getTableViewItemsArray()) {
        if (item && item->valueChanged()) return true;
    }
    return false;
}

void SettingsViewController::refreshSaveButton(bool enabled) { setIsUpdateActionEnabled(enabled); }

ui::Float SettingsViewController::tableViewHeightForHeaderInSection(ui::TableView& table, std::int64_t section) {
    const ui::Float height = EditTableViewController::tableViewHeightForHeaderInSection(table, section);
    if (height != 0 && GlobalMethods::isIphoneDevice()) return kPhoneHeaderHeight;
    return height;
}

void SettingsViewController::editDelegateValueDidApplyValue(ns::Object* sender, const ns::Value& value,
                                                            const ns::Value& displayValue, const std::string& column,
                                                            const std::shared_ptr<ns::Object>& model,
                                                            const ItemPtr& item) {
    EditTableViewController::editDelegateValueDidApplyValue(sender, value, displayValue, column, model, item);
    refreshSaveButton(checkChanges());
}

void SettingsViewController::editDelegateValueDidChangedText(ns::Object* sender, const std::string& text,
                                                             const std::string& currentText, const std::string& column,
                                                             const std::shared_ptr<ns::Object>& model,
                                                             const ItemPtr& item) {
    EditTableViewController::editDelegateValueDidChangedText(sender, text, currentText, column, model, item);
    // Typed text is only taken into the row when the typing ends; until then it decides the button alone.
    if (item && item->hasChangedWithNewValue(ns::Value(text))) {
        refreshSaveButton(true);
    } else {
        refreshSaveButton(checkChanges());
    }
}

void SettingsViewController::editDelegateUpdateEnableUpdateAction(ns::Object*, bool enabled) {
    refreshSaveButton(enabled || checkChanges());
}

// ---- Save ----

void SettingsViewController::didDoneButtonTapped(const std::shared_ptr<ns::Object>&) {
    if (updateSettings()) dismissEditViewController();
}

bool SettingsViewController::updateSettings() {
    ns::Error error;
    return updateSettingsWithError(&error);
}

bool SettingsViewController::updateSettingsWithError(ns::Error* error) {
    ns::Error local;
    ns::Error& failure = error ? *error : local;
    failure = ns::Error();
    if (auto selected = selectedEditTableViewItem()) selected->acceptText();
    if (!shouldBeginUpdate()) {
        failure = ns::Error(kUpdateRefusedDomain, 0);
        return false;
    }
    std::vector<std::string> written;
    for (const auto& item : getTableViewItemsArray()) {
        if (!item || !item->valueChanged()) continue;
        ns::Error itemError;
        const bool ok = updateSettingItem(item, &itemError);
        if (!ok || !itemError.domain.empty()) {
            if (itemError.domain.empty()) itemError = ns::Error(kUpdateFailedDomain, 0);
            failure = itemError;
            didUpdateFailedWithChanges(written, failure);
            return false;
        }
        written.push_back(item->columnName());
    }
    if (!written.empty()) didUpdateFinishedWithChanges(written);
    return true;
}

bool SettingsViewController::updateSettingItem(const ItemPtr& item, ns::Error* error) {
    if (error) *error = ns::Error();
    if (!item || ns::isBlank(item->columnName())) {
        if (error) *error = ns::Error(kUpdateFailedDomain, 0);
        return false;
    }
    SettingsBundle::writeToSettingsValueForKey(item->getColumnValue(), item->columnName());
    return true;
}

void SettingsViewController::didUpdateFinishedWithChanges(const std::vector<std::string>& keys) {
    postAppSettingsUpdate(keys);
}

void SettingsViewController::didUpdateFailedWithChanges(const std::vector<std::string>& keys, const ns::Error&) {
    // What was written is in force: the observers must re-read it even though the Save as a whole failed.
    if (!keys.empty()) postAppSettingsUpdate(keys);
    AlertControllerMethods::showAlertWithTitle(kFailedTitleKey, kFailedMessageKey, settingshelpers::screenOf(*this));
}

void SettingsViewController::postAppSettingsUpdate(const std::vector<std::string>& keys) {
    ns::Array array;
    for (const auto& key : keys) array.emplace_back(key);
    ns::NotificationCenter::defaultCenter().post(APP_SETTINGS_UPDATE_NOTIF, ns::Value(std::move(array)));
    SettingsBundle::synchronizeSettings();
}

// ---- List rows ----

ns::Array SettingsViewController::getListArrayWithCodesArray(const ns::Array& codes, const ns::Array& descr,
                                                             bool sorted, bool usingImages,
                                                             const std::string& subFolder) {
    std::vector<ModelDataPickerObject::Ptr> values;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        auto value = ModelDataPickerObject::create();
        const ns::Value& code = codes[i];
        if (code.isString()) {
            value->setCode(code.stringValue());
        } else {
            value->setCodeid(code.integerValue());
        }
        const std::string key = i < descr.size() && descr[i].isString() ? descr[i].stringValue() : std::string();
        value->setTranslationKey(key);
        value->setDescr(key.empty() ? key : NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(key));
        // A setting holds one of its values: the list marks the one in force with a check mark, which reads beside
        // the entries' own images (a skin's colours, a language's flag) where a row's faint background does not.
        value->setSelectedAsChecked(true);
        if (usingImages) {
            std::string name = code.isString() && !code.stringValue().empty() ? code.stringValue() : key;
            if (!subFolder.empty()) name = subFolder + "/" + name;
            value->setImageName(name);
            value->setImageBundlePath(kImageGroupSettings);
        }
        values.push_back(value);
    }
    if (sorted && values.size() >= 2) {
        std::stable_sort(values.begin(), values.end(), [](const auto& a, const auto& b) {
            if (a->descr() != b->descr()) return a->descr() < b->descr();
            if (a->code() != b->code()) return a->code() < b->code();
            return a->codeid().value_or(0) < b->codeid().value_or(0);
        });
    }
    ns::Array array;
    for (auto& value : values) array.emplace_back(std::move(value));
    return array;
}

// ---- Class ----

const ns::Class& SettingsViewController::staticClass() {
    static const ns::Class cls("SettingsViewController", &EditTableViewController::staticClass(),
                               [] { return ZOVViewController::newFromXib<SettingsViewController>(); });
    return cls;
}
const ns::Class& SettingsViewController::objectClass() const { return staticClass(); }
