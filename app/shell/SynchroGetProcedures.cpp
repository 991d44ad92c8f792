/*
 * Chooses the GET calls that bring a table's data from the server and empties the record caches
 * once the rows have arrived. Automatic fetches and manual refreshes share one way of making
 * statuses; a flag adds the activities when the refresh was started by hand. A manual refresh has
 * three stages: statuses are made on a borrowed connection, the server calls run on a background
 * queue, and the returned statements are executed on the main queue in one transaction. The same
 * status objects pass through these stages and gather position, statement count and table names.
 */
#include "shell/SynchroGetProcedures.h"

#include <algorithm>
#include <cctype>

#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/Translation.h"
#include "SetupClasses/InfoPlist.h"
#include "ns/Dispatch.h"
#include "ns/Exception.h"
#include "ns/NotificationCenter.h"
#include "ns/Strings.h"
#include "orm/AppDBConnection.h"
#include "orm/NEBDbConnection.h"
#include "records/LoyaltyPolicyScenario.h"
#include "shell/AppSettings.h"
#include "shell/GlobalsDelegateObject.h"
#include "shell/ShellHelpers.h"

namespace {

constexpr const char* kItemBalanceTable = "item_balance";
constexpr const char* kItemBalancePacket = "Balance";
constexpr const char* kActivitiesModule = "log_at";
constexpr const char* kManualRefreshLogComment = "MANUAL REFRESHING";
// The balance tables whose newest rows bound the item-balance call, in the order their parameters are written.
constexpr const char* kBalanceWords[] = {"sales", "inventory"};

// A value read from the database as the text it was stored as (dates with milliseconds).
std::string storedText(const ns::Value& value) {
    // Dates need the millisecond formatter because the text becomes a lower bound in the balance
    // call: 10:15:30.250 cut to 10:15:30 would lie before the newest stored row instead of on it.
    if (value.isDate()) return GlobalFormatters::dbDateTimeMSecFormatter()->stringFromDate(value.dateValue());
    return value.stringValue();
}

std::string capitalizedFirst(std::string_view text) {
    std::string out(text);
    // toupper is undefined for negative values, which a plain char can hold for bytes above 127,
    // hence the cast to unsigned char.
    if (!out.empty()) out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
    return out;
}

std::string derivedClassName(const std::string& tbname) {
    std::string name;
    // Empty parts are skipped, so leading or doubled underscores leave no trace: "_pt__loyal"
    // gives "PtLoyal" just as "pt_loyal" does.
    for (const std::string& part : ns::componentsSeparatedBy(tbname, "_"))
        if (!part.empty()) name += capitalizedFirst(part);
    return name;
}

bool classExists(const std::string& name) { return ns::Class::named(name) != nullptr; }

ns::Error errorOfException(const std::exception& e) {
    // The pointer form of dynamic_cast yields null on a mismatch instead of throwing, so the test
    // cannot raise a second exception inside the callers' catch blocks.
    if (const auto* exception = dynamic_cast<const ns::Exception*>(&e)) return ns::Error(exception->reason(), 0);
    return ns::Error(e.what(), 0);
}

}  // namespace

const SynchroGetProcedures& SynchroGetProcedures::shared() {
    static const SynchroGetProcedures methods;
    return methods;
}

SynchroStatusArray SynchroGetProcedures::getSynchroStatusProceduresArrayForTbname(const std::string& tbname,
                                                                                  NEBDbConnection* connection) const {
    return getSynchroStatusProceduresArrayForTbname(tbname, connection, false);
}

SynchroStatusArray SynchroGetProcedures::getSynchroStatusProceduresArrayForTbname(const std::string& tbname,
                                                                                  NEBDbConnection* connection,
                                                                                  bool manualExecution) const {
    SynchroStatusArray statuses = SynchroMethods::getSynchroStatusProceduresArrayForTbname(tbname, connection);
    // A refresh by hand of the agenda or of campaigns brings their activities first, which their rows refer to.
    if (manualExecution && (tbname == "log_agenda" || tbname == "log_campaign")) {
        // Manual execution is off in this inner call, so the recursion ends after one level.
        SynchroStatusArray activities = getSynchroStatusProceduresArrayForTbname(kActivitiesModule, connection, false);
        // The table's own statuses go to the end of the activities' list, which keeps the
        // activities in front. Without activity statuses the core's list stays as it is.
        if (!activities.empty()) {
            activities.insert(activities.end(), statuses.begin(), statuses.end());
            statuses = std::move(activities);
        }
    }
    if (tbname == kItemBalanceTable) {
        // The balance status replaces the core's list instead of joining it, so the table is
        // fetched by one call.
        if (SynchroStatusPtr balance = spcRemoteRefreshItemBalance(tbname, connection)) statuses = {balance};
    }
    return statuses;
}

