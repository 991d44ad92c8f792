#include "Synchro/SynchroMethods.h"

#include <algorithm>
#include <mutex>

#include "Categories/NSStringAdditions.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/JSON.h"
#include "SetupClasses/DatabaseScriptsBundle.h"
#include "SetupClasses/InfoPlist.h"
#include "SetupClasses/SetupIpad.h"
#include "Synchro/ServerTextLiteral.h"
#include "Synchro/SynchroStatus.h"
#include "ns/Format.h"
#include "ns/Log.h"
#include "ns/ProcessInfo.h"
#include "ns/Strings.h"
#include "orm/NEBOrmModel.h"

const char* const SYNC_ACTION_SEND = "SEND";
const char* const SYNC_ACTION_SEND2 = "SEND2";
const char* const SYNC_ACTION_GET = "GET";
const char* const SYNC_GET_MAIN_PACKET = "mainPacket";
const char* const SYNC_GET_PENDING_PACKET = "pendingPacket";
const char* const SYNC_GET_REFRESH_PACKET = "refreshPacket";
const char* const sendMasterModelPacketKey = "MasterModels";
const char* const SyncPostSendPACKET = "PostSend";
const char* const SYNC_POST_NOTIF = "postSynchroNotification";
const char* const SYNC_ADD_NOTIF_CENTER = "addNotifToSynchro";
const char* const SYNC_REMOVE_NOTIF_CENTER = "removeNotifFromSynchro";
const char* const SYNC_POST_NOTIF_STATUS_KEY = "synchroStatus";

std::atomic<double> SyncTimeInternal{2.0};
std::atomic<std::int64_t> SyncSendRefreshInterval{30};
std::atomic<std::int64_t> SyncGetRefreshInterval{30};
std::atomic<std::int64_t> SyncSendStatementsLimit{SynchroMethods::kDefaultStatementsLimit};
std::atomic<std::int64_t> SyncLogTablesEmptyDaysAfter{90};
std::atomic<std::int64_t> SyncMaxMainPacketGetLoops{5};

