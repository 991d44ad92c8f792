/*
 * Reads the explicit field positions of a scenario, either straight from the table or through the
 * list cache, with a blank code replaced by the default scenario on both paths.
 */
#include "records/CustParamSort.h"

#include "Categories/NSStringAdditions.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/RecordListCache.h"

NEB_RECORD_DEFINE(CustParamSort, [](NEBOrmClass& c) {
    c.setTable("cust_param_sort").setPrimaryKey({"cust_param_scenario", "field"}).setAutoIncremented(false);
})

std::string CustParamSort::scenarioOrDefault(const std::string& code) {
    return NSStringAdditions::isNullOrEmpty(ns::Value(code)) ? std::string(kDefaultScenario) : code;
}

std::vector<std::shared_ptr<CustParamSort>> CustParamSort::fetchCustParamSortForScenario(const std::string& code) {
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    select->whereOperatorValue("cust_param_scenario", "=", ns::Value(scenarioOrDefault(code)));
    select->orderBy("field");
    return select->query<CustParamSort>();
}

std::vector<std::shared_ptr<CustParamSort>> CustParamSort::cachedCustParamSortForScenario(const std::string& code) {
    // The default is put in before the cache key is formed, so "" and "ZV" share one entry instead
    // of loading the same rows twice.
    const std::string scenario = scenarioOrDefault(code);
    return RecordListCache::lookupRecords<CustParamSort>(scenario,
                                                         [&] { return fetchCustParamSortForScenario(scenario); });
}
