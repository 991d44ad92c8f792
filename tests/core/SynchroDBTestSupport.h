// What the synchroniser's tests share: customer-like record classes with change logs, the environment every test
// runs in (a private copy of the SynchroDBBundle fixture, the local database as a real encrypted file created from
// the SynchroDBScripts folder, the development web service on free ports of 127.0.0.1 over a central database made
// from the same folder, the server list pointing at it, a session with device, user and store), a synchroniser
// whose request and connection a test can intercept, a delegate that allows passes and records the hooks, and
// helpers that read both databases past every layer of the system.
//
//   SyncClient       a text key; a change log (SyncClientLog); text, number, date and data columns
//   SyncClientNote   a two-column key; a change log (SyncClientNoteLog) that the second service receives as a
//                    delete and an insert of the current record for every update
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "DevServer.h"
#include "RecordingGlobalsDelegate.h"
#include "Synchro/SynchroDB.h"
#include "Synchro/SynchroMethodsDelegate.h"
#include "Synchro/SynchroStatus.h"
#include "ns/Clock.h"
#include "ns/Value.h"
#include "orm/NEBOrmModel.h"

#define SYNC_CLIENT_COLUMNS(X)               \
    X(client_code, setClient_code, NSString) \
    X(name, setName, NSString)               \
    X(city, setCity, NSString)               \
    X(points, setPoints, NSNumber)           \
    X(balance, setBalance, NSNumber)         \
    X(birth, setBirth, NSDate)               \
    X(photo, setPhoto, NSData)               \
    X(upddate, setUpddate, NSDate)           \
    X(dbupddate, setDbupddate, NSDate)

class SyncClient : public NEBOrmModel {
    NEB_RECORD(SyncClient, NEBOrmModel, SYNC_CLIENT_COLUMNS)
};

class SyncClientLog : public SyncClient {
    NEB_RECORD(SyncClientLog, SyncClient, NEB_LOG_COLUMNS)
};

#define SYNC_CLIENT_NOTE_COLUMNS(X)          \
    X(client_code, setClient_code, NSString) \
    X(line, setLine, NSNumber)               \
    X(body, setBody, NSString)               \
    X(created, setCreated, NSDate)

class SyncClientNote : public NEBOrmModel {
    NEB_RECORD(SyncClientNote, NEBOrmModel, SYNC_CLIENT_NOTE_COLUMNS)
};

class SyncClientNoteLog : public SyncClientNote {
    NEB_RECORD(SyncClientNoteLog, SyncClientNote, NEB_LOG_COLUMNS)
};

namespace synctest {

inline constexpr const char* kKey = "synchro-test-key-3d81c0";
inline constexpr const char* kDevice = "PDA-T1";
inline constexpr const char* kUser = "U1";
inline constexpr const char* kStore = "S1";
// The columns compared on both sides, each table ordered by its key.
inline constexpr const char* kClientColumns = "client_code,name,city,points,balance,birth,photo,upddate";
inline constexpr const char* kNoteColumns = "client_code,line,body,created";

// A synchroniser whose send requests and connections a test can watch and interrupt.
class TestSynchro : public SynchroDB {
public:
    TestSynchro() = default;

    // Run on the pass's thread before each send request (SQL, url type); may stop the synchroniser, or end the
    // process to play a device that dies.
    std::function<void(const std::string& sql, const std::string& urlType)> beforeRequest;
    // Answers true to refuse a connection, as a holder that can give none.
    std::function<bool()> refuseConnection;

    int requests() const {
        std::lock_guard lock(m_mutex);
        return static_cast<int>(m_requestTexts.size());
    }
    std::vector<std::string> requestTexts() const {
        std::lock_guard lock(m_mutex);
        return m_requestTexts;
    }
    std::vector<std::string> requestUrlTypes() const {
        std::lock_guard lock(m_mutex);
        return m_requestUrlTypes;
    }
    int connectionAttempts() const { return m_connectionAttempts.load(); }

    std::shared_ptr<NEBDbConnection> connectToDatabase() override {
        ++m_connectionAttempts;
        if (refuseConnection && refuseConnection()) return nullptr;
        return SynchroDB::connectToDatabase();
    }

protected:
    ns::Value synchroJSONQuery(const std::string& sql, const std::string& kind, const std::string& urlType) override {
        if (beforeRequest) beforeRequest(sql, urlType);
        {
            std::lock_guard lock(m_mutex);
            m_requestTexts.push_back(sql);
            m_requestUrlTypes.push_back(urlType);
        }
        return SynchroDB::synchroJSONQuery(sql, kind, urlType);
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_requestTexts;
    std::vector<std::string> m_requestUrlTypes;
    std::atomic<int> m_connectionAttempts{0};
};

// The application's side: allows passes, and records what the hooks were handed.
class TestSynchroDelegate : public SynchroMethodsDelegate {
public:
    std::atomic<bool> enabled{true};
    // Extra work after each fetched statement (on the pass's thread).
    std::function<void(SynchroDB& synchro, SynchroStatus& status, const std::string& statement)> afterGetting;
    // Follow-up statuses after a table was sent; empty: the default (none).
    std::function<SynchroStatusArray(SynchroStatus& status)> followUps;

