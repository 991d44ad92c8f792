#include "records/Pt.h"

#include <cmath>

#include "GeneralClasses/Globals.h"
#include "Methods/DecimalRounding.h"
#include "SetupClasses/SettingsBundle.h"
#include "ns/Strings.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/AgendaRecordSupport.h"
#include "records/AppNeighbours.h"
#include "records/Document.h"
#include "records/Dt.h"
#include "records/Item.h"
#include "records/PtReferences.h"
#include "records/Store.h"

NEB_RECORD_DEFINE(Pt, [](NEBOrmClass& c) {
    c.setTable("pt")
        .setPrimaryKey({"map", "pda", "line"})
        .setAutoIncremented(false)
        .setNotNull({})
        .setLogModelClass("PtLog")
        .setDataSource([] { return NEBOrmModel::getDatasourceName(); })
        .setColumnsThatExistInModelButNotInDatabase(
            {"dtModel", "itemModel", "itemPricelistCollectionModel", "ptLoyalArray", "itemDescr", "itemIsSample",
             "itemIsProtected", "pt_id", "selectedDiscLimitPolicyDataId", "activeDiscLimitPolicyDataIds"});
})

NEB_RECORD_DEFINE(PtLog, [](NEBOrmClass& c) {
    c.setTable("pt_log")
        .setPrimaryKey({"log_id"})
        .setAutoIncremented(true)
        .setNotNull({})
        .setLogModelClass("")
        .setEnableOriginalRecord(false);
})

NEB_RECORD_DEFINE(PtTemp, [](NEBOrmClass& c) { c.setTable("pt_temp").setLogModelClass(""); })

namespace {

// Price lists with a meaning of their own.
constexpr std::int64_t kPricelistOfStore = 9;       // the document type defers to the store's price list
constexpr std::int64_t kPricelistCollection = 4;    // the price-list collection's price
constexpr std::int64_t kFirstPolicyPricelist = 11;  // 11 to 13: the store's price policy, looked up every time
constexpr std::int64_t kLastPolicyPricelist = 13;
constexpr std::int64_t kPricelistKeepsDiscValue = 1;  // lines of price list 1 keep their stored discount amount

// Item type categories.
constexpr std::int64_t kCategorySample = 1;
constexpr std::int64_t kCategoryProtected = 2;

constexpr const char* kValidationDomainKey = "ptItemValidationError";
constexpr const char* kZeroQtyKey = "ptItemValidationErrorZeroQty";
constexpr const char* kZeroPriceKey = "ptItemValidationErrorZeroPrice";

// A null number counts as 0 wherever a value is read.
double num(const ns::Value& value) { return value.isNull() ? 0.0 : value.doubleValue(); }
double R(double value) { return DecimalRounding::roundAmount(value); }
ns::Value amount(double value) { return ns::Value(R(value)); }

std::shared_ptr<Document> documentOf(const std::shared_ptr<Dt>& dt) { return dt ? dt->document() : nullptr; }

}  // namespace

void Pt::initWithDefaultValues() {
    setQty(ns::Value(1));
    for (auto setter :
         {&Pt::setQty_gift, &Pt::setPrice, &Pt::setLinevalue, &Pt::setVat_value, &Pt::setDisc_perc, &Pt::setDisc_value,
          &Pt::setDt_disc_value, &Pt::setNetvalue, &Pt::setImp_qty, &Pt::setImp_value, &Pt::setExp_qty,
          &Pt::setExp_value, &Pt::setPrice1, &Pt::setPrice2, &Pt::setPrice3, &Pt::setPrice4, &Pt::setCanceled})
        (this->*setter)(ns::Value(0));
    prepareInsert();
}

