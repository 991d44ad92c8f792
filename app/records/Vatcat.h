// Vatcat: the VAT percentage (pcnt) of an item VAT category in a store VAT category (table "vatcat", key itemvat,
// storevat). Reference data from the server; a new document line takes its VAT from it.
//
//     std::shared_ptr<Vatcat> vat = Vatcat::cachedVatcatForItemVatcat(ns::Value(2));   // the current store's
//     double pcnt = vat && !vat->pcnt().isNull() ? vat->pcnt().doubleValue() : 0;
//
// The class cache keeps found pairs under "<store category>-<item category>"; a pair without a row answers null
// (VAT 0 for the line) and is read again on the next lookup.
// Threads: any thread; a record belongs to one thread at a time.
#pragma once

#include <memory>

#include "ns/Value.h"
#include "orm/NEBOrmModel.h"

#define VATCAT_COLUMNS(X)              \
    X(itemvat, setItemvat, NSNumber)   \
    X(storevat, setStorevat, NSNumber) \
    X(pcnt, setPcnt, NSNumber)

class Vatcat : public NEBOrmModel {
    NEB_RECORD(Vatcat, NEBOrmModel, VATCAT_COLUMNS)

    // The stored pair; null when no row has it or either category is null.
    static std::shared_ptr<Vatcat> initWithStoreVatcat(const ns::Value& storeVatcat, const ns::Value& itemVatcat);
    // Null when either category is null or the pair has no row; else the cached pair.
    static std::shared_ptr<Vatcat> cachedVatcatWithStoreVatcat(const ns::Value& storeVatcat,
                                                               const ns::Value& itemVatcat);
    // The pair with the current store's vatcat; null without a store.
    static std::shared_ptr<Vatcat> cachedVatcatForItemVatcat(const ns::Value& itemVatcat);
};
