// The GET phase: choosing the tables to fetch (main packet, pending tables, refresh packet, initial download),
// calling the server's procedures, and running each call's fetched statements in one transaction together with the
// update of its synchro_status row (a first download brings thousands: a commit each, with its flush to disk,
// would take minutes).
#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>

#include "Categories/NSStringAdditions.h"
#include "Categories/ValueHelpers.h"
#include "GeneralClasses/Globals.h"
#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "SetupClasses/SetupIpad.h"
#include "Synchro/SynchroDB.h"
#include "ns/Dispatch.h"
#include "ns/NotificationCenter.h"
#include "ns/Strings.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBOrmModel.h"

namespace {

// The initial download was found complete (tested at every preparation until it is), and the pending notification
// was posted; both once per process.
std::atomic<bool> g_initialDownloadComplete{false};
std::atomic<bool> g_pendingNotificationPosted{false};

void postOnMainQueue(const char* name, ns::Value object) {
    ns::dispatchAsync(ns::mainQueue(), [name, object = std::move(object)] {
        ns::NotificationCenter::defaultCenter().post(name, object);
    });
}

std::string reasonOf(const std::exception& e) {
    if (const auto* platform = dynamic_cast<const ns::Exception*>(&e)) return platform->reason();
    return e.what();
}

// Commits the connection's transaction when all succeeded, else rolls it back. A raise fails the whole (rolled back
// when it was to commit) with the text and its reason.
void finishTransaction(NEBDbConnection& connection, bool& succeeded, std::string& errorText, const char* failureText) {
    try {
        if (succeeded)
            connection.commitTransaction();
        else
            connection.rollbackTransaction();
    } catch (const std::exception& e) {
        errorText = failureText + reasonOf(e);
        if (succeeded) {
            try {
                connection.rollbackTransaction();
            } catch (const std::exception&) {
            }
        }
        succeeded = false;
    }
}

// The table name that a fetched statement's marker gives when it writes the synchroniser's own status rows.
constexpr const char* kStatusTable = "synchro_status";

std::uint64_t maxMainPacketGetLoops() {
    return static_cast<std::uint64_t>(std::max<std::int64_t>(0, SyncMaxMainPacketGetLoops.load()));
}

// What the end of a pass over the chosen packet does to the count and the pending list. False when the cycle ends
// there (the next one after the refresh interval) or is past its end: the next pass does not fetch at once.
bool advanceCycleState(std::uint64_t& loops, std::vector<std::string>& pending, std::uint64_t maxLoops) {
    if (loops > maxLoops) return false;
    if (loops == maxLoops) {
        loops = 0;
        pending.clear();
        return false;
    }
    ++loops;
    if (pending.empty() && loops < maxLoops)
        loops = maxLoops;
    else if (!pending.empty() && loops == maxLoops)
        pending.clear();
    return true;
}

// The tables a preparation fetches: the pending ones while the count has not reached its end, the refresh packet
// at its end, else the main packet (which becomes the pending list). Updates the lists and the count as it goes.
std::vector<std::string> chooseGetTables(SynchroMethods::PacketsDictionary& packets, std::uint64_t& loops,
                                         std::uint64_t maxLoops) {
    auto pendingEntry = packets.find(SYNC_GET_PENDING_PACKET);
    if (pendingEntry != packets.end() && !pendingEntry->second.empty() && loops < maxLoops) return pendingEntry->second;
    if (loops == maxLoops) {
        packets[SYNC_GET_PENDING_PACKET] = {};
        return packets[SYNC_GET_REFRESH_PACKET];
    }
    std::vector<std::string> tables = packets[SYNC_GET_MAIN_PACKET];
    if (!tables.empty()) packets[SYNC_GET_PENDING_PACKET] = tables;
    if (loops > maxLoops) loops = 0;
    return tables;
}

// The rows of the initial download's tables that the device changed and has not sent yet (a change-log row of the
// key with log_transfer other than 1), as they stand. A page of the download brings the server's row as it was when
// the page was asked for: older than such a change, which the device sends later. Only the tables of the classes
// that the main service receives (the "SEND" packets) are looked at, by their record class's key; the table a
// statement writes is the one its marker names, and a statement without a marker is not looked at. The names in
// the SQL are the record classes' own, never the server's.
class UnsentRows {
public:
    // `stable`: the caller holds one transaction over every statement it asks about, so no one else writes the
    // change log meanwhile and whether a table has unsent rows is read once.
    UnsentRows(NEBDbConnection& connection, bool stable) : m_connection(connection), m_stable(stable) {}

