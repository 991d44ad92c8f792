// SynchroStatus: one row of the table "synchro_status", and the synchroniser's work item.
//
// A row records, per direction ("tipos": "SEND", "SEND2" or "GET"), packet and table, how far synchronisation
// has come and how its last attempt ended:
//
//     packet, tbname, tipos   the key (text)
//     status                  0 prepared or nothing sent, 1 done, -1 a failure the server reports as an SQL
//                             failure or a local failure, -100 the service was not reachable or failed
//     status_date             when the work item was created or last refreshed (stored with milliseconds)
//     error_code, error_text  the web service's error of the last attempt
//     total_statements        SEND: change-log rows taken in the last preparation; GET: statements returned
//     statements              GET: statements executed, counted across calls while a last id stays set
//     lastdate, lastid        SEND: log_date and log_id of the newest row sent; GET: the server's change date
//                             and log id of the last statement executed (lastdate stored with milliseconds)
//
// The class names no change-log class: its rows are never logged or sent. The rows are written by the
// synchroniser, by the device setup (the initial-download row) and by statements the server sends.
//
// Transient fields. The synchroniser also uses statuses as work items (a SEND packet with its table entries and
// their change-log rows; a GET call with the statements it returned). The fields for that are plain C++ members
// of the object, never columns: they are typed, they are not read or written by the record layer, copy() and
// copyFromModel() do not carry them, and they live as long as the object. Their names are also the class's
// columnsThatExistInModelButNotInDatabase, and valueForKey / setValueForKey answer them by those names (lists as
// arrays, none as nil), so key-based readers see them as the other properties.
//
// Threads: the class operations may be called from any thread; a status object belongs to one thread at a time,
// like every record.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ns/Date.h"
#include "ns/Value.h"
#include "orm/NEBOrmModel.h"

class NEBDbConnection;

#define SYNCHRO_STATUS_COLUMNS(X)                      \
    X(packet, setPacket, NSString)                     \
    X(tbname, setTbname, NSString)                     \
    X(tipos, setTipos, NSString)                       \
    X(status, setStatus, NSNumber)                     \
    X(status_date, setStatus_date, NSDate)             \
    X(error_code, setError_code, NSNumber)             \
    X(error_text, setError_text, NSString)             \
    X(total_statements, setTotal_statements, NSNumber) \
    X(statements, setStatements, NSNumber)             \
    X(lastdate, setLastdate, NSDate)                   \
    X(lastid, setLastid, NSNumber)

class SynchroStatus;
using SynchroStatusPtr = std::shared_ptr<SynchroStatus>;
using SynchroStatusArray = std::vector<std::shared_ptr<SynchroStatus>>;

class SynchroStatus : public NEBOrmModel {
    NEB_RECORD(SynchroStatus, NEBOrmModel, SYNCHRO_STATUS_COLUMNS)

public:
    // The packet and table name of the initial-download rows (direction "GET"): "log_initial" is made by the
    // device setup and fetched like a change-log table; "log_initial_completed" marks the download complete.
    static constexpr const char* kLogInitial = "log_initial";
    static constexpr const char* kLogInitialCompleted = "log_initial_completed";

    // ---- Class operations ----

    // A new, unsaved status with the defaults of initWithDefaultValues() and the three key values.
    static SynchroStatusPtr synchroStatusForPacket(const std::string& packet, const std::string& tbname,
                                                   const std::string& tipos);