namespace {

constexpr const char* kSettingsList = "SynchroSettings";
constexpr const char* kPacketOrderKey = "PacketOrder";
constexpr const char* kDatabaseScriptsTable = "database_scripts";
constexpr const char* kDatabaseScriptsPacket = "DatabaseScripts";
constexpr const char* kLogTablePrefix = "log_";
constexpr const char* kProcedurePrefix = "spc_";
constexpr std::size_t kPrefixLength = 4;  // "log_" and "spc_"
// The marker block of a fetched statement, and the table name inside it.
constexpr const char* kMarker = "|-|";
constexpr const char* kTableStart = "<tb>";
constexpr const char* kTableEnd = "</tb>";
// A GET call's status after the service failed or was not reachable: the rest of the list is not sent.
constexpr std::int64_t kStatusServiceFailed = -100;

// What is read once per process, under one lock.
struct KeptSettings {
    std::mutex mutex;
    std::optional<ns::Value> settings;
    std::optional<std::int64_t> getLimit;
    std::optional<std::int64_t> sendLimit;
    std::map<std::string, std::vector<std::string>> orders;
    std::optional<std::vector<SynchroMethods::SendSettingsProblem>> sendProblems;
    bool sendProblemsLogged{false};
};

KeptSettings& kept() {
    static KeptSettings* state = new KeptSettings;  // never destroyed: background queues may read it at exit
    return *state;
}

// Set once the upgrade bookkeeping answered that no version has pending procedures.
std::atomic<bool> g_databaseScriptsDone{false};

ns::Value settingsLocked(KeptSettings& state) {
    if (!state.settings) {
        ns::Value settings = GlobalMethods::getSettingsDictionaryFromPlist(kSettingsList);
        state.settings = settings.isDictionary() ? settings : ns::Value(ns::Dictionary());
    }
    return *state.settings;
}

std::int64_t statementsLimit(const ns::Value& value) {
    if (value.isNull()) return SynchroMethods::kDefaultStatementsLimit;
    const std::int64_t limit = value.integerValue();
    return limit < 1 ? SynchroMethods::kDefaultStatementsLimit : limit;
}

// The text items of a list value (anything else is skipped); empty for a value that is not a list.
std::vector<std::string> texts(const ns::Value& list) {
    std::vector<std::string> out;
    for (const ns::Value& item : list.array())
        if (item.isString()) out.push_back(item.string());
    return out;
}

bool isSendType(std::string_view type) { return type == SYNC_ACTION_SEND || type == SYNC_ACTION_SEND2; }

std::string masterModelPacketName(const std::string& className) {
    return ns::format("%@_%@", sendMasterModelPacketKey, className);
}

// Where the first marker of a statement's block starts, outside single-quoted literals (a doubled quote inside a
// literal leaves it and enters it again at once); npos when there is none.
std::size_t markerOutsideLiterals(std::string_view statement) {
    const std::string_view marker = kMarker;
    bool inLiteral = false;
    for (std::size_t i = 0; i < statement.size(); ++i) {
        if (statement[i] == '\'') {
            inLiteral = !inLiteral;
            continue;
        }
        if (!inLiteral && statement.substr(i, marker.size()) == marker) return i;
    }
    return std::string_view::npos;
}

// Where a case-insensitive search of `text` for `marker` ends without folding the whole text: the marker's first
// occurrence, when the marker is ASCII without letters (no other case, and nothing else folds to it) and the text is
// plain ASCII up to the character after it (so that no combining mark joins it). Npos when that cannot be told so.
std::size_t plainEndOf(std::string_view text, std::string_view marker) {
    for (const char c : marker) {
        const char lower = static_cast<char>(c | 0x20);
        if (static_cast<unsigned char>(c) >= 0x80 || (lower >= 'a' && lower <= 'z')) return std::string_view::npos;
    }
    const std::size_t at = text.find(marker);
    if (at == std::string_view::npos) return at;
    const std::size_t checked = std::min(text.size(), at + marker.size() + 1);
    for (std::size_t i = 0; i < checked; ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80) return std::string_view::npos;
    return at;
}

// A value as "%@" writes it, with nothing for none.
std::string text(const ns::Value& value) { return value.isNull() ? std::string() : value.stringValue(); }

// A value put inside N'...' of a procedure call: it stays one literal and reaches the server unchanged.
std::string argumentLiteralBody(std::string_view value) {
    return serverLiteralBody(value, ServerLiteralPlace::procedureArgument);
}

}  // namespace

const SynchroMethods& SynchroMethods::defaultMethods() {
    static const SynchroMethods* methods = new SynchroMethods;
    return *methods;
}

// ---- Settings -------------------------------------------------------------------------------------------------------

ns::Value SynchroMethods::synchroSettingsDictionary() {
    KeptSettings& state = kept();
    std::lock_guard lock(state.mutex);
    return settingsLocked(state);
}

bool SynchroMethods::isClassSentBySend2(const std::string& className) {
    const ns::Value settings = synchroSettingsDictionary();
    if (!settings.isDictionary() || !settings.contains(SYNC_ACTION_SEND2)) return false;
    const ns::Value& section = settings[SYNC_ACTION_SEND2];
    if (!section.isDictionary()) return false;
    for (const auto& [name, tables] : section.dictionary()) {
        if (!tables.isArray()) continue;
        for (const ns::Value& table : tables.array())
            if (table.isString() && table.string() == className) return true;
    }
    return false;
}

std::int64_t SynchroMethods::synchroGetStatementsLimit() {
    KeptSettings& state = kept();
    std::lock_guard lock(state.mutex);
    if (!state.getLimit) state.getLimit = statementsLimit(settingsLocked(state)["StatementsLimit"]["GET"]);
    return *state.getLimit;
}

std::int64_t SynchroMethods::synchroSendStatementsLimit() {
    KeptSettings& state = kept();
    std::lock_guard lock(state.mutex);
    if (!state.sendLimit) state.sendLimit = statementsLimit(settingsLocked(state)["StatementsLimit"]["SEND"]);
    return *state.sendLimit;
}

