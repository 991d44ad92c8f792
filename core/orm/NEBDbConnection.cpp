#include "orm/NEBDbConnection.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>

#include "Categories/NSStringAdditions.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "SetupClasses/DatabaseScriptsBundle.h"
#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "Synchro/SynchroDB.h"
#include "ns/Bundle.h"
#include "ns/Clock.h"
#include "ns/ClockWait.h"
#include "ns/Crypto.h"
#include "ns/CustomCharacterSet.h"
#include "ns/FileManager.h"
#include "ns/Format.h"
#include "ns/PathWatch.h"
#include "ns/PropertyList.h"
#include "ns/Strings.h"
#include "orm/AppDBConnection.h"
#include "orm/NEBDbSoundness.h"
#include "orm/NEBException.h"
#include "orm/NEBString.h"
#include "orm/OrmHelpers.h"

namespace {

// A connection active this long (or a check-out held longer) counts as abandoned and is taken over.
constexpr double kStaleConnectionSeconds = 30.0;
// While an opener waits at the gate, its waiting line is logged at most this often.
constexpr double kGateLogIntervalSeconds = 3.0;
// Prepared statements kept per handle: the statements that repeat (the least recently used one finalized first),
// and, on trial, the newest texts seen once (see StatementCache).
constexpr std::size_t kStatementCacheCapacity = 128;
constexpr std::size_t kTrialStatementCapacity = 16;

constexpr std::int64_t kNotFoundCode = INT64_MAX;

// The statement that tells whether the handle reads the file under its key.
constexpr const char* kSchemaProbe = "SELECT count(*) FROM sqlite_master";
// How long any use of the handle (the opening's probe, a statement's preparing or step) waits for another handle's
// or program's lock on the file before it reports the file locked. SQLite waits itself, in real time: the holder
// lets go in real time whatever the application's clock says. Any other refusal (a syntax error, an unknown column,
// a file that is not a database without the key) is raised at once.
constexpr double kLockedFileWaitSeconds = 5.0;

constexpr const char* kKeyRedaction = "*****";

constexpr const char* kFailureReasonKey = "NSLocalizedFailureReason";
constexpr const char* kRecoverySuggestionKey = "NSLocalizedRecoverySuggestion";

constexpr const char* kTakenOverMessage = "'The connection was taken over by a later opener'";
constexpr const char* kNotOpenMessage = "'The connection is not open'";

// ---- Statement cache ---------------------------------------------------------------------------------------------

// A kept prepared statement, with what the connection learnt of its text when it ran: a text that was one whole
// statement keeps its statement word, so that running it again needs neither the split nor the word read anew
// (both depend on the text alone; the privileges they are checked against are the connection's, checked on every
// run).
struct ColumnsDescription;
struct CachedStatement {
    sqlite3_stmt* statement{nullptr};
    bool whole{false};  // the text is one statement, as the split gives it
    std::string word;   // its statement word, when whole
    // What the last query of the statement learnt of its result columns (see ColumnsDescription); null until then.
    std::shared_ptr<ColumnsDescription> columns;
};

// Prepared statements by their text, the most recently used first; beyond the capacity the least recently used
// one is finalized. The index views the texts held by the entries (list nodes never move), so a lookup copies
// nothing.
class StatementList {
public:
    explicit StatementList(std::size_t capacity) : m_capacity(capacity) {}
    StatementList(const StatementList&) = delete;
    StatementList& operator=(const StatementList&) = delete;
    ~StatementList() { clear(); }

    // The entry of the text, now the most recently used; null when absent. Valid until the list changes.
    CachedStatement* find(std::string_view sql) {
        auto found = m_index.find(sql);
        if (found == m_index.end()) return nullptr;
        m_entries.splice(m_entries.begin(), m_entries, found->second);
        return &found->second->second;
    }

    // Takes the entry of the text out of the list without finalizing its statement; nullopt when absent.
    std::optional<CachedStatement> take(std::string_view sql) {
        auto found = m_index.find(sql);
        if (found == m_index.end()) return std::nullopt;
        auto entry = found->second;
        CachedStatement cached = std::move(entry->second);
        m_index.erase(found);
        m_entries.erase(entry);
        return cached;
    }

    // Keeps the entry as the most recently used one; answers it.
    CachedStatement* insert(std::string_view sql, CachedStatement cached) {
        m_entries.emplace_front(std::string(sql), std::move(cached));
        m_index[m_entries.front().first] = m_entries.begin();
        if (m_entries.size() > m_capacity) {
            sqlite3_finalize(m_entries.back().second.statement);
            m_index.erase(m_entries.back().first);
            m_entries.pop_back();
        }
        return &m_entries.front().second;
    }

    // Finalizes every statement.
    void clear() {
        for (auto& entry : m_entries) sqlite3_finalize(entry.second.statement);
        m_index.clear();
        m_entries.clear();
    }

private:
    using Entry = std::pair<std::string, CachedStatement>;
    std::size_t m_capacity;
    std::list<Entry> m_entries;
    std::unordered_map<std::string_view, std::list<Entry>::iterator> m_index;
};

// The prepared statements of one handle by their text. A statement handed out is reset (and its bindings cleared)
// by its user before the gate's lock is released, so it never runs for two users at once.
//
// Texts with bound values repeat by design and are kept at once. A text written with literal values is often used
// once (the values differ every time), so it is only kept on trial among the few newest such texts; when it comes
// again it joins the kept statements, prepared once all the same. So a stream of one-off texts finalizes only
// other one-off texts, never the statements that repeat.
class StatementCache {
public:
    // The entry of the text; null when none. Valid until the cache changes.
    CachedStatement* find(std::string_view sql) {
        if (CachedStatement* cached = m_kept.find(sql)) return cached;
        std::optional<CachedStatement> cached = m_trial.take(sql);
        return cached ? m_kept.insert(sql, *std::move(cached)) : nullptr;
    }

    // Keeps a newly prepared statement: among the kept ones when it is known to repeat, else on trial. Answers
    // its entry.
    CachedStatement* insert(std::string_view sql, sqlite3_stmt* statement, bool repeats) {
        return (repeats ? m_kept : m_trial).insert(sql, CachedStatement{statement, false, {}, nullptr});
    }

    // Finalizes every statement; done before the handle closes.
    void clear() {
        m_kept.clear();
        m_trial.clear();
    }

private:
    StatementList m_kept{kStatementCacheCapacity};
    StatementList m_trial{kTrialStatementCapacity};
};

// ---- The process-wide gate on the one handle -----------------------------------------------------------------

// One connection at a time holds the handle. Each turn at the gate gets a new generation number; a connection
// may use the handle only while its generation is the active one, checked under `mutex` at every use, and every
// use of the handle happens under `mutex`. So a holder that was taken over (after 30 seconds) can neither use
// nor close the handle of the connection that took over.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;  // the active connection changed (and, while someone waits, the clock moved)
    sqlite3* db{nullptr};
    StatementCache statements;
    std::uint64_t lastGeneration{0};
    std::atomic<std::uint64_t> activeGeneration{0};  // 0: nobody holds the handle
    std::optional<ns::Date> activeSince;
    std::optional<bool> encryptionMode;  // decided by the first successful open of the process
    // Raw keys derived from the passphrase, by file salt and passphrase digest: a derivation takes tens of
    // milliseconds and connections open for each use. Kept in this process's memory only.
    std::unordered_map<std::string, std::string> derivedKeys;
    // The file the handle has open, as it was when opened (its device and inode: while the handle holds the file,
    // no other file can take that inode), and the digest of the key it was keyed with.
    struct HandleFile {
        std::string path;
        dev_t device{0};
        ino_t inode{0};
        std::string keyDigest;
        // Set up before the file was looked at: while it sees nothing, the path still leads to that file.
        std::unique_ptr<ns::PathWatch> watch;
    };
    std::optional<HandleFile> handleFile;
    // A connection that closed gave the handle back for the next opener of the same file, which takes it as it
    // stands (keyed, its schema read) instead of opening and keying the file again. SQLite sees to what other
    // handles or programs changed in the file meanwhile.
    bool handleKept{false};
    std::uint64_t preparedCount{0};
    std::uint64_t openCount{0};
    std::uint64_t handleOpenCount{0};
    std::uint64_t keyDerivationCount{0};
    std::uint64_t columnDescriptionCount{0};
    std::uint64_t fileLookCount{0};  // looks along a data source's path (stat)
    // Transactions committed on the handle that changed rows (its commit hook), and the handle's count of changed
    // rows at the last one.
    std::uint64_t commitCount{0};
    int changesAtLastCommit{0};
    // Statements SQLite compiled on the handle other than by prepare(): one that its step prepared anew after a
    // change of the schema (its result columns may have changed with it), or a text run whole. Counted by the
    // handle's authorizer; a kept description of result columns holds while the count stays as it was.
    std::uint64_t otherCompiles{0};
    bool preparing{false};  // prepare() is compiling a statement
    // The holder parked its turn (see NEBDbConnection::park): the next opener takes the handle over at once.
    bool parked{false};
};

Gate& gate() {
    static auto* instance = new Gate;  // never destroyed: connections may still close while the process exits
    return *instance;
}

// An error to record through the session globals. The session's device and user codes are asked for when it is
// recorded: the globals' delegate may do anything, the database included, so nothing of the session is touched
// while the gate's lock is held. A thread holding the lock keeps its records until it lets the lock go.
struct PendingRecord {
    std::string domain;
    std::int64_t code{0};
    std::string reason;
    std::string description;
    std::string suggestion;
};

thread_local int t_gateDepth = 0;
thread_local std::vector<PendingRecord> t_deferredRecords;

void recordNow(const PendingRecord& record) {
    const std::shared_ptr<Globals>& globals = Globals::sharedSingletonInstance();
    ns::Value userInfo{ns::Dictionary()};
    userInfo.set(kFailureReasonKey, record.reason);
    userInfo.set(ns::Error::kLocalizedDescriptionKey, record.description);
    userInfo.set(kRecoverySuggestionKey, record.suggestion);
    userInfo.set("Pda", globals->pda());
    userInfo.set("UserID", globals->iuserCode().value_or(std::string()));
    globals->recordError(ns::Error(record.domain, record.code, std::move(userInfo)));
}

void recordThroughSession(PendingRecord record) {
    if (t_gateDepth > 0) {
        t_deferredRecords.push_back(std::move(record));
        return;
    }
    recordNow(record);
}

class GateLock {
public:
    GateLock() : m_lock(gate().mutex) { ++t_gateDepth; }
    GateLock(const GateLock&) = delete;
    GateLock& operator=(const GateLock&) = delete;
    ~GateLock() {
        if (m_lock.owns_lock()) m_lock.unlock();
        if (--t_gateDepth > 0) return;
        if (t_deferredRecords.empty()) return;  // the common case: nothing failed
        std::vector<PendingRecord> records = std::move(t_deferredRecords);
        t_deferredRecords.clear();
        for (const PendingRecord& record : records) {
            try {
                recordNow(record);
            } catch (...) {
                // Recording is best effort; it never turns a statement's outcome into another failure.
            }
        }
    }

