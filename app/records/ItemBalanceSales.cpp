/*
 * Reads the monthly sales rows of an item in the current store and derives net figures from them.
 * The two getters subtract returns from sales on demand and keep the result in fields that exist
 * only in the model.
 */
#include "records/ItemBalanceSales.h"

#include "GeneralClasses/Globals.h"
#include "orm/NEBOrmSelectStatement.h"

NEB_RECORD_DEFINE(ItemBalanceSales, [](NEBOrmClass& c) {
    c.setTable("item_balance_sales")
        .setPrimaryKey({"item", "store", "tyear", "tmonth"})
        .setColumnsThatExistInModelButNotInDatabase({"finalQty", "finalValue"});
})

namespace {

// a - b with an empty side counting as 0; null when both are empty.
ns::Value difference(const ns::Value& a, const ns::Value& b) {
    // Null is kept apart from 0: two empty sides give null, while 5 and an empty side give 5.
    if (a.isNull() && b.isNull()) return {};
    return ns::Value((a.isNull() ? 0.0 : a.doubleValue()) - (b.isNull() ? 0.0 : b.doubleValue()));
}

}  // namespace

ns::Value ItemBalanceSales::getFinalQty() {
    // A null result is not remembered as computed, so the next call works it out again.
    if (finalQty().isNull()) setFinalQty(difference(qty(), qty_return()));
    return finalQty();
}

ns::Value ItemBalanceSales::getFinalValue() {
    if (finalValue().isNull()) setFinalValue(difference(value(), value_return()));
    return finalValue();
}

std::optional<ItemBalanceSales::Months> ItemBalanceSales::fetchItemBalanceSalesForItem(
    const std::optional<std::string>& item, const std::vector<ns::Value>& years) {
    // Only an absent item ends here; an empty text still runs the select.
    if (!item) return std::nullopt;
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    select->whereOperatorValue("item", "=", ns::Value(*item));
    select->whereOperatorValue("store", "=", ns::Value(Globals::sharedSingletonInstance()->storeCode().value_or("")));
    // Without years the select covers every year stored.
    if (!years.empty()) select->whereOperatorValue("tyear", "IN", ns::Value(ns::Array(years.begin(), years.end())));
    return select->query<ItemBalanceSales>();
}