std::shared_ptr<Pt> Pt::initWithItem(const std::shared_ptr<Item>& item, const std::shared_ptr<Dt>& dt,
                                     std::int64_t line, const NEBOrmClass* cls) {
    std::shared_ptr<Pt> pt = cls ? std::dynamic_pointer_cast<Pt>(cls->createModel()) : nullptr;
    if (!pt) pt = std::make_shared<Pt>();
    pt->initWithDefaultValues();
    pt->setDtModel(dt);
    pt->setItemModel(item);
    if (dt) {
        pt->setMap(dt->map());
        pt->setPda(dt->pda());
        pt->setSalesman(dt->salesman());
    }
    pt->setItemValue(PtReferences::itemCode(item.get()));
    pt->setLine(ns::Value(line));
    pt->setPrice(ns::Value(0));
    const ns::Value itemQty = PtReferences::itemQty(item.get());
    if (!itemQty.isNull()) {
        pt->setQty(itemQty);
    } else {
        std::shared_ptr<Document> document = documentOf(dt);
        pt->setQty(ns::Value(document ? document->default_qty().integerValue() : 0));
    }
    pt->setVat(ns::Value(num(PtReferences::vatPercentForItem(item.get()))));
    pt->setBatch_number(PtReferences::itemBatchNumber(item.get()));
    pt->reCalculateValues();
    return pt;
}

std::shared_ptr<Pt> Pt::initWithItemCode(const std::string& itemCode, const std::shared_ptr<Dt>& dt, std::int64_t line,
                                         const NEBOrmClass* cls) {
    return initWithItem(PtReferences::loadItem(itemCode), dt, line, cls);
}

// ---- Linked records ----

std::shared_ptr<Item> Pt::itemModel() {
    if (!m_itemModel && !item().isNull()) m_itemModel = PtReferences::loadItem(item().stringValue());
    return m_itemModel;
}

void Pt::setItemModel(std::shared_ptr<Item> item) { m_itemModel = std::move(item); }

std::string Pt::resolvedItemDescr() {
    if (!itemDescr().isNull()) return itemDescr().stringValue();
    std::shared_ptr<Item> item = itemModel();
    if (!item) return {};
    const ns::Value descr = item->descr();
    setItemDescr(ns::Value(descr.isNull() ? std::string() : descr.stringValue()));
    return itemDescr().stringValue();
}

void Pt::setItem(const ns::Value& code) {
    setItemValue(code);
    m_itemModel.reset();
    m_itemPricelistCollectionModel.reset();
}

std::shared_ptr<ItemPricelistCollection> Pt::itemPricelistCollectionModel() {
    if (m_itemPricelistCollectionModel) return m_itemPricelistCollectionModel;
    if (item().isNull() || pricelist().integerValue() != kPricelistCollection) return nullptr;
    m_itemPricelistCollectionModel = PtReferences::pricelistCollectionForItem(item().stringValue());
    return m_itemPricelistCollectionModel;
}

void Pt::setPricelist(const ns::Value& value) {
    setPricelistValue(value);
    if (value.integerValue() != kPricelistCollection) m_itemPricelistCollectionModel.reset();
}

Pt::PtLoyals Pt::ptLoyalArray() {
    if (!m_ptLoyalArray) m_ptLoyalArray = PtReferences::loyalsForPt(*this);
    return *m_ptLoyalArray;
}

void Pt::setDisc_limit_policy_data_id(const ns::Value& id) {
    setDisc_limit_policy_data_idValue(id);
    if (!id.isNull() && PtReferences::isPercentagePolicy(disc_policy())) setDisc_policy(ns::Value());
    setSelectedDiscLimitPolicyDataId(ns::Value());
}

// ---- Item kinds ----

bool Pt::isSampleItem() {
    if (!itemIsSample().isNull()) return itemIsSample().boolValue();
    return PtReferences::itemTypeCategory(itemModel().get()) == kCategorySample;
}

bool Pt::isProtectedItem() {
    if (!itemIsProtected().isNull()) return itemIsProtected().boolValue();
    return PtReferences::itemTypeCategory(itemModel().get()) == kCategoryProtected;
}

bool Pt::isEditableItem() { return !isSampleItem() && !isProtectedItem(); }
bool Pt::shouldApplyPrice() { return !isSampleItem(); }
bool Pt::shouldApplyDisc() { return isEditableItem(); }
bool Pt::shouldApplyDiscPerc() { return shouldApplyDisc() && !keepsStoredDiscValue(); }
bool Pt::shouldCalculateLoyals() { return isEditableItem() && Dt::shouldCalculateLoyalsForDt(m_dtModel.get()); }

