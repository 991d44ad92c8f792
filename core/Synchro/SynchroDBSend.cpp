// The send phase: reading the change log into packets (rows marked in flight), building their statements, sending
// each packet as one request and recording the answer (rows marked sent, or back to unsent).
#include <algorithm>
#include <map>
#include <set>

#include "Categories/NSStringAdditions.h"
#include "Categories/ValueHelpers.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/JSON.h"
#include "Synchro/SynchroDB.h"
#include "ns/ClockWait.h"
#include "ns/Format.h"
#include "ns/Strings.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBOrmModel.h"

namespace {

// Old sent log rows are deleted once per process.
std::atomic<bool> g_logTablesEmptied{false};

std::string transferSuffix(const std::string& direction) { return direction == SYNC_ACTION_SEND2 ? "2" : ""; }

const char* transferDateColumn(const std::string& direction) {
    return direction == SYNC_ACTION_SEND2 ? "log_transfer2_date" : "log_transfer_date";
}

std::string textOfError(const ns::Value& answer) {
    const ns::Value& text = answer["errorText"];
    return text.isString() ? text.string() : std::string();
}

// Copies what a failed status keeps of its last successful progress.
void keepStoredProgress(SynchroStatus& status, const SynchroStatus& stored) {
    status.setTotal_statements(stored.total_statements());
    status.setStatements(stored.statements());
    status.setLastdate(stored.lastdate());
    status.setLastid(stored.lastid());
}

// The SEND2 read of a class that sends every update as a delete and an insert of the current record: inserts and
// deletes as they are; of the updates of one key only the newest, as a delete followed by an insert of the record
// as it is now; the older updates as IGNORED (marked sent without being sent).
std::string deleteInsertQuery(const NEBOrmClass& logClass, const NEBOrmClass& recordClass) {
    const std::string& logTable = logClass.table();
    const std::string& recordTable = recordClass.table();
    const std::vector<std::string>& recordColumns = recordClass.columnsNamesArray();
    std::vector<std::string> logColumns;
    for (const std::string& column : logClass.columnsNamesArray())
        if (std::find(recordColumns.begin(), recordColumns.end(), column) == recordColumns.end())
            logColumns.push_back(column);

    std::vector<std::string> keyParts;
    for (const std::string& k : recordClass.primaryKey()) keyParts.push_back("b." + k + " = " + logTable + "." + k);
    const std::string keys = ns::joined(keyParts, " and ");
    const std::string newest = "(select max(b.log_id) from " + logTable + " b where b.log_transfer2 = " + logTable +
                               ".log_transfer2 and b.log_action = " + logTable + ".log_action and " + keys + ")";
    const std::string lc = ns::joined(logColumns, ",");
    const std::string rc = ns::joined(recordColumns, ",");
    const std::string ignored = ns::replacingOccurrences(lc, ",log_action,", ",'IGNORED' as log_action,");
    const std::string asDelete = ns::replacingOccurrences(lc, ",log_action,", ",'DELETE' as log_action,");
    const std::string asInsert = logTable + "." +
                                 ns::replacingOccurrences(ns::joined(logColumns, "," + logTable + "."),
                                                          "," + logTable + ".log_action,", ",'INSERT' as log_action,");
    const std::string current = recordTable + "." + ns::joined(recordColumns, "," + recordTable + ".");
    const std::string join =
        "inner join " + recordTable + " on " + ns::replacingOccurrences(keys, "b.", recordTable + ".");

    return "select " + lc + "," + rc + " \nfrom " + logTable +
           " \nwhere log_transfer2<>1 \nand log_action <> 'UPDATE' " + "\nUNION \nselect " + ignored + "," + rc +
           " \nfrom " + logTable + " \nwhere log_transfer2<>1 \nand log_action = 'UPDATE' \nand log_id < " + newest +
           " \nUNION \nselect " + asDelete + "," + rc + " \nfrom " + logTable +
           " \nwhere log_transfer2<>1 \nand log_action = 'UPDATE' \nand log_id = " + newest + " \nUNION \nselect " +
           asInsert + "," + current + " \nfrom " + logTable + " \n" + join +
           " \nwhere log_transfer2<>1 \nand log_action = 'UPDATE' \nand log_id = " + newest + " \norder by 1,2 \n";
}

// The follow-ups owed after sends. A follow-up status (the application's procedure after a table's rows were
// accepted) is written here in the transaction that marks those rows sent, and deleted in the one that records the
// service's success for it; until then each reading of the change log queues it again, in this process or a later
// one, so a service that went down between the rows and their follow-up still gets the follow-up.
constexpr const char* kFollowUpTable =
    "CREATE TABLE IF NOT EXISTS synchro_followup (id INTEGER PRIMARY KEY AUTOINCREMENT, tipos TEXT NOT NULL, "
    "packet TEXT NOT NULL, tbname TEXT NOT NULL, procedure_transfer TEXT NOT NULL, info TEXT, total_statements "
    "INTEGER)";

// Writes the follow-up to the queue and gives it its row's id. Raises the connection's exceptions.
void keepFollowUp(SynchroStatus& followUp, NEBDbConnection& connection) {
    connection.execute(kFollowUpTable);
    const ns::Value& info = followUp.infoObject();
    const ns::Value id = connection.execute(
        "INSERT INTO synchro_followup (tipos, packet, tbname, procedure_transfer, info, total_statements) VALUES "
        "(?, ?, ?, ?, ?, ?)",
        ns::Array{ns::Value(valuehelpers::textOrEmpty(followUp.tipos())),
                  ns::Value(valuehelpers::textOrEmpty(followUp.packet())),
                  ns::Value(valuehelpers::textOrEmpty(followUp.tbname())),
                  ns::Value(followUp.procedureTransfer().value_or("")), info.isString() ? info : ns::Value::null(),
                  followUp.total_statements().isNumber() ? followUp.total_statements() : ns::Value::null()});
    followUp.setFollowUpId(id.integerValue());
}

// The owed follow-ups that are not in `queued` already, oldest first, each a new status to send. Raises the
// connection's exceptions.
SynchroStatusArray owedFollowUps(NEBDbConnection& connection, const SynchroStatusArray& queued) {
    connection.execute(kFollowUpTable);
    std::set<std::int64_t> present;
    for (const SynchroStatusPtr& status : queued)
        if (status->followUpId()) present.insert(*status->followUpId());
    SynchroStatusArray owed;
    for (const ns::Value& row : connection.query(
             "SELECT id, tipos, packet, tbname, procedure_transfer, info, total_statements FROM synchro_followup "
             "ORDER BY id")) {
        const std::int64_t id = row["id"].integerValue();
        if (present.contains(id)) continue;
        SynchroStatusPtr status = SynchroStatus::synchroStatusForPacket(valuehelpers::textOrEmpty(row["packet"]),
                                                                        valuehelpers::textOrEmpty(row["tbname"]),
                                                                        valuehelpers::textOrEmpty(row["tipos"]));
        status->setProcedureTransfer(valuehelpers::textOrEmpty(row["procedure_transfer"]));
        if (row["info"].isString()) status->setInfoObject(row["info"]);
        if (row["total_statements"].isNumber()) status->setTotal_statements(row["total_statements"]);
        status->setFollowUpId(id);
        owed.push_back(std::move(status));
    }
    return owed;
}

}  // namespace

