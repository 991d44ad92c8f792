/*
 * Builds the text of the server's customer refresh calls from the session and the locally stored
 * dates, sends it, and for a single table runs the statements that come back. The two text
 * builders only read; the getStatements methods add the online check and the request, and
 * callRefreshProcedureForTable adds the local execution. A table without a stored date simply has
 * no date parameter in the call.
 */
#include "records/SynchroTableDbupddate.h"

#include <algorithm>

#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/JSON.h"
#include "SetupClasses/InfoPlist.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/RecordHelpers.h"

NEB_RECORD_DEFINE(SynchroTableDbupddate, [](NEBOrmClass& c) {
    c.setTable("synchro_table_dbupddate")
        .setPrimaryKey({"tbkey", "tbname"})
        .setAutoIncremented(false)
        .setDateFormatterDictionary([] {
            NEBDateFormatterDictionary formatters;
            // dateParameter writes with this same formatter, so a date is sent with the
            // milliseconds it is stored with.
            formatters["dbupddate"] = GlobalFormatters::dbDateTimeMSecFormatter();
            return formatters;
        });
})

namespace {

// The session parameters and the customer, as both refresh calls write them.
std::string sessionParameters(const std::string& customer) {
    // The text starts with a space, so it can follow the procedure name directly. A missing user
    // or store code is sent as an empty literal, which keeps the parameter in the call.
    const std::shared_ptr<Globals>& globals = Globals::sharedSingletonInstance();
    return " @iuser = N'" + recordhelpers::procedureLiteralBody(globals->iuserCode().value_or("")) +
           "', @version_orvan = N'" + recordhelpers::procedureLiteralBody(InfoPlist::appVersion().string()) +
           "', @dbversion = N'" + recordhelpers::procedureLiteralBody(InfoPlist::dbVersion().string()) +
           "', @pda = N'" + recordhelpers::procedureLiteralBody(globals->pda()) + "' , @store =  N'" +
           recordhelpers::procedureLiteralBody(globals->storeCode().value_or("")) + "' , @customer = N'" +
           recordhelpers::procedureLiteralBody(customer) + "' ";
}

// The leading comma lets the result be appended after sessionParameters as often as needed. An
// empty suffix gives "@dbupddate", and "_master" gives "@dbupddate_master".
std::string dateParameter(const std::string& suffix, ns::Date date) {
    return ", @dbupddate" + suffix + " = '" +
           recordhelpers::procedureLiteralBody(GlobalFormatters::dbDateTimeMSecFormatter()->stringFromDate(date)) + "'";
}

bool isOnline() { return CheckConnection::sharedCheckConnection()->isConnectionEnabledForSynchroUrl(); }

}  // namespace

std::vector<std::shared_ptr<SynchroTableDbupddate>> SynchroTableDbupddate::fetchDbupddateForCustomer(
    const std::string& customer) {
    if (customer.empty()) return {};
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    select->whereOperatorValue("synchro_table_dbupddate.tbkey", "=", ns::Value(customer));
    return select->query<SynchroTableDbupddate>();
}

std::optional<ns::Date> SynchroTableDbupddate::dbupddateForCustomer(const std::string& customer,
                                                                    const std::string& tbname) {
    if (customer.empty() || tbname.empty()) return std::nullopt;
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    select->whereOperatorValue("synchro_table_dbupddate.tbkey", "=", ns::Value(customer));
    select->whereOperatorValue("synchro_table_dbupddate.tbname", "=", ns::Value(tbname));
    const auto rows = select->query<SynchroTableDbupddate>();
    // The key is tbkey + tbname, so there is at most one row and the first is the answer. The
    // isDate test keeps dateValue from being asked of a row whose date is null.
    if (rows.empty() || !rows.front()->dbupddate().isDate()) return std::nullopt;
    return rows.front()->dbupddate().dateValue();
}

std::string SynchroTableDbupddate::refreshProcedureTextForCustomer(const std::string& customer) {
    std::string text = "exec spc_orvan_refresh_customer" + sessionParameters(customer);
    // A dated row for "customer_loyal" adds "@dbupddate_customer_loyal"; a customer without rows
    // gets a call with the session parameters alone.
    for (const auto& row : fetchDbupddateForCustomer(customer)) {
        const std::string table = row->tbname().string();
        // The table name becomes part of a parameter name: a name that is not plain cannot be sent safely.
        if (!row->dbupddate().isDate() || !recordhelpers::isPlainName(table)) continue;
        text += dateParameter("_" + table, row->dbupddate().dateValue());
    }
    return text;
}

std::optional<std::string> SynchroTableDbupddate::refreshProcedureTextForTable(const std::string& tbname,
                                                                               const std::string& customer) {
    // The name is written into the procedure name, outside any quotes, where escaping as a literal
    // would not help. Hence a name that is not plain gives no call at all.
    if (!recordhelpers::isPlainName(tbname)) return std::nullopt;
    std::string text = "exec spc_orvan_refresh_customer_" + tbname + sessionParameters(customer);
    // The dates of a table kept in two tables are sent under the suffix that tells the two apart.
    const std::vector<std::string> dated = tbname == "pr_tran"
                                               ? std::vector<std::string>{"pr_tran_master", "pr_tran_detail"}
                                               : std::vector<std::string>{tbname};
    // substr cuts off the requested name and leaves the suffix: "pr_tran_master" without the 7
    // characters of "pr_tran" is "_master", while any other table leaves "".
    for (const std::string& table : dated)
        if (std::optional<ns::Date> date = dbupddateForCustomer(customer, table))
            text += dateParameter(table.substr(tbname.size()), *date);
    return text;
}

std::optional<std::vector<std::string>> SynchroTableDbupddate::getStatementsForRefreshProcedureForCustomer(
    const std::string& customer, ns::Error* error) {
    // Cleared before the checks, so a caller that reuses its error object does not take an early
    // nullopt for a failed request.
    if (error) *error = ns::Error();
    if (customer.empty() || !isOnline()) return std::nullopt;
    return JSON::sendToJSONQuery(refreshProcedureTextForCustomer(customer), error);
}

std::optional<std::vector<std::string>> SynchroTableDbupddate::getStatementsForRefreshProcedureForTable(
    const std::string& tbname, const std::string& customer, ns::Error* error) {
    if (error) *error = ns::Error();
    if (tbname.empty() || customer.empty() || !isOnline()) return std::nullopt;
    const std::optional<std::string> text = refreshProcedureTextForTable(tbname, customer);
    // The error stays unset here: a name that is not plain looks to the caller like being offline,
    // not like a failed request.
    if (!text) return std::nullopt;
    return JSON::sendToJSONQuery(*text, error);
}

bool SynchroTableDbupddate::callRefreshProcedureForTable(const std::string& tbname, const std::string& customer) {
    if (tbname.empty() || customer.empty() || !isOnline()) return false;
    ns::Error error;
    const std::optional<std::vector<std::string>> statements =
        getStatementsForRefreshProcedureForTable(tbname, customer, &error);
    // Both tests count: going offline in between gives nullopt with no error set, while a failed
    // request is reported through the error. The caller only learns false in either case.
    if (error.isSet() || !statements) return false;
    return NEBDbConnection::executeStatementsFromArray(*statements, &error);
}
