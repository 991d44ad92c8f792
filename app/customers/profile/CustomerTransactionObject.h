// CustomerTransactionObject: one row of a customer's purchase history (one item line), and the owner of the three
// history queries: finished sales lines (pt_sales, samples included), lines of open customer orders (pt of a "06"
// dt that was neither cancelled nor transformed) and gift-exchange lines (gt) in one club.
//
//     auto sales = CustomerTransactionObject::fetchTransactionsForCustomerCode("C00012");    // newest first
//     auto lines = CustomerTransactionObject::fetchTransactionsForMap(ns::Value(42), "TAB-ST01", ns::Value(1));
//     if (sales && !sales->empty()) { ns::Value days = sales->front()->lifecycle_remain(); }
//
// A row is not a table record: the class only describes the result columns, which the query fills by name (a date
// column is read as a date). Every value of a query (customer, club, language and user codes, the document key,
// the sample flag) is a bound parameter, never statement text, so a code holding a quote selects the same rows as
// any other. Rows of the department's brands only, when the current user's department has brands in depbrd_sales.
//
// Failures: a query answers nullopt (running nothing) without a customer code or a complete document key; an empty
// list when no row matches; and, when the database cannot be opened or read, the failure is logged and the answer
// is an empty list, so a screen shows no rows rather than stopping.
//
// Threads: the queries run synchronously on the calling thread, each on its own main-database connection. A row
// belongs to one thread at a time (its remaining life cycle is kept in it on first read).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ns/Value.h"
#include "orm/NEBOrmModel.h"

#define CUSTOMER_TRANSACTION_OBJECT_COLUMNS(X)         \
    X(type, setType, NSNumber)                         \
    X(store, setStore, NSString)                       \
    X(insdate, setInsdate, NSDate)                     \
    X(enddate_lifecycle, setEnddate_lifecycle, NSDate) \
    X(lifecycle, setLifecycle, NSNumber)               \
    X(code, setCode, NSString)                         \
    X(descr, setDescr, NSString)                       \
    X(has_photo, setHas_photo, NSNumber)               \
    X(qty, setQty, NSNumber)                           \
    X(price, setPrice, NSNumber)                       \
    X(value, setValue, NSNumber)                       \
    X(disc, setDisc, NSNumber)                         \
    X(qty_gift, setQty_gift, NSNumber)                 \
    X(notes, setNotes, NSString)                       \
    X(justification, setJustification, NSString)       \
    X(iuser_descr, setIuser_descr, NSString)           \
    X(is_return, setIs_return, NSNumber)               \
    X(is_sample, setIs_sample, NSNumber)               \
    X(rgb, setRgb, NSString)                           \
    X(itemtype_code, setItemtype_code, NSString)

class CustomerTransactionObject : public NEBOrmModel {
    NEB_RECORD(CustomerTransactionObject, NEBOrmModel, CUSTOMER_TRANSACTION_OBJECT_COLUMNS)

public:
    using Rows = std::vector<std::shared_ptr<CustomerTransactionObject>>;

    // Kinds of row (`type`).
    static constexpr std::int64_t kTypeSale = 0;
    static constexpr std::int64_t kTypeSample = 1;
    static constexpr std::int64_t kTypeOrder = 2;
    static constexpr std::int64_t kTypeExchange = 3;

    // ---- Sales (pt_sales): newest first, within a date ordinary lines before samples, then item and line ----
    static std::optional<Rows> fetchTransactionsForCustomerCode(const std::optional<std::string>& customerCode);
    // The lines of one sales document; with a sample flag (0 or 1) only the lines whose is_sample equals it.
    static std::optional<Rows> fetchTransactionsForMap(const ns::Value& map, const std::optional<std::string>& pda,
                                                       const ns::Value& sampleFlag);
    // The common form: a customer code wins over the document key, and the sample flag is then ignored.
    static std::optional<Rows> fetchTransactionsForCustomerCode(const std::optional<std::string>& customerCode,
                                                                const ns::Value& map,
                                                                const std::optional<std::string>& pda,
                                                                const ns::Value& sampleFlag);

    // ---- Open customer orders (dt code "06", not cancelled, not transformed): newest first, then item ----
    static std::optional<Rows> fetchOrdersForCustomerCode(const std::optional<std::string>& customerCode);
    static std::optional<Rows> fetchOrdersForMap(const ns::Value& map, const std::optional<std::string>& pda);
    static std::optional<Rows> fetchOrdersForCustomerCode(const std::optional<std::string>& customerCode,
                                                          const ns::Value& map, const std::optional<std::string>& pda);

    // ---- Gift exchanges of one club (none without a club): newest first, then club and item ----
    static std::optional<Rows> fetchExchangesForCustomerCode(const std::optional<std::string>& customerCode,
                                                             const std::optional<std::string>& clubCode);
    static std::optional<Rows> fetchExchangesForMap(const ns::Value& map, const std::optional<std::string>& pda,
                                                    const std::optional<std::string>& clubCode);
    static std::optional<Rows> fetchExchangesForCustomerCode(const std::optional<std::string>& customerCode,
                                                             const ns::Value& map,
                                                             const std::optional<std::string>& pda,
                                                             const std::optional<std::string>& clubCode);

    // Days left of the item's life cycle (a whole number, never below 0), or nil: only sales lines that are not
    // returns, with a quantity of at least 1, a life cycle above 0 and a date not in the future have one. Worked
    // out against the current clock on the first read that gives a number, then kept in the row.
    ns::Value lifecycle_remain();
    // The theme colour that shows the remaining life cycle: "productLifeCycle100BackgroundColor" above 7 days,
    // "productLifeCycle50BackgroundColor" from 1 to 7, "productLifeCycle25BackgroundColor" at 0; nullopt without
    // a remaining life cycle.
    std::optional<std::string> lifeCycleRemainBackgroundColorString();

    // The row's value as the lists show it: an exchange's value is its loyalty points (grouped, no decimals); every
    // other kind's is money, in the shared decimal format. "" without a value.
    std::string valueText() const;
    // A value or a sum of values in that form: points or money.
    static std::string valueText(const ns::Value& number, bool points);
    bool isExchange() const;

private:
    std::optional<std::int64_t> m_lifecycleRemain;
};
