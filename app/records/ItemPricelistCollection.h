// ItemPricelistCollection: a store's own price for an item (table "item_pricelist_collection", key store, item,
// pda), set on the device by the price-list screens or received from the server; ItemPricelistCollectionLog
// ("item_pricelist_collection_log") carries the device's changes to the server.
//
//     std::shared_ptr<ItemPricelistCollection> price =
//     ItemPricelistCollection::fetchItemPricelistCollectionForItem("I1");
//     ItemPricelistCollection::refreshDBDataFromSProcedure();    // waits for the server on the calling thread
//
// Every value reaches SQL as a bound value; the refresh request's texts are quoted for the server's dialect.
// Threads: the class operations may be called from any thread; a record belongs to one thread at a time.
#pragma once

#include <memory>
#include <string>

#include "ns/Error.h"
#include "orm/NEBOrmModel.h"

#define ITEM_PRICELIST_COLLECTION_COLUMNS(X) \
    X(store, setStore, NSString)             \
    X(pda, setPda, NSString)                 \
    X(item, setItem, NSString)               \
    X(price, setPrice, NSNumber)             \
    X(iuser, setIuser, NSString)             \
    X(curdate, setCurdate, NSDate)           \
    X(upddate, setUpddate, NSDate)           \
    X(upduser, setUpduser, NSString)         \
    X(updpda, setUpdpda, NSString)           \
    X(dbupddate, setDbupddate, NSDate)

class ItemPricelistCollection : public NEBOrmModel {
    NEB_RECORD(ItemPricelistCollection, NEBOrmModel, ITEM_PRICELIST_COLLECTION_COLUMNS)

    // The insert stamps: curdate, pda, store, iuser.
    void initWithDefaultValues() override;

    // The first row of the item for the current store; null when there is none (or no store or item).
    static std::shared_ptr<ItemPricelistCollection> fetchItemPricelistCollectionForItem(const std::string& item);
    // Whether the table holds any row.
    static bool tableHasRows();
    // Asks the server for the current store's collection prices changed after the newest local dbupddate and runs
    // the answer in one transaction. Nothing without a reachable synchronisation server; a failure is dropped.
    static void refreshDBDataFromSProcedure();
    // The request text that refreshDBDataFromSProcedure sends (the session's values quoted for the server);
    // exposed for tests.
    static std::string refreshStatement();
};

class ItemPricelistCollectionLog : public ItemPricelistCollection {
    NEB_RECORD(ItemPricelistCollectionLog, ItemPricelistCollection, NEB_LOG_COLUMNS)
};
