/*
 * Keeps the progress of one table within one packet and one direction as a row of synchro_status,
 * and carries the working data of a pass beside it in fields that never reach the table. A record
 * is found or created through getSynchroStatusForPacket, which hands the work to lookUp on either
 * the caller's connection or one borrowed from the shared holder. Saving takes one of two paths: a
 * record with a database version reports to the upgrade list, and one without it is written as a
 * row. Key-value access is split the same way, with transient names answered here and the rest by
 * NEBOrmModel.
 */
#include "Synchro/SynchroStatus.h"

#include <array>
#include <exception>

#include "Categories/NSDateAdditions.h"
#include "Categories/NSStringAdditions.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "SetupClasses/DatabaseScriptsBundle.h"
#include "Synchro/SynchroMethods.h"
#include "ns/Exception.h"
#include "ns/Format.h"
#include "ns/Strings.h"
#include "orm/AppDBConnection.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBException.h"
#include "orm/NEBOrmSelectStatement.h"

namespace {

// The names of the transient fields, as the class's model-only fields and as keys.
constexpr const char* kTransferDataArray = "transferDataArray";
constexpr const char* kTableStatement = "tableStatement";
constexpr const char* kSqlStatement = "sqlStatement";
constexpr const char* kProcedureTransfer = "procedureTransfer";
constexpr const char* kDatabaseVersion = "databaseVersion";
constexpr const char* kProcedureIndex = "procedureIndex";
constexpr const char* kSynchroHasError = "synchroHasError";
constexpr const char* kInfoObject = "infoObject";
constexpr const char* kMinLogId = "minLogId";
constexpr const char* kMaxLogId = "maxLogId";
constexpr const char* kTablesMutableArray = "tablesMutableArray";
constexpr const char* kUnsendableLogIds = "unsendableLogIds";
// This list drives both the record definition, which keeps these names out of the SQL columns, and
// the routing in valueForKey and setValueForKey. A name added here also needs its own branch in
// both methods, because a listed key that no branch tests for ends up reading or writing
// m_infoObject.
constexpr std::array<const char*, 12> kTransientFields{
    kTransferDataArray, kTableStatement, kSqlStatement, kProcedureTransfer, kDatabaseVersion,    kProcedureIndex,
    kSynchroHasError,   kInfoObject,     kMinLogId,     kMaxLogId,          kTablesMutableArray, kUnsendableLogIds};

// The status screen's rows: the packet rows of a direction (every row for GET) and one row summing up the
// master-model packets. Completed with D, D, "MasterModels", "MasterModels", D, "MasterModels".
constexpr const char* kStatusScreenQuery =
    "SELECT synchro_status.* \nFROM synchro_status WHERE tipos = '%@' AND ('GET'='%@' or tbname = packet) \n"
    "union\n"
    "select '%@' as packet,'%@' as tbname,tipos,min(status) as status,\n"
    "max(status_date) as status_date,min(error_code) as error_code,max(error_text) as error_text,\n"
    "sum(total_statements) as total_statements,sum(statements) as statements,max(lastdate) as lastdate,"
    "max(lastid) as lastid\n"
    "from synchro_status \n"
    "where tipos = '%@' and packet like '%@%%' \n"
    "group by tipos;";

// A null value becomes nullopt while an empty text stays a text, so the two remain distinct in the
// field.
std::optional<std::string> optionalText(const ns::Value& value) {
    if (value.isNull()) return std::nullopt;
    return value.stringValue();
}

// Null becomes nullopt and 0 stays a number, so a procedure index or log id of 0 still counts as
// set.
std::optional<std::int64_t> optionalInteger(const ns::Value& value) {
    if (value.isNull()) return std::nullopt;
    return value.integerValue();
}

// The inverse of optionalText and optionalInteger: an unset field reads as a null value, so a
// value read by key can be written back unchanged.
ns::Value valueOf(const std::optional<std::string>& text) { return text ? ns::Value(*text) : ns::Value(); }
ns::Value valueOf(const std::optional<std::int64_t>& number) {
    return number ? ns::Value(static_cast<long long>(*number)) : ns::Value();
}

// The string_view comparison looks at the characters and not at the pointers, so a key built at
// run time matches too; case matters.
bool isTransientField(std::string_view key) {
    for (const char* field : kTransientFields)
        if (key == field) return true;
    return false;
}

// The lookup's work on a connection that is open.
SynchroStatusPtr lookUp(const std::string& packet, const std::string& tbname, const std::string& tipos,
                        NEBDbConnection& connection, bool refresh, bool insert) {
    // The three conditions cover the whole primary key, so at most one row can match and taking
    // the front one below loses nothing.
    auto select = NEBOrmSelectStatement::initWithModel(&SynchroStatus::staticOrmClass(), "");
    select->whereOperatorValue("packet", "=", ns::Value(packet));
    select->whereOperatorValue("tbname", "=", ns::Value(tbname));
    select->whereOperatorValue("tipos", "=", ns::Value(tipos));
    std::vector<SynchroStatusPtr> rows =
        connection.queryModels<SynchroStatus>(select->statement(), SynchroStatus::staticOrmClass());

    if (!rows.empty()) {
        SynchroStatusPtr status = rows.front();
        if (refresh) {
            // In memory only: the progress (last id and date, and the count while a last id exists) survives.
            status->setStatus(0);
            status->setStatus_date(ns::Date::now());
            status->setError_code(ns::Value());
            status->setError_text(ns::Value());
            status->setTotal_statements(0);
            // The count belongs to the last id, so it is dropped only when there is no id to
            // continue from. With lastid 120 and statements 40 the record keeps 40; with lastid
            // null or 0 it restarts at 0. A null count becomes 0 in either case.
            if (status->statements().isNull() || status->getLastId() == 0) status->setStatements(0);
        }
        return status;
    }
    // Without insert a missing row is an ordinary answer, not an error, so callers that pass false
    // must expect nullptr.
    if (!insert) return nullptr;

    // The new record needs no refresh, since its defaults already hold status 0, the current date
    // and zero counts.
    SynchroStatusPtr status = SynchroStatus::synchroStatusForPacket(packet, tbname, tipos);
    try {
        status->saveOnConnection(&connection);
    } catch (const ns::Exception& e) {
        // Only the name and the reason are passed on; a more specific exception type caught here
        // leaves as a plain ns::Exception, so callers cannot tell the cause by type.
        throw ns::Exception(e.name(), e.reason());
    }
    return status;
}

}  // namespace

