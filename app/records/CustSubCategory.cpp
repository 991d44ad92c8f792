#include "records/CustSubCategory.h"

#include "Categories/NSStringAdditions.h"
#include "SetupClasses/SettingsBundle.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/AppRecordCache.h"
#include "records/AppRecordQueries.h"

NEB_RECORD_DEFINE(CustSubCategory, [](NEBOrmClass& c) {
    c.setTable("custsubcategory")
        .setPrimaryKey({"code"})
        .setAutoIncremented(false)
        .setLangDescrModelClass("CustSubCategoryLangDescr");
})
NEB_RECORD_DEFINE(CustSubCategoryLangDescr, [](NEBOrmClass& c) {
    c.setTable("custsubcategory_lang_descr")
        .setPrimaryKey({"code", "language"})
        .setAutoIncremented(false)
        .setDataSource([] { return NEBOrmModel::getDatasourceName(); });
})

void CustSubCategory::initWithDefaultValues() { setActive(ns::Value(1)); }

std::shared_ptr<CustSubCategory> CustSubCategory::initWithCustRelCategory(const std::string& code) {
    return AppRecordQueries::loadByKey<CustSubCategory>([&](CustSubCategory& c) { c.setCode(ns::Value(code)); });
}

CustSubCategory::SubCategories CustSubCategory::fetchActiveCustSubCategoriesForCodes(
    const std::optional<std::vector<std::string>>& codes, const std::string& language) {
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass(), language);
    select->whereOperatorValue("custsubcategory.active", "=", ns::Value(1));
    if (codes && !codes->empty())
        select->whereOperatorValue("custsubcategory.code", "IN", ns::Value(ns::Array(codes->begin(), codes->end())));
    return select->query<CustSubCategory>();
}

CustSubCategory::SubCategories CustSubCategory::fetchActiveCustSubCategoriesForCodes(
    const std::optional<std::vector<std::string>>& codes) {
    const ns::Value language = SettingsBundle::languageSelection();
    return fetchActiveCustSubCategoriesForCodes(codes, language.isString() ? language.string() : std::string());
}

CustSubCategory::SubCategories CustSubCategory::fetchAllActiveCustSubCategories() {
    return fetchActiveCustSubCategoriesForCodes(std::nullopt);
}

CustSubCategory::SubCategories CustSubCategory::getCachedCustSubCategoriesWithCodes(
    const std::vector<std::string>& codes) {
    return AppRecordCache::lookupMany<CustSubCategory>(
        codes, [](const std::vector<std::string>& missing) { return fetchActiveCustSubCategoriesForCodes(missing); },
        [](const CustSubCategory& c) { return c.code().stringValue(); });
}

void CustSubCategory::cacheToMutableDictionaryCustSubCategories(const SubCategories& subCategories) {
    for (const auto& sub : subCategories)
        if (sub) AppRecordCache::store(staticOrmClass(), sub->code().stringValue(), *sub);
}

void CustSubCategory::cacheAllActiveCustSubCategories() {
    cacheToMutableDictionaryCustSubCategories(fetchAllActiveCustSubCategories());
}

std::shared_ptr<CustSubCategory> CustSubCategory::cachedCustSubCategoryWithCode(const std::string& code) {
    if (NSStringAdditions::isNullOrEmpty(ns::Value(code))) return nullptr;
    return AppRecordCache::lookup<CustSubCategory>(code, [&] { return initWithCustRelCategory(code); });
}

std::string CustSubCategory::getDescrForCustSubCategory(const CustSubCategory* subCategory) {
    return AppRecordCache::describeRecord(subCategory);
}

std::string CustSubCategory::getDescrForCustSubCategorysArray(const SubCategories& subCategories) {
    return AppRecordCache::joinDescriptions(
        std::vector<std::shared_ptr<NEBOrmModel>>(subCategories.begin(), subCategories.end()));
}

std::string CustSubCategory::getDescrForCustSubCategoryCode(const std::string& code) {
    if (AppRecordCache::isCodeList(code))
        return getDescrForCustSubCategorysArray(
            getCachedCustSubCategoriesWithCodes(AppRecordCache::splitCodeList(code)));
    return getDescrForCustSubCategory(cachedCustSubCategoryWithCode(code).get());
}
