// ItemBalanceSalesTotalObject: how an item has been selling in the current store, as the quantity and value sold
// (net of returns) in each of the last three calendar months: the month of a reference date and the two before it.
// The document lines show these figures as three columns while a staff member orders or sells the item.
//
// It is a plain object, not a table record: the class operations read the monthly sales table
// "item_balance_sales" (filled by synchronisation) with one statement for a set of items, for the items of a
// document (its lines in "pt", or in "pt_temp" for a DtTemp) or for the items of a pre-order, and answer one object
// per item that has at least one sales row of the store in the three months, keyed by item code. A month without
// rows counts 0; a row whose qty_return or value_return is empty counts its sales in full.
//
//     auto totals = ItemBalanceSalesTotalObject::fetchItemBalanceSalesTotalForDt(dtTemp);  // months of its insdate
//     if (auto it = totals.find("A100"); it != totals.end())
//         ns::Value net = it->second->firstQty();                 // qty - qty_return of the insdate's month
//     auto heading = ItemBalanceSalesTotalObject::initWithDate(dt->insdate().dateValue());
//     std::string caption = heading->firstMonthTitle();           // "Sales\nMarch"
//
// Every value (item codes, document key, pre-order id, store, month keys) reaches SQL as a bound value. A database
// failure during a fetch is caught and logged: the fetch then answers no totals, as for an item without sales.
//
// The item record asks for its own totals through AppNeighbours::documentRecords(); install() fills that slot with
// the document records that answer them from this class. The library registers install() when it loads, so each
// launch of the program (AppShellNeighbours::install) fills the slot.
//
// Threads: the fetches run synchronously on the caller's thread (main thread or a background queue; the database
// layer lets one connection work at a time). An object is filled once and not changed by this class afterwards;
// it belongs to one thread at a time while it is changed.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ns/Date.h"
#include "ns/Object.h"
#include "ns/Value.h"

class Dt;

class ItemBalanceSalesTotalObject : public ns::Object {
public:
    // Item code -> its totals. An empty map stands for "no totals" (nothing given, no rows, or a failed read).
    using Totals = std::map<std::string, std::shared_ptr<ItemBalanceSalesTotalObject>>;

    // "Not found" of getMonthFromString: the largest signed integer.
    static constexpr std::int64_t kMonthNotFound = INT64_MAX;

    // A plain object: every field unset.
    ItemBalanceSalesTotalObject() = default;

    const ns::Class& objectClass() const override;
    // Registered as "ItemBalanceSalesTotalObject"; its properties are the fields below, by their names.
    static const ns::Class& staticClass();

    // ---- Creating ----
    // An object of the current store (the session's store code) with the three month keys of the date (now when
    // none); quantities and values unset.
    static std::shared_ptr<ItemBalanceSalesTotalObject> initWithDate(const std::optional<ns::Date>& date);

    // ---- Fetching (each answers an empty map for "none") ----
    // The first of these that is given chooses the items: a non-empty list of item codes; else a header (Dt, or
    // DtTemp whose lines are in "pt_temp"), whose insdate is the reference date instead of now; else a pre-order
    // id (a non-null value). Nothing given: no statement runs.
    static Totals fetchItemBalanceSalesTotalForItems(const std::vector<std::string>& items,
                                                     const std::shared_ptr<Dt>& dt, const ns::Value& prid);
    static Totals fetchItemBalanceSalesTotalForItems(const std::vector<std::string>& items);
    static Totals fetchItemBalanceSalesTotalForDt(const std::shared_ptr<Dt>& dt);
    static Totals fetchItemBalanceSalesTotalForPrid(const ns::Value& prid);
    // One item's totals; null when it has no sales rows in the three months (or the read failed).
    static std::shared_ptr<ItemBalanceSalesTotalObject> fetchItemBalanceSalesTotalForItem(const std::string& item);

    // ---- Months ----
    // The month keys ("yyyyMM") of the date's month and the two months before it, in that order, in the Gregorian
    // calendar of the device's time zone: a date in January 2024 gives 202401, 202312, 202311.
    static std::vector<std::string> getMonthYearArrayFromDate(const ns::Date& date);
    // The month number of a key: the integer value of its last two characters (0 when they are no number);
    // kMonthNotFound for a key shorter than two characters or none.
    static std::int64_t getMonthFromString(const std::optional<std::string>& key);
    // The caption of "labelSales", a line feed, and the full month name of the key (date form, display language);
    // the key itself in place of the name when it names no month, nothing when there is no key.
    static std::string getMonthTitleFromString(const std::optional<std::string>& key);
    std::string firstMonthTitle() const { return getMonthTitleFromString(textOf(m_firstYearMonth)); }
    std::string secondMonthTitle() const { return getMonthTitleFromString(textOf(m_secondYearMonth)); }
    std::string thirdMonthTitle() const { return getMonthTitleFromString(textOf(m_thirdYearMonth)); }

    // ---- Installing ----
    // Fills AppNeighbours' document-records slot with the record lookups of the application (DocumentRecords)
    // whose item sales totals are answered by this class: fetchItemBalanceSalesTotalForItem, and an empty object
    // of the item and store for newItemBalanceSalesTotal.
    static void install();

    // ---- Fields (null while unset) ----
    // item, store, the three month keys: text; quantities and values: numbers.
    const ns::Value& item() const { return m_item; }
    void setItem(ns::Value value) { m_item = std::move(value); }
    const ns::Value& store() const { return m_store; }
    void setStore(ns::Value value) { m_store = std::move(value); }
    const ns::Value& firstQty() const { return m_firstQty; }
    void setFirstQty(ns::Value value) { m_firstQty = std::move(value); }
    const ns::Value& firstValue() const { return m_firstValue; }
    void setFirstValue(ns::Value value) { m_firstValue = std::move(value); }
    const ns::Value& firstYearMonth() const { return m_firstYearMonth; }
    void setFirstYearMonth(ns::Value value) { m_firstYearMonth = std::move(value); }
    const ns::Value& secondQty() const { return m_secondQty; }
    void setSecondQty(ns::Value value) { m_secondQty = std::move(value); }
    const ns::Value& secondValue() const { return m_secondValue; }
    void setSecondValue(ns::Value value) { m_secondValue = std::move(value); }
    const ns::Value& secondYearMonth() const { return m_secondYearMonth; }
    void setSecondYearMonth(ns::Value value) { m_secondYearMonth = std::move(value); }
    const ns::Value& thirdQty() const { return m_thirdQty; }
    void setThirdQty(ns::Value value) { m_thirdQty = std::move(value); }
    const ns::Value& thirdValue() const { return m_thirdValue; }
    void setThirdValue(ns::Value value) { m_thirdValue = std::move(value); }
    const ns::Value& thirdYearMonth() const { return m_thirdYearMonth; }
    void setThirdYearMonth(ns::Value value) { m_thirdYearMonth = std::move(value); }

private:
    static std::optional<std::string> textOf(const ns::Value& value);

    ns::Value m_item;
    ns::Value m_store;
    ns::Value m_firstQty;
    ns::Value m_firstValue;
    ns::Value m_firstYearMonth;
    ns::Value m_secondQty;
    ns::Value m_secondValue;
    ns::Value m_secondYearMonth;
    ns::Value m_thirdQty;
    ns::Value m_thirdValue;
    ns::Value m_thirdYearMonth;
};
