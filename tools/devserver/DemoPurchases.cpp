/*
 * Generates the demo customers' purchase history: sales, returns, customer orders and gift
 * exchanges. It first writes the reference rows, then loads the items and walks the customers in
 * code order, where a customer's position decides which kinds of documents they get. Stores,
 * sellers, dates, items and quantities are drawn from one seeded sequence shared by the whole run,
 * so an added or removed draw changes everything generated after it. Writer numbers the documents
 * and turns them into table rows, keeping the amounts in the different tables consistent.
 */
#include "DemoPurchases.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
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

// Another seed gives a wholly different history, though the same customers keep the same kinds of
// documents.
constexpr std::uint64_t kPurchasesSeed = 0x9A1E5C0FFEEULL;
constexpr const char* kPurchasesClub = "CL01";
constexpr const char* kSale = "RS";
constexpr const char* kReturn = "RR";
// The customer orders' document code that the purchase history reads.
constexpr const char* kOrder = "06";
// A justification code holding a quote: codes are data, whatever they hold.
constexpr const char* kWishJustification = "CUST'S";

// Rounds to two decimals, halves away from zero; applied at each step so that the stored parts add
// up to the stored total.
double cents(double amount) { return std::round(amount * 100.0) / 100.0; }

// A moment of the two years before the content's update date (2024 and 2025), in the device's date format.
std::string dateInTwoYears(Sequence& sequence) {
    // Days stop at 28 so that the date exists in every month, and hours run from 10 to 18.
    return std::to_string(2024 + sequence.below(2)) + "-" + padded(1 + sequence.below(12), 2) + "-" +
           padded(1 + sequence.below(28), 2) + " " + padded(10 + sequence.below(9), 2) + ":" +
           padded(sequence.below(60), 2) + ":00";
}

// The same moment a few days later (the day stays within the month's first 28).
std::string daysLater(const std::string& date, int days) {
    // Works on fixed positions in "yyyy-MM-dd HH:mm:ss": characters 8 and 9 are the day, and the
    // rest is kept. With 3 days added, the 12th becomes the 15th, while the 27th would be 30 and
    // is held at 28.
    const int day = std::stoi(date.substr(8, 2));
    return date.substr(0, 8) + padded(day + days > 28 ? 28 : day + days, 2) + date.substr(10);
}

// What a document line needs to know of an item; tester items use it too.
struct DemoItem {
    std::string code;
    double price{0};
    double vat{0};  // rate, e.g. 0.24
};

// Who sells in each store, and the store's device.
const std::map<std::string, std::vector<std::string>>& sellers() {
    // The keys also decide which home stores take part: add skips customers of other stores. Every
    // store in add's own list must appear here with at least one seller, as the lookup there uses
    // at() and then draws from the list.
    static const std::map<std::string, std::vector<std::string>> list{
        {"ST01", {"anna"}}, {"ST02", {"eleni", "nikos"}}, {"ST03", {"anna"}}, {"ST04", {"mark"}}};
    return list;
}
// One device per store, so document numbers, which are counted by device, are in effect counted by
// store.
std::string deviceOf(const std::string& store) { return "TAB-" + store; }

// Turns documents into rows of four tables: dt holds headers, pt their lines, pt_sales the flat
// copies and gt the gift exchanges. Rows belonging together share map and pda; map alone is not
// unique, since each device counts from 1.
class Writer {
public:
    // The column lists fix the order of the values in addHeader, addLine and addExchangeLine; a
    // column added or moved here must be added or moved there as well.
    explicit Writer(CentralDatabase& database)
        : m_dt(database, "dt",
               {"map", "pda", "store", "iuser", "doccode", "insdate", "customer", "status", "curdate", "canceled",
                "club", "relmap_to", "relpda_to", "dbupddate"}),
          m_pt(database, "pt", {"map",        "line",          "pda",       "item",      "curdate",   "qty",
                                "qty_gift",   "price",         "linevalue", "vat",       "vat_value", "disc_perc",
                                "disc_value", "netvalue",      "imp_qty",   "imp_value", "exp_qty",   "exp_value",
                                "notes",      "justification", "canceled",  "dbupddate"}),
          m_sales(database, "pt_sales",
                  {"map",      "pda",      "line",      "insdate",   "curdate",       "customer", "store",
                   "iuser",    "canceled", "is_return", "item",      "is_sample",     "price",    "disc_perc",
                   "qty_gift", "qty",      "value",     "vat_value", "justification", "notes",    "dbupddate"}),
          m_gt(database, "gt",
               {"map", "pda", "item", "qty", "loyal", "club", "customer", "store", "iuser", "insdate", "curdate",
                "canceled", "dbupddate"}) {}

