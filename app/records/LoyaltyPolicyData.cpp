/*
 * Reads the value rows of a loyalty policy, either one by its key or all those whose period covers
 * today. The period test is done in SQL, and the ORM class passed to the query lets each result
 * row be taken as a record.
 */
#include "records/LoyaltyPolicyData.h"

#include "Categories/NSDateAdditions.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "orm/NEBDbConnection.h"
#include "records/AppRecordQueries.h"

NEB_RECORD_DEFINE(LoyaltyPolicyData, [](NEBOrmClass& c) {
    c.setTable("loyalty_policy_data").setPrimaryKey({"tab_id"}).setAutoIncremented(false).setDataSource([] {
        return NEBOrmModel::getDatasourceName();
    });
})

std::shared_ptr<LoyaltyPolicyData> LoyaltyPolicyData::initWithId(std::int64_t tabId) {
    return AppRecordQueries::loadByKey<LoyaltyPolicyData>([&](LoyaltyPolicyData& d) { d.setTab_id(tabId); });
}

std::vector<std::shared_ptr<LoyaltyPolicyData>> LoyaltyPolicyData::fetchLoyaltyPolicyDataForPolicy(
    const std::string& policy) {
    if (policy.empty()) return {};
    // Dates are compared as database texts; the start of today fills the open ends of a period.
    const std::optional<ns::Date> today = NSDateAdditions::getDateStart(ns::Date::now());
    const ns::Value start =
        today ? ns::Value(GlobalFormatters::dbDateTimeFormatter()->stringFromDate(*today)) : ns::Value();
    ns::Value rows = NEBDbConnection::classQuery(
        "select * from loyalty_policy_data where loyalty_policy=? and (? between ifnull(fdateactive, ?) and "
        "ifnull(tdateactive, ?)) order by tab_id",
        ns::Array{ns::Value(policy), start, start, start}, &staticOrmClass(), nullptr);
    std::vector<std::shared_ptr<LoyaltyPolicyData>> out;
    if (!rows.isArray()) return out;
    // Entries that give no LoyaltyPolicyData are skipped, so callers need not test the pointers
    // for null.
    for (std::size_t i = 0; i < rows.count(); ++i)
        if (auto row = rows.at(i).objectAs<LoyaltyPolicyData>()) out.push_back(row);
    return out;
}
