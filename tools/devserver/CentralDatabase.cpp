#include "CentralDatabase.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <list>
#include <optional>
#include <unordered_map>

#include "ServerHelpers.h"
#include "ns/Strings.h"

namespace devserver {

namespace {

constexpr int kBusyTimeoutMs = 5000;  // another process (a shell) may hold the file for a moment

struct Statement {
    sqlite3_stmt* handle{nullptr};
    ~Statement() { sqlite3_finalize(handle); }
};

ns::Value columnValue(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
        case SQLITE_INTEGER:
            return ns::Value(static_cast<long long>(sqlite3_column_int64(statement, column)));
        case SQLITE_FLOAT:
            return ns::Value(sqlite3_column_double(statement, column));
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
            return ns::Value(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))));
        }
        case SQLITE_BLOB: {
            const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement, column));
            return ns::Value(ns::Data(bytes, bytes + sqlite3_column_bytes(statement, column)));
        }
        default:
            return ns::Value::null();
    }
}

int bindValue(sqlite3_stmt* statement, int index, const ns::Value& value) {
    switch (value.type()) {
        case ns::Value::Type::Bool:
        case ns::Value::Type::Integer:
            return sqlite3_bind_int64(statement, index, value.integerValue());
        case ns::Value::Type::Real:
            return sqlite3_bind_double(statement, index, value.doubleValue());
        case ns::Value::Type::String:
            return sqlite3_bind_text(statement, index, value.string().data(), static_cast<int>(value.string().size()),
                                     SQLITE_TRANSIENT);
        case ns::Value::Type::Data:
            return sqlite3_bind_blob(statement, index, value.data().data(), static_cast<int>(value.data().size()),
                                     SQLITE_TRANSIENT);
        case ns::Value::Type::Nil:
        case ns::Value::Type::Null:
            return sqlite3_bind_null(statement, index);
        default:
            return sqlite3_bind_text(statement, index, value.stringValue().c_str(), -1, SQLITE_TRANSIENT);
    }
}

bool onlyBlanks(const char* tail) {
    for (; tail && *tail; ++tail)
        if (*tail != ' ' && *tail != '\t' && *tail != '\r' && *tail != '\n' && *tail != ';') return false;
    return true;
}

// Steps the statement to its end, collecting its rows; answers SQLite's last result code (SQLITE_DONE on success).
int collectRows(sqlite3_stmt* statement, QueryResult& result) {
    const int columns = sqlite3_column_count(statement);
    for (int c = 0; c < columns; ++c) result.columns.emplace_back(sqlite3_column_name(statement, c));
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        std::vector<ns::Value> row;
        row.reserve(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c) row.push_back(columnValue(statement, c));
        result.rows.push_back(std::move(row));
    }
    return rc;
}

// ---- Shapes: a statement's literal values taken out as parameters ------------------------------------------------

// At most this many shapes keep their prepared statement (the least recently used one is finalized first).
constexpr std::size_t kKeptShapes = 64;
// The key of the statement that converts a numeric literal the way SQLite reads it; no shape key starts so.
constexpr std::string_view kRealConversionKey = "\x01real";
constexpr const char* kRealConversionSql = "SELECT CAST(?1 AS REAL)";

struct ShapeLiteral {
    enum class Kind { Text, Blob, Integer, Real };
    Kind kind;
    std::string_view source;  // the literal as written, within the statement's text
};

struct StatementShape {
    std::string text;  // the statement with "?N" for each literal taken out
    std::vector<ShapeLiteral> literals;
};

// SQLite's character classes of its tokenizer.
bool isIdChar(unsigned char c) { return std::isalnum(c) || c == '_' || c == '$' || c >= 0x80; }
bool isIdStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool isBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

bool isWord(std::string_view word, std::string_view upper) {
    return word.size() == upper.size() && std::equal(word.begin(), word.end(), upper.begin(), [](char a, char b) {
               return std::toupper(static_cast<unsigned char>(a)) == b;
           });
}

// The end of the quoted token that starts at `start` (the position after its closing quote), where a doubled
// closing quote stands for one; npos when it is left open.
std::size_t quotedEnd(std::string_view sql, std::size_t start, char close, bool doubling) {
    for (std::size_t j = start + 1;;) {
        j = sql.find(close, j);
        if (j == std::string_view::npos) return j;
        if (doubling && j + 1 < sql.size() && sql[j + 1] == close) {
            j += 2;
            continue;
        }
        return j + 1;
    }
}

