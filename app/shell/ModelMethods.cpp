/*
 * Replaces single rows of the local database with fresh ones: it asks the server for the SQL
 * statements of one table and key and runs them. The main entry decides under one lock whether a
 * request runs now, waits in the queue or is refused for lack of a connection. An admitted request
 * has already raised the running count when it reaches runRefresh, which lowers it again through
 * RunningRefresh. A refresh that ends without a server error while requests wait puts one
 * operation on the download queue; that operation refreshes the front request and ends the same
 * way, so the queue drains step by step.
 */
#include "shell/ModelMethods.h"

#include <algorithm>
#include <mutex>

#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/JSON.h"
#include "SetupClasses/InfoPlist.h"
#include "Synchro/ServerTextLiteral.h"
#include "ns/Dispatch.h"
#include "ns/NotificationCenter.h"
#include "ns/OperationQueue.h"
#include "ns/RunLoop.h"
#include "ns/Strings.h"
#include "orm/NEBDbConnection.h"
#include "records/RecordValues.h"

const char* const Refresh_Table_Notif = "Refresh_Table_Notif";

namespace {

// One waiting request. Its parts are kept as given, so a key value that itself holds the separator is refreshed
// with its own value and leaves the queue (splitting the joined key again could not tell the parts apart).
struct PendingRefresh {
    std::string table;
    std::string primaryKey;
    std::string secondaryKey;
    bool operator==(const PendingRefresh&) const = default;
};

// The queue and the number of refreshes running, guarded together: the busy test and the start of a refresh (or the
// queuing of a request) are one step.
struct RefreshState {
    std::mutex mutex;
    std::vector<PendingRefresh> queue;
    // Can exceed one: direct calls, calls with queuing off and the queue's own operations raise it
    // without testing for a running refresh.
    int running{0};
    // Copied out under the lock and called after it is released, so a hook may call back into
    // ModelMethods without deadlock.
    std::function<void(const std::string&)> admittedHook;
};

RefreshState& refreshState() {
    // Built on first use, and C++ guarantees that two threads arriving together still get one
    // instance.
    static RefreshState shared;
    return shared;
}

// Appends unless the same request already waits. Called with the state's lock held.
void enqueueLocked(RefreshState& s, const PendingRefresh& request) {
    if (std::find(s.queue.begin(), s.queue.end(), request) == s.queue.end()) s.queue.push_back(request);
}

// " @name = N'value'" with the value through the server's literal writer.
std::string argument(const char* lead, const std::string& value) {
    return std::string(lead) + serverTextLiteral(value, ServerLiteralPlace::procedureArgument);
}

// " @name = 'value'": the table and key arguments, quoted as the procedure expects them.
std::string plainArgument(const char* lead, const std::string& value) {
    return std::string(lead) + "'" + serverLiteralBody(value, ServerLiteralPlace::procedureArgument) + "'";
}

ns::Error tableNameError(const std::string& table) {
    return ns::Error::withDescription(ModelMethods::kTableNameErrorDomain, 0, "Not a table name: " + table);
}

// Runs before the refresh lowers the running count. On the main thread the observers are called at
// once, so a queued refresh they ask for finds this one still running and waits; the ending
// refresh then sees it in the queue and schedules it.
void postRefreshNotification(const PendingRefresh& request) {
    ns::Value userInfo{{"tbname", ns::Value(request.table)}, {"keyvalue", ns::Value(request.primaryKey)}};
    if (!request.secondaryKey.empty()) userInfo.set(ns::Value("keyvalue2"), ns::Value(request.secondaryKey));
    // Its observers are screens: they hear it on the main thread.
    auto post = [userInfo] {
        ns::NotificationCenter::defaultCenter().post(Refresh_Table_Notif, ns::Value(), userInfo);
    };
    if (ns::isMainThread())
        post();
    else
        ns::dispatchAsync(ns::mainQueue(), post);
}

// Ends one running refresh (also when the refresh throws) and tells whether keys wait.
class RunningRefresh {
public:
    RunningRefresh() = default;
    RunningRefresh(const RunningRefresh&) = delete;
    RunningRefresh& operator=(const RunningRefresh&) = delete;
    ~RunningRefresh() {
        // A refresh that ended itself has set m_ended, so the count is not lowered twice.
        if (!m_ended) end();
    }
    // Lowering the count and looking at the queue share one lock. A request queued before this is
    // seen here, and one that comes later finds the count already lowered, so none is left between
    // the two.
    bool end() {
        m_ended = true;
        RefreshState& s = refreshState();
        std::lock_guard lock(s.mutex);
        if (s.running > 0) --s.running;  // a reset meanwhile (tests) already forgot it
        return !s.queue.empty();
    }

private:
    bool m_ended{false};
};

void scheduleNextKey() {
    Globals::sharedSingletonInstance()->downloadOperationQueue()->addOperation(std::function<void()>([] {
        ns::Error ignored;  // nobody waits for the queued refreshes' errors
        ModelMethods::callProcedureForNextKeyWithError(&ignored);
    }));
}

// The refresh itself, for a request already counted as running.
void runRefresh(const PendingRefresh& request, ns::Error* error) {
    // Declared before anything that can throw, so the count raised by the caller is lowered on
    // each way out.
    RunningRefresh running;
    ns::setError(error, ns::Error());
    ns::Error failure;
    // The server is asked with no lock held; other threads can queue requests meanwhile.
    const std::optional<std::vector<std::string>> statements =
        ModelMethods::refreshTableProcedureForTable(request.table, request.primaryKey, request.secondaryKey, &failure);
    {
        RefreshState& s = refreshState();
        std::lock_guard lock(s.mutex);
        // Removed by value after the answer, whether it failed or not. Until then a waiting
        // request stays in the queue and turns away its duplicates.
        s.queue.erase(std::remove(s.queue.begin(), s.queue.end(), request), s.queue.end());
    }
    if (failure.isSet()) {
        // The rest of the queue waits for a later refresh.
        ns::setError(error, failure);
        // The result is ignored on purpose: after a server error nothing is scheduled, so a server
        // in trouble is not asked for the whole queue in a row.
        running.end();
        return;
    }
    // No answer or an empty one is not an error: nothing is run or posted, and the queue still
    // moves on below.
    if (statements && !statements->empty()) {
        ns::Error databaseError;
        if (NEBDbConnection::executeStatementsFromArray(*statements, &databaseError) && !databaseError.isSet())
            postRefreshNotification(request);
        else
            ns::setError(error, databaseError);
    }
    if (running.end()) scheduleNextKey();
}

}  // namespace