    // The table's rows whose keys have unsent changes, in key order (a key whose row the device deleted gives no
    // row); none when the table has no unsent change or is no sent class's. A change log that cannot be read (a
    // database without the table or its columns) has nothing to send: its table is not looked at again, rather than
    // holding the download back for good; `failure` tells why.
    std::optional<ns::Array> rowsOf(const std::string& table, std::string& failure) {
        if (!m_tables) m_tables = sentTables();
        const auto found = m_tables->find(table);
        if (found == m_tables->end()) return std::nullopt;
        Table& t = found->second;
        try {
            if (!t.hasUnsent || !m_stable) t.hasUnsent = m_connection.queryHasRows(t.anyUnsent, ns::Array());
            if (!*t.hasUnsent) return std::nullopt;
            return m_connection.query(t.rows);
        } catch (const std::exception& e) {
            failure = reasonOf(e);
            m_tables->erase(found);
            return std::nullopt;
        }
    }

private:
    struct Table {
        std::string anyUnsent;  // answers a row when the change log has an unsent row
        std::string rows;       // the rows of the keys with unsent changes
        std::optional<bool> hasUnsent;
    };

    static std::string quoted(const std::string& name) { return "\"" + name + "\""; }

    static std::map<std::string, Table> sentTables() {
        std::map<std::string, Table> tables;
        for (const auto& [packet, entries] : SynchroMethods::getSendDictionaryForSendType(SYNC_ACTION_SEND)) {
            for (const std::string& entry : entries) {
                if (SynchroMethods::isSendProcedureEntry(entry)) continue;
                const NEBOrmClass* recordClass = NEBOrmClass::named(entry);
                const NEBOrmClass* logClass = recordClass ? recordClass->logModelClass() : nullptr;
                if (!logClass || logClass->table().empty() || recordClass->table().empty() ||
                    recordClass->primaryKey().empty() || tables.count(recordClass->table()))
                    continue;
                std::string keys, join, order;
                for (const std::string& key : recordClass->primaryKey()) {
                    keys += (keys.empty() ? "" : ", ") + quoted(key);
                    join += (join.empty() ? "" : " AND ") + ("t." + quoted(key)) + " = l." + quoted(key);
                    order += (order.empty() ? "" : ", ") + ("t." + quoted(key));
                }
                const std::string log = quoted(logClass->table());
                Table t;
                t.anyUnsent = "SELECT 1 FROM " + log + " WHERE log_transfer <> 1 LIMIT 1";
                t.rows = "SELECT t.* FROM (SELECT DISTINCT " + keys + " FROM " + log +
                         " WHERE log_transfer <> 1) l JOIN " + quoted(recordClass->table()) + " t ON " + join +
                         " ORDER BY " + order;
                tables.emplace(recordClass->table(), std::move(t));
            }
        }
        return tables;
    }

    NEBDbConnection& m_connection;
    bool m_stable;
    std::optional<std::map<std::string, Table>> m_tables;
};

// Around a statement that may write rows with unsent changes: undone when it changed any of them.
constexpr const char* kKeepUnsent = "SAVEPOINT synchro_unsent_rows";
constexpr const char* kUndoUnsent = "ROLLBACK TO SAVEPOINT synchro_unsent_rows";
constexpr const char* kEndUnsent = "RELEASE SAVEPOINT synchro_unsent_rows";

}  // namespace

// The answer of a call asked for ahead, filled once by the thread that asks.
struct SynchroDB::GetPrefetch {
    std::string call;
    std::mutex mutex;
    std::condition_variable answered;
    std::optional<SynchroMethods::GetCallAnswer> answer;

