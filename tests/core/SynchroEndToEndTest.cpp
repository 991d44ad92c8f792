// The road of a change in both directions, against the development web service over real HTTP on 127.0.0.1: records
// saved locally through the record layer reach the central databases of both services, changes made centrally reach
// the local database, and both sides end up holding the same rows; the post-synchronisation notification reaches
// the screens that registered for a module; a new device's initial download is announced and then completed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/Globals.h"
#include "SetupClasses/SetupIpad.h"
#include "Synchro/SynchroMethods.h"
#include "SynchroDBTestSupport.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;
using Strings = std::vector<std::string>;
using namespace synctest;

namespace {

struct Posted {
    std::string module;
    SynchroStatusPtr status;
    bool onMainThread{false};
};

class SynchroEndToEndTest : public SynchroTest {
protected:
    void observe(const char* name) {
        observers.observe(name, Value(), [this, name](const ns::Notification& n) {
            Posted p;
            p.module = name == std::string(SYNC_POST_NOTIF) ? n.object.stringValue() : name;
            p.status = name == std::string(SYNC_POST_NOTIF)
                           ? n.userInfo[SYNC_POST_NOTIF_STATUS_KEY].objectAs<SynchroStatus>()
                           : n.object.objectAs<SynchroStatus>();
            p.onMainThread = ns::isMainThread();
            posted.push_back(p);
        });
    }
    std::vector<Posted> postedFor(const std::string& module) const {
        std::vector<Posted> out;
        for (const Posted& p : posted)
            if (p.module == module) out.push_back(p);
        return out;
    }
    // Both sides hold the same clients and notes (the second service only what the device sent it).
    void expectInStep() {
        EXPECT_EQ(localRows("sync_client", kClientColumns), centralRows(*central, "sync_client", kClientColumns));
        EXPECT_EQ(localRows("sync_client_note", kNoteColumns), centralRows(*central, "sync_client_note", kNoteColumns));
        EXPECT_EQ(localRows("sync_client", kClientColumns, "client_code NOT LIKE 'Z%'"),
                  centralRows(*central2, "sync_client", kClientColumns));
        EXPECT_EQ(localRows("sync_client_note", kNoteColumns, "client_code NOT LIKE 'Z%'"),
                  centralRows(*central2, "sync_client_note", kNoteColumns));
        for (const char* log : {"sync_client_log", "sync_client_note_log"}) {
            EXPECT_EQ(localScalar(std::string("SELECT count(*) FROM ") + log + " WHERE log_transfer <> 1"), 0) << log;
            EXPECT_EQ(localScalar(std::string("SELECT count(*) FROM ") + log + " WHERE log_transfer2 <> 1"), 0) << log;
        }
    }

    ns::ObserverScope observers;
    std::vector<Posted> posted;
};

}  // namespace

