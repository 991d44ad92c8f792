// bench_sync: the synchroniser's two hot paths, in a temporary application container, with the development web
// service running in-process on a free port of 127.0.0.1 over its own central database.
//
//   (a) one packet of 2000 change-log rows through the send phase: reading the rows (marked in flight), building
//       their statements, the request to the service (which runs them in one transaction) and recording the
//       answer (rows marked sent, status rows saved). The client's share (the phase less the time the service
//       spent handling the request: checking its signature, reading its JSON, running it, writing the answer) is
//       set against the raw floor of the same work, measured in the same run: the rows read with a raw prepared
//       select, the in-flight and sent range updates, the statement texts, the request's JSON and signature, and
//       one POST to a trivial loopback server that answers success at once;
//   (b) applying 10,000 fetched statements one by one through the synchroniser's single-statement operation (each
//       in its own transaction together with the update of its synchro_status row), against raw SQLCipher running
//       the same statement texts the same way (its own transaction each, with an equivalent status update prepared
//       once). The GET phase itself runs a call's statements in one transaction: (c) and (d) time it;
//   (c) for reference, a whole GET pass of 10,000 statements: the server call over HTTP, then applying them;
//   (d) a device's first synchronisation: the program itself (a process of its own, on a data folder on disk) against
//       the development web service with the demo content, the demo user's login and the store's initialisation,
//       then the synchroniser's passes until the initial download is complete, timed; against the raw apply, on the
//       same disk, of the statements the service answered (kept by a proxy between the two), one transaction per
//       answer: that floor is the statements' execution alone, on one connection opened and keyed before its timing,
//       with no requests, no reading of the answers' JSON, no status rows and no opening per pass; each run checks
//       that the floor's tables end with the program's rows (status rows and change logs apart). The service, the
//       proxy and the program share the cores the benchmark is pinned to: the service's work on an answer shares
//       them with the program's apply of the page before (the program asks for the next page while it applies one).
//       `bench_sync first` runs (d) alone.
//
// Passes open their connection as the shipped settings have it (one opened and keyed for each use): the lines named
// "shipped" include that opening.
//
// The files live on a memory-backed folder (/dev/shm) when the system has one. The runs of each side alternate with
// those of its baseline, and each figure is the median of kRuns runs. It is not a test and never fails for time.
// For profiling, `bench_sync send` runs (a) alone, once (e.g. under valgrind --tool=callgrind).
#include <httplib.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "BenchSupport.h"
#include "DevServer.h"
#include "ExecuteService.h"
#include "GeneralClasses/AuthenticationClass.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/GlobalsMethodsDelegate.h"
#include "ProgramSession.h"
#include "SetupClasses/ServersPlist.h"
#include "SetupClasses/SetupIpad.h"
#include "Synchro/SynchroDB.h"
#include "Synchro/SynchroMethodsDelegate.h"
#include "Synchro/SynchroStatus.h"
#include "ns/Bundle.h"
#include "ns/Crypto.h"
#include "ns/Date.h"
#include "ns/Dispatch.h"
#include "ns/Error.h"
#include "ns/FileManager.h"
#include "ns/Format.h"
#include "ns/JSON.h"
#include "ns/PropertyList.h"
#include "ns/Strings.h"
#include "ns/Timer.h"
#include "ns/URLSession.h"
#include "orm/AppDBConnection.h"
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
constexpr int kRuns = 5;  // runs per figure; the median is reported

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

double median(std::vector<double> samples) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    return n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
}

