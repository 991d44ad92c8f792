// spc_orvan_initialization: a device's first data of one module (see ServerProcedures.h).
#include <algorithm>
#include <array>
#include <string_view>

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

}  // namespace

ns::Array ServerProcedures::initialization(CentralDatabase& database, const ProcedureCall& call) {
    const ns::Value& tbname = call.argument("tbname");
    if (!tbname.isString() || tbname.string().empty()) return {};
    const std::string module = tbname.string();
    const ns::Value& storeArgument = call.argument("store");
    const ns::Value store = storeArgument.isString() ? storeArgument : ns::Value::null();

    const QueryResult tables = database.query(
        std::string("SELECT tbname FROM ") + ChangeLog::kModuleTable + " WHERE module = ?1 ORDER BY tbname",
        {ns::Value(module)});
    const ns::Value now = database.query(std::string("SELECT ") + ChangeLog::kNowExpression).scalar();
    ns::Array out;
    std::int64_t logId = 0;
    for (const auto& tableRow : tables.rows) {
        const std::string table = tableRow[0].stringValue();
        if (!ChangeLog::isDataTable(table)) continue;
        const TableShape shape = ChangeLog::shapeOf(database, table);
        if (shape.columns.empty()) continue;  // named in the module but not in the database
        const bool byStore = isStoreModule(module) &&
                             std::find(shape.columns.begin(), shape.columns.end(), "store") != shape.columns.end();
        std::string order;
        for (const auto& key : shape.keyColumns.empty() ? shape.columns : shape.keyColumns)
            order += (order.empty() ? "" : ", ") + sqlIdentifier(key);
        std::string select = "SELECT " + ChangeLog::insertExpression(shape, "") + " FROM " + sqlIdentifier(table);
        std::vector<ns::Value> parameters;
        if (byStore) {
            select += " WHERE store IS NULL OR store = '' OR store = ?1";
            parameters.push_back(store);
        }
        const QueryResult rows = database.query(select + " ORDER BY " + order, parameters);
        for (const auto& r : rows.rows) {
            ns::Dictionary d;
            d[ns::Value("Statement")] = r[0];
            d[ns::Value("LogId")] = ns::Value(static_cast<long long>(++logId));
            d[ns::Value("InsDate")] = now;
            out.push_back(ns::Value(std::move(d)));
        }
    }
    return out;
}

}  // namespace devserver
