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
//   (b) applying 10,000 fetched statements, each in its own transaction together with the update of its
//       synchro_status row, through the GET phase's statement execution, against raw SQLCipher running the same
//       statement texts the same way (its own transaction each, with an equivalent status update prepared once);
//   (c) for reference, a whole GET pass of 10,000 statements: the server call over HTTP, then applying them.
//
// The files live on a memory-backed folder (/dev/shm) when the system has one. The runs of each side alternate with
// those of its baseline, and each figure is the median of kRuns runs. It is not a test and never fails for time.
// For profiling, `bench_sync send` runs (a) alone, once (e.g. under valgrind --tool=callgrind).
#include <httplib.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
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
#include "SetupClasses/ServersPlist.h"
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
#include "ns/URLSession.h"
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

int main(int argc, char** argv) {
    bench::programName() = "bench_sync";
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
    const auto [synchroniser, raw] = alternating([&] { return applyThroughSynchroniser(setup, statements); },
                                                 [&] { return applyRaw(setup, statements); });
    std::printf("(b) %d fetched statements, one transaction each with the status update (medians):\n", kFetched);
    std::printf(
        "    synchroniser %.1f ms (%.1f us each), raw SQLCipher %.1f ms (%.1f us each), ratio %.2fx "
        "(goal: within 1.5x)\n",
        synchroniser * 1e3, synchroniser * 1e6 / kFetched, raw * 1e3, raw * 1e6 / kFetched,
        raw > 0 ? synchroniser / raw : 0);

    std::vector<double> passes;
    for (int run = 0; run < kRuns; ++run) passes.push_back(getPass(setup));
    const double pass = median(passes);
    std::printf("(c) a GET pass of %d statements over HTTP (call and applying): %.1f ms (median)\n", kFetched,
                pass * 1e3);

    setup.server->stop();
    std::filesystem::remove_all(setup.root);
    ns::endRuntimeThreads();
    return 0;
}
