/*
 * Maps the policy codes to their table and loads one policy by its key; an empty code gives null
 * before any load is tried.
 */
#include "records/ItemPricelistPolicy.h"

#include "records/AppRecordQueries.h"

NEB_RECORD_DEFINE(ItemPricelistPolicy, [](NEBOrmClass& c) {
    c.setTable("item_pricelist_policy").setPrimaryKey({"code"}).setAutoIncremented(false).setDataSource([] {
        return NEBOrmModel::getDatasourceName();
    });
})

std::shared_ptr<ItemPricelistPolicy> ItemPricelistPolicy::initWithCode(const std::string& code) {
    if (code.empty()) return nullptr;
    return AppRecordQueries::loadByKey<ItemPricelistPolicy>([&](ItemPricelistPolicy& p) { p.setCode(code); });
}