// ---- Working dictionaries ----------------------------------------------------------------------------------------

SynchroDB::PacketsDictionary& SynchroDB::sendModelsMutableDictionary() {
    if (m_sendModels.empty() && !m_shouldPrepareSendingData)
        m_sendModels = SynchroMethods::getSendDictionaryForSendType(SYNC_ACTION_SEND);
    return m_sendModels;
}

SynchroDB::PacketsDictionary& SynchroDB::send2ModelsMutableDictionary() {
    if (m_send2Models.empty() && !m_shouldPrepareSendingData)
        m_send2Models = SynchroMethods::getSendDictionaryForSendType(SYNC_ACTION_SEND2);
    return m_send2Models;
}

SynchroDB::SendPhaseState SynchroDB::sendPhaseState() const {
    std::lock_guard pass(m_passMutex);
    return {m_sendData.size(),      m_shouldPrepareSendingData, m_shouldPrepareSendingStatements,
            m_shouldSendStatements, m_sendDataAreRefreshed,     m_sendDataRefreshedLastDate};
}

// ---- Stages ------------------------------------------------------------------------------------------------------

SynchroStatusArray SynchroDB::sendDataMutableArray() {
    std::lock_guard pass(m_passMutex);
    if (!isExecuting() && !isStopping() && !m_shouldPrepareSendingStatements && !m_shouldSendStatements) {
        if ((!m_sendDataAreRefreshed && m_sendData.empty()) || m_shouldPrepareSendingData)
            m_sendData = preparingSendData(std::move(m_sendData));
        if (m_shouldPrepareSendingStatements) m_sendData = preparingSendStatements(std::move(m_sendData));
    }
    return m_sendData;
}

