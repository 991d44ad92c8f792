// PrRelPerItem: which products belong to which category of which recommendation group (table "pr_rel_per_item",
// key "pr_group", "pr_categ" and "item", main data source). Reference data from the server, read only.
//
//     auto categories = PrRelPerItem::getCachedPrRelPerItemForPrGroupCode("G1");          // category codes
//     auto products = PrRelPerItem::getCachedPrRelPerItemForPrGroupCode("G1", "C1");      // product codes
//
// Both lists are kept in the class cache of PrRelPerItem until the record layer empties it.
// Threads: the class operations may be called from any thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

#define PR_REL_PER_ITEM_COLUMNS(X)     \
    X(pr_group, setPr_group, NSString) \
    X(pr_categ, setPr_categ, NSString) \
    X(item, setItem, NSString)         \
    X(dbupddate, setDbupddate, NSDate)

class PrRelPerItem : public NEBOrmModel {
    NEB_RECORD(PrRelPerItem, NEBOrmModel, PR_REL_PER_ITEM_COLUMNS)

    // The category codes of the group, distinct, in category sort order, active categories or not. Raises the
    // connection's exceptions.
    static std::vector<std::string> fetchPrRelItemsCategoriesForPrGroupCode(const std::string& group);
    // The product codes of the group's category whose products are active, in collection sort order.
    static std::vector<std::string> fetchPrRelItemsForPrGroupCode(const std::string& group,
                                                                  const std::string& category);
    // The cached product codes of the group's category; nullopt (nothing cached) when either code is blank.
    static std::optional<std::vector<std::string>> getCachedPrRelPerItemForPrGroupCode(const std::string& group,
                                                                                       const std::string& category);
    // The cached category codes of the group; nullopt for a blank group.
    static std::optional<std::vector<std::string>> getCachedPrRelPerItemForPrGroupCode(const std::string& group);
};