void SynchroMethods::loadProcessWideSettings() {
    const ns::Value settings = synchroSettingsDictionary();
    // A value replaces the default only when above 0, so none of them can be set to 0 through the list.
    auto takePositive = [](const ns::Value& value, std::atomic<std::int64_t>& target) {
        if (value.isNull()) return;
        const std::int64_t number = value.integerValue();
        if (number > 0) target = number;
    };
    takePositive(settings["DataRefresh"]["SEND"], SyncSendRefreshInterval);
    takePositive(settings["DataRefresh"]["GET"], SyncGetRefreshInterval);
    SyncSendStatementsLimit = synchroSendStatementsLimit();
    takePositive(settings["OTHER"]["LogTablesEmptyDaysAfter"], SyncLogTablesEmptyDaysAfter);
    takePositive(settings["OTHER"]["GetMainPacketLoops"], SyncMaxMainPacketGetLoops);
}

SynchroMethods::PacketsDictionary SynchroMethods::getSendDictionaryForSendType(const std::string& sendType) {
    PacketsDictionary packets;
    if (!isSendType(sendType)) return packets;
    const ns::Value section = synchroSettingsDictionary()[sendType];
    for (const auto& [key, value] : section.dictionary()) {
        if (!key.isString()) continue;
        const std::string& name = key.string();
        if (name == kPacketOrderKey) continue;
        if (name == sendMasterModelPacketKey) {
            for (const std::string& className : texts(value)) packets[masterModelPacketName(className)] = {className};
            continue;
        }
        packets[name] = texts(value);
    }
    return packets;
}

std::vector<std::string> SynchroMethods::getSendPacketOrderForSendType(const std::string& sendType) {
    if (!isSendType(sendType)) return {};
    KeptSettings& state = kept();
    std::lock_guard lock(state.mutex);
    auto found = state.orders.find(sendType);
    if (found != state.orders.end()) return found->second;

    const ns::Value section = settingsLocked(state)[sendType];
    std::vector<std::string> order;
    for (const std::string& name : texts(section[kPacketOrderKey])) {
        if (name != sendMasterModelPacketKey) {
            order.push_back(name);
            continue;
        }
        for (const std::string& className : texts(section[sendMasterModelPacketKey]))
            order.push_back(masterModelPacketName(className));
    }
    state.orders.emplace(sendType, order);
    return order;
}

bool SynchroMethods::isSendProcedureEntry(std::string_view entry) {
    return ns::utf16Length(entry) > kPrefixLength &&
           ns::lowercased(ns::substringUtf16(entry, 0, kPrefixLength)) == kProcedurePrefix;
}

SynchroMethods::PacketsDictionary SynchroMethods::getPacketsDictionary() {
    const ns::Value get = synchroSettingsDictionary()["GET"];
    return PacketsDictionary{{SYNC_GET_MAIN_PACKET, texts(get.at(0))}, {SYNC_GET_REFRESH_PACKET, texts(get.at(1))}};
}

std::vector<SynchroMethods::SendSettingsProblem> SynchroMethods::sendSettingsProblems() {
    KeptSettings& state = kept();
    std::lock_guard lock(state.mutex);
    if (state.sendProblems) return *state.sendProblems;
    std::vector<SendSettingsProblem> problems;
    const ns::Value settings = settingsLocked(state);
    for (const char* direction : {SYNC_ACTION_SEND, SYNC_ACTION_SEND2}) {
        for (const auto& [key, value] : settings[direction].dictionary()) {
            if (!key.isString() || key.string() == kPacketOrderKey) continue;
            const std::string& packet = key.string();
            for (const std::string& entry : texts(value)) {
                if (isSendProcedureEntry(entry)) continue;
                const std::string where = std::string(direction) + " packet \"" + packet + "\": ";
                const NEBOrmClass* recordClass = NEBOrmClass::named(entry);
                std::string description;
                if (!recordClass) {
                    description = where + "\"" + entry + "\" names no record class; nothing is sent for it";
                } else {
                    const NEBOrmClass* logClass = recordClass->logModelClass();
                    if (!logClass || logClass->table().empty())
                        description =
                            where + "record class \"" + entry + "\" has no change log; nothing is sent for it";
                }
                if (!description.empty()) problems.push_back({direction, packet, entry, std::move(description)});
            }
        }
    }
    state.sendProblems = problems;
    return problems;
}

