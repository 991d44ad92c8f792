// bench_orm: the record layer against raw prepared SQLCipher statements, on one encrypted database file in a
// temporary application container.
//
//   (a) saving new logged records through the record layer (the row and its change-log row), one own transaction
//       per record and one batch transaction per 1000 records;
//       every record-layer case runs in the two modes of the connections' holder: the shipped one (the settings'
//       GLOBAL_DB_CONNECTION off: a connection opened, keyed and closed for each use) and the kept-open one;
//   (b) the same rows and log rows inserted with raw prepared statements, in the same two transaction modes, and,
//       for reference, the record layer's three statements per record as raw literal texts;
//   (c) reading 10,000 records through the record select against a raw prepared select of the same columns, and
//       loading single records by key (load()) against a raw prepared select by key.
//
// The database lives on a memory-backed folder (/dev/shm) when the system has one, so that the flushes of the
// commits do not hide what the code itself costs. The record-layer runs and the raw runs alternate (each record-layer
// phase is followed by its raw counterparts, kRuns times over), so that a change of the machine's load meets both
// sides alike; each figure is the median of its kRuns runs, in microseconds per record, and the ratios are those of
// the medians. It is not a test and never fails for time. For profiling, `bench_orm PHASE` runs one phase once
// (own, own-shipped, batch, batch-shipped, raw-own, raw-batch, raw-literal-batch, load, load-shipped,
// raw-load, keyed, keyed-shipped, raw-keyed), e.g. under
// valgrind --tool=callgrind; `bench_orm keyed,keyed-shipped,raw-keyed` alternates the phases named, as the whole run
// does, and reports the ratios of those; BENCH_ROUNDS=N runs N rounds instead of kRuns (a steadier median).
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "BenchContainer.h"
#include "BenchSupport.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "ns/Bundle.h"
#include "ns/Date.h"
#include "ns/Dispatch.h"
#include "ns/Error.h"
#include "ns/FileManager.h"
#include "ns/PropertyList.h"
#include "orm/AppDBConnection.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBOrmModel.h"
#include "orm/NEBOrmSelectStatement.h"

// A customer-like record: a text key, texts, numbers and dates, with its change log.
#define BENCH_CUSTOMER_COLUMNS(X)           \
    X(code, setCode, NSString)              \
    X(name, setName, NSString)              \
    X(surname, setSurname, NSString)        \
    X(city, setCity, NSString)              \
    X(address, setAddress, NSString)        \
    X(phone, setPhone, NSString)            \
    X(email, setEmail, NSString)            \
    X(points, setPoints, NSNumber)          \
    X(balance, setBalance, NSDecimalNumber) \
    X(birth, setBirth, NSDate)              \
    X(active, setActive, NSNumber)          \
    X(store, setStore, NSString)            \
    X(curdate, setCurdate, NSDate)          \
    X(dbupddate, setDbupddate, NSDate)

class BenchCustomer : public NEBOrmModel {
    NEB_RECORD(BenchCustomer, NEBOrmModel, BENCH_CUSTOMER_COLUMNS)
};
class BenchCustomerLog : public BenchCustomer {
    NEB_RECORD(BenchCustomerLog, BenchCustomer, NEB_LOG_COLUMNS)
};

NEB_RECORD_DEFINE(BenchCustomer, [](NEBOrmClass& c) {
    c.setTable("bench_customer").setPrimaryKey({"code"}).setAutoIncremented(false).setLogModelClass("BenchCustomerLog");
})
NEB_RECORD_DEFINE(BenchCustomerLog, [](NEBOrmClass& c) {
    c.setTable("bench_customer_log").setPrimaryKey({"log_id"}).setAutoIncremented(true).setNotNull({"store"});
})

