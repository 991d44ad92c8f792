// The central database of the development web service: one SQLCipher file used without a key (so it is a plain
// SQLite file that any SQLite shell can open), reached through one connection.
//
// Every operation takes the connection's lock for its duration. The lock is recursive, so the body of a
// transaction (and the procedures it calls) may use every other operation; other threads wait until the
// transaction ends. Failures of the database throw SqlError with the database's own message.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "ns/Error.h"
#include "ns/Value.h"

struct sqlite3;

namespace devserver {

// A failure reported by the database: its message and its (extended) result code.
class SqlError : public std::runtime_error {
public:
    SqlError(const std::string& message, int code) : std::runtime_error(message), m_code(code) {}
    int code() const { return m_code; }

private:
    int m_code{0};
};

// A text as an SQL string literal: in single quotes, its single quotes doubled.
std::string sqlLiteral(std::string_view text);
// A name as an SQL identifier: in double quotes, its double quotes doubled.
std::string sqlIdentifier(std::string_view name);

// The rows of one statement. Values are integers, reals, strings, data or the null object.
struct QueryResult {
    std::vector<std::string> columns;
    std::vector<std::vector<ns::Value>> rows;

    // Each row as a dictionary from column name to value.
    ns::Array rowDictionaries() const;
    // The first column of the first row; nil when there is no row.
    ns::Value scalar() const;
};

class CentralDatabase {
public:
    // Opens the file, creating it when missing. nullptr, with the database's message in the error's domain,
    // when it cannot be opened.
    static std::unique_ptr<CentralDatabase> open(const std::string& path, ns::Error* error = nullptr);
    ~CentralDatabase();
    CentralDatabase(const CentralDatabase&) = delete;
    CentralDatabase& operator=(const CentralDatabase&) = delete;

    // Runs every statement of the text, discarding rows. Throws SqlError.
    void execute(std::string_view sql);
    // Runs one statement with positional parameters (?1, ?2 ... bound from the values) and answers its rows.
    // Throws SqlError, also when the text holds more than one statement.
    QueryResult query(std::string_view sql, const std::vector<ns::Value>& parameters = {});
    // Runs one statement written with literal values exactly as query(sql) would, but through a prepared statement
    // kept for its shape: its literal texts, blobs and numbers become bound parameters, so statements that differ
    // only in their values are compiled once (with the triggers compiled into them), not once each. A literal
    // whose bound value could differ from what SQLite makes of it in place (an ORDER BY or GROUP BY number, a
    // SELECT's result column, which names the column) stays in the text; a statement that has parameters of its
    // own, or whose shape does not prepare (a literal where SQLite takes only a literal or a name), runs as it
    // stands. The kept statements are told apart by the restriction they were prepared under. Throws SqlError.
    QueryResult queryByShape(std::string_view sql);
    // How many statements this database prepared for queryByShape, and how many of its calls found theirs kept.
    std::uint64_t shapesPrepared() const { return m_shapesPrepared; }
    std::uint64_t shapesReused() const { return m_shapesReused; }
    // Runs the body between BEGIN IMMEDIATE and COMMIT; when the body throws, rolls back and throws again.
    void transaction(const std::function<void()>& body);
    // How many transactions this connection committed (a writing statement outside a transaction is one): each is
    // a write to the disk that waits for it, which is what a start or a batch of statements costs.
    std::uint64_t commits() const { return m_commits; }

    // While a Restriction lives (on the thread that holds the lock), statements may only read and write rows:
    // schema changes, ATTACH, PRAGMA and transaction control are refused by the database at preparation.
    class Restriction {
    public:
        explicit Restriction(CentralDatabase& database);
        ~Restriction();
        Restriction(const Restriction&) = delete;
        Restriction& operator=(const Restriction&) = delete;

    private:
        CentralDatabase& m_database;
        std::unique_lock<std::recursive_mutex> m_lock;
    };

    // Holds the connection for a sequence of operations that must not interleave with other threads.
    std::unique_lock<std::recursive_mutex> lock() { return std::unique_lock<std::recursive_mutex>(m_mutex); }

private:
    class ShapeCache;

    explicit CentralDatabase(sqlite3* handle);
    static int authorize(void* self, int action, const char*, const char*, const char*, const char*);
    [[noreturn]] void fail(int code) const;
    // The real number SQLite reads from a numeric literal (its own conversion, so the bound value is exact).
    double realOfLiteral(std::string_view literal);

    sqlite3* m_handle{nullptr};
    std::recursive_mutex m_mutex;
    bool m_restricted{false};
    std::unique_ptr<ShapeCache> m_shapes;
    std::uint64_t m_shapesPrepared{0};
    std::uint64_t m_shapesReused{0};
    std::uint64_t m_commits{0};
};

}  // namespace devserver
