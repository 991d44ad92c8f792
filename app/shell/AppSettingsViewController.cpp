#include "shell/AppSettingsViewController.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "Categories/NSStringTranslationAdditions.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "Menu/MenuPropertyList.h"
#include "ModelDataPicker/ModelDataPickerObject.h"
#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "SetupClasses/SettingsBundle.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ns/NotificationCenter.h"
#include "ns/Strings.h"
#include "records/Department.h"
#include "records/Iuser.h"
#include "shell/AppGeneralSettingsViewController.h"
#include "shell/AppSettings.h"

namespace {

constexpr const char* kShortcutsTitleKey = "labelMenuBarShortcuts";

std::string shortcutsKey() { return AppSettings::getKeyCodeForAppSetting(AppSettings::kMenuBarShortcuts); }

// The skin that the current user's department imposes; nullopt without a current user, a department or a valid
// skin of it.
std::optional<std::string> currentDepartmentSkin() {
    const std::optional<std::string> code = Globals::sharedSingletonInstance()->iuserCode();
    if (!code || code->empty()) return std::nullopt;
    const std::shared_ptr<Iuser> user = Iuser::cachedIuserWithCode(*code);
    const ns::Value department = user ? user->department() : ns::Value();
    if (!department.isString() || department.stringValue().empty()) return std::nullopt;
    return Department::getValidSkinFor(department.stringValue());
}

// The stored shortcut identifiers (user defaults, then the general settings list).
std::vector<std::string> storedShortcuts() {
    const std::optional<std::string> stored = AppSettings::menuBarShortcuts();
    if (!stored || stored->empty()) return {};
    return ns::componentsSeparatedBy(*stored, columnValueSeparator);
}

}  // namespace

// ---- Rows ----

bool AppSettingsViewController::shouldAddCellItem(const ItemPtr& item) {
    if (!MainSettingsViewController::shouldAddCellItem(item)) return false;
    const std::string& column = item->columnName();
    if (column == SettingsBundle::getKeyCodeForSetting(kSettingSkin)) return !currentDepartmentSkin();
    if (column == GENERAL_SETTINGS_KEY &&
        !std::dynamic_pointer_cast<AppGeneralSettingsViewController>(item->customListViewController())) {
        item->setCustomListViewController(ZOVViewController::newFromXib<AppGeneralSettingsViewController>());
    }
    return true;
}

void AppSettingsViewController::didEndBuildEditViewController() {
    MainSettingsViewController::didEndBuildEditViewController();
    if (!GlobalMethods::isIphoneDevice() || openSettingsFromLogin()) return;
    const std::string key = shortcutsKey();
    auto row = EditTableViewItem::initWithColumnName(key, appSettingsMutableDictionary());
    row->setTitle(kShortcutsTitleKey);
    row->applyListArray(getMenuShortcutsListArray(), nullptr, "code", "descr", true);
    // A row of one line, as the other rows: two shortcuts fit it. (A multiple list otherwise becomes a multi-line
    // row sized to its content, which the form's table measures as no height at all.)
    row->setItemType(EditTableViewItem::kItemTypeText);
    const ns::Value stored = GeneralAppSettingsPlist::getSettingValueForKeyCode(key, true);
    row->setInitialValue(stored.isString() ? stored : ns::Value());
    addCellItem(row, 0);
}

ns::Array AppSettingsViewController::getMenuShortcutsListArray() {
    ns::Array list;
    const MenuItemList entries = MenuPropertyList::getLeftMenuItemsArrayForIds(AppSettings::menuBarListArray());
    if (!entries) return list;
    const std::vector<std::string> stored = storedShortcuts();
    for (const MenuItemPtr& entry : *entries) {
        if (!entry) continue;
        auto value = ModelDataPickerObject::create();
        value->setCode(entry->menuIdentifier());
        value->setTranslationKey(entry->menuLabel());
        value->setDescr(NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(entry->menuLabel()));
        value->setImageName(entry->menuImage());
        value->setImageBundlePath(kImageGroupMenu);
        const bool selected = std::find(stored.begin(), stored.end(), entry->menuIdentifier()) != stored.end();
        value->setIsSelected(selected ? 1 : 0);
        list.emplace_back(std::move(value));
    }
    return list;
}

// ---- Values and Save ----

bool AppSettingsViewController::editDelegateValueShouldApplyValue(ns::Object* sender, const ns::Value& value,
                                                                  const ns::Value& displayValue,
                                                                  const std::string& column,
                                                                  const std::shared_ptr<ns::Object>& model,
                                                                  const ItemPtr& item) {
    if (!MainSettingsViewController::editDelegateValueShouldApplyValue(sender, value, displayValue, column, model,
                                                                       item))
        return false;
    if (column == shortcutsKey() && value.isArray()) return value.array().size() <= kMaxMenuBarShortcuts;
    return true;
}

bool AppSettingsViewController::updateSettingItem(const ItemPtr& item, ns::Error* error) {
    const std::string column = item ? item->columnName() : std::string();
    const char* notice = column == AppGeneralSettingsViewController::kPrinterSetupColumn    ? kUpdateSetupPrintersNotif
                         : column == AppGeneralSettingsViewController::kEmailSettingsColumn ? kUpdateEmailSettingsNotif
                                                                                            : nullptr;
    if (!notice) return MainSettingsViewController::updateSettingItem(item, error);
    if (error) *error = ns::Error();
    ns::NotificationCenter::defaultCenter().post(notice);
    return true;
}

// ---- Class ----

const ns::Class& AppSettingsViewController::staticClass() {
    static const ns::Class cls("AppSettingsViewController", &MainSettingsViewController::staticClass(),
                               [] { return ZOVViewController::newFromXib<AppSettingsViewController>(); });
    return cls;
}
const ns::Class& AppSettingsViewController::objectClass() const { return staticClass(); }

namespace {
// Known by name from the start, as a class of the program is.
[[maybe_unused]] const ns::Class& kAppSettingsViewControllerRegistered = AppSettingsViewController::staticClass();
}  // namespace
