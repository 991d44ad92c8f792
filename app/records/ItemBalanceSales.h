// ItemBalanceSales: the monthly sales and returns of an item in a store (table "item_balance_sales", key item,
// store, tyear, tmonth), read for the yearly sales view of an item. Filled by the server.
//
//     auto months = ItemBalanceSales::fetchItemBalanceSalesForItem("A100", {ns::Value(2026)});
//     ns::Value net = months->front()->finalQty();      // qty - qty_return, computed once
//
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

#define ITEM_BALANCE_SALES_COLUMNS(X)          \
    X(item, setItem, NSString)                 \
    X(store, setStore, NSString)               \
    X(tyear, setTyear, NSNumber)               \
    X(tmonth, setTmonth, NSNumber)             \
    X(qty, setQty, NSNumber)                   \
    X(value, setValue, NSNumber)               \
    X(qty_return, setQty_return, NSNumber)     \
    X(value_return, setValue_return, NSNumber) \
    X(dbupddate, setDbupddate, NSDate)         \
    X(dbupdid, setDbupdid, NSNumber)           \
    X(finalQty, setFinalQty, NSNumber)         \
    X(finalValue, setFinalValue, NSNumber)

class ItemBalanceSales : public NEBOrmModel {
    NEB_RECORD(ItemBalanceSales, NEBOrmModel, ITEM_BALANCE_SALES_COLUMNS)

    using Months = std::vector<std::shared_ptr<ItemBalanceSales>>;

    // qty - qty_return (an empty side 0); null when both are empty. Computed on the first call and kept: a later
    // change of the columns does not change it.
    ns::Value getFinalQty();
    // The same with value and value_return.
    ns::Value getFinalValue();

    // The rows of the item in the current store, of the years when any are given; nullopt for an empty item.
    // No ordering. Raises the connection's exceptions.
    static std::optional<Months> fetchItemBalanceSalesForItem(const std::optional<std::string>& item,
                                                              const std::vector<ns::Value>& years);
};