    // The answer, waited for, when `text` is the call that was sent and the service answered it; else none (the
    // caller then sends its call itself). Taken once.
    std::optional<SynchroMethods::GetCallAnswer> answerFor(const std::string& text) {
        if (text != call) return std::nullopt;
        std::unique_lock lock(mutex);
        answered.wait(lock, [this] { return answer.has_value(); });
        std::optional<SynchroMethods::GetCallAnswer> taken = std::exchange(answer, SynchroMethods::GetCallAnswer{});
        if (taken->status != 1) return std::nullopt;
        return taken;
    }
};

SynchroDB::PacketsDictionary& SynchroDB::getPacketsMutableDictionary() {
    // Built from the settings once, and again only while it holds fewer than two lists.
    if (m_getPackets.size() < 2) {
        PacketsDictionary built = SynchroMethods::getPacketsDictionary();
        for (auto& [key, tables] : built) m_getPackets[key] = std::move(tables);
    }
    return m_getPackets;
}

SynchroDB::GetPhaseState SynchroDB::getPhaseState() const {
    std::lock_guard pass(m_passMutex);
    GetPhaseState state;
    state.queuedStatuses = m_getData.size();
    for (const SynchroStatusPtr& status : m_getData) state.queuedStatements += status->transferDataArray().size();
    state.totalMainPacketGetLoops = m_totalMainPacketGetLoops;
    state.lastRefreshedGettingDate = m_lastRefreshedGettingDate;
    state.packets = m_getPackets;
    return state;
}

std::string SynchroDB::replacementsForGetSQL(std::string_view text) {
    return SynchroMethods::defaultMethods().replacementsForGetSQLFromStatement(text);
}

// ---- The phase ---------------------------------------------------------------------------------------------------

void SynchroDB::gettingData() {
    std::lock_guard pass(m_passMutex);
    PassConnectionScope keptConnection(*this);
    // A page asked for ahead serves this phase's first call or nothing.
    const std::shared_ptr<GetPrefetch> prefetch = takeGetPrefetch();
    if (!shouldContinueWithNewAction() || isExecuting()) {
        setActiveAction("");
        return;
    }
    if (m_getData.empty() && m_lastRefreshedGettingDate &&
        ns::Date::now().timeIntervalSinceDate(*m_lastRefreshedGettingDate) <=
            static_cast<double>(SyncGetRefreshInterval.load())) {
        setActiveAction("");
        return;
    }
    refreshLogSwitches();
    setActiveAction(kActionGet);
    struct ClearAction {
        SynchroDB& synchro;
        ~ClearAction() { synchro.setActiveAction(""); }
    } clearAction{*this};

    if (m_getData.empty()) {
        SynchroStatusArray prepared = preparingGetStatementsArray(prefetch);
        m_getData.insert(m_getData.end(), prepared.begin(), prepared.end());
    }
    if (m_getData.empty()) {
        // A refresh packet that gave nothing to fetch (an empty list) still ends the cycle: otherwise the count
        // would stay at its end and the main packet would never be fetched again.
        if (m_getPacketChosen && !isStopping() && m_totalMainPacketGetLoops == maxMainPacketGetLoops())
            advanceGetCycle();
        return;
    }
    if (isStopping()) return;

    synchroActivating(true, "2.b Updating New Data");
    std::shared_ptr<NEBDbConnection> connection = connectToDatabase();
    if (!connection) {
        synchroActivating(false, "2.b Updating New Data");
        return;
    }

    PacketsDictionary& packets = getPacketsMutableDictionary();
    std::vector<std::string> unstoredPending;
    auto pendingEntry = packets.find(SYNC_GET_PENDING_PACKET);
    std::vector<std::string>& pending = pendingEntry != packets.end() ? pendingEntry->second : unstoredPending;
    SynchroStatusArray done;

    while (!m_getData.empty() && !isStopping()) {
        SynchroStatusPtr call = m_getData.front();
        SynchroStatusArray statements = call->transferDataStatuses();
        if (statements.empty() || valuehelpers::integerOrZero(call->status()) != 1) {
            // A call that failed or fetched nothing: stored as it is, and its table leaves the pending list.
            updateSynchroStatus(*call, connection.get(), true);
            statements.clear();
            std::erase(pending, call->tbname().stringValue());
        }
        // Walked by position: the call's list is cut down to what is left once, when the walk ends (cutting it
        // after every statement would copy the rest of a call of thousands of statements each time).
        std::size_t next = 0;
        PacketOutcome outcome = PacketOutcome::applied;
        if (!statements.empty()) {
            if (m_getData.size() == 1) prefetchNextPage(*call, statements);
            outcome = applyFetchedPacket(*call, statements, next, *connection);
            // The next page was asked for with the progress of this one applied whole.
            if (outcome != PacketOutcome::applied) dropGetPrefetch();
        }
        if (outcome == PacketOutcome::stopped) {
            // Stopped: the call stays at the head with what is left.
            if (next > 0)
                call->setTransferDataStatuses(SynchroStatusArray(statements.begin() + next, statements.end()));
            break;
        }
        if (next > 0) call->setTransferDataStatuses({});
        m_getData.erase(m_getData.begin());
        done.push_back(call);
    }
    disconnectFromDatabase(connection);

    if (m_getData.empty()) advanceGetCycle();

    for (const SynchroStatusPtr& status : done) {
        if (!status->tablesMutableArray().empty()) doSomethingAfterFinishGetting(*status);
        postSynchroNotificationForSynchroStatus(status);
    }
    synchroActivating(false, "2.b Updating New Data");
}

