// The GET phase against the development web service: each call's fetched statements run in one transaction
// together with the progress of its synchro_status row; a statement that fails rolls back the whole call, which is
// fetched again from the same point; and the rhythm of a cycle: pending tables again at the next tick, the refresh
// packet, then the pause.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Synchro/SynchroMethods.h"
#include "SynchroDBTestSupport.h"
#include "ns/Strings.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;
using Strings = std::vector<std::string>;
using namespace synctest;

namespace {

class SynchroGetPhaseTest : public SynchroTest {
protected:
    Strings fetchedTables() {
        Strings tables;
        for (const devserver::ProcedureCall& call : synchronizationCalls(*central))
            tables.push_back(call.argument("tbname").stringValue());
        return tables;
    }
    std::string getStatus(const std::string& fields = "status,statements,lastid") {
        Strings rows = localRows("synchro_status", fields, "packet = 'log_other' AND tipos = 'GET'");
        return rows.empty() ? "<none>" : rows[0];
    }
};

}  // namespace

TEST_F(SynchroGetPhaseTest, FetchedStatementsCommitWithTheirProgress) {
    ASSERT_TRUE(central->executeCentral(
        "INSERT INTO sync_client (client_code, name, photo) VALUES ('Z1', 'Zoe', X'00ff'), ('Z2', 'it''s (id', NULL);"
        "INSERT INTO sync_client_note (client_code, line, body) VALUES ('Z1', 1, '|-|<tb>x</tb>|-|');"
        "UPDATE sync_client SET city = 'Oslo' WHERE client_code = 'Z1';"
        "DELETE FROM sync_client WHERE client_code = 'Z2'"));
    pass();
    EXPECT_EQ(localRows("sync_client", kClientColumns), centralRows(*central, "sync_client", kClientColumns));
    EXPECT_EQ(localRows("sync_client_note", kNoteColumns), centralRows(*central, "sync_client_note", kNoteColumns));
    const long long lastId = centralScalar(*central, "SELECT max(log_id) FROM server_log");
    EXPECT_EQ(getStatus(), "1|5|" + std::to_string(lastId));
    Strings lastDate = localRows("synchro_status", "lastdate", "packet = 'log_other' AND tipos = 'GET'");
    ns::Error error;
    std::optional<ns::Array> insDate =
        central->queryCentral("SELECT quote(ins_date) AS d FROM server_log WHERE log_id = " + std::to_string(lastId));
    ASSERT_TRUE(insDate && lastDate.size() == 1);
    EXPECT_EQ(lastDate[0], (*insDate)[0]["d"].stringValue());

    // The marker block is gone before execution; text values stay as they are; nothing is logged for sending.
    Strings executed = delegate->executedStatements();
    ASSERT_EQ(executed.size(), 5u);
    for (const std::string& statement : executed) EXPECT_FALSE(ns::hasPrefix(statement, "|-|")) << statement;
    EXPECT_TRUE(ns::contains(executed[1], "'it''s (id'")) << executed[1];
    EXPECT_EQ(localScalar("SELECT count(*) FROM sync_client_log"), 0);
    EXPECT_EQ(delegate->finishedTables(), (std::vector<Strings>{{"sync_client", "sync_client_note"}}));
}

TEST_F(SynchroGetPhaseTest, ValuesHoldingTheMarkerTextArriveExactly) {
    // The marker block is taken from where the answer puts it; a value may hold the very same characters.
    ASSERT_TRUE(central->executeCentral(
        "INSERT INTO sync_client (client_code, name, city) VALUES "
        "('Z1', '|-|<tb>sync_client</tb>|-|', 'x|-|<tb>sync_client</tb>|-|y'), ('Z2', '|-|', 'a''|-|b|-|');"
        "INSERT INTO sync_client_note (client_code, line, body) VALUES "
        "('Z1', 1, '''|-|<tb>sync_client_note</tb>|-|')"));
    pass();
    EXPECT_EQ(localRows("sync_client", kClientColumns), centralRows(*central, "sync_client", kClientColumns));
    EXPECT_EQ(localRows("sync_client_note", kNoteColumns), centralRows(*central, "sync_client_note", kNoteColumns));
    EXPECT_EQ(localRows("sync_client", "name,city", "client_code = 'Z1'"),
              Strings{"'|-|<tb>sync_client</tb>|-|'|'x|-|<tb>sync_client</tb>|-|y'"});
    EXPECT_EQ(delegate->finishedTables(), (std::vector<Strings>{{"sync_client", "sync_client_note"}}));
}

