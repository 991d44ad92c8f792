// SynchroMethods: the synchronisation settings, the post-synchronisation notification registry, and the
// overridable hooks through which the application supplies its own server procedures.
//
// ---- The settings list "SynchroSettings" ----------------------------------------------------------------------
// Read once per process through GlobalMethods::getSettingsDictionaryFromPlist (the "DEFAULT" section, each key
// replaced whole by the company section's value). Top-level keys, and what applies when they are missing:
//
//     "DataRefresh"      {"SEND": s, "GET": s}  seconds: age after which the send data is read again from the change
//                        log; pause between two GET cycles                                             30 and 30
//     "StatementsLimit"  {"SEND": n, "GET": n}  most change-log rows per packet; the GET call's @maxline 2000 and 2000
//     "OTHER"            {"LogTablesEmptyDaysAfter": days, "GetMainPacketLoops": n,
//                         "ProcedureVersionName": word}                                         90, 5 and "orvan"
//     "SEND", "SEND2"    packet name -> list of entries (record class names, and server procedures "spc_..."),
//                        plus the reserved keys "MasterModels" (list of record class names, each becoming a packet
//                        "MasterModels_<class>") and "PacketOrder" (packet names; "MasterModels" stands for all
//                        master-model packets in their list order)                                     no packets
//     "GET"              [main packet tables, refresh packet tables]                                  empty lists
//
// A "DataRefresh" or "OTHER" integer, and the SEND statement limit, replace their default only when above 0; a
// statement limit that is missing or below 1 gives 2000.
//
// ---- Hooks and the class value ---------------------------------------------------------------------------------
// The hooks are virtual member functions of an object that stands for the class: SynchroMethods::defaultMethods()
// is the class itself, and the application's procedure classes are subclasses, each with one instance that stands
// for it:
//
//     class SynchroGetProcedures : public SynchroMethods {
//     public:
//         static const SynchroGetProcedures& shared() { static const SynchroGetProcedures methods; return methods; }
//         std::string getProcedureTransferSyntaxForSynchroStatus(const SynchroStatus& status) const override {
//             return SynchroMethods::getProcedureTransferSyntaxForSynchroStatus(status) + ",@cash_register = N'1'";
//         }
//     };
//     auto statuses = SynchroGetProcedures::shared().getSynchroStatusProceduresArrayForTbname("log_agenda", c);
//
// Inside a hook, every other hook is called on the receiving object, so the subclass's override above takes effect
// in the default getSynchroStatusProceduresArrayForTbname() (virtual dispatch on `this`). The synchroniser calls
// the defaults on defaultMethods() whenever its delegate does not answer (SynchroMethodsDelegate.h).
//
// The settings, the limits, the registry and the other static operations are not hooks: they belong to the class
// alone and subclasses do not change them.
//
// ---- Threads ----------------------------------------------------------------------------------------------------
// Every operation may be called from any thread: the settings and the kept values are computed once under a lock,
// the process-wide values are atomics, and the hook objects hold no state (overrides must keep it that way or guard
// their own). The registry operations are meant for the screens' main thread; the hooks run on the synchroniser's
// background queue; the GET calls block the calling thread on the network.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ns/Date.h"
#include "ns/NotificationCenter.h"
#include "ns/Object.h"
#include "ns/Value.h"

class NEBDbConnection;
class NEBOrmModel;
class SynchroStatus;

