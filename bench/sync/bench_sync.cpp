// bench_sync: the synchroniser's two hot paths, in a temporary application container, with the development web
// service running in-process on a free port of 127.0.0.1 over its own central database.
//
//   (a) one packet of 2000 change-log rows through the send phase: reading the rows (marked in flight), building
//       their statements, the request to the service (which runs them in one transaction) and recording the
//       answer (rows marked sent, status rows saved);
//   (b) applying 10,000 fetched statements, each in its own transaction together with the update of its
//       synchro_status row, through the GET phase's statement execution, against raw SQLCipher running the same
//       statement texts the same way (its own transaction each, with an equivalent status update prepared once);
//   (c) for reference, a whole GET pass of 10,000 statements: the server call over HTTP, then applying them.
//
// Each figure is the best of a few runs. It is not a test and never fails for time.
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "DevServer.h"
#include "GeneralClasses/AuthenticationClass.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/GlobalsMethodsDelegate.h"
#include "SetupClasses/ServersPlist.h"
#include "Synchro/SynchroDB.h"
#include "Synchro/SynchroMethodsDelegate.h"
#include "Synchro/SynchroStatus.h"
#include "ns/Bundle.h"
#include "ns/Date.h"
#include "ns/Error.h"
#include "ns/FileManager.h"
#include "ns/Format.h"
#include "ns/PropertyList.h"
#include "ns/Strings.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBOrmModel.h"

// A customer-like record with its change log.
#define BENCH_SYNC_CUSTOMER_COLUMNS(X) \
    X(code, setCode, NSString)         \
    X(name, setName, NSString)         \
    X(surname, setSurname, NSString)   \
    X(city, setCity, NSString)         \
    X(address, setAddress, NSString)   \
    X(phone, setPhone, NSString)       \
    X(email, setEmail, NSString)       \
    X(points, setPoints, NSNumber)     \
    X(balance, setBalance, NSNumber)   \
    X(birth, setBirth, NSDate)         \
    X(active, setActive, NSNumber)     \
    X(store, setStore, NSString)       \
    X(dbupddate, setDbupddate, NSDate)

class BenchSyncCustomer : public NEBOrmModel {
    NEB_RECORD(BenchSyncCustomer, NEBOrmModel, BENCH_SYNC_CUSTOMER_COLUMNS)
};
class BenchSyncCustomerLog : public BenchSyncCustomer {
    NEB_RECORD(BenchSyncCustomerLog, BenchSyncCustomer, NEB_LOG_COLUMNS)
};

NEB_RECORD_DEFINE(BenchSyncCustomer, [](NEBOrmClass& c) {
    c.setTable("bench_sync_customer")
        .setPrimaryKey({"code"})
        .setAutoIncremented(false)
        .setLogModelClass("BenchSyncCustomerLog");
})
NEB_RECORD_DEFINE(BenchSyncCustomerLog, [](NEBOrmClass& c) {
    c.setTable("bench_sync_customer_log").setPrimaryKey({"log_id"}).setAutoIncremented(true);
})