    // The identity of a document, passed to every line so that header and lines carry the same
    // number, device and date.
    struct Header {
        long long map{0};
        std::string pda, store, user, doccode, date, customer;
    };
    // The item is borrowed, not owned: it points into the item lists in add, which must outlive
    // the line and not grow meanwhile.
    struct Line {
        Line(const DemoItem* lineItem, int lineQty, double lineDisc = 0)
            : item(lineItem), qty(lineQty), disc(lineDisc) {}
        const DemoItem* item{nullptr};
        int qty{1};
        double disc{0};
        bool sample{false};
        std::string justification;
        std::string notes;
    };

    // Only takes the next number and fills the struct; nothing is written until addHeader or a
    // line method is called.
    Header header(const std::string& doccode, const std::string& customer, const std::string& store,
                  const std::string& user, const std::string& date) {
        const std::string pda = deviceOf(store);
        // A device not seen before starts at 0 in the map, so its first document gets number 1.
        // All document kinds share the counter.
        return {++m_maps[pda], pda, store, user, doccode, date, customer};
    }

    // relmapTo and relpdaTo name the document this one was transformed into; both stay null for a
    // document that was not.
    void addHeader(const Header& h, int canceled = 0, const ns::Value& relmapTo = ns::Value::null(),
                   const ns::Value& relpdaTo = ns::Value::null()) {
        m_dt.add({cell(h.map), cell(h.pda), cell(h.store), cell(h.user), cell(h.doccode), cell(h.date),
                  cell(h.customer), cell(1LL), cell(h.date), cell(static_cast<long long>(canceled)),
                  cell(std::string(kPurchasesClub)), relmapTo, relpdaTo, cell(std::string(kContentUpdated))});
    }

    // The line on the document; for a finalised sale or return, its flat copy too (quantities and values signed by
    // the document's direction, samples without value).
    void addLine(const Header& h, int line, const Line& l, bool copyToSales, bool isReturn) {
        // Item prices include VAT, so the tax is taken out of the discounted amount. Two pieces at
        // 20 with 10% off and a rate of 0.24 give gross 36.00, VAT 36 - 36 / 1.24 = 6.97 and net
        // 29.03. Net is the remainder after VAT, so the two add up to gross again.
        const double price = l.sample ? 0 : l.item->price;
        const double gross = cents(price * l.qty * (1 - l.disc / 100.0));
        const double vatValue = cents(gross - gross / (1 + l.item->vat));
        const double net = cents(gross - vatValue);
        // Applies to the flat copy only. In pt, quantities stay positive and the direction shows
        // in the columns: a return of 2 fills imp_qty with 2 and leaves exp_qty at 0, while
        // pt_sales gets -2.
        const double sign = isReturn ? -1 : 1;
        // An empty text is stored as null, so a line without a justification or notes differs from
        // one holding an empty string.
        const ns::Value justification = l.justification.empty() ? ns::Value::null() : cell(l.justification);
        const ns::Value notes = l.notes.empty() ? ns::Value::null() : cell(l.notes);
        // The rate goes back to a percentage here (0.24 is stored as 24), and the discount value
        // is the undiscounted amount less gross.
        m_pt.add({cell(h.map),
                  cell(static_cast<long long>(line)),
                  cell(h.pda),
                  cell(l.item->code),
                  cell(h.date),
                  cell(static_cast<long long>(l.qty)),
                  cell(0LL),
                  cell(price),
                  cell(gross),
                  cell(l.item->vat * 100),
                  cell(vatValue),
                  cell(l.disc),
                  cell(cents(price * l.qty) - gross),
                  cell(net),
                  cell(static_cast<long long>(isReturn ? l.qty : 0)),
                  cell(isReturn ? net : 0.0),
                  cell(static_cast<long long>(isReturn ? 0 : l.qty)),
                  cell(isReturn ? 0.0 : net),
                  notes,
                  justification,
                  cell(0LL),
                  cell(std::string(kContentUpdated))});
        // Customer orders stop here: their lines exist in pt but never count as sales.
        if (!copyToSales) return;
        m_sales.add({cell(h.map),
                     cell(h.pda),
                     cell(static_cast<long long>(line)),
                     cell(h.date),
                     cell(h.date),
                     cell(h.customer),
                     cell(h.store),
                     cell(h.user),
                     cell(0LL),
                     cell(isReturn ? 1LL : 0LL),
                     cell(l.item->code),
                     cell(l.sample ? 1LL : 0LL),
                     cell(price),
                     cell(l.disc),
                     cell(0LL),
                     cell(sign * l.qty),
                     cell(sign * net),
                     cell(sign * vatValue),
                     justification,
                     notes,
                     cell(std::string(kContentUpdated))});
    }

