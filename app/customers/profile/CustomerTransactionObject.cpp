#include "customers/profile/CustomerTransactionObject.h"

#include <algorithm>
#include <cmath>

#include "Categories/NSStringAdditions.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/Globals.h"
#include "Methods/DateTimeMethods.h"
#include "SetupClasses/SettingsBundle.h"
#include "ns/Date.h"
#include "ns/Exception.h"
#include "orm/NEBDbConnection.h"
#include "records/Iuser.h"

// A result-row description only: no table, never saved.
NEB_RECORD_DEFINE(CustomerTransactionObject,
                  [](NEBOrmClass& c) { c.setTable("").setPrimaryKey({}).setAutoIncremented(false).setSaveable(false); })

namespace {

// A statement written in order, each "?" followed by its value in the bindings, so text and values never part.
class StatementBuilder {
public:
    StatementBuilder& text(std::string_view part) {
        m_sql += part;
        return *this;
    }
    StatementBuilder& bound(std::string_view before, ns::Value value, std::string_view after = {}) {
        m_sql += before;
        m_sql += '?';
        m_sql += after;
        m_bindings.push_back(std::move(value));
        return *this;
    }
    const std::string& sql() const { return m_sql; }
    const ns::Array& bindings() const { return m_bindings; }

private:
    std::string m_sql;
    ns::Array m_bindings;
};

ns::Value textValue(const std::optional<std::string>& text) { return text ? ns::Value(*text) : ns::Value(); }

ns::Value selectedLanguage() {
    const ns::Value language = SettingsBundle::languageSelection();
    return language.isNull() ? ns::Value() : ns::Value(language.stringValue());
}

// Keeps the items of the brands of the current user's department when that department has brands for sales.
void appendBrandRestriction(StatementBuilder& statement) {
    const std::optional<std::string> userCode = Globals::sharedSingletonInstance()->iuserCode();
    std::shared_ptr<Iuser> user = userCode ? Iuser::cachedIuserWithCode(*userCode) : nullptr;
    if (!user || !user->shouldIncludeDepbrdSalesInSearchItem()) return;
    statement.bound(
        "inner join (select distinct brand.code as brand from brand inner join depbrd_sales on brand.code = "
        "depbrd_sales.brand inner join iuser on iuser.department = depbrd_sales.depcode  where iuser.code = ",
        ns::Value(*userCode), ") as dep ON dep.brand = item.brand ");
}

void appendItemLanguage(StatementBuilder& statement, const ns::Value& language) {
    statement.bound(
        " left outer join item_lang_descr langDescr ON (item.code = langDescr.code AND langDescr.language = ", language,
        ") ");
}

void appendJustifications(StatementBuilder& statement, const ns::Value& language,
                          std::string_view justificationColumn) {
    statement
        .bound(
            " left join (select j.code,ifnull(l.descr, j.descr) as descr from justification j left join "
            "justification_lang_descr l ON j.code = l.code AND l.language = ",
            language, ") AS j ON j.code = ")
        .text(justificationColumn)
        .text(" ");
}

// The row condition of one kind: by customer when a code is given, else by document when both keys are; the
// document number is bound as given (a number), the device identifier as text.
struct RowCondition {
    const char* customerColumn;
    const char* mapColumn;
    const char* pdaColumn;
};

bool hasDocumentKey(const ns::Value& map, const std::optional<std::string>& pda) { return !map.isNull() && pda; }

void appendCondition(StatementBuilder& statement, const RowCondition& columns,
                     const std::optional<std::string>& customer, const ns::Value& map,
                     const std::optional<std::string>& pda) {
    if (customer) {
        statement.bound(std::string(columns.customerColumn) + " = ", ns::Value(*customer));
        return;
    }
    statement.bound(std::string(columns.mapColumn) + " = ", map)
        .bound(std::string(" and ") + columns.pdaColumn + " = ", ns::Value(*pda));
}

CustomerTransactionObject::Rows run(const StatementBuilder& statement) {
    CustomerTransactionObject::Rows rows;
    try {
        const ns::Value found = NEBDbConnection::classQuery(statement.sql(), statement.bindings(),
                                                            &CustomerTransactionObject::staticOrmClass(), nullptr);
        if (!found.isArray()) return rows;
        for (const ns::Value& row : found.array())
            if (auto object = row.objectAs<CustomerTransactionObject>()) rows.push_back(std::move(object));
    } catch (const ns::Exception& failure) {
        // The history is read to be shown: a database that cannot be read shows no rows, and the log says why.
        NSStringAdditions::log("CustomerTransactionObject: the purchase history could not be read: " +
                               failure.reason());
        rows.clear();
    }
    return rows;
}

}  // namespace