void SynchroDB::advanceGetCycle() {
    PacketsDictionary& packets = getPacketsMutableDictionary();
    std::vector<std::string> unstoredPending;
    auto pendingEntry = packets.find(SYNC_GET_PENDING_PACKET);
    std::vector<std::string>& pending = pendingEntry != packets.end() ? pendingEntry->second : unstoredPending;
    // At the cycle's end the next one starts after the refresh interval.
    if (!advanceCycleState(m_totalMainPacketGetLoops, pending, maxMainPacketGetLoops())) return;
    // Fetch again at the next tick, without the send phase.
    m_lastRefreshedGettingDate.reset();
    setActiveActionBeforeStopping(kActionGet);
}

void SynchroDB::resetProcessStateForTesting() {
    g_initialDownloadComplete = false;
    g_pendingNotificationPosted = false;
}

// ---- Preparation -------------------------------------------------------------------------------------------------

void SynchroDB::checkInitialDownload(NEBDbConnection& connection) {
    m_initialDownloadPendingTable.reset();
    if (g_initialDownloadComplete.load()) return;
    PacketsDictionary& packets = getPacketsMutableDictionary();
    const std::string pda = Globals::sharedSingletonInstance()->pda();
    SynchroStatusPtr completedRow;
    bool complete = SetupIpad::isSetupCompletedForKeycode(pda, SynchroStatus::kLogInitial);
    if (!complete) {
        completedRow = SynchroStatus::getLogInitialSynchroStatusUsingConnection(&connection, true);
        SynchroStatusPtr initialRow = SynchroStatus::getLogInitialSynchroStatusUsingConnection(&connection, false);
        if (!completedRow && initialRow) {
            if (!g_pendingNotificationPosted.exchange(true))
                postOnMainQueue(SYNC_PENDING_INITIALIZATION_NOTIF, ns::Value(initialRow));
            packets[SYNC_GET_PENDING_PACKET] = {initialRow->tbname().stringValue()};
            m_initialDownloadPendingTable = initialRow->tbname().stringValue();
            return;
        }
        ns::Error error;
        SetupIpad::setSetupCompletedForKeyCode(pda, SynchroStatus::kLogInitial, &error);
        if (initialRow) initialRow->deleteOnConnection(&connection, false);
        complete = true;
    }
    if (g_pendingNotificationPosted.load())
        postOnMainQueue(SYNC_COMPLETED_INITIALIZATION_NOTIF, completedRow ? ns::Value(completedRow) : ns::Value());
    g_initialDownloadComplete = true;
    packets.erase(SYNC_GET_PENDING_PACKET);
    m_totalMainPacketGetLoops = 0;
}

SynchroStatusArray SynchroDB::preparingGetStatementsArray() { return preparingGetStatementsArray(takeGetPrefetch()); }

