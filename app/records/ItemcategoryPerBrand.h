// ItemcategoryPerBrand: which brand a category of a group belongs to (table "itemcategory_per_brand", key
// itemcategory and groups; groups is text here). Reference data from the server.
//
//     if (ItemcategoryPerBrand::shouldSearchItemcategoryPerBrand()) { ... join the table ... }
//
// Threads: any thread.
#pragma once

#include "orm/NEBOrmModel.h"

#define ITEMCATEGORY_PER_BRAND_COLUMNS(X)      \
    X(itemcategory, setItemcategory, NSString) \
    X(groups, setGroups, NSString)             \
    X(brand, setBrand, NSString)

class ItemcategoryPerBrand : public NEBOrmModel {
    NEB_RECORD(ItemcategoryPerBrand, NEBOrmModel, ITEMCATEGORY_PER_BRAND_COLUMNS)

    // Whether the table holds at least one row. Raises the connection's exceptions.
    static bool shouldSearchItemcategoryPerBrand();
};