// Writes the call as text: first the session's values, then up to two bounds for each balance
// table. A missing store or user code still gets its parameter, written from an empty string,
// whereas a missing bound leaves its parameter out.
SynchroStatusPtr SynchroGetProcedures::spcRemoteRefreshItemBalance(const std::string& tbname,
                                                                   NEBDbConnection* connection) const {
    SynchroStatusPtr status = SynchroStatus::synchroStatusForPacket(kItemBalancePacket, tbname, SYNC_ACTION_GET);
    const std::shared_ptr<Globals>& globals = Globals::sharedSingletonInstance();
    std::string text = "exec dbo.spc_orvan_refresh_item_balance ";
    text += " @version_orvan = N'" + shellhelpers::procedureLiteralBody(InfoPlist::appVersion().string()) +
            "', @dbversion = N'" + shellhelpers::procedureLiteralBody(InfoPlist::dbVersion().string()) + "'";
    text += ",@pda = N'" + shellhelpers::procedureLiteralBody(globals->pda()) + "'";
    text += ",@store = N'" + shellhelpers::procedureLiteralBody(globals->storeCode().value_or("")) + "'";
    text += ",@iuser = N'" + shellhelpers::procedureLiteralBody(globals->iuserCode().value_or("")) + "'";
    // Each word serves twice, as the end of the table name and of the parameter names: "sales"
    // reads item_balance_sales and writes @dbupddate_sales and @dbupdid_sales.
    for (const char* word : kBalanceWords) {
        const ns::Array rows = connection->query(std::string("select max(dbupddate) as dbupddate,max(dbupdid) as "
                                                             "dbupdid from item_balance_") +
                                                 word);
        if (rows.empty()) continue;
        // An aggregate query without grouping returns one row even for an empty table, with null
        // in both columns, so it is the null tests below that detect a table without balances.
        const ns::Value& row = rows.front();
        const ns::Value& date = row["dbupddate"];
        if (!date.isNil() && !date.isNull() && !ns::isBlank(storedText(date)))
            text += std::string(",@dbupddate_") + word + " = '" + shellhelpers::procedureLiteralBody(storedText(date)) +
                    "'";
        const ns::Value& id = row["dbupdid"];
        if (!id.isNil() && !id.isNull())
            text +=
                std::string(",@dbupdid_") + word + " = '" + shellhelpers::procedureLiteralBody(storedText(id)) + "'";
    }
    status->setProcedureTransfer(text);
    return status;
}

std::string SynchroGetProcedures::getProcedureTransferSyntaxForSynchroStatus(const SynchroStatus& status) const {
    std::string text = SynchroMethods::getProcedureTransferSyntaxForSynchroStatus(status);
    // An empty text must stay empty: the parameter alone would be a fragment with no procedure to
    // receive it.
    if (AppSettings::isRetailProduct() && !text.empty()) {
        const std::string code = GlobalsDelegateObject::cashRegisterCode();
        if (!ns::isBlank(code)) text += ",@cash_register = N'" + shellhelpers::procedureLiteralBody(code) + "'";
    }
    return text;
}

// Candidates run from the plainest to the most altered, and the first existing class wins.
// "custgroupcolor_customer" is tried as CustgroupcolorCustomer, then CustGroupcolorCustomer, then
// CustGroupColorCustomer.
std::optional<std::string> SynchroGetProcedures::recordClassNameForTable(const std::string& tbname) {
    std::string name = derivedClassName(tbname);
    if (classExists(name)) return name;
    // With fewer than five letters there is none after "Cust" to capitalise, so a second candidate
    // would equal the first.
    if (name.size() < 5 || !ns::hasPrefix(name, "Cust")) return std::nullopt;
    name = "Cust" + capitalizedFirst(name.substr(4));
    if (classExists(name)) return name;
    // The search is case-sensitive: a name without a lower-case "color" would not change in the
    // replacement, and a second lookup would find nothing new.
    if (name.find("color") == std::string::npos) return std::nullopt;
    name = ns::replacingOccurrences(name, "color", "Color");
    if (classExists(name)) return name;
    return std::nullopt;
}

void SynchroGetProcedures::doSomethingAfterFinishGettingDataForSynchroStatus(SynchroStatus& status) const {
    for (const std::string& tbname : status.tablesMutableArray()) {
        // Kept apart from the resolved class name because the label test below must also work for
        // a table without a record class.
        const std::string derived = derivedClassName(tbname);
        std::optional<std::string> resetClass;
        if (std::optional<std::string> name = recordClassNameForTable(tbname)) {
            if (const NEBOrmClass* recordClass = NEBOrmClass::named(*name); NEBOrmClass::isModel(recordClass)) {
                recordClass->uncacheClassModelDictionary();
                resetClass = *name;
            }
        }
        // This test looks at the table name alone, so the scenarios are emptied in addition to the
        // table's own class, and also when no such class was found.
        if (tbname.find("loyalty_policy") != std::string::npos) LoyaltyPolicyScenario::uncacheClassModelDictionary();
        if (derived.find("TableLabelCol") != std::string::npos)
            Translation::staticOrmClass().uncacheClassModelDictionary();
        // resetClass is set only after a model's cache was emptied, so the notification depends on
        // the resolved class. It is queued after the emptying, so listeners do not meet the old
        // cache.
        if (resetClass && (*resetClass == "Translation" || resetClass->find("TableLabelCol") != std::string::npos)) {
            // Open screens translate their captions again, on the main thread where they live.
            ns::dispatchAsync(ns::mainQueue(),
                              [] { ns::NotificationCenter::defaultCenter().post(RefreshLanguageNotif); });
        }
    }
}

