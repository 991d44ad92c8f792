/*
 * Loads shift categories by key, from the class cache or as a list in the selected language, and
 * turns a category's rgb text into a colour. The working and offline getters try the cached lookup
 * first and fall back to a record built in memory, so a table without those rows still gives
 * callers a category to show. The colour method accepts both forms of rgb, including the theme
 * names that the built-in records carry.
 */
#include "records/AttendanceShiftCategory.h"

#include <string>

#include "SetupClasses/SettingsBundle.h"
#include "ThemeCategories/UIColorSkin.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/AgendaRecordSupport.h"
#include "records/AppRecordCache.h"
#include "records/AppRecordQueries.h"
#include "ui/Color.h"

NEB_RECORD_DEFINE(AttendanceShiftCategory, [](NEBOrmClass& c) {
    c.setTable("attendance_shift_category")
        .setPrimaryKey({"codeid"})
        .setAutoIncremented(false)
        .setLangDescrModelClass("AttendanceShiftCategoryLangDescr");
})
NEB_RECORD_DEFINE(AttendanceShiftCategoryLangDescr, [](NEBOrmClass& c) {
    c.setTable("attendance_shift_category_lang_descr").setPrimaryKey({"codeid", "language"}).setAutoIncremented(false);
})

namespace {

// The colour category of the theme colours that shift categories name.
constexpr std::int64_t kShiftColourCategory = 2;

// The built-in record is a new object on each call and is neither saved nor put in the cache here.
// Only codeid, descr and rgb are set, so callers must not count on active having a value.
std::shared_ptr<AttendanceShiftCategory> cachedOrBuiltIn(std::int64_t codeid, const char* descr, const char* rgb) {
    if (auto stored = AttendanceShiftCategory::cachedAttendanceShiftCategory(codeid)) return stored;
    auto builtIn = std::make_shared<AttendanceShiftCategory>();
    builtIn->setCodeid(codeid);
    builtIn->setDescr(descr);
    builtIn->setRgb(rgb);
    return builtIn;
}

}  // namespace

std::shared_ptr<AttendanceShiftCategory> AttendanceShiftCategory::initWithCodeId(std::int64_t codeid) {
    return AppRecordQueries::loadByKey<AttendanceShiftCategory>(
        [&](AttendanceShiftCategory& c) { c.setCodeid(codeid); });
}

std::shared_ptr<AttendanceShiftCategory> AttendanceShiftCategory::cachedAttendanceShiftCategory(
    std::optional<std::int64_t> codeid) {
    // Only nullopt means no category. 0 is a real key, the working category, so it must not be
    // treated as missing.
    if (!codeid) return nullptr;
    return AppRecordCache::lookup<AttendanceShiftCategory>(std::to_string(*codeid),
                                                           [&] { return initWithCodeId(*codeid); });
}

AttendanceShiftCategory::Categories AttendanceShiftCategory::fetchAttendanceShiftCategoriesArrayActiveOnly(
    bool activeOnly) {
    // The setting is checked for being a string before it is read as one.
    const ns::Value language = SettingsBundle::languageSelection();
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass(), language.isString() ? language.string() : "");
    if (activeOnly) select->whereOperatorValue("attendance_shift_category.active", "=", ns::Value(1));
    select->orderBy("attendance_shift_category.descr");
    return select->query<AttendanceShiftCategory>();
}

std::shared_ptr<AttendanceShiftCategory> AttendanceShiftCategory::getWorkingShiftCategory() {
    return cachedOrBuiltIn(kWorkingCategory, "segmentWorking", "loginOnlineButtonColor");
}

std::shared_ptr<AttendanceShiftCategory> AttendanceShiftCategory::getOfflineShiftCategory() {
    return cachedOrBuiltIn(kOfflineCategory, "segmentOffline", "loginOfflineButtonColor");
}

std::shared_ptr<ui::Color> AttendanceShiftCategory::getBackgroundRGBColor() const {
    if (rgb().isNull()) return nullptr;
    const std::string text = agenda::textOf(rgb());
    // The bar alone decides the form: "255|0|0" is parsed as components, while
    // "loginOnlineButtonColor" is looked up by name among the theme colours of category 2. Only a
    // null rgb stops earlier; an empty text still goes to the name lookup.
    if (text.find('|') != std::string::npos) return UIColorSkin::colorFromRGBString(text);
    return UIColorSkin::colorThemeName(text, kShiftColourCategory);
}