namespace {

constexpr const char* kDataSource = "Orvan_V3";
constexpr const char* kDatabaseFile = "Orvan_V3.sqlite";
constexpr const char* kDatabaseKey = "bench-key-8f3a1c2e9d";
constexpr int kPerRecordCount = 1000;
constexpr int kPerUseCount = 50;  // records of the shipped mode's own saves (an open and a commit each)
constexpr int kBatchSize = 1000;
constexpr int kBatchCount = 10;
constexpr int kLoadCount = 10000;
constexpr int kKeyedLoadCount = 2000;
constexpr int kRuns = 7;  // runs per phase; the median is reported

using bench::die;
using bench::secondsOf;

// The raw baseline on the benchmark's database file, with its key.
class Raw : public bench::Raw {
public:
    explicit Raw(const std::string& path) : bench::Raw(path, kDatabaseKey) {}
};

constexpr const char* kColumns =
    "code, name, surname, city, address, phone, email, points, balance, birth, active, "
    "store, curdate, dbupddate";
constexpr const char* kColumnTypes =
    "code VARCHAR(20) PRIMARY KEY, name VARCHAR(50), surname VARCHAR(50), city VARCHAR(50), address VARCHAR(100), "
    "phone VARCHAR(20), email VARCHAR(80), points INTEGER, balance DECIMAL(12,2), birth DATETIME, active INTEGER, "
    "store VARCHAR(20), curdate DATETIME, dbupddate DATETIME";

// One customer's values, and the texts the raw path binds for its dates.
struct Customer {
    std::string code, name, surname, city, address, phone, email, store;
    long long points{0};
    double balance{0};
    long long active{1};
    ns::Date birth, curdate, dbupddate;
    std::string birthText, curdateText, dbupddateText;
};

Customer customerAt(int i, char prefix) {
    char code[16];
    std::snprintf(code, sizeof code, "%c%07d", prefix, i);
    Customer c;
    c.code = code;
    c.name = "Name" + std::to_string(i % 977);
    c.surname = "O'Surname" + std::to_string(i % 1543);
    c.city = "City" + std::to_string(i % 91);
    c.address = std::to_string(i % 300) + " Long Street, Building " + std::to_string(i % 17);
    c.phone = "+30210" + std::to_string(1000000 + i);
    c.email = "customer" + std::to_string(i) + "@example.org";
    c.store = "S" + std::to_string(i % 12);
    c.points = i * 7 % 10000;
    c.balance = (i % 5000) / 4.0;
    c.birth = ns::Date::fromTimeIntervalSince1970(315532800.0 + (i % 15000) * 86400.0);
    c.curdate = ns::Date::fromTimeIntervalSince1970(1767225600.0 + i);
    c.dbupddate = ns::Date::fromTimeIntervalSince1970(1767225600.0 + i + 0.125);
    c.birthText = GlobalFormatters::dbDateTimeFormatter()->stringFromDate(c.birth);
    c.curdateText = GlobalFormatters::dbDateTimeFormatter()->stringFromDate(c.curdate);
    c.dbupddateText = GlobalFormatters::dbDateTimeMSecFormatter()->stringFromDate(c.dbupddate);
    return c;
}

std::vector<Customer> customers(int count, char prefix) {
    std::vector<Customer> list;
    list.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) list.push_back(customerAt(i, prefix));
    return list;
}

std::shared_ptr<BenchCustomer> recordOf(const Customer& c) {
    auto r = std::make_shared<BenchCustomer>();
    r->setCode(c.code);
    r->setName(c.name);
    r->setSurname(c.surname);
    r->setCity(c.city);
    r->setAddress(c.address);
    r->setPhone(c.phone);
    r->setEmail(c.email);
    r->setPoints(c.points);
    r->setBalance(c.balance);
    r->setBirth(c.birth);
    r->setActive(c.active);
    r->setStore(c.store);
    r->setCurdate(c.curdate);
    r->setDbupddate(c.dbupddate);
    return r;
}