// Runs the two sides in turn, kRuns times, and answers the median of each.
std::pair<double, double> alternating(const std::function<double()>& first, const std::function<double()>& second) {
    std::vector<double> a;
    std::vector<double> b;
    for (int i = 0; i < kRuns; ++i) {
        a.push_back(first());
        b.push_back(second());
    }
    return {median(a), median(b)};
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

// Fills the change log with the packet's rows (all unsent) and empties the central table.
void preparePacket(Setup& setup) {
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
}

void checkPacketSent(Setup& setup) {
    Raw raw(setup.database);
    if (raw.scalar("SELECT count(*) FROM bench_sync_customer_log WHERE log_transfer = 1") != kPacketRows)
        die("the packet was not marked sent");
    ns::Error error;
    std::optional<ns::Array> central =
        setup.server->queryCentral("SELECT count(*) AS n FROM bench_sync_customer", &error);
    if (!central || (*central)[0]["n"].integerValue() != kPacketRows) die("the packet did not arrive centrally");
}

struct SendTimes {
    double open{0};     // the pass's one opening of the database (with its key), before the phase
    double phase{0};    // the whole send phase
    double service{0};  // of which the service handled the request
    double client() const { return phase - service; }
    // The CPU time of the thread that ran the phase: the client's own work (the service runs on its own threads).
    double clientCpu{0};
};

// The send phase as a pass runs it: reading, building, the request, recording, on the pass's one connection. That
// connection is opened (and keyed) once per pass, before the phase, as the raw floor opens its handle before its
// timing; its cost is reported apart.
SendTimes sendPacket(Setup& setup) {
    preparePacket(setup);
    std::shared_ptr<SynchroDB> synchro = SynchroDB::create<SynchroDB>();
    SynchroDB::PassConnectionScope pass(*synchro);
    SendTimes times;
    times.open = secondsOf([&] { synchro->disconnectFromDatabase(synchro->connectToDatabase()); });
    const double busyBefore = devserver::ExecuteService::busySeconds();
    times.phase = secondsOf([&] { synchro->sendingData(); });
    times.clientCpu = bench::lastCpuSeconds();
    times.service = devserver::ExecuteService::busySeconds() - busyBefore;
    checkPacketSent(setup);
    return times;
}

// A loopback server that answers every execute request with success at once, without reading the statements.
class TrivialServer {
public:
    TrivialServer() {
        m_server.Post(R"(.*/api/execute/([A-Za-z]+))", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("{\"Success\": true, \"Data\": []}", "application/json");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        if (m_port <= 0) die("the trivial server cannot listen");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) std::this_thread::yield();
    }
    TrivialServer(const TrivialServer&) = delete;
    TrivialServer& operator=(const TrivialServer&) = delete;
    ~TrivialServer() {
        m_server.stop();
        m_thread.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/api/execute/nonquery"; }

private:
    httplib::Server m_server;
    int m_port{0};
    std::thread m_thread;
};

// The statement text of one row as the server receives it: the guarded insert, every text a Unicode literal with
// its quotes doubled.
void appendRawStatement(std::string& out, sqlite3_stmt* row) {
    auto literal = [&](int column) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
        if (!text) {
            out += "NULL";
            return;
        }
        if (sqlite3_column_type(row, column) == SQLITE_INTEGER || sqlite3_column_type(row, column) == SQLITE_FLOAT) {
            out += text;
            return;
        }
        out += "N'";
        for (const char* c = text; *c; ++c) {
            if (*c == '\'') out += '\'';
            out += *c;
        }
        out += '\'';
    };
    out += "IF NOT EXISTS (select 1 from bench_sync_customer where code = ";
    literal(0);
    out += ")\nINSERT INTO bench_sync_customer (";
    out += kColumns;
    out += ") VALUES (";
    for (int c = 0; c < 13; ++c) {
        if (c) out += ", ";
        literal(c);
    }
    out += ")\n";
}

struct FloorTimes {
    double total{0};
    double cpu{0};  // the CPU time of the thread that did the work (the trivial server runs on its own)
    double read{0}, json{0}, post{0}, updates{0};  // read: the rows and their statement texts
};

// The raw floor of the send phase's work, on a raw handle of its own.
FloorTimes rawFloor(Setup& setup, const TrivialServer& trivial) {
    preparePacket(setup);
    FloorTimes t;
    Raw raw(setup.database);
    sqlite3_stmt* select = raw.prepare(std::string("SELECT ") + kColumns +
                                       ", log_id FROM bench_sync_customer_log WHERE log_transfer <> 1 ORDER BY "
                                       "log_id LIMIT " +
                                       std::to_string(kPacketRows));
    sqlite3_stmt* inFlight = raw.prepare(
        "UPDATE bench_sync_customer_log SET log_transfer = -1 WHERE log_transfer <> 1 AND log_id BETWEEN ? AND ?");
    sqlite3_stmt* sent = raw.prepare(
        "UPDATE bench_sync_customer_log SET log_transfer = 1, log_transfer_date = ? WHERE log_transfer = -1 AND "
        "log_id BETWEEN ? AND ?");
    const std::string pda = Globals::sharedSingletonInstance()->pda();
    const auto start = std::chrono::steady_clock::now();

    std::string statements;
    long long first = 0;
    long long last = 0;
    int rows = 0;
    t.read = secondsOf([&] {
        // Reading the rows and writing their texts are one loop in the raw form.
        while (sqlite3_step(select) == SQLITE_ROW) {
            const long long id = sqlite3_column_int64(select, 13);
            if (!rows++) first = id;
            last = id;
            appendRawStatement(statements, select);
        }
        sqlite3_reset(select);
    });
    t.cpu += bench::lastCpuSeconds();
    if (rows != kPacketRows) die("the raw read found " + std::to_string(rows) + " rows");
    t.updates = secondsOf([&] {
        raw.exec("BEGIN IMMEDIATE;");
        sqlite3_bind_int64(inFlight, 1, first);
        sqlite3_bind_int64(inFlight, 2, last);
        raw.run(inFlight);
        raw.exec("COMMIT;");
    });
    t.cpu += bench::lastCpuSeconds();
    std::string body;
    std::string signature;
    t.json = secondsOf([&] {
        body = *ns::JSON::serialize(ns::Value{{"sQuery", ns::Value(statements)}, {"terminal", ns::Value(pda)}});
        signature = ns::hexString(ns::hmacSha256(ns::dataFromString(kHmacKey), ns::dataFromString(body)));
    });
    t.cpu += bench::lastCpuSeconds();
    t.post = secondsOf([&] {
        ns::URLRequest request(*ns::URL::fromString(trivial.url()));
        request.setHTTPMethod("POST");
        request.setValueForHTTPHeaderField(std::string("application/json"), "Content-Type");
        request.setValueForHTTPHeaderField(signature, "APISecret");
        request.setHTTPBody(ns::dataFromString(body));
        ns::URLSessionResult result = ns::URLSession::sharedSession()->sendSynchronous(request);
        std::optional<ns::Value> answer = ns::JSON::parse(result.data);
        if (result.error || !answer || !(*answer)["Success"].boolValue()) die("the trivial server did not answer");
    });
    t.cpu += bench::lastCpuSeconds();
    t.updates += secondsOf([&] {
        const std::string date = GlobalFormatters::dbDateTimeFormatter()->stringFromDate(ns::Date::now());
        raw.exec("BEGIN IMMEDIATE;");
        bindText(sent, 1, date);
        sqlite3_bind_int64(sent, 2, first);
        sqlite3_bind_int64(sent, 3, last);
        raw.run(sent);
        raw.exec("COMMIT;");
    });
    t.cpu += bench::lastCpuSeconds();
    t.total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (raw.scalar("SELECT count(*) FROM bench_sync_customer_log WHERE log_transfer = 1") != kPacketRows)
        die("the raw floor did not mark the rows");
    return t;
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

// The opening of the synchroniser's connection in the last applyThroughSynchroniser (the shipped settings open one
// per pass).
double g_applyOpenSeconds = 0;

double applyThroughSynchroniser(Setup& setup, const std::vector<std::string>& statements) {
    Raw(setup.database).exec("DELETE FROM bench_sync_customer; DELETE FROM synchro_status;");
    std::shared_ptr<SynchroDB> synchro = SynchroDB::create<SynchroDB>();
    std::shared_ptr<NEBDbConnection> connection;
    g_applyOpenSeconds = secondsOf([&] { connection = synchro->connectToDatabase(); });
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

// ---- (d) a device's first synchronisation, on disk ----

// The statements of the GET answers the program received, as the program runs them: the block between the first
// pair of markers outside literals taken out, then the synchroniser's own text replacements.
std::string localStatement(std::string statement) {
    bool inLiteral = false;
    std::size_t marker = std::string::npos;
    for (std::size_t i = 0; i < statement.size(); ++i) {
        if (statement[i] == '\'') {
            inLiteral = !inLiteral;
            continue;
        }
        if (!inLiteral && statement.compare(i, 3, "|-|") == 0) {
            marker = i;
            break;
        }
    }
    if (marker != std::string::npos) {
        const std::size_t end = statement.find("|-|", marker + 3);
        if (end != std::string::npos) statement.erase(marker, end + 3 - marker);
    }
    return SynchroDB::replacementsForGetSQL(statement);
}

// A proxy between the program and the web service that forwards every request and keeps the answers to the
// synchroniser's GET calls (the calls that name a last id), each with the monotonic time it was answered.
class RecordingProxy {
public:
    struct Answer {
        double at;      // seconds of the monotonic clock
        double waited;  // seconds the service took to answer, as the proxy saw it
        std::string body;
    };

    explicit RecordingProxy(int targetPort) : m_targetPort(targetPort), m_client("127.0.0.1", targetPort) {
        // One connection to the service, kept between requests as the program keeps its own: a connection opened
        // for every request would be the proxy's cost, counted in the program's time.
        m_client.set_read_timeout(300, 0);
        m_client.set_keep_alive(true);
        // Both ways without Nagle's rule, as the program's own client and the service send: a request or an answer
        // written in two parts would otherwise wait for a delayed acknowledgement (some 40 ms) in the proxy.
        m_client.set_tcp_nodelay(true);
        m_server.set_tcp_nodelay(true);
        auto forward = [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard forwarding(m_clientMutex);
            httplib::Client& client = m_client;
            httplib::Headers headers;
            for (const char* name : {"APISecret", "Authorization"})
                if (req.has_header(name)) headers.emplace(name, req.get_header_value(name));
            const std::string type = req.get_header_value("Content-Type");
            const double asked = monotonicSeconds();
            httplib::Result r = req.method == "POST"   ? client.Post(req.target, headers, req.body, type)
                                : req.method == "HEAD" ? client.Head(req.target, headers)
                                                       : client.Get(req.target, headers);
            if (!r) {
                res.status = 502;
                return;
            }
            res.status = r->status;
            res.set_content(r->body, r->get_header_value("Content-Type"));
            if (req.method == "POST" && req.body.find("@lastid") != std::string::npos) {
                std::lock_guard lock(m_mutex);
                const double answered = monotonicSeconds();
                m_answers.push_back({answered, answered - asked, r->body});
            }
        };
        m_server.Get(".*", forward);
        m_server.Post(".*", forward);
        m_port = m_server.bind_to_any_port("127.0.0.1");
        if (m_port <= 0) die("the proxy cannot listen");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) std::this_thread::yield();
    }
    RecordingProxy(const RecordingProxy&) = delete;
    RecordingProxy& operator=(const RecordingProxy&) = delete;
    ~RecordingProxy() {
        m_server.stop();
        m_thread.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    std::vector<Answer> takeAnswers() {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_answers, {});
    }
    static double monotonicSeconds() {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    }

private:
    int m_targetPort;
    std::mutex m_clientMutex;
    httplib::Client m_client;
    httplib::Server m_server;
    int m_port{0};
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<Answer> m_answers;
};

// The child: the program on the data folder, the demo user's login to the main screen (the device's and the store's
// initialisation), then the synchroniser's passes run one after another until the device's initial download is
// complete, timed; the pass timer is stopped, so that its waits between ticks do not count. The database as it was
// before the passes is copied beside the data folder for the raw side. Writes "start seconds passes database" to
// the result file (start on the monotonic clock).
int runFirstSyncChild(const std::string& folder, const std::string& serverUrl, const std::string& resultPath) {
    return bench::ProgramSession::run(folder + "/data", serverUrl, [&] {
        // The pass timer, scheduled when the shift starts, is stopped before it can tick: every pass is timed below.
        bench::ProgramSession::beforeEachStep() = [] {
            if (auto timer = SynchroDB::sharedSynchroDB()->synchroTimer()) timer->invalidate();
        };
        std::string failure;
        if (!bench::ProgramSession::logInToMainScreen(bench::DemoCentral::demoLogin(), &failure)) {
            std::fprintf(stderr, "bench_sync: %s\n", failure.c_str());
            return 1;
        }
        const std::shared_ptr<SynchroDB>& synchro = SynchroDB::sharedSynchroDB();
        if (auto timer = synchro->synchroTimer()) timer->invalidate();
        ns::RunLoop::main().runUntil([&] { return !synchro->isPassDispatchedForTesting(); }, 120);
        synchro->waitWhileExecuting();
        std::string file;
        {
            AppDBConnection& holder = AppDBConnection::sharedDBConnection();
            ns::Error error;
            std::shared_ptr<NEBDbConnection> connection = holder.connectionWithError(&error);
            if (!connection) die("no connection: " + error.domain);
            file = connection->getDatasourceFile();
            holder.closeConnection(connection);
        }
        std::filesystem::copy_file(file, folder + "/before.sqlite");
        if (std::filesystem::exists(file + "-wal"))
            std::filesystem::copy_file(file + "-wal", folder + "/before.sqlite-wal");
        const std::string pda = Globals::sharedSingletonInstance()->pda();
        int passes = 0;
        const double start = RecordingProxy::monotonicSeconds();
        const double seconds = secondsOf([&] {
            while (!SetupIpad::isSetupCompletedForKeycode(pda, SynchroStatus::kLogInitial) && passes < 1000) {
                synchro->runSynchronizer();
                ++passes;
            }
        });
        if (!SetupIpad::isSetupCompletedForKeycode(pda, SynchroStatus::kLogInitial))
            die("the initial download did not complete");
        FILE* out = std::fopen(resultPath.c_str(), "w");
        if (!out) die("cannot write " + resultPath);
        std::fprintf(out, "%.9f %.9f %d\n%s\n", start, seconds, passes, file.c_str());
        std::fclose(out);
        return 0;
    });
}

struct FirstSync {
    double seconds{0};  // the program's passes
    double raw{0};      // the raw apply, one transaction per answer
    double rawEach{0};  // the raw apply, one transaction per statement (for reference)
    std::size_t statements{0};
    std::size_t packets{0};
    std::size_t before{0};  // statements answered before the timed passes (none expected)
    double service{0};      // the service's time answering the GET calls, as the proxy saw it
    int passes{0};
};

// The number of rows a query answers, and a digest of them that does not depend on their order.
std::pair<long long, std::size_t> tableDigest(bench::Raw& db, const std::string& select) {
    sqlite3_stmt* s = db.prepare(select);
    long long rows = 0;
    std::size_t digest = 0;
    std::string row;
    while (sqlite3_step(s) == SQLITE_ROW) {
        ++rows;
        row.clear();
        for (int i = 0; i < sqlite3_column_count(s); ++i) {
            const int type = sqlite3_column_type(s, i);
            row += static_cast<char>('0' + type);
            if (type != SQLITE_NULL) {
                const auto* bytes = static_cast<const char*>(sqlite3_column_blob(s, i));
                row.append(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(s, i)));
            }
            row += '\x1f';
        }
        digest += std::hash<std::string>{}(row);
    }
    sqlite3_reset(s);
    return {rows, digest};
}

// The database key of the shipped bundle, which the program's data source is opened with.
std::string shippedDatabaseKey() {
    const auto settings =
        ns::PropertyList::readFile(ns::appendingPathComponent(ORVAN_BUNDLE_DIR, "GeneralAppSettings.plist"));
    if (!settings) die("cannot read the shipped settings");
    return (*settings)["DEFAULT"]["Database"]["DATABASE_KEY"].stringValue();
}

// One first synchronisation in a child process, then the raw apply of the statements it was answered, one
// transaction per answer, on a copy of the database as it was before, on the same disk; withEach: also, for
// reference, with each statement committed alone.
FirstSync firstSync(const char* self, RecordingProxy& proxy, const std::string& folder, const std::string& key,
                    bool withEach) {
    std::filesystem::create_directories(folder);
    const std::string result = folder + "/result.txt";
    proxy.takeAnswers();
    const std::string log = folder + "/child.log";
    const std::string url = proxy.url();
    const pid_t child = fork();
    if (child < 0) die("cannot fork");
    if (child == 0) {
        bench::sendOutputTo(log);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        execl(self, self, "--first-sync-child", folder.c_str(), url.c_str(), result.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) die("cannot wait for the child");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        die("the first synchronisation's child failed:" + bench::childLog(log));
    FirstSync out;
    double start = 0;
    char file[4096] = {0};
    FILE* in = std::fopen(result.c_str(), "r");
    if (!in || std::fscanf(in, "%lf %lf %d %4095s", &start, &out.seconds, &out.passes, file) != 4)
        die("the child wrote no result");
    std::fclose(in);

    std::vector<std::vector<std::string>> packets;
    for (const RecordingProxy::Answer& answer : proxy.takeAnswers()) {
        std::optional<ns::Value> parsed = ns::JSON::parse(ns::dataFromString(answer.body));
        if (!parsed || !(*parsed)["Success"].boolValue()) die("a GET answer was not a success");
        std::vector<std::string> packet;
        for (const ns::Value& row : (*parsed)["Data"].array()) {
            const ns::Value& text = row["Statement"];
            if (text.isNull() || text.stringValue().empty()) continue;
            std::string statement = localStatement(text.stringValue());
            if (ns::isBlank(statement)) continue;
            packet.push_back(std::move(statement));
        }
        if (answer.at < start) {
            out.before += packet.size();
            continue;
        }
        out.service += answer.waited;
        if (packet.empty()) continue;
        out.statements += packet.size();
        packets.push_back(std::move(packet));
    }
    out.packets = packets.size();

    const std::string copy = folder + "/raw.sqlite";
    std::filesystem::copy_file(folder + "/before.sqlite", copy);
    {
        bench::Raw raw(copy, key);
        out.raw = secondsOf([&] {
            for (const std::vector<std::string>& packet : packets) {
                raw.exec("BEGIN IMMEDIATE TRANSACTION;");
                for (const std::string& statement : packet) raw.exec(statement);
                raw.exec("COMMIT TRANSACTION;");
            }
        });
        // The floor ends where the program ended: every table holds the same rows (the status rows and the change
        // logs apart, which the program's send phase marks sent). An answer the proxy did not keep, or a statement
        // the floor runs otherwise than the program, shows here.
        bench::Raw program(file, key);
        sqlite3_stmt* tables = raw.prepare("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
        std::vector<std::string> names;
        while (sqlite3_step(tables) == SQLITE_ROW)
            names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(tables, 0)));
        sqlite3_reset(tables);
        for (const std::string& name : names) {
            if (name == "synchro_status" || name.starts_with("sqlite_") || name.ends_with("_log")) continue;
            const std::string select = "SELECT * FROM \"" + name + "\"";
            const auto rawRows = tableDigest(raw, select), programRows = tableDigest(program, select);
            if (rawRows != programRows)
                die("the raw floor's " + name + " holds " + std::to_string(rawRows.first) + " rows, the program's " +
                    std::to_string(programRows.first) + (rawRows.first == programRows.first ? ", not the same" : ""));
        }
    }
    const std::string each = folder + "/raw-each.sqlite";
    if (withEach) {
        std::filesystem::copy_file(folder + "/before.sqlite", each);
        bench::Raw raw(each, key);
        out.rawEach = secondsOf([&] {
            for (const std::vector<std::string>& packet : packets)
                for (const std::string& statement : packet) {
                    raw.exec("BEGIN IMMEDIATE TRANSACTION;");
                    raw.exec(statement);
                    raw.exec("COMMIT TRANSACTION;");
                }
        });
    }
    std::filesystem::remove_all(folder);
    return out;
}

void firstSyncCase(const char* self) {
    // On disk, as a device has it: a folder under /var/tmp (or the system's temporary folder).
    std::string pattern =
        (std::filesystem::is_directory("/var/tmp") ? std::string("/var/tmp")
                                                   : std::filesystem::temp_directory_path().string()) +
        "/orvan-bench-first-sync-XXXXXX";
    if (!::mkdtemp(pattern.data())) die("cannot create a folder on disk");
    const std::string root = pattern;
    const std::string key = shippedDatabaseKey();
    bench::DemoCentral central(root + "/central");
    RecordingProxy proxy(central.server().port());
    std::vector<double> seconds, raws, services, rawEach;
    FirstSync last;
    for (int run = 0; run < kRuns; ++run) {
        // The reference apply with a commit per statement is slow on a disk: once.
        last = firstSync(self, proxy, root + "/device" + std::to_string(run), key, run == 0);
        seconds.push_back(last.seconds);
        raws.push_back(last.raw);
        services.push_back(last.service);
        if (run == 0) rawEach.push_back(last.rawEach);
    }
    std::filesystem::remove_all(root);
    const double s = median(seconds), r = median(raws);
    std::printf(
        "(d) a device's first synchronisation after the demo user's login and the store's initialisation, data folder "
        "on disk (%s), medians of %d devices, alternating with the raw apply:\n",
        root.c_str(), kRuns);
    std::printf(
        "    %zu fetched statements in %zu answers, %d passes%s; program %.2f s (%.0f statements/s; the service "
        "answering the GET calls %.2f s, from the second page on while the program applied the page before), raw "
        "SQLCipher one transaction per answer %.3f s (%.0f statements/s)\n",
        last.statements, last.packets, last.passes,
        last.before ? (", " + std::to_string(last.before) + " statements fetched before the timing").c_str() : "", s,
        s > 0 ? last.statements / s : 0, median(services), r, r > 0 ? last.statements / r : 0);
    std::printf(
        "    for reference, raw SQLCipher with each statement committed alone (one run): %.2f s (%.0f statements/s; "
        "the "
        "program %.2fx that)\n",
        median(rawEach), median(rawEach) > 0 ? last.statements / median(rawEach) : 0,
        median(rawEach) > 0 ? s / median(rawEach) : 0);
    std::printf(
        "first synchronisation on disk, shipped (per-use connection): %.2f s, %.0f statements/s; %.2fx raw (raw, one "
        "transaction per packet: %.3f s) (goal: <= 1.5x raw)\n",
        s, s > 0 ? last.statements / s : 0, r > 0 ? s / r : 0, r);
    // The program's figure includes what it waited for the service's answers, which the raw apply has none of; with
    // the next page asked for during an apply that is less than the service's time, so the figure below is the
    // program's own time at least.
    const double own = s - median(services);
    std::printf("  (the program less the service's time answering: %.2f s, %.2fx raw)\n", own, r > 0 ? own / r : 0);
}
}  // namespace

