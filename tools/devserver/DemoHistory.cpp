#include "DemoHistory.h"

#include <string>
#include <tuple>
#include <vector>

#include "CentralDatabase.h"

namespace devserver {

namespace {

constexpr const char* kHistoryStore = "ST04";
constexpr const char* kHistoryUser = "mark";
constexpr const char* kHistoryClub = "CL01";
// The recommendation group of the history's recommendation (one of the history club's groups).
constexpr const char* kHistoryRecommendationGroup = "SKIN";
// The key of the first history row: the trigger writes nothing for a device that already has it.
constexpr int kFirstMap = 910001;

// A text as an SQL literal (quotes doubled): the trigger's body cannot take bound values.
std::string literal(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

// The latest of today's rows, in minutes before now; the rows of a day before lie a whole day or more back.
constexpr int kTodaysEarliest = 180;

// The device's local time `minutes` before now, as the database writes dates (whole seconds, as the device writes
// its own rows). Today's rows stay today: in the first hours after midnight they are drawn closer to now, in
// proportion and in the same order, instead of falling into the day before.
std::string before(int minutes) {
    if (minutes >= 24 * 60 || minutes > kTodaysEarliest)
        return "strftime('%Y-%m-%d %H:%M:%S','now','localtime','-" + std::to_string(minutes) + " minutes')";
    const std::string elapsed =
        "((julianday('now','localtime') - julianday('now','localtime','start of day')) * 1440.0)";
    return "strftime('%Y-%m-%d %H:%M:%S', julianday('now','localtime') - " + std::to_string(minutes) + " * min(1.0, " +
           elapsed + " / " + std::to_string(kTodaysEarliest + 1) + ".0) / 1440.0)";
}

std::string text(const ns::Value& value) { return value.isString() ? value.stringValue() : std::string(); }

// The text value of a set-up call's argument, as SQL over the trigger's NEW row (NULL when the call has none): the
// recorded arguments are a compact JSON list of [name, value] pairs, names in any letter case. The central database
// has no JSON functions, so the pair is found as text: the value runs from after `["name","` to the next quote.
std::string argument(const char* name) {
    const std::string pattern = std::string("[\"") + name + "\",\"";
    const std::string at = "instr(lower(NEW.arguments), " + literal(pattern) + ")";
    const std::string from = at + " + " + std::to_string(pattern.size());
    return "(CASE WHEN " + at + " > 0 THEN substr(NEW.arguments, " + from + ", instr(substr(NEW.arguments, " + from +
           "), '\"') - 1) END)";
}

}  // namespace

void DemoHistory::add(CentralDatabase& database) {
    const bool customersEnough =
        database.query("SELECT count(*) FROM customer WHERE curstore = ?1", {ns::Value(kHistoryStore)})
            .scalar()
            .integerValue() >= 3;
    std::vector<std::pair<std::string, std::string>> items;  // code, price
    for (const auto& row : database.query("SELECT code, price1 FROM item ORDER BY code LIMIT 3").rows)
        items.emplace_back(text(row.at(0)),
                           row.at(1).isNull() ? std::string("0") : std::to_string(row.at(1).doubleValue()));
    if (!customersEnough || items.size() < 3) return;

    // The store and the user of the set-up that fires the trigger: the history is the device's in the store it
    // works in; without them (a call that names none), the demo's history store and user.
    const std::string store = "ifnull(" + argument("store") + ", " + literal(kHistoryStore) + ")";
    const std::string user = "ifnull(" + argument("iuser") + ", " + literal(kHistoryUser) + ")";
    const std::string pda = "NEW.terminal";
    // The store's first three customers (by code).
    const auto customer = [&store](int offset) {
        return "(SELECT code FROM customer WHERE curstore = " + store + " ORDER BY code LIMIT 1 OFFSET " +
               std::to_string(offset) + ")";
    };
    const std::string first = customer(0);
    const std::string second = customer(1);
    const std::string third = customer(2);
    auto map = [](int offset) { return std::to_string(kFirstMap + offset); };

    std::string body;
    // Documents: a sale of two lines, a sale with an exchange line, a tourist's return, yesterday's cancelled sale.
    struct Header {
        int offset;
        const char* doccode;
        std::string customer;
        int minutes;
        int canceled;
        int tourist;
    };
    const std::vector<Header> headers{{0, "RS", first, 40, 0, 0},
                                      {1, "RS", second, 75, 0, 0},
                                      {2, "RR", literal("00001"), 110, 0, 1},
                                      {3, "RS", third, 26 * 60, 1, 0}};
    for (const Header& h : headers) {
        body +=
            "INSERT INTO dt (map, pda, store, iuser, doccode, insdate, customer, status, curdate, canceled, "
            "is_tourist, exist_anonymous, country, dbupddate) VALUES (" +
            map(h.offset) + ", " + pda + ", " + store + ", " + user + ", " + literal(h.doccode) + ", " +
            before(h.minutes) + ", " + h.customer + ", 1, " + before(h.minutes) + ", " + std::to_string(h.canceled) +
            ", " + std::to_string(h.tourist) + ", 0, " + (h.tourist ? literal("GB") : std::string("NULL")) + ", " +
            before(h.minutes) + ");\n";
        const int lines = h.offset == 0 ? 2 : 1;
        for (int line = 1; line <= lines; ++line) {
            const auto& item = items[static_cast<std::size_t>(line - 1)];
            body += "INSERT INTO pt (map, line, pda, item, curdate, qty, price, canceled, dbupddate) VALUES (" +
                    map(h.offset) + ", " + std::to_string(line) + ", " + pda + ", " + literal(item.first) + ", " +
                    before(h.minutes) + ", 1, " + item.second + ", " + std::to_string(h.canceled) + ", " +
                    before(h.minutes) + ");\n";
        }
    }
    // The exchange line of the second sale, and an exchange of its own (no document).
    for (const auto& [offset, minutes, customer] :
         std::vector<std::tuple<int, int, std::string>>{{1, 75, second}, {4, 140, third}})
        body +=
            "INSERT INTO gt (map, pda, item, club, qty, loyal, from_document, customer, store, iuser, insdate, "
            "curdate, canceled, dbupddate) VALUES (" +
            map(offset) + ", " + pda + ", " + literal(items[2].first) + ", " + literal(kHistoryClub) + ", 1, 100, " +
            (offset == 1 ? "1" : "0") + ", " + customer + ", " + store + ", " + user + ", " + before(minutes) + ", " +
            before(minutes) + ", 0, " + before(minutes) + ");\n";
    // A pending appointment, and a call linked to the first sale.
    struct Activity {
        int offset;
        const char* activity;
        std::string customer;
        int minutes;
        bool linked;
    };
    for (const Activity& a : std::vector<Activity>{{5, "APPT", third, 20, false}, {6, "CALL", first, 35, true}})
        body +=
            "INSERT INTO at (atid, pda, store, customer, club, activity, start, finish, notes, map, pdasales, "
            "curuser, curdate, iscanceled, rel_linenum, is_tourist, exist_anonymous, dbupddate) VALUES (" +
            map(a.offset) + ", " + pda + ", " + store + ", " + a.customer + ", " + literal(kHistoryClub) + ", " +
            literal(a.activity) + ", " + before(a.minutes) + ", " + before(a.minutes) + ", NULL, " +
            (a.linked ? map(0) : std::string("NULL")) + ", " + (a.linked ? pda : std::string("NULL")) + ", " + user +
            ", " + before(a.minutes) + ", 0, 1, 0, 0, " + before(a.minutes) + ");\n";
    body += "INSERT INTO agd (codeid, pda, store, insdate, start_atid, curdate, iuser, dbupddate) VALUES (" + map(5) +
            ", " + pda + ", " + store + ", " + before(20) + ", " + map(5) + ", " + before(20) + ", " + user + ", " +
            before(20) + ");\n";
    // A customer registered on the device (code from the device's identifier), a recommendation and a consultation.
    const std::string newCustomer = "'N' || upper(substr(replace(NEW.terminal, '-', ''), 1, 9))";
    body +=
        "INSERT OR IGNORE INTO customer (code, fname, lname, country, active, curdate, curuser, curstore, "
        "initialstore, pda, dbupddate) VALUES (" +
        newCustomer + ", 'Ioanna', 'Papadaki', 'GR', 1, " + before(160) + ", " + user + ", " + store + ", " + store +
        ", " + pda + ", " + before(160) + ");\n";
    body +=
        "INSERT INTO pr_tran_master (map, pda, customer, pr_group, notes, curdate, iuser, store, dbupddate) VALUES (" +
        map(7) + ", " + pda + ", " + first + ", " + literal(kHistoryRecommendationGroup) + ", " +
        literal("Ask for the customer's favourite scent") + ", " + before(180) + ", " + user + ", " + store + ", " +
        before(180) + ");\n";
    // Its lines: a product of each of two categories, one used morning and evening, one in the morning with a note.
    for (const auto& [category, item, usedDaily, notes] :
         std::vector<std::tuple<const char*, const char*, int, const char*>>{
             {"CLEAN", "PR001", 3, nullptr}, {"CARE", "PR004", 1, "After the gel, on a dry skin"}})
        body +=
            "INSERT INTO pr_tran_detail (map, pda, pr_categ, item, customer, used_daily, notes, curdate, iuser, store, "
            "dbupddate) VALUES (" +
            map(7) + ", " + pda + ", " + literal(category) + ", " + literal(item) + ", " + first + ", " +
            std::to_string(usedDaily) + ", " + (notes ? literal(notes) : std::string("NULL")) + ", " + before(180) +
            ", " + user + ", " + store + ", " + before(180) + ");\n";
    body +=
        "INSERT OR IGNORE INTO custcategory_tran (customer, cc_code, csc_code, clubcategory, curdate, curuser, "
        "curstore, pda, dbupddate) VALUES (" +
        newCustomer + ", 'SKIN', 'DRY', 'BEAUTY', " + before(150) + ", " + user + ", " + store + ", " + pda + ", " +
        before(150) + ");\n";

    database.execute(
        "CREATE TRIGGER IF NOT EXISTS demo_history_for_new_device AFTER INSERT ON server_procedure_call "
        "WHEN NEW.name = 'spc_orvan_initialization' AND ifnull(NEW.terminal, '') <> '' "
        "AND NOT EXISTS (SELECT 1 FROM dt WHERE map = " +
        map(0) + " AND pda = NEW.terminal)\nBEGIN\n" + body + "END;");
}

}  // namespace devserver
