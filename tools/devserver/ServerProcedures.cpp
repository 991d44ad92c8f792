/*
 * Answers the named procedures a device calls on the development web service by querying the
 * central database and turning the result into rows of "Statement", "LogId" and "InsDate".
 * registerBuiltIns ties each name to a handler that gets the database and the call's arguments,
 * and the queries written out here only read. A "Statement" is either SQL text for the device to
 * run, which the query itself builds through ChangeLog::insertExpression, or a report line of
 * numbered fields. Synchronisation works in pages: the device passes the last LogId it holds and
 * gets the rows after it, from the change log or, for the initial module, from a numbering
 * computed over the data tables.
 */
#include "ServerProcedures.h"

#include <algorithm>
#include <charconv>

#include "CentralDatabase.h"
#include "ChangeLog.h"
#include "CustomerDataViewProcedure.h"
#include "DeviceRefreshProcedures.h"
#include "DashboardProcedure.h"
#include "FreeReportProcedures.h"
#include "ProcedureRegistry.h"
#include "TargetsProcedure.h"
#include "ns/Strings.h"

namespace devserver {

namespace {

// Builds the one row shape the handlers here share. The caller picks logId: a real server_log id
// in a synchronisation, a position in the whole download for the first one, and a plain count from
// 1 elsewhere. insDate may be null, as in campaignCustomers.
ns::Value row(const ns::Value& statement, std::int64_t logId, const ns::Value& insDate) {
    ns::Dictionary d;
    d[ns::Value("Statement")] = statement;
    d[ns::Value("LogId")] = ns::Value(static_cast<long long>(logId));
    d[ns::Value("InsDate")] = insDate;
    return ns::Value(std::move(d));
}

// Stands in for procedures whose call must succeed although the answer has no rows.
// registerBuiltIns uses it for fixed names and for the extra ones.
ns::Array noRows(CentralDatabase&, const ProcedureCall&) { return {}; }

// The statements of `count` rows of a table from row `offset` on, in storage order (key order for a table
// stored without row ids).
ns::Array tableStatements(CentralDatabase& database, const TableShape& shape, const std::string& where,
                          std::int64_t offset, std::int64_t count) {
    // SQLite writes the statements: the marker block goes in as a text literal joined in front of
    // the INSERT expression, so each result row is one finished statement in its first column.
    // `where` is either empty or starts with " WHERE ", and it must not use parameters, because ?1
    // and ?2 are the limit and the offset.
    std::string select = "SELECT " + sqlLiteral(ChangeLog::markerBlock(shape.name)) + " || " +
                         ChangeLog::insertExpression(shape, "") + " FROM " + sqlIdentifier(shape.name) + where;
    const std::vector<ns::Value> page = {ns::Value(static_cast<long long>(count)),
                                         ns::Value(static_cast<long long>(offset))};
    QueryResult result;
    // Ordering by rowid raises an error for a table stored without row ids, and that error is what
    // selects the second form. The fallback sorts by the key columns, or by all columns when the
    // shape names no key, so that successive pages cut the same sequence. An error from the second
    // query is not caught here and reaches the caller.
    try {
        result = database.query(select + " ORDER BY rowid LIMIT ?1 OFFSET ?2", page);
    } catch (const SqlError&) {
        std::string order;
        for (const auto& key : shape.keyColumns.empty() ? shape.columns : shape.keyColumns)
            order += (order.empty() ? "" : ", ") + sqlIdentifier(key);
        result = database.query(select + " ORDER BY " + order + " LIMIT ?1 OFFSET ?2", page);
    }
    ns::Array out;
    for (const auto& r : result.rows) out.push_back(r[0]);
    return out;
}

// A report field: its number, the separator, the value as text.
std::string reportField(const char* number, const ns::Value& value) {
    // Integers and reals are formatted here and other values go through stringValue. For example,
    // number "5" with the real 12.5 gives "5[:]12.5". Callers leave out null values beforehand
    // where a field may be missing.
    std::string text;
    if (value.isInteger()) {
        text = std::to_string(value.integerValue());
    } else if (value.isReal()) {
        // Always a "." decimal point, whatever the locale of the process.
        char buffer[64];
        // Without a precision, to_chars writes the shortest text that reads back as the same
        // double, so 9.0 becomes "9". 64 characters are ample for that form; an error would give
        // an empty text.
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value.doubleValue());
        text = ec == std::errc() ? std::string(buffer, end) : std::string();
    } else {
        text = value.stringValue();
    }
    return std::string(number) + "[:]" + text;
}

}  // namespace

