// The send phase against the development web service: rows marked sent only after the server applied their packet
// and back to unsent (with their old date) otherwise, the last successful progress kept on failure, a failed
// service stopping its direction for the rest of the phase, the statement limit per packet with the rest read after
// the refresh interval, the second service's delete-and-insert of updates, packets without changes, and the
// application's follow-up statuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GeneralClasses/GlobalFormatters.h"
#include "Synchro/SynchroMethods.h"
#include "SynchroDBTestSupport.h"
#include "ns/Strings.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;
using Strings = std::vector<std::string>;
using namespace synctest;

namespace {

class SynchroSendPhaseTest : public SynchroTest {
protected:
    static std::string now() { return GlobalFormatters::dbDateTimeFormatter()->stringFromDate(ns::Date::now()); }
    // log_transfer and its date of every row of a change-log table, oldest first.
    static Strings transfers(const std::string& table, const std::string& suffix = "") {
        return localRows(table, "log_transfer" + suffix + ",log_transfer" + suffix + "_date");
    }
    static std::string status(const std::string& packet, const std::string& tbname, const std::string& tipos = "SEND") {
        Strings rows = localRows("synchro_status", "status,total_statements,lastid,error_text",
                                 "packet = '" + packet + "' AND tbname = '" + tbname + "' AND tipos = '" + tipos + "'");
        return rows.empty() ? "<none>" : rows[0];
    }
};

}  // namespace

// The transfer column of a log table ordered by log_id; rows use quote(), so dates read 'yyyy-MM-dd HH:mm:ss'.
TEST_F(SynchroSendPhaseTest, RowsAreMarkedSentOnlyAfterTheServerAppliedThem) {
    ns::ManualClock& manual = useManualClock();
    saveClient("C1", Value("Ann"));
    const std::string firstReading = now();
    pass();
    EXPECT_EQ(transfers("sync_client_log"), Strings{"1|'" + firstReading + "'"});
    EXPECT_EQ(status("clients", "clients"), "1|1|0|''");
    EXPECT_EQ(status("clients", "sync_client"), "1|1|1|NULL");
    EXPECT_EQ(status("clients", "sync_client_note"), "1|0|0|NULL");  // no rows: stored with lastid 0 and no date
    EXPECT_EQ(localScalar("SELECT count(*) FROM synchro_status WHERE tbname = 'sync_client_note' AND lastdate IS NULL"),
              2);  // SEND and SEND2
    EXPECT_EQ(centralCalls("spc_orvan_loyal_multi"), 1);

    // The server refuses the packet (a table it lacks): every row of the packet goes back to 0 with its old date,
    // the statuses keep the last successful progress, and the packet's procedure is not run.
    saveClient("C2", Value("Bob"));
    saveNote("C1", 1, "note");
    ASSERT_TRUE(central->executeCentral("ALTER TABLE sync_client_note RENAME TO sync_client_note_away"));
    manual.advance(31);
    pass();  // the first pass ends the GET cycle (its refresh packet); the second sends
    pass();
    EXPECT_EQ(transfers("sync_client_log"), (Strings{"1|'" + firstReading + "'", "0|NULL"}));
    EXPECT_EQ(transfers("sync_client_note_log"), Strings{"0|NULL"});
    EXPECT_EQ(transfers("sync_client_log", "2"), (Strings{"1|'" + firstReading + "'", "1|'" + now() + "'"}));
    EXPECT_TRUE(ns::hasPrefix(status("clients", "clients"), "-1|1|0|'")) << status("clients", "clients");
    EXPECT_TRUE(ns::contains(status("clients", "clients"), "sync_client_note")) << status("clients", "clients");
    EXPECT_EQ(status("clients", "sync_client"), "-1|1|1|NULL");
    EXPECT_EQ(centralScalar(*central, "SELECT count(*) FROM sync_client"), 1);  // the whole request was rolled back
    EXPECT_EQ(centralCalls("spc_orvan_loyal_multi"), 1);

    // Once the server has the table again, the next reading sends both rows.
    ASSERT_TRUE(central->executeCentral("ALTER TABLE sync_client_note_away RENAME TO sync_client_note"));
    manual.advance(31);
    const std::string thirdReading = now();
    pass();
    pass();
    EXPECT_EQ(transfers("sync_client_log"), (Strings{"1|'" + firstReading + "'", "1|'" + thirdReading + "'"}));
    EXPECT_EQ(transfers("sync_client_note_log"), Strings{"1|'" + thirdReading + "'"});
    EXPECT_EQ(status("clients", "sync_client"), "1|1|2|NULL");
    EXPECT_EQ(localRows("sync_client", kClientColumns), centralRows(*central, "sync_client", kClientColumns));
    EXPECT_EQ(localRows("sync_client_note", kNoteColumns), centralRows(*central, "sync_client_note", kNoteColumns));
    EXPECT_EQ(centralCalls("spc_orvan_loyal_multi"), 2);
}