void SynchroGetProcedures::refreshGetSynchroStatusForTbname(const std::string& tbname, RefreshCompletion completion) {
    std::optional<ns::Error> error;
    std::optional<SynchroStatusArray> made;
    {
        // The connection is held just while the statuses are made and is closed before the server
        // is called, so a slow call does not keep it occupied.
        AppDBConnection& holder = AppDBConnection::sharedDBConnection();
        ns::Error connectionError;
        std::shared_ptr<NEBDbConnection> connection = holder.connectionWithError(&connectionError);
        if (!connection || connectionError.isSet()) {
            error = connectionError.isSet() ? connectionError : ns::Error("Connection Error", 0);
            // A connection that comes back together with an error counts as a failure but still
            // has to be closed.
            if (connection) holder.closeConnection(connection);
        } else {
            // Caught here so that the close below is reached on failure too.
            try {
                made = shared().getSynchroStatusProceduresArrayForTbname(tbname, connection.get(), true);
            } catch (const std::exception& e) {
                error = errorOfException(e);
            }
            holder.closeConnection(connection);
        }
    }
    if (error) {
        if (completion) completion(false, error, made.value_or(SynchroStatusArray{}));
        return;
    }
    if (!made || made->empty()) {
        // False together with nullopt tells the caller that nothing failed and nothing was
        // fetched.
        if (completion) completion(false, std::nullopt, SynchroStatusArray{});
        return;
    }
    SynchroStatusArray statuses = std::move(*made);
    // The blocks copy the array, but its elements are pointers: what the calls store in a status
    // is what the main-queue block reads from it.
    ns::dispatchAsync(ns::globalQueue(), [statuses, completion = std::move(completion)] {
        shared().callGetProceduresForSynchroStatusArray(statuses, std::string(kManualRefreshLogComment));
        ns::dispatchAsync(ns::mainQueue(), [statuses, completion] {
            std::optional<ns::Error> applyError;
            SynchroStatusArray arrived;
            AppDBConnection& holder = AppDBConnection::sharedDBConnection();
            ns::Error connectionError;
            std::shared_ptr<NEBDbConnection> connection = holder.connectionWithError(&connectionError);
            if (!connection || connectionError.isSet()) {
                applyError = connectionError.isSet() ? connectionError : ns::Error("Connection Error", 0);
            } else {
                bool begun = false;
                try {
                    connection->beginTransaction();
                    // Set once the start has succeeded, so a failing start is not answered with a
                    // rollback of a transaction that does not exist.
                    begun = true;
                    for (const SynchroStatusPtr& status : statuses) {
                        const SynchroStatusArray entries = status->transferDataStatuses();
                        for (const SynchroStatusPtr& entry : entries) {
                            // An entry without a statement executes nothing, yet it still moves
                            // the position and the counter below.
                            if (entry->sqlStatement() && !ns::isBlank(*entry->sqlStatement()))
                                connection->execute(*entry->sqlStatement());
                            // Each entry overwrites the position, so the last one counts: entries
                            // with the ids 5, 6 and 9 leave 9 as lastid.
                            status->setLastdate(entry->lastdate());
                            status->setLastid(entry->lastid());
                            const ns::Value done = status->statements();
                            // A counter that is not yet a number starts at 1, so three entries on
                            // such a status give 1, 2 and 3.
                            status->setStatements(ns::Value(done.isNumber() ? done.integerValue() + 1 : 1));
                            std::vector<std::string>& tables = status->tablesMutableArray();
                            if (const std::optional<std::string>& table = entry->tableStatement();
                                table && std::find(tables.begin(), tables.end(), *table) == tables.end())
                                tables.push_back(*table);
                        }
                        // Saved within the transaction, so the position and the rows it stands for
                        // are committed or rolled back together. Saved apart, a rollback could
                        // leave a position ahead of the rows on the device.
                        status->saveOnConnection(connection.get());
                        if (!entries.empty()) arrived.push_back(status);
                    }
                    connection->commitTransaction();
                } catch (const std::exception& e) {
                    applyError = errorOfException(e);
                    // The rows of statuses collected before the failure are rolled back too.
                    // Emptying the list keeps their notifications from being posted and makes the
                    // completion report false.
                    arrived.clear();
                    if (begun) {
                        // A failing rollback is swallowed so that the first exception stays the
                        // reported error.
                        try {
                            connection->rollbackTransaction();
                        } catch (const std::exception&) {
                        }
                    }
                }
            }
            // Closed first, so that neither the listeners nor the completion run while this
            // connection is still held.
            if (connection) holder.closeConnection(connection);
            for (const SynchroStatusPtr& status : arrived)
                ns::NotificationCenter::defaultCenter().post(
                    SYNC_POST_NOTIF, status->packet(), ns::Value{{SYNC_POST_NOTIF_STATUS_KEY, ns::Value(status)}});
            if (completion) completion(!arrived.empty(), applyError, statuses);
        });
    });
}