    std::vector<std::string> executedStatements() const {
        std::lock_guard lock(m_mutex);
        return m_executed;
    }
    // The tables of every finished GET status handed to the finish hook, in order.
    std::vector<std::vector<std::string>> finishedTables() const {
        std::lock_guard lock(m_mutex);
        return m_finished;
    }

    std::optional<bool> shouldBeEnabledSynchroDB(SynchroDB&) override { return enabled.load(); }
    bool synchroDBDoSomethingAfterGettingWithDbConnectionForStatement(SynchroDB& synchro, SynchroStatus& status,
                                                                      NEBDbConnection*,
                                                                      const std::string& statement) override {
        {
            std::lock_guard lock(m_mutex);
            m_executed.push_back(statement);
        }
        if (afterGetting) afterGetting(synchro, status, statement);
        return true;
    }
    bool synchroDBDoSomethingAfterFinishGetting(SynchroDB&, SynchroStatus& status) override {
        std::lock_guard lock(m_mutex);
        m_finished.push_back(status.tablesMutableArray());
        return true;
    }
    std::optional<SynchroStatusArray> synchroDBSynchroStatusSendArrayAfterSendingWithDbConnection(
        SynchroDB&, SynchroStatus& status, NEBDbConnection*) override {
        if (!followUps) return std::nullopt;
        return followUps(status);
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_executed;
    std::vector<std::vector<std::string>> m_finished;
};

// Points the main bundle at a private copy of tests/fixtures/SynchroDBBundle and forgets what the process kept of
// earlier settings; answers the copy's folder.
std::string useSynchroDBBundle();
// Creates the main local database (encrypted with the bundle's key) from the SynchroDBScripts folder.
void createLocalDatabase();
// The development web service on a free port, its central database made from the SynchroDBScripts folder.
std::unique_ptr<devserver::DevServer> startCentral();

// Rows read past the system: each row as the SQL literals of its columns joined by "|" (quote()), so both sides
// are compared value by value, blobs and NULLs included.
std::vector<std::string> localRows(const std::string& table, const std::string& columns, const std::string& where = {});
std::vector<std::string> centralRows(devserver::DevServer& server, const std::string& table, const std::string& columns,
                                     const std::string& where = {});
// A single number read past the system ("SELECT count(*) ..."): -1 on failure.
long long localScalar(const std::string& sql);
long long centralScalar(devserver::DevServer& server, const std::string& sql);
// The first line of the local database's integrity check ("ok" when sound).
std::string localIntegrity();
// Runs SQL on the local database past the system; fails the test when it fails.
void localExecute(const std::string& sql);

// A new client with its values, saved locally through the record layer (its own transaction and log row).
std::shared_ptr<SyncClient> saveClient(const std::string& code, const ns::Value& name, const ns::Value& city = {},
                                       const ns::Value& points = {}, const ns::Value& balance = {},
                                       const ns::Value& photo = {});
std::shared_ptr<SyncClientNote> saveNote(const std::string& code, long long line, const std::string& body);

// The environment of a synchroniser test. SetUp builds everything above; `synchro` is installed as the shared
// synchroniser (so ordinary connections stop it) with `delegate`; `central` serves "url_synchro" and `central2`
// "url_synchro2". A test that wants a manual clock calls useManualClock().
class SynchroTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Installs a manual clock (restored in TearDown) and answers it.
    ns::ManualClock& useManualClock();
    // One pass on the test thread.
    void pass() { synchro->runSynchronizer(); }
    // The next pass that reaches the send phase: a pass owed to the GET cycle (which skips the send phase) first.
    void sendingPass() {
        if (synchro->activeActionBeforeStopping() == SynchroDB::kActionGet) pass();
        pass();
    }
    // Pumps the main run loop until the condition holds (at most 20 seconds of real time).
    static bool pumpUntil(const std::function<bool()>& condition, double seconds = 20.0);
    // The calls of the central synchronisation procedure so far.
    std::vector<devserver::ProcedureCall> synchronizationCalls(devserver::DevServer& server);
    // How often the first central service has been asked to run the procedure of that name.
    int centralCalls(const std::string& name);
    // Rewrites a key of the bundle copy's SynchroSettings "DEFAULT" section, before the synchroniser reads it.
    void setSynchroSetting(const std::string& key, const ns::Value& value);
    // The shipped program's send lists ("SEND" and "SEND2" of resources/SynchroSettings.plist) in place of the
    // fixture's, before the synchroniser reads them: what an end-to-end test of the application sees reach the
    // central database is what the program sends. Only the synchroniser's own tests set lists of their own.
    void useShippedSendLists();
    // Replaces the synchroniser (after a settings change): a new one, installed as the shared instance.
    void recreateSynchro();

    std::string bundle;
    std::shared_ptr<RecordingGlobalsDelegate> session = std::make_shared<RecordingGlobalsDelegate>();
    std::shared_ptr<TestSynchroDelegate> delegate = std::make_shared<TestSynchroDelegate>();
    std::shared_ptr<TestSynchro> synchro;
    std::unique_ptr<devserver::DevServer> central;
    std::unique_ptr<devserver::DevServer> central2;
    std::shared_ptr<ns::ManualClock> clock;
};

}  // namespace synctest
