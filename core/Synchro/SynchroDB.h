// SynchroDB: the synchroniser, which keeps the local database in step with the central server in the background.
//
// One shared instance per process. A repeating timer (SyncTimeInternal, 2 seconds) dispatches a pass to the global
// queue; a pass runs the send phase, which turns the change-log rows of the packets of "SEND" and "SEND2"
// (SynchroSettings) into server statements and sends them, and then the GET phase, which fetches the server's
// changes table by table and runs them locally, each statement in its own transaction together with the update of
// its synchro_status row. Passes run only when the delegate allows them (SynchroMethodsDelegate) and nothing else
// needs the database.
//
// ---- Stop and resume --------------------------------------------------------------------------------------------
// An ordinary database connection sets isStopping before it opens and waits while isExecuting (the synchroniser
// holds its own connection); it clears isStopping when it closes. The phases look at isStopping at fixed points
// (between packets while reading, between fetched statements, before each step), give their connection back and
// keep their queues, so the next pass continues where they ended: a pass cut short in the send phase resumes with
// the send phase and then GET; one cut short in GET skips the send phase and resumes GET. The sending step instead
// waits, after each request, until the stop is lifted and then records the answer. Protected data becoming
// unavailable stops the synchroniser and drops its timer; becoming available starts the timer again (passes run
// again once the next ordinary connection has closed and lifted the stop).
//
// ---- The next page while one is applied ------------------------------------------------------------------------
// A GET call answers at most "StatementsLimit"/"GET" statements; a full page means more are waiting, and the next
// pass asks for the page after it, with the progress that the apply of this one writes. That progress is the last
// applied statement's log id and date, known from the answer before it is applied: when the next pass's first call
// is sure to be that page's (the last call of this pass, a full page, the cycle going on at once with the same table
// first, no statement of the page writing synchro_status), its request goes out while this page is applied, on a
// thread of its own. The next GET phase takes that answer for its first call only when the call it makes has
// exactly the text that was sent; anything else drops it: an apply that fails or is stopped, an answer that failed,
// a stop asked for, a request of the send phase, a pass that does not run, a GET phase that starts without using
// it. A dropped answer is never applied, and an answer is used once at most.
//
// ---- The first download and the device's own changes ------------------------------------------------------------
// The store works while the first download ("log_initial") comes in, page after page, in passes that skip the send
// phase. A page brings the server's rows as they were when it was asked for, so a row the employee changed since
// the set-up and whose change has not gone yet (a change-log row of its key with log_transfer other than 1, of a
// class the "SEND" packets send) is older on the page than on the device: the download leaves it alone. A fetched
// statement that writes such a table runs inside a savepoint, and when it changed any of those rows (the table's
// rows with unsent changes, read before and after it, differ) it is undone; its progress still counts, and neither
// its table nor the after-statement hook hear of it. The change goes out at the send phase's next reading, and the
// server then holds what the device holds. Other GET calls run their statements as they come.
//
// ---- What a change-log row goes through ---------------------------------------------------------------------------
// Per direction, log_transfer (log_transfer2 for SEND2) goes 0 -> -1 (read into a packet, answer pending) -> 1 (the
// server applied the packet) or back to 0. Rows are marked 1 only after the server answered success for their
// packet; every failure (marking, building, sending, reading the answer, recording) leaves them at -1 or 0, and
// both are read and sent again. A packet whose answer cannot be recorded (no connection, a failing statement) stays
// at the head of the queue and is recorded by a later attempt or pass, never sent twice by this process; rows left
// at -1 by a process that ended between marking and recording are sent again by the next one. The server applies a
// packet in one transaction and skips guarded inserts whose key exists, so a packet sent again changes nothing.
//
// The follow-ups that the delegate asks for after a table's rows were accepted (SynchroMethodsDelegate) are kept in
// the local table synchro_followup, written in the transaction that marks the rows sent and deleted in the one that
// records the service's success for the follow-up. A follow-up the service did not answer (down, refusing, failing)
// stays there and is queued again at each reading of the change log, also by a later process.
//
// ---- Threads ------------------------------------------------------------------------------------------------------
// Every public operation is safe from any thread. The flags (isStopping, isExecuting, activeAction,
// activeActionBeforeStopping) are guarded by one lock; the registered module names, the delegate and the timer by
// locks of their own. One pass at a time: a pass that finds another one running (or a phase active) ends at once,
// and the phases' own state (queues, working dictionaries, stage flags, GET cycle) is touched only by the thread
// running the pass. Waits block on condition variables against ns::Clock; nothing busy-polls. Notifications and the
// network activity indicator go through the main queue.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Synchro/SynchroMethods.h"
#include "Synchro/SynchroStatus.h"
#include "ns/Date.h"
#include "ns/Exception.h"
#include "ns/NotificationCenter.h"
#include "ns/Object.h"
#include "ns/Value.h"