// The key is made of three texts that the database does not generate, so packet, tbname and tipos
// must be set before a record is saved.
NEB_RECORD_DEFINE(SynchroStatus, [](NEBOrmClass& c) {
    c.setTable("synchro_status")
        .setPrimaryKey({"packet", "tbname", "tipos"})
        .setAutoIncremented(false)
        .setDataSource([] { return NEBOrmModel::getDatasourceName(); })
        .setColumnsThatExistInModelButNotInDatabase(
            std::vector<std::string>(kTransientFields.begin(), kTransientFields.end()))
        .setDateFormatterDictionary([] {
            return NEBDateFormatterDictionary{{"lastdate", GlobalFormatters::dbDateTimeMSecFormatter()},
                                              {"status_date", GlobalFormatters::dbDateTimeMSecFormatter()}};
        });
})

// ---- Class operations ---------------------------------------------------------------------------------------------

SynchroStatusPtr SynchroStatus::synchroStatusForPacket(const std::string& packet, const std::string& tbname,
                                                       const std::string& tipos) {
    auto status = std::make_shared<SynchroStatus>();
    // The defaults come before the key texts, so nothing the base class sets by default can
    // replace them.
    status->initWithDefaultValues();
    status->setPacket(packet);
    status->setTbname(tbname);
    status->setTipos(tipos);
    return status;
}

// With a connection given, the lookup runs on it and leaves it open for its owner. With null, one
// is taken from the shared holder and given back on success and on failure alike. The result is
// nullptr when no row exists and insertIfNotExists is false.
SynchroStatusPtr SynchroStatus::getSynchroStatusForPacket(const std::string& packet, const std::string& tbname,
                                                          const std::string& tipos, NEBDbConnection* connection,
                                                          bool refreshLastStatus, bool insertIfNotExists) {
    if (connection) return lookUp(packet, tbname, tipos, *connection, refreshLastStatus, insertIfNotExists);

    AppDBConnection& holder = AppDBConnection::sharedDBConnection();
    ns::Error error;
    std::shared_ptr<NEBDbConnection> own = holder.connectionWithError(&error);
    // The holder reports failure through the error object; here it becomes an exception whose name
    // comes from the user info and whose reason is the error's domain.
    if (error.isSet()) throw ns::Exception(error.userInfo["name"].stringValue(), error.domain, error.userInfo);
    // The holder answers none without an error only while the main data source is unknown.
    if (!own) throw NEBDbException(NEBDbConnection::getDBConnectionErrorStringFor(kNEBDbErrorNoConfiguration));

    SynchroStatusPtr status;
    try {
        status = lookUp(packet, tbname, tipos, *own, refreshLastStatus, insertIfNotExists);
    } catch (...) {
        try {
            holder.closeConnection(own);
        } catch (const ns::Exception&) {
            // The lookup's failure is the one to report.
        }
        // The inner handler has ended by now, so the bare throw passes on the lookup's own
        // exception with its type intact, not the one from closing.
        throw;
    }
    // This stands outside the try block, so an exception from closing reaches the caller and does
    // not lead to a second close.
    holder.closeConnection(own);
    return status;
}