SynchroStatusArray SynchroDB::preparingGetStatementsArray(const std::shared_ptr<GetPrefetch>& prefetch) {
    std::lock_guard pass(m_passMutex);
    m_getPacketChosen = false;
    if (isStopping()) return {};
    synchroActivating(true, "2.a Getting Data");
    std::shared_ptr<NEBDbConnection> connection = connectToDatabase();
    if (!connection) {
        synchroActivating(false, "2.a Getting Data");
        return {};
    }

    SynchroStatusArray result;
    try {
        checkInitialDownload(*connection);
    } catch (const std::exception& e) {
        // Tried again at the next preparation.
        logSynchroActivity(">Initial download check error: " + reasonOf(e));
    }

    PacketsDictionary& packets = getPacketsMutableDictionary();
    m_getPacketChosen = true;
    const std::vector<std::string> tables =
        chooseGetTables(packets, m_totalMainPacketGetLoops, maxMainPacketGetLoops());

    std::vector<std::string> dropped;
    for (const std::string& table : tables) {
        try {
            SynchroStatusArray statuses = synchroStatusGetArrayForTbname(table, connection.get());
            if (statuses.empty()) {
                if (std::find(dropped.begin(), dropped.end(), table) == dropped.end()) dropped.push_back(table);
                continue;
            }
            result.insert(result.end(), statuses.begin(), statuses.end());
        } catch (const std::exception& e) {
            // A table whose status cannot be had is skipped this time, not dropped.
            logSynchroActivity(">Getting status error for table " + table + ": " + reasonOf(e));
        }
    }
    for (const std::string& table : dropped)
        for (auto& [key, list] : packets) std::erase(list, table);
    disconnectFromDatabase(connection);

    // The server calls run without the connection, so that ordinary connections may open meanwhile.
    if (!result.empty()) {
        std::optional<std::string> logComments;
        if (GeneralAppSettingsPlist::EnableSynchroLog()) logComments = "[[SYNCHRO]]";
        result = SynchroMethods::defaultMethods().callGetProceduresWithFirstAnswer(
            result, logComments, [&](const std::string& call) -> std::optional<SynchroMethods::GetCallAnswer> {
                if (!prefetch) return std::nullopt;
                return prefetch->answerFor(call);
            });
    }
    if (g_initialDownloadComplete.load()) m_lastRefreshedGettingDate = ns::Date::now();
    synchroActivating(false, "2.a Getting Data");
    return result;
}

// ---- The next page ahead ----------------------------------------------------------------------------------------

bool SynchroDB::nextPreparationStartsWith(const std::string& tbname) {
    // On copies: what the end of this phase and the next preparation will do to the lists and the count.
    PacketsDictionary packets = getPacketsMutableDictionary();
    std::uint64_t loops = m_totalMainPacketGetLoops;
    const std::uint64_t maxLoops = maxMainPacketGetLoops();
    if (!advanceCycleState(loops, packets[SYNC_GET_PENDING_PACKET], maxLoops)) return false;
    if (!g_initialDownloadComplete.load()) {
        // The check at the next preparation finds the download pending again (this page writes no status row);
        // found complete, it would change the lists.
        if (!m_initialDownloadPendingTable) return false;
        packets[SYNC_GET_PENDING_PACKET] = {*m_initialDownloadPendingTable};
    }
    const std::vector<std::string> tables = chooseGetTables(packets, loops, maxLoops);
    return !tables.empty() && tables.front() == tbname;
}