SynchroStatusArray SynchroDB::preparingSendData(SynchroStatusArray queue) {
    std::lock_guard pass(m_passMutex);
    if (m_sendModels.empty() && m_send2Models.empty()) {
        sendModelsMutableDictionary();
        send2ModelsMutableDictionary();
    }
    if ((!m_sendModels.empty() || !m_send2Models.empty()) && SyncSendStatementsLimit.load() != 0 && !isStopping()) {
        synchroActivating(true, "1.a Preparing Send Data");
        m_shouldPrepareSendingData = true;
        std::shared_ptr<NEBDbConnection> connection = connectToDatabase();
        if (connection) {
            try {
                SynchroStatusArray owed = owedFollowUps(*connection, queue);
                queue.insert(queue.end(), owed.begin(), owed.end());
            } catch (const std::exception& e) {
                logSynchroActivity(">Reading of the owed follow-ups failed: " + std::string(e.what()));
            }
            emptyLogTablesWithConnection(*connection);
            for (const char* direction : {SYNC_ACTION_SEND, SYNC_ACTION_SEND2}) {
                if (isStopping()) break;
                PacketsDictionary& models = direction == std::string(SYNC_ACTION_SEND) ? m_sendModels : m_send2Models;
                SynchroStatusArray packets =
                    getSendSynchroStatusPacketArrayFromModelsDictionary(models, direction, *connection);
                queue.insert(queue.end(), packets.begin(), packets.end());
            }
        }
        disconnectFromDatabase(connection);
        synchroActivating(false, "1.a Preparing Send Data");
    }
    if (m_sendModels.empty() && m_send2Models.empty()) {
        m_shouldPrepareSendingData = false;
        m_shouldPrepareSendingStatements = true;
    }
    return queue;
}