SynchroStatusPtr SynchroStatus::getLogInitialSynchroStatusUsingConnection(NEBDbConnection* connection,
                                                                          bool isCompleted) {
    const char* name = isCompleted ? kLogInitialCompleted : kLogInitial;
    // The same name serves as packet and table. Both flags are false, so this neither resets nor
    // creates anything and answers nullptr while the row does not exist.
    return getSynchroStatusForPacket(name, name, SYNC_ACTION_GET, connection, false, false);
}

void SynchroStatus::checkAndInsertLogInitialSynchroStatus() {
    // Creates the row if it is absent. If it exists, the refresh changes only the record that is
    // dropped here, and the stored row stays as it was.
    getSynchroStatusForPacket(kLogInitial, kLogInitial, SYNC_ACTION_GET, nullptr, true, true);
}

SynchroStatusArray SynchroStatus::loadSynchroStatusForTipos(const std::string& tipos) {
    // The direction is one of the constants; its quotes are doubled all the same, so no text can change the query.
    const std::string d = NSStringAdditions::checkStringForSqlInjectionForWebService(tipos, false);
    // The arguments fill the placeholders in order. For GET the test 'GET'='GET' holds and every
    // row passes; for another direction only rows with tbname equal to packet do. The doubled
    // percent sign becomes the single wildcard of LIKE. The summary takes the lowest status, so
    // packets at 1, -1 and 1 show as -1. Grouping by tipos gives no summary row when no packet
    // matches.
    const std::string sql = ns::format(kStatusScreenQuery, d, d, sendMasterModelPacketKey, sendMasterModelPacketKey, d,
                                       sendMasterModelPacketKey);
    SynchroStatusArray statuses;
    const ns::Value rows = NEBDbConnection::classQuery(sql, &staticOrmClass());
    for (const ns::Value& row : rows.array())
        if (auto status = row.objectAs<SynchroStatus>()) statuses.push_back(std::move(status));
    return statuses;
}

bool SynchroStatus::isSendMasterModelPacket(std::string_view packet) {
    // The packet must be longer than the key, so "MasterModels" alone answers false and
    // "MasterModels1" answers true. The LIKE pattern of the status screen query is wider and
    // matches the bare key as well.
    return ns::utf16Length(packet) > ns::utf16Length(sendMasterModelPacketKey) &&
           ns::hasPrefix(packet, sendMasterModelPacketKey);
}

// ---- Instance operations ------------------------------------------------------------------------------------------

void SynchroStatus::initWithDefaultValues() {
    // The base defaults go first, so the values below win. Setting the counters and lastid to 0
    // means a new record starts with numbers there, not nulls.
    NEBOrmModel::initWithDefaultValues();
    setStatus(0);
    setStatus_date(ns::Date::now());
    setStatements(0);
    setTotal_statements(0);
    setLastid(0);
}

// Worked out afresh on each call and stored in the field. A non-zero error code decides alone:
// code 5 with status 1 is an error. With a null or zero code the sign of the status decides, so -1
// is an error and 0 is not.
bool SynchroStatus::synchroHasError() {
    const ns::Value& code = error_code();
    if (!code.isNull() && code.integerValue() != 0)
        m_synchroHasError = true;
    else
        m_synchroHasError = status().integerValue() < 0;
    return m_synchroHasError;
}

// No id yet and an id of 0 read the same, which lookUp relies on when it decides whether the count
// survives a refresh.
std::int64_t SynchroStatus::getLastId() const { return lastid().isNull() ? 0 : lastid().integerValue(); }

ns::Date SynchroStatus::getLastDate() const { return NSDateAdditions::safeDateFromDate(lastdate()); }

bool SynchroStatus::isSendMasterModelPacket() const {
    // The null test comes first, so a record without a packet answers false and its text is never
    // read.
    return !packet().isNull() && isSendMasterModelPacket(packet().stringValue());
}

void SynchroStatus::saveOnConnection(NEBDbConnection* connection, bool addToLog) {
    // A blank version counts as none and the row is saved normally. With a version set, the
    // connection and addToLog play no part, and only status 1 together with a procedure index
    // changes the upgrade list; status 0 or -1 writes nothing.
    if (!m_databaseVersion || ns::isBlank(*m_databaseVersion)) {
        NEBOrmModel::saveOnConnection(connection, addToLog);
        return;
    }
    // An upgrade procedure: its bookkeeping is the upgrade list, never the table. A failed call stays pending and
    // is offered again in a later process.
    if (m_procedureIndex && !status().isNull() && status().integerValue() == 1)
        DatabaseScriptsBundle::updatePendingForProcedureForIndex(*m_procedureIndex, *m_databaseVersion);
}

