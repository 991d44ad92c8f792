#include "records/PtReferences.h"

#include "ns/Strings.h"
#include "records/DiscPolicy.h"
#include "records/DiscPolicyData.h"
#include "records/Dt.h"
#include "records/Item.h"
#include "records/ItemBalanceInventory.h"
#include "records/ItemPricelistCollection.h"
#include "records/ItemPricelistData.h"
#include "records/Itemtype.h"
#include "records/Pt.h"
#include "records/PtLoyal.h"
#include "records/RecordValues.h"
#include "records/Vatcat.h"

namespace {

std::shared_ptr<DiscPolicy> policyOf(const ns::Value& code) {
    if (code.isNull() || code.stringValue().empty()) return nullptr;
    return DiscPolicy::cachedDiscPolicy(code.stringValue());
}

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

ns::Value PtReferences::vatPercentForItem(const Item* item) {
    std::shared_ptr<Vatcat> vatcat = Vatcat::cachedVatcatForItemVatcat(item ? item->vatcat() : ns::Value());
    return vatcat ? vatcat->pcnt() : ns::Value();
}

// ---- Prices ----

std::shared_ptr<ItemPricelistCollection> PtReferences::pricelistCollectionForItem(const std::string& item) {
    if (auto found = ItemPricelistCollection::fetchItemPricelistCollectionForItem(item)) return found;
    auto made = std::make_shared<ItemPricelistCollection>();
    made->initWithDefaultValues();
    made->setItem(ns::Value(item));
    return made;
}

ns::Value PtReferences::collectionPrice(const ItemPricelistCollection* collection) {
    return collection ? collection->price() : ns::Value();
}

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

std::optional<PtReferences::DiscountRow> PtReferences::matchingDiscountRow(Pt& pt, Dt* dt) {
    std::shared_ptr<DiscPolicyData> row = DiscPolicyData::calculateDiscPolicyDataForPt(&pt, dt);
    if (!row) return std::nullopt;
    std::shared_ptr<DiscPolicy> policy = row->discPolicyModel();
    return DiscountRow{row->code(), row->value(), policy && policy->isPercentageType(),
                       policy && policy->isPriceType()};
}

bool PtReferences::isPercentagePolicy(const ns::Value& code) {
    std::shared_ptr<DiscPolicy> policy = policyOf(code);
    return policy && policy->isPercentageType();
}

bool PtReferences::isPricePolicy(const ns::Value& code) {
    std::shared_ptr<DiscPolicy> policy = policyOf(code);
    return policy && policy->isPriceType();
}

bool PtReferences::isPolicyWithoutDiscount(const ns::Value& code) {
    std::shared_ptr<DiscPolicy> policy = policyOf(code);
    return policy && policy->hasNoDisc();
}

// ---- Loyalty ----

namespace {

// The points rows keep their line as shared; a line that no shared pointer holds is lent without ownership (the
// caller keeps it alive while it uses the rows).
std::shared_ptr<Pt> sharedLine(Pt& pt) {
    if (auto held = std::dynamic_pointer_cast<Pt>(pt.weak_from_this().lock())) return held;
    return std::shared_ptr<Pt>(std::shared_ptr<Pt>(), &pt);
}

}  // namespace

PtReferences::PtLoyals PtReferences::loyalsForPt(Pt& pt) {
    std::shared_ptr<Pt> line = sharedLine(pt);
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
    return PtLoyal::createPtLoyalsForPt(sharedLine(pt)).value_or(PtLoyals{});
}

void PtReferences::recalculateLoyal(PtLoyal* loyal) {
    if (loyal) loyal->calculateLoyal();
}