TEST_F(SynchroGetPhaseTest, AFailingStatementRollsBackItsWholeCallWhichIsFetchedAgainWhole) {
    ASSERT_TRUE(central->executeCentral(
        "INSERT INTO sync_client (client_code, name) VALUES ('Z1', 'a'), ('Z2', 'b'), ('Z3', 'c'), ('Z4', 'd');"
        "INSERT INTO sync_client_note (client_code, line, body) VALUES ('Z1', 1, 'n')"));
    localExecute("ALTER TABLE sync_client_note RENAME TO sync_client_note_away");
    pass();

    // The fifth statement failed: none of the five stayed, the progress is as before, and the row tells the error.
    EXPECT_EQ(localScalar("SELECT count(*) FROM sync_client"), 0);
    EXPECT_EQ(getStatus("statements,lastid,lastdate"), "0|0|NULL");
    EXPECT_EQ(getStatus("status"), "-1");
    EXPECT_TRUE(ns::hasPrefix(getStatus("error_text"),
                              "'Executing Error for Statement << INSERT OR REPLACE INTO sync_client_note"))
        << getStatus("error_text");
    EXPECT_TRUE(delegate->finishedTables().empty());
    EXPECT_EQ(synchro->getPhaseState().packets[SYNC_GET_PENDING_PACKET], Strings{"log_other"});
    EXPECT_EQ(synchro->activeActionBeforeStopping(), "GET");

    // With the table back, the next pass asks again from the same point and applies the five.
    localExecute("ALTER TABLE sync_client_note_away RENAME TO sync_client_note");
    pass();
    std::vector<devserver::ProcedureCall> calls = synchronizationCalls(*central);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].argument("lastid"), calls[0].argument("lastid"));
    EXPECT_EQ(localRows("sync_client", kClientColumns), centralRows(*central, "sync_client", kClientColumns));
    EXPECT_EQ(localRows("sync_client_note", kNoteColumns), centralRows(*central, "sync_client_note", kNoteColumns));
    const long long lastId = centralScalar(*central, "SELECT max(log_id) FROM server_log");
    EXPECT_EQ(getStatus(), "1|5|" + std::to_string(lastId));
}

TEST_F(SynchroGetPhaseTest, PendingTablesAreFetchedAgainThenTheRefreshPacketThenTheCyclePauses) {
    ns::ManualClock& manual = useManualClock();
    setSynchroSetting("StatementsLimit", Value{{"SEND", Value(2000)}, {"GET", Value(2)}});
    setSynchroSetting("GET",
                      Value::array({Value::array({Value("log_other"), Value("log_agenda")}), Value(ns::Array())}));
    recreateSynchro();
    ASSERT_TRUE(central->addModuleTable("log_agenda", "sync_client_note"));
    ASSERT_TRUE(
        central->executeCentral("INSERT INTO sync_client (client_code) VALUES ('Z1'), ('Z2'), ('Z3'), ('Z4'), ('Z5');"
                                "INSERT INTO sync_client_note (client_code, line) VALUES ('Z1', 1)"));

    // Both tables, then those that still had statements, at every pass, until none is pending; the count then
    // jumps to its end and the (empty) refresh packet closes the cycle.
    for (int i = 0; i < 5; ++i) pass();
    EXPECT_EQ(fetchedTables(),
              (Strings{"log_other", "log_agenda", "log_other", "log_agenda", "log_other", "log_other"}));
    EXPECT_EQ(localScalar("SELECT count(*) FROM sync_client"), 5);
    EXPECT_EQ(synchro->getPhaseState().totalMainPacketGetLoops, 0u);
    EXPECT_TRUE(synchro->getPhaseState().lastRefreshedGettingDate.has_value());

    // Then a pause of the refresh interval before the main packet again.
    manual.advance(29);
    pass();
    EXPECT_EQ(fetchedTables().size(), 6u);
    ASSERT_TRUE(central->executeCentral("UPDATE sync_client SET name = 'again' WHERE client_code = 'Z1'"));
    manual.advance(2);
    pass();
    EXPECT_EQ(fetchedTables().size(), 8u);
    EXPECT_EQ(localRows("sync_client", kClientColumns), centralRows(*central, "sync_client", kClientColumns));
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