SynchroStatusArray SynchroDB::getSendSynchroStatusPacketArrayFromModelsDictionary(PacketsDictionary& models,
                                                                                  const std::string& direction,
                                                                                  NEBDbConnection& connection) {
    std::vector<std::string> order;
    for (const std::string& name : SynchroMethods::getSendPacketOrderForSendType(direction))
        if (models.contains(name) && std::find(order.begin(), order.end(), name) == order.end()) order.push_back(name);
    for (const auto& [name, entries] : models)
        if (std::find(order.begin(), order.end(), name) == order.end()) order.push_back(name);

    const std::string suffix = transferSuffix(direction);
    SynchroStatusArray answer;
    for (const std::string& packetName : order) {
        if (isStopping()) break;
        std::int64_t limit = SyncSendStatementsLimit.load();
        const std::vector<std::string> entries = models[packetName];
        const bool masterModel = SynchroStatus::isSendMasterModelPacket(packetName);
        SynchroStatusPtr packet;
        SynchroStatusArray tables;

        for (const std::string& entry : entries) {
            const bool isProcedure = SynchroMethods::isSendProcedureEntry(entry);
            const NEBOrmClass* recordClass = isProcedure ? nullptr : NEBOrmClass::named(entry);
            const NEBOrmClass* logClass = recordClass ? recordClass->logModelClass() : nullptr;
            if (!isProcedure && (!logClass || logClass->table().empty())) continue;

            if (!packet) {
                packet = SynchroStatus::synchroStatusForPacket(
                    packetName, masterModel && recordClass ? recordClass->table() : packetName, direction);
                packet->setTableStatement(std::string(kPacketTableStatement));
            }
            SynchroStatusPtr table;
            if (masterModel && recordClass) {
                table = SynchroStatus::synchroStatusForPacket(packetName, recordClass->table(), direction);
                table->copyFromModel(packet.get());
                table->setTbname(ns::Value(recordClass->table()));
                table->setStatus(ns::Value(0));
                table->setError_code(ns::Value());
                table->setError_text(ns::Value());
            } else {
                table = SynchroStatus::synchroStatusForPacket(packet->packet().stringValue(),
                                                              isProcedure ? entry : recordClass->table(), direction);
            }
            table->setStatus_date(packet->status_date());

            if (isProcedure) {
                table->setProcedureTransfer(entry);
            } else {
                const std::string& logTable = logClass->table();
                table->setTableStatement(logTable);
                bool failed = false;
                std::optional<std::string> reason;
                try {
                    std::vector<std::shared_ptr<NEBOrmModel>> rows =
                        getTransferDataForLogClass(logClass, direction, connection, limit);
                    if (!rows.empty()) {
                        const std::int64_t minId = valuehelpers::integerOrZero(rows.front()->valueForKey("log_id"));
                        const std::int64_t maxId = valuehelpers::integerOrZero(rows.back()->valueForKey("log_id"));
                        table->setMinLogId(minId);
                        table->setMaxLogId(maxId);
                        table->setLastid(ns::Value(maxId));
                        const ns::Value lastDate = rows.back()->valueForKey("log_date");
                        table->setLastdate(lastDate.isDate() ? lastDate : packet->status_date());
                        std::erase_if(rows, [](const std::shared_ptr<NEBOrmModel>& row) {
                            const ns::Value action = row->valueForKey("log_action");
                            return action.isString() && action.string() == "IGNORED";
                        });
                        const auto count = static_cast<std::int64_t>(rows.size());
                        table->setTransferDataArray(std::move(rows));
                        table->setTotal_statements(ns::Value(count));
                        packet->setTotal_statements(
                            ns::Value(valuehelpers::integerOrZero(packet->total_statements()) + count));
                        limit -= count;

                        // In flight: one range update; rows at -1 from an earlier attempt are taken again.
                        std::optional<ns::Exception> exception;
                        const std::string mark = "update " + logTable + " set log_transfer" + suffix +
                                                 " = -1 where log_transfer" + suffix + " <> 1 and log_id between " +
                                                 std::to_string(minId) + " and " + std::to_string(maxId);
                        if (!executeSQL(mark, &connection, true, &exception)) {
                            failed = true;
                            if (exception) reason = exception->reason();
                        }
                    }
                } catch (const std::exception& e) {
                    // The rows could not be read: nothing is marked and they stay for the next reading.
                    failed = true;
                    reason = e.what();
                    table->setTransferDataArray({});
                    table->setMinLogId(std::nullopt);
                    table->setMaxLogId(std::nullopt);
                }
                if (failed) {
                    // The packet is not sent; its tables' rows go back to unsent when it is recorded.
                    if (reason)
                        table->setError_text(
                            ns::Value("Error reading changes for table <<" + logTable + ">> :" + *reason));
                    table->setStatus(ns::Value(-1));
                    packet->setStatus(ns::Value(-1));
                }
            }
            tables.push_back(table);
            if (limit < 1) break;  // the packet's remaining entries wait for the next refill
        }

        models.erase(packetName);
        if (packet) {
            packet->setTransferDataStatuses(tables);
            answer.push_back(packet);
        }
    }
    return answer;
}

std::vector<std::shared_ptr<NEBOrmModel>> SynchroDB::getTransferDataForLogClass(const NEBOrmClass* logClass,
                                                                                const std::string& direction,
                                                                                NEBDbConnection& connection,
                                                                                std::int64_t limit) {
    if (!logClass) return {};
    const NEBOrmClass* recordClass = logClass->parentOrmClass();
    std::string sql;
    if (direction == SYNC_ACTION_SEND2 && recordClass && logClass->logDeleteInsertOnUpdate()) {
        sql = deleteInsertQuery(*logClass, *recordClass);
    } else {
        // Rows at -1 are read again: a send whose answer never arrived is repeated.
        sql = "select * \nfrom " + logClass->table() + " \nwhere log_transfer" + transferSuffix(direction) +
              "<>1 \norder by log_id \nLIMIT " + std::to_string(limit);
    }
    return connection.queryModels<NEBOrmModel>(sql, *logClass);
}