void bindText(sqlite3_stmt* s, int index, const std::string& text) {
    sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

// Binds the customer's columns from `first` on, in kColumns order.
void bindCustomer(sqlite3_stmt* s, int first, const Customer& c) {
    bindText(s, first + 0, c.code);
    bindText(s, first + 1, c.name);
    bindText(s, first + 2, c.surname);
    bindText(s, first + 3, c.city);
    bindText(s, first + 4, c.address);
    bindText(s, first + 5, c.phone);
    bindText(s, first + 6, c.email);
    sqlite3_bind_int64(s, first + 7, c.points);
    sqlite3_bind_double(s, first + 8, c.balance);
    bindText(s, first + 9, c.birthText);
    sqlite3_bind_int64(s, first + 10, c.active);
    bindText(s, first + 11, c.store);
    bindText(s, first + 12, c.curdateText);
    bindText(s, first + 13, c.dbupddateText);
}

struct RawInsert {
    sqlite3_stmt* begin;
    sqlite3_stmt* commit;
    sqlite3_stmt* row;
    sqlite3_stmt* log;
    std::string logDate;
};

RawInsert prepareInsert(Raw& raw) {
    const std::string marks = "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?";
    RawInsert insert;
    insert.begin = raw.prepare("BEGIN IMMEDIATE TRANSACTION;");
    insert.commit = raw.prepare("COMMIT TRANSACTION;");
    insert.row = raw.prepare(std::string("INSERT INTO bench_customer (") + kColumns + ") VALUES (" + marks + ");");
    insert.log = raw.prepare(std::string("INSERT INTO bench_customer_log (log_transfer, log_transfer2, log_action, "
                                         "log_date, ") +
                             kColumns + ") VALUES (0, 0, 'INSERT', ?, " + marks + ");");
    insert.logDate = GlobalFormatters::dbDateTimeFormatter()->stringFromDate(ns::Date::now());
    return insert;
}

// The three statements the record layer runs for a new record (existence check, log row, row) as literal texts
// quoted with SQLite's own "%Q", each prepared, run and finalized: what literal SQL costs without the layer.
void rawLiteralSave(Raw& raw, const RawInsert& insert, const Customer& c) {
    auto values = [&c] {
        char* text = sqlite3_mprintf("%Q, %Q, %Q, %Q, %Q, %Q, %Q, %lld, %.17g, %Q, %lld, %Q, %Q, %Q", c.code.c_str(),
                                     c.name.c_str(), c.surname.c_str(), c.city.c_str(), c.address.c_str(),
                                     c.phone.c_str(), c.email.c_str(), c.points, c.balance, c.birthText.c_str(),
                                     c.active, c.store.c_str(), c.curdateText.c_str(), c.dbupddateText.c_str());
        std::string out(text);
        sqlite3_free(text);
        return out;
    };
    char* exists = sqlite3_mprintf("SELECT 1 AS IsFound FROM bench_customer WHERE code = %Q LIMIT 1;", c.code.c_str());
    raw.exec(exists);
    sqlite3_free(exists);
    const std::string row = values();
    raw.exec(std::string("INSERT INTO bench_customer_log (log_transfer, log_transfer2, log_action, log_date, ") +
             kColumns + ") VALUES (0, 0, 'INSERT', '" + insert.logDate + "', " + row + ");");
    raw.exec(std::string("INSERT INTO bench_customer (") + kColumns + ") VALUES (" + row + ");");
}

void rawSave(Raw& raw, RawInsert& insert, const Customer& c) {
    bindText(insert.log, 1, insert.logDate);
    bindCustomer(insert.log, 2, c);
    raw.run(insert.log);
    bindCustomer(insert.row, 1, c);
    raw.run(insert.row);
}

struct ReadCustomer {
    std::string code, name, surname, city, address, phone, email, store, birth, curdate, dbupddate;
    long long points{0}, active{0};
    double balance{0};
};

std::string textAt(sqlite3_stmt* s, int i) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(s, i))) : std::string();
}

