#include "records/Gt.h"

#include "Categories/NSDateAdditions.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/CancellationSets.h"
#include "records/LoyalExchangeGift.h"
#include "records/RecordValues.h"

NEB_RECORD_DEFINE(Gt, [](NEBOrmClass& c) {
    c.setTable("gt")
        .setPrimaryKey({"map", "pda", "item", "club"})
        .setAutoIncremented(false)
        .setDataSource([] { return NEBOrmModel::getDatasourceName(); })
        .setLogModelClass("GtLog")
        .setColumnsThatExistInModelButNotInDatabase({"itemDescr"});
})
NEB_RECORD_DEFINE(GtLog, [](NEBOrmClass& c) {
    c.setTable("gt_log")
        .setPrimaryKey({"log_id"})
        .setAutoIncremented(true)
        .setNotNull({"customer"})
        .setEnableOriginalRecord(false);
})
NEB_RECORD_DEFINE(GtTemp, [](NEBOrmClass& c) { c.setTable("gt_temp").setLogModelClass(""); })

void Gt::initWithDefaultValues() {
    NEBOrmModel::initWithDefaultValues();
    prepareInsert();
    if (std::optional<ns::Date> today = NSDateAdditions::getDateStart(ns::Date::now())) setInsdate(*today);
    setCurrent_loyal(0);
    setCanceled(0);
    setFrom_document(0);
}

void Gt::initWithLoyalExchangeGift(const std::shared_ptr<LoyalExchangeGift>& gift) {
    initWithDefaultValues();
    if (!gift) return;
    setClub(gift->club());
    setItem(gift->item());
    setQty(gift->qty());
    setLoyal(gift->loyal());
    setItemDescr(gift->itemDescr());
    m_gift = gift;
}

void Gt::setItem(ns::Value value) {
    setItemColumn(std::move(value));
    setItemDescr(ns::Value());
    m_gift.reset();
}

void Gt::setClub(ns::Value value) {
    setClubColumn(std::move(value));
    m_gift.reset();
}

void Gt::setValueForKey(const ns::Value& value, std::string_view key) {
    if (key == "item")
        setItem(value);
    else if (key == "club")
        setClub(value);
    else
        NEBOrmModel::setValueForKey(value, key);
}

std::string Gt::resolvedItemDescr() {
    if (!itemDescr().isNull()) return textOf(itemDescr());
    const std::string code = textOf(item());
    if (code.empty()) return {};
    std::string descr = LoyalExchangeGift::itemDescrForItem(code);
    setItemDescr(ns::Value(descr));
    return descr;
}

std::shared_ptr<LoyalExchangeGift> Gt::loyalExchangeGiftModel() {
    const std::string clubCode = textOf(club());
    const std::string itemCode = textOf(item());
    if (clubCode.empty() || itemCode.empty()) return nullptr;
    if (m_gift && textOf(m_gift->club()) == clubCode && textOf(m_gift->item()) == itemCode) return m_gift;
    m_gift = LoyalExchangeGift::initWithClub(clubCode, itemCode);
    return m_gift;
}

Gt::Gts Gt::fetchGtForMap(const ns::Value& map, const std::string& pda) {
    return fetchGtForMap(staticOrmClass(), map, pda, false);
}

Gt::Gts Gt::fetchGtForMap(const ns::Value& map, const std::string& pda, bool activeOnly) {
    return fetchGtForMap(staticOrmClass(), map, pda, activeOnly);
}

Gt::Gts Gt::fetchGtForMap(const NEBOrmClass& cls, const ns::Value& map, const std::string& pda, bool activeOnly) {
    Gts out;
    if (map.isNull() || pda.empty()) return out;
    auto select = NEBOrmSelectStatement::initWithModel(&cls);
    select->whereOperatorValue("map", "=", map);
    select->whereOperatorValue("pda", "=", ns::Value(pda), "AND");
    if (activeOnly) select->whereOperatorValue("canceled", "=", ns::Value(0), "AND");
    select->orderBy("club");
    select->orderBy("item");
    for (auto& row : select->query())
        if (auto gt = std::dynamic_pointer_cast<Gt>(row)) out.push_back(gt);
    return out;
}

std::optional<Gt::Records> Gt::prepareCancelForGtItems(const std::shared_ptr<Gt>& row) {
    return CancellationSets::prepareCancelForGtItems(row);
}
