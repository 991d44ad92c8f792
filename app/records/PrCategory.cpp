/*
 * Reads recommendation categories and their descriptions, either straight from the table or
 * through the class cache. The one-argument forms add the selected language and hand over to the
 * two-argument forms. The list queries and the description query put the active condition in the
 * statement, whereas initWithPrCategoryCode loads by key whatever the flag says, and the cache is
 * filled from it. A description in the selected language therefore comes from the cached record,
 * and one in another language costs a query per call.
 */
#include "records/PrCategory.h"

#include "SetupClasses/SettingsBundle.h"
#include "ns/Strings.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/AppRecordCache.h"
#include "records/AppRecordQueries.h"
#include "records/RecordValues.h"

NEB_RECORD_DEFINE(PrCategory, [](NEBOrmClass& c) {
    c.setTable("pr_categ")
        .setPrimaryKey({"code"})
        .setAutoIncremented(false)
        .setDataSource([] { return NEBOrmModel::getDatasourceName(); })
        .setLangDescrModelClass("PrCategoryLangDescr");
})
NEB_RECORD_DEFINE(PrCategoryLangDescr, [](NEBOrmClass& c) {
    c.setTable("pr_categ_lang_descr").setPrimaryKey({"code", "language"}).setAutoIncremented(false).setDataSource([] {
        return NEBOrmModel::getDatasourceName();
    });
})

PrCategory::Categories PrCategory::fetchPrCategories() {
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    select->whereOperatorValue("pr_categ.active", "=", ns::Value(1));
    return select->query<PrCategory>();
}

// The language is read from the settings at each call, so a change of language takes effect on the
// next fetch.
std::optional<PrCategory::Categories> PrCategory::fetchPrCategoriesForPrGroup(const std::string& group) {
    return fetchPrCategoriesForPrGroup(group, textOf(SettingsBundle::languageSelection()));
}

std::optional<PrCategory::Categories> PrCategory::fetchPrCategoriesForPrGroup(const std::string& group,
                                                                              const std::string& language) {
    if (ns::isBlank(group) || ns::isBlank(language)) return std::nullopt;
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass(), language);
    // The join meets a category once per related product: if three products of G1 relate to C1, C1
    // would come back three times, and distinct leaves one.
    select->distinct(true);
    select->join("pr_rel_per_item");
    select->joinOnOperatorColumn("pr_rel_per_item.pr_categ", "=", "pr_categ.code");
    select->joinOnOperatorValue("pr_rel_per_item.pr_group", "=", ns::Value(group));
    select->whereOperatorValue("pr_categ.active", "=", ns::Value(1));
    select->orderBy("pr_categ.sort");
    return select->query<PrCategory>();
}

std::optional<std::string> PrCategory::getDescrForPrCategoryCode(const std::string& code) {
    return getDescrForPrCategoryCode(code, textOf(SettingsBundle::languageSelection()));
}

std::optional<std::string> PrCategory::getDescrForPrCategoryCode(const std::string& code, const std::string& language) {
    // Only the selected language can be served from the cache, because cached records are keyed by
    // code alone and carry no language in the key.
    if (language == textOf(SettingsBundle::languageSelection())) {
        std::shared_ptr<PrCategory> category = getCachedPrcategoryWithCode(code);
        if (!category) return std::nullopt;
        // A category without a description gives "", so nullopt keeps its one meaning here: no
        // such category.
        return category->descr().isNull() ? std::string() : category->descr().stringValue();
    }
    if (ns::isBlank(language)) return std::nullopt;
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass(), language);
    select->whereOperatorValue("pr_categ.code", "=", ns::Value(code));
    select->whereOperatorValue("pr_categ.active", "=", ns::Value(1));
    auto rows = select->query<PrCategory>();
    if (rows.empty()) return std::nullopt;
    return rows.front()->descr().isNull() ? std::string() : rows.front()->descr().stringValue();
}

std::shared_ptr<PrCategory> PrCategory::getCachedPrcategoryWithCode(const std::string& code) {
    if (ns::isBlank(code)) return nullptr;
    return AppRecordCache::lookup<PrCategory>(code, [&] { return initWithPrCategoryCode(code); });
}

// Sets the key on a record and lets loadByKey find its row; an empty code is turned away first.
// The active flag is not looked at, so callers that need an active category use
// initWithActivePrCategoryWithCode.
std::shared_ptr<PrCategory> PrCategory::initWithPrCategoryCode(const std::string& code) {
    if (code.empty()) return nullptr;
    return AppRecordQueries::loadByKey<PrCategory>([&](PrCategory& c) { c.setCode(code); });
}

std::shared_ptr<PrCategory> PrCategory::initWithActivePrCategoryWithCode(const std::string& code) {
    std::shared_ptr<PrCategory> category = initWithPrCategoryCode(code);
    // A null flag counts as inactive, and the null test has to come before integerValue reads it.
    if (!category || category->active().isNull() || category->active().integerValue() != 1) return nullptr;
    return category;
}