void SynchroDB::prefetchNextPage(const SynchroStatus& call, const SynchroStatusArray& statements) {
    // Only a full page says that more is waiting.
    if (valuehelpers::integerOrZero(call.total_statements()) < SynchroMethods::synchroGetStatementsLimit()) return;
    const SynchroStatus* last = nullptr;
    for (const SynchroStatusPtr& statement : statements) {
        const std::optional<std::string>& table = statement->tableStatement();
        if (table && *table == kStatusTable) return;
        if (!isEmptyString(statement->sqlStatement())) last = statement.get();
    }
    if (!last || !call.procedureTransfer()) return;
    const std::string tbname = call.tbname().stringValue();
    if (!nextPreparationStartsWith(tbname)) return;
    // The call as the next preparation writes it: this one with the progress the apply leaves (the last executed
    // statement's log id and date).
    std::optional<std::string> text = SynchroMethods::callWithProgressOf(*call.procedureTransfer(), call, *last);
    if (!text) return;

    auto prefetch = std::make_shared<GetPrefetch>();
    prefetch->call = std::move(*text);
    std::string packet = call.packet().stringValue();
    std::string tipos = call.tipos().stringValue();
    {
        std::lock_guard lock(m_prefetchMutex);
        m_getPrefetch = prefetch;
    }
    // A stop from here on drops it; one asked for before is seen now.
    if (isStopping()) {
        dropGetPrefetch();
        return;
    }
    // A thread of its own: the request never waits behind other work, nor another page's request behind it.
    ns::DispatchQueue::createSerial("SynchroDB.nextPage")
        ->async([prefetch, packet = std::move(packet), tbname, tipos = std::move(tipos)] {
            SynchroMethods::GetCallAnswer answer =
                SynchroMethods::defaultMethods().answerGetCall(prefetch->call, packet, tbname, tipos);
            {
                std::lock_guard lock(prefetch->mutex);
                prefetch->answer = std::move(answer);
            }
            prefetch->answered.notify_all();
        });
}

std::shared_ptr<SynchroDB::GetPrefetch> SynchroDB::takeGetPrefetch() {
    std::lock_guard lock(m_prefetchMutex);
    return std::exchange(m_getPrefetch, nullptr);
}

// ---- Fetched statements ------------------------------------------------------------------------------------------

SynchroDB::PacketOutcome SynchroDB::applyFetchedPacket(SynchroStatus& call, const SynchroStatusArray& statements,
                                                       std::size_t& next, NEBDbConnection& connection) {
    if (isStopping()) return next < statements.size() ? PacketOutcome::stopped : PacketOutcome::applied;
    const ns::Value lastdate = call.lastdate();
    const ns::Value lastid = call.lastid();
    const ns::Value count = call.statements();
    const std::size_t tablesBefore = call.tablesMutableArray().size();

    std::string errorText;
    bool begun = false;
    try {
        begun = connection.beginTransaction().boolValue();
    } catch (const std::exception& e) {
        errorText = "Begin Main Transaction Error: " + reasonOf(e);
    }

    // The initial download leaves alone the rows the device changed and has not sent yet.
    std::optional<UnsentRows> unsent;
    if (call.tbname().stringValue() == SynchroStatus::kLogInitial) unsent.emplace(connection, begun);

    bool succeeded = true;
    bool executed = false;
    while (next < statements.size() && !isStopping()) {
        const SynchroStatusPtr& statement = statements[next++];
        if (isEmptyString(statement->sqlStatement())) continue;
        call.setLastdate(statement->lastdate());
        call.setLastid(statement->lastid());
        call.setStatements(ns::Value(valuehelpers::integerOrZero(call.statements()) + 1));
        const std::string& text = *statement->sqlStatement();
        const std::optional<std::string>& table = statement->tableStatement();
        std::optional<ns::Array> kept;
        bool leftAlone = false;
        try {
            std::string failure;
            if (unsent && table) kept = unsent->rowsOf(*table, failure);
            if (!failure.empty()) logSynchroActivity(">Unsent changes of table " + *table + " unread: " + failure);
            if (kept) connection.execute(kKeepUnsent);
        } catch (const std::exception& e) {
            errorText = "Executing Error for Statement << " + text + " >>.: " + reasonOf(e);
            succeeded = false;
            break;
        }
        std::optional<ns::Exception> exception;
        if (!executeSQL(text, &connection, false, &exception)) {
            if (exception) errorText = "Executing Error for Statement << " + text + " >>.: " + exception->reason();
            succeeded = false;
        } else if (kept) {
            try {
                std::string failure;
                leftAlone = unsent->rowsOf(*table, failure) != kept;
                if (leftAlone) connection.execute(kUndoUnsent);
                connection.execute(kEndUnsent);
            } catch (const std::exception& e) {
                errorText = "Executing Error for Statement << " + text + " >>.: " + reasonOf(e);
                succeeded = false;
            }
        }
        if (!succeeded) {
            // Without a transaction of the call's, the savepoint is the transaction: ended here.
            if (kept && !begun) {
                try {
                    connection.execute(kUndoUnsent);
                    connection.execute(kEndUnsent);
                } catch (const std::exception&) {
                }
            }
            break;
        }
        executed = true;
        if (leftAlone) {
            // The device's change goes to the server as it is; the row's page counts as applied.
            logSynchroActivity(">Left alone for its unsent changes: table " + *table + ", log id " +
                               std::to_string(valuehelpers::integerOrZero(statement->lastid())));
            continue;
        }
        std::vector<std::string>& tables = call.tablesMutableArray();
        if (table && !table->empty() && std::find(tables.begin(), tables.end(), *table) == tables.end())
            tables.push_back(*table);
        doSomethingAfterGetting(call, &connection, text);
    }
    if (succeeded && executed) {
        std::optional<ns::Exception> exception;
        succeeded = updateSynchroStatus(call, &connection, false, &exception);
        if (!succeeded && exception) errorText = "Updating table <<synchro_status>> error: " + exception->reason();
    }
    if (begun) finishTransaction(connection, succeeded, errorText, "End Main Transaction Error: ");

    if (!succeeded) {
        // Nothing of the call's statements stayed: its progress is what it was, and it is fetched again.
        call.setLastdate(lastdate);
        call.setLastid(lastid);
        call.setStatements(count);
        call.tablesMutableArray().resize(tablesBefore);
        recordGetFailure(call, &connection, errorText);
        return PacketOutcome::failed;
    }
    return next < statements.size() ? PacketOutcome::stopped : PacketOutcome::applied;
}