    std::unique_lock<std::mutex>& lock() { return m_lock; }

private:
    std::unique_lock<std::mutex> m_lock;
};

// Resets a statement however its use ends, so that the cached statement is ready for the next user and holds no
// read lock on the database. Its bindings may still view values of the use that ended: every use binds all its
// parameters again or, without values, clears them first (bindOrClear), so those are never read.
class StatementUse {
public:
    StatementUse(sqlite3_stmt* statement, bool cached) : m_statement(statement), m_cached(cached) {}
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;
    ~StatementUse() {
        if (!m_statement) return;
        if (m_cached) {
            sqlite3_reset(m_statement);
        } else {
            sqlite3_finalize(m_statement);
        }
    }

private:
    sqlite3_stmt* m_statement;
    bool m_cached;
};

// ---- Text helpers --------------------------------------------------------------------------------------------

// The white space of ASCII that the foundation's white space and line ends include (tab, line feed, vertical tab,
// form feed, carriage return, space).
bool isAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The characters that end a statement's first word.
constexpr std::string_view kStatementWordStops = " ;\"'`[]\n\r\t";

const ns::CustomCharacterSet& statementWordStops() {
    static const ns::CustomCharacterSet stops(kStatementWordStops);
    return stops;
}

// The statement word: the first token, upper-cased; "" for an empty statement.
std::string statementWord(std::string_view sql) {
    // The common case, plain ASCII, is read here without copying the text or asking the Unicode tables; a text
    // whose first word (or the blank before it) holds any other character goes the general way.
    std::size_t start = 0;
    while (start < sql.size() && isAsciiSpace(sql[start])) ++start;
    std::size_t end = start;
    while (end < sql.size() && static_cast<unsigned char>(sql[end]) < 0x80 &&
           kStatementWordStops.find(sql[end]) == std::string_view::npos)
        ++end;
    if (end < sql.size() && static_cast<unsigned char>(sql[end]) >= 0x80)
        return ns::uppercased(NEBString::firstTokenInString(sql, statementWordStops()));
    std::string word(sql.substr(start, end - start));
    for (char& c : word)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return word;
}

// The common case of splitting, without copies: a text of one statement. That is the text up to its first ";"
// outside literals, quoted names and comments when nothing but ASCII white space follows (SQLite's completion
// rule ends the statement there too; a trigger body cut there fails to prepare either way), or the whole text when
// no ";" ends anything. Nullopt when more may follow or the text holds a NUL character: the full split decides.
std::optional<std::string_view> singleStatement(std::string_view sql) {
    if (sql.find('\0') != std::string_view::npos) return std::nullopt;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        std::size_t last = i;  // the last character of the literal or comment that starts here
        switch (sql[i]) {
            case '\'':
            case '"':
            case '`':
                last = sql.find(sql[i], i + 1);  // a doubled quote closes and reopens: the same for finding ";"
                break;
            case '[':
                last = sql.find(']', i + 1);
                break;
            case '-':
                if (i + 1 < sql.size() && sql[i + 1] == '-') last = sql.find('\n', i + 2);
                break;
            case '/':
                if (i + 1 < sql.size() && sql[i + 1] == '*') {
                    last = sql.find("*/", i + 2);
                    if (last != std::string_view::npos) ++last;
                }
                break;
            case ';':
                for (std::size_t j = i + 1; j < sql.size(); ++j)
                    if (!isAsciiSpace(sql[j])) return std::nullopt;
                return sql.substr(0, i + 1);
            default:
                break;
        }
        if (last == std::string_view::npos) return sql;  // a literal or comment left open runs to the end
        i = last;
    }
    return sql;
}

// The statements of a text, as SQLite's own statement-completion rule splits them (a ";" inside a literal, an
// identifier, a comment or a trigger body does not end a statement). Pieces holding nothing but ";" and white
// space are left out, except that a text with no statement at all is one (empty) statement.
std::vector<std::string_view> splitStatements(std::string_view sql) {
    if (std::optional<std::string_view> one = singleStatement(sql)) return {*one};
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    std::string candidate;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        if (sql[i] != ';') continue;
        candidate.assign(sql.substr(start, i + 1 - start));
        if (!sqlite3_complete(candidate.c_str())) continue;
        pieces.push_back(sql.substr(start, i + 1 - start));
        start = i + 1;
    }
    if (start < sql.size()) pieces.push_back(sql.substr(start));

    std::vector<std::string_view> statements;
    for (std::string_view piece : pieces) {
        std::string rest = ns::trimmingWhitespaceAndNewlines(piece);
        if (rest.empty() || rest == ";") continue;
        statements.push_back(piece);
    }
    if (statements.empty()) statements.push_back(sql);
    return statements;
}

// SQLite's message of the handle in single quotes, as the error texts show it.
std::string quotedMessage(sqlite3* db) {
    const char* message = db ? sqlite3_errmsg(db) : "out of memory";
    return "'" + std::string(message ? message : "") + "'";
}

std::string syncSuffix(bool synchro) { return synchro ? "[SYNC]" : ""; }

// ---- Bound values ------------------------------------------------------------------------------------------------

// The values to bind, viewed: a list of values, or pointers to values that live elsewhere.
class ValueList {
public:
    ValueList() = default;
    ValueList(const ns::Array& values) : m_values(&values) {}  // NOLINT: a list of values is a value list
    ValueList(std::span<const ns::Value* const> pointers) : m_pointers(pointers) {}  // NOLINT: so are pointers
    std::size_t size() const { return m_values ? m_values->size() : m_pointers.size(); }
    bool empty() const { return size() == 0; }
    const ns::Value& operator[](std::size_t i) const { return m_values ? (*m_values)[i] : *m_pointers[i]; }

private:
    const ns::Array* m_values{nullptr};
    std::span<const ns::Value* const> m_pointers;
};

constexpr const char* kBindingsNeedOneStatement = "'Bound values need a text of one statement'";

// Binds the values to the statement's parameters in order (value i to parameter i + 1). Answers the statement
// error for the first value that cannot be bound, or "" when all were. The statement only views the texts and
// bytes (SQLITE_STATIC): the values outlive its use, and its bindings are cleared before the call ends.
std::string bindValues(sqlite3* db, sqlite3_stmt* statement, const ValueList& bindings) {
    const int parameters = statement ? sqlite3_bind_parameter_count(statement) : 0;
    if (static_cast<std::size_t>(parameters) != bindings.size())
        return ns::format("'%lu values for %d parameters'", bindings.size(), parameters);
    static const std::uint8_t kNoBytes = 0;  // an empty blob needs a pointer: a null one would bind NULL
    for (int i = 0; i < parameters; ++i) {
        const ns::Value& value = bindings[static_cast<std::size_t>(i)];
        const int index = i + 1;
        int rc = SQLITE_MISUSE;
        switch (value.type()) {
            case ns::Value::Type::Nil:
            case ns::Value::Type::Null:
                rc = sqlite3_bind_null(statement, index);
                break;
            case ns::Value::Type::Bool:
            case ns::Value::Type::Integer:
                rc = sqlite3_bind_int64(statement, index, value.integerValue());
                break;
            case ns::Value::Type::Real:
                // SQL cannot read NaN or an infinity back, so they are refused as the literal path refuses them.
                if (std::isfinite(value.doubleValue())) rc = sqlite3_bind_double(statement, index, value.doubleValue());
                break;
            case ns::Value::Type::String: {
                // Up to the first NUL character, as the literal of the string is written.
                const std::string& text = value.string();
                const void* nul = std::memchr(text.data(), '\0', text.size());
                const std::size_t length =
                    nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - text.data()) : text.size();
                rc = sqlite3_bind_text(statement, index, text.data(), static_cast<int>(length), SQLITE_STATIC);
                break;
            }
            case ns::Value::Type::Data: {
                const ns::Data& bytes = value.data();
                rc = sqlite3_bind_blob(statement, index, bytes.empty() ? &kNoBytes : bytes.data(),
                                       static_cast<int>(bytes.size()), SQLITE_STATIC);
                break;
            }
            default:  // dates (format them first), collections, objects
                break;
        }
        if (rc == SQLITE_MISUSE) return ns::format("'Unable to bind value %d. %@'", index, value.description());
        if (rc != SQLITE_OK) return "'" + std::string(sqlite3_errmsg(db)) + "'";
    }
    return {};
}

// Binds the values as bindValues() does; without values, clears what an earlier use bound (its parameters then
// read NULL, as in a statement never bound).
std::string bindOrClear(sqlite3* db, sqlite3_stmt* statement, const ValueList& bindings) {
    if (!bindings.empty()) return bindValues(db, statement, bindings);
    if (statement && sqlite3_bind_parameter_count(statement) > 0) sqlite3_clear_bindings(statement);
    return {};
}

// The log line of a statement: the tag, the text as it stands and, when it has any, its bound values.
std::string activityLine(std::string_view tag, bool synchro, std::string_view sql, const ValueList& bindings) {
    std::string line = std::string(tag) + syncSuffix(synchro) + " " + std::string(sql);
    if (bindings.empty()) return line;
    line += " [BIND] (";
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        if (i) line += ", ";
        line += bindings[i].description();
    }
    line += ")";
    return line;
}

std::string redactKey(std::string_view text) {
    std::string key = NEBDbConnection::databaseKey();
    if (key.empty()) return std::string(text);
    return ns::replacingOccurrences(text, key, kKeyRedaction, ns::CompareOptions::literal);
}

// ---- Column types --------------------------------------------------------------------------------------------

struct DeclaredTypeClass {
    int code;
    std::vector<std::string_view> names;
};

const std::vector<DeclaredTypeClass>& declaredTypeClasses() {
    static const std::vector<DeclaredTypeClass> classes = {
        {kNEBColumnInteger,
         {"BIGINT", "BIT", "BOOL", "BOOLEAN", "INT", "INT2", "INT8", "INTEGER", "MEDIUMINT", "SMALLINT", "TINYINT"}},
        {kNEBColumnReal, {"DECIMAL", "DOUBLE", "DOUBLE PRECISION", "FLOAT", "NUMERIC", "REAL"}},
        {kNEBColumnText,
         {"CHAR", "CHARACTER", "CLOB", "NATIONAL VARYING CHARACTER", "NATIVE CHARACTER", "NCHAR", "NVARCHAR", "TEXT",
          "VARCHAR", "VARIANT", "VARYING CHARACTER"}},
        {kNEBColumnBinary, {"BINARY", "BLOB", "VARBINARY"}},
        {kNEBColumnNull, {"NULL"}},
        {kNEBColumnDate, {"DATE", "DATETIME", "TIME", "TIMESTAMP"}},
    };
    return classes;
}

