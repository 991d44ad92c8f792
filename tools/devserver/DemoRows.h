// DemoRows: the small tools every part of the demo content builds its rows with: a generator with a fixed seed, a
// zero-padded number, and an insert of one table's rows through one statement text with bound values.
//
//     demo::Sequence sequence(kSeed);
//     demo::Rows items(database, "item", {"code", "descr"});
//     items.add({ns::Value("I" + demo::padded(sequence.below(100), 4)), ns::Value("Tea")});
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
