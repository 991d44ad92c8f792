/*
 * Holds the headers of store documents: it registers the stored, logged and temporary kinds, fills
 * a new header, keeps the linked records in step with their key columns, and runs the header
 * queries. The generated setters ending in Value change a column alone, while the setters written
 * here also drop a kept record that may no longer fit, so the next getter loads it again. DtTemp
 * shares this code and differs in the table, the line class that is summed and the cancel rule. In
 * the fetches that return an optional list, nullopt means a needed argument was missing, and an
 * empty list means nothing matched.
 */
#include "records/Dt.h"

#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "Methods/DateTimeMethods.h"
#include "ns/Exception.h"
#include "ns/Strings.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/AgendaRecordSupport.h"
#include "records/AppRecordQueries.h"
#include "records/CancellationSets.h"
#include "records/Customer.h"
#include "records/Document.h"
#include "records/Preorderdt.h"
#include "records/Pt.h"
#include "records/PtLoyal.h"
#include "records/PtSales.h"
#include "records/RecordHelpers.h"
#include "records/RecordValues.h"

// Of the names that are not in the database, ptSumQty is the one that is also a declared column:
// queries fill it through an alias, and getPtSumQty uses it as its store. The log class is given
// by name, so it must match the DtLog record defined below.
NEB_RECORD_DEFINE(Dt, [](NEBOrmClass& c) {
    c.setTable("dt")
        .setPrimaryKey({"map", "pda"})
        .setAutoIncremented(false)
        .setNotNull({})
        .setLogModelClass("DtLog")
        .setDataSource([] { return NEBOrmModel::getDatasourceName(); })
        .setColumnsThatExistInModelButNotInDatabase(
            {"document", "isNewAnonymous", "ptSumQty", "preorderDtModel", "relFromDt", "customerModel"});
})

NEB_RECORD_DEFINE(DtLog, [](NEBOrmClass& c) {
    // One document can leave many log rows, so the log has an automatic key of its own instead of
    // map and pda. The log class is emptied so that writing a log row does not log again.
    c.setTable("dt_log")
        .setPrimaryKey({"log_id"})
        .setAutoIncremented(true)
        .setNotNull({"customer", "doccode"})
        .setLogModelClass("")
        .setEnableOriginalRecord(false);
})

NEB_RECORD_DEFINE(DtTemp, [](NEBOrmClass& c) { c.setTable("dt_temp").setLogModelClass(""); })

namespace {

// Document states.
constexpr std::int64_t kStatusFinalized = 1;

std::string devicePda() { return Globals::sharedSingletonInstance()->pda(); }

std::string dbText(ns::Date date) { return GlobalFormatters::dbDateTimeFormatter()->stringFromDate(date); }

// Turns a query result into typed headers. A result that is not an array gives an empty list, and
// a row that is not a Dt is skipped.
Dt::Dts asDts(const ns::Value& rows) {
    Dt::Dts dts;
    if (!rows.isArray()) return dts;
    for (const ns::Value& row : rows.array())
        if (auto dt = row.objectAs<Dt>()) dts.push_back(std::move(dt));
    return dts;
}

const NEBOrmClass& orDt(const NEBOrmClass* cls) { return cls ? *cls : Dt::staticOrmClass(); }

}  // namespace

void Dt::initWithDefaultValues() {
    setMap(ns::Value(GlobalMethods::keydate()));
    // When the start of the day cannot be worked out, insdate is left as it was.
    if (auto today = DateTimeMethods::getDateStartForDate(ns::Date::now())) setInsdate(ns::Value(*today));
    setCanceled(ns::Value(0));
    setStatus(ns::Value(0));
    setIs_tourist(ns::Value(0));
    // With 1 here, isNewAnonymous() answers false for a fresh header.
    setExist_anonymous(ns::Value(1));
    setPrinted(ns::Value(0));
    setApproved(ns::Value(1));
    prepareInsert();
}