// The class of a declared type.
int declaredTypeCode(const char* declared) {
    std::string type = ns::uppercased(declared);
    if (std::size_t paren = type.find('('); paren != std::string::npos) type.resize(paren);
    if (ns::hasPrefix(type, "UNSIGNED")) type.erase(0, 8);
    type = ns::trimmingWhitespaceAndNewlines(type);
    for (const DeclaredTypeClass& cls : declaredTypeClasses())
        for (std::string_view name : cls.names)
            if (type == name) return cls.code;
    return kNEBColumnText;
}

// A result column as the first row fixes it for the whole query.
struct ResultColumn {
    std::string name;
    ns::Value key;  // the name as a dictionary key
    int slot{-1};   // the record field it fills; -1 for none (and for dictionary rows)
    NEBDateFormatterPtr formatter;
    std::size_t patternLength{0};  // the formatter's pattern in UTF-16 units, taken when the column is described
    // What the statement itself says of the column, whatever the row: its declared type's class (none for an
    // expression or an aggregate, whose type is the storage type of its value in the first row), and the record
    // field's type name.
    std::optional<int> declaredType;
    std::string fieldType;
};

// The result columns of a kept statement as a query described them, for the next query of the same statement for
// the same record class and formatters: what depends on the statement's names and declared types alone (the
// record slots, the field types, the formatters, the dictionary order) is not worked out again for every query;
// what depends on the first row (the type of a column without a declared type) still is. The names and declared
// types are compared with the statement's own at every use, so a statement SQLite prepared again after a change of
// the schema is described anew.
struct ColumnsDescription {
    const NEBOrmClass* modelClass{nullptr};
    const NEBDateFormatterDictionary* formatters{nullptr};
    std::uint64_t otherCompiles{0};  // the gate's count when the description was made
    std::vector<ResultColumn> columns;
    std::vector<std::size_t> keyOrder;
    // The columns' type codes when no row can change them: every column has a declared type, and none asks the
    // record's field (a NULL type) or is missing from the record (both logged at every query). Else each query
    // works them out on its first row.
    std::optional<std::vector<int>> fixedTypes;
};

// The database's date formats a query reads dates in where a column has no formatter of its own (or its text is too
// short for it), taken at their first use in the query and kept for its rows: each taking applies the device's time
// zone to the shared formatter, which need not be done again for every date of every row.
class FallbackDateParsers {
public:
    const ns::DateFormatter* dateTime() {
        if (!m_dateTime) m_dateTime = GlobalFormatters::dbDateTimeFormatter().get();
        return m_dateTime;
    }
    const ns::DateFormatter* dateTimeMSec() {
        if (!m_dateTimeMSec) m_dateTimeMSec = GlobalFormatters::dbDateTimeMSecFormatter().get();
        return m_dateTimeMSec;
    }

private:
    // The shared formatters live for the whole run.
    const ns::DateFormatter* m_dateTime{nullptr};
    const ns::DateFormatter* m_dateTimeMSec{nullptr};
};

// The value of a column of the current row, read as its type code says; nil for no value.
ns::Value columnValueAtIndex(sqlite3_stmt* statement, int index, const ResultColumn& column, int type,
                             FallbackDateParsers& fallback) {
    // A number stored as a number reads as itself: its text is never empty, blank or the null marker, so asking
    // SQLite to write that text first would change nothing.
    if (type == kNEBColumnInteger || type == kNEBColumnReal) {
        const int storage = sqlite3_column_type(statement, index);
        if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) {
            if (type == kNEBColumnReal) return ns::Value(sqlite3_column_double(statement, index));
            return ns::Value(static_cast<long long>(sqlite3_column_int64(statement, index)));
        }
    }
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, index));
    auto bytes = [&] {
        const auto* blob = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement, index));
        int size = sqlite3_column_bytes(statement, index);
        return blob && size > 0 ? ns::Data(blob, blob + size) : ns::Data();
    };
    // A binary column holding NULL reads as nil, kept apart from a zero-length blob (empty data).
    if (type == kNEBColumnBinary && sqlite3_column_type(statement, index) == SQLITE_NULL) return ns::Value();
    if (type == kNEBColumnBinary && !text) return ns::Value(bytes());
    if (type != kNEBColumnBinary) {
        if (!text) return ns::Value();
        if (type != kNEBColumnText && ns::isBlank(text)) return ns::Value();
    }
    std::string_view value(text ? text : "");
    if (value == SyncLogNullColumn) return ns::Value(SyncLogNullColumn);

    switch (type) {
        case kNEBColumnInteger:
            if (sqlite3_column_type(statement, index) == SQLITE_NULL) return ns::Value();
            return ns::Value(static_cast<long long>(sqlite3_column_int64(statement, index)));
        case kNEBColumnReal:
            return ns::Value(sqlite3_column_double(statement, index));
        case kNEBColumnText:
            return ns::Value(value);
        case kNEBColumnBinary:
            return ns::Value(bytes());
        case kNEBColumnNull:
            NSStringAdditions::log(ns::format(
                "sqlite 3 and neborm think that column %@ is null (Log for orm Bug fixing...)", column.name));
            return ns::Value::null();
        case kNEBColumnDate: {
            // A text shorter than the column's pattern (a date-only text in a date-time column) is read in the
            // database date-time format.
            const ns::DateFormatter* parser = column.formatter.get();
            if (!parser || ns::utf16Length(value) < column.patternLength) parser = fallback.dateTime();
            std::optional<ns::Date> date = parser->dateFromString(value);
            // Rows from the server carry milliseconds: read them in that form rather than lose the date (a record
            // saved again would write no date at all).
            if (!date && parser == fallback.dateTime()) date = fallback.dateTimeMSec()->dateFromString(value);
            return date ? ns::Value(*date) : ns::Value();
        }
        default:
            return ns::Value::null();
    }
}

// The type code a record's field of that declared type asks for, when the column's own type gives none.
int codeForNullColumn(std::string_view fieldType) {
    if (fieldType == "NSNumber" || fieldType == "NSDecimalNumber") return kNEBColumnReal;
    if (fieldType == "NSString") return kNEBColumnText;
    if (fieldType == "NSDate") return kNEBColumnDate;
    return kNEBColumnNull;
}

}  // namespace

// ---- Internals with access to the connection ---------------------------------------------------------------------

struct NEBDbConnection::Impl {
    // Who a statement is for. The privileges and the read-only flag of a data source limit what its callers may run;
    // the connection's own key and probe statements are not theirs and are never checked against them (else a data
    // source limited to SELECT, or a read-only encrypted file, could not even be opened).
    enum class Origin { caller, connection };

    // Raises after logging and recording: the reason is the code's text, with ". " and the statement error after
    // it when one is given.
    [[noreturn]] static void fail(const NEBDbConnection& c, std::int64_t code, std::string_view info,
                                  std::string_view statementError, bool reasonWithStatementError) {
        c.logActivityError(code, info, statementError);
        std::string reason = getDBConnectionErrorStringFor(code);
        if (reasonWithStatementError) reason += ". " + std::string(statementError);
        throw NEBDbException(std::move(reason));
    }

    // Logs a line of the tag and the synchronisation mark; nothing is built while logging is off (connections open
    // and close for each use).
    static void logTagged(const NEBDbConnection& c, std::string_view tag, bool synchro, std::string_view before = {}) {
        if (!c.isLoggingEnabled()) return;
        c.logActivity(std::string(before) + std::string(tag) + syncSuffix(synchro));
    }

    static void setConnected(NEBDbConnection& c, bool connected) {
        {
            std::lock_guard state(c.m_stateMutex);
            c.m_isConnected = connected;
            if (connected)
                c.m_lastConnectionDate = ns::Date::now();
            else
                c.m_lastConnectionDate.reset();
        }
        c.m_checkedIn.notify_all();
    }

    // Waits while another connection holds the handle and has held it for less than 30 seconds, then makes this
    // connection the active one. A holder that reached 30 seconds is taken over without being told.
    static void enterGate(NEBDbConnection& c, GateLock& lock) {
        Gate& g = gate();
        bool logged = false;
        double nextLogUptime = 0;
        for (;;) {
            std::uint64_t holder = g.activeGeneration;
            if (holder == 0 || g.parked) break;
            double age = g.activeSince ? std::fabs(ns::Date::now().timeIntervalSinceDate(*g.activeSince)) : 0;
            if (age >= kStaleConnectionSeconds) break;
            double uptime = ns::Clock::currentShared()->uptime();
            double deadline = uptime + (kStaleConnectionSeconds - age);
            if (c.isLoggingEnabled()) {
                if (!logged || uptime >= nextLogUptime) {
                    NSStringAdditions::log("[[NEBDB]] Waiting to Open Database...");
                    logged = true;
                    nextLogUptime = uptime + kGateLogIntervalSeconds;
                }
                deadline = std::min(deadline, nextLogUptime);
            }
            ns::waitUntilUptime(lock.lock(), g.changed, deadline,
                                [&] { return g.activeGeneration != holder || g.parked; });
        }
        g.parked = false;
        c.m_generation = ++g.lastGeneration;
        g.activeGeneration = c.m_generation.load();
        g.activeSince = ns::Date::now();
        g.changed.notify_all();
    }

    // Gives the gate back when this connection still holds it. Called with the gate's lock held.
    static void leaveGate(NEBDbConnection& c) {
        Gate& g = gate();
        if (c.m_generation != 0 && g.activeGeneration == c.m_generation) {
            g.activeGeneration = 0;
            g.activeSince.reset();
            g.parked = false;
        }
        c.m_generation = 0;
        g.changed.notify_all();
    }

    static bool holdsHandle(const NEBDbConnection& c) {
        Gate& g = gate();
        return c.m_generation != 0 && g.activeGeneration == c.m_generation && g.db;
    }

    // A parked holder that uses the handle again takes its turn back (see park()). Under the gate's lock.
    static void unpark(const NEBDbConnection& c) {
        Gate& g = gate();
        if (!g.parked || !holdsHandle(c)) return;
        g.parked = false;
        g.activeSince = ns::Date::now();
    }

    // Every use of the handle starts here, under the gate's lock.
    static void requireTurn(const NEBDbConnection& c) {
        if (holdsHandle(c)) {
            unpark(c);
            return;
        }
        fail(c, kNEBDbErrorCannotOpen, c.m_dataSource, c.m_generation != 0 ? kTakenOverMessage : kNotOpenMessage, true);
    }

    static void closeHandle(Gate& g) {
        g.statements.clear();
        if (g.db) sqlite3_close_v2(g.db);
        g.db = nullptr;
        g.handleFile.reset();
        g.handleKept = false;
    }

