// PtReferences: what a document line reads of the item, price-list, VAT, discount and loyalty records, in one
// place, as the values the line's calculations need. Missing reference data answers the neutral value (null
// numbers count as 0 in the line); a failing database query raises to the caller.
//
// Used by Pt only. Threads: as the records it reads (any thread, one record per thread at a time).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ns/Value.h"

class Dt;
class Item;
class ItemPricelistCollection;
class Pt;
class PtLoyal;

class PtReferences {
public:
    PtReferences() = delete;

    using PtLoyals = std::vector<std::shared_ptr<PtLoyal>>;

    // ---- Items ----
    static std::shared_ptr<Item> loadItem(const std::string& code);
    static ns::Value itemCode(const Item* item);
    // The quantity that came with the item (a pre-order's), null when none.
    static ns::Value itemQty(const Item* item);
    static ns::Value itemBatchNumber(const Item* item);
    // The item's price in price list 1, 2 or 3.
    static ns::Value itemPrice(const Item* item, int pricelist);
    // 2 protected, 1 sample, 0 other (from the item's type).
    static std::int64_t itemTypeCategory(Item* item);
    // The item's counted stock in the current store.
    static ns::Value countedStock(Item* item);
    // The VAT percentage of the item's VAT category in the current store's category.
    static ns::Value vatPercentForItem(const Item* item);

    // ---- Prices ----
    // The item's collection row in the current store, a new one for the item when none exists.
    static std::shared_ptr<ItemPricelistCollection> pricelistCollectionForItem(const std::string& item);
    static ns::Value collectionPrice(const ItemPricelistCollection* collection);
    struct PolicyPrices {
        ns::Value price[3];
    };
    // The price-policy rows of the item active now; nullopt for a blank policy.
    static std::optional<std::vector<PolicyPrices>> activePolicyPrices(const ns::Value& policy, const ns::Value& item);

    // ---- Discounts ----
    struct DiscountRow {
        ns::Value code;
        ns::Value value;
        bool isPercentage{false};
        bool isPrice{false};
    };
    // The discount policy row that applies to the line; nullopt when none does. Raises when the query fails.
    static std::optional<DiscountRow> matchingDiscountRow(Pt& pt, Dt* dt);
    static bool isPercentagePolicy(const ns::Value& code);
    static bool isPricePolicy(const ns::Value& code);
    // An existing policy that gives no discount.
    static bool isPolicyWithoutDiscount(const ns::Value& code);

    // ---- Loyalty ----
    // The line's points rows on first use: created for a new line, read for a stored (or temporary) one.
    static PtLoyals loyalsForPt(Pt& pt);
    static PtLoyals createLoyalsForPt(Pt& pt);
    static void recalculateLoyal(PtLoyal* loyal);
};
