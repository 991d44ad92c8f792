// The GET phase: choosing the tables to fetch (main packet, pending tables, refresh packet, initial download),
// calling the server's procedures, and running each call's fetched statements in one transaction together with the
// update of its synchro_status row (a first download brings thousands: a commit each, with its flush to disk,
// would take minutes).
#include <algorithm>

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

}  // namespace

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
        SynchroStatusArray prepared = preparingGetStatementsArray();
        m_getData.insert(m_getData.end(), prepared.begin(), prepared.end());
    }
    if (m_getData.empty()) {
        // A refresh packet that gave nothing to fetch (an empty list) still ends the cycle: otherwise the count
        // would stay at its end and the main packet would never be fetched again.
        if (m_getPacketChosen && !isStopping() &&
            m_totalMainPacketGetLoops ==
                static_cast<std::uint64_t>(std::max<std::int64_t>(0, SyncMaxMainPacketGetLoops.load())))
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
        if (!statements.empty()) outcome = applyFetchedPacket(*call, statements, next, *connection);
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
    const auto maxLoops = static_cast<std::uint64_t>(std::max<std::int64_t>(0, SyncMaxMainPacketGetLoops.load()));
    std::uint64_t& loops = m_totalMainPacketGetLoops;
    if (loops > maxLoops) return;
    if (loops == maxLoops) {
        // The cycle is over: the next one starts after the refresh interval.
        loops = 0;
        pending.clear();
        return;
    }
    ++loops;
    if (pending.empty() && loops < maxLoops)
        loops = maxLoops;
    else if (!pending.empty() && loops == maxLoops)
        pending.clear();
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

SynchroStatusArray SynchroDB::preparingGetStatementsArray() {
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
    const auto maxLoops = static_cast<std::uint64_t>(std::max<std::int64_t>(0, SyncMaxMainPacketGetLoops.load()));
    std::uint64_t& loops = m_totalMainPacketGetLoops;
    auto pendingEntry = packets.find(SYNC_GET_PENDING_PACKET);
    m_getPacketChosen = true;
    std::vector<std::string> tables;
    if (pendingEntry != packets.end() && !pendingEntry->second.empty() && loops < maxLoops) {
        tables = pendingEntry->second;
    } else if (loops == maxLoops) {
        tables = packets[SYNC_GET_REFRESH_PACKET];
        packets[SYNC_GET_PENDING_PACKET] = {};
    } else {
        tables = packets[SYNC_GET_MAIN_PACKET];
        if (!tables.empty()) packets[SYNC_GET_PENDING_PACKET] = tables;
        if (loops > maxLoops) loops = 0;
    }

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
        result = SynchroMethods::defaultMethods().callGetProceduresForSynchroStatusArray(result, logComments);
    }
    if (g_initialDownloadComplete.load()) m_lastRefreshedGettingDate = ns::Date::now();
    synchroActivating(false, "2.a Getting Data");
    return result;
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

    bool succeeded = true;
    bool executed = false;
    while (next < statements.size() && !isStopping()) {
        const SynchroStatusPtr& statement = statements[next++];
        if (isEmptyString(statement->sqlStatement())) continue;
        call.setLastdate(statement->lastdate());
        call.setLastid(statement->lastid());
        call.setStatements(ns::Value(valuehelpers::integerOrZero(call.statements()) + 1));
        const std::string& text = *statement->sqlStatement();
        std::optional<ns::Exception> exception;
        if (!executeSQL(text, &connection, false, &exception)) {
            if (exception) errorText = "Executing Error for Statement << " + text + " >>.: " + exception->reason();
            succeeded = false;
            break;
        }
        executed = true;
        const std::optional<std::string>& table = statement->tableStatement();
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