void ServerProcedures::registerBuiltIns(ProcedureRegistry& registry, const std::vector<std::string>& extraNames) {
    // One handler serves the whole family of names with this beginning and ending, so the version
    // word in the middle needs no entry of its own.
    registry.addFamily("spc_", "_synchronization", &ServerProcedures::synchronization);
    for (const char* name : {"spc_orvan_loyal_multi", "spc_orvan_calc_item_balance", kNoopProcedure})
        registry.add(name, &noRows);
    registry.add(kCustomerTermTraceReport, &customerTermTraceReport);
    registry.add(kSetupIuserProcedure, &ServerProcedures::setupIuser);
    registry.add(kBalancePerItem, &ServerProcedures::balancePerItem);
    registry.add(kPolicyUnlock, &ServerProcedures::policyUnlock);
    registry.add(kRefreshItemPricelistCollection, &ServerProcedures::refreshItemPricelistCollection);
    registry.add(kCampaignCustomers, &ServerProcedures::campaignCustomers);
    registry.add(kInitialization, &ServerProcedures::initialization);
    registry.add(kCustomerDataView, &customerDataView);
    FreeReportProcedures::registerIn(registry);
    TargetsProcedure::registerIn(registry);
    DashboardProcedure::registerIn(registry);
    registry.add(kRefreshTable, &ServerProcedures::refreshTable);
    DeviceRefreshProcedures::registerProcedures(registry);
    // This loop has to stay last: the lookup keeps an extra name from taking the place of a
    // procedure registered above. It also skips a name that occurs twice in extraNames.
    for (const auto& name : extraNames)
        if (!registry.find(name)) registry.add(name, &noRows);
}

ns::Array ServerProcedures::synchronization(CentralDatabase& database, const ProcedureCall& call) {
    const std::string module = call.argument("tbname").stringValue();
    const std::int64_t lastId = call.integerArgument("lastid", 0);
    // A limit below 1 is replaced by the default, so both paths below get a positive page size.
    // The initial download computes its last number from it.
    std::int64_t maxLine = call.integerArgument("maxline", kDefaultMaxLine);
    if (maxLine < 1) maxLine = kDefaultMaxLine;
    if (module == kInitialModule) return initialDownload(database, lastId, maxLine);

    const ns::Value& pda = call.argument("pda");
    // A missing, non-text or blank @pda becomes null, and the "?2 IS NULL" test in the query then
    // switches the device filter off, so the changes of every device are answered.
    const ns::Value device = pda.isString() && !ns::isBlank(pda.string()) ? pda : ns::Value::null();
    // Parameter numbers matter here: logRowOfModule(3) takes ?3 for the module and ?4 for the
    // default module, which leaves ?5 for the limit. A log row without a pda passes for any
    // device; the explicit NULL test is needed because "NULL <> ?2" is not true in SQL. The order
    // by log_id lets the device use the last LogId it received as its next @lastid without
    // skipping a row.
    const auto result = database.query(
        "SELECT l.log_id, l.statement, l.ins_date FROM server_log l WHERE l.log_id > ?1 "
        "AND (?2 IS NULL OR l.pda IS NULL OR l.pda <> ?2) AND " +
            logRowOfModule(3) + " ORDER BY l.log_id LIMIT ?5",
        {ns::Value(static_cast<long long>(lastId)), device, ns::Value(module), ns::Value(ChangeLog::kDefaultModule),
         ns::Value(static_cast<long long>(maxLine))});
    ns::Array out;
    for (const auto& r : result.rows) out.push_back(row(r[1], r[0].integerValue(), r[2]));
    return out;
}

// Yields only SQL text, so the surrounding query must give server_log the alias "l" and bind two
// neighbouring parameters. With 1 it reads ?1 and ?2, with 3 it reads ?3 and ?4. A table listed
// under several modules matches each of them. A table listed under some other module only is not
// part of the default one, because NOT EXISTS looks at all modules.
std::string ServerProcedures::logRowOfModule(int moduleParameter) {
    const std::string module = "?" + std::to_string(moduleParameter);
    const std::string defaultModule = "?" + std::to_string(moduleParameter + 1);
    return "(EXISTS (SELECT 1 FROM server_module m WHERE m.module = " + module + " AND m.tbname = l.tbname) OR (" +
           module + " = " + defaultModule +
           " AND NOT EXISTS (SELECT 1 FROM server_module m WHERE m.tbname = l.tbname)))";
}