void SynchroDB::emptyLogTablesWithConnection(NEBDbConnection& connection) {
    const std::int64_t days = SyncLogTablesEmptyDaysAfter.load();
    if (g_logTablesEmptied.load() || days == 0) return;
    synchroActivating(true, "1.aa Empty Log Tables");
    std::set<std::string> emptied;
    for (const auto& [packetName, entries] : m_sendModels) {
        for (const std::string& entry : entries) {
            if (SynchroMethods::isSendProcedureEntry(entry)) continue;
            const NEBOrmClass* recordClass = NEBOrmClass::named(entry);
            const NEBOrmClass* logClass = recordClass ? recordClass->logModelClass() : nullptr;
            if (!logClass || logClass->table().empty() || !emptied.insert(logClass->table()).second) continue;
            executeSQL("delete from " + logClass->table() +
                           " where log_transfer=1 and CAST((strftime('%s', 'now') - strftime('%s', log_date)) / (60 * "
                           "60 * 24) AS REAL) >= " +
                           std::to_string(days),
                       &connection, true);
        }
    }
    synchroActivating(false, "1.aa Empty Log Tables");
    g_logTablesEmptied = true;
}

SynchroStatusArray SynchroDB::preparingSendStatements(SynchroStatusArray queue) {
    std::lock_guard pass(m_passMutex);
    synchroActivating(true, "1.b Preparing Send Statements");
    m_shouldPrepareSendingStatements = true;
    for (const SynchroStatusPtr& packet : queue) {
        // Follow-up statuses of the application carry their statement already.
        if (!packet->tableStatement() || valuehelpers::integerOrZero(packet->status()) != 0) continue;
        std::string packetStatements;
        std::optional<std::string> procedures;
        for (const SynchroStatusPtr& table : packet->transferDataStatuses()) {
            if (valuehelpers::integerOrZero(table->status()) != 0) continue;
            const std::vector<std::shared_ptr<NEBOrmModel>>& rows = table->transferDataArray();
            if (!rows.empty()) {
                std::string statements;
                std::vector<std::int64_t> unsendable;
                // The rows of one log_id come together (the second service's update is a delete and an insert):
                // where one of them cannot be sent, none of them is.
                const int idSlot = rows.front()->ormClass().slotOf("log_id");
                std::optional<std::int64_t> currentId;
                std::size_t currentIdStart = 0;
                try {
                    for (const std::shared_ptr<NEBOrmModel>& row : rows) {
                        const std::int64_t id = valuehelpers::integerOrZero(
                            idSlot >= 0 ? row->slotValue(static_cast<std::size_t>(idSlot)) : ns::Value());
                        if (id != currentId) {
                            currentId = id;
                            currentIdStart = statements.size();
                        } else if (!unsendable.empty() && unsendable.back() == id) {
                            continue;
                        }
                        std::optional<std::string> statement =
                            prepareSendStatementFromLogModel(*row, packet->tipos().stringValue());
                        if (!statement) continue;
                        if (!ns::isWellFormedUtf8(*statement)) {
                            // Text that is not UTF-8 has no JSON form: sent along, it would make the whole request
                            // fail at every pass. The row stays behind and is reported; the others go.
                            statements.resize(currentIdStart);
                            unsendable.push_back(id);
                            continue;
                        }
                        statements += *statement;
                        statements += '\n';
                    }
                } catch (const std::exception& e) {
                    // A row whose statement cannot be written must not be marked sent: the table fails and its
                    // rows go back to unsent.
                    table->setStatus(ns::Value(-1));
                    table->setError_text(ns::Value("Error preparing statements for table <<" +
                                                   table->tableStatement().value_or("") + ">> :" + e.what()));
                    continue;
                }
                if (!unsendable.empty()) {
                    std::vector<std::string> ids;
                    for (std::int64_t id : unsendable) ids.push_back(std::to_string(id));
                    table->setError_text(ns::Value("Rows of table <<" + table->tableStatement().value_or("") +
                                                   ">> not sent, their text is not valid UTF-8: log_id " +
                                                   ns::joined(ids, ", ")));
                    table->setUnsendableLogIds(std::move(unsendable));
                }
                if (!ns::isBlank(statements)) {
                    table->setSqlStatement(statements);
                    packetStatements += statements;
                    packetStatements += '\n';
                }
            } else if (!isEmptyString(table->procedureTransfer()) && !ns::isBlank(packetStatements)) {
                // A procedure runs only after tables of its packet that have changes.
                std::optional<std::string> call = prepareProcedure(*table->procedureTransfer());
                if (call && !ns::isBlank(*call)) {
                    table->setSqlStatement(*call);
                    procedures = procedures.value_or("") + *call + "\n";
                }
            }
        }
        packet->setSqlStatement(packetStatements);
        packet->setProcedureTransfer(procedures);
    }
    m_shouldPrepareSendingStatements = false;
    m_shouldSendStatements = true;
    m_sendDataAreRefreshed = true;
    m_sendDataRefreshedLastDate = ns::Date::now();
    synchroActivating(false, "1.b Preparing Send Statements");
    return queue;
}

