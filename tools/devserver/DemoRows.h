// DemoRows: the small tools every part of the demo content builds its rows with: a generator with a fixed seed, a
// zero-padded number, the value of one column, the content's change stamp, and an insert of one table's rows through
// one statement text with bound values.
//
//     demo::Sequence sequence(kSeed);
//     demo::Rows items(database, "item", {"code", "descr", "dbupddate"});
//     items.add({demo::cell("I" + demo::padded(sequence.below(100), 4)), demo::cell("Tea"),
//                demo::cell(demo::kContentUpdated)});
//
// Threads: used inside the caller's transaction, on its thread.
#pragma once

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "CentralDatabase.h"
#include "ns/Value.h"

namespace devserver::demo {

// splitmix64: the same sequence on every machine and library, which the standard distributions do not promise.
class Sequence {
public:
    explicit Sequence(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // A number from 0 to bound - 1.
    int below(int bound) { return static_cast<int>(next() % static_cast<std::uint64_t>(bound)); }

private:
    std::uint64_t m_state{0};
};

// The number written with at least `width` digits, zeros in front.
inline std::string padded(int number, int width) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%0*d", width, number);
    return buffer;
}

// The change stamp (dbupddate) of the demo content's rows: the server's own, with its milliseconds, as the devices
// read it and send it back. Every other date of the content is in the devices' format, which their records read (a
// fraction of a second there reads as no date).
inline constexpr const char* kContentUpdated = "2026-01-05 09:00:00.000";

// The value of one column of a row: a text, or a whole or real number. A null text pointer is a column the content
// leaves empty (SQL NULL).
inline ns::Value cell(const char* text) { return text ? ns::Value(text) : ns::Value::null(); }
inline ns::Value cell(const std::string& text) { return ns::Value(text); }
inline ns::Value cell(int number) { return ns::Value(number); }
inline ns::Value cell(long number) { return ns::Value(number); }
inline ns::Value cell(long long number) { return ns::Value(number); }
inline ns::Value cell(double number) { return ns::Value(number); }

// Inserts rows of one table through one statement text with bound values; a row of another width than the columns
// is a mistake in the content and throws.
class Rows {
public:
    Rows(CentralDatabase& database, const std::string& table, const std::vector<std::string>& columns)
        : m_database(database), m_width(columns.size()) {
        std::string names;
        std::string places;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            names += (i ? ", " : "") + sqlIdentifier(columns[i]);
            places += (i ? ", ?" : "?") + std::to_string(i + 1);
        }
        m_sql = "INSERT INTO " + sqlIdentifier(table) + " (" + names + ") VALUES (" + places + ")";
    }
    void add(const std::vector<ns::Value>& values) {
        if (values.size() != m_width) throw std::logic_error("demo row of the wrong width: " + m_sql);
        m_database.query(m_sql, values);
    }

private:
    CentralDatabase& m_database;
    std::string m_sql;
    std::size_t m_width{0};
};

}  // namespace devserver::demo
