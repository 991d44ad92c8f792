#include "SynchroDBTestSupport.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "DbTestSupport.h"
#include "GeneralClasses/AuthenticationClass.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/JSON.h"
#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "SetupClasses/SetupIpad.h"
#include "Synchro/SynchroMethods.h"
#include "SynchroTestSupport.h"
#include "TestContainer.h"
#include "WebServiceTestSupport.h"
#include "ns/PropertyList.h"
#include "ns/RunLoop.h"
#include "ns/Strings.h"
#include "ns/Timer.h"
#include "orm/NEBDbConnection.h"

// Text keys are never assigned by the database: say so, since a one-column key counts as assigned by default.
NEB_RECORD_DEFINE(SyncClient, [](NEBOrmClass& c) {
    c.setTable("sync_client")
        .setPrimaryKey({"client_code"})
        .setAutoIncremented(false)
        .setLogModelClass("SyncClientLog");
})
NEB_RECORD_DEFINE(SyncClientLog, [](NEBOrmClass& c) {
    c.setTable("sync_client_log").setPrimaryKey({"log_id"}).setAutoIncremented(true);
})
NEB_RECORD_DEFINE(SyncClientNote, [](NEBOrmClass& c) {
    c.setTable("sync_client_note").setPrimaryKey({"client_code", "line"}).setLogModelClass("SyncClientNoteLog");
})
// The second service takes every update of a note as a delete and an insert of the note as it is now.
NEB_RECORD_DEFINE(SyncClientNoteLog, [](NEBOrmClass& c) {
    c.setTable("sync_client_note_log")
        .setPrimaryKey({"log_id"})
        .setAutoIncremented(true)
        .setLogDeleteInsertOnUpdate(true);
})

