/*
 * Supplies to-do categories either singly, through the class cache with a load by key behind it,
 * or as a list queried in the selected language. A category's stored colour text is turned into a
 * colour object on request, and the result is not kept in the record.
 */
#include "records/ToDoCateg.h"

#include "SetupClasses/SettingsBundle.h"
#include "ThemeCategories/UIColorSkin.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/AgendaRecordSupport.h"
#include "records/AppRecordCache.h"
#include "records/AppRecordQueries.h"
#include "ui/Color.h"

NEB_RECORD_DEFINE(ToDoCateg, [](NEBOrmClass& c) {
    c.setTable("todo_categ")
        .setPrimaryKey({"code"})
        .setAutoIncremented(false)
        .setLangDescrModelClass("ToDoCategLangDescr");
})
NEB_RECORD_DEFINE(ToDoCategLangDescr, [](NEBOrmClass& c) {
    c.setTable("todo_categ_lang_descr").setPrimaryKey({"code", "language"}).setAutoIncremented(false);
})

std::shared_ptr<ToDoCateg> ToDoCateg::initWithCode(const std::string& code) {
    if (code.empty()) return nullptr;
    return AppRecordQueries::loadByKey<ToDoCateg>([&](ToDoCateg& c) { c.setCode(code); });
}

std::shared_ptr<ToDoCateg> ToDoCateg::cachedToDoCateg(const std::optional<std::string>& code) {
    // Only nullopt stops here; an empty code goes on to the lookup, where the loader answers null
    // for it.
    if (!code) return nullptr;
    return AppRecordCache::lookup<ToDoCateg>(*code, [&] { return initWithCode(*code); });
}

ToDoCateg::ToDoCategs ToDoCateg::fetchToDoCategArrayActiveOnly(bool activeOnly) {
    const ns::Value language = SettingsBundle::languageSelection();
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass(), language.isString() ? language.string() : "");
    // A category whose active column is null is left out as well, since null never equals 1 in
    // SQL.
    if (activeOnly) select->whereOperatorValue("todo_categ.active", "=", ns::Value(1));
    select->orderBy("todo_categ.descr");
    return select->query<ToDoCateg>();
}

std::shared_ptr<ui::Color> ToDoCateg::getBackgroundRGBColor() const {
    if (rgb().isNull()) return nullptr;
    return UIColorSkin::colorFromRGBString(agenda::textOf(rgb()));
}
