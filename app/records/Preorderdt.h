// Preorderdt: the header of a pre-order, a prepared list of items with quantities that a store uses to fill an
// order document (table "preorderdt", key "prid"). It names the stores ("*": every store) and the period of use,
// and knows whether its lines must be fetched again from the server. Filled by the server; read only.
//
//     auto offered = Preorderdt::fetchActivePreorderDt();              // usable now in the current store
//     if (offered.front()->shouldRefreshPreordetPt()) { ... fetch the lines from the server ... }
//
// current_pt_max_dbupddate (the newest stamp of the lines held locally) is computed at most once per record.
// Every value reaches SQL as a bound value.
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

#define PREORDERDT_COLUMNS(X)                        \
    X(prid, setPrid, NSNumber)                       \
    X(store, setStore, NSString)                     \
    X(descr, setDescr, NSString)                     \
    X(curdate, setCurdate, NSDate)                   \
    X(fdateactive, setFdateactive, NSDate)           \
    X(tdateactive, setTdateactive, NSDate)           \
    X(itemtype, setItemtype, NSString)               \
    X(brand, setBrand, NSString)                     \
    X(placement, setPlacement, NSString)             \
    X(istemplate, setIstemplate, NSNumber)           \
    X(iuser, setIuser, NSString)                     \
    X(pt_max_dbupddate, setPt_max_dbupddate, NSDate) \
    X(dbupddate, setDbupddate, NSDate)               \
    X(current_pt_max_dbupddate, setCurrent_pt_max_dbupddate, NSDate)

class Preorderdt : public NEBOrmModel {
    NEB_RECORD(Preorderdt, NEBOrmModel, PREORDERDT_COLUMNS)

    using Preorders = std::vector<std::shared_ptr<Preorderdt>>;

    // The pre-orders usable now in the current store: of the store or "*", today's start (as text) within the
    // period, and, when the current user's department sells only some brands, of those brands or of none. Each
    // comes with current_pt_max_dbupddate. No ordering. Raises the connection's exceptions.
    static Preorders fetchActivePreorderDt();
    // The stored header; null when the row is missing.
    static std::shared_ptr<Preorderdt> initWithPreorderId(const ns::Value& prid);
    // descr unless blank, else prid as text, else "".
    static std::string getDescrForPreorderdt(const Preorderdt* header);

    // The newest dbupddate of the local lines ("1900-01-01 00:00:00.000" without lines), computed once; null while
    // prid is empty.
    ns::Value getCurrent_pt_max_dbupddate();
    // Whether the lines must be fetched again: no server stamp, no local stamp, or the server's is later.
    bool shouldRefreshPreordetPt();
};
