/*
 * Maps the batches of items and looks them up by full key, by item or by batch number. The lookup
 * for active batches checks its code and then hands over to the general one.
 */
#include "records/ItemBatchNumber.h"

#include "ns/Strings.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/AppRecordQueries.h"

NEB_RECORD_DEFINE(ItemBatchNumber, [](NEBOrmClass& c) {
    c.setTable("item_batch_number").setPrimaryKey({"item", "batch_number"});
})

std::shared_ptr<ItemBatchNumber> ItemBatchNumber::initWithItem(const std::string& item,
                                                               const std::string& batchNumber) {
    return AppRecordQueries::loadByKey<ItemBatchNumber>([&](ItemBatchNumber& batch) {
        batch.setItem(item);
        batch.setBatch_number(batchNumber);
    });
}

std::optional<ItemBatchNumber::Batches> ItemBatchNumber::fetchItemBatchNumbersForItem(
    const std::optional<std::string>& item, const std::optional<std::string>& batchNumber, bool activeOnly) {
    if (!item && !batchNumber) return std::nullopt;
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    // The item decides when both are given; the batch number then does not narrow the result.
    if (item) {
        select->whereOperatorValue("item", "=", ns::Value(*item));
        select->orderBy("batch_number");
    } else {
        select->whereOperatorValue("batch_number", "=", ns::Value(*batchNumber));
        select->orderBy("item");
    }
    // A row whose active column is null is left out as well, since null = 1 is not true in SQL.
    if (activeOnly) select->whereOperatorValue("active", "=", ns::Value(1));
    return select->query<ItemBatchNumber>();
}

std::optional<ItemBatchNumber::Batches> ItemBatchNumber::fetchActiveItemBatchNumbersForItem(const std::string& item) {
    // The check is needed here because the general lookup tests only whether an item is present,
    // not whether it is blank.
    if (ns::isBlank(item)) return std::nullopt;
    return fetchItemBatchNumbersForItem(item, std::nullopt, true);
}
