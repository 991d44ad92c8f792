// ItemPricelistData: the prices of an item under a price-list policy for a validity period (table
// "item_pricelist_data", key itempolicy, item, fdateactive; main data source). The document line reads price1,
// price2 and price3 for the price lists 11, 12 and 13 from the store's policy. tdateactive is text as the server sent
// it (NULL: open-ended) and is compared as text. Filled by the server.
//
//     auto now = ItemPricelistData::fetchItemPricelistDataForItemPolicy("P1", "A100", true);
//     if (now && !now->empty()) price = now->front()->price1();
//
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

#define ITEM_PRICELIST_DATA_COLUMNS(X)       \
    X(itempolicy, setItempolicy, NSString)   \
    X(item, setItem, NSString)               \
    X(fdateactive, setFdateactive, NSDate)   \
    X(tdateactive, setTdateactive, NSString) \
    X(price1, setPrice1, NSNumber)           \
    X(price2, setPrice2, NSNumber)           \
    X(price3, setPrice3, NSNumber)           \
    X(dbupddate, setDbupddate, NSDate)

class ItemPricelistData : public NEBOrmModel {
    NEB_RECORD(ItemPricelistData, NEBOrmModel, ITEM_PRICELIST_DATA_COLUMNS)

    using Prices = std::vector<std::shared_ptr<ItemPricelistData>>;

    // The rows of the policy (and of the item when it is not blank), with activeNow only those valid today: the
    // start of today, as "yyyy-MM-dd HH:mm:ss" text, between fdateactive and tdateactive (NULL: "3000-01-01").
    // In the order the database answers. nullopt for a blank policy. Raises the connection's exceptions.
    static std::optional<Prices> fetchItemPricelistDataForItemPolicy(const std::string& policy, const std::string& item,
                                                                     bool activeNow);
};