TEST_F(SynchroEndToEndTest, ALocalChangeArrivesCentrallyAndACentralChangeArrivesLocally) {
    ns::ManualClock& manual = useManualClock();
    SynchroMethods::enableSyncNotificationModule("log_other");
    SynchroMethods::enableSyncNotificationModule("clients");
    observe(SYNC_POST_NOTIF);

    // Local changes through the record layer: inserts with every kind of value, an update that empties a column,
    // a delete, and notes (the second service receives a note's updates as a delete and an insert).
    std::shared_ptr<SyncClient> ann =
        saveClient("C1", Value("Ann"), Value("Rome"), Value(5), Value(12.5), Value(ns::Data{0x00, 0x27, 0xff}));
    saveClient("C2", Value("Bob's, 'shop' (x'00')"), Value("Pisa"), Value(1), Value(0.75));
    std::shared_ptr<SyncClient> cy = saveClient("C3", Value("Cy"));
    ann->setName(Value());
    ann->setCity(Value("Milan"));
    ann->saveOnConnection(nullptr);
    cy->deleteOnConnection(nullptr);
    saveNote("C1", 1, "first");
    std::shared_ptr<SyncClientNote> note = saveNote("C2", 1, "draft");
    for (const char* body : {"second", "final"}) {
        note->setBody(Value(body));
        note->saveOnConnection(nullptr);
    }
    // Central changes, made by the server itself.
    ASSERT_TRUE(central->executeCentral(
        "INSERT INTO sync_client (client_code, name, city, points, balance) VALUES ('Z1', 'Zoe', 'Oslo', 3, 1.25);"
        "INSERT INTO sync_client_note (client_code, line, body) VALUES ('Z1', 1, 'from the centre')"));

    pass();

    expectInStep();
    EXPECT_EQ(localRows("sync_client", "client_code,name,city", "client_code = 'C1'"), Strings{"'C1'|NULL|'Milan'"});
    EXPECT_EQ(localRows("sync_client", "client_code,name", "client_code = 'Z1'"), Strings{"'Z1'|'Zoe'"});
    EXPECT_EQ(localScalar("SELECT count(*) FROM sync_client WHERE client_code = 'C3'"), 0);
    EXPECT_EQ(centralScalar(*central2, "SELECT count(*) FROM sync_client_note WHERE body = 'final'"), 1);
    // Applied statements write no change-log rows: nothing goes back.
    EXPECT_EQ(localScalar("SELECT count(*) FROM sync_client_log WHERE client_code = 'Z1'"), 0);

    // The progress of each direction.
    EXPECT_EQ(localScalar("SELECT status FROM synchro_status WHERE packet = 'clients' AND tbname = 'clients'"), 1);
    EXPECT_EQ(localScalar("SELECT total_statements FROM synchro_status WHERE packet = 'clients' AND tbname = "
                          "'sync_client'"),
              5);
    EXPECT_EQ(localScalar("SELECT lastid FROM synchro_status WHERE packet = 'clients' AND tbname = 'sync_client'"),
              localScalar("SELECT max(log_id) FROM sync_client_log"));
    EXPECT_EQ(localScalar("SELECT status FROM synchro_status WHERE packet = 'clients2' AND tipos = 'SEND2' AND "
                          "tbname = 'clients2'"),
              1);
    EXPECT_EQ(localScalar("SELECT statements FROM synchro_status WHERE packet = 'log_other' AND tipos = 'GET'"), 2);
    EXPECT_EQ(localScalar("SELECT lastid FROM synchro_status WHERE packet = 'log_other' AND tipos = 'GET'"),
              centralScalar(*central, "SELECT max(log_id) FROM server_log WHERE pda IS NULL"));

    // The packet's procedure ran after its tables, and the GET call carried the session.
    std::vector<devserver::ProcedureCall> calls = central->procedureCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].name, "spc_orvan_loyal_multi");
    EXPECT_EQ(calls[0].argument("iuser"), Value(kUser));
    EXPECT_EQ(calls[0].argument("store"), Value(kStore));
    EXPECT_EQ(calls[0].argument("pda"), Value(kDevice));
    EXPECT_EQ(calls[0].argument("version_orvan"), Value("2.4.1"));
    EXPECT_EQ(calls[1].name, "spc_orvan_synchronization");
    for (const auto& [name, value] : {std::pair<const char*, Value>{"tbname", Value("log_other")},
                                      {"pda", Value(kDevice)},
                                      {"store", Value(kStore)},
                                      {"iuser", Value(kUser)},
                                      {"appname", Value("OrvanSynchroTest")},
                                      {"dbversion", Value("1.0")},
                                      {"maxline", Value(2000)},
                                      {"lastid", Value(0)},
                                      {"log_trace", Value(1)}})
        EXPECT_EQ(calls[1].argument(name), value) << name;
    EXPECT_EQ(calls[1].argument("lastdate"), Value("1900-01-01 00:00:00"));
    EXPECT_EQ(central2->procedureCalls().size(), 0u);  // the second service's packet names no procedure

    // The screens that registered hear of it on the main queue, with the tables the statements wrote.
    ASSERT_TRUE(pumpUntil([&] { return !postedFor("log_other").empty() && postedFor("clients").size() >= 3; }));
    std::vector<Posted> get = postedFor("log_other");
    ASSERT_EQ(get.size(), 1u);
    EXPECT_TRUE(get[0].onMainThread);
    EXPECT_EQ(get[0].status->tipos(), Value("GET"));
    EXPECT_EQ(get[0].status->tablesMutableArray(), (Strings{"sync_client", "sync_client_note"}));
    EXPECT_TRUE(SynchroMethods::shouldRefreshSyncNotificationModule(
        "log_other", std::string("sync_client"),
        ns::Notification{SYNC_POST_NOTIF, Value("log_other"),
                         Value{{SYNC_POST_NOTIF_STATUS_KEY, Value(get[0].status)}}}));
    Strings sendPosted;
    for (const Posted& p : postedFor("clients")) sendPosted.push_back(p.status->tbname().stringValue());
    EXPECT_EQ(sendPosted, (Strings{"sync_client", "sync_client_note", "spc_orvan_loyal_multi", "clients"}));
    EXPECT_EQ(delegate->finishedTables(), (std::vector<Strings>{{"sync_client", "sync_client_note"}}));

    // A second round: changes on both sides again, and passes at the pace of the timer until all is fetched.
    ann->setPoints(Value(50));
    ann->saveOnConnection(nullptr);
    saveClient("C4", Value("Dee"));
    ASSERT_TRUE(
        central->executeCentral("UPDATE sync_client SET name = 'Zoe O''Hara' WHERE client_code = 'Z1';"
                                "DELETE FROM sync_client_note WHERE client_code = 'Z1'"));
    for (int i = 0; i < 4; ++i) {
        manual.advance(31);
        pass();
    }
    expectInStep();
    EXPECT_EQ(localRows("sync_client", "name,points", "client_code IN ('C1', 'Z1')"),
              (Strings{"NULL|50", "'Zoe O''Hara'|3"}));
}

