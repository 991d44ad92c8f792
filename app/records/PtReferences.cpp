#include "records/PtReferences.h"

#include "ns/Strings.h"
#include "records/Dt.h"
#include "records/Item.h"
#include "records/ItemBalanceInventory.h"
#include "records/ItemPricelistData.h"
#include "records/Itemtype.h"
#include "records/Pt.h"
#include "records/PtLoyal.h"

namespace {

std::string textOf(const ns::Value& value) { return value.isNull() ? std::string() : value.stringValue(); }

}  // namespace

// ---- Items ----

std::shared_ptr<Item> PtReferences::loadItem(const std::string& code) { return Item::initWithItem(code); }
ns::Value PtReferences::itemCode(const Item* item) { return item ? item->code() : ns::Value(); }
ns::Value PtReferences::itemQty(const Item* item) { return item ? item->qty() : ns::Value(); }
ns::Value PtReferences::itemBatchNumber(const Item* item) { return item ? item->itemBatchNumber() : ns::Value(); }

ns::Value PtReferences::itemPrice(const Item* item, int pricelist) {
    if (!item) return {};
    switch (pricelist) {
        case 1:
            return item->price1();
        case 2:
            return item->price2();
        case 3:
            return item->price3();
        default:
            return {};
    }
}

std::int64_t PtReferences::itemTypeCategory(Item* item) {
    std::shared_ptr<Itemtype> type = item ? item->itemtypeModel() : nullptr;
    return type ? static_cast<std::int64_t>(type->itemTypeCategory()) : 0;
}

ns::Value PtReferences::countedStock(Item* item) {
    std::shared_ptr<ItemBalanceInventory> balance = item ? item->itemBalanceInventoryObject() : nullptr;
    return balance ? ns::Value(balance->stock()) : ns::Value();
}

ns::Value PtReferences::vatPercentForItem(const Item*) { return {}; }

// ---- Prices ----

std::shared_ptr<ItemPricelistCollection> PtReferences::pricelistCollectionForItem(const std::string&) {
    return nullptr;
}

ns::Value PtReferences::collectionPrice(const ItemPricelistCollection*) { return {}; }

std::optional<std::vector<PtReferences::PolicyPrices>> PtReferences::activePolicyPrices(const ns::Value& policy,
                                                                                        const ns::Value& item) {
    if (policy.isNull() || ns::isBlank(policy.stringValue())) return std::nullopt;
    auto rows = ItemPricelistData::fetchItemPricelistDataForItemPolicy(policy.stringValue(), textOf(item), true);
    if (!rows) return std::nullopt;
    std::vector<PolicyPrices> prices;
    for (const auto& row : *rows)
        if (row) prices.push_back({{row->price1(), row->price2(), row->price3()}});
    return prices;
}

// ---- Discounts ----

std::optional<PtReferences::DiscountRow> PtReferences::matchingDiscountRow(Pt&, Dt*) { return std::nullopt; }
bool PtReferences::isPercentagePolicy(const ns::Value&) { return false; }
bool PtReferences::isPricePolicy(const ns::Value&) { return false; }
bool PtReferences::isPolicyWithoutDiscount(const ns::Value&) { return false; }

// ---- Loyalty ----

PtReferences::PtLoyals PtReferences::loyalsForPt(Pt& pt) {
    auto line = std::static_pointer_cast<Pt>(pt.shared_from_this());
    PtLoyal::PtLoyals rows;
    if (pt.isNew())
        rows = PtLoyal::createPtLoyalsForPt(line);
    else if (dynamic_cast<PtTemp*>(&pt))
        rows = PtLoyalTemp::fetchPtLoyalsForPt(line);
    else
        rows = PtLoyal::fetchPtLoyalsForPt(line);
    return rows.value_or(PtLoyals{});
}

PtReferences::PtLoyals PtReferences::createLoyalsForPt(Pt& pt) {
    return PtLoyal::createPtLoyalsForPt(std::static_pointer_cast<Pt>(pt.shared_from_this())).value_or(PtLoyals{});
}

void PtReferences::recalculateLoyal(PtLoyal* loyal) {
    if (loyal) loyal->calculateLoyal();
}