// ---- Sales ----

std::optional<CustomerTransactionObject::Rows> CustomerTransactionObject::fetchTransactionsForCustomerCode(
    const std::optional<std::string>& customerCode) {
    return fetchTransactionsForCustomerCode(customerCode, ns::Value(), std::nullopt, ns::Value());
}

std::optional<CustomerTransactionObject::Rows> CustomerTransactionObject::fetchTransactionsForMap(
    const ns::Value& map, const std::optional<std::string>& pda, const ns::Value& sampleFlag) {
    return fetchTransactionsForCustomerCode(std::nullopt, map, pda, sampleFlag);
}

std::optional<CustomerTransactionObject::Rows> CustomerTransactionObject::fetchTransactionsForCustomerCode(
    const std::optional<std::string>& customerCode, const ns::Value& map, const std::optional<std::string>& pda,
    const ns::Value& sampleFlag) {
    if (!customerCode && !hasDocumentKey(map, pda)) return std::nullopt;
    const ns::Value language = selectedLanguage();
    StatementBuilder s;
    s.text(
        "SELECT pt_sales.is_sample AS type, store.descr AS store, pt_sales.insdate AS insdate, "
        "(case when pt_sales.is_sample=0 then ifnull(datetime(pt_sales.insdate, '+'||item.lifecycle ||' days' ), '') "
        "end) AS enddate_lifecycle, "
        "(case when pt_sales.is_sample=0 then ifnull(item.lifecycle,0) else 0 end) as lifecycle, "
        "item.code AS code, ifnull(langDescr.descr, item.descr) AS descr, item.has_photo AS has_photo, "
        "pt_sales.qty AS qty, pt_sales.price AS price, (pt_sales.value + ifnull(pt_sales.vat_value,0))  AS value, "
        "pt_sales.disc_perc AS disc, pt_sales.qty_gift AS qty_gift, pt_sales.notes AS notes, "
        "ifnull(j.descr,'') AS justification, iuser.descr AS iuser_descr, pt_sales.is_return AS is_return, "
        "pt_sales.is_sample AS is_sample, itemtype.rgb as rgb, itemtype.code as itemtype_code "
        "FROM pt_sales inner join item ON item.code = pt_sales.item and pt_sales.canceled = 0 "
        "inner join itemtype ON item.itemtype = itemtype.code ");
    appendBrandRestriction(s);
    s.text(" left join store ON store.code = pt_sales.store left join iuser ON iuser.code = pt_sales.iuser");
    appendItemLanguage(s, language);
    appendJustifications(s, language, "pt_sales.justification");
    s.text("WHERE ");
    appendCondition(s, {"pt_sales.customer", "pt_sales.map", "pt_sales.pda"}, customerCode, map, pda);
    if (!customerCode && !sampleFlag.isNull()) s.bound(" and pt_sales.is_sample = ", sampleFlag, " ");
    s.text(" order by pt_sales.insdate DESC,pt_sales.is_sample,pt_sales.item,pt_sales.line");
    return run(s);
}

// ---- Customer orders ----

std::optional<CustomerTransactionObject::Rows> CustomerTransactionObject::fetchOrdersForCustomerCode(
    const std::optional<std::string>& customerCode) {
    return fetchOrdersForCustomerCode(customerCode, ns::Value(), std::nullopt);
}

std::optional<CustomerTransactionObject::Rows> CustomerTransactionObject::fetchOrdersForMap(
    const ns::Value& map, const std::optional<std::string>& pda) {
    return fetchOrdersForCustomerCode(std::nullopt, map, pda);
}

std::optional<CustomerTransactionObject::Rows> CustomerTransactionObject::fetchOrdersForCustomerCode(
    const std::optional<std::string>& customerCode, const ns::Value& map, const std::optional<std::string>& pda) {
    if (!customerCode && !hasDocumentKey(map, pda)) return std::nullopt;
    const ns::Value language = selectedLanguage();
    StatementBuilder s;
    s.text(
        "select 2 as type, store.descr as store, dt.insdate as insdate, item.code as code, "
        "ifnull(langDescr.descr, item.descr) AS descr, item.has_photo AS has_photo, pt.qty  as qty, "
        "pt.linevalue as value, pt.price as price, pt.disc_perc AS disc, pt.qty_gift AS qty_gift, "
        "pt.notes AS notes, ifnull(j.descr,'') AS justification, iuser.descr AS iuser_descr, "
        "ifnull(itemtype.vsales2,0) as is_sample, itemtype.rgb as rgb, itemtype.code as itemtype_code "
        "from pt inner join dt on dt.map = pt.map and dt.pda = pt.pda and dt.canceled = 0 and dt.doccode='06' and ");
    appendCondition(s, {"dt.customer", "dt.map", "dt.pda"}, customerCode, map, pda);
    s.text(
        " and dt.relmap_to is null inner join document on document.code = dt.doccode "
        "inner join item ON item.code = pt.item and pt.canceled = 0");
    appendItemLanguage(s, language);
    s.text("inner join itemtype on itemtype.code = item.itemtype ");
    appendBrandRestriction(s);
    s.text(" left join store ON store.code = dt.store left join iuser ON iuser.code = dt.iuser");
    appendJustifications(s, language, "pt.justification");
    s.text("order by dt.insdate DESC,pt.item");
    return run(s);
}