// The shape of one statement, following SQLite's own tokenizer so that nothing but whole literals is taken out.
// Nullopt when the statement is to run as it stands: it holds parameters or a NUL, more than one statement, a
// token SQLite would refuse, a hexadecimal number, or starts with WITH (whose result names are not followed here).
std::optional<StatementShape> shapeOf(std::string_view sql) {
    if (sql.find('\0') != std::string_view::npos) return std::nullopt;
    StatementShape shape;
    shape.text.reserve(sql.size() + 16);
    int depth = 0;
    bool firstWord = true;
    bool resultColumns = false;  // within a top-level SELECT's result columns: their texts name the columns
    bool numbersStay = false;    // after ORDER or GROUP: a number there is a column's position, not a value
    auto takeOut = [&](ShapeLiteral::Kind kind, std::string_view source) {
        shape.literals.push_back({kind, source});
        // Blanks around, so that the parameter never joins a neighbouring token ("?1" and a digit after it).
        shape.text += " ?";
        shape.text += std::to_string(shape.literals.size());
        shape.text += ' ';
    };
    for (std::size_t i = 0; i < sql.size();) {
        const auto c = static_cast<unsigned char>(sql[i]);
        const std::size_t start = i;
        const unsigned char next = i + 1 < sql.size() ? static_cast<unsigned char>(sql[i + 1]) : 0;
        if (c == '\'') {
            i = quotedEnd(sql, start, '\'', true);
            if (i == std::string_view::npos) return std::nullopt;
            if (resultColumns)
                shape.text.append(sql.substr(start, i - start));
            else
                takeOut(ShapeLiteral::Kind::Text, sql.substr(start, i - start));
        } else if ((c == 'x' || c == 'X') && next == '\'') {
            i = quotedEnd(sql, start + 1, '\'', false);
            if (i == std::string_view::npos) return std::nullopt;
            const std::string_view hex = sql.substr(start + 2, i - start - 3);
            const bool valid = hex.size() % 2 == 0 && std::all_of(hex.begin(), hex.end(), [](char h) {
                                   return std::isxdigit(static_cast<unsigned char>(h)) != 0;
                               });
            if (!valid) return std::nullopt;
            if (resultColumns)
                shape.text.append(sql.substr(start, i - start));
            else
                takeOut(ShapeLiteral::Kind::Blob, sql.substr(start, i - start));
        } else if (isIdStart(c)) {
            while (i < sql.size() && isIdChar(static_cast<unsigned char>(sql[i]))) ++i;
            const std::string_view word = sql.substr(start, i - start);
            shape.text.append(word);
            if (firstWord) {
                if (isWord(word, "WITH")) return std::nullopt;
                resultColumns = isWord(word, "SELECT");
                firstWord = false;
            } else if (resultColumns && depth == 0 && isWord(word, "FROM")) {
                resultColumns = false;
            }
            if (isWord(word, "ORDER") || isWord(word, "GROUP")) numbersStay = true;
        } else if (isDigit(c) || (c == '.' && isDigit(next))) {
            if (c == '0' && (next == 'x' || next == 'X')) return std::nullopt;
            bool real = false;
            while (i < sql.size() && isDigit(static_cast<unsigned char>(sql[i]))) ++i;
            if (i < sql.size() && sql[i] == '.') {
                real = true;
                ++i;
                while (i < sql.size() && isDigit(static_cast<unsigned char>(sql[i]))) ++i;
            }
            if (i < sql.size() && (sql[i] == 'e' || sql[i] == 'E')) {
                const unsigned char e1 = i + 1 < sql.size() ? static_cast<unsigned char>(sql[i + 1]) : 0;
                const unsigned char e2 = i + 2 < sql.size() ? static_cast<unsigned char>(sql[i + 2]) : 0;
                if (isDigit(e1) || ((e1 == '+' || e1 == '-') && isDigit(e2))) {
                    real = true;
                    i += 2;
                    while (i < sql.size() && isDigit(static_cast<unsigned char>(sql[i]))) ++i;
                }
            }
            if (i < sql.size() && isIdChar(static_cast<unsigned char>(sql[i]))) return std::nullopt;
            const std::string_view number = sql.substr(start, i - start);
            long long whole = 0;
            bool fits = real;
            if (!real) {
                const auto [stop, failure] = std::from_chars(number.data(), number.data() + number.size(), whole);
                fits = failure == std::errc() && stop == number.data() + number.size();
            }
            // An integer too large for 64 bits is a real to SQLite, and may be the negated smallest integer: it stays.
            if (resultColumns || numbersStay || !fits)
                shape.text.append(number);
            else
                takeOut(real ? ShapeLiteral::Kind::Real : ShapeLiteral::Kind::Integer, number);
        } else if (c == '"' || c == '`' || c == '[') {
            i = quotedEnd(sql, start, c == '[' ? ']' : static_cast<char>(c), c != '[');
            if (i == std::string_view::npos) return std::nullopt;
            shape.text.append(sql.substr(start, i - start));
        } else if (c == '-' && next == '-') {
            i = sql.find('\n', start);
            if (i == std::string_view::npos) i = sql.size();
            shape.text.append(sql.substr(start, i - start));
        } else if (c == '/' && next == '*') {
            i = sql.find("*/", start + 2);
            i = i == std::string_view::npos ? sql.size() : i + 2;
            shape.text.append(sql.substr(start, i - start));
        } else if (c == '?' || c == ':' || c == '@' || c == '$' || c == '#') {
            return std::nullopt;  // parameters of its own
        } else if (c == ';') {
            for (std::size_t j = i + 1; j < sql.size(); ++j)
                if (!isBlank(static_cast<unsigned char>(sql[j])) && sql[j] != ';') return std::nullopt;
            shape.text.append(sql.substr(start));
            i = sql.size();
        } else {
            if (c == '(') ++depth;
            if (c == ')') --depth;
            shape.text += static_cast<char>(c);
            ++i;
        }
    }
    return shape;
}

