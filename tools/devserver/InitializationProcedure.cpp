// spc_orvan_initialization: a device's first data of one module (see ServerProcedures.h).
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "CentralDatabase.h"
#include "ChangeLog.h"
#include "ProcedureRegistry.h"
#include "ServerProcedures.h"

namespace devserver {

namespace {

// The modules a store's set-up fetches: their tables with a store column give that store's rows only.
constexpr std::array<std::string_view, 9> kStoreModules = {"log_master_store", "log_update_store", "log_notif",
                                                           "log_send",         "log_customer",     "log_other",
                                                           "log_at",           "log_campaign",     "log_agenda"};

bool isStoreModule(std::string_view module) {
    return std::find(kStoreModules.begin(), kStoreModules.end(), module) != kStoreModules.end();
}

// Tables of the customers' module whose store column says where a row was written, not which store it belongs to:
// a customer's consent (and the history of its changes) holds in every store, so a store's first data has the
// consent of each of its customers whichever store recorded it.
constexpr std::array<std::string_view, 2> kCustomerWideTables = {"customer_term", "customer_term_trace"};

bool isKeptByStore(std::string_view module, std::string_view table) {
    if (!isStoreModule(module)) return false;
    return module != "log_customer" ||
           std::find(kCustomerWideTables.begin(), kCustomerWideTables.end(), table) == kCustomerWideTables.end();
}

// Customers who registered outside the stores (no initial store: the online shop) are not part of a device's first
// data: a device gets them when a search downloads them.
constexpr const char* kCustomerModule = "log_customer";
constexpr const char* kStoreCustomers = "SELECT code FROM customer WHERE ifnull(initialstore, '') <> ''";

// The device's GET position of the module set to `position`, unless the device follows the module's log already
// (its row has a position: a module fetched again, the update module of a later store's set-up). Such a device
// goes on from where it is: the first data holds the rows of one store only, and the changes of the other rows
// after the device's position would never reach it if the position jumped over them; and a position from the
// device's own synchronisation is never taken back. Without a marker block: the device runs the statements of
// its first data as they come.
std::string positionStatement(const std::string& module, std::int64_t position, const std::string& now) {
    const std::string name = sqlLiteral(module);
    const std::string last = std::to_string(position);
    const std::string date = sqlLiteral(now);
    return "INSERT OR REPLACE INTO synchro_status (packet, tbname, tipos, status, status_date, total_statements, "
           "statements, lastdate, lastid) SELECT " +
           name + ", " + name + ", 'GET', 1, " + date + ", 0, 0, " + date + ", " + last +
           " WHERE NOT EXISTS (SELECT 1 FROM synchro_status WHERE packet = " + name + " AND tbname = " + name +
           " AND tipos = 'GET' AND ifnull(lastid, 0) > 0)";
}

}  // namespace

ServerProcedures::StoreCustomersModule ServerProcedures::storeCustomersModule(CentralDatabase& database) {
    StoreCustomersModule module;
    const TableShape customer = ChangeLog::shapeOf(database, "customer");
    module.customersHaveInitialStore =
        std::find(customer.columns.begin(), customer.columns.end(), "initialstore") != customer.columns.end();
    if (!module.customersHaveInitialStore) return module;
    const QueryResult tables =
        database.query(std::string("SELECT tbname FROM ") + ChangeLog::kModuleTable + " WHERE module = ?1",
                       {ns::Value(kCustomerModule)});
    for (const auto& row : tables.rows)
        if (row[0].isString()) module.tables.push_back(row[0].string());
    return module;
}

std::string ServerProcedures::storeCustomersCondition(CentralDatabase& database, const StoreCustomersModule& module,
                                                      const std::string& table) {
    if (!module.customersHaveInitialStore) return "";
    if (std::find(module.tables.begin(), module.tables.end(), table) == module.tables.end()) return "";
    if (table == "customer") return std::string("code IN (") + kStoreCustomers + ")";
    const TableShape shape = ChangeLog::shapeOf(database, table);
    // A row of no customer (a store's own document) is the store's, not an outside customer's.
    if (std::find(shape.columns.begin(), shape.columns.end(), "customer") != shape.columns.end())
        return std::string("customer IS NULL OR customer IN (") + kStoreCustomers + ")";
    return "";
}

ns::Array ServerProcedures::initialization(CentralDatabase& database, const ProcedureCall& call) {
    const ns::Value& tbname = call.argument("tbname");
    if (!tbname.isString() || tbname.string().empty()) return {};
    const std::string module = tbname.string();
    const ns::Value& storeArgument = call.argument("store");
    const ns::Value store = storeArgument.isString() ? storeArgument : ns::Value::null();

    const QueryResult tables = database.query(
        std::string("SELECT tbname FROM ") + ChangeLog::kModuleTable + " WHERE module = ?1 ORDER BY tbname",
        {ns::Value(module)});
    if (tables.rows.empty() && module != ChangeLog::kDefaultModule) return {};  // its GET never brings anything
    // Read with the rows, in the request's transaction: no change can come between the two.
    const std::int64_t position = logPositionOfModule(database, module);
    const ns::Value now = database.query(std::string("SELECT ") + ChangeLog::kNowExpression).scalar();
    const StoreCustomersModule customers = storeCustomersModule(database);
    ns::Array out;
    std::int64_t logId = 0;
    for (const auto& tableRow : tables.rows) {
        const std::string table = tableRow[0].stringValue();
        if (!ChangeLog::isDataTable(table)) continue;
        const TableShape shape = ChangeLog::shapeOf(database, table);
        if (shape.columns.empty()) continue;  // named in the module but not in the database
        const bool byStore = isKeptByStore(module, table) &&
                             std::find(shape.columns.begin(), shape.columns.end(), "store") != shape.columns.end();
        std::string order;
        for (const auto& key : shape.keyColumns.empty() ? shape.columns : shape.keyColumns)
            order += (order.empty() ? "" : ", ") + sqlIdentifier(key);
        std::string select = "SELECT " + ChangeLog::insertExpression(shape, "") + " FROM " + sqlIdentifier(table);
        std::vector<ns::Value> parameters;
        std::vector<std::string> conditions;
        if (byStore) {
            conditions.push_back("store IS NULL OR store = '' OR store = ?" + std::to_string(parameters.size() + 1));
            parameters.push_back(store);
        }
        if (const std::string condition = storeCustomersCondition(database, customers, table); !condition.empty())
            conditions.push_back(condition);
        for (std::size_t i = 0; i < conditions.size(); ++i) select += (i ? " AND (" : " WHERE (") + conditions[i] + ")";
        const QueryResult rows = database.query(select + " ORDER BY " + order, parameters);
        for (const auto& r : rows.rows) {
            ns::Dictionary d;
            d[ns::Value("Statement")] = r[0];
            d[ns::Value("LogId")] = ns::Value(static_cast<long long>(++logId));
            d[ns::Value("InsDate")] = now;
            out.push_back(ns::Value(std::move(d)));
        }
    }
    ns::Dictionary d;
    d[ns::Value("Statement")] = ns::Value(positionStatement(module, position, now.stringValue()));
    d[ns::Value("LogId")] = ns::Value(static_cast<long long>(++logId));
    d[ns::Value("InsDate")] = now;
    out.push_back(ns::Value(std::move(d)));
    return out;
}

}  // namespace devserver
