// ItemPricelistPolicy: a price-list policy code (table "item_pricelist_policy", key "code"), named by a store's
// item_pricelist_policy. Reference data from the server; a plain code table.
//
//     std::shared_ptr<ItemPricelistPolicy> policy = ItemPricelistPolicy::initWithCode("PL1");
//
// Threads: any thread; a record belongs to one thread at a time.
#pragma once

#include <memory>
#include <string>

#include "orm/NEBOrmModel.h"

#define ITEM_PRICELIST_POLICY_COLUMNS(X) \
    X(code, setCode, NSString)           \
    X(descr, setDescr, NSString)

class ItemPricelistPolicy : public NEBOrmModel {
    NEB_RECORD(ItemPricelistPolicy, NEBOrmModel, ITEM_PRICELIST_POLICY_COLUMNS)

    // The stored policy of the code; null for an empty code or no row.
    static std::shared_ptr<ItemPricelistPolicy> initWithCode(const std::string& code);
};