void ModelMethods::refreshTableForNEBOrmModelTable(const std::string& table, const std::string& primaryKey) {
    refreshTableForNEBOrmModelTable(table, primaryKey, std::string());
}

void ModelMethods::refreshTableForNEBOrmModelTable(const std::string& table, const std::string& primaryKey,
                                                   const std::string& secondaryKey) {
    ns::Error dropped;
    refreshTableForNEBOrmModelTable(table, primaryKey, secondaryKey, &dropped, true);
}

void ModelMethods::refreshTableForNEBOrmModelTable(const std::string& table, const std::string& primaryKey,
                                                   const std::string& secondaryKey, ns::Error* error, bool addToQueue) {
    ns::setError(error, ns::Error());
    // The key itself is not used here; its absence is the test for a blank table or primary key.
    if (!getKeyForNEBOrmModelTable(table, primaryKey, secondaryKey)) return;
    if (!isPlainName(table)) {
        ns::setError(error, tableNameError(table));
        return;
    }
    // A blank secondary key becomes the empty string, so requests that differ just in how they
    // leave it out compare equal and queue once.
    const PendingRefresh request{table, primaryKey, ns::isBlank(secondaryKey) ? std::string() : secondaryKey};
    RefreshState& s = refreshState();
    if (addToQueue) {
        std::lock_guard lock(s.mutex);
        if (std::find(s.queue.begin(), s.queue.end(), request) != s.queue.end()) return;  // already waiting
    }
    // Asked between the two locked sections, so a slow answer does not hold up other threads. The
    // same request may be queued in that gap, which is why enqueueLocked searches again.
    const bool reachable = CheckConnection::sharedCheckConnection()->isConnectionEnabledForSynchroUrl();
    std::function<void(const std::string&)> hook;
    {
        std::lock_guard lock(s.mutex);
        if (!reachable) {
            ns::setError(error, ns::Error(kConnectionErrorDomain, 0));
            if (addToQueue) enqueueLocked(s, request);
            return;
        }
        // With queuing off this test is skipped and the refresh runs beside the other one, taking
        // the count from 1 to 2.
        if (addToQueue && s.running > 0) {
            enqueueLocked(s, request);
            return;
        }
        ++s.running;
        hook = s.admittedHook;
    }
    // The key can be dereferenced because the same arguments passed the blank test at the top.
    if (hook) hook(*getKeyForNEBOrmModelTable(table, primaryKey, secondaryKey));
    runRefresh(request, error);
}