std::int64_t ServerProcedures::logPositionOfModule(CentralDatabase& database, const std::string& module) {
    const ns::Value last = database
                               .query("SELECT max(l.log_id) FROM server_log l WHERE " + logRowOfModule(1),
                                      {ns::Value(module), ns::Value(ChangeLog::kDefaultModule)})
                               .scalar();
    // max() over no rows still gives one row holding NULL, which becomes position 0.
    return last.isNull() ? 0 : last.integerValue();
}

ns::Array ServerProcedures::customerTermTraceReport(CentralDatabase& database, const ProcedureCall& call) {
    const ns::Value& customer = call.argument("customer");
    if (!customer.isString() || customer.string().empty()) return {};
    // Field numbers of the report, in the order the fields are written; the variable codes come from the
    // parameterisation the change was made under.
    static const std::vector<std::pair<const char*, const char*>> fields{{"1", "t.store"},
                                                                         {"2", "substr(t.curdate, 1, 19)"},
                                                                         {"3", "t.iuser"},
                                                                         {"4", "t.term_param"},
                                                                         {"5", "t.term"},
                                                                         {"6", "t.term_loyalty_policy"},
                                                                         {"7", "t.term_policy"},
                                                                         {"8", "t.communication_param"},
                                                                         {"9", "t.communication_preferred"},
                                                                         {"10", "t.accepted_loyalty"},
                                                                         {"11", "t.accepted_term"},
                                                                         {"12", "t.accepted_sign"},
                                                                         {"13", "t.updated_columns"},
                                                                         {"14", "t.accepted_variable1"},
                                                                         {"15", "t.accepted_variable2"},
                                                                         {"16", "t.accepted_variable3"},
                                                                         {"17", "p.term_variable1"},
                                                                         {"18", "p.term_variable2"},
                                                                         {"19", "p.term_variable3"}};
    // Columns are selected in the order of `fields`, so r[i] below always belongs to fields[i]. A
    // new field needs just one entry in that list. The substr of field 2 cuts fractions of a
    // second: "2024-05-01 10:20:30.123" becomes "2024-05-01 10:20:30".
    std::string select = "SELECT ";
    for (std::size_t i = 0; i < fields.size(); ++i) select += (i ? ", " : "") + std::string(fields[i].second);
    // The outer join keeps a trace whose term_param has no matching row; its fields 17 to 19 are
    // then NULL and are left out. Traces with the same curdate are put in a fixed order by t.map,
    // highest first.
    select +=
        " FROM customer_term_trace t LEFT OUTER JOIN term_param p ON p.code = t.term_param WHERE t.customer = ?1 "
        "ORDER BY t.curdate DESC, t.map DESC";
    const QueryResult result = database.query(select, {customer});
    // Read once, so all rows of the answer carry the same InsDate.
    const ns::Value now = database.query(std::string("SELECT ") + ChangeLog::kNowExpression).scalar();
    ns::Array out;
    std::int64_t logId = 0;
    for (const auto& r : result.rows) {
        std::string statement;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (r[i].isNull()) continue;  // a value the server does not have is left out
            // The separator depends on the text so far and not on i, since the first fields may
            // have been skipped. With fields 1 and 3 present the statement reads "1[:]A[;]3[:]B".
            if (!statement.empty()) statement += "[;]";
            statement += reportField(fields[i].first, r[i]);
        }
        out.push_back(row(ns::Value(statement), ++logId, now));
    }
    return out;
}