ReadCustomer readCustomer(sqlite3_stmt* s) {
    ReadCustomer c;
    c.code = textAt(s, 0);
    c.name = textAt(s, 1);
    c.surname = textAt(s, 2);
    c.city = textAt(s, 3);
    c.address = textAt(s, 4);
    c.phone = textAt(s, 5);
    c.email = textAt(s, 6);
    c.points = sqlite3_column_int64(s, 7);
    c.balance = sqlite3_column_double(s, 8);
    c.birth = textAt(s, 9);
    c.active = sqlite3_column_int64(s, 10);
    c.store = textAt(s, 11);
    c.curdate = textAt(s, 12);
    c.dbupddate = textAt(s, 13);
    return c;
}

// ---- The container ----

// The phases named on the command line (comma-separated); empty: every phase. One phase runs once (for
// profiling), several alternate over kRuns rounds as the whole benchmark does.
std::vector<std::string> g_onlyPhases;

bool phaseChosen(const std::string& name) {
    return g_onlyPhases.empty() || std::find(g_onlyPhases.begin(), g_onlyPhases.end(), name) != g_onlyPhases.end();
}

// BENCH_ROUNDS (environment) asks for more rounds than kRuns, for a steadier median on a noisy machine.
int roundsToRun() {
    if (g_onlyPhases.size() == 1) return 1;
    const char* asked = std::getenv("BENCH_ROUNDS");
    const int rounds = asked ? std::atoi(asked) : 0;
    return std::max(kRuns, std::min(rounds, 1000));
}

// Phases run in rounds: every round runs each phase once, in the order given, so that the record layer's runs and
// the raw runs alternate. A phase's figure is the median of its rounds; 0 for a phase left out.
class Rounds {
public:
    void add(const char* phase, std::function<double()> run) { m_phases.push_back({phase, std::move(run), {}, {}}); }

    void run() {
        const int rounds = roundsToRun();
        for (int round = 0; round < rounds; ++round)
            for (Phase& phase : m_phases)
                if (phaseChosen(phase.name)) {
                    phase.samples.push_back(phase.run());
                    phase.cpuSamples.push_back(bench::lastCpuSeconds());
                }
    }

    // The median wall time of the phase's runs, or (cpu) of the thread's CPU time in them.
    double median(const char* phase, bool cpu = false) const {
        for (const Phase& p : m_phases) {
            if (p.name != phase || p.samples.empty()) continue;
            std::vector<double> sorted = cpu ? p.cpuSamples : p.samples;
            std::sort(sorted.begin(), sorted.end());
            const std::size_t n = sorted.size();
            return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
        }
        return 0;
    }

private:
    struct Phase {
        std::string name;
        std::function<double()> run;
        std::vector<double> samples;
        std::vector<double> cpuSamples;
    };
    std::vector<Phase> m_phases;
};

double ratio(double a, double b) { return b > 0 ? a / b : 0; }

// One case in both connection modes against the raw floor, on a line of its own that names the modes.
void modeLine(const char* what, double shipped, double keptOpen, double raw, const char* goal) {
    std::printf("%s, shipped (per-use connection): %.2fx raw (kept-open: %.2fx raw); shipped/kept-open %.2fx%s%s%s\n",
                what, ratio(shipped, raw), ratio(keptOpen, raw), ratio(shipped, keptOpen), *goal ? " (" : "", goal,
                *goal ? ")" : "");
}

// The holder as the shipped settings have it: a connection opened (and keyed) for each use, closed after it. The
// benchmark's settings list, like the shipped one, leaves GLOBAL_DB_CONNECTION off.
void shippedMode(AppDBConnection& holder) {
    holder.closeAllConnections();
    holder.setUseGlobalConnection(GeneralAppSettingsPlist::GlobalDBConnectionEnabled());
    if (holder.useGlobalConnection()) die("the settings keep the connection open");
}

// The holder keeping one connection open, opened (and keyed) here so that the timing that follows does not pay it.
void keptOpenMode(AppDBConnection& holder) {
    holder.setUseGlobalConnection(true);
    ns::Error error;
    holder.closeConnection(holder.connectionWithError(&error));
    if (error.isSet()) die("open: " + error.domain);
}

void line(const char* what, double seconds, int count) {
    std::printf("  %-64s %9.2f us/record  (%d records)\n", what, seconds * 1e6 / count, count);
}

}  // namespace