TEST_F(SynchroSendPhaseTest, AFailedServiceStopsItsDirectionForTheRestOfThePhase) {
    setSynchroSetting("SEND", Value{{"clients", Value::array({Value("SyncClient")})},
                                    {"notes", Value::array({Value("SyncClientNote")})},
                                    {"PacketOrder", Value::array({Value("clients"), Value("notes")})}});
    recreateSynchro();
    saveClient("C1", Value("Ann"));
    saveNote("C1", 1, "note");
    central->setFault({devserver::FaultMode::Refuse, 0, 0, devserver::FaultScope::Any});
    pass();
    central->clearFault();

    // One request to the failed service, none for the next packet; the second service got its own packet.
    EXPECT_EQ(synchro->requestUrlTypes(), (Strings{"url_synchro", "url_synchro2"}));
    EXPECT_EQ(localRows("sync_client_log", "log_transfer,log_transfer2"), Strings{"0|1"});
    EXPECT_EQ(localRows("sync_client_note_log", "log_transfer,log_transfer2"), Strings{"0|1"});
    EXPECT_TRUE(ns::hasPrefix(status("clients", "clients"), "-100|")) << status("clients", "clients");
    EXPECT_EQ(status("notes", "notes"), "-100|0|0|NULL");
    EXPECT_EQ(status("notes", "sync_client_note"), "-100|0|0|NULL");
}

TEST_F(SynchroSendPhaseTest, TheLimitTakesTheOldestRowsAndTheRestAfterTheRefreshInterval) {
    ns::ManualClock& manual = useManualClock();
    setSynchroSetting("StatementsLimit", Value{{"SEND", Value(5)}, {"GET", Value(2000)}});
    recreateSynchro();
    for (int i = 1; i <= 4; ++i) {
        saveClient("C" + std::to_string(i), Value("client"));
        saveNote("C1", i, "note");
    }
    pass();
    EXPECT_EQ(localRows("sync_client_log", "log_transfer"), (Strings{"1", "1", "1", "1"}));
    EXPECT_EQ(localRows("sync_client_note_log", "log_transfer"), (Strings{"1", "0", "0", "0"}));
    EXPECT_EQ(status("clients", "clients"), "1|5|0|''");

    // Nothing is read again before the refresh interval, then the rest.
    const int requests = synchro->requests();
    manual.advance(20);
    pass();
    EXPECT_EQ(synchro->requests(), requests);
    manual.advance(11);
    pass();
    EXPECT_EQ(localRows("sync_client_note_log", "log_transfer"), (Strings{"1", "1", "1", "1"}));
    EXPECT_EQ(localRows("sync_client_note", kNoteColumns), centralRows(*central, "sync_client_note", kNoteColumns));
}