// ---- Calculations ----

void Pt::reCalculateValues() {
    preparePricesAndDiscounts();
    calculateValues();
}

void Pt::refreshValues() {
    applyDiscPolicy();
    calculateValues();
}

void Pt::preparePricesAndDiscounts() {
    if (shouldApplyPrice()) {
        std::shared_ptr<Store> store;
        if (auto code = Globals::sharedSingletonInstance()->storeCode()) store = Store::getCachedStore(*code);
        std::shared_ptr<Document> document = documentOf(m_dtModel);
        ns::Value effective = document ? document->pricelist() : ns::Value();
        if (!effective.isNull() && effective.integerValue() == kPricelistOfStore)
            effective = store ? store->pricelist() : ns::Value();
        const std::int64_t p = effective.integerValue();
        const bool policyList = !effective.isNull() && p >= kFirstPolicyPricelist && p <= kLastPolicyPricelist;
        const bool reprice =
            pricelist().isNull() || (!effective.isNull() && pricelist().integerValue() != p) || policyList;
        if (reprice) {
            setPricelist(effective);
            std::shared_ptr<Item> itemRecord = itemModel();
            ns::Value unit;
            ns::Value prices[3] = {PtReferences::itemPrice(itemRecord.get(), 1),
                                   PtReferences::itemPrice(itemRecord.get(), 2),
                                   PtReferences::itemPrice(itemRecord.get(), 3)};
            bool pricedByPolicy = false;
            if (policyList) {
                std::optional<std::vector<PtReferences::PolicyPrices>> rows =
                    PtReferences::activePolicyPrices(store ? store->item_pricelist_policy() : ns::Value(), item());
                if (rows) {
                    pricedByPolicy = true;
                    if (rows->empty()) {
                        unit = ns::Value(0);
                        for (ns::Value& price : prices) price = ns::Value(0);
                    } else {
                        for (int i = 0; i < 3; ++i) prices[i] = rows->front().price[i];
                        unit = prices[p - kFirstPolicyPricelist];
                    }
                }
            }
            if (!pricedByPolicy) {
                if (p >= 1 && p <= 3 && !effective.isNull()) {
                    unit = prices[p - 1];
                } else if (p == kPricelistCollection && !effective.isNull()) {
                    const ns::Value collection = PtReferences::collectionPrice(itemPricelistCollectionModel().get());
                    unit = ns::Value(num(collection));
                    setPrice4(unit);
                } else {
                    unit = ns::Value(0);
                }
            }
            setPrice(ns::Value(num(unit)));
            setPrice1(ns::Value(num(prices[0])));
            setPrice2(ns::Value(num(prices[1])));
            setPrice3(ns::Value(num(prices[2])));
        }
    }
    applyDiscPolicy();
}

void Pt::applyDiscPolicy() {
    if (!shouldApplyDisc()) return;
    setDisc_policy(ns::Value());
    setDisc_perc(ns::Value(0));
    setDisc_value(ns::Value(0));
    setDisc_limit_policy_data_id(ns::Value());
    std::optional<PtReferences::DiscountRow> row = PtReferences::matchingDiscountRow(*this, m_dtModel.get());
    if (!row) return;
    if (!row->isPercentage && !row->isPrice) return;
    // A percentage would not change the value of a line whose price list keeps its discount amount: it is not taken,
    // so that the line neither shows nor records a discount it does not give.
    if (row->isPercentage && !shouldApplyDiscPerc()) return;
    setDisc_policy(row->code);
    if (row->isPercentage) {
        setDisc_perc(ns::Value(num(row->value)));
    } else {
        setPrice(ns::Value(num(row->value)));
        setDisc_perc(ns::Value());
    }
}

