#include "records/DiscPolicyScenario.h"

#include "GeneralClasses/Globals.h"
#include "records/AppRecordCache.h"
#include "records/DiscountRecordSupport.h"
#include "records/Store.h"

using discountsupport::textOf;

NEB_RECORD_DEFINE(DiscPolicyScenario, [](NEBOrmClass& c) {
    c.setTable("disc_policy_scenario").setPrimaryKey({"code"}).setAutoIncremented(false).setDataSource([] {
        return NEBOrmModel::getDatasourceName();
    });
})

std::shared_ptr<DiscPolicyScenario> DiscPolicyScenario::initWithScenario(const std::string& code) {
    if (code.empty()) return nullptr;
    return discountsupport::loadOrNull<DiscPolicyScenario>([&](DiscPolicyScenario& s) { s.setCode(code); });
}

std::shared_ptr<DiscPolicyScenario> DiscPolicyScenario::cachedDiscPolicyScenario(const std::string& code) {
    return AppRecordCache::lookup<DiscPolicyScenario>(code, [&] { return initWithScenario(code); });
}

std::shared_ptr<DiscPolicyScenario> DiscPolicyScenario::storeDiscPolicyScentario() {
    std::shared_ptr<Store> store = Store::getCashedCurrentLoggedInStore();
    if (!store) return nullptr;
    return cachedDiscPolicyScenario(textOf(store->disc_policy_scenario()));
}