std::vector<SynchroMethods::SendSettingsProblem> SynchroMethods::logSendSettingsProblems() {
    std::vector<SendSettingsProblem> problems = sendSettingsProblems();
    {
        KeptSettings& state = kept();
        std::lock_guard lock(state.mutex);
        if (state.sendProblemsLogged) return problems;
        state.sendProblemsLogged = true;
    }
    for (const SendSettingsProblem& problem : problems) ns::NSLog("SynchroSettings error: " + problem.description);
    return problems;
}

void SynchroMethods::markSendSettingsProblems(const std::string& direction, SynchroStatusArray& rows) {
    for (const SendSettingsProblem& problem : sendSettingsProblems()) {
        if (problem.direction != direction) continue;
        auto found = std::find_if(rows.begin(), rows.end(), [&](const std::shared_ptr<SynchroStatus>& row) {
            return row && row->packet().isString() && row->packet().string() == problem.packet;
        });
        std::shared_ptr<SynchroStatus> row;
        if (found != rows.end()) {
            row = *found;
        } else {
            // Never saved: the screen shows it for as long as the settings are wrong.
            row = SynchroStatus::synchroStatusForPacket(problem.packet, problem.packet, direction);
            row->setStatus_date(ns::Value());
            rows.push_back(row);
        }
        row->setStatus(ns::Value(-1));
        const ns::Value earlier = row->error_text();
        const std::string before = earlier.isString() && !earlier.string().empty() ? earlier.string() + "\n" : "";
        row->setError_text(ns::Value(before + problem.description));
    }
}

void SynchroMethods::resetProcessStateForTesting() {
    KeptSettings& state = kept();
    std::lock_guard lock(state.mutex);
    state.settings.reset();
    state.getLimit.reset();
    state.sendLimit.reset();
    state.orders.clear();
    state.sendProblems.reset();
    state.sendProblemsLogged = false;
    g_databaseScriptsDone = false;
}

// ---- Notification registry ----------------------------------------------------------------------------------------

ns::ObserverToken SynchroMethods::registerSyncNotificationsTo(const std::shared_ptr<ns::Object>& observer,
                                                              ns::NotificationCenter::Block block) {
    return ns::NotificationCenter::defaultCenter().addObserver(std::weak_ptr<ns::Object>(observer), SYNC_POST_NOTIF,
                                                               ns::Value(), std::move(block));
}

void SynchroMethods::unRegisterSyncNotificationsFrom(const ns::Object* observer) {
    ns::NotificationCenter::defaultCenter().removeObserver(observer, SYNC_POST_NOTIF);
}

void SynchroMethods::enableSyncNotificationModule(const std::string& module) {
    ns::NotificationCenter::defaultCenter().post(SYNC_ADD_NOTIF_CENTER, ns::Value(module));
}

void SynchroMethods::disableSyncNotificationModule(const std::string& module) {
    ns::NotificationCenter::defaultCenter().post(SYNC_REMOVE_NOTIF_CENTER, ns::Value(module));
}

bool SynchroMethods::shouldRefreshSyncNotificationModule(const std::string& module,
                                                         const ns::Notification& notification) {
    return shouldRefreshSyncNotificationModule(module, std::nullopt, notification);
}

bool SynchroMethods::shouldRefreshSyncNotificationModule(const std::string& module,
                                                         const std::optional<std::string>& table,
                                                         const ns::Notification& notification) {
    if (module.empty() || notification.name.empty() || notification.object.isNull() || notification.userInfo.isNull())
        return false;
    if (notification.name != SYNC_POST_NOTIF || notification.object != ns::Value(module)) return false;
    auto status = notification.userInfo[SYNC_POST_NOTIF_STATUS_KEY].objectAs<SynchroStatus>();
    if (!status || status->total_statements().integerValue() <= 0) return false;

    const std::string tipos = text(status->tipos());
    const bool done = status->status().integerValue() == 1;
    if (tipos == SYNC_ACTION_GET) {
        if (!table) return done;
        const std::vector<std::string>& tables = status->tablesMutableArray();
        return std::find(tables.begin(), tables.end(), *table) != tables.end();
    }
    if (tipos == SYNC_ACTION_SEND) return done && (!table || text(status->tbname()) == *table);
    return false;
}

