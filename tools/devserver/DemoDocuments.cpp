#include "DemoDocuments.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "CentralDatabase.h"
#include "DemoRows.h"
#include "ns/Value.h"

namespace devserver {

namespace {

using demo::cell;
using demo::kContentUpdated;
using demo::padded;
using demo::Rows;
using demo::Sequence;

constexpr std::uint64_t kDocumentsSeed = 0xD0C5A1E5ULL;
constexpr const char* kCreated = "2026-01-05 09:00:00";  // the same moment in the device's date format
constexpr const char* kGoods = "GOODS";                  // the item type of every demo item
constexpr double kStandardVat = 24;                      // per cent
const std::vector<std::string> kStoreCodes{"ST01", "ST02", "ST03", "ST04"};
// Items with a sales history: the first ones of the catalogue.
constexpr int kItemsWithSales = 40;
// Items sold in batches: the first ones of the catalogue.
constexpr int kItemsWithBatches = 3;

struct CatalogueItem {
    std::string code;
    double price{0};
};

std::vector<CatalogueItem> firstItems(CentralDatabase& database, int count) {
    std::vector<CatalogueItem> items;
    for (const auto& row : database.query("SELECT code, price1 FROM item ORDER BY code LIMIT ?1", {cell(count)}).rows)
        items.push_back({row.at(0).stringValue(), row.at(1).doubleValue()});
    return items;
}

void addDocumentTypes(CentralDatabase& database) {
    Rows documents(database, "document",
                   {"code", "descr", "type", "type_group", "pricelist", "isvat", "is_return", "imp_qty", "imp_val",
                    "exp_qty", "exp_val", "default_qty", "merge_qty", "view_in_app", "req_to_store",
                    "check_max_qty_per_line", "check_itembalance", "use_batch_number", "is_opposite"});
    // An order to the supplier (stock in, at most 50 pieces a line), a stock count, transfers between stores (the
    // export asks for its destination, the import requires it) and the supplier's invoice of goods received. None is
    // the opposite side of another, so the store's document lists offer them all.
    documents.add({cell("OR"), cell("Supplier order"), cell(1), cell(1), cell(1), cell(1), cell(0), cell(1), cell(1),
                   cell(0), cell(0), cell(1), cell(1), cell(3), cell(0), cell(50), cell(0), cell(1), cell(0)});
    documents.add({cell("SC"), cell("Stock count"), cell(1), cell(0), cell(1), cell(0), cell(0), cell(0), cell(0),
                   cell(0), cell(0), cell(1), cell(1), cell(3), cell(0), cell(0), cell(0), cell(0), cell(0)});
    documents.add({cell("EX"), cell("Transfer out"), cell(1), cell(4), cell(1), cell(0), cell(0), cell(0), cell(0),
                   cell(1), cell(1), cell(1), cell(1), cell(3), cell(2), cell(0), cell(1), cell(1), cell(0)});
    documents.add({cell("IM"), cell("Μεταφορά εισερχόμενη"), cell(1), cell(5), cell(1), cell(0), cell(0), cell(1),
                   cell(1), cell(0), cell(0), cell(1), cell(1), cell(3), cell(3), cell(0), cell(0), cell(1), cell(0)});
    documents.add({cell("SI"), cell("Supplier invoice"), cell(1), cell(7), cell(1), cell(1), cell(0), cell(1), cell(1),
                   cell(0), cell(0), cell(1), cell(1), cell(3), cell(0), cell(0), cell(0), cell(0), cell(0)});

    // What the staff may not see or change on the transfers and the count.
    Rows policies(database, "document_view_policy",
                  {"doccode", "fieldname", "no_visible", "no_view", "no_edit", "passkey"});
    for (const char* doccode : {"EX", "IM"}) {
        policies.add({cell(doccode), cell("price"), cell(0), cell(1), cell(1), ns::Value::null()});
        policies.add({cell(doccode), cell("linevalue"), cell(0), cell(1), cell(1), ns::Value::null()});
    }
    policies.add({cell("SC"), cell("price"), cell(1), cell(1), cell(1), ns::Value::null()});

    // A customer order becomes a sale, quantities taken over and prices worked out again; an export becomes the
    // receiving store's import as it stands.
    Rows transformations(database, "document_transformation", {"doccode_from", "doccode_to", "recalc", "transfer_qty"});
    transformations.add({cell("CO"), cell("RS"), cell(1), cell(1)});
    transformations.add({cell("EX"), cell("IM"), cell(0), cell(1)});
}

void addBatchNumbers(CentralDatabase& database) {
    Rows batches(database, "item_batch_number",
                 {"item", "batch_number", "barcode", "expired_date", "production_date", "vendor_number",
                  "vendor_batch_number", "active", "dbupddate"});
    int number = 0;
    for (const CatalogueItem& item : firstItems(database, kItemsWithBatches)) {
        for (int b = 0; b < 2; ++b) {
            ++number;
            // The second batch of the first item holds a quote: batch numbers are data.
            const std::string batch = number == 2 ? "L'25-" + padded(number, 3) : "L25-" + padded(number, 3);
            batches.add({cell(item.code), cell(batch), cell("290" + padded(number, 10)),
                         cell("2027-" + padded(3 + 3 * b, 2) + "-30 00:00:00"),
                         cell("2025-" + padded(1 + 3 * b, 2) + "-15 00:00:00"), cell("V01"),
                         cell("VB" + padded(number, 4)), cell(b == 0 || number % 3 != 0 ? 1 : 0),
                         cell(kContentUpdated)});
        }
    }
}

void addMonthlySales(CentralDatabase& database, Sequence& sequence) {
    Rows sales(database, "item_balance_sales",
               {"item", "store", "tyear", "tmonth", "qty", "value", "qty_return", "value_return", "dbupddate"});
    for (const CatalogueItem& item : firstItems(database, kItemsWithSales)) {
        for (const std::string& store : kStoreCodes) {
            for (int year = 2024; year <= 2025; ++year) {
                for (int month = 1; month <= 12; ++month) {
                    // Some months without any sale, so that a month without a row shows 0.
                    if (sequence.below(5) == 0) continue;
                    const int sold = 1 + sequence.below(12);
                    const int returned = sequence.below(4) == 0 ? 1 + sequence.below(2) : 0;
                    const double price = item.price > 0 ? item.price : 10.0;
                    sales.add({cell(item.code), cell(store), cell(year), cell(month), cell(sold),
                               cell(std::round(sold * price * 100.0) / 100.0),
                               returned ? cell(returned) : ns::Value::null(),
                               returned ? cell(std::round(returned * price * 100.0) / 100.0) : ns::Value::null(),
                               cell(kContentUpdated)});
                }
            }
        }
    }
}

void addPreorders(CentralDatabase& database) {
    Rows headers(database, "preorderdt",
                 {"prid", "store", "descr", "curdate", "fdateactive", "tdateactive", "istemplate", "iuser",
                  "pt_max_dbupddate", "dbupddate"});
    Rows lines(database, "preorderpt", {"prid", "line", "store", "item", "qty", "dbupddate"});
    // Active from 2020 to 2099, so that they are offered whenever the program runs.
    headers.add({cell(1), cell("*"), cell("Season's basics"), cell(kCreated), cell("2020-01-01 00:00:00"),
                 cell("2099-12-31 00:00:00"), cell(0), cell("anna"), cell(kContentUpdated), cell(kContentUpdated)});
    headers.add({cell(2), cell("ST01"), cell("Window's display"), cell(kCreated), cell("2020-01-01 00:00:00"),
                 cell("2099-12-31 00:00:00"), cell(1), cell("anna"), cell(kContentUpdated), cell(kContentUpdated)});
    const std::vector<CatalogueItem> items = firstItems(database, 8);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const int prid = i < 5 ? 1 : 2;
        const int line = i < 5 ? static_cast<int>(i) + 1 : static_cast<int>(i) - 4;
        lines.add({cell(prid), cell(line), cell(prid == 1 ? "*" : "ST01"), cell(items[i].code),
                   cell(1 + static_cast<int>(i % 3)), cell(kContentUpdated)});
    }
}

// A store's own documents of its tablet, finalised, for every store type the demo types have: two orders (one from
// a pre-order where the store has one, one cancelled), a stock count, a transfer out with the transfer in made from
// it, and a supplier invoice. Unfinished documents are the device's own (they never reach the server), so the demo
// starts without any. The first and the last store have them (mark works at the last store alone).
void addStoreDocuments(CentralDatabase& database, const char* store, const char* transferStore, int firstMap,
                       bool withPreorder) {
    Rows headers(
        database, "dt",
        {"map", "pda", "store", "iuser", "doccode", "insdate", "curdate", "status", "canceled", "itemtype", "brand",
         "preorderid", "relmap_from", "relpda_from", "relmap_to", "relpda_to", "to_store", "tradecode", "dbupddate"});
    Rows lines(database, "pt",
               {"map", "line", "pda", "item", "curdate", "qty", "price", "linevalue", "vat", "vat_value", "netvalue",
                "canceled", "dbupddate"});
    const std::string device = std::string("TAB-") + store;
    const std::string user = std::string(store) == "ST04" ? "mark" : "anna";
    struct StoreDocument {
        int map;
        const char* doccode;
        const char* date;
        int canceled;
        ns::Value preorder, relFrom, relTo, toStore, tradecode;
    };
    const std::vector<StoreDocument> documents{
        {firstMap + 1, "OR", "2026-01-02", 0, withPreorder ? cell(1) : ns::Value::null(), ns::Value::null(),
         ns::Value::null(), ns::Value::null(), ns::Value::null()},
        {firstMap + 2, "OR", "2026-01-03", 1, ns::Value::null(), ns::Value::null(), ns::Value::null(),
         ns::Value::null(), ns::Value::null()},
        {firstMap + 3, "SC", "2026-01-03", 0, ns::Value::null(), ns::Value::null(), ns::Value::null(),
         ns::Value::null(), ns::Value::null()},
        {firstMap + 4, "EX", "2026-01-04", 0, ns::Value::null(), ns::Value::null(), cell(firstMap + 5),
         cell(transferStore), cell("TR'0104")},
        {firstMap + 5, "IM", "2026-01-04", 0, ns::Value::null(), cell(firstMap + 4), ns::Value::null(), cell(store),
         cell("TR'0104")},
        {firstMap + 6, "SI", "2026-01-05", 0, ns::Value::null(), ns::Value::null(), ns::Value::null(),
         ns::Value::null(), ns::Value::null()},
    };
    const std::vector<CatalogueItem> items = firstItems(database, 6);
    for (const StoreDocument& d : documents) {
        // In the device's date format, which its records read.
        const std::string date = std::string(d.date) + " 00:00:00";
        headers.add({cell(d.map), cell(device), cell(store), cell(user), cell(d.doccode), cell(date),
                     cell(std::string(d.date) + " 10:00:00"), cell(1), cell(d.canceled), cell(kGoods),
                     ns::Value::null(), d.preorder, d.relFrom, d.relFrom.isNull() ? ns::Value::null() : cell(device),
                     d.relTo, d.relTo.isNull() ? ns::Value::null() : cell(device), d.toStore, d.tradecode,
                     cell(kContentUpdated)});
        for (int line = 1; line <= 3 && line <= static_cast<int>(items.size()); ++line) {
            const CatalogueItem& item =
                items[static_cast<std::size_t>((d.map + line) % static_cast<int>(items.size()))];
            // The line's value with the standard VAT in it, as the store's documents carry it.
            const auto cents = [](double amount) { return std::round(amount * 100.0) / 100.0; };
            const double value = cents(item.price * (line + 1));
            const double vatValue = cents(value - value / (1 + kStandardVat / 100.0));
            lines.add({cell(d.map), cell(line), cell(device), cell(item.code), cell(date), cell(line + 1),
                       cell(item.price), cell(value), cell(kStandardVat), cell(vatValue), cell(cents(value - vatValue)),
                       cell(d.canceled), cell(kContentUpdated)});
        }
    }
}

// Activities that may be linked to a sale: a skin check (type group 3) and a store visit (type group 4) of the
// customer on the day of each of the first sales of the first store's tablet, linked to no document yet.
void addLinkableActivities(CentralDatabase& database) {
    Rows activities(
        database, "at",
        {"atid", "pda", "store", "customer", "activity", "start", "curdate", "iscanceled", "notes", "dbupddate"});
    const auto sales = database.query(
        "SELECT dt.customer, substr(dt.insdate, 1, 10) FROM dt INNER JOIN document ON document.code = dt.doccode "
        "WHERE document.type_group = 2 AND dt.pda = 'TAB-ST01' AND dt.customer IS NOT NULL ORDER BY dt.map LIMIT 6",
        {});
    int atid = 900000;
    for (const auto& row : sales.rows) {
        const std::string day = row.at(1).stringValue();
        activities.add({cell(++atid), cell("TAB-ST01"), cell("ST01"), row.at(0), cell("SERV"), cell(day + " 11:00:00"),
                        cell(day + " 11:00:00"), cell(0), cell("Skin check before the sale"), cell(kContentUpdated)});
        activities.add({cell(++atid), cell("TAB-ST01"), cell("ST01"), row.at(0), cell("VISIT"), cell(day + " 12:15:00"),
                        cell(day + " 12:15:00"), cell(0), cell("Visit's notes"), cell(kContentUpdated)});
    }
}

}  // namespace

void DemoDocuments::add(CentralDatabase& database) {
    Sequence sequence(kDocumentsSeed);
    addDocumentTypes(database);
    addBatchNumbers(database);
    addMonthlySales(database, sequence);
    addPreorders(database);
    addStoreDocuments(database, "ST01", "ST02", 7000000, true);
    addStoreDocuments(database, "ST04", "ST01", 7000100, false);
    addLinkableActivities(database);
}

}  // namespace devserver
