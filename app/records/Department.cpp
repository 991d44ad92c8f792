/*
 * Loads departments by code through the class cache and checks a department's skin against the
 * values that the application's settings allow. The skin check uses the cached lookup, which falls
 * back to a load by key.
 */
#include "records/Department.h"

#include "SetupClasses/SettingsBundle.h"
#include "SetupClasses/SettingsInsideApplicationPlist.h"
#include "records/AppRecordCache.h"
#include "records/AppRecordQueries.h"

NEB_RECORD_DEFINE(Department,
                  [](NEBOrmClass& c) { c.setTable("department").setPrimaryKey({"code"}).setAutoIncremented(false); })

std::shared_ptr<Department> Department::initWithDepartment(const std::string& code) {
    if (code.empty()) return nullptr;
    return AppRecordQueries::loadByKey<Department>([&](Department& d) { d.setCode(code); });
}

std::shared_ptr<Department> Department::cachedDepartment(const std::string& code) {
    return AppRecordCache::lookupRefreshingMisses<Department>(code, [&] { return initWithDepartment(code); });
}

std::optional<std::string> Department::getValidSkinFor(const std::string& department) {
    std::shared_ptr<Department> found = cachedDepartment(department);
    if (!found || found->tmpl().isNull()) return std::nullopt;
    const std::string skin = found->tmpl().stringValue();
    if (skin.empty()) return std::nullopt;
    // The allowed values are looked up on each call; the skin must equal one of them as text, case
    // included, and without an array no skin is accepted.
    const ns::Value allowed =
        SettingsInsideApplicationPlist::getValuesArrayForKeyCode(SettingsBundle::getKeyCodeForSetting(kSettingSkin));
    if (!allowed.isArray()) return std::nullopt;
    for (const ns::Value& value : allowed.array())
        if (!value.isNull() && value.stringValue() == skin) return skin;
    return std::nullopt;
}