// ---- Hooks ----------------------------------------------------------------------------------------------------------

std::string SynchroMethods::synchroProcedureVersionName() const {
    const ns::Value name = synchroSettingsDictionary()["OTHER"]["ProcedureVersionName"];
    return ns::isNullOrBlank(name) ? std::string(kDefaultProcedureVersionName) : name.stringValue();
}

std::string SynchroMethods::mainGetProcedureName() const {
    return ns::format("spc_%@_synchronization", synchroProcedureVersionName());
}

SynchroMethods::SynchroStatusArray SynchroMethods::getSynchroStatusProceduresArrayForTbname(
    const std::string& tbname, NEBDbConnection* connection) const {
    if (ns::utf16Length(tbname) > kPrefixLength && ns::hasPrefix(tbname, kLogTablePrefix)) {
        std::shared_ptr<SynchroStatus> status = spcLogTransfer(tbname, connection);
        if (!status) return {};
        return {status};
    }
    if (tbname == kDatabaseScriptsTable) return spcDatabaseScripts(tbname, connection);
    return {};
}

std::shared_ptr<SynchroStatus> SynchroMethods::spcLogTransfer(const std::string& tbname,
                                                              NEBDbConnection* connection) const {
    SynchroStatusPtr status = SynchroStatus::getSynchroStatusForPacket(tbname, tbname, SYNC_ACTION_GET, connection);
    if (status) status->setProcedureTransfer(getProcedureTransferSyntaxForSynchroStatus(*status));
    return status;
}

SynchroMethods::SynchroStatusArray SynchroMethods::spcDatabaseScripts(const std::string& /*tbname*/,
                                                                      NEBDbConnection* /*connection*/) const {
    if (g_databaseScriptsDone) return {};
    std::optional<DatabaseScriptsBundle::PendingProceduresDictionary> pending =
        DatabaseScriptsBundle::getPendingProceduresDictionary();
    if (!pending) {
        g_databaseScriptsDone = true;
        return {};
    }

    std::vector<std::string> versions;
    for (const auto& [version, calls] : *pending) versions.push_back(version);
    std::sort(versions.begin(), versions.end(), [](const std::string& a, const std::string& b) {
        return ns::compare(a, b, ns::CompareOptions::numeric) == ns::ComparisonResult::orderedAscending;
    });

    SynchroStatusArray statuses;
    for (const std::string& version : versions) {
        const std::vector<DatabaseScriptsBundle::PendingProcedure>& calls = pending->at(version);
        for (std::size_t position = 0; position < calls.size(); ++position) {
            SynchroStatusPtr status = SynchroStatus::synchroStatusForPacket(
                kDatabaseScriptsPacket, ns::format("procedure[%@]-%ld", version, position), SYNC_ACTION_GET);
            status->setProcedureTransfer(calls[position].statement);
            status->setDatabaseVersion(version);
            status->setProcedureIndex(calls[position].index);
            statuses.push_back(std::move(status));
        }
    }
    return statuses;
}

