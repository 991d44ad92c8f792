// ItemBalanceInventory: the stock of an item in a store (table "item_balance_inventory", key item and store): the
// quantity of the last stock count plus what came in minus what went out since. Filled by the server; the device
// reads it and, when it finalises a document, adds the document's quantities and saves it locally without a change
// log (the server sends fresh balances).
//
//     std::shared_ptr<ItemBalanceInventory> here = ItemBalanceInventory::initWithItem("A100");   // current store
//     double stock = here ? here->stock() : 0;
//     ns::Value byItem = ItemBalanceInventory::fetchItemBalanceInventoryForItems({"A100", "A200"});
//     ns::Error error;
//     auto elsewhere = ItemBalanceInventory::getOnlineItemBalanceInvPerItem("A100", &error);   // every store
//
// The balance of one item across stores comes from the server procedure spc_orvan_balance_per_item: every value
// of that call is a literal with its quotes doubled, and every value of a local statement is a bound value.
// Threads: the online operations block while the web request runs (call them off the main thread). A record
// belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ns/Error.h"
#include "orm/NEBOrmModel.h"

#define ITEM_BALANCE_INVENTORY_COLUMNS(X)                    \
    X(item, setItem, NSString)                               \
    X(store, setStore, NSString)                             \
    X(qty_inventory, setQty_inventory, NSNumber)             \
    X(imp_qty, setImp_qty, NSNumber)                         \
    X(exp_qty, setExp_qty, NSNumber)                         \
    X(pt_id_inventory, setPt_id_inventory, NSNumber)         \
    X(pt_curdate_inventory, setPt_curdate_inventory, NSDate) \
    X(dbupddate, setDbupddate, NSDate)                       \
    X(dbupdid, setDbupdid, NSNumber)                         \
    X(itemBalanceId, setItemBalanceId, NSString)             \
    X(itemBalanceType, setItemBalanceType, NSString)         \
    X(itemBalanceProcQuantity, setItemBalanceProcQuantity, NSNumber)

class ItemBalanceInventory : public NEBOrmModel {
    NEB_RECORD(ItemBalanceInventory, NEBOrmModel, ITEM_BALANCE_INVENTORY_COLUMNS)

    using Balances = std::vector<std::shared_ptr<ItemBalanceInventory>>;
    // One result row of the balance procedure: its field texts, each "number[:]value".
    using ProcedureRow = std::vector<std::string>;

    static constexpr const char* kProcedureRowErrorDomain = "ItemBalanceInventory";
    static constexpr std::int64_t kInvalidQuantityCode = 1;

    // The stored balance of the item in the current store; null when the row is missing.
    static std::shared_ptr<ItemBalanceInventory> initWithItem(const std::string& item);
    // The insert stamps, then qty_inventory, imp_qty and exp_qty 0.
    void initWithDefaultValues() override;

    // qty_inventory + imp_qty - exp_qty, an empty one counting as 0.
    double stock() const;

    // The current store's balances of the items (by code) or of the lines of a document header (a Dt record, or a
    // DtTemp one: its temporary lines), as a dictionary from item code to record. Raises the connection's
    // exceptions.
    static ns::Value fetchItemBalanceInventoryForItems(const std::vector<std::string>& items);
    static ns::Value fetchItemBalanceInventoryForDt(const NEBOrmModel* header);
    static ns::Value fetchItemBalanceInventoryForItems(const std::vector<std::string>& items,
                                                       const NEBOrmModel* header);
    // The current store's balances of a pre-order's items, keyed by item code; nil for a null id.
    static ns::Value fetchItemBalanceInventoryForPrid(const ns::Value& prid);

    // The statement of the balance procedure for the item (the session's values, each a quoted literal).
    static std::string balancePerItemProcedureStatement(const std::string& item);
    // Runs the balance procedure on the synchronisation server: its rows (each split into its field texts); nullopt
    // with the error when the request fails, nullopt without one when nothing came back.
    static std::optional<std::vector<ProcedureRow>> executeBalancePerItemProcedureForItemCode(const std::string& item,
                                                                                              ns::Error* error);
    // The balances of the item across stores, one record per row in row order (not saved); nullopt when there are
    // none or the request failed (then with the error).
    static std::optional<Balances> getOnlineItemBalanceInvPerItem(const std::string& item, ns::Error* error);
    // A new record filled from one procedure row (returned even when no field matched): "id" itemBalanceId, "type"
    // itemBalanceType, "store" store, "qty" itemBalanceProcQuantity (a single-precision number). A field without
    // "[:]", of an unknown number or with a blank value is skipped; a quantity that is no number is skipped and
    // reported in the error (kProcedureRowErrorDomain, kInvalidQuantityCode), the record still returned.
    static std::shared_ptr<ItemBalanceInventory> createItemBalanceInvFromJSONResultArray(const ProcedureRow& row,
                                                                                         ns::Error* error);
    // Field number -> field name of the procedure's rows.
    static const std::map<std::string, std::string>& itemBalanceInvPropertiesForProcedure();
};