    // The price is paid in points, stored in loyal, so there is no amount or VAT; each line is for
    // one piece.
    void addExchangeLine(const Header& h, const DemoItem& item, long long points) {
        m_gt.add({cell(h.map), cell(h.pda), cell(item.code), cell(1LL), cell(points), cell(std::string(kPurchasesClub)),
                  cell(h.customer), cell(h.store), cell(h.user), cell(h.date), cell(h.date), cell(0LL),
                  cell(std::string(kContentUpdated))});
    }

private:
    Rows m_dt, m_pt, m_sales, m_gt;
    std::map<std::string, long long> m_maps;  // the last document number of each device
};

// Must run before add reads the items, because the tester items inserted here are the ones its
// sample lines use.
void addReferenceRows(CentralDatabase& database) {
    // Only the customer order's document type is added here; the sale and return codes are used
    // without adding a row for them.
    Rows documents(database, "document",
                   {"code", "descr", "type", "type_group", "pricelist", "isvat", "is_return", "imp_qty", "imp_val",
                    "exp_qty", "exp_val", "is_opposite", "default_qty", "merge_qty", "view_in_app", "cust_upd"});
    documents.add({cell(std::string(kOrder)), cell(std::string("Παραγγελία πελάτη")), cell(1LL), cell(6LL), cell(1LL),
                   cell(1LL), cell(0LL), cell(0LL), cell(0LL), cell(0LL), cell(0LL), cell(0LL), cell(1LL), cell(1LL),
                   cell(3LL), ns::Value::null()});

    Rows justifications(database, "justification", {"code", "descr"});
    Rows translations(database, "justification_lang_descr", {"code", "language", "descr"});
    justifications.add({cell(std::string("J01")), cell(std::string("Gift"))});
    translations.add({cell(std::string("J01")), cell(std::string("el")), cell(std::string("Δώρο"))});
    justifications.add({cell(std::string("J02")), cell(std::string("Size exchange"))});
    translations.add({cell(std::string("J02")), cell(std::string("el")), cell(std::string("Αλλαγή μεγέθους"))});
    justifications.add({cell(std::string(kWishJustification)), cell(std::string("Customer wish"))});
    // This code gets both an English and a Greek translation, while the other two have a Greek one
    // only and otherwise rely on the base description.
    translations.add(
        {cell(std::string(kWishJustification)), cell(std::string("en")), cell(std::string("The customer's wish"))});
    translations.add(
        {cell(std::string(kWishJustification)), cell(std::string("el")), cell(std::string("Επιθυμία πελάτη"))});

    // Tester items: lines of them are samples.
    database.query(
        "INSERT INTO itemtype (code, descr, rgb, vapogr, vorder, vsales, vsales2, vsales3, vinput, voutput) "
        "VALUES ('TESTER', 'Testers', '120|90|160', 1, 0, 1, 1, 0, 1, 1)");
    Rows testers(database, "item",
                 {"code", "descr", "vatcat", "itemtype", "measure", "brand", "cat1", "currency", "price1", "insdate",
                  "curdate", "active", "has_photo", "dbupddate"});
    const char* testerNames[] = {"Fabric swatch card", "Δείγμα αρώματος", "Colour sample box"};
    // Codes run from ITS001 to ITS003. The second tester, the one with the Greek name, goes to the
    // other brand, and all have price 0.
    for (int i = 0; i < 3; ++i)
        testers.add({cell("ITS" + padded(i + 1, 3)), cell(std::string(testerNames[i])), cell(1LL),
                     cell(std::string("TESTER")), cell(std::string("PCS")), cell(std::string(i == 1 ? "BR02" : "BR01")),
                     cell(std::string("ACC")), cell(std::string("EUR")), cell(0.0),
                     cell(std::string("2024-01-02 09:00:00")), cell(std::string("2024-01-02 09:00:00")), cell(1LL),
                     cell(0LL), cell(std::string(kContentUpdated))});

    // Life cycles by category: clothing a year, accessories two, home goods none.
    database.query("UPDATE item SET lifecycle = 365 WHERE cat1 = 'CLO'");
    // The itemtype condition leaves out the testers, which were just inserted under the same
    // category.
    database.query("UPDATE item SET lifecycle = 730 WHERE cat1 = 'ACC' AND itemtype = 'GOODS'");

    // A few descriptions in the other language, one holding a quote.
    const std::vector<std::vector<std::string>> itemTranslations{
        {"Cotton T-shirt, Blue S", "el", "Βαμβακερό μπλουζάκι, μπλε S"},
        {"Linen Shirt, Grey M", "el", "Λινό πουκάμισο, γκρι M"},
        {"Βαμβακερό φόρεμα, μπλε S", "en", "Cotton dress, blue S"},
        {"Βαμβακερή πετσέτα, μπλε", "en", "Cotton towel, sailor's blue"},
    };
    // Finds the item by its exact description, so a description that matches no item simply adds
    // no row. The texts are bound as parameters, which lets the quote in "sailor's" through
    // unchanged.
    for (const auto& t : itemTranslations)
        database.query(
            "INSERT INTO item_lang_descr (code, language, descr) SELECT code, ?1, ?2 FROM item WHERE descr = ?3",
            {cell(t[1]), cell(t[2]), cell(t[0])});
}

}  // namespace