TEST_F(SynchroSendPhaseTest, TheSecondServiceReceivesTheNewestUpdateAsADeleteAndAnInsert) {
    std::shared_ptr<SyncClientNote> note = saveNote("C1", 1, "v0");
    for (const char* body : {"v1", "v2", "v3"}) {
        note->setBody(Value(body));
        note->saveOnConnection(nullptr);
    }
    pass();
    Strings texts = synchro->requestTexts();
    Strings urlTypes = synchro->requestUrlTypes();
    ASSERT_EQ(urlTypes.back(), "url_synchro2");
    EXPECT_EQ(texts.back(),
              "IF NOT EXISTS (select 1 from sync_client_note where client_code = N'C1' and line = N'1')\n INSERT INTO "
              "sync_client_note (body, client_code, line) VALUES (N'v0', N'C1', 1);\n"
              "DELETE FROM sync_client_note WHERE client_code = N'C1' AND line = 1;\n"
              "IF NOT EXISTS (select 1 from sync_client_note where client_code = N'C1' and line = N'1')\n INSERT INTO "
              "sync_client_note (body, client_code, line) VALUES (N'v3', N'C1', 1);\n\n");
    // The older updates were marked sent without being sent; the first service got every row as it is.
    EXPECT_EQ(localRows("sync_client_note_log", "log_action,log_transfer,log_transfer2"),
              (Strings{"'INSERT'|1|1", "'UPDATE'|1|1", "'UPDATE'|1|1", "'UPDATE'|1|1"}));
    EXPECT_EQ(ns::componentsSeparatedBy(texts.front(), "UPDATE sync_client_note").size(), 4u);
    EXPECT_EQ(centralRows(*central2, "sync_client_note", kNoteColumns), localRows("sync_client_note", kNoteColumns));
    EXPECT_EQ(centralRows(*central, "sync_client_note", kNoteColumns), localRows("sync_client_note", kNoteColumns));
}

TEST_F(SynchroSendPhaseTest, APacketWithoutChangesSendsNothingNotEvenItsProcedure) {
    pass();
    EXPECT_EQ(synchro->requests(), 0);
    EXPECT_EQ(centralCalls("spc_orvan_loyal_multi"), 0);
    EXPECT_EQ(status("clients", "clients"), "1|0|0|NULL");
    EXPECT_EQ(status("clients", "sync_client"), "1|0|0|NULL");
    EXPECT_EQ(status("clients", "spc_orvan_loyal_multi"), "<none>");
    EXPECT_EQ(status("clients2", "clients2", "SEND2"), "1|0|0|NULL");
}

TEST_F(SynchroSendPhaseTest, FollowUpStatusesOfTheApplicationAreSentAfterTheirTable) {
    delegate->followUps = [](SynchroStatus& sent) {
        SynchroStatusArray more;
        if (sent.tbname() == Value("sync_client") && sent.tipos() == Value(SYNC_ACTION_SEND)) {
            SynchroStatusPtr followUp = SynchroStatus::synchroStatusForPacket(SyncPostSendPACKET, "Balance", "SEND");
            followUp->setProcedureTransfer(std::string("exec dbo.spc_orvan_calc_item_balance @pda = N'PDA-T1'"));
            more.push_back(followUp);
        }
        return more;
    };
    saveClient("C1", Value("Ann"));
    saveNote("C1", 1, "note");
    pass();
    std::vector<devserver::ProcedureCall> calls = central->procedureCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].name, "spc_orvan_loyal_multi");
    EXPECT_EQ(calls[1].name, "spc_orvan_calc_item_balance");
    EXPECT_EQ(calls[1].argument("pda"), Value(kDevice));
    EXPECT_EQ(status(SyncPostSendPACKET, "Balance"), "1|0|0|''");
    EXPECT_TRUE(synchro->sendPhaseState().queuedPackets == 0);
}