void SynchroDB::recordGetFailure(SynchroStatus& status, NEBDbConnection* connection, const std::string& errorText) {
    // The stored row keeps its last committed progress and records the failure.
    status.setSaved(std::nullopt);
    try {
        SynchroStatusPtr stored = SynchroStatus::getLastSynchroStatusForPacket(
            status.packet().stringValue(), status.tbname().stringValue(), status.tipos().stringValue(), connection);
        if (stored) {
            stored->setStatus(ns::Value(-1));
            stored->setError_text(ns::Value(errorText));
            updateSynchroStatus(*stored, connection, true);
        }
    } catch (const std::exception& e) {
        logSynchroActivity(">Updating Error: " + reasonOf(e));
    }
}

// One fetched statement with its status, on its own.

bool SynchroDB::executeSQL(const std::string& statement, NEBDbConnection* connection, SynchroStatus& status,
                           NEBDbConnection* statusConnection) {
    if (!connection || !statusConnection) return false;
    std::string errorText;
    bool begun = false;
    try {
        begun = connection->beginTransaction().boolValue();
    } catch (const std::exception& e) {
        errorText = "Begin Main Transaction Error: " + reasonOf(e);
    }

    std::optional<ns::Exception> exception;
    bool succeeded = executeSQL(statement, connection, false, &exception);
    if (!succeeded && exception)
        errorText = "Executing Error for Statement << " + statement + " >>.: " + exception->reason();

    const bool separateFile = connection->getDatasourceFile() != statusConnection->getDatasourceFile();
    bool secondBegun = false;
    if (succeeded) {
        if (separateFile) {
            try {
                secondBegun = statusConnection->beginTransaction().boolValue();
            } catch (const std::exception& e) {
                errorText = "Begin Second Transaction error: " + reasonOf(e);
            }
        }
        succeeded = updateSynchroStatus(status, statusConnection, false, &exception);
        if (!succeeded && exception) errorText = "Updating table <<synchro_status>> error: " + exception->reason();
    }

    // The statement and the progress it makes commit together, or neither does.
    if (begun) finishTransaction(*connection, succeeded, errorText, "End Main Transaction Error: ");
    if (secondBegun) finishTransaction(*statusConnection, succeeded, errorText, "End Second Transaction Error: ");
    if (!succeeded) recordGetFailure(status, connection, errorText);
    return succeeded;
}