    // The handle's authorizer: allows everything, and counts what SQLite compiles other than for prepare() (it is
    // asked while a statement is compiled, and again when a step compiles its statement anew).
    static int noteCompile(void* gatePointer, int, const char*, const char*, const char*, const char*) {
        Gate& g = *static_cast<Gate*>(gatePointer);
        if (!g.preparing) ++g.otherCompiles;
        return SQLITE_OK;
    }

    static int noteCommit(void* gatePointer) {
        Gate& g = *static_cast<Gate*>(gatePointer);
        const int changes = sqlite3_total_changes(g.db);
        if (changes != g.changesAtLastCommit) ++g.commitCount;
        g.changesAtLastCommit = changes;
        return 0;  // the commit goes ahead
    }

    static std::optional<std::pair<dev_t, ino_t>> fileIdentity(const std::string& path) {
        ++gate().fileLookCount;
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) return std::nullopt;
        return std::make_pair(info.st_dev, info.st_ino);
    }

    // The digest of today's key (empty for no key). A connection opened for each use asks for it at every opening:
    // it is kept (under the gate's lock) while the settings keep the key they read, and worked out again when they
    // read it anew.
    static const std::string& keyDigest() {
        struct Kept {
            bool known{false};
            std::uint64_t generation{0};
            std::string digest;
        };
        static Kept kept;
        // The generation is taken before the key: a key read anew meanwhile is seen at the next call.
        const std::uint64_t generation = GeneralAppSettingsPlist::ValuesGeneration();
        if (kept.known && kept.generation == generation) return kept.digest;
        const std::string key = databaseKey();
        kept.digest = key.empty() ? std::string() : ns::hexString(ns::sha256(key));
        kept.generation = generation;
        kept.known = true;
        return kept.digest;
    }

    // Notes which file the newly opened handle has, so that it may be kept at its connection's close.
    static void noteHandleFile(const NEBDbConnection& c, Gate& g) {
        g.handleFile.reset();
        g.handleKept = false;
        auto watch = std::make_unique<ns::PathWatch>(c.m_dataSource);  // before the look: what follows it is seen
        if (auto identity = fileIdentity(c.m_dataSource)) {
            watch->confirm();
            g.handleFile =
                Gate::HandleFile{c.m_dataSource, identity->first, identity->second, keyDigest(), std::move(watch)};
        }
    }

    // The device and inode of the file at the path now (none without a file): the handle's file while the path is
    // the handle's and its watch saw nothing that could make the path lead elsewhere, else as a look finds them.
    static std::optional<std::pair<dev_t, ino_t>> currentFileIdentity(Gate& g, const std::string& path) {
        Gate::HandleFile* kept =
            g.handleFile && g.handleFile->path == path && g.handleFile->watch ? &*g.handleFile : nullptr;
        if (kept && !kept->watch->mayHaveChanged()) return std::make_pair(kept->device, kept->inode);
        auto identity = fileIdentity(path);
        if (kept && identity && identity->first == kept->device && identity->second == kept->inode)
            kept->watch->confirm();
        return identity;
    }

    // Whether the handle a closing connection gives back is kept (with its prepared statements): only with nothing
    // running on it (no transaction, no statement in the middle of its rows). Whether it still has the file (not
    // replaced or removed meanwhile) is for the next opener to see, which looks at the file anyway.
    static bool keepHandle(Gate& g) {
        if (!g.db || !g.handleFile || !sqlite3_get_autocommit(g.db)) return false;
        for (sqlite3_stmt* s = sqlite3_next_stmt(g.db, nullptr); s; s = sqlite3_next_stmt(g.db, s))
            if (sqlite3_stmt_busy(s)) return false;
        g.handleKept = true;
        return true;
    }

    // Takes the kept handle for the connection when it has the connection's file as the connection found it at
    // its creation (the same file, not replaced or removed since the handle opened it), keyed with today's key.
    static bool takeKeptHandle(NEBDbConnection& c, Gate& g) {
        // The file as the connection's creation found it serves its first opening only.
        std::optional<std::pair<dev_t, ino_t>> found = std::exchange(c.m_fileIdentity, std::nullopt);
        if (!g.handleKept || !g.db || !g.handleFile) return false;
        g.handleKept = false;
        const Gate::HandleFile& kept = *g.handleFile;
        if (kept.path != c.m_dataSource) return false;
        auto identity = found ? found : currentFileIdentity(g, kept.path);
        return identity && identity->first == kept.device && identity->second == kept.inode &&
               kept.keyDigest == keyDigest();
    }

    // The prepared statement of a text: the cached one when the text ran before on this handle. A new one is kept
    // (useCache) as one that repeats or on trial (see StatementCache).
    // `entry` (optional) receives the statement's cache entry, null when it is not kept.
    static int prepare(const NEBDbConnection& c, std::string_view sql, bool useCache, bool repeats,
                       sqlite3_stmt** statement, CachedStatement** entry = nullptr) {
        Gate& g = gate();
        requireTurn(c);
        if (entry) *entry = nullptr;
        CachedStatement* cached = useCache ? g.statements.find(sql) : nullptr;
        if (cached) {
            *statement = cached->statement;
            if (entry) *entry = cached;
            return SQLITE_OK;
        }
        *statement = nullptr;
        g.preparing = true;
        int rc = sqlite3_prepare_v2(g.db, sql.data(), static_cast<int>(sql.size()), statement, nullptr);
        g.preparing = false;
        ++g.preparedCount;
        if (rc != SQLITE_OK) {
            sqlite3_finalize(*statement);
            *statement = nullptr;
            return rc;
        }
        if (useCache && *statement) {
            cached = g.statements.insert(sql, *statement, repeats);
            if (entry) *entry = cached;
        }
        return rc;
    }

    // Checks every statement's word of a caller's text against the privileges before running any; then runs them
    // in turn.
    static ns::Value execute(NEBDbConnection& c, GateLock& lock, std::string_view sql, const ValueList& bindings,
                             bool useCache, Origin origin) {
        // A text that ran before as one whole statement is neither split nor read again: its kept entry knows.
        if (useCache && holdsHandle(c)) {
            if (CachedStatement* known = gate().statements.find(sql); known && known->whole)
                return executeKnown(c, lock, sql, bindings, *known, origin);
        }
        std::vector<std::string_view> statements = splitStatements(sql);
        std::string firstWord = statementWord(statements.front());
        if (origin == Origin::caller) {
            bool allowed = !c.m_readonly;
            for (std::size_t i = 0; allowed && c.m_privileges && i < statements.size(); ++i)
                allowed = c.m_privileges->contains(i == 0 ? firstWord : statementWord(statements[i]));
            if (!allowed) fail(c, kNEBDbErrorNoPrivileges, sql, {}, false);
        }
        const bool bound = !bindings.empty();
        if (bound && statements.size() > 1) fail(c, kNEBDbErrorExecuteFailed, sql, kBindingsNeedOneStatement, true);

        if (c.isLoggingEnabled()) c.logActivity(activityLine("[EXEC]", c.isSynchroConnection(), sql, bindings));
        requireTurn(c);
        Gate& g = gate();
        const bool whole = statements.size() == 1 && statements.front().size() == sql.size();
        for (std::string_view text : statements) {
            sqlite3_stmt* statement = nullptr;
            CachedStatement* entry = nullptr;
            if (prepare(c, text, useCache, bound, &statement, &entry) != SQLITE_OK)
                fail(c, kNEBDbErrorExecuteFailed, sql, quotedMessage(g.db), true);
            if (whole && entry && !entry->whole) {
                entry->word = firstWord;
                entry->whole = true;
            }
            StatementUse use(statement, useCache);
            std::string refused = bindOrClear(g.db, statement, bindings);
            if (!refused.empty()) fail(c, kNEBDbErrorExecuteFailed, sql, refused, true);
            if (!statement) continue;  // nothing but a comment
            int rc;
            while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            }
            if (rc != SQLITE_DONE) fail(c, kNEBDbErrorExecuteFailed, sql, quotedMessage(g.db), true);
        }
        if (firstWord == "INSERT") return ns::Value(static_cast<long long>(sqlite3_last_insert_rowid(g.db)));
        return ns::Value(true);
    }

    // execute() for a kept text of one whole statement: the same checks, in the same order, and the same run.
    static ns::Value executeKnown(NEBDbConnection& c, GateLock&, std::string_view sql, const ValueList& bindings,
                                  const CachedStatement& known, Origin origin) {
        if (origin == Origin::caller && (c.m_readonly || (c.m_privileges && !c.m_privileges->contains(known.word))))
            fail(c, kNEBDbErrorNoPrivileges, sql, {}, false);
        const bool isInsert = known.word == "INSERT";
        sqlite3_stmt* statement = known.statement;
        Gate& g = gate();
        if (c.isLoggingEnabled()) {
            c.logActivity(activityLine("[EXEC]", c.isSynchroConnection(), sql, bindings));
            // Whatever logging did, the statement is taken from the cache again.
            if (prepare(c, sql, true, !bindings.empty(), &statement) != SQLITE_OK)
                fail(c, kNEBDbErrorExecuteFailed, sql, quotedMessage(g.db), true);
        }
        requireTurn(c);
        StatementUse use(statement, true);
        std::string refused = bindOrClear(g.db, statement, bindings);
        if (!refused.empty()) fail(c, kNEBDbErrorExecuteFailed, sql, refused, true);
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) fail(c, kNEBDbErrorExecuteFailed, sql, quotedMessage(g.db), true);
        if (isInsert) return ns::Value(static_cast<long long>(sqlite3_last_insert_rowid(g.db)));
        return ns::Value(true);
    }

    // Whether the text's first statement answers any row; see queryHasRows() in the header.
    static bool hasRows(NEBDbConnection& c, std::string_view sql, const ValueList& bindings) {
        std::unique_lock<std::mutex> statementLock;
        if (c.m_mutex) statementLock = std::unique_lock(*c.m_mutex);
        GateLock lock;
        std::size_t rows = 0;
        query(c, lock, sql, bindings, nullptr, nullptr, Origin::caller, &rows);
        return rows > 0;
    }

    // The rows of the text's first statement; see query() in the header.
    // With `rowCount`, the rows are only counted into it (nothing is read or built) and the answer is empty.
    static ns::Array query(NEBDbConnection& c, GateLock&, std::string_view sql, const ValueList& bindings,
                           const NEBOrmClass* modelClass, const NEBDateFormatterDictionary* formatters, Origin origin,
                           std::size_t* rowCount = nullptr) {
        if (origin == Origin::caller && c.m_privileges && !c.m_privileges->contains(statementWord(sql)))
            fail(c, kNEBDbErrorNoPrivileges, sql, {}, false);
        if (c.isLoggingEnabled()) c.logActivity(activityLine("[SEL]", c.isSynchroConnection(), sql, bindings));

        Gate& g = gate();
        const bool bound = !bindings.empty();
        sqlite3_stmt* statement = nullptr;
        // A lock of another handle or program is waited for by the handle itself (see kLockedFileWaitSeconds).
        CachedStatement* entry = nullptr;
        if (prepare(c, sql, true, bound, &statement, &entry) != SQLITE_OK)
            fail(c, kNEBDbErrorExecuteFailed, sql, quotedMessage(g.db), true);
        c.checkDBSQLiteFilesForDataProtection();
        StatementUse use(statement, true);
        std::string refused = bindOrClear(g.db, statement, bindings);
        if (!refused.empty()) fail(c, kNEBDbErrorExecuteFailed, sql, refused, true);
        ns::Array rows;
        if (!statement) return rows;  // an empty text
        if (rowCount) {
            int rc;
            while ((rc = sqlite3_step(statement)) == SQLITE_ROW) ++*rowCount;
            if (rc != SQLITE_DONE) fail(c, kNEBDbErrorExecuteFailed, sql, quotedMessage(g.db), true);
            return rows;
        }

        bool isRecordClass = modelClass && NEBOrmClass::isModel(modelClass);
        bool enableOriginal = isRecordClass && modelClass->enableOriginalRecord();
        bool enableLast = isRecordClass && modelClass->enableLastRecord();
        if (isRecordClass && !formatters) formatters = &modelClass->dateFormatterDictionary();

        // The result columns, described on the first row. Their keyOrder is the order a dictionary keeps their
        // names (equal names in result order, so that the last one wins as it always did): each row's dictionary or
        // snapshot is filled in that order, every entry going to the end without a search.
        std::shared_ptr<const ColumnsDescription> description;
        std::vector<int> rowTypes;                // the columns' type codes, when the first row fixes them
        const std::vector<int>* types = nullptr;  // the columns' type codes in this query
        std::vector<ns::Value> values;            // the current row, by result column (dictionary rows, two snapshots)
        FallbackDateParsers fallbackDates;
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            if (!description) {
                description = describeColumns(statement, modelClass, isRecordClass, formatters, entry);
                if (description->fixedTypes) {
                    types = &*description->fixedTypes;
                } else {
                    rowTypes = columnTypes(statement, *description, modelClass, isRecordClass);
                    types = &rowTypes;
                }
            }
            const std::vector<ResultColumn>& columns = description->columns;
            const std::vector<std::size_t>& keyOrder = description->keyOrder;

            std::shared_ptr<NEBOrmModel> record = isRecordClass ? modelClass->createModel() : nullptr;
            if (isRecordClass && !record) continue;
            if (record && !enableLast) {
                // Each column's value goes straight into its field. The snapshot holds what the row filled in,
                // which is every value of the new record: it is built from the values when first needed (most
                // records read are never changed or compared).
                for (std::size_t i = 0; i < columns.size(); ++i) {
                    ns::Value value =
                        columnValueAtIndex(statement, static_cast<int>(i), columns[i], (*types)[i], fallbackDates);
                    if (columns[i].slot >= 0 && !value.isNil())
                        record->setSlotValue(static_cast<std::size_t>(columns[i].slot), std::move(value));
                }
                if (enableOriginal) record->setOriginalRecordToCurrentValues();
                record->setIsNew(false);
                rows.emplace_back(std::move(record));
                continue;
            }
            if (values.size() != columns.size()) values.resize(columns.size());
            for (std::size_t i = 0; i < columns.size(); ++i)
                values[i] = columnValueAtIndex(statement, static_cast<int>(i), columns[i], (*types)[i], fallbackDates);
            if (!record) {
                ns::Dictionary row;
                for (std::size_t i : keyOrder)
                    if (!values[i].isNil()) row.insert_or_assign(row.end(), columns[i].key, std::move(values[i]));
                rows.emplace_back(std::move(row));
                continue;
            }
            // A record that keeps a previous snapshot: it starts as a copy of the first, both built now.
            ns::Dictionary original;
            for (std::size_t i : keyOrder)
                if (columns[i].slot >= 0 && !values[i].isNil())
                    original.insert_or_assign(original.end(), columns[i].key, values[i]);
            record->setLastRecordDictionary(std::make_shared<const ns::Dictionary>(original));
            record->setOriginalRecordDictionary(std::make_shared<ns::Dictionary>(std::move(original)));
            for (std::size_t i = 0; i < columns.size(); ++i)
                if (columns[i].slot >= 0 && !values[i].isNil())
                    record->setSlotValue(static_cast<std::size_t>(columns[i].slot), std::move(values[i]));
            record->setIsNew(false);
            rows.emplace_back(std::move(record));
        }
        // A failure while stepping is a failure of the query: the rows read so far are not the result.
        if (rc != SQLITE_DONE) fail(c, kNEBDbErrorExecuteFailed, sql, quotedMessage(g.db), true);
        return rows;
    }

    // The positions of the result columns sorted by their names as dictionary keys; equal names keep their order.
    static std::vector<std::size_t> orderedByKey(const std::vector<ResultColumn>& columns) {
        std::vector<std::size_t> order(columns.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&columns](std::size_t a, std::size_t b) {
            return ns::ValueLess()(columns[a].key, columns[b].key);
        });
        return order;
    }

    // Whether the description was made for this statement as it stands, for the same record class and formatters.
    // A statement's result columns change only when SQLite compiles it anew, which its step does after a change of
    // the schema: no compile but prepare()'s since the description was made, no change.
    static bool describes(const ColumnsDescription& d, sqlite3_stmt* statement, const NEBOrmClass* modelClass,
                          const NEBDateFormatterDictionary* formatters) {
        if (d.modelClass != modelClass || d.formatters != formatters) return false;
        if (d.otherCompiles != gate().otherCompiles) return false;
        const int count = sqlite3_column_count(statement);
        return count >= 0 && static_cast<std::size_t>(count) == d.columns.size();
    }

    // The names, declared types, record slots and formatters of the result columns. A kept statement keeps its
    // description for its next query with the same record class and formatters, when those formatters stay as they
    // are (none, or the record class's own).
    static std::shared_ptr<const ColumnsDescription> describeColumns(sqlite3_stmt* statement,
                                                                     const NEBOrmClass* modelClass, bool isRecordClass,
                                                                     const NEBDateFormatterDictionary* formatters,
                                                                     CachedStatement* entry) {
        const bool keep =
            entry && (!formatters || (isRecordClass && formatters == &modelClass->dateFormatterDictionary()));
        if (keep && entry->columns && describes(*entry->columns, statement, modelClass, formatters))
            return entry->columns;
        ++gate().columnDescriptionCount;
        auto d = std::make_shared<ColumnsDescription>();
        d->modelClass = modelClass;
        d->formatters = formatters;
        d->otherCompiles = gate().otherCompiles;
        int count = sqlite3_column_count(statement);
        for (int i = 0; i < count; ++i) {
            ResultColumn column;
            const char* name = sqlite3_column_name(statement, i);
            column.name = name ? name : "";
            const char* declared = sqlite3_column_decltype(statement, i);
            if (declared) column.declaredType = declaredTypeCode(declared);
            if (isRecordClass) {
                column.fieldType = std::string(modelClass->fieldTypeName(column.name));
                column.slot = modelClass->slotOf(column.name);
            }
            if (formatters) {
                auto found = formatters->find(column.name);
                if (found != formatters->end()) column.formatter = found->second;
            }
            if (column.formatter) column.patternLength = ns::utf16Length(column.formatter->dateFormat());
            column.key = ns::Value(column.name);
            d->columns.push_back(std::move(column));
        }
        d->keyOrder = orderedByKey(d->columns);
        const bool fixed = std::all_of(d->columns.begin(), d->columns.end(), [&](const ResultColumn& column) {
            return column.declaredType && *column.declaredType != kNEBColumnNull &&
                   (!isRecordClass || column.slot >= 0);
        });
        if (fixed) d->fixedTypes = columnTypes(statement, *d, modelClass, isRecordClass);
        if (keep) entry->columns = d;
        return d;
    }

    // The type codes of the result columns in this query, fixed on its first row: the declared type's class, or
    // for a column without a declared type (an expression, an aggregate) the storage type of its value in that row.
    // A record's field reads a NULL type as its own type says, and a text as a date where it is a date.
    static std::vector<int> columnTypes(sqlite3_stmt* statement, const ColumnsDescription& d,
                                        const NEBOrmClass* modelClass, bool isRecordClass) {
        std::vector<int> types;
        types.reserve(d.columns.size());
        for (std::size_t i = 0; i < d.columns.size(); ++i) {
            const ResultColumn& column = d.columns[i];
            int type = column.declaredType ? *column.declaredType : sqlite3_column_type(statement, static_cast<int>(i));
            if (isRecordClass) {
                if (type == kNEBColumnNull) {
                    int converted = codeForNullColumn(column.fieldType);
                    if (converted != kNEBColumnNull) {
                        type = converted;
                        NSStringAdditions::log(
                            ns::format("Converted column %@ to type %d from null ", column.name, converted));
                    }
                } else if (type == kNEBColumnText && column.fieldType == "NSDate") {
                    type = kNEBColumnDate;
                }
                if (column.slot < 0)
                    NSStringAdditions::log(
                        ns::format("Column '%@' could not be found in model '%@'!", column.name, modelClass->name()));
            }
            types.push_back(type);
        }
        return types;
    }

    // Keeps the connection's logging off while it lives (the key and the probes are never logged), then puts it
    // back as it was.
    struct QuietLogging {
        explicit QuietLogging(NEBDbConnection& connection)
            : c(connection), wasDisabled(connection.m_disableLogging.exchange(true)) {}
        QuietLogging(const QuietLogging&) = delete;
        QuietLogging& operator=(const QuietLogging&) = delete;
        ~QuietLogging() { c.m_disableLogging = wasDisabled; }
        NEBDbConnection& c;
        bool wasDisabled;
    };

    // Reads the schema through the handle as it is keyed now: SQLITE_OK when it reads the file, SQLITE_NOTADB when
    // the file is no database under that key (or without one), else SQLite's code (its message stays on the
    // handle). Another handle's or program's lock on the file is waited for as by every use of the handle.
    static int probeSchema(Gate& g) {
        sqlite3_stmt* statement = nullptr;
        int rc = sqlite3_prepare_v2(g.db, kSchemaProbe, -1, &statement, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(statement);
            if (rc == SQLITE_ROW || rc == SQLITE_DONE) rc = SQLITE_OK;
        }
        // Finalizing a statement whose step failed answers that failure again, and its message stays.
        sqlite3_finalize(statement);
        return rc;
    }

    // Whether the handle cannot read the file under its present key (or without one): only a file that SQLite
    // finds to be no database is one. A probe that fails otherwise (the file still locked after the wait, an I/O
    // failure) raises the opening failure with SQLite's message: such a file may well be readable with the key.
    static bool isDBEncrypted(NEBDbConnection& c, GateLock& lock) {
        QuietLogging quiet(c);

        if (query(c, lock, "PRAGMA cipher_version", {}, nullptr, nullptr, Origin::connection).empty()) return false;
        requireTurn(c);
        Gate& g = gate();
        const int rc = probeSchema(g);
        if (rc == SQLITE_OK) return false;
        // The failed probe is recorded as a failed statement, as any statement of the connection would be.
        const std::string message = quotedMessage(g.db);
        if ((rc & 0xff) == SQLITE_NOTADB) {
            c.logActivityError(kNEBDbErrorExecuteFailed, kSchemaProbe, message);
            return true;
        }
        fail(c, kNEBDbErrorCannotOpen, c.m_dataSource, message, true);
    }

    static void decryptDb(NEBDbConnection& c, GateLock& lock) {
        QuietLogging quiet(c);
        const std::string passphrase = databaseKey();
        if (keyWithDerivedKey(c, lock, passphrase)) return;
        // A new file (no salt yet), a key that could not be derived here or one that did not open the file: the
        // library derives from the passphrase, and fails as before when it is wrong.
        ++gate().keyDerivationCount;
        std::string key = ns::replacingOccurrences(passphrase, "'", "''", ns::CompareOptions::literal);
        execute(c, lock, "PRAGMA key = '" + key + "'", {}, false, Origin::connection);
    }

    // The salt SQLCipher keeps in a file's first 16 bytes; none while the file has no page yet, or for a plain file.
    static std::optional<ns::Data> fileSalt(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        ns::Data salt(16);
        if (!in.read(reinterpret_cast<char*>(salt.data()), static_cast<std::streamsize>(salt.size())))
            return std::nullopt;
        if (std::memcmp(salt.data(), "SQLite format 3", 16) == 0) return std::nullopt;
        return salt;
    }

    static std::string pragmaText(sqlite3* db, const char* sql) {
        sqlite3_stmt* statement = nullptr;
        std::string text;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
            if (const unsigned char* value = sqlite3_column_text(statement, 0))
                text = reinterpret_cast<const char*>(value);
        sqlite3_finalize(statement);
        return text;
    }

    // The raw key SQLCipher derives from the passphrase and the salt with its default settings (PBKDF2 over the
    // digest and iterations the library names), as hexadecimal; none when the library names settings this code
    // does not know.
    static std::optional<std::string> deriveRawKey(sqlite3* db, const std::string& passphrase, const ns::Data& salt) {
        const int iterations = std::atoi(pragmaText(db, "PRAGMA cipher_default_kdf_iter").c_str());
        if (iterations <= 0) return std::nullopt;
        // Libraries before the setting existed derive with SHA-1.
        const std::string algorithm = pragmaText(db, "PRAGMA cipher_default_kdf_algorithm");
        ns::DigestAlgorithm digest = ns::DigestAlgorithm::sha1;
        if (algorithm == "PBKDF2_HMAC_SHA256")
            digest = ns::DigestAlgorithm::sha256;
        else if (algorithm == "PBKDF2_HMAC_SHA512")
            digest = ns::DigestAlgorithm::sha512;
        else if (!algorithm.empty() && algorithm != "PBKDF2_HMAC_SHA1")
            return std::nullopt;
        ++gate().keyDerivationCount;
        ns::Data key = ns::pbkdf2(passphrase, salt, iterations, 32, digest);
        if (key.size() != 32) return std::nullopt;
        return ns::hexString(key);
    }

    // Keys the handle with the raw key of the passphrase and the file's salt, derived once per process and kept.
    // The file stays keyed by the passphrase as before (the raw key is what the library derives from it), so
    // other programs open it with the passphrase. A key that does not open the file is forgotten and the caller
    // keys with the passphrase.
    static bool keyWithDerivedKey(NEBDbConnection& c, GateLock& lock, const std::string& passphrase) {
        Gate& g = gate();
        if (!g.db || passphrase.empty()) return false;
        std::optional<ns::Data> salt = fileSalt(c.m_dataSource);
        if (!salt) return false;
        const std::string entry = ns::hexString(*salt) + ":" + ns::hexString(ns::sha256(passphrase));
        std::string rawKey;
        if (auto found = g.derivedKeys.find(entry); found != g.derivedKeys.end()) {
            rawKey = found->second;
        } else if (std::optional<std::string> derived = deriveRawKey(g.db, passphrase, *salt)) {
            rawKey = std::move(*derived);
        } else {
            return false;
        }
        const std::string statement = "PRAGMA key = \"x'" + rawKey + "'\"";
        const bool opened =
            sqlite3_exec(g.db, statement.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK && !isDBEncrypted(c, lock);
        if (opened)
            g.derivedKeys[entry] = std::move(rawKey);
        else
            g.derivedKeys.erase(entry);
        return opened;
    }

    static void checkEncryption(NEBDbConnection& c, GateLock& lock, ns::Error* error) {
        ns::setError(error, ns::Error());
        Gate& g = gate();
        if (!g.encryptionMode) g.encryptionMode = isDBEncrypted(c, lock);
        if (!*g.encryptionMode) return;
        decryptDb(c, lock);
        if (isDBEncrypted(c, lock))
            ns::setError(error,
                         ns::Error(getDBConnectionErrorStringFor(kNEBDbErrorCannotDecrypt), kNEBDbErrorCannotDecrypt));
    }
};

