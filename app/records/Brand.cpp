/*
 * Reads brands by code, by a list of codes or for the current user, and produces their description
 * texts. Lookups of one code go through the class cache, which calls the key load on a miss, while
 * the two list fetches query the table each time. The description helpers leave the formatting to
 * the shared cache functions.
 */
#include "records/Brand.h"

#include "GeneralClasses/Globals.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/AppRecordCache.h"
#include "records/AppRecordQueries.h"
#include "records/Iuser.h"
#include "records/RecordValues.h"

NEB_RECORD_DEFINE(Brand, [](NEBOrmClass& c) {
    c.setTable("brand").setPrimaryKey({"code"}).setAutoIncremented(false).setDataSource(
        [] { return NEBOrmModel::getDatasourceName(); });
})

void Brand::initWithDefaultValues() { setActive(0); }

std::shared_ptr<Brand> Brand::initWithBrand(const std::string& code) {
    if (code.empty()) return nullptr;
    return AppRecordQueries::loadByKey<Brand>([&](Brand& b) { b.setCode(code); });
}

std::shared_ptr<Brand> Brand::cachedBrand(const std::string& code) {
    return AppRecordCache::lookup<Brand>(code, [&] { return initWithBrand(code); });
}

Brand::Brands Brand::fetchActionsForCodes(const std::vector<std::string>& codes) {
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    // One code is compared with "=", several with "IN", and an empty list adds no condition, so it
    // returns the whole table. A caller for whom no codes means no brands must check that before
    // calling.
    if (codes.size() == 1)
        select->whereOperatorValue("code", "=", ns::Value(codes.front()));
    else if (codes.size() > 1)
        select->whereOperatorValue("code", "IN", ns::Value(ns::Array(codes.begin(), codes.end())));
    return select->query<Brand>();
}

Brand::Brands Brand::fetchBrands() {
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    std::optional<std::string> userCode = Globals::sharedSingletonInstance()->iuserCode();
    // With no user code, or no user found for it, the pointer stays null and the query below
    // covers all active brands.
    std::shared_ptr<Iuser> user = userCode ? Iuser::cachedIuserWithCode(*userCode) : nullptr;
    if (user && user->shouldIncludeDepbrdSalesInSearchItem()) {
        select->join(ns::Value("depbrd_sales"));
        // The join needs both conditions: the first ties the row to the brand, the second to the
        // user's department. Without the second, a brand listed for three departments could come
        // back three times.
        select->joinOnOperatorColumn(ns::Value("depbrd_sales.brand"), "=", ns::Value("brand.code"));
        select->joinOnOperatorValue(ns::Value("depbrd_sales.depcode"), "=", ns::Value(textOf(user->department())));
    }
    select->whereOperatorValue("brand.active", "=", ns::Value(1));
    select->orderBy("brand.descr");
    return select->query<Brand>();
}

std::string Brand::getDescrForBrandCode(const std::string& codeOrList) {
    // The helper gets two ways to load, the cached lookup for a code and the uncached query for a
    // list of codes.
    return AppRecordCache::describeCodeOrList<Brand>(
        codeOrList, [](const std::string& code) { return cachedBrand(code); },
        [](const std::vector<std::string>& codes) { return fetchActionsForCodes(codes); });
}

std::string Brand::getDescrForBrandsArray(const Brands& brands) {
    return AppRecordCache::joinDescriptions({brands.begin(), brands.end()});
}

std::string Brand::getDescrForBrand(const Brand* brand) { return AppRecordCache::describeRecord(brand); }