ns::Array ServerProcedures::setupIuser(CentralDatabase& database, const ProcedureCall& call) {
    const ns::Value& user = call.argument("iuser");
    if (!user.isString() || user.string().empty()) return {};
    const ns::Value now = database.query(std::string("SELECT ") + ChangeLog::kNowExpression).scalar();
    const TableShape users = ChangeLog::shapeOf(database, "iuser");
    const TableShape stores = ChangeLog::shapeOf(database, "userstore");
    // A shape without columns means that the table is not there. Both tables are needed, so the
    // answer is then empty instead of an SQL error.
    if (users.columns.empty() || stores.columns.empty()) return {};
    // Unknown to the server: nothing to bring up to date.
    if (database.query("SELECT 1 FROM iuser WHERE code = ?1", {user}).rows.empty()) return {};

    // Dates are compared as the texts they are stored as ("yyyy-MM-dd HH:mm:ss.SSS" sorts by time).
    const ns::Value& userDate = call.argument("dbupddateuser");
    const ns::Value& storesDate = call.argument("dbupddateuserstore");
    // Whether the device already holds the user is judged by @dbupddateuser alone. Without that
    // date the user's row is sent whatever its age, and so are the assignments, even when
    // @dbupddateuserstore is given.
    const bool known = userDate.isString();
    ns::Array statements;
    // ifnull turns a missing dbupddate into an empty text, which sorts before any date, so an
    // undated row is not sent to a device that gave a date.
    const auto userRow = database.query(
        "SELECT " + ChangeLog::insertExpression(users, "") + " FROM iuser WHERE code = ?1 AND (?2 IS NULL OR ifnull(" +
            ChangeLog::dateText("dbupddate") + ", '') > " + ChangeLog::dateText("?2") + ")",
        {user, known ? userDate : ns::Value::null()});
    for (const auto& r : userRow.rows) statements.push_back(r[0]);

    const ns::Value newestStore =
        database.query("SELECT max(" + ChangeLog::dateText("dbupddate") + ") FROM userstore WHERE iuser = ?1", {user})
            .scalar();
    // The assignments are sent when either date is missing, when no assignment has a date, or when
    // the newest one is later than the device's. As texts, "2024-03-02 08:00:00.000" is greater
    // than "2024-03-01 17:30:00.000".
    const bool storesChanged = !known || !storesDate.isString() || newestStore.isNull() ||
                               newestStore.stringValue() > storesDate.stringValue();
    // Order matters inside this block: the delete has to come before the inserts, or the device
    // would remove the rows it had just stored. quote() writes the user code as an SQL literal
    // with inner quotes doubled, because the device gets plain text without parameters.
    if (storesChanged) {
        // The user's assignments as a whole: rows removed on the server go on the device too.
        statements.push_back(
            database.query("SELECT 'DELETE FROM userstore WHERE iuser = ' || quote(?1)", {user}).scalar());
        const auto rows = database.query(
            "SELECT " + ChangeLog::insertExpression(stores, "") + " FROM userstore WHERE iuser = ?1", {user});
        for (const auto& r : rows.rows) statements.push_back(r[0]);
        // The user's stores themselves, so that a device not yet set up can offer them when the shift starts (the
        // store's own set-up comes only after that).
        const TableShape storeShape = ChangeLog::shapeOf(database, "store");
        // The store rows are an addition: without a store table the user and the assignments are
        // still answered.
        if (!storeShape.columns.empty()) {
            const auto storeRows = database.query("SELECT " + ChangeLog::insertExpression(storeShape, "") +
                                                      " FROM store WHERE code IN (SELECT store FROM userstore WHERE "
                                                      "iuser = ?1)",
                                                  {user});
            for (const auto& r : storeRows.rows) statements.push_back(r[0]);
        }
    }
    ns::Array out;
    std::int64_t logId = 0;
    // LogId only numbers the statements 1, 2, 3 in the order they must run; it is not a server_log
    // position.
    for (const auto& statement : statements) out.push_back(row(statement, ++logId, now));
    return out;
}

// ---- Item balances ----