// ---- Sending -----------------------------------------------------------------------------------------------------

ns::Value SynchroDB::synchroJSONQuery(const std::string& sql, const std::string& kind, const std::string& urlType) {
    return JSON::synchroJSONQuery(sql, kind, urlType);
}

ns::Value SynchroDB::sendRequest(const std::string& sql, const std::string& direction) {
    const std::string urlType = direction == SYNC_ACTION_SEND2 ? JSON_URL_SYNCHRO2 : JSON_URL_SYNCHRO;
    // A GET page asked for ahead went before this request; the GET phase after it asks again, in its turn.
    dropGetPrefetch();
    try {
        ns::Value answer = synchroJSONQuery(sql, JSON_QUERY_NOT, urlType);
        if (answer.isDictionary() && answer["status"].isNumber()) return answer;
        return ns::Value{{"status", ns::Value(-100)}, {"errorText", ns::Value("No answer status")}};
    } catch (const std::exception& e) {
        // Whatever went wrong on the way, the packet counts as not sent.
        return ns::Value{{"status", ns::Value(-100)}, {"errorText", ns::Value(std::string(e.what()))}};
    }
}

void SynchroDB::sendingData() {
    std::lock_guard pass(m_passMutex);
    PassConnectionScope keptConnection(*this);
    if (!shouldContinueWithNewAction()) {
        setActiveAction("");
        return;
    }
    refreshLogSwitches();
    setActiveAction(kActionSend);
    struct ClearAction {
        SynchroDB& synchro;
        ~ClearAction() { synchro.setActiveAction(""); }
    } clearAction{*this};

    if (m_sendRefreshRequested.exchange(false)) m_sendDataAreRefreshed = false;
    if (m_sendDataAreRefreshed && m_sendDataRefreshedLastDate &&
        ns::Date::now().timeIntervalSinceDate(*m_sendDataRefreshedLastDate) >
            static_cast<double>(SyncSendRefreshInterval.load()))
        m_sendDataAreRefreshed = false;

    if (m_sendData.empty() || !m_shouldSendStatements) sendDataMutableArray();
    if (!m_sendData.empty() && m_shouldSendStatements) {
        synchroActivating(true, "1.c Sending Statements");
        // The last answer per direction in this phase: once a service failed (-100), nothing more is sent to it.
        std::map<std::string, std::int64_t> lastResults;
        // Packets at the head of the queue that made no request (nothing to send, sent before, or their service
        // failed earlier in the phase): their outcomes are recorded together, in one transaction, before the next
        // request or at the end of the phase, rather than each with a commit of its own.
        std::size_t unrecorded = 0;
        bool recordingPostponed = false;
        while (m_sendData.size() > unrecorded) {
            SynchroStatusPtr packet = m_sendData[unrecorded];
            const std::string direction = packet->tipos().stringValue();
            const bool hasTable = packet->tableStatement().has_value();
            const bool nothingToSend =
                isEmptyString(packet->sqlStatement()) && isEmptyString(packet->procedureTransfer());
            const bool unsent = valuehelpers::integerOrZero(packet->status()) == 0 && !nothingToSend;
            std::int64_t& last = lastResults.try_emplace(direction, 1).first->second;
            if (unsent && last != -100 && unrecorded > 0) {
                // What was decided for the packets before this one is written before this one is sent.
                if (!recordSentPackets(unrecorded)) {
                    recordingPostponed = true;
                    break;
                }
                unrecorded = 0;
            }
            if (last != -100) last = 1;

            std::int64_t result = last;
            ns::Value errorCode;
            ns::Value errorText;
            const bool asks = last != -100 && unsent;
            if (asks) {
                const std::optional<std::string>& text =
                    hasTable ? packet->sqlStatement() : packet->procedureTransfer();
                ns::Value answer = sendRequest(text.value_or(""), direction);
                result = valuehelpers::integerOrZero(answer["status"]);
                errorCode = answer["errorCode"];
                errorText = ns::Value(textOfError(answer));
                last = result;
                if (result == 1 && hasTable && !isEmptyString(packet->procedureTransfer())) {
                    ns::Value second = sendRequest(*packet->procedureTransfer(), direction);
                    if (valuehelpers::integerOrZero(second["status"]) != 1) {
                        for (const SynchroStatusPtr& table : packet->transferDataStatuses()) {
                            if (isEmptyString(table->procedureTransfer())) continue;
                            table->setStatus(second["status"]);
                            if (!second["errorCode"].isNil()) table->setError_code(second["errorCode"]);
                            if (!second["errorText"].isNil()) table->setError_text(second["errorText"]);
                        }
                    }
                }
            }
            if (valuehelpers::integerOrZero(packet->status()) == 0) {
                packet->setStatus(ns::Value(result));
                packet->setError_code(errorCode);
                packet->setError_text(errorText);
            }
            if (!asks) {
                ++unrecorded;
                continue;
            }
            // Recorded after the stop is lifted; a packet that cannot be recorded now stays at the head, with its
            // rows in flight, for the next pass (it is not sent again: its status is no longer 0).
            if (!recordSentPackets(1)) {
                recordingPostponed = true;
                break;
            }
        }
        if (unrecorded > 0 && !recordingPostponed) recordSentPackets(unrecorded);
        synchroActivating(false, "1.c Sending Statements");
    }
    if (m_sendData.empty()) m_shouldSendStatements = false;
}