int main(int argc, char** argv) {
    bench::programName() = "bench_sync";
    if (argc == 5 && std::string(argv[1]) == "--first-sync-child") {
        const int status = runFirstSyncChild(argv[2], argv[3], argv[4]);
        std::fflush(nullptr);
        _exit(status);
    }
    if (argc > 1 && std::string(argv[1]) == "first") {
        firstSyncCase(argv[0]);
        return 0;
    }
    const bool sendOnly = argc > 1 && std::string(argv[1]) == "send";
    const int sendRuns = sendOnly ? 1 : kRuns;
    Setup setup = makeSetup();
    std::printf("bench_sync: %zu columns per row, files in %s, service at %s\n",
                BenchSyncCustomer::staticOrmClass().columnsNamesArray().size(), setup.root.c_str(),
                setup.server->baseUrl().c_str());

    {
        TrivialServer trivial;
        std::vector<double> open, phase, service, client, floor, ratio, clientCpu, floorCpu;
        std::vector<FloorTimes> floors;
        for (int run = 0; run < sendRuns; ++run) {
            FloorTimes f = rawFloor(setup, trivial);
            SendTimes times = sendPacket(setup);
            floors.push_back(f);
            floor.push_back(f.total);
            open.push_back(times.open);
            phase.push_back(times.phase);
            service.push_back(times.service);
            client.push_back(times.client());
            clientCpu.push_back(times.clientCpu);
            floorCpu.push_back(f.cpu);
            ratio.push_back(times.client() / f.total);
        }
        auto part = [&](double FloorTimes::*member) {
            std::vector<double> v;
            for (const FloorTimes& f : floors) v.push_back(f.*member);
            return median(v) * 1e3;
        };
        std::printf("(a) one packet of %d change-log rows through the send phase (medians of %d alternating runs):\n",
                    kPacketRows, sendRuns);
        std::printf(
            "    phase %.1f ms = client's share %.1f ms + service's share %.1f ms (the pass's one opening of "
            "the database before it: %.1f ms)\n",
            median(phase) * 1e3, median(client) * 1e3, median(service) * 1e3, median(open) * 1e3);
        std::printf(
            "    raw floor %.1f ms (reading the rows and writing their texts %.1f; JSON and signature %.1f; POST %.1f; "
            "range updates %.1f)\n",
            median(floor) * 1e3, part(&FloorTimes::read), part(&FloorTimes::json), part(&FloorTimes::post),
            part(&FloorTimes::updates));
        std::printf("    client's share / raw floor: %.2fx (median of the runs' ratios %.2fx; goal: at most 1.5x)\n",
                    median(client) / median(floor), median(ratio));
        std::printf(
            "send phase, shipped (per-use connection, the pass's opening included): %.2fx raw floor (kept-open: "
            "%.2fx raw floor) (goal: <= 1.5x raw)\n",
            (median(client) + median(open)) / median(floor), median(client) / median(floor));
        std::printf(
            "    in CPU time of the working thread: client %.1f ms / raw floor %.1f ms = %.2fx (the service and the "
            "trivial server run on threads of their own)\n",
            median(clientCpu) * 1e3, median(floorCpu) * 1e3, median(clientCpu) / median(floorCpu));
    }

    if (sendOnly) {
        setup.server->stop();
        std::filesystem::remove_all(setup.root);
        ns::endRuntimeThreads();
        return 0;
    }
    const std::vector<std::string> statements = fetchedStatements();
    std::vector<double> opens;
    const auto [synchroniser, raw] = alternating(
        [&] {
            const double seconds = applyThroughSynchroniser(setup, statements);
            opens.push_back(g_applyOpenSeconds);
            return seconds;
        },
        [&] { return applyRaw(setup, statements); });
    std::printf(
        "(b) %d fetched statements through the single-statement operation, one transaction each with the "
        "status update (medians):\n",
        kFetched);
    std::printf(
        "    synchroniser %.1f ms (%.1f us each), raw SQLCipher %.1f ms (%.1f us each), ratio %.2fx "
        "(goal: within 1.5x)\n",
        synchroniser * 1e3, synchroniser * 1e6 / kFetched, raw * 1e3, raw * 1e6 / kFetched,
        raw > 0 ? synchroniser / raw : 0);
    std::printf(
        "apply %d fetched statements one by one, shipped (per-use connection, the pass's opening included): %.2fx raw "
        "(kept-open: %.2fx raw) (goal: <= 1.5x raw)\n",
        kFetched, raw > 0 ? (synchroniser + median(opens)) / raw : 0, raw > 0 ? synchroniser / raw : 0);

    std::vector<double> passes;
    for (int run = 0; run < kRuns; ++run) passes.push_back(getPass(setup));
    const double pass = median(passes);
    std::printf("(c) a GET pass of %d statements over HTTP (call and applying): %.1f ms (median)\n", kFetched,
                pass * 1e3);

    setup.server->stop();
    std::filesystem::remove_all(setup.root);
    firstSyncCase(argv[0]);
    ns::endRuntimeThreads();
    return 0;
}