std::shared_ptr<Dt> Dt::initWithMap(const ns::Value& map, const ns::Value& pda) {
    // Half a key cannot identify a document, so nothing is looked up.
    if (map.isNull() || pda.isNull()) return nullptr;
    return AppRecordQueries::loadByKey<Dt>([&](Dt& dt) {
        dt.setMap(map);
        dt.setPda(pda);
    });
}

// ---- Key columns with linked records ----

void Dt::setDoccode(const ns::Value& doccode) {
    setDoccodeValue(doccode);
    // Dropped even when the code is unchanged; document() then asks the class cache again.
    m_document.reset();
}

// The kept customer survives when the new code equals its own, so setting "C1" over "C1" costs no
// load, while "C2" drops it.
void Dt::setCustomer(const ns::Value& customer) {
    setCustomerValue(customer);
    if (m_customerModel && textOf(m_customerModel->code()) != textOf(customer)) m_customerModel.reset();
}

void Dt::setPreorderid(const ns::Value& preorderid) {
    setPreorderidValue(preorderid);
    m_preorderDtModel.reset();
}

// A pre-order that is not found is not remembered, so each call looks for it again while the id is
// set.
std::shared_ptr<Preorderdt> Dt::preorderDtModel() {
    if (!m_preorderDtModel && !preorderid().isNull()) m_preorderDtModel = Preorderdt::initWithPreorderId(preorderid());
    return m_preorderDtModel;
}

// The id goes in through the plain setter because setPreorderid would drop the record kept just
// above. A null pre-order clears only the kept record: preorderid stays, and the next read loads
// from it.
void Dt::setPreorderDtModel(const std::shared_ptr<Preorderdt>& preorder) {
    m_preorderDtModel = preorder;
    if (!preorder) return;
    setPreorderidValue(preorder->prid());
    setItemtype(preorder->itemtype());
    setBrand(preorder->brand());
    setPlacement(preorder->placement());
}

// The source is found by number and device together, so changing either half drops the record and
// the note that it was read. Set both halves before calling relFromDt(); otherwise it looks up the
// new number with the old device and remembers the result.
void Dt::setRelmap_from(const ns::Value& map) {
    setRelmap_fromValue(map);
    m_relFromDt.reset();
    m_relFromDtRead = false;
}

void Dt::setRelpda_from(const ns::Value& pda) {
    setRelpda_fromValue(pda);
    m_relFromDt.reset();
    m_relFromDtRead = false;
}

std::shared_ptr<Customer> Dt::customerModel() {
    // The code is compared on each read because setCustomerValue can change the column without
    // dropping the record.
    if (m_customerModel && textOf(m_customerModel->code()) == textOf(customer())) return m_customerModel;
    if (agenda::isBlankValue(customer())) return nullptr;
    m_customerModel = Customer::initWithCustomer(customer().stringValue());
    return m_customerModel;
}

// A null record also clears the customer column, unlike setPreorderDtModel and setRelFromDt, which
// leave their key columns alone on null.
void Dt::setCustomerModel(const std::shared_ptr<Customer>& customer) {
    m_customerModel = customer;
    setCustomerValue(customer ? customer->code() : ns::Value());
}

std::shared_ptr<Document> Dt::document() {
    if (m_document) return m_document;
    if (doccode().isNull()) return nullptr;
    m_document = Document::cachedDocument(doccode().stringValue());
    // The empty Document spares callers a null check for an unknown code. It is kept, so the cache
    // is not asked again until doccode is set through setDoccode.
    if (!m_document) m_document = std::make_shared<Document>();
    return m_document;
}

// m_relFromDtRead separates "not read yet" from "read and missing", so a missing source costs one
// query and not one per call. An incomplete key is not remembered, since its other half may still
// be set.
std::shared_ptr<Dt> Dt::relFromDt() {
    if (m_relFromDtRead) return m_relFromDt;
    if (relmap_from().isNull() || relpda_from().isNull()) return nullptr;
    m_relFromDt = initWithMap(relmap_from(), relpda_from());
    m_relFromDtRead = true;
    return m_relFromDt;
}