// ---- Exported constants -----------------------------------------------------------------------------------------
// Directions (the "tipos" of a status): device changes to the main and to the second synchronisation service, and
// server changes to the device.
extern const char* const SYNC_ACTION_SEND;   // "SEND"
extern const char* const SYNC_ACTION_SEND2;  // "SEND2"
extern const char* const SYNC_ACTION_GET;    // "GET"
// Keys of the GET packet lists: item 0 and item 1 of the settings' "GET", and the synchroniser's working list.
extern const char* const SYNC_GET_MAIN_PACKET;     // "mainPacket"
extern const char* const SYNC_GET_PENDING_PACKET;  // "pendingPacket"
extern const char* const SYNC_GET_REFRESH_PACKET;  // "refreshPacket"
// The settings key of the master-model classes and the prefix of their packets' names.
extern const char* const sendMasterModelPacketKey;  // "MasterModels"
// The packet name of the follow-up procedure statuses that the application appends after a send.
extern const char* const SyncPostSendPACKET;  // "PostSend"
// Posted by the synchroniser on the main queue for a finished status whose packet or table is a registered module:
// object the module name, user info {"synchroStatus": the status}.
extern const char* const SYNC_POST_NOTIF;  // "postSynchroNotification"
// Posted (object: a module name) to register and unregister a module with the synchroniser.
extern const char* const SYNC_ADD_NOTIF_CENTER;     // "addNotifToSynchro"
extern const char* const SYNC_REMOVE_NOTIF_CENTER;  // "removeNotifFromSynchro"
// The user-info key of the status in SYNC_POST_NOTIF.
extern const char* const SYNC_POST_NOTIF_STATUS_KEY;  // "synchroStatus"
// SYNC_PENDING_INITIALIZATION_NOTIF and SYNC_COMPLETED_INITIALIZATION_NOTIF are exported by Globals.h;
// SYNC_GET_STATEMENT, SYNC_GET_LOGID and SYNC_GET_INS_DATE (the keys of a GET result row) by JSON.h.

// ---- Process-wide values ------------------------------------------------------------------------------------------
// Defaults below; the synchroniser's creation overwrites them from the settings (loadProcessWideSettings()).
extern std::atomic<double> SyncTimeInternal;                   // 2.0 seconds: the synchroniser's timer interval
extern std::atomic<std::int64_t> SyncSendRefreshInterval;      // 30 seconds: "DataRefresh"/"SEND"
extern std::atomic<std::int64_t> SyncGetRefreshInterval;       // 30 seconds: "DataRefresh"/"GET"
extern std::atomic<std::int64_t> SyncSendStatementsLimit;      // 2000: synchroSendStatementsLimit()
extern std::atomic<std::int64_t> SyncLogTablesEmptyDaysAfter;  // 90 days: "OTHER"/"LogTablesEmptyDaysAfter"
extern std::atomic<std::int64_t> SyncMaxMainPacketGetLoops;    // 5: "OTHER"/"GetMainPacketLoops"

class SynchroMethods {
public:
    // Packet name -> its entries in order (SEND and SEND2), or packet key -> its tables (GET).
    using PacketsDictionary = std::map<std::string, std::vector<std::string>>;
    using SynchroStatusArray = std::vector<std::shared_ptr<SynchroStatus>>;

    // The procedure version name when the settings give none.
    static constexpr const char* kDefaultProcedureVersionName = "orvan";
    // The statement limit when the settings give none (or one below 1).
    static constexpr std::int64_t kDefaultStatementsLimit = 2000;

    virtual ~SynchroMethods() = default;

    // The object that stands for SynchroMethods itself: its hooks are the defaults. Created on first use
    // (thread-safe) and never destroyed.
    static const SynchroMethods& defaultMethods();

    // ---- Settings (class alone; kept for the process) ----

    // The settings dictionary; an empty dictionary when the list is missing. Read on first use.
    static ns::Value synchroSettingsDictionary();
    // Whether a packet of the settings' "SEND2" section lists the record class (e.g. "Dt", "Gt"): the records that
    // the second send channel carries. False when the section is missing or malformed.
    static bool isClassSentBySend2(const std::string& className);
    // "StatementsLimit"/"GET" and "StatementsLimit"/"SEND": the value, or 2000 when missing or below 1.
    static std::int64_t synchroGetStatementsLimit();
    static std::int64_t synchroSendStatementsLimit();
    // Writes the settings into the process-wide values: "DataRefresh" SEND and GET, synchroSendStatementsLimit(),
    // "OTHER" LogTablesEmptyDaysAfter and GetMainPacketLoops, each only when above 0 (the others keep what they
    // hold). The synchroniser calls it once when it is created.
    static void loadProcessWideSettings();