    // The stored row of the key:
    //   - without a connection, one is taken from the holder (AppDBConnection::connectionWithError) and given back
    //     before answering; when the holder reports an error, raises an ns::Exception named by the error's
    //     user-info "name", with the error's domain as reason and its user info;
    //   - a stored row is answered; with refresh it is reset in memory only (status 0, status_date now, no error,
    //     total_statements 0, statements 0 when it is empty or lastid is empty or 0), so lastid, lastdate and,
    //     while a last id exists, the statement count survive;
    //   - a missing row is, with insert, created with synchroStatusForPacket() and saved on the connection (a raise
    //     of that save is raised again as an ns::Exception with the same name and reason and no user info); without
    //     insert the answer is null.
    // Raises the connection's exceptions of the select.
    static SynchroStatusPtr getSynchroStatusForPacket(const std::string& packet, const std::string& tbname,
                                                      const std::string& tipos, NEBDbConnection* connection,
                                                      bool refreshLastStatus, bool insertIfNotExists);
    // The same with refresh and insert.
    static SynchroStatusPtr getSynchroStatusForPacket(const std::string& packet, const std::string& tbname,
                                                      const std::string& tipos, NEBDbConnection* connection) {
        return getSynchroStatusForPacket(packet, tbname, tipos, connection, true, true);
    }
    // The same without refresh and with insert: the row as stored (a new one with status 0 when it was missing).
    static SynchroStatusPtr getLastSynchroStatusForPacket(const std::string& packet, const std::string& tbname,
                                                          const std::string& tipos, NEBDbConnection* connection) {
        return getSynchroStatusForPacket(packet, tbname, tipos, connection, false, true);
    }
    // The GET row "log_initial_completed" (isCompleted) or "log_initial" as stored; null when missing (nothing is
    // inserted). Raises as the lookup does.
    static SynchroStatusPtr getLogInitialSynchroStatusUsingConnection(NEBDbConnection* connection, bool isCompleted);
    // Makes sure the GET row "log_initial" exists (lookup with refresh and insert on a connection of its own), so
    // that the GET phase fetches the initial download. Raises as the lookup does.
    static void checkAndInsertLogInitialSynchroStatus();

    // The rows of the synchronisation status screen for a direction: for "SEND" and "SEND2" the packet rows (tbname
    // equal to packet) and one row "MasterModels" summing up all master-model packets of the direction (absent when
    // there are none); for "GET" every GET row. On a connection from the holder; raises the connection's
    // exceptions and, when the holder gives none, its error as an exception.
    static SynchroStatusArray loadSynchroStatusForTipos(const std::string& tipos);

    // Whether the packet name is a master-model packet's: longer than "MasterModels" and beginning with it.
    static bool isSendMasterModelPacket(std::string_view packet);

    // ---- Instance operations ----

    // After the record layer's own defaults: status 0, status_date now (ns::Clock), statements 0,
    // total_statements 0, lastid 0; lastdate, error_code and error_text stay none.
    void initWithDefaultValues() override;

    // YES when error_code is set and not 0; otherwise YES exactly when status is below 0. Stores the answer in the
    // transient field read by synchroHasErrorValue().
    bool synchroHasError();
    // The answer of the last synchroHasError() (NO before the first).
    bool synchroHasErrorValue() const { return m_synchroHasError; }
    // lastid, or 0 when it is none.
    std::int64_t getLastId() const;
    // lastdate, or 1 January 1900 at midnight in the device's time zone when it is none.
    ns::Date getLastDate() const;
    // isSendMasterModelPacket() of the packet.
    bool isSendMasterModelPacket() const;

    // Without databaseVersion: saved like any record (the synchroniser passes addToLog NO; the class logs nothing
    // anyway). With databaseVersion the status stands for a pending upgrade procedure and no row is written: with
    // procedureIndex set and status 1 the procedure line is marked done in the upgrade bookkeeping
    // (DatabaseScriptsBundle::updatePendingForProcedureForIndex); any other status leaves it pending. Raises what
    // the record layer raises.
    void saveOnConnection(NEBDbConnection* connection, bool addToLog) override;
    using NEBOrmModel::saveOnConnection;

    // ---- Transient fields (never stored; see the file comment) ----

    // SEND packet: its table statuses; SEND table: its change-log rows; GET call: one status per returned
    // statement. Empty when none was set.
    const std::vector<std::shared_ptr<NEBOrmModel>>& transferDataArray() const { return m_transferDataArray; }
    void setTransferDataArray(std::vector<std::shared_ptr<NEBOrmModel>> items) {
        m_transferDataArray = std::move(items);
    }
    // The items that are statuses, in order (packet and GET call work items hold only statuses).
    SynchroStatusArray transferDataStatuses() const;
    void setTransferDataStatuses(const SynchroStatusArray& statuses);