TEST_F(SynchroEndToEndTest, TheInitialDownloadIsPendingThenCompleted) {
    useManualClock();
    observe(SYNC_PENDING_INITIALIZATION_NOTIF);
    observe(SYNC_COMPLETED_INITIALIZATION_NOTIF);
    ASSERT_TRUE(central->executeCentral(
        "INSERT INTO sync_client (client_code, name, photo) VALUES ('Z1', 'Zoe', X'0102'), ('Z2', 'Zack', NULL);"
        "INSERT INTO sync_client_note (client_code, line, body) VALUES ('Z1', 1, 'it''s here')"));
    SynchroStatus::checkAndInsertLogInitialSynchroStatus();

    // The first pass fetches the download only.
    pass();
    EXPECT_EQ(localRows("sync_client", kClientColumns), centralRows(*central, "sync_client", kClientColumns));
    EXPECT_EQ(localRows("sync_client_note", kNoteColumns), centralRows(*central, "sync_client_note", kNoteColumns));
    std::vector<devserver::ProcedureCall> calls = synchronizationCalls(*central);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].argument("tbname"), Value("log_initial"));
    EXPECT_EQ(localScalar("SELECT count(*) FROM synchro_status WHERE packet = 'log_initial_completed'"), 1);
    EXPECT_FALSE(SetupIpad::isSetupCompletedForKeycode(kDevice, "log_initial"));
    ASSERT_TRUE(pumpUntil([&] { return posted.size() == 1; }));
    EXPECT_EQ(posted[0].module, SYNC_PENDING_INITIALIZATION_NOTIF);
    EXPECT_EQ(posted[0].status->tbname(), Value("log_initial"));

    // The next finds it complete, records it, announces it and goes on with the main packet.
    pass();
    EXPECT_TRUE(SetupIpad::isSetupCompletedForKeycode(kDevice, "log_initial"));
    EXPECT_EQ(localScalar("SELECT count(*) FROM synchro_status WHERE packet = 'log_initial'"), 0);
    calls = synchronizationCalls(*central);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].argument("tbname"), Value("log_other"));
    ASSERT_TRUE(pumpUntil([&] { return posted.size() == 2; }));
    EXPECT_EQ(posted[1].module, SYNC_COMPLETED_INITIALIZATION_NOTIF);
    ASSERT_TRUE(posted[1].status);
    EXPECT_EQ(posted[1].status->packet(), Value("log_initial_completed"));
    EXPECT_EQ(localRows("sync_client", kClientColumns), centralRows(*central, "sync_client", kClientColumns));
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(posted.size(), 2u);  // each at most once
}