std::optional<std::string> ModelMethods::getKeyForNEBOrmModelTable(const std::string& table,
                                                                   const std::string& primaryKey,
                                                                   const std::string& secondaryKey) {
    // For example "store" and "S9" give "store||S9", and "pr_template", "T1" and "2" give
    // "pr_template||T1||2".
    if (ns::isBlank(table) || ns::isBlank(primaryKey)) return std::nullopt;
    std::string key = table + kKeySeparator + primaryKey;
    if (!ns::isBlank(secondaryKey)) key += kKeySeparator + secondaryKey;
    return key;
}

void ModelMethods::callRefreshTableProcedureForNEBOrmModelTable(const std::string& table, const std::string& primaryKey,
                                                                const std::string& secondaryKey, ns::Error* error) {
    {
        RefreshState& s = refreshState();
        std::lock_guard lock(s.mutex);
        ++s.running;
    }
    runRefresh({table, primaryKey, ns::isBlank(secondaryKey) ? std::string() : secondaryKey}, error);
}

void ModelMethods::callProcedureForNextKeyWithError(ns::Error* error) {
    ns::setError(error, ns::Error());
    PendingRefresh next;
    {
        RefreshState& s = refreshState();
        std::lock_guard lock(s.mutex);
        if (s.queue.empty()) return;
        // Copied, not popped: runRefresh erases it by value once the server has answered.
        next = s.queue.front();  // it leaves the queue with its refresh
        ++s.running;
    }
    runRefresh(next, error);
}

std::optional<std::vector<std::string>> ModelMethods::refreshTableProcedureForTable(const std::string& table,
                                                                                    const std::string& primaryKey,
                                                                                    const std::string& secondaryKey,
                                                                                    ns::Error* error) {
    ns::setError(error, ns::Error());
    if (ns::isBlank(table) || ns::isBlank(primaryKey)) return std::nullopt;
    if (!isPlainName(table)) {
        ns::setError(error, tableNameError(table));
        return std::nullopt;
    }
    return JSON::sendToJSONQuery(refreshTableStatement(table, primaryKey, secondaryKey), error);
}

std::string ModelMethods::refreshTableStatement(const std::string& table, const std::string& primaryKey,
                                                const std::string& secondaryKey) {
    // The table name goes between quotes as an argument of the call, and a name that fails the
    // test yields no statement at all.
    if (ns::isBlank(primaryKey) || !isPlainName(table)) return {};
    Globals& globals = *Globals::sharedSingletonInstance();
    std::string sql = "exec spc_orvan_refresh_table";
    // A missing user or store code is sent as an empty text, so the argument list keeps its shape.
    sql += argument(" @iuser = ", globals.iuserCode().value_or(""));
    sql += argument(", @version_orvan = ", textOf(InfoPlist::appVersion()));
    sql += argument(", @dbversion = ", textOf(InfoPlist::dbVersion()));
    sql += argument(", @pda = ", globals.pda());
    sql += argument(" , @store = ", globals.storeCode().value_or(""));
    sql += " ";
    sql += plainArgument(", @tbname = ", table);
    sql += plainArgument(", @keyvalue = ", primaryKey);
    // Without a secondary key the argument is left out rather than sent empty.
    if (!ns::isBlank(secondaryKey)) sql += plainArgument(", @keyvalue2 = ", secondaryKey);
    return sql;
}

bool ModelMethods::isPlainName(const std::string& name) {
    if (name.empty()) return false;
    // Compared as unsigned bytes against ASCII ranges, independent of the locale: "store_2"
    // passes, while "dbo.store", "a b" and names with accented letters fail.
    return std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

std::vector<std::string> ModelMethods::pendingRefreshKeys() {
    RefreshState& s = refreshState();
    std::lock_guard lock(s.mutex);
    std::vector<std::string> keys;
    for (const auto& request : s.queue)
        keys.push_back(getKeyForNEBOrmModelTable(request.table, request.primaryKey, request.secondaryKey).value_or(""));
    return keys;
}

bool ModelMethods::isRefreshing() {
    RefreshState& s = refreshState();
    std::lock_guard lock(s.mutex);
    return s.running > 0;
}

void ModelMethods::resetForTesting() {
    RefreshState& s = refreshState();
    std::lock_guard lock(s.mutex);
    s.queue.clear();
    // A refresh still under way lowers the count later; RunningRefresh::end tests for zero so that
    // the count does not go negative.
    s.running = 0;
    s.admittedHook = nullptr;
}

void ModelMethods::setAdmittedHookForTesting(std::function<void(const std::string& key)> hook) {
    RefreshState& s = refreshState();
    std::lock_guard lock(s.mutex);
    s.admittedHook = std::move(hook);
}