// ---- Creation ----------------------------------------------------------------------------------------------------

namespace {

// What a data source's section of the list says of its file: whether the section is there and well formed, the
// file's name, whether it is read-only, and the statement words allowed on it (none: all).
struct DataSourceSettings {
    bool configured{false};
    bool wellFormed{false};
    std::string fileName;
    bool readonly{false};
    std::optional<std::set<std::string, std::less<>>> privileges;
};

DataSourceSettings settingsOfSection(const ns::Value& sections, const std::string& dataSource) {
    DataSourceSettings settings;
    const ns::Value& section = sections[dataSource];
    settings.configured = section.isDictionary();
    if (!settings.configured) return settings;
    const ns::Value& type = section["type"];
    const ns::Value& database = section["database"];
    settings.wellFormed = type.isString() && ns::lowercased(type.string()) == "sqlite" && !ns::isNullOrBlank(database);
    if (!settings.wellFormed) return settings;
    settings.fileName = database.stringValue();
    settings.readonly = section["readonly"].boolValue();
    if (const ns::Value& privileges = section["privileges"]; privileges.isArray()) {
        std::set<std::string, std::less<>> words;
        for (const ns::Value& word : privileges.array()) words.insert(ns::uppercased(word.stringValue()));
        words.insert({"BEGIN", "ROLLBACK", "COMMIT"});
        settings.privileges = std::move(words);
    }
    return settings;
}

// The settings of a data source as the main bundle's list ("db.plist") says them; null when the bundle has no
// readable list. A bundle's resources do not change while it is the application's bundle (the platform's bundles
// are read-only, and a bundle reads its information list once too), so the list is read once for each main bundle:
// at the first connection after the main bundle was set (ns::Bundle::mainGeneration). Connections are created for
// each use; a look at the file at each creation would cost as much as the rest of the opening. A data source's
// section is read once for each reading of the list.
std::shared_ptr<const DataSourceSettings> dataSourceSettings(const std::string& dataSource) {
    struct Read {
        bool done{false};
        std::uint64_t generation{0};
        std::string folder;
        std::shared_ptr<const ns::Value> list;
        std::map<std::string, std::shared_ptr<const DataSourceSettings>, std::less<>> sections;
    };
    static std::mutex mutex;
    static Read last;
    // Taken before the bundle is asked for: a bundle set meanwhile leaves this reading behind.
    const std::uint64_t generation = ns::Bundle::mainGeneration();
    const std::shared_ptr<ns::Bundle> bundle = ns::Bundle::main();
    std::lock_guard lock(mutex);
    if (!(last.done && last.generation == generation && last.folder == bundle->resourcePath())) {
        std::optional<ns::Value> list =
            ns::PropertyList::readFile(ns::appendingPathComponent(bundle->resourcePath(), "db.plist"));
        last = Read{true,
                    generation,
                    bundle->resourcePath(),
                    list ? std::make_shared<const ns::Value>(std::move(*list)) : nullptr,
                    {}};
    }
    if (!last.list) return nullptr;
    auto found = last.sections.find(dataSource);
    if (found == last.sections.end())
        found = last.sections
                    .emplace(dataSource,
                             std::make_shared<const DataSourceSettings>(settingsOfSection(*last.list, dataSource)))
                    .first;
    return found->second;
}

// The path of a file of the application's library folder; empty without the folder. The last answer of the thread is
// kept for the same folder and name, as a connection made for each use asks for its file's path every time.
std::string libraryFilePath(const std::string& fileName) {
    std::optional<std::string> library = GlobalMethods::getApplicationLibraryPath();
    if (!library) return std::string();
    thread_local std::string lastLibrary, lastName, lastPath;
    if (lastPath.empty() || lastLibrary != *library || lastName != fileName) {
        lastPath = ns::appendingPathComponent(*library, fileName);
        lastLibrary = std::move(*library);
        lastName = fileName;
    }
    return lastPath;
}

}  // namespace