double Pt::calculateDiscValueWithLineValue(double lineValue) {
    if (!shouldApplyDisc()) return 0.0;
    if (keepsStoredDiscValue()) return num(disc_value());
    if (PtReferences::isPolicyWithoutDiscount(disc_policy())) return 0.0;
    if (!disc_perc().isNull()) return R(lineValue * disc_perc().doubleValue() / 100.0);
    if (!disc_limit_policy_data_id().isNull() || PtReferences::isPercentagePolicy(disc_policy())) return 0.0;
    return num(disc_value());
}

bool Pt::keepsStoredDiscValue() const {
    return !pricelist().isNull() && pricelist().integerValue() == kPricelistKeepsDiscValue;
}

void Pt::calculateValues() {
    const double q = std::trunc(qtySales());
    setLinevalue(amount(num(price()) * q));
    const double line = num(linevalue());
    double disc = calculateDiscValueWithLineValue(line);
    if (disc > line) disc = 0.0;
    setDisc_value(ns::Value(disc));
    const double h = R(line - totalDiscValue());

    std::shared_ptr<Document> document = documentOf(m_dtModel);
    const double vatPercent = num(vat());
    if (document && document->includingVat()) {
        setVat_value(ns::Value(vatPercent == 0.0 ? 0.0 : R(h * vatPercent / (vatPercent + 100.0))));
        setNetvalue(amount(h - num(vat_value())));
    } else {
        setVat_value(amount(h * vatPercent / 100.0));
        setNetvalue(ns::Value(h));
    }

    if (isSampleItem()) {
        setImp_qty(ns::Value(0));
        setExp_qty(ns::Value(0));
        setImp_value(ns::Value(0));
        setExp_value(ns::Value(0));
    } else {
        const std::int64_t impQty = document ? document->imp_qty().integerValue() : 0;
        const std::int64_t expQty = document ? document->exp_qty().integerValue() : 0;
        const std::int64_t impVal = document ? document->imp_val().integerValue() : 0;
        const std::int64_t expVal = document ? document->exp_val().integerValue() : 0;
        setImp_qty(ns::Value(q * static_cast<double>(impQty)));
        setExp_qty(ns::Value(q * static_cast<double>(expQty)));
        setImp_value(amount(num(netvalue()) * static_cast<double>(impVal)));
        setExp_value(amount(num(netvalue()) * static_cast<double>(expVal)));
    }

    if (shouldCalculateLoyals())
        calculateLoyals();
    else
        m_ptLoyalArray = PtLoyals{};
}

void Pt::calculateLoyals() {
    if (!m_ptLoyalArray || m_ptLoyalArray->empty()) {
        m_ptLoyalArray = PtReferences::createLoyalsForPt(*this);
        return;
    }
    for (const auto& loyal : *m_ptLoyalArray) PtReferences::recalculateLoyal(loyal.get());
}

void Pt::didUserUpdateColumn(const std::string& column, const ns::Value& value) {
    if (ns::isBlank(column)) return;
    if (column == "disc_value" || column == "disc_perc") {
        if (column == "disc_value")
            setDisc_perc(ns::Value());
        else
            setDisc_value(ns::Value(0));
        setDisc_limit_policy_data_id(ns::Value());
        if (PtReferences::isPercentagePolicy(disc_policy())) setDisc_policy(ns::Value());
    }
    if (column == "price" && PtReferences::isPricePolicy(disc_policy())) setDisc_policy(ns::Value());
    if ((column == "qty" || column == "qty_gift" || column == "price") && num(disc_value()) > 0.0 &&
        disc_perc().isNull() && shouldApplyDisc()) {
        const double q = column == "qty" ? num(value) : num(qty());
        const double g = column == "qty_gift" ? num(value) : num(qty_gift());
        const double p = column == "price" ? num(value) : num(price());
        const double trial = R((q - g) * p);
        if (calculateDiscValueWithLineValue(trial) > trial) setDisc_value(ns::Value(0));
    }
}

// ---- Validation ----

