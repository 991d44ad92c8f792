// Customer refresh, customer data transfer, item balances and the recalculations after a send (see
// DeviceRefreshProcedures.h).
#include "DeviceRefreshProcedures.h"

#include <algorithm>
#include <string>
#include <vector>

#include "CentralDatabase.h"
#include "ChangeLog.h"
#include "CustomerDataViewProcedure.h"
#include "ProcedureRegistry.h"
#include "ns/Strings.h"

namespace devserver {

namespace {

constexpr const char* kDbupddateTable = "synchro_table_dbupddate";

// A customer table and the column that names the customer in it.
struct CustomerTable {
    const char* table;
    const char* column;
};

constexpr CustomerTable kCustomerTables[] = {
    {"customer", "code"},
    {"club_customer", "customer"},
    {"custcategory_tran", "customer"},
    {"customer_card", "customer"},
    {"customer_signature", "customer"},
    {"customer_notes", "customer"},
    {"customer_loyal", "customer"},
    {"customer_loyal_per_store", "customer"},
    {"customer_term", "customer"},
    {"custgroupcolor_customer", "customer"},
    {"custgroupcolor2_customer", "customer"},
    {"pr_tran_master", "customer"},
    {"pr_tran_detail", "customer"},
};

const CustomerTable* customerTable(std::string_view name) {
    for (const CustomerTable& t : kCustomerTables)
        if (name == t.table) return &t;
    return nullptr;
}

// The data parts of the customer data transfer that have a table of their own.
constexpr const char* kTransferParts[] = {"customer",
                                          "club_customer",
                                          "customer_term",
                                          "customer_loyal",
                                          "customer_loyal_per_store",
                                          "custcategory_tran",
                                          "customer_card",
                                          "customer_signature",
                                          "customer_notes",
                                          "custgroupcolor_customer",
                                          "custgroupcolor2_customer"};

// A text argument; nil when missing, empty or not a text.
ns::Value nonEmptyTextArgument(const ProcedureCall& call, std::string_view name) {
    const ns::Value& value = call.argument(name);
    return value.isString() && !value.string().empty() ? value : ns::Value::null();
}

// The codes of a list joined by ",", without empty ones.
std::vector<std::string> codesOf(const ns::Value& list) {
    std::vector<std::string> codes;
    if (!list.isString()) return codes;
    for (const std::string& code : ns::componentsSeparatedBy(list.string(), ","))
        if (!code.empty()) codes.push_back(code);
    return codes;
}

// Whether the central database has all the tables (a central database made for other tests may have none).
bool hasTables(CentralDatabase& database, std::initializer_list<const char*> tables) {
    return std::all_of(tables.begin(), tables.end(),
                       [&](const char* table) { return !ChangeLog::shapeOf(database, table).columns.empty(); });
}

bool hasColumn(const TableShape& shape, std::string_view column) {
    return std::find(shape.columns.begin(), shape.columns.end(), column) != shape.columns.end();
}

ns::Value now(CentralDatabase& database) {
    return database.query(std::string("SELECT ") + ChangeLog::kNowExpression).scalar();
}

class Answer {
public:
    explicit Answer(CentralDatabase& database) : m_insDate(now(database)) {}
    void add(const ns::Value& statement) {
        ns::Dictionary d;
        d[ns::Value("Statement")] = statement;
        d[ns::Value("LogId")] = ns::Value(static_cast<long long>(++m_logId));
        d[ns::Value("InsDate")] = m_insDate;
        m_rows.push_back(ns::Value(std::move(d)));
    }
    ns::Array take() { return std::move(m_rows); }

private:
    ns::Value m_insDate;
    std::int64_t m_logId{0};
    ns::Array m_rows;
};

// The customer's rows of a table newer than `since` (all when it is nil), by dbupddate, and with `withDates` the
// synchro_table_dbupddate row of the table; without marker blocks (the device runs them as they come).
void addCustomerRows(CentralDatabase& database, Answer& answer, const CustomerTable& table, const std::string& customer,
                     const ns::Value& since, bool withDates) {
    const TableShape shape = ChangeLog::shapeOf(database, table.table);
    if (shape.columns.empty()) return;
    const bool dated = hasColumn(shape, "dbupddate");
    std::string select = "SELECT " + ChangeLog::insertExpression(shape, "") + " FROM " + sqlIdentifier(shape.name) +
                         " WHERE " + sqlIdentifier(table.column) + " = ?1";
    const std::string date = ChangeLog::dateText("dbupddate");
    if (dated) select += " AND (?2 IS NULL OR " + date + " > " + ChangeLog::dateText("?2") + ") ORDER BY " + date;
    const QueryResult rows =
        dated ? database.query(select, {ns::Value(customer), since}) : database.query(select, {ns::Value(customer)});
    for (const auto& r : rows.rows) answer.add(r[0]);
    if (!withDates || !dated) return;
    const QueryResult newest = database.query(
        std::string("SELECT 'INSERT OR REPLACE INTO ") + kDbupddateTable +
            " (tbkey, tbname, dbupddate) VALUES (' || quote(?1) || ', ' || quote(?2) || ', ' || quote(newest) || ')' "
            "FROM (SELECT max(" +
            date + ") AS newest FROM " + sqlIdentifier(shape.name) + " WHERE " + sqlIdentifier(table.column) +
            " = ?1) WHERE newest IS NOT NULL",
        {ns::Value(customer), ns::Value(table.table)});
    for (const auto& r : newest.rows) answer.add(r[0]);
}

// The points each of a customer's documents and gift exchanges gives now, one row per document (or exchange) and
// club: kind ("earned" or "exchanged"), map, pda, club, store, customer, loyal. A cancelled document or exchange
// gives none. `customerCondition` selects the customers ("= ?1", or "IS NOT NULL" for all).
std::string currentPointsSelect(CentralDatabase& database, const std::string& customerCondition) {
    const bool dtCanceled = hasColumn(ChangeLog::shapeOf(database, "dt"), "canceled");
    const bool gtCanceled = hasColumn(ChangeLog::shapeOf(database, "gt"), "canceled");
    return std::string(
               "SELECT 'earned' AS kind, d.map AS map, d.pda AS pda, p.club AS club, max(d.store) AS store, "
               "max(d.customer) AS customer, ") +
           (dtCanceled ? "CASE WHEN max(IFNULL(d.canceled, 0)) = 1 THEN 0 ELSE SUM(p.loyal) END" : "SUM(p.loyal)") +
           " AS loyal FROM pt_loyal p JOIN dt d ON d.map = p.map AND d.pda = p.pda WHERE d.customer " +
           customerCondition +
           " GROUP BY d.map, d.pda, p.club "
           "UNION ALL SELECT 'exchanged', g.map, g.pda, g.club, max(g.store), max(g.customer), " +
           (gtCanceled ? "SUM(CASE WHEN IFNULL(g.canceled, 0) = 1 THEN 0 ELSE g.loyal END)" : "SUM(g.loyal)") +
           " FROM gt g WHERE g.customer " + customerCondition + " GROUP BY g.map, g.pda, g.club";
}

// Adds `earned` and `exchanged` to a balance row of the table (created with them when missing) keyed by the
// columns and values given.
void addToBalance(CentralDatabase& database, const std::string& table, const std::vector<std::string>& keyColumns,
                  const std::vector<ns::Value>& keyValues, const ns::Value& earned, const ns::Value& exchanged) {
    std::string where, columns, placeholders;
    std::vector<ns::Value> values{earned, exchanged};
    for (std::size_t i = 0; i < keyColumns.size(); ++i) {
        const std::string placeholder = "?" + std::to_string(i + 3);
        where += std::string(i ? " AND " : "") + sqlIdentifier(keyColumns[i]) + " = " + placeholder;
        columns += sqlIdentifier(keyColumns[i]) + ", ";
        placeholders += placeholder + ", ";
        values.push_back(keyValues[i]);
    }
    const std::string now = ChangeLog::kNowExpression;
    database.query("UPDATE " + sqlIdentifier(table) +
                       " SET loyal = IFNULL(loyal, 0) + ?1, loyal_exchange = IFNULL(loyal_exchange, 0) + ?2 WHERE " +
                       where,
                   values);
    database.query("INSERT INTO " + sqlIdentifier(table) + " (" + columns +
                       "loyal, loyal_exchange, upddate, dbupddate, local_data) SELECT " + placeholders + "?1, ?2, " +
                       now + ", " + now + ", 0 WHERE NOT EXISTS (SELECT 1 FROM " + sqlIdentifier(table) + " WHERE " +
                       where + ")",
                   values);
}

// Brings a customer's balances up to date with the customer's documents and gift exchanges: each balance keeps
// what it holds (points that came from elsewhere, such as opening balances) and gains the change of points of
// every document or exchange since it was last counted (a new one, a cancelled one), per club (and per store);
// the points counted are kept in the server's own table. Running it again without new documents changes nothing.
// Every balance row of the customer is dated now, so that the device takes the server's figures.
void recalculateLoyalty(CentralDatabase& database, const std::string& customer) {
    const ns::Value code(customer);
    const std::string counted = DeviceRefreshProcedures::kLoyaltyCountedTable;
    const QueryResult changes =
        database.query("WITH current AS (" + currentPointsSelect(database, "= ?1") +
                           ") SELECT store, club, SUM(earned) AS earned, SUM(exchanged) AS exchanged FROM ("
                           "SELECT store, club, CASE kind WHEN 'earned' THEN loyal ELSE 0 END AS earned, "
                           "CASE kind WHEN 'exchanged' THEN loyal ELSE 0 END AS exchanged FROM current "
                           "UNION ALL SELECT store, club, CASE kind WHEN 'earned' THEN -loyal ELSE 0 END, "
                           "CASE kind WHEN 'exchanged' THEN -loyal ELSE 0 END FROM " +
                           counted +
                           " WHERE customer = ?1) WHERE club IS NOT NULL GROUP BY store, club "
                           "HAVING SUM(earned) <> 0 OR SUM(exchanged) <> 0 ORDER BY club, store",
                       {code});
    // Per club over all stores, and per store and club.
    std::vector<std::pair<std::string, std::pair<double, double>>> clubs;
    for (const auto& row : changes.rows) {
        const ns::Value& store = row[0];
        const std::string club = row[1].stringValue();
        const double earned = row[2].doubleValue(), exchanged = row[3].doubleValue();
        if (clubs.empty() || clubs.back().first != club) clubs.push_back({club, {0, 0}});
        clubs.back().second.first += earned;
        clubs.back().second.second += exchanged;
        if (!store.isNull())
            addToBalance(database, "customer_loyal_per_store", {"store", "club", "customer"}, {store, row[1], code},
                         row[2], row[3]);
    }
    for (const auto& [club, points] : clubs)
        addToBalance(database, "customer_loyal", {"club", "customer"}, {ns::Value(club), code}, ns::Value(points.first),
                     ns::Value(points.second));
    database.query("DELETE FROM " + counted + " WHERE customer = ?1", {code});
    database.query("INSERT OR REPLACE INTO " + counted + " (kind, map, pda, club, store, customer, loyal) " +
                       currentPointsSelect(database, "= ?1"),
                   {code});
    const std::string now = ChangeLog::kNowExpression;
    for (const char* table : {"customer_loyal", "customer_loyal_per_store"})
        database.query(std::string("UPDATE ") + table + " SET upddate = " + now + ", dbupddate = " + now +
                           ", local_data = 0 WHERE customer = ?1",
                       {code});
}

}  // namespace

void DeviceRefreshProcedures::registerProcedures(ProcedureRegistry& registry) {
    registry.add(kRefreshItemBalance, &refreshItemBalance);
    registry.add(kRefreshCustomer, &refreshCustomer);
    for (const CustomerTable& table : kCustomerTables)
        registry.add(std::string(kRefreshCustomerTablePrefix) + table.table, &refreshCustomerTable);
    registry.add(std::string(kRefreshCustomerTablePrefix) + "pr_tran", &refreshCustomerTable);
    registry.add(kCustomerDataTransfer, &customerDataTransfer);
    registry.add(kLoyalMulti, &loyalMulti);
    registry.add(kCalcItemBalance, &calcItemBalance);
}

ns::Array DeviceRefreshProcedures::refreshItemBalance(CentralDatabase& database, const ProcedureCall& call) {
    Answer answer(database);
    for (const std::string word : {"sales", "inventory"}) {
        const TableShape shape = ChangeLog::shapeOf(database, "item_balance_" + word);
        if (shape.columns.empty()) throw SqlError("no such table: item_balance_" + word, 1);
        const ns::Value since = nonEmptyTextArgument(call, "dbupddate_" + word);
        // The id arrives as a text or a number; anything else counts as missing.
        ns::Value id = call.argument("dbupdid_" + word);
        if (id.isString()) {
            const std::string text = id.string();
            const bool digits =
                !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
            id = digits && text.size() < 19 ? ns::Value(static_cast<long long>(std::stoll(text))) : ns::Value::null();
        } else if (!id.isInteger()) {
            id = ns::Value::null();
        }
        const std::string date = ChangeLog::dateText("dbupddate"), sinceDate = ChangeLog::dateText("?1");
        const QueryResult rows =
            database.query("SELECT " + sqlLiteral(ChangeLog::markerBlock(shape.name)) + " || " +
                               ChangeLog::insertExpression(shape, "") + " FROM " + sqlIdentifier(shape.name) +
                               " WHERE ?1 IS NULL OR " + date + " > " + sinceDate + " OR (" + date + " = " + sinceDate +
                               " AND (?2 IS NULL OR dbupdid > ?2)) ORDER BY " + date + ", dbupdid",
                           {since, id});
        for (const auto& r : rows.rows) answer.add(r[0]);
    }
    return answer.take();
}

ns::Array DeviceRefreshProcedures::refreshCustomer(CentralDatabase& database, const ProcedureCall& call) {
    const ns::Value customer = nonEmptyTextArgument(call, "customer");
    if (customer.isNull()) return {};
    Answer answer(database);
    for (const CustomerTable& table : kCustomerTables)
        addCustomerRows(database, answer, table, customer.string(),
                        nonEmptyTextArgument(call, std::string("dbupddate_") + table.table), true);
    return answer.take();
}

ns::Array DeviceRefreshProcedures::refreshCustomerTable(CentralDatabase& database, const ProcedureCall& call) {
    const ns::Value customer = nonEmptyTextArgument(call, "customer");
    const std::string name = ns::lowercased(call.name);
    const std::string prefix = kRefreshCustomerTablePrefix;
    if (customer.isNull() || !ns::hasPrefix(name, prefix)) return {};
    const std::string requested = name.substr(prefix.size());
    const std::vector<std::string> tables = requested == "pr_tran"
                                                ? std::vector<std::string>{"pr_tran_master", "pr_tran_detail"}
                                                : std::vector<std::string>{requested};
    Answer answer(database);
    for (const std::string& tableName : tables) {
        const CustomerTable* table = customerTable(tableName);
        if (!table) return {};
        addCustomerRows(database, answer, *table, customer.string(),
                        nonEmptyTextArgument(call, "dbupddate" + tableName.substr(requested.size())), true);
    }
    return answer.take();
}

ns::Array DeviceRefreshProcedures::customerDataTransfer(CentralDatabase& database, const ProcedureCall& call) {
    std::vector<std::string> codes = codesOf(call.argument("customercode_multi"));
    if (codes.empty()) codes = codesOf(nonEmptyTextArgument(call, "customercode"));
    Answer answer(database);
    for (const char* part : kTransferParts) {
        if (call.integerArgument(part, 0) != 1) continue;
        const CustomerTable* table = customerTable(part);
        if (!table) continue;
        for (const std::string& code : codes) addCustomerRows(database, answer, *table, code, ns::Value::null(), false);
    }
    if (call.integerArgument("customer_pr_tran", 0) == 1) {
        for (const char* name : {"pr_tran_master", "pr_tran_detail"})
            for (const std::string& code : codes)
                addCustomerRows(database, answer, *customerTable(name), code, ns::Value::null(), false);
    }
    // The dates of the parts sent, as the search answers them, in the customer's row of customer_tables_dbupddate
    // (the dates of parts not sent stay as the device has them).
    if (ChangeLog::shapeOf(database, "customer").columns.empty()) return answer.take();
    for (const std::string& code : codes) {
        if (database.query("SELECT 1 FROM customer WHERE code = ?1", {ns::Value(code)}).rows.empty()) continue;
        std::string sets;
        for (const CustomerPartDate& part : kCustomerPartDates) {
            if (!part.datesColumn || call.integerArgument(part.part, 0) != 1) continue;
            sets += std::string(sets.empty() ? "" : " || ', ' || ") + "'" + part.datesColumn + " = ' || quote(" +
                    customerPartDateExpression(database, part, "?1") + ")";
        }
        if (sets.empty()) continue;
        answer.add(database
                       .query("SELECT 'INSERT OR IGNORE INTO customer_tables_dbupddate (customer) VALUES (' || "
                              "quote(?1) || ')'",
                              {ns::Value(code)})
                       .scalar());
        answer.add(database
                       .query("SELECT 'UPDATE customer_tables_dbupddate SET ' || " + sets +
                                  " || ' WHERE customer = ' || quote(?1)",
                              {ns::Value(code)})
                       .scalar());
    }
    return answer.take();
}

ns::Array DeviceRefreshProcedures::loyalMulti(CentralDatabase& database, const ProcedureCall& call) {
    if (!hasTables(database,
                   {"customer_loyal", "customer_loyal_per_store", "pt_loyal", "dt", "gt", kLoyaltyCountedTable}))
        return {};
    for (const std::string& code : codesOf(call.argument("customer_multi"))) recalculateLoyalty(database, code);
    return {};
}

ns::Array DeviceRefreshProcedures::calcItemBalance(CentralDatabase& database, const ProcedureCall& call) {
    const ns::Value device = nonEmptyTextArgument(call, "pda");
    if (device.isNull() || !hasTables(database, {"item_balance_sales", "pt", "dt"})) return {};
    // Every month of every item and store the device's lines touch, summed over all devices' lines.
    database.query(
        "INSERT OR REPLACE INTO item_balance_sales (item, store, tyear, tmonth, qty, value, qty_return, value_return, "
        "dbupddate, dbupdid) "
        "SELECT k.item, k.store, k.tyear, k.tmonth, "
        "(SELECT SUM(p.qty) FROM pt p JOIN dt d ON d.map = p.map AND d.pda = p.pda WHERE p.item = k.item AND d.store "
        "= k.store AND CAST(strftime('%Y', d.insdate) AS INTEGER) = k.tyear AND CAST(strftime('%m', d.insdate) AS "
        "INTEGER) = k.tmonth), "
        "(SELECT SUM(p.netvalue) FROM pt p JOIN dt d ON d.map = p.map AND d.pda = p.pda WHERE p.item = k.item AND "
        "d.store = k.store AND CAST(strftime('%Y', d.insdate) AS INTEGER) = k.tyear AND CAST(strftime('%m', "
        "d.insdate) AS INTEGER) = k.tmonth), "
        "0, 0, " +
            std::string(ChangeLog::kNowExpression) +
            ", (SELECT IFNULL(MAX(dbupdid), 0) FROM item_balance_sales) + 1 FROM (SELECT DISTINCT p.item AS item, "
            "d.store AS store, CAST(strftime('%Y', d.insdate) AS INTEGER) AS tyear, CAST(strftime('%m', d.insdate) "
            "AS INTEGER) AS tmonth FROM pt p JOIN dt d ON d.map = p.map AND d.pda = p.pda WHERE d.pda = ?1 AND "
            "p.item IS NOT NULL AND d.store IS NOT NULL AND d.insdate IS NOT NULL) k",
        {device});
    return {};
}

void DeviceRefreshProcedures::countLoyaltyOfAllDocuments(CentralDatabase& database) {
    if (!hasTables(database, {"pt_loyal", "dt", "gt", kLoyaltyCountedTable})) return;
    if (!database.query(std::string("SELECT 1 FROM ") + kLoyaltyCountedTable + " LIMIT 1").rows.empty()) return;
    database.query(std::string("INSERT OR REPLACE INTO ") + kLoyaltyCountedTable +
                   " (kind, map, pda, club, store, customer, loyal) " + currentPointsSelect(database, "IS NOT NULL"));
}

}  // namespace devserver