std::shared_ptr<NEBDbConnection> NEBDbConnection::initWithDataSource(const std::string& dataSource,
                                                                     bool withMultithreadingSupport, bool forSynchro) {
    std::shared_ptr<NEBDbConnection> c(new NEBDbConnection);
    c->m_isSynchroConnection = forSynchro;

    // The bundle's "db.plist" (a missing file is no list).
    std::shared_ptr<const DataSourceSettings> settings = dataSourceSettings(dataSource);
    if (!settings || !settings->configured) Impl::fail(*c, kNEBDbErrorNoConfiguration, dataSource, {}, false);
    if (!settings->wellFormed) Impl::fail(*c, kNEBDbErrorWrongParameters, dataSource, {}, false);
    const std::string& fileName = settings->fileName;

    std::string path;
    ns::FileManager& files = ns::FileManager::defaultManager();
    if (settings->readonly) {
        path = ns::appendingPathComponent(ns::Bundle::main()->resourcePath(), fileName);
        if (!files.fileExists(path)) Impl::fail(*c, kNEBDbErrorFileNotExists, dataSource, {}, false);
        c->m_readonly = true;
    } else {
        path = libraryFilePath(fileName);
        // The file as found now: the opening takes a kept handle only if it has this very file.
        if (!path.empty()) {
            GateLock lock;
            c->m_fileIdentity = Impl::currentFileIdentity(gate(), path);
        }
        if (path.empty() || !c->m_fileIdentity) {
            ns::Error copyError;
            if (!DatabaseScriptsBundle::copyDatabaseFile(fileName, path, dataSource, &copyError))
                Impl::fail(*c, kNEBDbErrorCannotCopy, dataSource,
                           copyError.domain.empty() ? std::string() : copyError.localizedDescription(), false);
        }
        c->m_readonly = false;
    }
    c->m_dataSource = path;
    c->m_privileges = settings->privileges;
    if (withMultithreadingSupport) c->m_mutex = std::make_unique<std::mutex>();
    c->open();
    return c;
}

