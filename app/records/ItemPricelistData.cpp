/*
 * Maps the price rows to their table and answers them from one hand-written SELECT whose text and
 * bound values grow together: the policy first, then the item, then the validity date. The markers
 * are positional, so a condition and its binding have to be added in the same step.
 */
#include "records/ItemPricelistData.h"

#include "GeneralClasses/GlobalFormatters.h"
#include "ns/Calendar.h"
#include "ns/Strings.h"
#include "orm/NEBDbConnection.h"

NEB_RECORD_DEFINE(ItemPricelistData, [](NEBOrmClass& c) {
    c.setTable("item_pricelist_data")
        .setPrimaryKey({"itempolicy", "item", "fdateactive"})
        .setAutoIncremented(false)
        .setDataSource([] { return NEBOrmModel::getDatasourceName(); });
})

std::optional<ItemPricelistData::Prices> ItemPricelistData::fetchItemPricelistDataForItemPolicy(
    const std::string& policy, const std::string& item, bool activeNow) {
    if (ns::isBlank(policy)) return std::nullopt;
    std::string sql = "SELECT * FROM item_pricelist_data WHERE itemPolicy = ?";
    ns::Array bindings{ns::Value(policy)};
    if (!ns::isBlank(item)) {
        sql += " AND item = ?";
        bindings.push_back(ns::Value(item));
    }
    if (activeNow) {
        // Dates are compared as the texts the database holds: today's start in the database format.
        const ns::Date today = ns::Calendar::current().startOfDay(ns::Date::now());
        // BETWEEN includes both ends, so a row is still valid on a day whose start equals
        // tdateactive. Without ifnull, a NULL end would make the comparison NULL and drop the
        // open-ended rows.
        sql += " and ? between fdateactive and ifnull(tdateactive, '3000-01-01')";
        bindings.push_back(ns::Value(GlobalFormatters::dbDateTimeFormatter()->stringFromDate(today)));
    }
    Prices prices;
    for (const ns::Value& row : NEBDbConnection::classQuery(sql, bindings, &staticOrmClass(), nullptr).array())
        if (auto price = row.objectAs<ItemPricelistData>()) prices.push_back(std::move(price));
    return prices;
}