// The content of a quoted literal: its quotes removed and doubled quotes made single.
std::string unquoted(std::string_view literal) {
    std::string out;
    out.reserve(literal.size());
    for (std::size_t i = 1; i + 1 < literal.size(); ++i) {
        out += literal[i];
        if (literal[i] == '\'') ++i;
    }
    return out;
}

}  // namespace

// Prepared statements by key, the most recently used first. A statement is taken out while it runs and put back
// afterwards, so a statement never runs for two users at once, even when one runs inside another.
class CentralDatabase::ShapeCache {
public:
    ShapeCache() = default;
    ShapeCache(const ShapeCache&) = delete;
    ShapeCache& operator=(const ShapeCache&) = delete;
    ~ShapeCache() {
        for (auto& entry : m_entries) sqlite3_finalize(entry.second);
    }

    sqlite3_stmt* take(std::string_view key) {
        auto found = m_index.find(key);
        if (found == m_index.end()) return nullptr;
        sqlite3_stmt* statement = found->second->second;
        auto entry = found->second;
        m_index.erase(found);
        m_entries.erase(entry);
        return statement;
    }

    // Keeps the (reset) statement under the key; finalizes it when the key has one already.
    void put(std::string_view key, sqlite3_stmt* statement) {
        if (m_index.count(key)) {
            sqlite3_finalize(statement);
            return;
        }
        m_entries.emplace_front(std::string(key), statement);
        m_index[m_entries.front().first] = m_entries.begin();
        if (m_entries.size() > kKeptShapes) {
            sqlite3_finalize(m_entries.back().second);
            m_index.erase(m_entries.back().first);
            m_entries.pop_back();
        }
    }

private:
    using Entry = std::pair<std::string, sqlite3_stmt*>;
    std::list<Entry> m_entries;
    std::unordered_map<std::string_view, std::list<Entry>::iterator> m_index;
};

std::string sqlLiteral(std::string_view text) {
    return "'" + ns::replacingOccurrences(text, "'", "''", ns::CompareOptions::literal) + "'";
}

std::string sqlIdentifier(std::string_view name) {
    return "\"" + ns::replacingOccurrences(name, "\"", "\"\"", ns::CompareOptions::literal) + "\"";
}

ns::Array QueryResult::rowDictionaries() const {
    ns::Array out;
    out.reserve(rows.size());
    for (const auto& row : rows) {
        ns::Dictionary d;
        for (std::size_t c = 0; c < columns.size() && c < row.size(); ++c) d[ns::Value(columns[c])] = row[c];
        out.emplace_back(std::move(d));
    }
    return out;
}

ns::Value QueryResult::scalar() const {
    if (rows.empty() || rows.front().empty()) return ns::Value();
    return rows.front().front();
}