std::shared_ptr<NEBDbConnection> NEBDbConnection::initWithMainDataSource() {
    return initWithDataSource(NEBOrmModel::getDatasourceName(), true, false);
}

std::shared_ptr<NEBDbConnection> NEBDbConnection::initForSynchro() {
    return initWithDataSource(NEBOrmModel::getDatasourceName(), true, true);
}

NEBDbConnection::~NEBDbConnection() {
    bool connected;
    {
        std::lock_guard state(m_stateMutex);
        connected = m_isConnected;
    }
    if (!connected) return;
    try {
        close();
    } catch (const ns::Exception& e) {
        logActivity(e.reason(), true);
    }
}

// ---- Opening and closing -----------------------------------------------------------------------------------------

void NEBDbConnection::open() {
    std::lock_guard object(m_objectLock);
    if (isConnected()) {
        // A parked turn that nobody took over is taken back as it stands: the handle is open and keyed.
        GateLock lock;
        Impl::unpark(*this);
        return;
    }
    // A turn lost to a later opener is forgotten: this object opens anew.
    Impl::setConnected(*this, false);

    checkAndStopSynchro(true);
    std::int64_t failedCode = 0;
    std::string statementError;
    {
        GateLock lock;
        Gate& g = gate();
        Impl::enterGate(*this, lock);
        Impl::logTagged(*this, "[OPENING DATABASE...]", isSynchroConnection());
        ++g.openCount;
        if (Impl::takeKeptHandle(*this, g)) {
            Impl::setConnected(*this, true);
            return;
        }
        // A kept handle of another file or key, or one a stale holder left open (nobody may use it any more).
        Impl::closeHandle(g);

        // Every use of the handle and of its statements is made under the gate's lock, so SQLite's own lock of
        // the connection (taken by every bind, step and reset) would only repeat it.
        int rc = sqlite3_open_v2(m_dataSource.c_str(), &g.db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        ++g.handleOpenCount;
        // Another handle's or program's lock on the file is waited for by SQLite, whatever the statement.
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(g.db, static_cast<int>(kLockedFileWaitSeconds * 1000));
            sqlite3_set_authorizer(g.db, &Impl::noteCompile, &g);
            g.changesAtLastCommit = 0;
            sqlite3_commit_hook(g.db, &Impl::noteCommit, &g);
        }
        if (rc != SQLITE_OK) {
            failedCode = kNEBDbErrorCannotOpen;
            statementError = quotedMessage(g.db);
        } else {
            try {
                ns::Error error;
                Impl::checkEncryption(*this, lock, &error);
                if (error.code != 0) {
                    failedCode = error.code;
                    statementError = error.domain;
                }
            } catch (...) {
                // The probe or the key statement raised: give everything back.
                Impl::closeHandle(g);
                Impl::leaveGate(*this);
                lock.lock().unlock();
                checkAndStopSynchro(false);
                throw;
            }
        }
        if (failedCode == 0) {
            Impl::noteHandleFile(*this, g);
            Impl::setConnected(*this, true);
            return;
        }
        Impl::closeHandle(g);
        Impl::leaveGate(*this);
    }
    checkAndStopSynchro(false);
    logActivityError(failedCode, m_dataSource, statementError);
    Impl::logTagged(*this, "[CLOSING DATABASE...]", isSynchroConnection(),
                    "[OPENING DATABASE...]" + syncSuffix(isSynchroConnection()));
    throw NEBDbException(getDBConnectionErrorStringFor(failedCode));
}

void NEBDbConnection::close() {
    std::lock_guard object(m_objectLock);
    {
        std::lock_guard state(m_stateMutex);
        if (!m_isConnected) return;
    }
    {
        GateLock lock;
        Gate& g = gate();
        if (Impl::holdsHandle(*this)) {
            Impl::logTagged(*this, "[CLOSING DATABASE...]", isSynchroConnection());
            if (!Impl::keepHandle(g)) {
                // Every kept statement is finalized, or SQLite would refuse to close the handle.
                g.statements.clear();
                if (sqlite3_close(g.db) != SQLITE_OK)
                    Impl::fail(*this, kNEBDbErrorCannotClose, m_dataSource, quotedMessage(g.db), false);
                g.db = nullptr;
                g.handleFile.reset();
            }
        }
        // Either this connection closed the handle, or a later opener took it over: then the handle is the new
        // holder's and is left alone.
        Impl::leaveGate(*this);
    }
    Impl::setConnected(*this, false);
    checkAndStopSynchro(false);
}

void NEBDbConnection::park() {
    std::lock_guard object(m_objectLock);
    GateLock lock;
    Gate& g = gate();
    if (!Impl::holdsHandle(*this)) return;
    g.parked = true;
    g.changed.notify_all();
}

void NEBDbConnection::connectAsSynchro(bool asSynchro) {
    std::lock_guard object(m_objectLock);
    if (!asSynchro) checkAndStopSynchro(true, false);
    {
        std::unique_lock state(m_stateMutex);
        bool first = true;
        while (m_lastConnectionDate) {
            if (first && isLoggingEnabled()) {
                std::string line = "[Waiting to Connect to DATABASE...]";
                logActivity(asSynchro ? ns::format("%@[SYNC]", line) : line);
            }
            first = false;
            double age = std::fabs(ns::Date::now().timeIntervalSinceDate(*m_lastConnectionDate));
            if (age > kStaleConnectionSeconds) {
                m_lastConnectionDate.reset();
                break;
            }
            // Wake just past the limit, since only a hold of more than 30 seconds counts as abandoned.
            double deadline = ns::Clock::currentShared()->uptime() + (kStaleConnectionSeconds - age) + 1e-3;
            std::optional<ns::Date> held = m_lastConnectionDate;
            ns::waitUntilUptime(state, m_checkedIn, deadline, [&] { return m_lastConnectionDate != held; });
        }
    }
    setIsSynchroConnection(asSynchro);
    if (isConnected()) {
        setLastConnectionDate(ns::Date::now());
        Impl::logTagged(*this, "[CONNECTED to DATABASE...]", asSynchro);
    } else {
        open();
    }
}

void NEBDbConnection::disconnect() {
    setLastConnectionDate(std::nullopt);
    checkAndStopSynchro(false);
    if (isConnected()) Impl::logTagged(*this, "[DISCONNECTED from DATABASE...]", isSynchroConnection());
}

// ---- Statements ----------------------------------------------------------------------------------------------------

ns::Value NEBDbConnection::execute(std::string_view sql) { return execute(sql, ns::Array()); }

ns::Value NEBDbConnection::execute(std::string_view sql, const ns::Array& bindings) {
    std::unique_lock<std::mutex> statementLock;
    if (m_mutex) statementLock = std::unique_lock(*m_mutex);
    GateLock lock;
    return Impl::execute(*this, lock, sql, bindings, true, Impl::Origin::caller);
}

ns::Value NEBDbConnection::execute(std::string_view sql, std::span<const ns::Value* const> bindings) {
    std::unique_lock<std::mutex> statementLock;
    if (m_mutex) statementLock = std::unique_lock(*m_mutex);
    GateLock lock;
    return Impl::execute(*this, lock, sql, bindings, true, Impl::Origin::caller);
}

ns::Value NEBDbConnection::beginTransaction() { return execute("BEGIN IMMEDIATE TRANSACTION;"); }
ns::Value NEBDbConnection::commitTransaction() { return execute("COMMIT TRANSACTION;"); }
ns::Value NEBDbConnection::rollbackTransaction() { return execute("ROLLBACK TRANSACTION;"); }
ns::Value NEBDbConnection::vacuum() { return execute("VACUUM;"); }

ns::Array NEBDbConnection::query(std::string_view sql) { return query(sql, nullptr, nullptr); }

std::optional<std::string> NEBDbSoundness::damageOfDataSource(const std::string& dataSource) {
    try {
        std::shared_ptr<NEBDbConnection> connection = NEBDbConnection::initWithDataSource(dataSource, true, false);
        // One row "ok" for a sound file; otherwise a row per finding.
        const ns::Array rows = connection->query("PRAGMA quick_check");
        connection->close();
        if (rows.size() == 1) {
            for (const auto& [column, value] : rows.front().dictionary())
                if (value.isString() && value.string() == "ok") return std::nullopt;
        }
        if (rows.empty()) return std::string("The quick check of the database answered nothing");
        for (const auto& [column, value] : rows.front().dictionary()) return value.stringValue();
        return std::string("The quick check of the database found a fault");
    } catch (const ns::Exception& e) {
        return e.reason();
    } catch (const std::exception& e) {
        return std::string(e.what());
    }
}

ns::Array NEBDbConnection::query(std::string_view sql, const NEBOrmClass* modelClass) {
    return query(sql, modelClass, nullptr);
}

ns::Array NEBDbConnection::query(std::string_view sql, const NEBOrmClass* modelClass,
                                 const NEBDateFormatterDictionary* dateFormatterDictionary) {
    return query(sql, ns::Array(), modelClass, dateFormatterDictionary);
}

ns::Array NEBDbConnection::query(std::string_view sql, const ns::Array& bindings, const NEBOrmClass* modelClass,
                                 const NEBDateFormatterDictionary* dateFormatterDictionary) {
    std::unique_lock<std::mutex> statementLock;
    if (m_mutex) statementLock = std::unique_lock(*m_mutex);
    GateLock lock;
    return Impl::query(*this, lock, sql, bindings, modelClass, dateFormatterDictionary, Impl::Origin::caller);
}

bool NEBDbConnection::queryHasRows(std::string_view sql, const ns::Array& bindings) {
    return Impl::hasRows(*this, sql, bindings);
}

bool NEBDbConnection::queryHasRows(std::string_view sql, std::span<const ns::Value* const> bindings) {
    return Impl::hasRows(*this, sql, bindings);
}

// ---- Class-level conveniences --------------------------------------------------------------------------------------

namespace {

// Returns the connection to the holder when the scope ends; a failure to return it is raised unless another
// exception is already on its way.
class HeldConnection {
public:
    explicit HeldConnection(std::shared_ptr<NEBDbConnection> connection) : m_connection(std::move(connection)) {}
    HeldConnection(const HeldConnection&) = delete;
    HeldConnection& operator=(const HeldConnection&) = delete;
    ~HeldConnection() noexcept(false) {
        if (!m_connection) return;
        if (std::uncaught_exceptions() > m_exceptionsAtStart) {
            try {
                AppDBConnection::sharedDBConnection().closeConnection(m_connection);
            } catch (...) {
            }
            return;
        }
        AppDBConnection::sharedDBConnection().closeConnection(m_connection);
    }
    NEBDbConnection& operator*() const { return *m_connection; }
    NEBDbConnection* operator->() const { return m_connection.get(); }

private:
    std::shared_ptr<NEBDbConnection> m_connection;
    int m_exceptionsAtStart{std::uncaught_exceptions()};
};

}  // namespace