int main(int argc, char** argv) {
    bench::programName() = "bench_orm";
    if (argc > 1)
        for (std::string_view rest = argv[1]; !rest.empty();) {
            const std::size_t comma = std::min(rest.find(','), rest.size());
            if (comma > 0) g_onlyPhases.emplace_back(rest.substr(0, comma));
            rest.remove_prefix(std::min(comma + 1, rest.size()));
        }
    std::string root = bench::makeAppContainer("orm", kDataSource, kDatabaseFile, kDatabaseKey);
    std::string library = GlobalMethods::getApplicationLibraryPath().value_or("");
    if (library.empty()) die("no library folder");
    std::filesystem::create_directories(library);
    std::string path = library + "/" + kDatabaseFile;
    {
        Raw create(path);
        create.exec(std::string("CREATE TABLE bench_customer (") + kColumnTypes + ");");
        create.exec(std::string("CREATE TABLE bench_customer_log (log_id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                "log_action VARCHAR(10), log_date DATETIME, log_transfer INTEGER DEFAULT 0, "
                                "log_transfer_date DATETIME, log_transfer2 INTEGER DEFAULT 0, log_transfer2_date "
                                "DATETIME, ") +
                    ns::replacingOccurrences(kColumnTypes, " PRIMARY KEY", "") + ");");
    }
    // The holder keeps one connection open, so that a save's own transaction costs a check-out, not an open.
    AppDBConnection& holder = AppDBConnection::sharedDBConnection();
    holder.setUseGlobalConnection(true);
    {
        // Opened (and keyed) here, so that no phase pays the open.
        ns::Error error;
        holder.closeConnection(holder.connectionWithError(&error));
        if (error.isSet()) die("open: " + error.domain);
    }
    Raw raw(path);
    auto empty = [&] { raw.exec("DELETE FROM bench_customer; DELETE FROM bench_customer_log;"); };

    const std::vector<Customer> perRecord = customers(kPerRecordCount, 'P');
    const std::vector<Customer> batched = customers(kBatchSize * kBatchCount, 'B');
    std::printf("bench_orm: %zu columns per row, %s\n", BenchCustomer::staticOrmClass().columnsNamesArray().size(),
                path.c_str());

    Rounds writes;
    // (a) the record layer, in the two connection modes of the holder
    writes.add("own", [&] {
        empty();
        keptOpenMode(holder);
        std::vector<std::shared_ptr<BenchCustomer>> records;
        for (const Customer& c : perRecord) records.push_back(recordOf(c));
        return secondsOf([&] {
            for (const auto& r : records) r->saveOnConnection(nullptr);
        });
    });
    // The shipped mode: every own transaction opens (and keys) the database anew; fewer records, per record alike.
    writes.add("own-shipped", [&] {
        empty();
        shippedMode(holder);
        std::vector<std::shared_ptr<BenchCustomer>> records;
        for (int i = 0; i < kPerUseCount; ++i) records.push_back(recordOf(perRecord[static_cast<std::size_t>(i)]));
        return secondsOf([&] {
            for (const auto& r : records) r->saveOnConnection(nullptr);
        });
    });
    auto batchSave = [&](bool keptOpen) {
        empty();
        keptOpen ? keptOpenMode(holder) : shippedMode(holder);
        std::vector<std::vector<std::shared_ptr<NEBOrmModel>>> batches(kBatchCount);
        for (int i = 0; i < kBatchSize * kBatchCount; ++i) batches[i / kBatchSize].push_back(recordOf(batched[i]));
        return secondsOf([&] {
            for (const auto& batch : batches) {
                ns::Error error;
                NEBOrmModel::saveModelsArray(batch, &error);
                if (!error.domain.empty()) die("batch: " + error.domain);
            }
        });
    };
    writes.add("batch", [&] { return batchSave(true); });
    writes.add("batch-shipped", [&] { return batchSave(false); });

    // (b) raw prepared statements
    RawInsert insert = prepareInsert(raw);
    writes.add("raw-own", [&] {
        empty();
        return secondsOf([&] {
            for (const Customer& c : perRecord) {
                raw.run(insert.begin);
                rawSave(raw, insert, c);
                raw.run(insert.commit);
            }
        });
    });
    writes.add("raw-batch", [&] {
        empty();
        return secondsOf([&] {
            for (int b = 0; b < kBatchCount; ++b) {
                raw.run(insert.begin);
                for (int i = 0; i < kBatchSize; ++i) rawSave(raw, insert, batched[b * kBatchSize + i]);
                raw.run(insert.commit);
            }
        });
    });

    writes.add("raw-literal-batch", [&] {
        empty();
        return secondsOf([&] {
            for (int b = 0; b < kBatchCount; ++b) {
                raw.run(insert.begin);
                for (int i = 0; i < kBatchSize; ++i) rawLiteralSave(raw, insert, batched[b * kBatchSize + i]);
                raw.run(insert.commit);
            }
        });
    });

    // Each round: the record layer's phases in both modes, then their raw counterparts.
    writes.run();
    const double ormOwn = writes.median("own");
    const double ormOwnShipped = writes.median("own-shipped");
    const double ormBatch = writes.median("batch");
    const double ormBatchShipped = writes.median("batch-shipped");
    const double rawOwn = writes.median("raw-own");
    const double rawBatch = writes.median("raw-batch");
    const double rawLiteralBatch = writes.median("raw-literal-batch");

    // (c) reading: the table holds the batched customers, written the raw way outside the timing
    empty();
    raw.run(insert.begin);
    for (const Customer& c : batched) rawSave(raw, insert, c);
    raw.run(insert.commit);
    Rounds reads;
    auto loadAll = [&](bool keptOpen) {
        keptOpen ? keptOpenMode(holder) : shippedMode(holder);
        std::size_t count = 0;
        double seconds = secondsOf([&] {
            auto select = NEBOrmSelectStatement::initWithModel(&BenchCustomer::staticOrmClass(), "");
            count = select->query<BenchCustomer>().size();
        });
        if (count != static_cast<std::size_t>(kLoadCount)) die("the record select read " + std::to_string(count));
        return seconds;
    };
    reads.add("load", [&] { return loadAll(true); });
    reads.add("load-shipped", [&] { return loadAll(false); });
    sqlite3_stmt* selectAll = raw.prepare(std::string("SELECT ") + kColumns + " FROM bench_customer;");
    reads.add("raw-load", [&] {
        std::vector<ReadCustomer> rows;
        double seconds = secondsOf([&] {
            while (sqlite3_step(selectAll) == SQLITE_ROW) rows.push_back(readCustomer(selectAll));
            sqlite3_reset(selectAll);
        });
        if (rows.size() != static_cast<std::size_t>(kLoadCount))
            die("the raw select read " + std::to_string(rows.size()));
        return seconds;
    });
    auto keyedLoads = [&](bool keptOpen, int count) {
        keptOpen ? keptOpenMode(holder) : shippedMode(holder);
        return secondsOf([&] {
            for (int i = 0; i < count; ++i) {
                BenchCustomer record;
                record.setCode(batched[static_cast<std::size_t>(i * 5)].code);
                record.load();
            }
        });
    };
    reads.add("keyed", [&] { return keyedLoads(true, kKeyedLoadCount); });
    reads.add("keyed-shipped", [&] { return keyedLoads(false, kKeyedLoadCount); });
    sqlite3_stmt* selectOne = raw.prepare(std::string("SELECT ") + kColumns + " FROM bench_customer WHERE code = ?;");
    reads.add("raw-keyed", [&] {
        return secondsOf([&] {
            for (int i = 0; i < kKeyedLoadCount; ++i) {
                bindText(selectOne, 1, batched[static_cast<std::size_t>(i * 5)].code);
                if (sqlite3_step(selectOne) != SQLITE_ROW) die("a keyed row is missing");
                ReadCustomer row = readCustomer(selectOne);
                sqlite3_reset(selectOne);
            }
        });
    });

    reads.run();
    const double ormLoad = reads.median("load");
    const double rawLoad = reads.median("raw-load");
    const double ormKeyed = reads.median("keyed");
    const double ormLoadShipped = reads.median("load-shipped");
    const double ormKeyedShipped = reads.median("keyed-shipped");
    const double rawKeyed = reads.median("raw-keyed");

    std::printf("medians of %d alternating runs each\n", roundsToRun());
    std::printf("(a) record layer, row + log row:\n");
    line("one own transaction per record, kept-open connection", ormOwn, kPerRecordCount);
    line("one own transaction per record, shipped (per-use connection)", ormOwnShipped, kPerUseCount);
    line("one batch transaction per 1000 records, kept-open connection", ormBatch, kBatchSize * kBatchCount);
    line("one batch transaction per 1000 records, shipped (per-use connection)", ormBatchShipped,
         kBatchSize * kBatchCount);
    std::printf("(b) raw prepared statements, row + log row:\n");
    line("one transaction per record", rawOwn, kPerRecordCount);
    line("one transaction per 1000 records", rawBatch, kBatchSize * kBatchCount);
    line("literal texts (check, log row, row), one transaction per 1000", rawLiteralBatch, kBatchSize * kBatchCount);
    std::printf("(c) reading:\n");
    line("record select of the whole table, kept-open connection", ormLoad, kLoadCount);
    line("record select of the whole table, shipped (per-use connection)", ormLoadShipped, kLoadCount);
    line("raw prepared select of the same columns", rawLoad, kLoadCount);
    line("load() by key, kept-open connection", ormKeyed, kKeyedLoadCount);
    line("load() by key, shipped (per-use connection)", ormKeyedShipped, kKeyedLoadCount);
    line("raw prepared select by key", rawKeyed, kKeyedLoadCount);
    auto cpuRatio = [](const Rounds& rounds, const char* a, const char* b) {
        return ratio(rounds.median(a, true), rounds.median(b, true));
    };
    // Per record, each side against the raw floor of the same run.
    const double perOwn = ormOwn / kPerRecordCount, perOwnShipped = ormOwnShipped / kPerUseCount;
    const double perRawOwn = rawOwn / kPerRecordCount;
    const double perKeyed = ormKeyed / kKeyedLoadCount, perKeyedShipped = ormKeyedShipped / kKeyedLoadCount;
    const double perRawKeyed = rawKeyed / kKeyedLoadCount;
    std::printf("ratios of the medians per record, record layer / raw floor (wall time; the thread's CPU time):\n");
    modeLine("save, own transaction per record", perOwnShipped, perOwn, perRawOwn, "");
    modeLine("save, batch of 1000", ormBatchShipped, ormBatch, rawBatch, "goal: batched save <= 1.5x raw");
    std::printf(
        "  (kept-open batch against the literal texts: %.2fx; CPU kept-open own %.2fx; CPU batch: shipped "
        "%.2fx, kept-open %.2fx)\n",
        ratio(ormBatch, rawLiteralBatch), cpuRatio(writes, "own", "raw-own"),
        cpuRatio(writes, "batch-shipped", "raw-batch"), cpuRatio(writes, "batch", "raw-batch"));
    modeLine("load, whole table", ormLoadShipped, ormLoad, rawLoad, "");
    modeLine("load by key", perKeyedShipped, perKeyed, perRawKeyed, "goal: shipped <= 1.5x raw");
    std::printf("  (CPU whole table: shipped %.2fx, kept-open %.2fx; by key: shipped %.2fx, kept-open %.2fx)\n",
                cpuRatio(reads, "load-shipped", "raw-load"), cpuRatio(reads, "load", "raw-load"),
                cpuRatio(reads, "keyed-shipped", "raw-keyed"), cpuRatio(reads, "keyed", "raw-keyed"));

    holder.closeAllConnections();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    ns::endRuntimeThreads();
    return 0;
}
