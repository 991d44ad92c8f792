/*
 * Reads recommendation groups: several active ones by code in a given language, or a single one by
 * key. The cached lookup and the active-only lookup both rest on initWithPrGroupCode, which
 * ignores the active flag. A group found through the cache may therefore be inactive, and the
 * caller has to check the flag where it matters.
 */
#include "records/PrGroup.h"

#include "SetupClasses/SettingsBundle.h"
#include "ns/Strings.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/AppRecordCache.h"
#include "records/AppRecordQueries.h"

NEB_RECORD_DEFINE(PrGroup, [](NEBOrmClass& c) {
    c.setTable("pr_group")
        .setPrimaryKey({"code"})
        .setAutoIncremented(false)
        .setDataSource([] { return NEBOrmModel::getDatasourceName(); })
        .setLangDescrModelClass("PrGroupLangDescr");
})
NEB_RECORD_DEFINE(PrGroupLangDescr, [](NEBOrmClass& c) {
    c.setTable("pr_group_lang_descr").setPrimaryKey({"code", "language"}).setAutoIncremented(false).setDataSource([] {
        return NEBOrmModel::getDatasourceName();
    });
})

std::optional<PrGroup::Groups> PrGroup::fetchActivePrGroupsForCodes(const std::vector<std::string>& codes,
                                                                    const std::string& language) {
    if (ns::isBlank(language)) return std::nullopt;
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass(), language);
    select->whereOperatorValue("pr_group.active", "=", ns::Value(1));
    // Joins the active condition above, so codes that are inactive or unknown are simply absent
    // from the result. It may be shorter than the list of codes, and its order does not follow
    // theirs.
    select->whereOperatorValue("pr_group.code", "IN", ns::Value(ns::Array(codes.begin(), codes.end())));
    return select->query<PrGroup>();
}

std::shared_ptr<PrGroup> PrGroup::getCachedPrGroupWithCode(const std::string& code) {
    if (ns::isBlank(code)) return nullptr;
    return AppRecordCache::lookup<PrGroup>(code, [&] { return initWithPrGroupCode(code); });
}

std::shared_ptr<PrGroup> PrGroup::initWithPrGroupCode(const std::string& code) {
    if (code.empty()) return nullptr;
    return AppRecordQueries::loadByKey<PrGroup>([&](PrGroup& g) { g.setCode(code); });
}

// Loads through initWithPrGroupCode and not the cache, so the flag tested is the one just read. A
// null flag counts as inactive.
std::shared_ptr<PrGroup> PrGroup::initWithActivePrGroupWithCode(const std::string& code) {
    std::shared_ptr<PrGroup> group = initWithPrGroupCode(code);
    // The active flag is part of what is asked for: a row that is not active answers nothing.
    if (!group || group->active().isNull() || group->active().integerValue() != 1) return nullptr;
    return group;
}
