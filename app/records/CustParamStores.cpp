#include "records/CustParamStores.h"

#include <exception>

#include "orm/NEBDbConnection.h"
#include "records/ReferenceLookups.h"

NEB_RECORD_DEFINE(CustParamStores, [](NEBOrmClass& c) {
    c.setTable("cust_param_stores")
        .setPrimaryKey({"cust_param_scenario", "store", "storegroup"})
        .setAutoIncremented(false);
})

namespace {
// Among the login store's rows the scenario's own code wins over "*"; the groups the store has under the chosen
// code give every row of those groups. ?1 is the login store, ?2 the scenario.
constexpr const char* kStoresOfLoginStoreGroup =
    "SELECT DISTINCT cust_param_stores.* FROM cust_param_stores WHERE storegroup IN ("
    " SELECT cust_param_stores.storegroup FROM cust_param_stores WHERE store = ?1 AND cust_param_scenario = ("
    "  SELECT cust_param_stores.cust_param_scenario FROM cust_param_stores"
    "  WHERE cust_param_scenario IN ('*', ?2) AND store = ?1"
    "  ORDER BY (CASE WHEN cust_param_scenario = '*' THEN 0 ELSE 1 END) DESC LIMIT 1))";
}  // namespace

std::vector<std::string> CustParamStores::fetchStoresCodesForCustParamScenarioCode(const std::string& scenario) {
    const std::string store = ReferenceLookups::loginStoreCode();
    std::vector<std::string> codes;
    if (store.empty()) return codes;
    try {
        ns::Value rows = NEBDbConnection::classQuery(kStoresOfLoginStoreGroup, {ns::Value(store), ns::Value(scenario)},
                                                     &staticOrmClass(), nullptr);
        if (!rows.isArray()) return codes;
        for (const ns::Value& row : rows.array())
            if (auto record = row.objectAs<CustParamStores>(); record && !record->store().isNull())
                codes.push_back(record->store().stringValue());
    } catch (const std::exception&) {
        codes.clear();
    }
    return codes;
}