ns::Array ServerProcedures::balancePerItem(CentralDatabase& database, const ProcedureCall& call) {
    const ns::Value& item = call.argument("item");
    if (!item.isString() || item.string().empty()) return {};
    // Empty quantities count as 0, since a single NULL would make the whole sum NULL. An inventory
    // of 10 with 3 in and 4 out gives 9. The outer join keeps balances whose store has no row in
    // the store table.
    const QueryResult result = database.query(
        "SELECT b.store, s.descr, ifnull(b.qty_inventory, 0) + ifnull(b.imp_qty, 0) - ifnull(b.exp_qty, 0) "
        "FROM item_balance_inventory b LEFT OUTER JOIN store s ON s.code = b.store WHERE b.item = ?1 "
        "ORDER BY b.store",
        {item});
    const ns::Value now = database.query(std::string("SELECT ") + ChangeLog::kNowExpression).scalar();
    ns::Array out;
    std::int64_t logId = 0;
    for (const auto& r : result.rows) {
        ++logId;
        // For store A01 with descr Main and a stock of 9, the first row reads
        // "1[:]1[;]2[:]STORE[;]3[:]A01[;]4[:]Main[;]5[:]9[;]6[:]". Field 4 drops out when there is
        // no descr, while field 6 is written without a value in every row.
        std::string statement = reportField("1", ns::Value(static_cast<long long>(logId))) + "[;]" +
                                reportField("2", ns::Value("STORE")) + "[;]" + reportField("3", r[0]);
        if (!r[1].isNull()) statement += "[;]" + reportField("4", r[1]);
        statement += "[;]" + reportField("5", r[2]) + "[;]6[:]";
        out.push_back(row(ns::Value(statement), logId, now));
    }
    return out;
}

// ---- Documents ----

ns::Array ServerProcedures::policyUnlock(CentralDatabase& database, const ProcedureCall& call) {
    const ns::Value& doccode = call.argument("key");
    const ns::Value& field = call.argument("key2");
    const ns::Value& passkey = call.argument("passkey");
    bool unlocked = false;
    // A missing or empty pass key skips the query and leaves the answer at "0", so a policy row
    // stored with an empty key cannot be unlocked by sending an empty one.
    if (doccode.isString() && field.isString() && passkey.isString() && !passkey.string().empty()) {
        const QueryResult result = database.query(
            "SELECT passkey FROM document_view_policy WHERE doccode = ?1 AND fieldname = ?2", {doccode, field});
        // Several policy rows may exist for the same type and field, and one match is enough. The
        // comparison is made here on texts, so a stored NULL or number does not match.
        for (const auto& r : result.rows) unlocked = unlocked || (r[0].isString() && r[0].string() == passkey.string());
    }
    const ns::Value now = database.query(std::string("SELECT ") + ChangeLog::kNowExpression).scalar();
    // There is one row in every case: a refusal is the text "0", not an empty answer.
    return {row(ns::Value(unlocked ? "1" : "0"), 1, now)};
}

// ---- Collection prices ----

ns::Array ServerProcedures::refreshItemPricelistCollection(CentralDatabase& database, const ProcedureCall& call) {
    const ns::Value& store = call.argument("store");
    if (!store.isString() || store.string().empty()) return {};
    const TableShape shape = ChangeLog::shapeOf(database, "item_pricelist_collection");
    // A missing table is an error here, whereas a missing @store gives no rows. The caller can
    // thus tell a database without the table from a store with nothing new.
    if (shape.columns.empty()) throw SqlError("no such table: item_pricelist_collection", 1);
    // Dates are compared as the texts they are stored as (they sort by time).
    const ns::Value& since = call.argument("dbupddate");
    // A null ?2 selects every row of the store. Otherwise only rows with a later date pass, and
    // undated rows, compared as empty text, do not. Oldest changes come first, with item and pda
    // settling equal dates.
    const QueryResult result =
        database.query("SELECT " + ChangeLog::insertExpression(shape, "") +
                           " FROM item_pricelist_collection WHERE store = ?1 AND (?2 IS NULL OR ifnull(" +
                           ChangeLog::dateText("dbupddate") + ", '') > " + ChangeLog::dateText("?2") + ") ORDER BY " +
                           ChangeLog::dateText("dbupddate") + ", item, pda",
                       {store, since.isString() ? since : ns::Value::null()});
    const ns::Value now = database.query(std::string("SELECT ") + ChangeLog::kNowExpression).scalar();
    ns::Array out;
    std::int64_t logId = 0;
    for (const auto& r : result.rows) out.push_back(row(r[0], ++logId, now));
    return out;
}