class NEBDbConnection;
class NEBOrmClass;
class NEBOrmModel;
class SynchroMethodsDelegate;

namespace ns {
class Timer;
}

class SynchroDB : public ns::Object {
public:
    using PacketsDictionary = SynchroMethods::PacketsDictionary;

    // Texts of activeAction and activeActionBeforeStopping.
    static constexpr const char* kActionSend = "SEND";
    static constexpr const char* kActionGet = "GET";
    // The tableStatement of a SEND packet status.
    static constexpr const char* kPacketTableStatement = "LOG";
    // How often, and how far apart on ns::Clock, the recording of a sent packet tries to obtain the connection or
    // to write the result before it leaves the packet to the next pass. (With a test's manual clock a pause lasts
    // until the clock is advanced.)
    static constexpr int kRecordAttempts = 5;
    static constexpr double kRecordRetryPauseSeconds = 0.2;

    // The one instance, created on first use (also under concurrent first use) and never destroyed. Creation
    // observes the registry and protected-data notifications and loads the process-wide values from the settings.
    // With the developer switch DEBUG_DISABLE_SYNCHRO on, the instance is inert: it keeps the stop flags that
    // database connections use but never starts a timer or runs a pass. Thread-safe.
    static const std::shared_ptr<SynchroDB>& sharedSynchroDB();
    // Tests: makes `synchro` the shared instance.
    static void setSharedSynchroDBForTesting(std::shared_ptr<SynchroDB> synchro);
    // Tests: drops the shared instance, as a new process has none: its timer is invalidated and a dispatched pass
    // is waited for (up to 30 seconds). The next sharedSynchroDB() makes a new one. Nothing when none was made.
    static void forgetSharedForTesting();
    // Tests: forget what the process learnt once (the initial download found complete, its pending notice posted),
    // as a new process would.
    static void resetProcessStateForTesting();
    // Tests: YES while a pass dispatched by the timer has not ended (it may not have started yet).
    bool isPassDispatchedForTesting() const { return m_passDispatched; }
    // A synchroniser of its own, set up like the shared one (tests, and subclasses that replace the request or the
    // connection). Ordinary database connections stop only the shared instance.
    template <class T = SynchroDB>
    static std::shared_ptr<T> create() {
        std::shared_ptr<T> synchro(new T());
        static_cast<SynchroDB*>(synchro.get())->setUp();
        return synchro;
    }

    ~SynchroDB() override;
    SynchroDB(const SynchroDB&) = delete;
    SynchroDB& operator=(const SynchroDB&) = delete;

    // Whether DEBUG_DISABLE_SYNCHRO made this instance inert.
    bool isDisabled() const { return m_disabled; }

    // The delegate the application hands over at start-up, held strongly; null when none. Thread-safe.
    std::shared_ptr<SynchroMethodsDelegate> synchroDelegate() const;
    void setSynchroDelegate(std::shared_ptr<SynchroMethodsDelegate> delegate);

    // ---- The cycle ----

    // Schedules the repeating pass timer on the calling thread's run loop (the application calls it on the main
    // thread), unless a valid timer exists. Nothing on an inert instance.
    void runSynchronizerUsingTimer();
    // The pass timer; null when none was scheduled or it was dropped.
    std::shared_ptr<ns::Timer> synchroTimer() const;
    // The timer's action: dispatches one pass to the global queue, unless a pass dispatched earlier has not ended.
    void runSynchronizerInBackground();
    // A pass at once, for a change someone waits for (the end of a shift): the next send phase reads the change
    // log again even when the last reading is younger than SyncSendRefreshInterval, that pass runs its send phase
    // even while a GET cycle would skip it, and it is dispatched now; when one is running, another follows as soon
    // as it ends (rather than on the next tick). The timer's rhythm is unchanged. Nothing on an inert instance.
    // Thread-safe.
    void runSynchronizerNow();
    // One pass, on the calling thread: nothing when another pass is running, when shouldRunSynchronizer() or
    // shouldContinueWithNewAction() is NO, or on an inert instance; otherwise the send phase (skipped when the
    // previous pass was cut short in GET) and then the GET phase (skipped when this pass's send phase was cut
    // short). Blocks on the network and the database; never raises.
    void runSynchronizer();
    // The delegate's shouldBeEnabledSynchroDB when it answers, else SynchroMethods::shouldEnableSynchro() (NO).
    bool shouldRunSynchronizer();
    // NO while isStopping; otherwise YES exactly when no phase is active.
    bool shouldContinueWithNewAction() const;

