// Preorderpt: a line of a pre-order (table "preorderpt", key prid and line; main data source). Filled by the server;
// read only.
//
//     auto lines = Preorderpt::fetchPreorderPtForPrId(ns::Value(12));             // lines whose item is here
//     auto missing = Preorderpt::fetchPreorderNotExistingPtForPrId(ns::Value(12)); // lines whose item is not
//
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <memory>
#include <vector>

#include "orm/NEBOrmModel.h"

#define PREORDERPT_COLUMNS(X)          \
    X(prid, setPrid, NSNumber)         \
    X(line, setLine, NSNumber)         \
    X(store, setStore, NSString)       \
    X(item, setItem, NSString)         \
    X(qty, setQty, NSNumber)           \
    X(brand, setBrand, NSString)       \
    X(dbupddate, setDbupddate, NSDate) \
    X(itemtype, setItemtype, NSString)

class Preorderpt : public NEBOrmModel {
    NEB_RECORD(Preorderpt, NEBOrmModel, PREORDERPT_COLUMNS)

    using Lines = std::vector<std::shared_ptr<Preorderpt>>;

    // The lines of the pre-order whose item exists locally, each with its item's type, in line order.
    static Lines fetchPreorderPtForPrId(const ns::Value& prid);
    // The lines of the pre-order whose item is missing locally, in line order.
    static Lines fetchPreorderNotExistingPtForPrId(const ns::Value& prid);
};