namespace {

constexpr const char* kCompany = "BENCHCO";
constexpr const char* kDataSource = "Orvan_V3";
constexpr const char* kDatabaseFile = "Orvan_V3.sqlite";
constexpr const char* kDatabaseKey = "bench-sync-key-5c7e";
constexpr const char* kHmacKey = "bench-sync-hmac-91d0";
constexpr int kPacketRows = 2000;
constexpr int kFetched = 10000;
constexpr int kRuns = 3;

using bench::die;
using bench::secondsOf;

// The raw baseline on the benchmark's database file, with its key.
class Raw : public bench::Raw {
public:
    explicit Raw(const std::string& path) : bench::Raw(path, kDatabaseKey) {}
};

constexpr const char* kColumns =
    "code, name, surname, city, address, phone, email, points, balance, birth, active, "
    "store, dbupddate";
constexpr const char* kColumnTypes =
    "code VARCHAR(20) NOT NULL PRIMARY KEY, name VARCHAR(50), surname VARCHAR(50), city VARCHAR(50), address "
    "VARCHAR(100), phone VARCHAR(20), email VARCHAR(80), points INTEGER, balance REAL, birth DATETIME, active "
    "INTEGER, store VARCHAR(20), dbupddate DATETIME";
constexpr const char* kLogColumnTypes =
    "log_id INTEGER PRIMARY KEY AUTOINCREMENT, log_action VARCHAR(10), log_date DATETIME, log_transfer INTEGER "
    "DEFAULT 0, log_transfer_date DATETIME, log_transfer2 INTEGER DEFAULT 0, log_transfer2_date DATETIME, "
    "code VARCHAR(20), name VARCHAR(50), surname VARCHAR(50), city VARCHAR(50), address VARCHAR(100), phone "
    "VARCHAR(20), email VARCHAR(80), points INTEGER, balance REAL, birth DATETIME, active INTEGER, store VARCHAR(20), "
    "dbupddate DATETIME";
constexpr const char* kStatusTable =
    "CREATE TABLE synchro_status (packet VARCHAR(60) NOT NULL, tbname VARCHAR(60) NOT NULL, tipos VARCHAR(10) NOT "
    "NULL, status INTEGER, status_date DATETIME, error_code INTEGER, error_text TEXT, total_statements INTEGER, "
    "statements INTEGER, lastdate DATETIME, lastid INTEGER, PRIMARY KEY (packet, tbname, tipos))";

double best(const std::function<double()>& run) {
    double result = 1e300;
    for (int i = 0; i < kRuns; ++i) result = std::min(result, run());
    return result;
}

// The values of customer i as SQL literals, in kColumns order (what the server's change log writes).
std::string valuesOf(int i, char prefix) {
    char code[16];
    std::snprintf(code, sizeof code, "%c%07d", prefix, i);
    return ns::format(
        "'%@', 'Name%d', 'O''Surname%d', 'City%d', '%d Long Street, Building %d', '+30210%d', "
        "'customer%d@example.org', %d, %d.25, '1990-04-12 08:30:00', 1, 'S%d', "
        "'2026-01-01 10:00:00.125'",
        std::string(code), i % 977, i % 1543, i % 91, i % 300, i % 17, 1000000 + i, i, i * 7 % 10000, i % 5000, i % 12);
}

void bindText(sqlite3_stmt* s, int index, const std::string& text) {
    sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// ---- The session and the synchroniser's permission ----

class BenchSession : public GlobalsMethodsDelegate {
public:
    std::optional<std::string> iuserCodeForGlobals(Globals&) override { return std::string("U1"); }
    std::optional<std::string> storeCodeForGlobals(Globals&) override { return std::string("S1"); }
};

class BenchSynchroDelegate : public SynchroMethodsDelegate {
public:
    std::optional<bool> shouldBeEnabledSynchroDB(SynchroDB&) override { return true; }
};

// ---- The container, the bundle and the service ----

struct Setup {
    std::string root;
    std::string database;
    std::unique_ptr<devserver::DevServer> server;
};

Setup makeSetup() {
    Setup setup;
    // In memory when the system offers it: every fetched statement commits on its own, and on a disk the flushes
    // of those commits would hide what the code itself costs.
    std::string pattern =
        std::filesystem::is_directory("/dev/shm") ? "/dev/shm/orvan-bench-sync-XXXXXX" : "/tmp/orvan-bench-sync-XXXXXX";
    if (!::mkdtemp(pattern.data())) die("cannot create a temporary container");
    setup.root = pattern;
    ns::FileManager::setContainerRoot(setup.root);
    const std::string bundle = setup.root + "/Bundle";
    const std::string scripts = setup.root + "/Scripts";
    std::filesystem::create_directories(bundle);
    std::filesystem::create_directories(scripts);
    ns::Error error;
    auto write = [&](const std::string& path, const ns::Value& value) {
        if (!ns::PropertyList::writeFile(value, path, true, &error)) die("cannot write " + path);
    };
    write(bundle + "/Info.plist", ns::Value{{"CFBundleIdentifier", "bench.orvan.sync"},
                                            {"AppName", "OrvanBench"},
                                            {"CompanyIdentifier", kCompany},
                                            {"CFBundleVersion", "1.0"},
                                            {"DBVersion", "1.0"}});
    write(bundle + "/db.plist", ns::Value{{kDataSource, ns::Value{{"type", "sqlite"}, {"database", kDatabaseFile}}}});
    write(bundle + "/GeneralAppSettings.plist",
          ns::Value{{"DEFAULT", ns::Value{{"Database", ns::Value{{"DATABASE_KEY", kDatabaseKey}}},
                                          {"Network", ns::Value{{"timeoutInterval", 120}}}}}});
    write(bundle + "/SynchroSettings.plist",
          ns::Value{{"DEFAULT",
                     ns::Value{{"StatementsLimit", ns::Value{{"SEND", kPacketRows}, {"GET", kFetched}}},
                               {"SEND", ns::Value{{"customers", ns::Value::array({ns::Value("BenchSyncCustomer")})}}},
                               {"GET", ns::Value::array(
                                           {ns::Value::array({ns::Value("log_other")}), ns::Value(ns::Array())})}}}});
    // The central schema: the same tables, from a version list as the service reads it.
    ns::Array lines;
    for (const std::string& statement :
         {std::string("CREATE TABLE bench_sync_customer (") + kColumnTypes + ")",
          std::string("CREATE TABLE bench_sync_customer_log (") + kLogColumnTypes + ")", std::string(kStatusTable)})
        lines.push_back(ns::Value{{"type", "TABLE"}, {"statement", ns::Value(statement)}});
    write(scripts + "/1.0.plist", ns::Value{{"SCRIPT", ns::Value(lines)}, {"PROCEDURE", ns::Value(ns::Array())}});
    ns::Bundle::setMainBundlePath(bundle);

    const std::string library = GlobalMethods::getApplicationLibraryPath().value_or("");
    if (library.empty()) die("no library folder");
    std::filesystem::create_directories(library);
    setup.database = library + "/" + kDatabaseFile;
    {
        Raw create(setup.database);
        create.exec(std::string("CREATE TABLE bench_sync_customer (") + kColumnTypes + ");");
        create.exec(std::string("CREATE TABLE bench_sync_customer_log (") + kLogColumnTypes + ");");
        create.exec(std::string(kStatusTable) + ";");
    }

    devserver::DevServerOptions options;
    options.databasePath = setup.root + "/central.sqlite";
    options.scriptsDirectory = scripts;
    options.company = kCompany;
    options.hmacKey = kHmacKey;
    setup.server = std::make_unique<devserver::DevServer>(options);
    if (setup.server->start(0, &error) == 0) die("the development web service did not start: " + error.domain);

    write(bundle + "/Servers.plist",
          ns::Value{
              {kCompany,
               ns::Value{
                   {"DefaultServer",
                    ns::Value{{kDataSource,
                               ns::Value{{"url_synchro",
                                          ns::Value{{"url1", ns::Value(setup.server->baseUrl())},
                                                    {"url2", ""},
                                                    {"token", ns::Value{{"type", "HMAC"}, {"key", kHmacKey}}}}}}}}}}}});
    ServersPlist::applySelectedServer("DefaultServer");
    AuthenticationClass::resetUrls();
    Globals::sharedSingletonInstance()->setPda("BENCH-PDA");
    Globals::sharedSingletonInstance()->setGlobalsDelegate(std::make_shared<BenchSession>());
    return setup;
}

// ---- (a) one packet through the send phase ----

struct SendTimes {
    double readAndBuild{0};
    double sendAndRecord{0};
    double total() const { return readAndBuild + sendAndRecord; }
};

SendTimes sendPacket(Setup& setup) {
    {
        Raw raw(setup.database);
        raw.exec("DELETE FROM bench_sync_customer_log; DELETE FROM synchro_status;");
        raw.exec("BEGIN;");
        for (int i = 0; i < kPacketRows; ++i)
            raw.exec(std::string("INSERT INTO bench_sync_customer_log (log_action, log_date, ") + kColumns +
                     ") VALUES ('INSERT', '2026-01-01 10:00:00', " + valuesOf(i, 'A') + ");");
        raw.exec("COMMIT;");
    }
    if (!setup.server->executeCentral("DELETE FROM bench_sync_customer")) die("cannot empty the central table");

    std::shared_ptr<SynchroDB> synchro = SynchroDB::create<SynchroDB>();
    SendTimes times;
    times.readAndBuild = secondsOf([&] { synchro->sendDataMutableArray(); });
    times.sendAndRecord = secondsOf([&] { synchro->sendingData(); });

    Raw raw(setup.database);
    if (raw.scalar("SELECT count(*) FROM bench_sync_customer_log WHERE log_transfer = 1") != kPacketRows)
        die("the packet was not marked sent");
    ns::Error error;
    std::optional<ns::Array> central =
        setup.server->queryCentral("SELECT count(*) AS n FROM bench_sync_customer", &error);
    if (!central || (*central)[0]["n"].integerValue() != kPacketRows) die("the packet did not arrive centrally");
    return times;
}

// ---- (b) fetched statements applied one transaction each ----

std::vector<std::string> fetchedStatements() {
    std::vector<std::string> statements;
    statements.reserve(kFetched);
    for (int i = 0; i < kFetched; ++i)
        statements.push_back(std::string("INSERT OR REPLACE INTO bench_sync_customer (") + kColumns + ") VALUES (" +
                             valuesOf(i, 'G') + ")");
    return statements;
}

ns::Date changeDate(int i) { return ns::Date::fromTimeIntervalSince1970(1767225600.0 + i * 0.001); }

double applyThroughSynchroniser(Setup& setup, const std::vector<std::string>& statements) {
    Raw(setup.database).exec("DELETE FROM bench_sync_customer; DELETE FROM synchro_status;");
    std::shared_ptr<SynchroDB> synchro = SynchroDB::create<SynchroDB>();
    std::shared_ptr<NEBDbConnection> connection = synchro->connectToDatabase();
    if (!connection) die("no synchronisation connection");
    // The GET status of the table, as the phase has it before it runs the call's statements.
    SynchroStatusPtr status =
        SynchroStatus::getSynchroStatusForPacket("log_other", "log_other", "GET", connection.get());
    status->setStatus(1);
    double seconds = secondsOf([&] {
        for (int i = 0; i < kFetched; ++i) {
            status->setLastdate(changeDate(i));
            status->setLastid(i + 1);
            status->setStatements(status->statements().integerValue() + 1);
            if (!synchro->executeSQL(statements[static_cast<std::size_t>(i)], connection.get(), *status,
                                     connection.get()))
                die("a fetched statement failed");
            synchro->doSomethingAfterGetting(*status, connection.get(), statements[static_cast<std::size_t>(i)]);
        }
    });
    synchro->disconnectFromDatabase(connection);
    if (Raw(setup.database).scalar("SELECT count(*) FROM bench_sync_customer") != kFetched) die("rows missing");
    return seconds;
}

double applyRaw(Setup& setup, const std::vector<std::string>& statements) {
    Raw raw(setup.database);
    raw.exec("DELETE FROM bench_sync_customer; DELETE FROM synchro_status;");
    raw.exec(
        "INSERT INTO synchro_status (packet, tbname, tipos, status, statements, total_statements, lastid) "
        "VALUES ('log_other', 'log_other', 'GET', 1, 0, 0, 0);");
    sqlite3_stmt* begin = raw.prepare("BEGIN IMMEDIATE TRANSACTION;");
    sqlite3_stmt* commit = raw.prepare("COMMIT TRANSACTION;");
    sqlite3_stmt* update = raw.prepare(
        "UPDATE synchro_status SET status = ?, status_date = ?, error_code = ?, error_text = ?, total_statements = ?, "
        "statements = ?, lastdate = ?, lastid = ? WHERE packet = ? AND tbname = ? AND tipos = ?;");
    const auto& msec = GlobalFormatters::dbDateTimeMSecFormatter();
    const std::string statusDate = msec->stringFromDate(ns::Date::now());
    double seconds = secondsOf([&] {
        for (int i = 0; i < kFetched; ++i) {
            raw.run(begin);
            raw.exec(statements[static_cast<std::size_t>(i)]);
            sqlite3_bind_int64(update, 1, 1);
            bindText(update, 2, statusDate);
            sqlite3_bind_null(update, 3);
            sqlite3_bind_null(update, 4);
            sqlite3_bind_int64(update, 5, kFetched);
            sqlite3_bind_int64(update, 6, i + 1);
            bindText(update, 7, msec->stringFromDate(changeDate(i)));
            sqlite3_bind_int64(update, 8, i + 1);
            bindText(update, 9, "log_other");
            bindText(update, 10, "log_other");
            bindText(update, 11, "GET");
            raw.run(update);
            raw.run(commit);
        }
    });
    if (raw.scalar("SELECT count(*) FROM bench_sync_customer") != kFetched) die("rows missing (raw)");
    return seconds;
}

// ---- (c) a whole GET pass over HTTP ----

double getPass(Setup& setup) {
    Raw(setup.database).exec("DELETE FROM bench_sync_customer; DELETE FROM synchro_status;");
    // Only the changes made below are fetched: the status starts at the service's newest log id.
    ns::Error error;
    std::optional<ns::Array> newest = setup.server->queryCentral("SELECT ifnull(max(log_id), 0) AS id FROM server_log");
    if (!newest) die("cannot read the central log");
    Raw(setup.database)
        .exec(
            "INSERT INTO synchro_status (packet, tbname, tipos, status, statements, total_statements, lastid) "
            "VALUES ('log_other', 'log_other', 'GET', 1, 0, 0, " +
            std::to_string((*newest)[0]["id"].integerValue()) + ");");
    if (!setup.server->executeCentral("DELETE FROM bench_sync_customer", &error)) die("central reset: " + error.domain);
    std::string inserts;
    for (int i = 0; i < kFetched; ++i)
        inserts += std::string("INSERT INTO bench_sync_customer (") + kColumns + ") VALUES (" + valuesOf(i, 'H') + ");";
    newest = setup.server->queryCentral("SELECT ifnull(max(log_id), 0) AS id FROM server_log");
    Raw(setup.database)
        .exec("UPDATE synchro_status SET lastid = " + std::to_string((*newest)[0]["id"].integerValue()) + ";");
    if (!setup.server->executeCentral(inserts, &error)) die("central inserts: " + error.domain);

    std::shared_ptr<SynchroDB> synchro = SynchroDB::create<SynchroDB>();
    synchro->setSynchroDelegate(std::make_shared<BenchSynchroDelegate>());
    double seconds = secondsOf([&] { synchro->gettingData(); });
    if (Raw(setup.database).scalar("SELECT count(*) FROM bench_sync_customer") != kFetched)
        die("the GET pass did not apply every statement");
    return seconds;
}

}  // namespace

int main() {
    bench::programName() = "bench_sync";
    Setup setup = makeSetup();
    std::printf("bench_sync: %zu columns per row, files in %s, service at %s\n",
                BenchSyncCustomer::staticOrmClass().columnsNamesArray().size(), setup.root.c_str(),
                setup.server->baseUrl().c_str());

    SendTimes send;
    send.readAndBuild = 1e300;
    for (int run = 0; run < kRuns; ++run) {
        SendTimes times = sendPacket(setup);
        if (times.total() < send.total() || send.readAndBuild >= 1e299) send = times;
    }
    std::printf(
        "(a) one packet of %d change-log rows: %.1f ms (reading and building %.1f ms, request and recording "
        "%.1f ms)\n",
        kPacketRows, send.total() * 1e3, send.readAndBuild * 1e3, send.sendAndRecord * 1e3);

    const std::vector<std::string> statements = fetchedStatements();
    const double synchroniser = best([&] { return applyThroughSynchroniser(setup, statements); });
    const double raw = best([&] { return applyRaw(setup, statements); });
    std::printf("(b) %d fetched statements, one transaction each with the status update:\n", kFetched);
    std::printf(
        "    synchroniser %.1f ms (%.1f us each), raw SQLCipher %.1f ms (%.1f us each), ratio %.2fx "
        "(goal: within 1.5x)\n",
        synchroniser * 1e3, synchroniser * 1e6 / kFetched, raw * 1e3, raw * 1e6 / kFetched,
        raw > 0 ? synchroniser / raw : 0);

    const double pass = best([&] { return getPass(setup); });
    std::printf("(c) a GET pass of %d statements over HTTP (call and applying): %.1f ms\n", kFetched, pass * 1e3);

    setup.server->stop();
    std::filesystem::remove_all(setup.root);
    return 0;
}