    // ---- Flags (thread-safe) ----

    bool isStopping() const;
    // The stop protocol's entry: stores the flag; stopping while a phase is active makes that phase the one the
    // next pass resumes with (activeActionBeforeStopping). Clearing it wakes the waits of the sending step.
    void setIsStopping(bool stopping);
    // YES from a successful connectToDatabase() until disconnectFromDatabase().
    bool isExecuting() const;
    // Clearing the flag wakes every thread in waitWhileExecuting().
    void setIsExecuting(bool executing);
    // Blocks until isExecuting() answers NO; returns at once when it already does. No time limit: a pass gives its
    // connection back soon after it sees isStopping().
    void waitWhileExecuting() const;
    // Blocks until isStopping() answers NO; returns at once when it already does.
    void waitWhileStopping() const;
    // "SEND" or "GET" while that phase runs, else empty. Setting a phase clears activeActionBeforeStopping.
    std::string activeAction() const;
    void setActiveAction(const std::string& action);
    // The phase the next pass runs first ("SEND" or "GET"), or empty for the ordinary order.
    std::string activeActionBeforeStopping() const;
    void setActiveActionBeforeStopping(const std::string& action);

    // ---- The synchroniser's connection and statements ----

    // The synchronisation connection (AppDBConnection::synchroConnectionWithError), or null: while stopping, while
    // another step holds one, or when the holder gives none (logged with the error's domain). Sets isExecuting.
    // Inside a pass (or a phase called directly) the steps share one connection whatever the holder's mode: in
    // per-use mode the first step's connection is kept, parked between steps (NEBDbConnection::park, so ordinary
    // connections open meanwhile without waiting), and closed when the pass ends; a step after an ordinary
    // connection took the handle over opens it anew.
    virtual std::shared_ptr<NEBDbConnection> connectToDatabase();
    // Gives the connection back (a failing close is logged; the pass's kept connection is parked instead) and
    // clears isExecuting. Null is accepted.
    void disconnectFromDatabase(const std::shared_ptr<NEBDbConnection>& connection);
    // While one lives (they nest: a pass and the phases it calls), the steps share the pass's connection (see
    // connectToDatabase); the outermost one closes it. The pass and each phase make their own; a caller that runs
    // phases directly may hold one around them to make them one pass. Only on the thread that runs the phases.
    class PassConnectionScope {
    public:
        explicit PassConnectionScope(SynchroDB& synchro);
        ~PassConnectionScope();
        PassConnectionScope(const PassConnectionScope&) = delete;
        PassConnectionScope& operator=(const PassConnectionScope&) = delete;

    private:
        SynchroDB& m_synchro;
    };
    // Runs the SQL on the connection, inside its own transaction with autoCommit. Answers NO without a connection
    // or when a step raises (rolled back when begun; the exception handed out through `exception`, which is reset
    // first). Never raises.
    bool executeSQL(std::string_view sql, NEBDbConnection* connection, bool autoCommit,
                    std::optional<ns::Exception>* exception = nullptr);
    // Saves the status (without a change-log row) on the connection, like executeSQL.
    bool updateSynchroStatus(SynchroStatus& status, NEBDbConnection* connection, bool autoCommit,
                             std::optional<ns::Exception>* exception = nullptr);

    // ---- Registered modules and notifications ----