namespace synctest {

namespace {

std::string localDatabase() { return dbtest::libraryFile(dbtest::kMainFile); }

std::string selectRows(const std::string& table, const std::string& columns, const std::string& where) {
    std::vector<std::string> quoted;
    for (const std::string& column : ns::componentsSeparatedBy(columns, ",")) quoted.push_back("quote(" + column + ")");
    std::string key = ns::hasSuffix(table, "_log")  ? "log_id"
                      : table == "sync_client_note" ? "client_code, line"
                                                    : ns::componentsSeparatedBy(columns, ",")[0];
    return "SELECT " + ns::joined(quoted, " || '|' || ") + " AS r FROM " + table +
           (where.empty() ? std::string() : " WHERE " + where) + " ORDER BY " + key;
}

}  // namespace

std::string useSynchroDBBundle() { return synchrotest::useSynchroFixture("SynchroDBBundle"); }

void createLocalDatabase() {
    std::optional<ns::Value> list =
        ns::PropertyList::readFile(testsupport::fixturePath("SynchroDBScripts") + "/1.0.plist");
    ASSERT_TRUE(list.has_value());
    std::string schema;
    for (const ns::Value& line : (*list)["SCRIPT"].array()) schema += line["statement"].stringValue() + ";\n";
    dbtest::createDatabase(localDatabase(), NEBDbConnection::databaseKey(), schema);
}

std::unique_ptr<devserver::DevServer> startCentral() {
    devserver::DevServerOptions options;
    options.databasePath = testsupport::tempDir() + "/central.sqlite";
    options.scriptsDirectory = testsupport::fixturePath("SynchroDBScripts");
    options.company = webtest::kCompany;
    options.hmacKey = kKey;
    auto server = std::make_unique<devserver::DevServer>(options);
    ns::Error error;
    EXPECT_GT(server->start(0, &error), 0) << error.localizedDescription();
    return server;
}

std::vector<std::string> localRows(const std::string& table, const std::string& columns, const std::string& where) {
    dbtest::RawResult result =
        dbtest::raw(localDatabase(), NEBDbConnection::databaseKey(), selectRows(table, columns, where));
    EXPECT_EQ(result.rc, SQLITE_OK) << result.message;
    std::vector<std::string> rows;
    for (const auto& row : result.rows) rows.push_back(row.empty() ? std::string() : row[0]);
    return rows;
}

std::vector<std::string> centralRows(devserver::DevServer& server, const std::string& table, const std::string& columns,
                                     const std::string& where) {
    ns::Error error;
    std::optional<ns::Array> result = server.queryCentral(selectRows(table, columns, where), &error);
    EXPECT_TRUE(result.has_value()) << error.domain;
    std::vector<std::string> rows;
    if (result)
        for (const ns::Value& row : *result) rows.push_back(row["r"].stringValue());
    return rows;
}

long long localScalar(const std::string& sql) {
    dbtest::RawResult result = dbtest::raw(localDatabase(), NEBDbConnection::databaseKey(), sql);
    EXPECT_EQ(result.rc, SQLITE_OK) << result.message << " " << sql;
    if (result.rc != SQLITE_OK || result.rows.empty() || result.rows[0].empty()) return -1;
    return result.rows[0][0] == "NULL" ? -1 : std::stoll(result.rows[0][0]);
}

long long centralScalar(devserver::DevServer& server, const std::string& sql) {
    ns::Error error;
    std::optional<ns::Array> result = server.queryCentral(sql, &error);
    EXPECT_TRUE(result.has_value()) << error.domain << " " << sql;
    if (!result || result->empty()) return -1;
    const ns::Dictionary& row = (*result)[0].dictionary();
    return row.empty() ? -1 : row.begin()->second.integerValue();
}

std::string localIntegrity() {
    dbtest::RawResult result = dbtest::raw(localDatabase(), NEBDbConnection::databaseKey(), "PRAGMA integrity_check");
    return result.rc == SQLITE_OK && !result.rows.empty() && !result.rows[0].empty() ? result.rows[0][0]
                                                                                     : result.message;
}

void localExecute(const std::string& sql) {
    dbtest::RawResult result = dbtest::raw(localDatabase(), NEBDbConnection::databaseKey(), sql);
    ASSERT_EQ(result.rc, SQLITE_OK) << result.message;
}

std::shared_ptr<SyncClient> saveClient(const std::string& code, const ns::Value& name, const ns::Value& city,
                                       const ns::Value& points, const ns::Value& balance, const ns::Value& photo) {
    auto client = std::make_shared<SyncClient>();
    client->setClient_code(ns::Value(code));
    client->setName(name);
    client->setCity(city);
    client->setPoints(points);
    client->setBalance(balance);
    client->setPhoto(photo);
    client->setBirth(*GlobalFormatters::dbDateTimeFormatter()->dateFromString("1990-04-12 08:30:00"));
    client->saveOnConnection(nullptr);
    return client;
}

std::shared_ptr<SyncClientNote> saveNote(const std::string& code, long long line, const std::string& body) {
    auto note = std::make_shared<SyncClientNote>();
    note->setClient_code(ns::Value(code));
    note->setLine(ns::Value(line));
    note->setBody(ns::Value(body));
    note->saveOnConnection(nullptr);
    return note;
}

// ---- The environment
// -------------------------------------------------------------------------------------------------

void SynchroTest::SetUp() {
    bundle = useSynchroDBBundle();
    Globals::sharedSingletonInstance()->setPda(kDevice);
    session->setIuserCode(std::string(kUser));
    session->setStoreCode(std::string(kStore));
    Globals::sharedSingletonInstance()->setGlobalsDelegate(session);
    recreateSynchro();
    createLocalDatabase();
    central = startCentral();
    central2 = startCentral();
    webtest::pointClientAt(bundle, ns::Value{{JSON_URL_SYNCHRO, webtest::hmacEntry(central->baseUrl(), "", kKey)},
                                             {JSON_URL_SYNCHRO2, webtest::hmacEntry(central2->baseUrl(), "", kKey)}});
    webtest::settledChecker();
}

void SynchroTest::TearDown() {
    if (synchro) {
        // No pass may outlive the test: a pass still running while the process exits would use objects that are
        // being destroyed. Drop the timer, stop new passes and wait for a running one to end.
        if (std::shared_ptr<ns::Timer> timer = synchro->synchroTimer()) timer->invalidate();
        synchro->setIsStopping(true);
        for (int i = 0; i < 3000 && synchro->isPassDispatchedForTesting(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_FALSE(synchro->isPassDispatchedForTesting()) << "a pass did not end within 30 seconds";
        (void)synchro->sendPhaseState();  // waits for a pass run some other way
        synchro->setIsStopping(false);
    }
    Globals::sharedSingletonInstance()->setGlobalsDelegate(nullptr);
    central.reset();
    central2.reset();
    ns::Clock::setCurrent(nullptr);
}

ns::ManualClock& SynchroTest::useManualClock() {
    clock = std::make_shared<ns::ManualClock>();
    ns::Clock::setCurrent(clock);
    return *clock;
}

bool SynchroTest::pumpUntil(const std::function<bool()>& condition, double seconds) {
    return ns::RunLoop::main().runUntil(condition, seconds);
}

std::vector<devserver::ProcedureCall> SynchroTest::synchronizationCalls(devserver::DevServer& server) {
    std::vector<devserver::ProcedureCall> calls;
    for (devserver::ProcedureCall& call : server.procedureCalls())
        if (call.name.find("_synchronization") != std::string::npos) calls.push_back(std::move(call));
    return calls;
}

int SynchroTest::centralCalls(const std::string& name) {
    int count = 0;
    for (const devserver::ProcedureCall& call : central->procedureCalls()) count += call.name == name;
    return count;
}

void SynchroTest::setSynchroSetting(const std::string& key, const ns::Value& value) {
    const std::string path = bundle + "/SynchroSettings.plist";
    ns::Value list = ns::PropertyList::readFile(path).value_or(ns::Value());
    ns::Value defaults = list["DEFAULT"];
    defaults.set(ns::Value(key), value);
    list.set(ns::Value("DEFAULT"), defaults);
    testsupport::writePlist(path, list);
    SynchroMethods::resetProcessStateForTesting();
}

void SynchroTest::useShippedSendLists() {
    const std::optional<ns::Value> shipped =
        ns::PropertyList::readFile(std::string(ORVAN_RESOURCES_DIR) + "/SynchroSettings.plist");
    ASSERT_TRUE(shipped && (*shipped)["DEFAULT"].isDictionary());
    setSynchroSetting(SYNC_ACTION_SEND, (*shipped)["DEFAULT"][SYNC_ACTION_SEND]);
    setSynchroSetting(SYNC_ACTION_SEND2, (*shipped)["DEFAULT"][SYNC_ACTION_SEND2]);
}

void SynchroTest::recreateSynchro() {
    synchro = SynchroDB::create<TestSynchro>();
    synchro->setSynchroDelegate(delegate);
    SynchroDB::setSharedSynchroDBForTesting(synchro);
}

}  // namespace synctest