// ---- Gift exchanges ----

std::optional<CustomerTransactionObject::Rows> CustomerTransactionObject::fetchExchangesForCustomerCode(
    const std::optional<std::string>& customerCode, const std::optional<std::string>& clubCode) {
    return fetchExchangesForCustomerCode(customerCode, ns::Value(), std::nullopt, clubCode);
}

std::optional<CustomerTransactionObject::Rows> CustomerTransactionObject::fetchExchangesForMap(
    const ns::Value& map, const std::optional<std::string>& pda, const std::optional<std::string>& clubCode) {
    return fetchExchangesForCustomerCode(std::nullopt, map, pda, clubCode);
}

std::optional<CustomerTransactionObject::Rows> CustomerTransactionObject::fetchExchangesForCustomerCode(
    const std::optional<std::string>& customerCode, const ns::Value& map, const std::optional<std::string>& pda,
    const std::optional<std::string>& clubCode) {
    if (!customerCode && !hasDocumentKey(map, pda)) return std::nullopt;
    const ns::Value language = selectedLanguage();
    StatementBuilder s;
    s.text(
        "select 3 as type, store.descr as store, gt.insdate as insdate, gt.item as code, "
        "ifnull(langDescr.descr, item.descr) AS descr, item.has_photo AS has_photo, gt.qty as qty, "
        "gt.loyal as value, iuser.descr AS iuser_descr "
        "from gt inner join item ON item.code = gt.item and gt.canceled = 0 and ");
    appendCondition(s, {"gt.customer", "gt.map", "gt.pda"}, customerCode, map, pda);
    // A missing club binds NULL, which no club equals: no rows.
    s.bound(" and gt.club = ", textValue(clubCode), " ");
    appendBrandRestriction(s);
    s.text(" left join store ON store.code = gt.store left join iuser ON iuser.code = gt.iuser");
    appendItemLanguage(s, language);
    s.text("order by gt.insdate DESC,gt.club,gt.item");
    return run(s);
}

// ---- Remaining life cycle ----

ns::Value CustomerTransactionObject::lifecycle_remain() {
    if (m_lifecycleRemain) return ns::Value(static_cast<long long>(*m_lifecycleRemain));
    const ns::Value& date = insdate();
    if (!date.isDate()) return {};
    const std::int64_t days = lifecycle().isNull() ? 0 : lifecycle().integerValue();
    if (days <= 0) return {};
    if (!is_return().isNull() && is_return().boolValue()) return {};
    if (qty().isNull() || static_cast<std::int64_t>(qty().doubleValue()) <= 0) return {};
    const std::int64_t elapsed = DateTimeMethods::getDayDiffFrom(date.dateValue(), ns::Date::now());
    if (elapsed < 0 || elapsed == DateTimeMethods::kNotFound) return {};
    m_lifecycleRemain = std::max<std::int64_t>(0, days - elapsed);
    return ns::Value(static_cast<long long>(*m_lifecycleRemain));
}

std::optional<std::string> CustomerTransactionObject::lifeCycleRemainBackgroundColorString() {
    const ns::Value remain = lifecycle_remain();
    if (remain.isNull()) return std::nullopt;
    const std::int64_t days = remain.integerValue();
    if (days > 7) return "productLifeCycle100BackgroundColor";
    if (days < 1) return "productLifeCycle25BackgroundColor";
    return "productLifeCycle50BackgroundColor";
}

std::string CustomerTransactionObject::valueText() const { return valueText(value(), isExchange()); }

std::string CustomerTransactionObject::valueText(const ns::Value& number, bool points) {
    if (!number.isNumber()) return {};
    const auto& formatter = points ? GlobalFormatters::numFormatter() : GlobalFormatters::decimalFormatter();
    return formatter->stringFromNumber(number).value_or(std::string());
}

bool CustomerTransactionObject::isExchange() const {
    return type().isNumber() && type().integerValue() == kTypeExchange;
}
