// ItemBatchNumber: a batch of an item with its barcode and dates (table "item_batch_number", key item and
// batch_number). The document line offers the active batches of its item. Filled by the server.
//
//     auto batches = ItemBatchNumber::fetchActiveItemBatchNumbersForItem("A100");     // ordered by batch number
//
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

#define ITEM_BATCH_NUMBER_COLUMNS(X)                         \
    X(item, setItem, NSString)                               \
    X(batch_number, setBatch_number, NSString)               \
    X(barcode, setBarcode, NSString)                         \
    X(expired_date, setExpired_date, NSDate)                 \
    X(production_date, setProduction_date, NSDate)           \
    X(vendor_number, setVendor_number, NSString)             \
    X(vendor_batch_number, setVendor_batch_number, NSString) \
    X(active, setActive, NSNumber)                           \
    X(dbupddate, setDbupddate, NSDate)

class ItemBatchNumber : public NEBOrmModel {
    NEB_RECORD(ItemBatchNumber, NEBOrmModel, ITEM_BATCH_NUMBER_COLUMNS)

    using Batches = std::vector<std::shared_ptr<ItemBatchNumber>>;

    // The stored batch; null when the row is missing.
    static std::shared_ptr<ItemBatchNumber> initWithItem(const std::string& item, const std::string& batchNumber);
    // With an item: its batches ordered by batch_number; else the batches of the number across items ordered by
    // item; with activeOnly only active ones. nullopt when both are absent. Raises the connection's exceptions.
    static std::optional<Batches> fetchItemBatchNumbersForItem(const std::optional<std::string>& item,
                                                               const std::optional<std::string>& batchNumber,
                                                               bool activeOnly);
    // The active batches of the item ordered by batch number; nullopt for a blank code.
    static std::optional<Batches> fetchActiveItemBatchNumbersForItem(const std::string& item);
};