    // The observer of SYNC_ADD_NOTIF_CENTER (adds the module name of the object once), SYNC_REMOVE_NOTIF_CENTER
    // (removes every occurrence), protected data becoming unavailable (stops, drops the timer) and becoming
    // available (runSynchronizerUsingTimer). A registry notification without a text object changes nothing.
    void synchroNotificationCenter(const ns::Notification& notification);
    // The registered module names, in registration order. Thread-safe.
    std::vector<std::string> synchroNotificationMutableArray() const;
    // Dispatches to the main queue the posting of SYNC_POST_NOTIF for a finished status whose packet (else whose
    // table name) is registered, with that name as object and {"synchroStatus": status}; nothing otherwise.
    void postSynchroNotificationForSynchroStatus(const SynchroStatusPtr& status);
    // Logs the start or end of a step and shows or hides the network activity indicator (on the main queue).
    void synchroActivating(bool activating, std::string_view comments);
    // Writes "[[SYNCHRO]] <text>" to the log when the developer switch ENABLE_SYNCHRO_LOG is on.
    void logSynchroActivity(std::string_view text) const;
    // YES for none and for text that is blank.
    static bool isEmptyString(const std::optional<std::string>& text);

    // ---- The delegate's operations, or the defaults of SynchroMethods::defaultMethods() ----

    SynchroStatusArray synchroStatusGetArrayForTbname(const std::string& tbname, NEBDbConnection* connection);
    void doSomethingAfterGetting(SynchroStatus& status, NEBDbConnection* connection, const std::string& statement);
    void doSomethingAfterFinishGetting(SynchroStatus& status);
    SynchroStatusArray synchroStatusSendArrayAfterSending(SynchroStatus& status, NEBDbConnection* connection);

    // ---- Send phase (run by the pass; callable directly from the thread that would run the pass) ----

    // The phase: reads and builds when due, then sends the queue packet by packet, recording each answer. Packets
    // that make no request (nothing to send, sent before, their service failed in this phase) are recorded together,
    // in one transaction, before the next request or at the end of the phase.
    void sendingData();
    // The queue of packet statuses; runs the reading and building stages when they are due.
    SynchroStatusArray sendDataMutableArray();
    // The reading stage: answers `queue` with the packets read appended.
    SynchroStatusArray preparingSendData(SynchroStatusArray queue);
    // The packets of one direction read from a working dictionary (each packet read is removed from it); every
    // table's rows are marked in flight (-1) with one range update.
    SynchroStatusArray getSendSynchroStatusPacketArrayFromModelsDictionary(PacketsDictionary& models,
                                                                           const std::string& direction,
                                                                           NEBDbConnection& connection);
    // The unsent change-log rows of a log class for a direction (rows at 0 and at -1), oldest first, at most
    // `limit` (the SEND2 read of a class that sends updates as delete and insert has no limit). Raises the
    // connection's exceptions.
    std::vector<std::shared_ptr<NEBOrmModel>> getTransferDataForLogClass(const NEBOrmClass* logClass,
                                                                         const std::string& direction,
                                                                         NEBDbConnection& connection,
                                                                         std::int64_t limit);
    // Deletes sent change-log rows older than SyncLogTablesEmptyDaysAfter days from the SEND packets' tables, once
    // per process.
    void emptyLogTablesWithConnection(NEBDbConnection& connection);
    // The building stage: fills each packet's sqlStatement and procedureTransfer; answers the queue. Rows whose
    // statement is not well-formed UTF-8 (no JSON form) are left out with every other statement of their log_id,
    // noted in the table's unsendableLogIds and reported in its error_text; the rest of the packet goes.
    SynchroStatusArray preparingSendStatements(SynchroStatusArray queue);

    // What the send phase holds (for the status screens and tests). Thread-safe: waits while a pass runs.
    struct SendPhaseState {
        std::size_t queuedPackets{0};
        bool shouldPrepareSendingData{false};
        bool shouldPrepareSendingStatements{false};
        bool shouldSendStatements{false};
        bool sendDataAreRefreshed{false};
        std::optional<ns::Date> sendDataRefreshedLastDate;
    };
    SendPhaseState sendPhaseState() const;

    // ---- GET phase ----

    // The phase: prepares the GET calls when due, then runs each call's fetched statements in one transaction
    // together with the call's progress (a stop asked for meanwhile commits what ran, and the rest waits). While
    // the last call's full page is applied, the next page may be asked for ahead (see the file comment).
    void gettingData();
    // The GET statuses of the chosen packet after their server calls; empty when stopping, without a connection
    // or when nothing is to be fetched. The first call takes the answer asked for ahead when it is that call's.
    SynchroStatusArray preparingGetStatementsArray();
    // Runs one fetched statement on `connection` and saves `status` on `statusConnection` in the same transaction
    // (a second transaction when the two connections are on different files): both commit or neither. On failure
    // the stored row of the status gets status -1 and the error text. Answers whether all succeeded; never raises.
    bool executeSQL(const std::string& statement, NEBDbConnection* connection, SynchroStatus& status,
                    NEBDbConnection* statusConnection);
    // Every "(id" outside literals replaced by "(rowid" (SynchroMethods::replacementsForGetSQLFromStatement).
    static std::string replacementsForGetSQL(std::string_view text);