    // The packet dictionary of a direction ("SEND" or "SEND2"): the settings' packets, with "MasterModels" replaced
    // by one packet per class ("MasterModels_<class>" -> [class]) and "PacketOrder" removed. A fresh copy at every
    // call (the synchroniser empties its working copy as it reads); packet values that are not lists count as empty
    // lists and their non-text entries are skipped. Empty for any other direction.
    static PacketsDictionary getSendDictionaryForSendType(const std::string& sendType);
    // The order in which the packets of a direction are prepared and sent: the "PacketOrder" list with
    // "MasterModels" expanded into the master-model packet names in the order of the "MasterModels" list. It holds only
    // the packets it names; the reader takes the other packets after them, in no defined order. Empty without a
    // list, and for any other direction. Computed on first use per direction and kept for the process.
    static std::vector<std::string> getSendPacketOrderForSendType(const std::string& sendType);
    // Whether a SEND entry names a server procedure: longer than 4 characters and beginning with "spc_" in any
    // letter case. Other entries are record class names.
    static bool isSendProcedureEntry(std::string_view entry);
    // An entry of a SEND or SEND2 packet that sends nothing: a name that is no record class, or a record class
    // without a change log. The synchroniser skips such an entry; the settings are wrong and people must see it.
    struct SendSettingsProblem {
        std::string direction;  // "SEND" or "SEND2"
        // The packet as the status screen lists it: the packet's name, or "MasterModels" for an entry of the
        // master-model list (its per-class packet is never made).
        std::string packet;
        std::string entry;
        std::string description;  // one line, in English, for the log and the error text
    };
    // The problems of both send directions, in settings order (packets by name, entries in list order). Computed
    // on first use and kept for the process, like the settings.
    static std::vector<SendSettingsProblem> sendSettingsProblems();
    // Writes every problem to the log (once per process; the synchroniser's set-up calls it). Answers the problems.
    static std::vector<SendSettingsProblem> logSendSettingsProblems();
    // Marks the status screen's rows of a direction with the problems of that direction: the row of the problem's
    // packet fails (status -1) and its error text names the problem; a packet without a row gets a new, unsaved
    // row of its own. Rows of other packets are left as they are.
    static void markSendSettingsProblems(const std::string& direction,
                                         std::vector<std::shared_ptr<SynchroStatus>>& rows);
    // The GET packet lists: SYNC_GET_MAIN_PACKET (item 0 of "GET") and SYNC_GET_REFRESH_PACKET (item 1); an item that
    // is missing or not a list gives an empty list, non-text tables are skipped. A fresh copy at every call.
    static PacketsDictionary getPacketsDictionary();

    // ---- Notification registry (class alone; meant for the main thread) ----

    // Calls `block` for every SYNC_POST_NOTIF from any object while `observer` is alive. Answers the token (the
    // registration is kept by the default centre; unRegisterSyncNotificationsFrom removes it).
    static ns::ObserverToken registerSyncNotificationsTo(const std::shared_ptr<ns::Object>& observer,
                                                         ns::NotificationCenter::Block block);
    // Removes the observer's registrations for SYNC_POST_NOTIF (its other registrations stay).
    static void unRegisterSyncNotificationsFrom(const ns::Object* observer);
    // Posts SYNC_ADD_NOTIF_CENTER / SYNC_REMOVE_NOTIF_CENTER with the module name as object, synchronously on the
    // calling thread, so the synchroniser's list of registered names has changed when these return.
    static void enableSyncNotificationModule(const std::string& module);
    static void disableSyncNotificationModule(const std::string& module);
    // Whether a screen showing module M (and table T, when given) should refresh for the notification: YES only
    // when M is not empty; the notification has a name, an object and user info; its name is SYNC_POST_NOTIF and
    // its object equals M; its "synchroStatus" is a status S with total_statements above 0; and, by S's direction,
    // for "GET" without T S's status is 1 and with T S's tablesMutableArray contains T (status not looked at), for
    // "SEND" S's status is 1 and with T S's tbname equals T; never for another direction.
    static bool shouldRefreshSyncNotificationModule(const std::string& module, const ns::Notification& notification);
    static bool shouldRefreshSyncNotificationModule(const std::string& module, const std::optional<std::string>& table,
                                                    const ns::Notification& notification);

