#include "CentralDatabase.h"

#include <sqlite3.h>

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

}  // namespace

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

CentralDatabase::CentralDatabase(sqlite3* handle) : m_handle(handle) {
    sqlite3_set_authorizer(m_handle, &CentralDatabase::authorize, this);
}

CentralDatabase::~CentralDatabase() { sqlite3_close(m_handle); }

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
    const int columns = sqlite3_column_count(statement.handle);
    for (int c = 0; c < columns; ++c) result.columns.emplace_back(sqlite3_column_name(statement.handle, c));
    while ((rc = sqlite3_step(statement.handle)) == SQLITE_ROW) {
        std::vector<ns::Value> row;
        row.reserve(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c) row.push_back(columnValue(statement.handle, c));
        result.rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) fail(sqlite3_extended_errcode(m_handle));
    return result;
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