std::string SynchroMethods::getProcedureTransferSyntaxForSynchroStatus(const SynchroStatus& status) const {
    const std::shared_ptr<Globals>& globals = Globals::sharedSingletonInstance();
    std::string call = ns::format("exec dbo.%@", mainGetProcedureName());
    call += ns::format(" @tbname = N'%@'", argumentLiteralBody(text(status.tbname())));
    call += ns::format(",@version_%@ = N'%@'", synchroProcedureVersionName(),
                       argumentLiteralBody(text(InfoPlist::appVersion())));
    call += ns::format(",@dbversion = N'%@'", argumentLiteralBody(text(InfoPlist::dbVersion())));
    call += ns::format(",@pda = N'%@'", argumentLiteralBody(globals->pda()));
    call += ns::format(",@appname = N'%@'", argumentLiteralBody(text(InfoPlist::appName())));
    if (std::optional<std::string> store = globals->storeCode(); store && !ns::isBlank(*store))
        call += ns::format(",@store = N'%@'", argumentLiteralBody(*store));
    if (std::optional<std::string> user = globals->iuserCode(); user && !ns::isBlank(*user))
        call += ns::format(",@iuser = N'%@'", argumentLiteralBody(*user));
    call += ns::format(",@maxline = %@", synchroGetStatementsLimit());
    call += progressArguments(status);
    call += ",@log_trace = 1";
    call += ns::format(",@version_ios = N'%@'", argumentLiteralBody(ns::ProcessInfo::systemVersion()));
    if (std::optional<std::string> stores = SetupIpad::getInitializedStoreCodes())
        call += ns::format(",@initial_stores = N'%@'", argumentLiteralBody(*stores));
    return call;
}

std::string SynchroMethods::progressArguments(const SynchroStatus& status) {
    return ns::format(",@lastid = %@", status.getLastId()) +
           ns::format(",@lastdate = '%@'",
                      GlobalFormatters::dbDateTimeFormatter()->stringFromDate(status.getLastDate()));
}

std::optional<std::string> SynchroMethods::callWithProgressOf(const std::string& call, const SynchroStatus& made,
                                                              const SynchroStatus& after) {
    const std::string before = progressArguments(made);
    const std::size_t at = call.find(before);
    if (at == std::string::npos || call.find(before, at + 1) != std::string::npos) return std::nullopt;
    std::string next = call;
    next.replace(at, before.size(), progressArguments(after));
    return next;
}

SynchroMethods::SynchroStatusArray SynchroMethods::callGetProceduresForSynchroStatusArray(
    const SynchroStatusArray& statuses, const std::optional<std::string>& logComments) const {
    return callGetProceduresWithFirstAnswer(statuses, logComments, {});
}

SynchroMethods::SynchroStatusArray SynchroMethods::callGetProceduresWithFirstAnswer(
    const SynchroStatusArray& statuses, const std::optional<std::string>& logComments,
    const FirstAnswer& firstAnswer) const {
    SynchroStatusArray answered;
    std::int64_t last = 1;
    ns::Value errorCode;
    ns::Value errorText;
    bool first = true;
    for (const SynchroStatusPtr& status : statuses) {
        if (!status) continue;
        const std::string call = status->procedureTransfer().value_or("");
        if (logComments) NSStringAdditions::log(ns::format("%@ %@", *logComments, call));

        std::vector<std::shared_ptr<NEBOrmModel>> fetched;
        if (last != kStatusServiceFailed) {
            if (logComments)
                NSStringAdditions::log(ns::format("%@ >>Getting Packet: %@____", *logComments, status->tbname()));
            std::optional<GetCallAnswer> answer;
            if (first && firstAnswer) answer = firstAnswer(call);
            if (!answer)
                answer = answerGetCall(call, text(status->packet()), text(status->tbname()), text(status->tipos()));
            last = answer->status;
            errorCode = std::move(answer->errorCode);
            errorText = std::move(answer->errorText);
            fetched = std::move(answer->fetched);
        }
        first = false;
        status->setStatus(last);
        status->setStatus_date(ns::Date::now());
        status->setError_code(errorCode);
        status->setError_text(errorText);
        status->setTotal_statements(fetched.size());
        status->setTransferDataArray(std::move(fetched));
        status->setStatements(0);
        answered.push_back(status);
    }
    return answered;
}