    // SEND table: the change-log table's name; SEND packet: "LOG"; a returned GET statement: the table it writes.
    const std::optional<std::string>& tableStatement() const { return m_tableStatement; }
    void setTableStatement(std::optional<std::string> text) { m_tableStatement = std::move(text); }
    // The SQL text to send or to execute.
    const std::optional<std::string>& sqlStatement() const { return m_sqlStatement; }
    void setSqlStatement(std::optional<std::string> text) { m_sqlStatement = std::move(text); }
    // SEND procedure entry: the procedure's name; SEND packet: the calls of its procedures; a follow-up status of
    // the application: the statement to send; GET: the procedure call that fetches the table.
    const std::optional<std::string>& procedureTransfer() const { return m_procedureTransfer; }
    void setProcedureTransfer(std::optional<std::string> text) { m_procedureTransfer = std::move(text); }
    // Upgrade procedure statuses: the database version, and the line index of the procedure in that version's list.
    const std::optional<std::string>& databaseVersion() const { return m_databaseVersion; }
    void setDatabaseVersion(std::optional<std::string> version) { m_databaseVersion = std::move(version); }
    const std::optional<std::int64_t>& procedureIndex() const { return m_procedureIndex; }
    void setProcedureIndex(std::optional<std::int64_t> index) { m_procedureIndex = index; }
    // The application's payload, carried to the post-synchronisation notification; nil when none.
    const ns::Value& infoObject() const { return m_infoObject; }
    void setInfoObject(ns::Value object) { m_infoObject = std::move(object); }
    // A follow-up status after a send: its row in the local queue of follow-ups, which keeps it until the service
    // has answered it (see SynchroDB); nullopt for any other status.
    const std::optional<std::int64_t>& followUpId() const { return m_followUpId; }
    void setFollowUpId(std::optional<std::int64_t> id) { m_followUpId = id; }
    // SEND table: the lowest and highest log_id read.
    const std::optional<std::int64_t>& minLogId() const { return m_minLogId; }
    void setMinLogId(std::optional<std::int64_t> id) { m_minLogId = id; }
    const std::optional<std::int64_t>& maxLogId() const { return m_maxLogId; }
    void setMaxLogId(std::optional<std::int64_t> id) { m_maxLogId = id; }
    // SEND table: the log_id of the rows read whose statement has no JSON form (text that is not well-formed
    // UTF-8, left by older data). They are not sent and go back to unsent when the packet is recorded; the status
    // reports them.
    const std::vector<std::int64_t>& unsendableLogIds() const { return m_unsendableLogIds; }
    void setUnsendableLogIds(std::vector<std::int64_t> ids) { m_unsendableLogIds = std::move(ids); }
    // GET call: the tables its executed statements wrote, each once (the caller keeps them unique). Always exists,
    // empty at first.
    std::vector<std::string>& tablesMutableArray() { return m_tablesMutableArray; }
    const std::vector<std::string>& tablesMutableArray() const { return m_tablesMutableArray; }

    // ---- Key-value access: the columns, and the transient fields by their names ----
    ns::Value valueForKey(std::string_view key) const override;
    void setValueForKey(const ns::Value& value, std::string_view key) override;
    bool respondsToKey(std::string_view key) const override;

private:
    std::vector<std::shared_ptr<NEBOrmModel>> m_transferDataArray;
    std::optional<std::string> m_tableStatement;
    std::optional<std::string> m_sqlStatement;
    std::optional<std::string> m_procedureTransfer;
    std::optional<std::string> m_databaseVersion;
    std::optional<std::int64_t> m_procedureIndex;
    bool m_synchroHasError{false};
    ns::Value m_infoObject;
    std::optional<std::int64_t> m_followUpId;
    std::optional<std::int64_t> m_minLogId;
    std::optional<std::int64_t> m_maxLogId;
    std::vector<std::int64_t> m_unsendableLogIds;
    std::vector<std::string> m_tablesMutableArray;
};