std::unique_ptr<CentralDatabase> CentralDatabase::open(const std::string& path, ns::Error* error) {
    sqlite3* handle = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &handle,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        ns::setError(error, ns::Error(handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc), rc));
        sqlite3_close(handle);
        return nullptr;
    }
    // Without a key the file stays a plain database; make sure it is one before anything else is done with it.
    if (sqlite3_exec(handle, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
        ns::setError(error, ns::Error(sqlite3_errmsg(handle), sqlite3_extended_errcode(handle)));
        sqlite3_close(handle);
        return nullptr;
    }
    sqlite3_busy_timeout(handle, kBusyTimeoutMs);
    sqlite3_extended_result_codes(handle, 1);
    return std::unique_ptr<CentralDatabase>(new CentralDatabase(handle));
}

CentralDatabase::CentralDatabase(sqlite3* handle) : m_handle(handle), m_shapes(std::make_unique<ShapeCache>()) {
    sqlite3_set_authorizer(m_handle, &CentralDatabase::authorize, this);
    sqlite3_commit_hook(
        m_handle,
        [](void* self) {
            ++static_cast<CentralDatabase*>(self)->m_commits;
            return 0;  // the commit goes ahead
        },
        this);
}

CentralDatabase::~CentralDatabase() {
    m_shapes.reset();  // its statements are finalized first: the handle does not close with statements left
    sqlite3_close(m_handle);
}

void CentralDatabase::fail(int code) const { throw SqlError(sqlite3_errmsg(m_handle), code); }

void CentralDatabase::execute(std::string_view sql) {
    auto guard = lock();
    const std::string text(sql);
    char* message = nullptr;
    const int rc = sqlite3_exec(m_handle, text.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        const std::string what = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        throw SqlError(what, sqlite3_extended_errcode(m_handle));
    }
}

QueryResult CentralDatabase::query(std::string_view sql, const std::vector<ns::Value>& parameters) {
    auto guard = lock();
    Statement statement;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(m_handle, sql.data(), static_cast<int>(sql.size()), &statement.handle, &tail);
    if (rc != SQLITE_OK) fail(rc);
    if (tail && tail < sql.data() + sql.size() &&
        !onlyBlanks(std::string(tail, static_cast<std::size_t>(sql.data() + sql.size() - tail)).c_str()))
        throw SqlError("More than one statement in: " + std::string(sql), SQLITE_MISUSE);
    if (!statement.handle) return {};  // only blanks or a comment
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        rc = bindValue(statement.handle, static_cast<int>(i) + 1, parameters[i]);
        if (rc != SQLITE_OK) fail(rc);
    }
    QueryResult result;
    if (collectRows(statement.handle, result) != SQLITE_DONE) fail(sqlite3_extended_errcode(m_handle));
    return result;
}