bool SynchroDB::waitBeforeNextAttempt() {
    std::unique_lock lock(m_mutex);
    return ns::waitFor(lock, m_stateChanged, kRecordRetryPauseSeconds, [] { return false; });
}

bool SynchroDB::recordSentPackets(std::size_t count) {
    const SynchroStatusArray packets(
        m_sendData.begin(), m_sendData.begin() + static_cast<std::ptrdiff_t>(std::min(count, m_sendData.size())));
    for (int attempt = 0; attempt < kRecordAttempts;) {
        waitWhileStopping();
        std::shared_ptr<NEBDbConnection> connection = connectToDatabase();
        if (!connection && isStopping()) continue;  // a new stop came first: wait for it to end
        if (connection) {
            SynchroStatusArray announce;
            SynchroStatusArray followUps;
            const bool recorded = recordPacketsOnConnection(packets, *connection, announce, followUps);
            disconnectFromDatabase(connection);
            if (recorded) {
                m_sendData.erase(m_sendData.begin(), m_sendData.begin() + static_cast<std::ptrdiff_t>(packets.size()));
                m_sendData.insert(m_sendData.end(), followUps.begin(), followUps.end());
                for (const SynchroStatusPtr& status : announce) postSynchroNotificationForSynchroStatus(status);
                return true;
            }
        }
        if (++attempt < kRecordAttempts) waitBeforeNextAttempt();
    }
    for (const SynchroStatusPtr& packet : packets)
        logSynchroActivity(">Recording of packet " + packet->packet().stringValue() + " postponed to the next pass");
    return false;
}

bool SynchroDB::recordPacketsOnConnection(const SynchroStatusArray& packets, NEBDbConnection& connection,
                                          SynchroStatusArray& announce, SynchroStatusArray& followUps) {
    // The whole result of the packets is written in one transaction: the rows' marks, the follow-ups' source and
    // the status rows commit together or not at all, so a failed attempt can simply be repeated.
    bool begun = false;
    try {
        begun = connection.beginTransaction().boolValue();
        for (const SynchroStatusPtr& packet : packets) writePacketRecord(*packet, connection, announce, followUps);
        if (begun) connection.commitTransaction();
        return true;
    } catch (const std::exception& e) {
        if (begun) {
            try {
                connection.rollbackTransaction();
            } catch (const std::exception&) {
            }
        }
        // What the rolled-back saves left in the records must not make the next attempt skip its existence check.
        for (const SynchroStatusPtr& packet : packets) {
            packet->setSaved(std::nullopt);
            for (const SynchroStatusPtr& table : packet->transferDataStatuses()) table->setSaved(std::nullopt);
        }
        logSynchroActivity(">Recording Error: " + std::string(e.what()));
        announce.clear();
        followUps.clear();
        return false;
    }
}