// The plain setters are needed for the key, because setRelmap_from and setRelpda_from would drop
// the source kept just above. This header's own map and pda must already be set, as they are
// copied into the source. Nothing is saved here: both records change in memory, and both must be
// saved for the link to hold in each direction. After a null source, relFromDt() answers null even
// if the key columns are filled.
void Dt::setRelFromDt(const std::shared_ptr<Dt>& source) {
    m_relFromDt = source;
    m_relFromDtRead = true;
    if (!source) return;
    setRelmap_fromValue(source->map());
    setRelpda_fromValue(source->pda());
    setItemtype(source->itemtype());
    setBrand(source->brand());
    setPlacement(source->placement());
    source->setRelmap_to(map());
    source->setRelpda_to(pda());
}

bool Dt::continueAnonymousCustomerRegistrationWithDbConnection(NEBDbConnection* connection, ns::Error* error) {
    ns::setError(error, ns::Error());
    if (!connection) return true;
    // A sale still without a customer, or still of the default customer, has nothing to move.
    const ns::Value code = customer();
    if (agenda::isBlankValue(code) || code.stringValue() == Customer::defCustomerCode()) return true;
    try {
        PtSales::copyStatementsForDt(*this).executeOn(*connection);
    } catch (const ns::Exception& e) {
        ns::setError(error, ns::Error::withDescription(e.name(), 0, e.reason()));
        return false;
    } catch (const std::exception& e) {
        ns::setError(error, ns::Error::withDescription("NEBDbException", 0, e.what()));
        return false;
    }
    return true;
}

// Null counts as new: exist_anonymous null or 0 gives true, 1 gives false.
bool Dt::isNewAnonymous() const { return !(!exist_anonymous().isNull() && exist_anonymous().boolValue()); }

void Dt::setIsNewAnonymous(bool isNew) { setExist_anonymous(ns::Value(isNew ? 0 : 1)); }

ns::Value Dt::valueForKey(std::string_view key) const {
    if (key == recordhelpers::kIsNewAnonymousKey) return ns::Value(std::int64_t{isNewAnonymous() ? 1 : 0});
    return NEBOrmModel::valueForKey(key);
}

void Dt::setValueForKey(const ns::Value& value, std::string_view key) {
    if (key == recordhelpers::kIsNewAnonymousKey) {
        // A number is on when it is not zero, so 2 stores exist_anonymous as 0, just as 1 does.
        // Other kinds of value go by their own boolean reading.
        setIsNewAnonymous(value.isNumber() ? value.doubleValue() != 0 : value.boolValue());
        return;
    }
    NEBOrmModel::setValueForKey(value, key);
}

// Must accept the same extra key as valueForKey and setValueForKey, or a caller that asks first
// would pass it by.
bool Dt::respondsToKey(std::string_view key) const {
    return key == recordhelpers::kIsNewAnonymousKey || NEBOrmModel::respondsToKey(key);
}

// Headers from fetchRelativeDtForDt and fetchDtToBeTransformedForDt arrive with the sum already
// filled by their SQL, so no second query is made for them. The kept number does not follow later
// changes to the lines; setting ptSumQty to null makes the next call sum again.
std::int64_t Dt::getPtSumQty() {
    if (ptSumQty().isNull()) setPtSumQty(ns::Value(sumQtyOfLines()));
    return ptSumQty().integerValue();
}

// The line class decides which lines are summed. DtTemp overrides only this step, so getPtSumQty
// works unchanged for both.
std::int64_t Dt::sumQtyOfLines() { return Pt::getPtSumQtyForDt(this, &Pt::staticOrmClass()); }
std::int64_t DtTemp::sumQtyOfLines() { return Pt::getPtSumQtyForDt(this, &PtTemp::staticOrmClass()); }

bool Dt::isFinalized() const { return status().integerValue() == kStatusFinalized; }