QueryResult CentralDatabase::queryByShape(std::string_view sql) {
    auto guard = lock();
    std::optional<StatementShape> shape = shapeOf(sql);
    if (!shape || shape->literals.empty() ||
        shape->literals.size() > static_cast<std::size_t>(sqlite3_limit(m_handle, SQLITE_LIMIT_VARIABLE_NUMBER, -1)))
        return query(sql);
    // Kept apart by the restriction: the authorizer decides when a statement is prepared, not when it runs.
    const std::string key = (m_restricted ? "R|" : "U|") + shape->text;
    Statement statement;
    statement.handle = m_shapes->take(key);
    if (statement.handle) {
        ++m_shapesReused;
    } else {
        const int rc = sqlite3_prepare_v2(m_handle, shape->text.data(), static_cast<int>(shape->text.size()),
                                          &statement.handle, nullptr);
        if (rc != SQLITE_OK || !statement.handle) {
            // A literal where SQLite takes nothing else (a name written as a string, a constant an argument must
            // be): the statement runs as it stands, with its own answer.
            sqlite3_finalize(statement.handle);
            statement.handle = nullptr;
            return query(sql);
        }
        ++m_shapesPrepared;
    }

    // The values live until the statement is reset below: bound without copies.
    std::vector<std::string> texts;
    std::vector<std::vector<std::uint8_t>> blobs;
    texts.reserve(shape->literals.size());
    int rc = SQLITE_OK;
    for (std::size_t i = 0; i < shape->literals.size() && rc == SQLITE_OK; ++i) {
        const ShapeLiteral& literal = shape->literals[i];
        const int index = static_cast<int>(i) + 1;
        switch (literal.kind) {
            case ShapeLiteral::Kind::Text: {
                const std::string& text = texts.emplace_back(unquoted(literal.source));
                rc = sqlite3_bind_text(statement.handle, index, text.data(), static_cast<int>(text.size()),
                                       SQLITE_STATIC);
                break;
            }
            case ShapeLiteral::Kind::Blob: {
                const std::string_view hex = literal.source.substr(2, literal.source.size() - 3);
                std::vector<std::uint8_t>& bytes = blobs.emplace_back();
                bytes.reserve(hex.size() / 2 + 1);
                for (std::size_t h = 0; h + 1 < hex.size(); h += 2)
                    bytes.push_back(static_cast<std::uint8_t>(detail::hexDigitValue(hex[h]) * 16 +
                                                              detail::hexDigitValue(hex[h + 1])));
                static const std::uint8_t kNoBytes = 0;  // X'' is an empty blob, not NULL
                rc = sqlite3_bind_blob(statement.handle, index, bytes.empty() ? &kNoBytes : bytes.data(),
                                       static_cast<int>(bytes.size()), SQLITE_STATIC);
                break;
            }
            case ShapeLiteral::Kind::Integer: {
                long long whole = 0;
                std::from_chars(literal.source.data(), literal.source.data() + literal.source.size(), whole);
                rc = sqlite3_bind_int64(statement.handle, index, whole);
                break;
            }
            case ShapeLiteral::Kind::Real:
                rc = sqlite3_bind_double(statement.handle, index, realOfLiteral(literal.source));
                break;
        }
    }
    QueryResult result;
    int failure = SQLITE_OK;
    if (rc != SQLITE_OK)
        failure = rc;
    else if (collectRows(statement.handle, result) != SQLITE_DONE)
        failure = sqlite3_extended_errcode(m_handle);
    std::string message = failure != SQLITE_OK ? sqlite3_errmsg(m_handle) : "";
    sqlite3_reset(statement.handle);
    sqlite3_clear_bindings(statement.handle);
    m_shapes->put(key, statement.handle);
    statement.handle = nullptr;
    if (failure != SQLITE_OK) throw SqlError(message, failure);
    return result;
}

double CentralDatabase::realOfLiteral(std::string_view literal) {
    // SQLite converts a text cast to REAL with the same routine its parser applies to a numeric literal.
    Statement conversion;
    conversion.handle = m_shapes->take(kRealConversionKey);
    if (!conversion.handle &&
        sqlite3_prepare_v2(m_handle, kRealConversionSql, -1, &conversion.handle, nullptr) != SQLITE_OK)
        fail(sqlite3_extended_errcode(m_handle));
    sqlite3_bind_text(conversion.handle, 1, literal.data(), static_cast<int>(literal.size()), SQLITE_STATIC);
    const double value =
        sqlite3_step(conversion.handle) == SQLITE_ROW ? sqlite3_column_double(conversion.handle, 0) : 0;
    sqlite3_reset(conversion.handle);
    sqlite3_clear_bindings(conversion.handle);
    m_shapes->put(kRealConversionKey, conversion.handle);
    conversion.handle = nullptr;
    return value;
}

void CentralDatabase::transaction(const std::function<void()>& body) {
    auto guard = lock();
    execute("BEGIN IMMEDIATE");
    try {
        body();
    } catch (...) {
        sqlite3_exec(m_handle, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    try {
        execute("COMMIT");
    } catch (...) {
        sqlite3_exec(m_handle, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

CentralDatabase::Restriction::Restriction(CentralDatabase& database) : m_database(database), m_lock(database.lock()) {
    m_database.m_restricted = true;
}

CentralDatabase::Restriction::~Restriction() { m_database.m_restricted = false; }

int CentralDatabase::authorize(void* self, int action, const char*, const char*, const char*, const char*) {
    if (!static_cast<CentralDatabase*>(self)->m_restricted) return SQLITE_OK;
    switch (action) {
        case SQLITE_SELECT:
        case SQLITE_READ:
        case SQLITE_INSERT:
        case SQLITE_UPDATE:
        case SQLITE_DELETE:
        case SQLITE_FUNCTION:
            return SQLITE_OK;
        default:
            return SQLITE_DENY;
    }
}

}  // namespace devserver