void SynchroDB::writePacketRecord(SynchroStatus& packet, NEBDbConnection& connection, SynchroStatusArray& announce,
                                  SynchroStatusArray& followUps) {
    // Raises when a write fails: the caller's transaction is then rolled back.
    const SynchroStatusArray tables = packet.transferDataStatuses();
    auto require = [](bool done, const std::optional<ns::Exception>& exception) {
        if (!done) throw exception ? *exception : ns::Exception("SynchroRecordError", "Recording failed");
    };
    const std::string direction = packet.tipos().stringValue();
    const std::string suffix = transferSuffix(direction);
    const bool masterModel = packet.isSendMasterModelPacket();
    std::optional<ns::Exception> exception;
    if (packet.tableStatement()) {
        for (const SynchroStatusPtr& table : tables) {
            if (valuehelpers::integerOrZero(table->status()) == 0) table->setStatus(packet.status());
            if (table->minLogId() && table->maxLogId() && table->tableStatement()) {
                if (!table->unsendableLogIds().empty()) {
                    // Rows that could not be sent go back to unsent whatever the answer: the range below then
                    // leaves them alone.
                    std::vector<std::string> ids;
                    for (std::int64_t id : table->unsendableLogIds()) ids.push_back(std::to_string(id));
                    const std::string back = "update " + *table->tableStatement() + " set log_transfer" + suffix +
                                             " = 0 where log_transfer" + suffix + " = -1 and log_id in (" +
                                             ns::joined(ids, ",") + ")";
                    require(executeSQL(back, &connection, false, &exception), exception);
                }
                const int sent = valuehelpers::integerOrZero(table->status()) == 1 ? 1 : 0;
                const std::string date = GlobalFormatters::dbDateTimeFormatter()->stringFromDate(
                    table->status_date().isDate() ? table->status_date().dateValue() : ns::Date::now());
                const std::string j = std::to_string(sent);
                const std::string mark = "update " + *table->tableStatement() + " set log_transfer" + suffix + " = " +
                                         j + ", log_transfer" + suffix + "_date = (case when 1=" + j + " then '" +
                                         date + "' else " + transferDateColumn(direction) + " end) where log_transfer" +
                                         suffix + " = -1 and log_id between " + std::to_string(*table->minLogId()) +
                                         " and " + std::to_string(*table->maxLogId());
                require(executeSQL(mark, &connection, false, &exception), exception);
                if (sent == 1) {
                    SynchroStatusArray more = synchroStatusSendArrayAfterSending(*table, &connection);
                    for (const SynchroStatusPtr& followUp : more) keepFollowUp(*followUp, connection);
                    followUps.insert(followUps.end(), more.begin(), more.end());
                }
            }
            if (masterModel) continue;
            announce.push_back(table);
            if (valuehelpers::integerOrZero(table->status()) != 1 && table->tableStatement()) {
                SynchroStatusPtr stored = SynchroStatus::getLastSynchroStatusForPacket(
                    table->packet().stringValue(), table->tbname().stringValue(), direction, &connection);
                if (stored) keepStoredProgress(*table, *stored);
            }
            if (table->tableStatement() || table->sqlStatement())
                require(updateSynchroStatus(*table, &connection, false, &exception), exception);
        }
    }
    if (valuehelpers::integerOrZero(packet.status()) != 1) {
        SynchroStatusPtr stored = SynchroStatus::getLastSynchroStatusForPacket(
            packet.packet().stringValue(), packet.tbname().stringValue(), direction, &connection);
        if (stored) keepStoredProgress(packet, *stored);
    }
    require(updateSynchroStatus(packet, &connection, false, &exception), exception);
    // A follow-up the service ran is no longer owed; any other answer keeps it for the next reading.
    if (packet.followUpId() && valuehelpers::integerOrZero(packet.status()) == 1)
        connection.execute("DELETE FROM synchro_followup WHERE id = ?", ns::Array{ns::Value(*packet.followUpId())});
    announce.push_back(std::static_pointer_cast<SynchroStatus>(packet.shared_from_this()));
}