    // ---- Hooks (virtual; see the file comment) ----

    // Whether the synchroniser may run without a delegate's answer. Default: NO.
    virtual bool shouldEnableSynchro() const { return false; }

    // "OTHER"/"ProcedureVersionName" of the settings, or "orvan" when it is null or blank. Read at every call.
    virtual std::string synchroProcedureVersionName() const;
    // "spc_<synchroProcedureVersionName()>_synchronization".
    virtual std::string mainGetProcedureName() const;

    // The GET statuses of one table: for a name longer than 4 characters beginning with "log_" (exact case) the one
    // status of spcLogTransfer() (empty when it gives none); for "database_scripts" spcDatabaseScripts(); otherwise
    // empty. Raises what the status lookup raises.
    virtual SynchroStatusArray getSynchroStatusProceduresArrayForTbname(const std::string& tbname,
                                                                        NEBDbConnection* connection) const;
    // The GET status of a change-log table: its stored row looked up with refresh and insert (packet and table name
    // both the table name, direction "GET"; lastid and lastdate kept), with procedureTransfer set to
    // getProcedureTransferSyntaxForSynchroStatus() of it. Raises what the lookup raises.
    virtual std::shared_ptr<SynchroStatus> spcLogTransfer(const std::string& tbname, NEBDbConnection* connection) const;
    // The GET statuses of the pending upgrade procedures, in version order (numeric comparison) and line order:
    // packet "DatabaseScripts", table name "procedure[<version>]-<position>", procedureTransfer the call text,
    // databaseVersion and procedureIndex (the line index to mark done). Such statuses are never stored: saving one
    // with status 1 marks its line done. Empty when none; once the upgrade bookkeeping answers that nothing is
    // pending, empty for the rest of the process.
    virtual SynchroStatusArray spcDatabaseScripts(const std::string& tbname, NEBDbConnection* connection) const;

    // The call of the main GET procedure for a GET status:
    //   "exec dbo.<mainGetProcedureName()> @tbname = N'<tbname>',@version_<synchroProcedureVersionName()> =
    //   N'<app version>',@dbversion = N'<db version>',@pda = N'<device>',@appname = N'<app name>'[,@store =
    //   N'<store>'][,@iuser = N'<user>'],@maxline = <synchroGetStatementsLimit()>,@lastid = <getLastId()>,@lastdate =
    //   '<getLastDate() as yyyy-MM-dd HH:mm:ss>',@log_trace = 1,@version_ios = N'<system version>'[,@initial_stores =
    //   N'<initialised store codes>']"
    // (one line). Store and user are left out when the session has none (null or blank); the initial stores when
    // the setup answers none. Every value inside N'...' has its single quotes doubled, so no value can change the
    // shape of the call.
    virtual std::string getProcedureTransferSyntaxForSynchroStatus(const SynchroStatus& status) const;
    // The part of that call that carries the status's progress: ",@lastid = <getLastId()>,@lastdate =
    // '<getLastDate() as yyyy-MM-dd HH:mm:ss>'".
    static std::string progressArguments(const SynchroStatus& status);
    // A call made for the status `made` with the progress of `after` in place of made's (the call of the next page
    // once the statements up to `after` are applied). Nullopt unless made's progress occurs exactly once in it.
    static std::optional<std::string> callWithProgressOf(const std::string& call, const SynchroStatus& made,
                                                         const SynchroStatus& after);