bool NEBDbConnection::classExecute(std::string_view sql) {
    if (ns::isBlank(sql)) return false;
    return executeStatementsFromArray(std::vector<std::string>{std::string(sql)});
}

bool NEBDbConnection::executeStatementsFromArray(const std::vector<std::string>& statements) {
    return executeStatementsFromArray(statements, false, nullptr);
}

bool NEBDbConnection::executeStatementsFromArray(const std::vector<std::string>& statements, ns::Error* error) {
    return executeStatementsFromArray(statements, true, error);
}

bool NEBDbConnection::executeStatementsFromArray(const std::vector<std::string>& statements, bool withExceptionHandling,
                                                 ns::Error* error) {
    ns::setError(error, ns::Error());
    if (statements.empty()) return false;

    ns::Error holderError;
    std::shared_ptr<NEBDbConnection> connection =
        AppDBConnection::sharedDBConnection().connectionWithError(&holderError);
    if (holderError.isSet()) {
        if (withExceptionHandling) {
            ns::setError(error, holderError);
            return false;
        }
        ormhelpers::raiseHolderError(holderError);
    }
    if (!connection) return false;

    HeldConnection held(std::move(connection));
    bool began = false;
    try {
        began = held->beginTransaction().boolValue();
        for (const std::string& statement : statements) held->execute(statement);
        held->commitTransaction();
        return true;
    } catch (const ns::Exception& e) {
        if (began) {
            try {
                held->rollbackTransaction();
            } catch (const ns::Exception&) {
                // The statement's failure is the one to report.
            }
        }
        if (!withExceptionHandling) throw;
        ns::setError(error, ns::Error(e.reason(), 0));
        return false;
    }
}

ns::Value NEBDbConnection::classQuery(std::string_view sql, const NEBOrmClass* modelClass,
                                      const NEBDateFormatterDictionary* dateFormatterDictionary) {
    if (ns::isBlank(sql)) return ns::Value();
    return queryStatementsArray({std::string(sql)}, modelClass, dateFormatterDictionary);
}

ns::Value NEBDbConnection::classQuery(std::string_view sql, const ns::Array& bindings, const NEBOrmClass* modelClass,
                                      const NEBDateFormatterDictionary* dateFormatterDictionary) {
    if (ns::isBlank(sql)) return ns::Value();
    ns::Error holderError;
    std::shared_ptr<NEBDbConnection> connection =
        AppDBConnection::sharedDBConnection().connectionWithError(&holderError);
    if (holderError.isSet()) ormhelpers::raiseHolderError(holderError);
    if (!connection) return ns::Value();

    HeldConnection held(std::move(connection));
    return ns::Value(held->query(sql, bindings, modelClass, dateFormatterDictionary));
}

ns::Value NEBDbConnection::queryStatementsArray(const std::vector<std::string>& statements,
                                                const NEBOrmClass* modelClass,
                                                const NEBDateFormatterDictionary* dateFormatterDictionary) {
    if (statements.empty()) return ns::Value();
    ns::Error holderError;
    std::shared_ptr<NEBDbConnection> connection =
        AppDBConnection::sharedDBConnection().connectionWithError(&holderError);
    if (holderError.isSet()) ormhelpers::raiseHolderError(holderError);
    if (!connection) return ns::Value();

    HeldConnection held(std::move(connection));
    ns::Array rows;
    for (const std::string& statement : statements) {
        ns::Array some = held->query(statement, modelClass, dateFormatterDictionary);
        rows.insert(rows.end(), std::make_move_iterator(some.begin()), std::make_move_iterator(some.end()));
    }
    return ns::Value(std::move(rows));
}

ns::Value NEBDbConnection::dictionaryFromQuery(std::string_view sql, const NEBOrmClass& modelClass) {
    ns::Value rows = classQuery(sql, &modelClass);
    return NEBOrmModel::dictionaryFromModelsArray(rows.array(), &modelClass);
}

// ---- Accessors
// -------------------------------------------------------------------------------------------------------

bool NEBDbConnection::isConnected() const {
    {
        std::lock_guard state(m_stateMutex);
        if (!m_isConnected) return false;
    }
    std::uint64_t turn = m_generation;
    return turn != 0 && gate().activeGeneration == turn;
}

std::optional<ns::Date> NEBDbConnection::lastConnectionDate() const {
    std::lock_guard state(m_stateMutex);
    return m_lastConnectionDate;
}

void NEBDbConnection::setLastConnectionDate(std::optional<ns::Date> date) {
    {
        std::lock_guard state(m_stateMutex);
        m_lastConnectionDate = date;
    }
    m_checkedIn.notify_all();
}

// ---- Encryption
// ------------------------------------------------------------------------------------------------------

bool NEBDbConnection::isDBEncrypted() {
    std::unique_lock<std::mutex> statementLock;
    if (m_mutex) statementLock = std::unique_lock(*m_mutex);
    GateLock lock;
    return Impl::isDBEncrypted(*this, lock);
}

void NEBDbConnection::decryptDb() {
    std::unique_lock<std::mutex> statementLock;
    if (m_mutex) statementLock = std::unique_lock(*m_mutex);
    GateLock lock;
    Impl::decryptDb(*this, lock);
}

void NEBDbConnection::checkDBEncryptionWithError(ns::Error* error) {
    std::unique_lock<std::mutex> statementLock;
    if (m_mutex) statementLock = std::unique_lock(*m_mutex);
    GateLock lock;
    Impl::checkEncryption(*this, lock, error);
}

// The files of this stand-in carry no protection classes: the folder stays as it is.
void NEBDbConnection::checkDBSQLiteFilesForDataProtection() {}

std::string NEBDbConnection::databaseKey() { return GeneralAppSettingsPlist::DatabaseKey(); }

void NEBDbConnection::resetProcessStateForTesting() {
    GateLock lock;
    Gate& g = gate();
    g.encryptionMode.reset();
    g.derivedKeys.clear();
    if (g.handleKept) Impl::closeHandle(g);
}

namespace {

// One of the gate's counts, read under its lock.
std::uint64_t gateCount(std::uint64_t Gate::*count) {
    GateLock lock;
    return gate().*count;
}

}  // namespace

std::uint64_t NEBDbConnection::preparedStatementCountForTesting() { return gateCount(&Gate::preparedCount); }
std::uint64_t NEBDbConnection::openCountForTesting() { return gateCount(&Gate::openCount); }
std::uint64_t NEBDbConnection::handleOpenCountForTesting() { return gateCount(&Gate::handleOpenCount); }
std::uint64_t NEBDbConnection::keyDerivationCountForTesting() { return gateCount(&Gate::keyDerivationCount); }
std::uint64_t NEBDbConnection::columnDescriptionCountForTesting() { return gateCount(&Gate::columnDescriptionCount); }
std::uint64_t NEBDbConnection::fileLookCountForTesting() { return gateCount(&Gate::fileLookCount); }
std::uint64_t NEBDbConnection::commitCountForTesting() { return gateCount(&Gate::commitCount); }

// ---- Errors and logging
// ----------------------------------------------------------------------------------------------

std::string NEBDbConnection::getDBConnectionErrorStringFor(std::int64_t code) {
    static const std::map<std::int64_t, std::string> texts = {
        {kNEBDbErrorNoConfiguration, "Database configuration settings not found"},
        {kNEBDbErrorWrongParameters, "Wrong parameters for Database configuration file"},
        {kNEBDbErrorFileNotExists, "Database file not exists"},
        {kNEBDbErrorCannotCopy, "Database file cannot be copied"},
        {kNEBDbErrorCannotOpen, "Failed to open database connection"},
        {kNEBDbErrorCannotDecrypt, "Failed to decrypt database file"},
        {kNEBDbErrorNoPrivileges, "No priviliges to execute SQL statement"},
        {kNEBDbErrorExecuteFailed, "Failed to execute SQL statement"},
        {kNEBDbErrorCannotClose, "Failed to close database connection"},
        {kNotFoundCode, "Unknown DB Connection Error."},
    };
    auto found = texts.find(code);
    return found != texts.end() ? found->second : ns::format("DB Connection Error %ld", code);
}

bool NEBDbConnection::isLoggingEnabled() const {
    return GeneralAppSettingsPlist::EnableNebDbLog() && !disableLogging();
}

void NEBDbConnection::logActivity(std::string_view text, bool asError) const {
    if (!isLoggingEnabled()) return;
    std::string line = asError ? ns::format("[DBERROR] %@", text) : std::string(text);
    NSStringAdditions::log(ns::format("[[NEBDB]] %@", line));
}

void NEBDbConnection::logActivityError(std::int64_t code, std::string_view infoString,
                                       std::string_view statementError) const {
    std::string text = getDBConnectionErrorStringFor(code);
    if (ns::isBlank(text)) return;
    std::string info = redactKey(infoString);
    std::string statement = redactKey(statementError);
    bool hasInfo = !ns::isBlank(info);
    bool hasStatement = !ns::isBlank(statement);

    std::string log = ns::format("[Error Descr]:%@", text);
    if (code != kNotFoundCode) log = ns::format("[Error Code]:%ld\n%@", code, log);
    if (hasInfo) {
        if ((code >= 1 && code <= 5) || code == kNEBDbErrorCannotClose)
            log = ns::format("%@\n[Database]:%@", log, info);
        else if (code == kNEBDbErrorNoPrivileges || code == kNEBDbErrorExecuteFailed)
            log = ns::format("%@\n[Statement]:%@", log, info);
    }
    if (hasStatement) log = ns::format("%@\n[Statement Error Descr]:%@", log, statement);
    logActivity(log, true);

    PendingRecord record;
    record.domain = ns::format("NEBDbException%@ - %@", isSynchroConnection() ? " - Synchro " : "", statement);
    record.code = code;
    record.reason = hasStatement ? ns::format("%@. %@", text, statement) : text;
    record.description = hasInfo ? ns::format("%@. \n%@", record.reason, info) : record.reason;
    record.suggestion = hasInfo ? info : std::string();
    recordThroughSession(std::move(record));
}

// ---- The synchroniser's stop flag ----------------------------------------------------------------------------------

void NEBDbConnection::checkAndStopSynchro(bool stop) { checkAndStopSynchro(stop, isSynchroConnection()); }

void NEBDbConnection::checkAndStopSynchro(bool stop, bool asSynchroConnection) {
    if (asSynchroConnection) return;
    std::shared_ptr<SynchroDB> synchro = SynchroDB::sharedSynchroDB();  // held: the wait may be long
    synchro->setIsStopping(stop);
    if (stop) synchro->waitWhileExecuting();
}