    // What the GET phase holds. Thread-safe: waits while a pass runs.
    struct GetPhaseState {
        std::size_t queuedStatuses{0};
        std::size_t queuedStatements{0};  // statements still to run, over the queued statuses
        std::uint64_t totalMainPacketGetLoops{0};
        std::optional<ns::Date> lastRefreshedGettingDate;
        PacketsDictionary packets;  // "mainPacket", "refreshPacket" and, while one is worked, "pendingPacket"
    };
    GetPhaseState getPhaseState() const;

    // ---- Send statement texts (read only their arguments, the record classes and the session codes) ----

    // The server statement of one change-log row (a record of a log class, whose parent is the record class):
    //   INSERT  "IF NOT EXISTS (select 1 from <table> where k1 = 'v1' and k2 = 'v2')\n" then the insert of the
    //           row's columns (less the model-only, log-only and insert-excluded ones); the key values are quoted
    //           with their quotes doubled like every other literal;
    //   UPDATE  the update of the row's columns less those and the key and update-excluded columns, by key;
    //           "[[NULL]]" sets NULL; none when only excluded columns changed;
    //   DELETE  the delete by key;
    // any other action: none. Columns without value are left out. The text is rewritten by
    // replacementsForSendSQL(). Raises NEBSqlException for a value that SQL cannot hold (a dictionary, NaN).
    static std::optional<std::string> prepareSendStatementFromLogModel(const NEBOrmModel& row,
                                                                       std::string_view syncAction);
    // The call of a server procedure named in a SEND packet: "exec dbo.<name> @version_<version name> =
    // N'<app version>',@dbversion = N'<db version>',@iuser = N'<user>',@store = N'<store>',@pda = N'<device>'";
    // missing codes are empty text; every value has its quotes doubled. None for a blank name.
    static std::optional<std::string> prepareProcedure(std::string_view name);
    // The statement text for the server, with every value literal the builders wrote made a Unicode literal
    // ('x' -> N'x') and every binary literal x'hex' made convert(varbinary(max),'hex'). Works on literals
    // only: text inside a literal is never changed, whatever it holds. A backslash directly followed by a line
    // break, which the server would read as a line continuation, ends its literal and the text goes on in the next
    // ('a\' + N'<line break>b'), so the server stores what was typed.
    static std::string replacementsForSendSQL(std::string_view sql);

protected:
    SynchroDB();
    // Observes the notifications and loads the settings; called once by create() and sharedSynchroDB().
    void setUp();
    // The one request of the send phase (JSON::synchroJSONQuery): a dictionary with "status", "errorCode",
    // "errorText" and "results". Replaceable by subclasses (tests); a raise is taken as status -100.
    virtual ns::Value synchroJSONQuery(const std::string& sql, const std::string& kind, const std::string& urlType);

private:
    // The kept connection with its turn taken back (opened anew when it was taken over); null when none is kept.
    std::shared_ptr<NEBDbConnection> takePassConnection();