// A finished follow-up shows in this header's own columns, where either half of the link is enough
// to refuse. One still being edited is found through its dt_temp row pointing back here, so that
// query runs only when the columns are empty. A header without a full key gets nullopt from the
// fetch, which counts as no follow-up.
bool Dt::canBeCanceled() {
    if (!relmap_to().isNull() || !relpda_to().isNull()) return false;
    std::optional<Dts> beingMade = fetchDtForRelMapFrom(map(), pda(), true);
    return !(beingMade && !beingMade->empty());
}

// ---- Fetches ----

std::optional<Dt::Dts> Dt::fetchDtForDocCodes(const std::vector<std::string>& codes,
                                              const std::optional<std::string>& customer,
                                              const std::optional<std::string>& iuser, const NEBOrmClass* cls) {
    // Without codes the IN list would have nothing to match, so no statement is built.
    if (codes.empty()) return std::nullopt;
    auto select = NEBOrmSelectStatement::initWithModel(&orDt(cls));
    select->whereOperatorValue("doccode", "IN", ns::Value(ns::Array(codes.begin(), codes.end())));
    select->whereOperatorValue("store", "=", ns::Value(recordhelpers::currentStoreCode()), "AND");
    // A blank customer or user lifts the filter instead of searching for an empty text.
    if (customer && !ns::isBlank(*customer)) select->whereOperatorValue("customer", "=", ns::Value(*customer), "AND");
    if (iuser && !ns::isBlank(*iuser)) select->whereOperatorValue("iuser", "=", ns::Value(*iuser), "AND");
    select->orderBy("curdate", true);
    return asDts(select->queryRows());
}

ns::Array Dt::fetchDtForMapArray(const std::vector<std::int64_t>& maps, const std::string& pda,
                                 NEBDbConnection* connection) {
    // This fetch runs on the caller's connection, and without one it returns no rows.
    if (maps.empty() || !connection) return {};
    // A document number is unique only on its device: the device is part of the lookup.
    std::string sql = "select * from dt where map in (";
    ns::Array bindings;
    for (std::size_t i = 0; i < maps.size(); ++i) {
        // One placeholder per number: maps 5 and 8 give "(?,?)", and the values are bound as 5, 8,
        // device, default customer. The order of the bindings must follow the order of the text.
        sql += i == 0 ? "?" : ",?";
        bindings.push_back(ns::Value(maps[i]));
    }
    // In SQL a null customer is not "<>" to anything, so headers without a customer are left out
    // along with the default customer's.
    sql += ") and pda = ? and customer <> ?";
    bindings.push_back(ns::Value(pda));
    bindings.push_back(ns::Value(Customer::defCustomerCode()));
    return connection->query(sql, bindings, nullptr, nullptr);
}

std::optional<Dt::Dts> Dt::fetchDtForDocCode(const std::optional<std::string>& doccode,
                                             const std::optional<std::string>& itemtype,
                                             const std::optional<std::string>& brand, std::int64_t status,
                                             const NEBOrmClass* cls) {
    if (!doccode) return std::nullopt;
    // Pairs with the ifnull(...,'') comparisons below: a null or blank argument finds headers
    // whose column is null or empty. It narrows the search, whereas a blank customer in
    // fetchDtForDocCodes widens it.
    auto blankAsEmpty = [](const std::optional<std::string>& text) {
        return ns::Value(text && !ns::isBlank(*text) ? *text : std::string());
    };
    auto select = NEBOrmSelectStatement::initWithModel(&orDt(cls));
    select->whereOperatorValue("doccode", "=", ns::Value(*doccode));
    select->whereOperatorValue("status", "=", ns::Value(status), "AND");
    select->whereOperatorValue("store", "=", ns::Value(recordhelpers::currentStoreCode()), "AND");
    select->whereOperatorValue("ifnull(itemtype,'')", "=", blankAsEmpty(itemtype), "AND");
    select->whereOperatorValue("ifnull(brand,'')", "=", blankAsEmpty(brand), "AND");
    return asDts(select->queryRows());
}

