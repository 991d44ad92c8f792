/*
 * Maps the scenario table and loads one scenario by its code. A blank code is answered without a
 * query; any other code is compared exactly as given.
 */
#include "records/ItemAvailabilityScenario.h"

#include "ns/Strings.h"
#include "orm/NEBOrmSelectStatement.h"

NEB_RECORD_DEFINE(ItemAvailabilityScenario, [](NEBOrmClass& c) {
    c.setTable("item_availability_scenario")
        .setPrimaryKey({"code"})
        .setAutoIncremented(false)
        .setNotNull({"code", "descr", "policies"});
})

std::shared_ptr<ItemAvailabilityScenario> ItemAvailabilityScenario::fetchItemAvailabilityScenarioForCode(
    const std::string& code) {
    if (ns::isBlank(code)) return nullptr;
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    select->whereOperatorValue("code", "=", ns::Value(code));
    // The code is the table's primary key, so one row is enough.
    select->limit(1);
    auto found = select->query<ItemAvailabilityScenario>();
    return found.empty() ? nullptr : found.front();
}