void DemoPurchases::add(CentralDatabase& database) {
    addReferenceRows(database);
    Sequence sequence(kPurchasesSeed);

    std::vector<DemoItem> goods, testers;
    // The left join keeps items without a matching VAT row and gives them 24%. The sort by code
    // matters, since items are later drawn by their position in these lists.
    for (const auto& row :
         database
             .query("SELECT i.code, i.price1, ifnull(vc.pcnt, 24), i.itemtype FROM item i LEFT JOIN vatcat vc ON "
                    "vc.itemvat = i.vatcat AND vc.storevat = 1 ORDER BY i.code")
             .rows) {
        DemoItem item{row[0].stringValue(), row[1].doubleValue(), row[2].doubleValue() / 100.0};
        (row[3].stringValue() == "TESTER" ? testers : goods).push_back(item);
    }
    // Drawing from an empty list is impossible, so no documents are made without both kinds of
    // item; the reference rows are already written by then.
    if (goods.empty() || testers.empty()) return;
    const std::vector<std::string> stores{"ST01", "ST02", "ST03", "ST04"};
    const auto sellerIn = [&](const std::string& store) {
        const auto& list = sellers().at(store);
        return list[static_cast<std::size_t>(sequence.below(static_cast<int>(list.size())))];
    };
    // Returns a reference into goods, whose address the lines keep, so goods must not change from
    // here on.
    const auto anyGoods = [&]() -> const DemoItem& {
        return goods[static_cast<std::size_t>(sequence.below(static_cast<int>(goods.size())))];
    };

    Writer writer(database);
    // Customers without a home store are left out before counting. The order by code ties each
    // position, and so each kind of history, to the same customer.
    const auto customers =
        database.query("SELECT code, initialstore FROM customer WHERE ifnull(initialstore, '') <> '' ORDER BY code");
    int index = 0;
    int orders = 0;
    for (const auto& row : customers.rows) {
        // Counted before the skip below, so a customer whose store has no sellers still uses up a
        // position. Sales go to positions 1, 5, 9 and so on, orders to 1, 9, 17 and exchanges to
        // 1, 7, 13. Whoever has an order therefore also has sales, and the first customer, if not
        // skipped, has all three.
        ++index;
        const std::string customer = row[0].stringValue();
        const std::string home = row[1].stringValue();
        if (!sellers().count(home)) continue;
        // Finalised sales (and now and then a return of one of their lines).
        if (index % 4 == 1) {
            // The first customer gets 6 to 9 sales, giving one long history to look at; the others
            // get 2 to 5.
            const int documents = (index == 1 ? 6 : 2) + sequence.below(4);
            for (int d = 0; d < documents; ++d) {
                // One sale in five draws from all four stores, which may give the home store
                // again. The device and seller follow the store of the sale.
                const std::string store =
                    sequence.below(5) == 0 ? stores[static_cast<std::size_t>(sequence.below(4))] : home;
                const auto sale = writer.header(kSale, customer, store, sellerIn(store), dateInTwoYears(sequence));
                writer.addHeader(sale);
                const int lines = 1 + sequence.below(3);
                std::vector<Writer::Line> sold;
                for (int l = 0; l < lines; ++l) {
                    Writer::Line line{&anyGoods(), 1 + sequence.below(2), sequence.below(4) == 0 ? 10.0 : 0.0};
                    if (sequence.below(6) == 0) line.justification = "J01";
                    if (sequence.below(8) == 0) line.notes = "Gift wrapped";
                    writer.addLine(sale, l + 1, line, true, false);
                    // Kept so that a return can repeat the line exactly as it was sold.
                    sold.push_back(line);
                }
                if (sequence.below(4) == 0) {
                    // The sample takes the line number after the sold ones and is not added to
                    // sold, so a return never picks it.
                    Writer::Line sample{
                        &testers[static_cast<std::size_t>(sequence.below(static_cast<int>(testers.size())))], 1};
                    sample.sample = true;
                    writer.addLine(sale, lines + 1, sample, true, false);
                }
                if (sequence.below(6) == 0) {
                    // The return is a document of its own, with its own number, in the store of
                    // the sale; the seller is drawn again and may differ.
                    auto back = writer.header(kReturn, customer, store, sellerIn(store), daysLater(sale.date, 3));
                    writer.addHeader(back);
                    // Copies the first sold line with its full quantity, discount and notes, so
                    // its amounts cancel that line in pt_sales. Only the justification is
                    // replaced.
                    Writer::Line returned = sold.front();
                    returned.justification = sequence.below(2) == 0 ? "J02" : kWishJustification;
                    writer.addLine(back, 1, returned, true, true);
                }
            }
        }
        // Open customer orders; the second made is transformed into a sale, the third cancelled: neither is open.
        if (index % 8 == 1) {
            // Counts the orders made, not the customers, so the transformed and cancelled ones
            // below are the second and third actually written.
            ++orders;
            const auto order = writer.header(kOrder, customer, home, sellerIn(home), dateInTwoYears(sequence));
            // The target number lies far above those handed out here: order 5 would point to
            // 100005 on the same device.
            if (orders == 2)
                writer.addHeader(order, 0, cell(order.map + 100000), cell(order.pda));
            else
                writer.addHeader(order, orders == 3 ? 1 : 0);
            // Order lines are drawn without a discount, one to three pieces each, and kept out of
            // pt_sales; about half the orders get a second line of one piece.
            writer.addLine(order, 1, Writer::Line{&anyGoods(), 1 + sequence.below(3)}, false, false);
            if (sequence.below(2) == 0) writer.addLine(order, 2, Writer::Line{&anyGoods(), 1}, false, false);
        }
        // Gift exchanges in the first club.
        if (index % 6 == 1) {
            // Only the number, device, people and date of this header are used: exchanges write
            // lines to gt but no row to dt. They still take a number from the device's counter.
            const auto exchange = writer.header("GT", customer, home, sellerIn(home), dateInTwoYears(sequence));
            const int lines = 1 + sequence.below(2);
            // Each line costs a round 100 to 500 points, whatever the item's price.
            for (int l = 0; l < lines; ++l)
                writer.addExchangeLine(exchange, anyGoods(), 100LL * (1 + sequence.below(5)));
        }
    }
}

}  // namespace devserver