SynchroMethods::GetCallAnswer SynchroMethods::answerGetCall(const std::string& call, const std::string& packet,
                                                            const std::string& tbname, const std::string& tipos) const {
    const ns::Value answer = JSON::synchroJSONQuery(call, JSON_QUERY, JSON_URL_SYNCHRO);
    GetCallAnswer out;
    out.status = answer["status"].integerValue();
    out.errorCode = answer["errorCode"];
    out.errorText = answer["errorText"];
    const ns::Value& rows = answer["results"];
    if (out.status != 1 || rows.count() == 0) return out;
    out.fetched.reserve(rows.count());
    for (const ns::Value& row : rows.array()) {
        std::string statement = text(row[SYNC_GET_STATEMENT]);
        std::optional<std::string> table;
        // The block is where the answer puts it, in the statement's SQL; a text value that holds the same
        // characters is data and arrives exactly as it was stored.
        const std::size_t marker = markerOutsideLiterals(statement);
        if (marker != std::string::npos) {
            if (std::optional<std::string> block =
                    getStringForStatement(std::string_view(statement).substr(marker), kMarker, "")) {
                table = getStringForStatement(*block, kTableStart, kTableEnd);
                statement.erase(marker, 2 * std::string_view(kMarker).size() + block->size());
            }
        }
        statement = replacementsForGetSQLFromStatement(statement);
        if (ns::isBlank(statement)) continue;
        SynchroStatusPtr item = SynchroStatus::synchroStatusForPacket(packet, tbname, tipos);
        item->setSqlStatement(std::move(statement));
        item->setTableStatement(std::move(table));
        item->setLastid(row[SYNC_GET_LOGID]);
        std::optional<ns::Date> date = getDateFromString(text(row[SYNC_GET_INS_DATE]));
        item->setLastdate(date ? ns::Value(*date) : ns::Value());
        out.fetched.push_back(std::move(item));
    }
    return out;
}

std::optional<std::string> SynchroMethods::getStringForStatement(std::string_view text, std::string_view from,
                                                                 std::string_view to) const {
    if (text.empty() || from.empty()) return std::nullopt;
    if (to.empty()) to = from;
    const std::size_t start = text.find(from);
    if (start == std::string_view::npos) return std::nullopt;
    const std::string_view rest = text.substr(start + from.size());
    // A fetched statement's block ends before its SQL: only the block need be looked at, not the whole statement.
    if (const std::size_t plain = plainEndOf(rest, to); plain != std::string_view::npos)
        return std::string(rest.substr(0, plain));
    const ns::Range end = ns::rangeOf(rest, to, ns::CompareOptions::caseInsensitive);
    if (!end.found()) return std::nullopt;
    return std::string(rest.substr(0, ns::byteOffsetForUtf16Offset(rest, end.location)));
}

std::optional<ns::Date> SynchroMethods::getDateFromString(std::string_view text) const {
    if (ns::isBlank(text)) return std::nullopt;
    const GlobalFormatters::DateFormatterPtr& seconds = GlobalFormatters::dbDateTimeFormatter();
    const GlobalFormatters::DateFormatterPtr& formatter = ns::utf16Length(text) > ns::utf16Length(seconds->dateFormat())
                                                              ? GlobalFormatters::dbDateTimeMSecFormatter()
                                                              : seconds;
    return formatter->dateFromString(text);
}

std::string SynchroMethods::replacementsForGetSQLFromStatement(std::string_view statement) const {
    // Only outside single-quoted literals: a text value such as "(identity card)" is data and stays as it is. A
    // doubled quote inside a literal leaves it and enters it again at once.
    constexpr std::string_view kTarget = "(id";
    constexpr std::string_view kReplacement = "(rowid";
    std::string out;
    out.reserve(statement.size() + 16);
    bool inLiteral = false;
    std::size_t copied = 0;  // the text before it is in `out`
    for (std::size_t i = statement.find_first_of("'("); i != std::string_view::npos;
         i = statement.find_first_of("'(", i + 1)) {
        if (statement[i] == '\'') {
            inLiteral = !inLiteral;
            continue;
        }
        if (!inLiteral && statement.substr(i, kTarget.size()) == kTarget) {
            out.append(statement.substr(copied, i - copied));
            out += kReplacement;
            copied = i + kTarget.size();
            i = copied - 1;
        }
    }
    out.append(statement.substr(copied));
    return out;
}