TEST_F(SynchroSendPhaseTest, ARowWithoutAJsonFormIsReportedAndTheOthersAreSent) {
    // Older data: a change-log row whose text is not UTF-8 (the record layer refuses such text now).
    ns::ManualClock& manual = useManualClock();
    saveClient("C1", Value("Ann"));
    saveClient("C2", Value("Bob"));
    saveNote("C1", 1, "note");
    saveClient("C3", Value("Cleo"));
    localExecute("UPDATE sync_client_log SET name = CAST(X'426FF6' AS TEXT) WHERE client_code = 'C2'");
    const std::string badId = localRows("sync_client_log", "log_id", "client_code = 'C2'").at(0);
    pass();

    // The rest of the packet reached the server and is marked sent; the row stays unsent and is reported with its
    // table and log id, in both directions.
    EXPECT_EQ(centralRows(*central, "sync_client", "client_code"), (Strings{"'C1'", "'C3'"}));
    EXPECT_EQ(centralRows(*central, "sync_client_note", kNoteColumns), localRows("sync_client_note", kNoteColumns));
    EXPECT_EQ(centralRows(*central2, "sync_client", "client_code"), (Strings{"'C1'", "'C3'"}));
    EXPECT_EQ(localRows("sync_client_log", "client_code,log_transfer,log_transfer2"),
              (Strings{"'C1'|1|1", "'C2'|0|0", "'C3'|1|1"}));
    EXPECT_EQ(localRows("sync_client_note_log", "log_transfer,log_transfer2"), Strings{"1|1"});
    const std::string report =
        "'Rows of table <<sync_client_log>> not sent, their text is not valid UTF-8: log_id " + badId + "'";
    EXPECT_EQ(localRows("synchro_status", "status,error_text", "packet = 'clients' AND tbname = 'sync_client'"),
              Strings{"1|" + report});
    EXPECT_EQ(localRows("synchro_status", "status,error_text", "packet = 'clients2' AND tbname = 'sync_client'"),
              Strings{"1|" + report});
    EXPECT_EQ(centralCalls("spc_orvan_loyal_multi"), 1);

    // Later readings send what comes after it and keep reporting it.
    saveClient("C4", Value("Dan"));
    manual.advance(31);
    pass();
    pass();
    EXPECT_EQ(centralRows(*central, "sync_client", "client_code"), (Strings{"'C1'", "'C3'", "'C4'"}));
    EXPECT_EQ(localRows("sync_client_log", "log_transfer"), (Strings{"1", "0", "1", "1"}));
    EXPECT_EQ(localRows("synchro_status", "error_text", "packet = 'clients' AND tbname = 'sync_client'"),
              Strings{report});
}

TEST_F(SynchroSendPhaseTest, ABackslashBeforeALineBreakArrivesAsTyped) {
    // The service reads a backslash before a line break inside a literal as a line continuation, as the server does.
    saveClient("K\\\n1", Value("a\\\nb"), Value("c\\\r\nd\\\re\\"));
    std::shared_ptr<SyncClient> client = saveClient("K2", Value("x"));
    client->setName(Value("\\\n"));
    client->saveOnConnection(nullptr);
    pass();
    EXPECT_EQ(localRows("sync_client_log", "log_transfer,log_transfer2"), (Strings{"1|1", "1|1", "1|1"}));
    EXPECT_EQ(centralRows(*central, "sync_client", kClientColumns), localRows("sync_client", kClientColumns));
    EXPECT_EQ(centralRows(*central2, "sync_client", kClientColumns), localRows("sync_client", kClientColumns));
    EXPECT_EQ(centralRows(*central, "sync_client", "name", "client_code = 'K2'"), Strings{"'\\\n'"});
}

TEST_F(SynchroSendPhaseTest, AnUpdateSentAsADeleteAndAnInsertIsHeldBackWhole) {
    // The second service gets an update as a delete and an insert of the record as it is now; when the record
    // holds text without a JSON form (older data), the delete must not go alone.
    ns::ManualClock& manual = useManualClock();
    std::shared_ptr<SyncClientNote> note = saveNote("C1", 1, "v0");
    pass();
    note->setBody(Value("v1"));
    note->saveOnConnection(nullptr);
    saveNote("C1", 2, "other");
    localExecute("UPDATE sync_client_note SET body = CAST(X'76FF' AS TEXT) WHERE line = 1");
    manual.advance(31);
    pass();
    pass();
    EXPECT_EQ(centralRows(*central2, "sync_client_note", "line,body"), (Strings{"1|'v0'", "2|'other'"}));
    EXPECT_EQ(centralRows(*central, "sync_client_note", "line,body"), (Strings{"1|'v1'", "2|'other'"}));
    EXPECT_EQ(localRows("sync_client_note_log", "log_action,log_transfer,log_transfer2"),
              (Strings{"'INSERT'|1|1", "'UPDATE'|1|0", "'INSERT'|1|1"}));
    const std::string updateId = localRows("sync_client_note_log", "log_id", "log_action = 'UPDATE'").at(0);
    EXPECT_EQ(localRows("synchro_status", "status,error_text",
                        "packet = 'clients2' AND tbname = 'sync_client_note' AND tipos = 'SEND2'"),
              Strings{"1|'Rows of table <<sync_client_note_log>> not sent, their text is not valid UTF-8: log_id " +
                      updateId + "'"});
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