SynchroStatusArray SynchroStatus::transferDataStatuses() const {
    SynchroStatusArray statuses;
    statuses.reserve(m_transferDataArray.size());
    // Entries of another record type are skipped, so the answer can be shorter than the field. The
    // order is kept and the records are shared, so a change made to one is seen through both
    // lists.
    for (const auto& item : m_transferDataArray)
        if (auto status = std::dynamic_pointer_cast<SynchroStatus>(item)) statuses.push_back(std::move(status));
    return statuses;
}

void SynchroStatus::setTransferDataStatuses(const SynchroStatusArray& statuses) {
    // Replaces the whole list, including entries that transferDataStatuses would skip.
    m_transferDataArray.assign(statuses.begin(), statuses.end());
}

// ---- Key-value access ---------------------------------------------------------------------------------------------

ns::Value SynchroStatus::valueForKey(std::string_view key) const {
    if (!isTransientField(key)) return NEBOrmModel::valueForKey(key);
    if (key == kTransferDataArray) {
        // The list is built anew for each read, so adding to the answer leaves the field
        // unchanged; a changed list has to be written back through setValueForKey.
        ns::Array items;
        for (const auto& item : m_transferDataArray) items.emplace_back(item);
        return ns::Value(std::move(items));
    }
    if (key == kTablesMutableArray) {
        ns::Array tables;
        for (const std::string& table : m_tablesMutableArray) tables.emplace_back(table);
        return ns::Value(std::move(tables));
    }
    if (key == kUnsendableLogIds) {
        ns::Array ids;
        for (std::int64_t id : m_unsendableLogIds) ids.emplace_back(id);
        return ns::Value(std::move(ids));
    }
    if (key == kTableStatement) return valueOf(m_tableStatement);
    if (key == kSqlStatement) return valueOf(m_sqlStatement);
    if (key == kProcedureTransfer) return valueOf(m_procedureTransfer);
    if (key == kDatabaseVersion) return valueOf(m_databaseVersion);
    if (key == kProcedureIndex) return valueOf(m_procedureIndex);
    if (key == kMinLogId) return valueOf(m_minLogId);
    if (key == kMaxLogId) return valueOf(m_maxLogId);
    // Gives the stored flag without working it out again, so it reflects the last call of
    // synchroHasError() or the last write by key, not necessarily the current status.
    if (key == kSynchroHasError) return ns::Value(m_synchroHasError);
    return m_infoObject;  // kInfoObject
}

void SynchroStatus::setValueForKey(const ns::Value& value, std::string_view key) {
    if (!isTransientField(key)) {
        NEBOrmModel::setValueForKey(value, key);
        return;
    }
    if (key == kTransferDataArray) {
        // The lists are replaced, not extended. Here, items that are not NEBOrmModel records are
        // dropped.
        m_transferDataArray.clear();
        for (const ns::Value& item : value.array())
            if (auto record = item.objectAs<NEBOrmModel>()) m_transferDataArray.push_back(std::move(record));
    } else if (key == kTablesMutableArray) {
        m_tablesMutableArray.clear();
        for (const ns::Value& table : value.array()) m_tablesMutableArray.push_back(table.stringValue());
    } else if (key == kUnsendableLogIds) {
        m_unsendableLogIds.clear();
        for (const ns::Value& id : value.array()) m_unsendableLogIds.push_back(id.integerValue());
    } else if (key == kTableStatement) {
        m_tableStatement = optionalText(value);
    } else if (key == kSqlStatement) {
        m_sqlStatement = optionalText(value);
    } else if (key == kProcedureTransfer) {
        m_procedureTransfer = optionalText(value);
    } else if (key == kDatabaseVersion) {
        m_databaseVersion = optionalText(value);
    } else if (key == kProcedureIndex) {
        // Writing null clears the index, after which saveOnConnection no longer touches the
        // upgrade list for this record.
        m_procedureIndex = optionalInteger(value);
    } else if (key == kMinLogId) {
        m_minLogId = optionalInteger(value);
    } else if (key == kMaxLogId) {
        m_maxLogId = optionalInteger(value);
    } else if (key == kSynchroHasError) {
        // Null reads as false. A flag written here lasts only until the next call of
        // synchroHasError(), which overwrites it from the error code and status.
        m_synchroHasError = !value.isNull() && value.boolValue();
    } else {
        m_infoObject = value;
    }
}

bool SynchroStatus::respondsToKey(std::string_view key) const {
    // The transient names are tested here first because the record definition declares them as
    // absent from the database.
    return isTransientField(key) || NEBOrmModel::respondsToKey(key);
}