// Treats the rows of all data tables as one list numbered from 1 and cuts the page [first, last]
// out of it. The numbers are not stored but worked out from the row counts on each call, so tables
// and rows must be walked in the same order every time. maxLine must be at least 1, which
// synchronization ensures.
ns::Array ServerProcedures::initialDownload(CentralDatabase& database, std::int64_t lastId, std::int64_t maxLine) {
    const ns::Value now = database.query(std::string("SELECT ") + ChangeLog::kNowExpression).scalar();
    // A negative lastId counts as 0. With lastId 2000 and maxLine 2000 the page covers the numbers
    // 2001 to 4000.
    const std::int64_t first = std::max<std::int64_t>(lastId, 0) + 1;
    const std::int64_t last = first + maxLine - 1;
    // Read once for the walk: a page passes every table before it.
    const StoreCustomersModule customers = storeCustomersModule(database);
    ns::Array out;
    std::int64_t before = 0;  // rows of the tables already passed
    for (const auto& table : ChangeLog::dataTables(database)) {
        const std::string condition = storeCustomersCondition(database, customers, table);
        const std::string where = condition.empty() ? std::string() : " WHERE " + condition;
        // The count uses the same condition as the fetch below. If the two differed, the offsets
        // and the numbers of all later tables would shift.
        const std::int64_t count =
            database.query("SELECT count(*) FROM " + sqlIdentifier(table) + where).scalar().integerValue();
        // This table holds the numbers before + 1 to before + count, and from..to is the part of
        // them inside the page. Take tables of 1500 and 1000 rows and the page 2001 to 4000. The
        // first gives 2001 to 1500, which is empty. The second gives 2001 to 2500, read from
        // offset 2001 - 1500 - 1 = 500 with 500 rows.
        const std::int64_t from = std::max(first, before + 1);
        const std::int64_t to = std::min(last, before + count);
        if (from <= to) {
            const TableShape shape = ChangeLog::shapeOf(database, table);
            const ns::Array statements = tableStatements(database, shape, where, from - before - 1, to - from + 1);
            std::int64_t logId = from;
            for (const auto& statement : statements) out.push_back(row(statement, logId++, now));
        }
        before += count;
        // The page is full: the tables after it (and the completion row, numbered after all of them) are for later
        // pages, and counting their rows would only slow every page of a first download.
        if (before >= last) break;
    }
    // After an early break `before` is at least `last`, so this number lies beyond the page and
    // the row is not sent. The completion row thus appears only when all tables were counted: in
    // the example above it is 2501. A device that asks again with lastid 2501 gets no rows.
    const std::int64_t completion = before + 1;
    if (first <= completion && completion <= last) {
        const std::string statement =
            ChangeLog::markerBlock("synchro_status") +
            "INSERT OR REPLACE INTO synchro_status (packet, tbname, tipos, status, status_date, total_statements, "
            "statements, lastid) VALUES ('" +
            kInitialCompleted + "', '" + kInitialCompleted + "', 'GET', 1, '" + now.stringValue() + "', 0, 0, 0)";
        out.push_back(row(ns::Value(statement), completion, now));
    }
    return out;
}

}  // namespace devserver

// ---- Campaigns ----------------------------------------------------------------------------------------------

namespace devserver {

// The selected customers become report lines, not SQL for the device, and their InsDate is null.
ns::Array ServerProcedures::campaignCustomers(CentralDatabase& database, const ProcedureCall& call) {
    // @club and @freevalue1 are criteria: their quotes come doubled and each pair means one.
    const std::string club = FreeReportProcedures::criterionText(call.argument("club"));
    // Tested after decoding, so a missing @club ends here as well, provided criterionText gives an
    // empty text for it.
    if (club.empty()) return {};
    const ns::Value& echoed = call.argument("freevalue1");
    // The two active flags treat NULL differently: a customer without a value counts as active,
    // but a membership must be exactly 1.
    const auto result = database.query(
        "SELECT c.code, c.lname FROM customer c JOIN club_customer m ON m.customer = c.code "
        "WHERE m.club = ?1 AND m.active = 1 AND ifnull(c.active, 1) = 1 ORDER BY c.code",
        {ns::Value(club)});
    ns::Array out;
    std::int64_t number = 0;
    for (const auto& r : result.rows) {
        // A text in @freevalue1 replaces the last name in every row, even when it is empty. For
        // customer C7, a @freevalue1 of "Gold" gives "1[:]C7[;]2[:]Gold"; without the argument,
        // field 2 holds the last name, or nothing when that is NULL.
        const std::string info = echoed.isString() ? FreeReportProcedures::criterionText(echoed)
                                                   : (r[1].isNull() ? std::string() : r[1].stringValue());
        out.push_back(row(ns::Value("1[:]" + r[0].stringValue() + "[;]2[:]" + info), ++number, ns::Value::null()));
    }
    return out;
}

}  // namespace devserver
