// bench_search: customer searches through the customer criteria engine (statement built from the criteria, run by
// the record layer, rows read into customer records) against the very statement the engine built, stepped raw with
// SQLCipher on the same encrypted database file in the same run (every column of every row read as text).
//
// 100,000 generated customers in three clubs (the user is a member of two), searched by name prefix, by city
// prefix, by the search bar (substring over phone, names, code, e-mail and card) and by the existence check in one
// club. The database lives on /dev/shm when the system has one. The engine runs in the two modes of the connections'
// holder: the shipped one (the settings' GLOBAL_DB_CONNECTION off: a connection opened, keyed and closed for each
// search) and the kept-open one. The engine's runs in both modes and the raw runs alternate, five rounds; each figure
// is the median of its rounds, and the ratios are engine over raw (goal at most 1.3 in both modes). Not a test: it
// never fails for time.
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchContainer.h"
#include "BenchSupport.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/GlobalsMethodsDelegate.h"
#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "criteria/CustomerCriteriaMethods.h"
#include "ns/Bundle.h"
#include "ns/Error.h"
#include "ns/FileManager.h"
#include "ns/PropertyList.h"
#include "orm/AppDBConnection.h"
#include "orm/NEBOrmModel.h"
#include "records/AppNeighbours.h"

namespace {

constexpr const char* kDataSource = "Orvan_V3";
constexpr const char* kDatabaseFile = "Orvan_V3.sqlite";
constexpr const char* kDatabaseKey = "bench-key-5c1e7a90b2";
constexpr int kCustomers = 100000;
constexpr int kRuns = 5;

using bench::die;
using bench::secondsOf;

class Session : public GlobalsMethodsDelegate {
public:
    std::optional<std::string> iuserCodeForGlobals(Globals&) override { return std::string("U1"); }
    std::optional<std::string> storeCodeForGlobals(Globals&) override { return std::string("S1"); }
};

class LoggedIn : public RecordRefreshService {
public:
    std::vector<std::string> activeAttendanceIusers() override { return {"U1"}; }
};

void createDatabase(const std::string& path) {
    bench::Raw raw(path, kDatabaseKey);
    raw.exec(
        "CREATE TABLE customer (code VARCHAR(50) PRIMARY KEY, fname VARCHAR(100), lname VARCHAR(100), mobile "
        "VARCHAR(30), phone1 VARCHAR(30), email VARCHAR(100), address VARCHAR(100), address_nr VARCHAR(10), city "
        "VARCHAR(50), zip VARCHAR(10), country VARCHAR(5), custgroup VARCHAR(20), curuser VARCHAR(20), curstore "
        "VARCHAR(20), active INTEGER, dbupddate DATETIME);"
        "CREATE TABLE club_customer (club VARCHAR(20), customer VARCHAR(50), active INTEGER, PRIMARY KEY (club, "
        "customer));"
        "CREATE INDEX club_customer_customer ON club_customer (customer);"
        "CREATE TABLE club (code VARCHAR(20) PRIMARY KEY, descr VARCHAR(50), club_parent VARCHAR(20));"
        "CREATE TABLE custgroupcolor (code VARCHAR(20) PRIMARY KEY, sort INTEGER);"
        "CREATE TABLE custgroupcolor_customer (custgroupcolor VARCHAR(20), club VARCHAR(20), customer VARCHAR(50), "
        "PRIMARY KEY (custgroupcolor, club, customer));"
        "CREATE INDEX custgroupcolor_customer_customer ON custgroupcolor_customer (customer);"
        "CREATE TABLE customer_loyal (club VARCHAR(20), customer VARCHAR(50), loyal DECIMAL(12,2), loyal_exchange "
        "DECIMAL(12,2), PRIMARY KEY (club, customer));"
        "CREATE TABLE customer_card (cardnumber VARCHAR(50) PRIMARY KEY, customer VARCHAR(50), active INTEGER);"
        "CREATE INDEX customer_card_customer ON customer_card (customer);"
        "CREATE TABLE iuser (code VARCHAR(20) PRIMARY KEY, descr VARCHAR(50), clubs VARCHAR(100));"
        "CREATE TABLE store (code VARCHAR(20) PRIMARY KEY, descr VARCHAR(50), country VARCHAR(5), storegroup "
        "VARCHAR(20), calc_loyal INTEGER);"
        "CREATE TABLE customer_log (log_id INTEGER PRIMARY KEY AUTOINCREMENT, log_transfer INTEGER, code "
        "VARCHAR(50));"
        "INSERT INTO iuser VALUES ('U1', 'One', 'GOLD,SILVER');"
        "INSERT INTO store VALUES ('S1', 'Main', 'GR', '', 1);"
        "INSERT INTO club VALUES ('GOLD', 'Gold', NULL), ('SILVER', 'Silver', NULL), ('BRONZE', 'Bronze', NULL);"
        "INSERT INTO custgroupcolor VALUES ('RED', 1), ('BLUE', 2);");
    raw.exec("BEGIN;");
    sqlite3_stmt* customer = raw.prepare(
        "INSERT INTO customer (code, fname, lname, mobile, phone1, email, address, address_nr, city, zip, country, "
        "custgroup, curuser, curstore, active, dbupddate) VALUES (?1, ?2, ?3, ?4, '', ?5, ?6, '5', ?7, '10431', 'GR', "
        "'A', 'U1', 'S1', 1, '2026-01-01 00:00:00.000')");
    sqlite3_stmt* member = raw.prepare("INSERT INTO club_customer (club, customer, active) VALUES (?1, ?2, 1)");
    sqlite3_stmt* colour =
        raw.prepare("INSERT INTO custgroupcolor_customer (custgroupcolor, club, customer) VALUES (?1, ?2, ?3)");
    sqlite3_stmt* loyal = raw.prepare("INSERT INTO customer_loyal VALUES (?1, ?2, ?3, 0)");
    auto text = [](sqlite3_stmt* s, int n, const std::string& value) {
        sqlite3_bind_text(s, n, value.c_str(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    };
    static const char* const kClubs[] = {"GOLD", "SILVER", "BRONZE"};
    for (int i = 0; i < kCustomers; ++i) {
        char code[16];
        std::snprintf(code, sizeof code, "C%07d", i);
        const std::string club = kClubs[i % 10 < 6 ? 0 : i % 10 < 9 ? 1 : 2];
        text(customer, 1, code);
        text(customer, 2, "Name" + std::to_string(i % 977));
        text(customer, 3, "O'Surname" + std::to_string(i % 1543));
        text(customer, 4, "69" + std::to_string(10000000 + i));
        text(customer, 5, "customer" + std::to_string(i) + "@example.org");
        text(customer, 6, std::to_string(i % 300) + " Long Street");
        text(customer, 7, "City" + std::to_string(i % 91));
        raw.run(customer);
        text(member, 1, club);
        text(member, 2, code);
        raw.run(member);
        if (i % 4 == 0) {
            text(colour, 1, i % 8 == 0 ? "RED" : "BLUE");
            text(colour, 2, club);
            text(colour, 3, code);
            raw.run(colour);
            text(loyal, 1, club);
            text(loyal, 2, code);
            sqlite3_bind_int(loyal, 3, i % 500);
            raw.run(loyal);
        }
    }
    raw.exec("COMMIT;");
}

// The statement stepped raw, every column of every row read as text; the number of rows.
std::size_t rawRows(bench::Raw& raw, const std::string& sql) {
    sqlite3_stmt* s = raw.prepare(sql);
    std::size_t rows = 0;
    std::size_t bytes = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        ++rows;
        const int columns = sqlite3_column_count(s);
        for (int c = 0; c < columns; ++c) {
            if (const unsigned char* t = sqlite3_column_text(s, c)) bytes += static_cast<std::size_t>(t[0]);
        }
    }
    sqlite3_reset(s);
    if (bytes == 0 && rows > 0) std::fprintf(stderr, " ");  // keep the reads
    return rows;
}

double median(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    return n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
}

Criterio::Ptr criterion(const char* model, const char* column, const char* text) {
    auto c = Criterio::initWithModelName(model, column);
    c->setValueObject(ns::Value(text));
    return c;
}

}  // namespace

int main() {
    bench::programName() = "bench_search";
    const std::string root = bench::makeAppContainer("search", kDataSource, kDatabaseFile, kDatabaseKey);
    std::string library = GlobalMethods::getApplicationLibraryPath().value_or("");
    if (library.empty()) die("no library folder");
    std::filesystem::create_directories(library);
    const std::string path = library + "/" + kDatabaseFile;
    createDatabase(path);

    Globals::sharedSingletonInstance()->setGlobalsDelegate(std::make_shared<Session>());
    AppNeighbours::setRecordRefresh(std::make_shared<LoggedIn>());
    AppDBConnection& holder = AppDBConnection::sharedDBConnection();
    // The shipped mode, as the settings have it (the benchmark's list, like the shipped one, leaves
    // GLOBAL_DB_CONNECTION off): a connection opened for each search.
    auto shippedMode = [&] {
        holder.closeAllConnections();
        holder.setUseGlobalConnection(GeneralAppSettingsPlist::GlobalDBConnectionEnabled());
        if (holder.useGlobalConnection()) die("the settings keep the connection open");
    };
    // One connection kept open, opened here outside the timing.
    auto keptOpenMode = [&] {
        holder.setUseGlobalConnection(true);
        ns::Error error;
        holder.closeConnection(holder.connectionWithError(&error));
        if (error.isSet()) die("open: " + error.domain);
    };
    bench::Raw raw(path, kDatabaseKey);

    struct Search {
        const char* name;
        std::vector<Criterio::Ptr> criteria;
        bool check;
    };
    const std::vector<Search> searches = {
        {"name prefix (LIKE 'x%')", {criterion("customer", "fname", "Name12")}, false},
        {"city prefix and name prefix",
         {criterion("customer", "city", "City7"), criterion("customer", "fname", "Name9")},
         false},
        {"search bar (LIKE '%x%' over the run-together fields)", {criterion("", "searchBar", "Name97 O'Sur")}, false},
        {"existence check in one club",
         {criterion("customer", "club", "SILVER"), criterion("customer", "lname", "O'Surname15")},
         true},
    };
    const CustomerCriteriaMethods& engine = CustomerCriteriaMethods::shared();
    std::printf("bench_search: %d customers, %s\n", kCustomers, path.c_str());
    double worst = 0;
    double worstShipped = 0;
    for (const Search& search : searches) {
        const std::string sql = engine.prepareSqlLocalQueryForSelectedCriteria(search.criteria, search.check, false);
        std::vector<double> engineRuns, shippedRuns, rawRuns;
        std::vector<double> engineCpu, shippedCpu, rawCpu;  // the thread's CPU time of the same runs
        std::size_t engineRows = 0, shippedRows = 0, rawCount = 0;
        auto runSearch = [&] {
            const std::string statement =
                engine.prepareSqlLocalQueryForSelectedCriteria(search.criteria, search.check, false);
            return engine.createConnectionAndExecuteSqlString(statement).value_or(ns::Array{}).size();
        };
        for (int run = 0; run < kRuns; ++run) {
            shippedMode();
            shippedRuns.push_back(secondsOf([&] { shippedRows = runSearch(); }));
            shippedCpu.push_back(bench::lastCpuSeconds());
            keptOpenMode();
            engineRuns.push_back(secondsOf([&] { engineRows = runSearch(); }));
            engineCpu.push_back(bench::lastCpuSeconds());
            rawRuns.push_back(secondsOf([&] { rawCount = rawRows(raw, sql); }));
            rawCpu.push_back(bench::lastCpuSeconds());
        }
        if (engineRows != rawCount || shippedRows != rawCount)
            die(std::string(search.name) + ": the engine and the raw run found other rows");
        const double e = median(engineRuns), s = median(shippedRuns), r = median(rawRuns);
        const double ratio = r > 0 ? e / r : 0;
        const double shippedRatio = r > 0 ? s / r : 0;
        worst = std::max(worst, ratio);
        worstShipped = std::max(worstShipped, shippedRatio);
        std::printf("  %-58s %5zu rows  shipped %8.2f ms  kept-open %8.2f ms  raw %8.2f ms\n", search.name, engineRows,
                    s * 1e3, e * 1e3, r * 1e3);
        std::printf(
            "customer search, %s, shipped (per-use connection): %.2fx raw (kept-open: %.2fx raw); shipped/kept-open "
            "%.2fx (goal: <= 1.3x raw in both modes)\n",
            search.name, shippedRatio, ratio, e > 0 ? s / e : 0);
        const double rc = median(rawCpu);
        std::printf("  (the thread's CPU time: shipped %.2fx raw, kept-open %.2fx raw)\n",
                    rc > 0 ? median(shippedCpu) / rc : 0, rc > 0 ? median(engineCpu) / rc : 0);
    }
    std::printf(
        "customer search, worst, shipped (per-use connection): %.2fx raw (kept-open: %.2fx raw) (goal: <= 1.3x "
        "raw in both modes)\n",
        worstShipped, worst);
    holder.closeAllConnections();
    std::filesystem::remove_all(root);
    return 0;
}