    // Runs the GET calls in order, each status's procedureTransfer as a "query" on "url_synchro"
    // (JSON::synchroJSONQuery), and fills each status: status := the answer's status, status_date := now,
    // error_code and error_text := the answer's, statements := 0, transferDataArray := one new status per returned
    // row (same key; sqlStatement the row's statement with its marker block "|-|...|-|" removed (the first block
    // outside literals, only where it stands: text values keep such characters) and
    // replacementsForGetSQLFromStatement() applied, tableStatement the "<tb>...</tb>" name of the block or none,
    // lastid the row's "LogId", lastdate getDateFromString() of its "InsDate"; rows whose statement ends up empty are
    // dropped), total_statements := their number. Once a call answers -100, the remaining statuses are not sent and
    // take -100 with that call's error. With logComments, each call text (and each packet fetched) is written to the
    // log with that prefix. Answers the same statuses; empty for an empty list. Blocks on the network; never raises
    // for a failed call (the status carries it).
    virtual SynchroStatusArray callGetProceduresForSynchroStatusArray(
        const SynchroStatusArray& statuses, const std::optional<std::string>& logComments) const;

    // What one GET call answered, its rows made into statements as callGetProceduresForSynchroStatusArray
    // describes. Movable, so that a call answered on another thread can be handed over whole.
    struct GetCallAnswer {
        std::int64_t status{0};  // the answer's "status"
        ns::Value errorCode;
        ns::Value errorText;
        std::vector<std::shared_ptr<NEBOrmModel>> fetched;  // one new status per kept row, of the call's key
    };
    // Sends one call ("query" on "url_synchro") and reads its answer; the fetched statuses get the key given.
    // Blocks on the network; never raises for a failed call. Safe from any thread (the hooks it uses hold no state).
    GetCallAnswer answerGetCall(const std::string& call, const std::string& packet, const std::string& tbname,
                                const std::string& tipos) const;
    // The answer of the first call of a list when it is already known (given the call's text), else nullopt.
    using FirstAnswer = std::function<std::optional<GetCallAnswer>(const std::string& call)>;
    // callGetProceduresForSynchroStatusArray, except that the first status's call is not sent when `firstAnswer`
    // answers for its text: that answer is taken instead. The statuses are filled in the same way either way.
    SynchroStatusArray callGetProceduresWithFirstAnswer(const SynchroStatusArray& statuses,
                                                        const std::optional<std::string>& logComments,
                                                        const FirstAnswer& firstAnswer) const;

    // The text between the first `from` in `text` (exact case) and the next `to` after it (any case); an empty `to`
    // means `from`. Nullopt when text or from is empty, or either marker is not found.
    virtual std::optional<std::string> getStringForStatement(std::string_view text, std::string_view from,
                                                             std::string_view to) const;
    // The date of a database date text, with milliseconds ("yyyy-MM-dd HH:mm:ss.SSS") when the text is longer than
    // "yyyy-MM-dd HH:mm:ss", else without. Nullopt for blank text or text that does not parse.
    virtual std::optional<ns::Date> getDateFromString(std::string_view text) const;
    // The statement with every "(id" outside single-quoted literals replaced by "(rowid" (the local tables key
    // rows by rowid); text inside literals is never changed. Empty text comes back unchanged.
    virtual std::string replacementsForGetSQLFromStatement(std::string_view statement) const;

    // Called after each fetched statement was executed, inside its call's transaction. Default: nothing.
    virtual void doSomethingAfterGettingDataForSynchroStatus(SynchroStatus& /*status*/, NEBDbConnection* /*connection*/,
                                                             const std::string& /*statement*/) const {}
    // Called after a GET status is done, when its statements named at least one table. Default: nothing.
    virtual void doSomethingAfterFinishGettingDataForSynchroStatus(SynchroStatus& /*status*/) const {}
    // Follow-up statuses to send after a table's rows were sent. Default: none.
    virtual SynchroStatusArray getSynchroStatusProcedureForSendSynchroStatus(SynchroStatus& /*status*/,
                                                                             NEBDbConnection* /*connection*/) const {
        return {};
    }

    // Tests: forget every value kept for the process (settings, limits, order lists, the upgrade-procedure flag), as
    // a new process would. The process-wide values are not reset.
    static void resetProcessStateForTesting();

protected:
    SynchroMethods() = default;
    SynchroMethods(const SynchroMethods&) = delete;
    SynchroMethods& operator=(const SynchroMethods&) = delete;
};
