/*
 * Maps the link table between groups and policies and finds the groups that a scenario allows. The
 * lookup has two steps: the scenario record supplies a text of policy codes, then one select on
 * this table turns those codes into group codes.
 */
#include "records/ItemAvailabilityGroupPerPolicy.h"

#include "ns/Strings.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/ItemAvailabilityScenario.h"

NEB_RECORD_DEFINE(ItemAvailabilityGroupPerPolicy, [](NEBOrmClass& c) {
    c.setTable("item_availability_group_per_policy")
        .setPrimaryKey({"item_availability_group", "item_availability_policy"})
        .setNotNull({"item_availability_group", "item_availability_policy"});
})

std::vector<std::string> ItemAvailabilityGroupPerPolicy::fetchItemAvailabilityGroupCodesForItemAvailabilityScenario(
    const std::string& scenario) {
    std::shared_ptr<ItemAvailabilityScenario> found =
        ItemAvailabilityScenario::fetchItemAvailabilityScenarioForCode(scenario);
    if (!found || ns::isNullOrBlank(found->policies())) return {};
    const std::string policies = found->policies().stringValue();
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    // A text such as "P1,P2" becomes two values for IN, while a single "P1" is compared with =.
    // The parts are not trimmed here, so a blank after a comma would become part of the code.
    if (policies.find(',') != std::string::npos) {
        std::vector<std::string> parts = ns::componentsSeparatedBy(policies, ",");
        select->whereOperatorValue("item_availability_policy", "IN", ns::Value(ns::Array(parts.begin(), parts.end())));
    } else {
        select->whereOperatorValue("item_availability_policy", "=", ns::Value(policies));
    }
    std::vector<std::string> groups;
    // A null group still adds an entry, as empty text, so the result has one entry per row.
    for (const auto& row : select->query<ItemAvailabilityGroupPerPolicy>())
        groups.push_back(row->item_availability_group().isNull() ? std::string()
                                                                 : row->item_availability_group().stringValue());
    return groups;
}