bool Pt::validateWithError(ns::Error* error) {
    ns::setError(error, ns::Error());
    ns::Value failures = ns::Value(ns::Dictionary());
    if (num(qty()) == 0.0 && num(qty_transformation()) == 0.0) failures.set(kZeroQtyKey, ns::Value("error"));
    std::shared_ptr<Document> document = documentOf(m_dtModel);
    if (num(price()) == 0.0 && document && !document->check_zero_price().isNull() &&
        document->check_zero_price().boolValue())
        failures.set(kZeroPriceKey, ns::Value("error"));
    if (failures.count() == 0) return true;
    ns::Error failure(AppNeighbours::sessionRecords()->translate(kValidationDomainKey), 0);
    failure.userInfo = failures;
    ns::setError(error, failure);
    return false;
}

bool Pt::isValid() { return validateWithError(nullptr); }

// ---- Derived values ----

double Pt::totalDiscValue() const { return R(num(disc_value()) + num(dt_disc_value())); }
double Pt::finalPayValue() const { return R(num(netvalue()) + num(vat_value())); }
double Pt::finalValue() const { return R(finalPayValue() + num(dt_disc_value())); }
double Pt::initialValue() const { return R(finalPayValue() + totalDiscValue()); }
double Pt::qtySales() { return isSampleItem() ? 0.0 : num(qty()) - num(qty_gift()); }
double Pt::qtySample() { return isSampleItem() ? num(qty()) : 0.0; }
double Pt::inventoryDiff() { return num(qty()) - num(PtReferences::countedStock(itemModel().get())); }
double Pt::transformationDiff() const { return num(qty()) - num(qty_transformation()); }

// ---- Fetches ----

std::int64_t Pt::getPtSumQtyForDt(const Dt* dt, const NEBOrmClass* cls) {
    if (!dt) return 0;
    const std::string table = (cls ? *cls : staticOrmClass()).table();
    // The table name is the class's own, never outside input; the key values are bound.
    const ns::Value rows = NEBDbConnection::classQuery(
        "select total(qty) as sum from " + table + " where " + table + ".map = ? and " + table + ".pda = ? ",
        ns::Array{dt->map(), dt->pda()}, nullptr, nullptr);
    if (!rows.isArray() || rows.count() == 0) return 0;
    return rows.array().front()["sum"].integerValue();
}

std::optional<Pt::Pts> Pt::fetchPtForDt(const std::shared_ptr<Dt>& dt, bool withItemValues, const NEBOrmClass* cls,
                                        const NEBOrmClass* receiving) {
    if (!dt || dt->map().isNull() || agenda::isBlankValue(dt->pda())) return std::nullopt;
    const NEBOrmClass& receiver = receiving ? *receiving : staticOrmClass();
    const NEBOrmClass& target = cls ? *cls : receiver;
    Pts lines;
    if (withItemValues || &target != &receiver) {
        const std::string table = receiver.table();
        const std::string sql =
            "SELECT pt.* \n,ifnull (ifnull(langDescr.descr, item.descr),'') as itemDescr\n,ifnull(itemtype.vsales2,0) "
            "as itemIsSample \n,ifnull(itemtype.vsales3,0) as itemIsProtected \n FROM " +
            table +
            " as pt \n LEFT JOIN item on item.code = pt.item \n LEFT OUTER JOIN item_lang_descr langDescr ON "
            "(item.code = langDescr.code AND langDescr.language = ?) LEFT JOIN itemtype on itemtype.code = "
            "item.itemtype \n WHERE pt.map = ? AND pt.pda = ? \n ORDER BY pt.line ASC";
        const ns::Value rows = NEBDbConnection::classQuery(
            sql, ns::Array{ns::Value(SettingsBundle::languageSelection().stringValue()), dt->map(), dt->pda()}, &target,
            nullptr);
        if (rows.isArray())
            for (const ns::Value& row : rows.array())
                if (auto pt = row.objectAs<Pt>()) {
                    pt->setDtModel(dt);
                    lines.push_back(std::move(pt));
                }
        return lines;
    }
    auto select = NEBOrmSelectStatement::initWithModel(&receiver);
    select->whereOperatorValue("map", "=", dt->map());
    select->whereOperatorValue("pda", "=", dt->pda(), "AND");
    select->whereOperatorValue("canceled", "=", ns::Value(0), "AND");
    return select->query<Pt>();
}
