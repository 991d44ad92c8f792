/*
 * Resolves an item's VAT row step by step: the current store supplies the store category, both
 * categories form the cache key, and a cache miss reads the table through the uncached loader.
 */
#include "records/Vatcat.h"

#include "GeneralClasses/Globals.h"
#include "records/AppRecordCache.h"
#include "records/DiscountRecordSupport.h"
#include "records/Store.h"

// The key is declared item first, while the functions here take the store category first.
NEB_RECORD_DEFINE(Vatcat, [](NEBOrmClass& c) {
    c.setTable("vatcat").setPrimaryKey({"itemvat", "storevat"}).setAutoIncremented(false).setDataSource([] {
        return NEBOrmModel::getDatasourceName();
    });
})

std::shared_ptr<Vatcat> Vatcat::initWithStoreVatcat(const ns::Value& storeVatcat, const ns::Value& itemVatcat) {
    if (storeVatcat.isNull() || itemVatcat.isNull()) return nullptr;
    return discountsupport::loadOrNull<Vatcat>([&](Vatcat& v) {
        v.setStorevat(storeVatcat);
        v.setItemvat(itemVatcat);
    });
}

std::shared_ptr<Vatcat> Vatcat::cachedVatcatWithStoreVatcat(const ns::Value& storeVatcat, const ns::Value& itemVatcat) {
    if (storeVatcat.isNull() || itemVatcat.isNull()) return nullptr;
    // Store 1 with item 12 gives "1-12" and store 11 with item 2 gives "11-2"; without the dash
    // both would be "112".
    const std::string key = storeVatcat.stringValue() + "-" + itemVatcat.stringValue();
    return AppRecordCache::lookup<Vatcat>(key, [&] { return initWithStoreVatcat(storeVatcat, itemVatcat); });
}

std::shared_ptr<Vatcat> Vatcat::cachedVatcatForItemVatcat(const ns::Value& itemVatcat) {
    std::shared_ptr<Store> store = Store::getCashedCurrentLoggedInStore();
    if (!store) return nullptr;
    return cachedVatcatWithStoreVatcat(store->vatcat(), itemVatcat);
}