// The download comes in pages of two rows after the device's set-up brought its rows. Rows the device changed after
// the first page and has not sent yet (an update, a delete, one whose send is under way, a note of a two-column key)
// are left as the device has them by their pages; a row whose change was sent and the rows left unchanged take
// their page's row. Once sent, both sides hold the same rows.
TEST_F(SynchroEndToEndTest, TheInitialDownloadLeavesAloneTheRowsTheDeviceHasNotSent) {
    ns::ManualClock& manual = useManualClock();
    setSynchroSetting("StatementsLimit", Value{{"SEND", Value(2000)}, {"GET", Value(2)}});
    setSynchroSetting("GET", Value::array({Value(ns::Array()), Value(ns::Array())}));  // the download alone
    recreateSynchro();
    std::string setUp;
    std::string server;
    for (int i = 1; i <= 6; ++i) {
        const std::string n = std::to_string(i);
        setUp += (i > 1 ? ", " : "") + ("('Z" + n + "', 'set-up " + n + "')");
        server += (i > 1 ? ", " : "") + ("('Z" + n + "', 'server " + n + "')");
    }
    localExecute("INSERT INTO sync_client (client_code, name) VALUES " + setUp +
                 "; INSERT INTO sync_client_note (client_code, line, body) VALUES ('Z1', 1, 'set-up'), "
                 "('Z1', 2, 'set-up')");
    ASSERT_TRUE(central->executeCentral("INSERT INTO sync_client (client_code, name) VALUES " + server +
                                        "; INSERT INTO sync_client_note (client_code, line, body) VALUES "
                                        "('Z1', 1, 'server'), ('Z1', 2, 'server')"));
    SynchroStatus::checkAndInsertLogInitialSynchroStatus();
    pass();
    ASSERT_EQ(localRows("sync_client", "client_code,name", "client_code IN ('Z1', 'Z3')"),
              (Strings{"'Z1'|'server 1'", "'Z3'|'set-up 3'"}));

    auto rename = [](const char* code, const char* name) {
        auto client = std::make_shared<SyncClient>();
        client->setClient_code(Value(code));
        client->setName(Value(name));
        client->saveOnConnection(nullptr);
        return client;
    };
    rename("Z3", "mine 3");
    rename("Z4", "mine 4")->deleteOnConnection(nullptr);
    rename("Z5", "mine 5");
    localExecute("UPDATE sync_client_log SET log_transfer = 1, log_transfer2 = 1 WHERE client_code = 'Z5'");
    rename("Z6", "mine 6");
    localExecute("UPDATE sync_client_log SET log_transfer = -1 WHERE client_code = 'Z6'");
    auto note = std::make_shared<SyncClientNote>();
    note->setClient_code(Value("Z1"));
    note->setLine(Value(2));
    note->setBody(Value("mine"));
    note->saveOnConnection(nullptr);

    for (int i = 0; i < 20 && !SetupIpad::isSetupCompletedForKeycode(kDevice, "log_initial"); ++i) pass();
    ASSERT_TRUE(SetupIpad::isSetupCompletedForKeycode(kDevice, "log_initial"));
    const Strings clients{"'Z1'|'server 1'", "'Z2'|'server 2'", "'Z3'|'mine 3'", "'Z5'|'server 5'", "'Z6'|'mine 6'"};
    const Strings notes{"'Z1'|1|'server'", "'Z1'|2|'mine'"};
    EXPECT_EQ(localRows("sync_client", "client_code,name"), clients);
    EXPECT_EQ(localRows("sync_client_note", "client_code,line,body"), notes);

    manual.advance(31);
    sendingPass();
    EXPECT_EQ(localScalar("SELECT count(*) FROM sync_client_log WHERE log_transfer <> 1"), 0);
    EXPECT_EQ(centralRows(*central, "sync_client", "client_code,name"), clients);
    EXPECT_EQ(centralRows(*central, "sync_client_note", "client_code,line,body"), notes);
    EXPECT_EQ(localRows("sync_client", "client_code,name"), clients);
}

// A sent class whose change log this database lacks has nothing to send: its rows come with the download as they
// are, and the download ends.
TEST_F(SynchroEndToEndTest, AChangeLogThatCannotBeReadDoesNotHoldTheDownloadBack) {
    useManualClock();
    localExecute("ALTER TABLE sync_client_note_log RENAME TO sync_client_note_log_away");
    ASSERT_TRUE(central->executeCentral(
        "INSERT INTO sync_client_note (client_code, line, body) VALUES ('Z1', 1, 'server'), ('Z1', 2, 'server')"));
    SynchroStatus::checkAndInsertLogInitialSynchroStatus();
    for (int i = 0; i < 5 && !SetupIpad::isSetupCompletedForKeycode(kDevice, "log_initial"); ++i) pass();
    EXPECT_TRUE(SetupIpad::isSetupCompletedForKeycode(kDevice, "log_initial"));
    EXPECT_EQ(localRows("sync_client_note", kNoteColumns), centralRows(*central, "sync_client_note", kNoteColumns));
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