std::optional<Dt::Dts> Dt::fetchDtForRelMapFrom(const ns::Value& map, const ns::Value& pda, bool fromTemp,
                                                const NEBOrmClass* cls) {
    if (map.isNull() || pda.isNull()) return std::nullopt;
    // fromTemp wins over cls: when it is true, the class passed in is not used.
    auto select = NEBOrmSelectStatement::initWithModel(fromTemp ? &DtTemp::staticOrmClass() : &orDt(cls));
    select->whereOperatorValue("relmap_from", "=", map);
    select->whereOperatorValue("relpda_from", "=", pda, "AND");
    return asDts(select->queryRows());
}

std::optional<ns::Date> Dt::fetchLastDtDateForIuser(const std::string& iuser, const std::string& store,
                                                    ns::Date startDate) {
    std::optional<ns::Date> end = DateTimeMethods::getDateEndForDate(startDate);
    if (!end) return std::nullopt;
    const ns::Value rows = NEBDbConnection::classQuery(
        "select max(dt.curdate) as max_curdate from dt where dt.store = ? and dt.pda = ? and dt.iuser = ? and "
        "dt.curdate between ? and ?",
        ns::Array{ns::Value(store), ns::Value(devicePda()), ns::Value(iuser), ns::Value(dbText(startDate)),
                  ns::Value(dbText(*end))},
        nullptr, nullptr);
    // max() over no matching rows still returns one row, holding null. The row count therefore
    // cannot tell that there are no documents, and the value itself is tested next.
    if (!rows.isArray() || rows.count() == 0) return std::nullopt;
    const ns::Value value = rows.array().front()["max_curdate"];
    if (value.isNull()) return std::nullopt;
    // The maximum is accepted either as a date or as text in the database's date form.
    if (value.isDate()) return value.dateValue();
    if (ns::isBlank(value.stringValue())) return std::nullopt;
    return GlobalFormatters::dbDateTimeFormatter()->dateFromString(value.stringValue());
}

// Finds the highest map among the candidates in an inner select, then joins back to dt to get the
// whole header. Without a candidate the maximum is null, the join matches nothing and the answer
// is null.
std::shared_ptr<Dt> Dt::fetchRelativeDtForDt(Dt* dt) {
    if (!dt || agenda::isBlankValue(dt->doccode()) || agenda::isBlankValue(dt->itemtype())) return nullptr;
    std::string coverage;
    std::shared_ptr<Document> document = dt->document();
    const std::int64_t tranType = document ? document->tranType() : Document::kNoTransactionType;
    // The transaction type picks the link that must still be null: mapapogr for an inventory,
    // maporder for an order. For other types no link is tested.
    if (tranType == Document::kTranInventory) coverage = "and mapapogr is null \n";
    if (tranType == Document::kTranOrder) coverage = "and maporder is null \n";
    const std::string brand = agenda::isBlankValue(dt->brand()) ? std::string() : dt->brand().stringValue();
    const std::string half =
        coverage +
        "  and not (map = ? and pda = ?) \n  and store = ? \n  and pda = ?\n  and doccode = ? \n  and itemtype = ? "
        "\n  and ifnull(brand,'') = ?";
    // The join is on map alone, and a number can repeat on another device, so the outer query
    // states all the conditions again. Each half has seven placeholders in the same order.
    const std::string sql =
        "select dt.* \n,ifnull((select sum(pt.qty) from pt where pt.map=dt.map and pt.pda=dt.pda and "
        "ifnull(canceled,0) = 0),0) as ptSumQty \nfrom dt \ninner join (select max(map) as max_map \n  from dt \n  "
        "where status = 1  \n  and canceled = 0 \n" +
        half + ") dt2 on dt.map = dt2.max_map \nwhere status = 1 \nand canceled = 0 \n" + coverage +
        "  and not (map = ? and pda = ?) \nand store = ? \nand pda = ?\nand doccode = ? \nand itemtype = ? \nand "
        "ifnull(brand,'') = ?";
    ns::Array values{dt->map(),
                     dt->pda(),
                     ns::Value(recordhelpers::currentStoreCode()),
                     ns::Value(devicePda()),
                     dt->doccode(),
                     dt->itemtype(),
                     ns::Value(brand)};
    // The same seven values are bound twice, 14 in all; a condition added to one half needs its
    // value at the same position in both.
    ns::Array bindings = values;
    bindings.insert(bindings.end(), values.begin(), values.end());
    Dts found = asDts(NEBDbConnection::classQuery(sql, bindings, &Dt::staticOrmClass(), nullptr));
    return found.empty() ? nullptr : found.front();
}

