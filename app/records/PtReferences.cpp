#include "records/PtReferences.h"

#include "records/Pt.h"

std::shared_ptr<Item> PtReferences::loadItem(const std::string&) { return nullptr; }
ns::Value PtReferences::itemCode(const Item*) { return {}; }
ns::Value PtReferences::itemQty(const Item*) { return {}; }
ns::Value PtReferences::itemBatchNumber(const Item*) { return {}; }
ns::Value PtReferences::itemPrice(const Item*, int) { return {}; }
std::int64_t PtReferences::itemTypeCategory(Item*) { return 0; }
ns::Value PtReferences::countedStock(Item*) { return {}; }
ns::Value PtReferences::vatPercentForItem(const Item*) { return {}; }

std::shared_ptr<ItemPricelistCollection> PtReferences::pricelistCollectionForItem(const std::string&) {
    return nullptr;
}
ns::Value PtReferences::collectionPrice(const ItemPricelistCollection*) { return {}; }
std::optional<std::vector<PtReferences::PolicyPrices>> PtReferences::activePolicyPrices(const ns::Value&,
                                                                                        const ns::Value&) {
    return std::nullopt;
}

std::optional<PtReferences::DiscountRow> PtReferences::matchingDiscountRow(Pt&, Dt*) { return std::nullopt; }
bool PtReferences::isPercentagePolicy(const ns::Value&) { return false; }
bool PtReferences::isPricePolicy(const ns::Value&) { return false; }
bool PtReferences::isPolicyWithoutDiscount(const ns::Value&) { return false; }

PtReferences::PtLoyals PtReferences::loyalsForPt(Pt&) { return {}; }
PtReferences::PtLoyals PtReferences::createLoyalsForPt(Pt&) { return {}; }
void PtReferences::recalculateLoyal(PtLoyal*) {}
