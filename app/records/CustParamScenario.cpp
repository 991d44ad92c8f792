/*
 * Answers what a field scenario allows on the customer screens, working from one cached record.
 * The static getter goes through cachedScenarioWithCode, which loads by key on a cache miss. The
 * store check combines only_login_store, the login store and the customer's stores, and asks the
 * store table for the group only when the setting is 2. That group is kept in the record's
 * custParamStoresArray slot, so a record keeps using the group it first worked out.
 */
#include "records/CustParamScenario.h"

#include <algorithm>

#include "Categories/NSStringAdditions.h"
#include "ns/Strings.h"
#include "records/AppRecordCache.h"
#include "records/AppRecordQueries.h"
#include "records/CustParamStores.h"
#include "records/ReferenceLookups.h"

NEB_RECORD_DEFINE(CustParamScenario, [](NEBOrmClass& c) {
    c.setTable("cust_param_scenario")
        .setPrimaryKey({"code"})
        .setAutoIncremented(false)
        .setColumnsThatExistInModelButNotInDatabase({"custParamStoresArray"});
})

std::shared_ptr<CustParamScenario> CustParamScenario::initWithScenarioCode(const std::string& code) {
    return AppRecordQueries::loadByKey<CustParamScenario>([&](CustParamScenario& s) { s.setCode(code); });
}

std::shared_ptr<CustParamScenario> CustParamScenario::cachedScenarioWithCode(const std::string& code) {
    if (NSStringAdditions::isNullOrEmpty(ns::Value(code))) return nullptr;
    return AppRecordCache::lookup<CustParamScenario>(code, [&] { return initWithScenarioCode(code); });
}

std::int64_t CustParamScenario::getCustomerEditFirstSectionFieldsCountForScenario(const std::string& code) {
    auto scenario = cachedScenarioWithCode(code);
    if (!scenario) return kDefaultFirstSectionFieldsCount;
    // Null and 0 both count as not set, so a stored 0 gives 13 while a stored 8 gives 8.
    const ns::Value& count = scenario->count_view_edit_first_section();
    if (count.isNull() || count.integerValue() == 0) return kDefaultFirstSectionFieldsCount;
    return count.integerValue();
}

std::vector<std::string> CustParamScenario::custParamStoresArray() {
    const ns::Value& kept = slotValue(kSlotBase + kSlot_custParamStoresArray);
    // The test is for an array, not for a filled one: an empty group is kept too and does not
    // start another query on the next call.
    if (!kept.isArray()) {
        ns::Array codes;
        for (const std::string& store : fetchStoresCodesForCustParamScenario()) codes.emplace_back(store);
        setCustParamStoresArray(ns::Value(std::move(codes)));
    }
    std::vector<std::string> stores;
    for (const ns::Value& v : slotValue(kSlotBase + kSlot_custParamStoresArray).array())
        stores.push_back(v.stringValue());
    return stores;
}

std::vector<std::string> CustParamScenario::fetchStoresCodesForCustParamScenario() const {
    if (only_login_store().isNull() || only_login_store().integerValue() != 2) return {};
    return CustParamStores::fetchStoresCodesForCustParamScenarioCode(code().isString() ? code().string() : "");
}

// True means limited. With only_login_store 2, login store S2 and group S2, S3, a customer of
// "S1,S3" gives false because S3 is in the group, while "S1,S4" gives true.
bool CustParamScenario::shouldCheckFieldsForCurstore(const std::string& customerStores) {
    if (only_login_store().isNull() || only_login_store().integerValue() == 0) return false;
    const std::string login = ReferenceLookups::loginStoreCode();
    const std::vector<std::string> customer = ns::componentsSeparatedBy(customerStores, ",");
    if (std::find(customer.begin(), customer.end(), login) != customer.end()) return false;
    const std::vector<std::string> group = custParamStoresArray();
    // With the value 1 the fetch returns no group, so a customer from outside the login store is
    // already limited here.
    if (group.empty()) return true;
    if (only_login_store().integerValue() != 2) return true;
    if (std::find(group.begin(), group.end(), login) == group.end()) return true;
    for (const std::string& store : customer)
        if (std::find(group.begin(), group.end(), store) != group.end()) return false;
    return true;
}