std::optional<Dt::Dts> Dt::fetchDtToBeTransformedForDt(Dt* dt) {
    if (!dt || dt->doccode().isNull() || dt->customer().isNull()) return std::nullopt;
    const std::string customer = dt->customer().stringValue();
    // A blank customer and the default one both count as anonymous. That code is shared by
    // unrelated sales, so the search is then held to the current store; a real customer's
    // documents are found in every store.
    const bool anonymous = ns::isBlank(customer) || customer == Customer::defCustomerCode();
    ns::Array bindings{dt->doccode(), ns::Value(customer)};
    std::string storeFilter;
    if (anonymous) {
        // The store's placeholder comes last in the text, so its value is added after the target
        // type and the customer.
        storeFilter = "and dt.store = ? ";
        bindings.push_back(ns::Value(recordhelpers::currentStoreCode()));
    }
    // document_transformation lists which type may become which; the join keeps headers whose type
    // may become this one's. The null relmap_to leaves out documents already turned into another,
    // and the "not exists" part leaves out those a dt_temp row is being made from.
    const std::string sql =
        "select dt.* \n,ifnull((select sum(pt.qty) from pt where pt.map=dt.map and pt.pda=dt.pda and "
        "ifnull(canceled,0) = 0),0) as ptSumQty \nfrom dt \ninner join document_transformation on "
        "document_transformation.doccode_from = dt.doccode and document_transformation.doccode_to = ? \nwhere "
        "dt.status = 1 \nand dt.canceled = 0 \nand dt.relmap_to is NULL \nand dt.customer = ? \n" +
        storeFilter +
        " \nand not exists (select 1 from dt_temp where dt_temp.relmap_from = dt.map and dt_temp.relpda_from = "
        "dt.pda) \norder by dt.insdate DESC,dt.curdate DESC,dt.map";
    return asDts(NEBDbConnection::classQuery(sql, bindings, &Dt::staticOrmClass(), nullptr));
}

// Type 3 counts for any customer, type 1 only when the customer differs from the default one. A
// null customer fails that comparison, so such a type 1 header is not counted.
std::int64_t DtTemp::getDtTempsCountForCustomerSalesAndOrder() {
    const ns::Value rows = NEBDbConnection::classQuery(
        "select count(1) as cnt from dt_temp \nINNER JOIN document on document.code = dt_temp.doccode and "
        "(document.type = 3 or (document.type = 1 and dt_temp.customer<>?)) \nWHERE dt_temp.store = ? ",
        ns::Array{ns::Value(Customer::defCustomerCode()), ns::Value(recordhelpers::currentStoreCode())}, nullptr,
        nullptr);
    if (!rows.isArray() || rows.count() == 0) return 0;
    return rows.array().front()["cnt"].integerValue();
}

std::optional<std::vector<std::shared_ptr<NEBOrmModel>>> Dt::prepareCancelForDt(const std::shared_ptr<Dt>& dt) {
    return CancellationSets::prepareCancelForDt(dt);
}

bool Dt::shouldCalculateLoyalsForDt(Dt* dt) {
    if (!dt) return false;
    // The loyalty records decide (customer, transaction type, module, main club's scheme); they take the header
    // as shared, and a header not held by a shared pointer is lent without ownership.
    std::shared_ptr<Dt> header = std::dynamic_pointer_cast<Dt>(dt->weak_from_this().lock());
    // This form of shared_ptr points at dt but owns nothing, so letting it go deletes nothing. It
    // is valid only while the caller's header lives, which must be at least until this call
    // returns.
    if (!header) header = std::shared_ptr<Dt>(std::shared_ptr<Dt>(), dt);
    return PtLoyal::shouldCalculateLoyalsForDt(header);
}