    // Send phase internals.
    ns::Value sendRequest(const std::string& sql, const std::string& direction);
    // Records the outcome of the first `count` packets of the send queue in one transaction, and takes them off
    // the queue; false (they stay at its head) when that cannot be done in this pass.
    bool recordSentPackets(std::size_t count);
    bool recordPacketsOnConnection(const SynchroStatusArray& packets, NEBDbConnection& connection,
                                   SynchroStatusArray& announce, SynchroStatusArray& followUps);
    void writePacketRecord(SynchroStatus& packet, NEBDbConnection& connection, SynchroStatusArray& announce,
                           SynchroStatusArray& followUps);
    bool waitBeforeNextAttempt();
    PacketsDictionary& sendModelsMutableDictionary();
    PacketsDictionary& send2ModelsMutableDictionary();
    // GET phase internals.
    PacketsDictionary& getPacketsMutableDictionary();
    void checkInitialDownload(NEBDbConnection& connection);
    // Counts a finished pass over the chosen GET packet and decides what the next pass fetches.
    void advanceGetCycle();
    // The next page of a call, asked for while the current page is applied (see the file comment).
    struct GetPrefetch;
    // Asks for the next page of `call` (whose fetched statements are about to be applied from the first) when the
    // next GET phase is sure to ask for it first; otherwise nothing.
    void prefetchNextPage(const SynchroStatus& call, const SynchroStatusArray& statements);
    // Whether the next preparation, after this phase ends as it goes, starts with a call for `tbname`: the cycle goes
    // on at once and the packet it chooses has that table first.
    bool nextPreparationStartsWith(const std::string& tbname);
    // The next page asked for, taken out (null when none); dropping it leaves its answer unused.
    std::shared_ptr<GetPrefetch> takeGetPrefetch();
    void dropGetPrefetch() { takeGetPrefetch(); }
    // The preparation, with the answer asked for ahead (may be null) for its first call.
    SynchroStatusArray preparingGetStatementsArray(const std::shared_ptr<GetPrefetch>& prefetch);
    // Runs the call's fetched statements from `next` on, in one transaction with the save of the call's progress.
    // A failing statement rolls the whole transaction back: the call's progress is put back as it was, its stored
    // row gets status -1 and the error text, and the next pass fetches the same statements again. A stop asked for
    // between two statements commits those that ran; `next` then tells where the rest begins.
    // The first download's statements leave alone the rows with unsent changes (see the file comment).
    enum class PacketOutcome { applied, stopped, failed };
    PacketOutcome applyFetchedPacket(SynchroStatus& call, const SynchroStatusArray& statements, std::size_t& next,
                                     NEBDbConnection& connection);
    // Marks the stored row of a GET status as failed (status -1, the error text), with auto-commit.
    void recordGetFailure(SynchroStatus& status, NEBDbConnection* connection, const std::string& errorText);
    // Reads the developer log switches once per phase (reading the settings at every statement would cost more
    // than the statement).
    void refreshLogSwitches();

    bool m_disabled{false};

    // The flags and their waits.
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_stateChanged;
    bool m_isStopping{false};
    bool m_isExecuting{false};
    std::string m_activeAction;
    std::string m_activeActionBeforeStopping;

    mutable std::mutex m_delegateMutex;
    std::shared_ptr<SynchroMethodsDelegate> m_delegate;

    mutable std::mutex m_timerMutex;
    std::shared_ptr<ns::Timer> m_timer;
    std::atomic<bool> m_passDispatched{false};
    // runSynchronizerNow: a pass is wanted after the one dispatched, and the next send phase reads the log again.
    std::atomic<bool> m_passRequested{false};
    std::atomic<bool> m_sendRefreshRequested{false};

    mutable std::mutex m_registryMutex;
    std::vector<std::string> m_registeredModules;
    ns::ObserverScope m_observers;

    // One pass at a time; the phases' state below belongs to the thread that holds it. Recursive so that a pass
    // (which holds it) can call the phases, which take it too when called directly.
    mutable std::recursive_mutex m_passMutex;

    // The pass's kept connection (per-use mode) and how many scopes use it.
    std::mutex m_passConnectionMutex;
    std::shared_ptr<NEBDbConnection> m_passConnection;
    int m_passConnectionScopes{0};

    std::atomic<bool> m_logSynchro{false};
    std::atomic<bool> m_logNebDb{false};

    // Send phase.
    SynchroStatusArray m_sendData;
    PacketsDictionary m_sendModels;
    PacketsDictionary m_send2Models;
    bool m_shouldPrepareSendingData{false};
    bool m_shouldPrepareSendingStatements{false};
    bool m_shouldSendStatements{false};
    bool m_sendDataAreRefreshed{false};
    std::optional<ns::Date> m_sendDataRefreshedLastDate;

    // GET phase.
    SynchroStatusArray m_getData;
    PacketsDictionary m_getPackets;
    std::uint64_t m_totalMainPacketGetLoops{0};
    std::optional<ns::Date> m_lastRefreshedGettingDate;
    bool m_getPacketChosen{false};  // the last preparation chose a packet (it had a connection and no stop)
    // The initial download's table when the last check found the download still pending, else none.
    std::optional<std::string> m_initialDownloadPendingTable;
    // The next page asked for ahead; dropped from any thread (a stop), hence its own lock.
    std::mutex m_prefetchMutex;
    std::shared_ptr<GetPrefetch> m_getPrefetch;
};
