// The second store's demo to-dos and shifts: its devices get both users' to-dos (open and completed, one of a
// category no longer active) with the categories, and both users' shifts (an accepted series, a series waiting for
// acceptance, a locked shift, a day off) with theirs, and the first data of another store holds none of them; notes
// with quotes and a semicolon travel as written; the service moves the days around the day it starts as changes the
// devices fetch, and a central database of an earlier run without them gets them then.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ChangeLog.h"
#include "DemoDatabaseTest.h"
#include "DemoShifts.h"
#include "DemoToDos.h"
#include "DevServer.h"

namespace {
namespace ORVAN_TEST_FILE {

using devserver::DemoShifts;
using devserver::DemoToDos;

class DemoToDoShiftsTest : public demotest::DemoDatabaseTest {
protected:
    // The statements of a module's first data for the store that fill a table and hold the text.
    std::vector<std::string> statementsOf(const std::string& module, const std::string& store, const std::string& table,
                                          const std::string& holding = "") {
        std::vector<std::string> out;
        for (const std::string& s : initialization(module, store))
            if (s.find("INTO " + table + " ") != std::string::npos && s.find(holding) != std::string::npos)
                out.push_back(s);
        return out;
    }
    std::string firstToDo() { return text("SELECT eventdate FROM todo_tran WHERE map = 7101 AND pda = 'TAB-ST02'"); }
    std::string shift(int key) {
        return text("SELECT fdategmt || ' ' || tdategmt FROM attendance_shift WHERE pda = 'TAB-ST02' AND codeid = " +
                    std::to_string(key));
    }
};

TEST_F(DemoToDoShiftsTest, TheSecondStoresDevicesGetBothUsersToDosAndTheirCategories) {
    EXPECT_EQ(statementsOf("log_agenda", "ST02", "todo_tran", DemoToDos::kDevice).size(), 6u);
    EXPECT_TRUE(statementsOf("log_agenda", "ST01", "todo_tran").empty());
    EXPECT_EQ(statementsOf("log_agenda", "ST01", "todo_categ").size(), 4u) << "the categories hold in every store";
    EXPECT_EQ(statementsOf("log_agenda", "ST02", "todo_categ_lang_descr").size(), 8u);

    std::set<std::string> users;
    for (const auto& row : database->query("SELECT DISTINCT iuser FROM todo_tran").rows)
        users.insert(row.at(0).stringValue());
    EXPECT_EQ(users, (std::set<std::string>{"eleni", "nikos"}));
    const struct {
        const char* what;
        const char* sql;
        long long expected;
    } cases[] = {
        {"open", "SELECT count(*) FROM todo_tran WHERE completed = 0 AND canceled = 0", 4},
        {"completed", "SELECT count(*) FROM todo_tran WHERE completed = 1 AND canceled = 0", 2},
        {"of the inactive category",
         "SELECT count(*) FROM todo_tran JOIN todo_categ ON todo_categ.code = todo_tran.todo_categ WHERE "
         "todo_categ.active = 0",
         1},
        {"of an unknown category or club",
         "SELECT count(*) FROM todo_tran WHERE todo_categ NOT IN (SELECT code FROM todo_categ) OR club NOT IN "
         "(SELECT code FROM club)",
         0},
        {"of a user outside the store",
         "SELECT count(*) FROM todo_tran WHERE NOT EXISTS (SELECT 1 FROM userstore WHERE userstore.iuser = "
         "todo_tran.iuser AND userstore.store = todo_tran.store)",
         0},
        {"without notes or a due date", "SELECT count(*) FROM todo_tran WHERE notes IS NULL OR eventdate IS NULL", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(count(c.sql), c.expected) << c.what;
    // The note with a quote and a semicolon, as written and as the devices' statement carries it.
    EXPECT_EQ(text("SELECT notes FROM todo_tran WHERE map = 7101"),
              "Call Maria about the \"Navy\" coat; she's a size 38");
    EXPECT_EQ(statementsOf("log_agenda", "ST02", "todo_tran", "'Call Maria about the \"Navy\" coat; she''s a size 38'")
                  .size(),
              1u);
}

TEST_F(DemoToDoShiftsTest, TheSecondStoresDevicesGetTheUsersShiftsAndTheirCategories) {
    EXPECT_EQ(statementsOf("log_other", "ST02", "attendance_shift", DemoShifts::kDevice).size(), 9u);
    EXPECT_TRUE(statementsOf("log_other", "ST01", "attendance_shift").empty());
    EXPECT_EQ(statementsOf("log_other", "ST02", "attendance_shift_category").size(), 4u);
    EXPECT_EQ(statementsOf("log_other", "ST02", "attendance_shift_category_lang_descr").size(), 8u);

    const struct {
        const char* what;
        const char* sql;
        long long expected;
    } cases[] = {
        {"the accepted series",
         "SELECT count(*) FROM attendance_shift WHERE repeater_map = 7201 AND approvalstatus = 1", 3},
        {"the waiting series", "SELECT count(*) FROM attendance_shift WHERE repeater_map = 7211 AND approvalstatus = 0",
         3},
        {"series of one user and category each",
         "SELECT count(*) FROM (SELECT repeater_map FROM attendance_shift WHERE repeater_map IS NOT NULL GROUP BY "
         "repeater_map HAVING count(DISTINCT iuser) > 1 OR count(DISTINCT category) > 1)",
         0},
        {"locked by the manager",
         "SELECT count(*) FROM attendance_shift WHERE approvalstatus = 2 AND approvaluser = 'mark'", 1},
        {"a whole day",
         "SELECT count(*) FROM attendance_shift WHERE allday = 1 AND time(fdategmt) = '00:00:00' AND time(tdategmt) "
         "= '23:59:59'",
         1},
        {"of an unknown category",
         "SELECT count(*) FROM attendance_shift WHERE category NOT IN (SELECT codeid FROM attendance_shift_category)",
         0},
        {"ending before they start", "SELECT count(*) FROM attendance_shift WHERE tdategmt <= fdategmt", 0},
        {"cancelled", "SELECT count(*) FROM attendance_shift WHERE iscancelrow <> 0", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(count(c.sql), c.expected) << c.what;
    EXPECT_EQ(count("SELECT count(*) FROM attendance_shift_category WHERE codeid = 0"), 1) << "the working category";
    EXPECT_EQ(statementsOf("log_other", "ST02", "attendance_shift",
                           "'Covers Maria''s shift; the keys are at the \"front\" desk'")
                  .size(),
              1u);
}

TEST_F(DemoToDoShiftsTest, TheDaysMoveAroundTheDayGivenKeepingDistancesAndTimesAsChangesToFetch) {
    devserver::ChangeLog::createTriggers(*database);
    ASSERT_EQ(DemoToDos::anchorDay(*database), "2026-01-05");
    ASSERT_EQ(DemoShifts::anchorDay(*database), "2026-01-05");
    ASSERT_EQ(firstToDo(), "2026-01-05 11:00:00");
    const struct {
        const char* day;
        const char* toDo;    // the first to-do's due date afterwards
        const char* first;   // the first shift afterwards
        const char* dayOff;  // the day off, four days on
        bool changes;
    } cases[] = {
        {"2026-03-10", "2026-03-10 11:00:00", "2026-03-10 09:00:00 2026-03-10 17:00:00",
         "2026-03-14 00:00:00 2026-03-14 23:59:59", true},
        {"2025-12-31", "2025-12-31 11:00:00", "2025-12-31 09:00:00 2025-12-31 17:00:00",
         "2026-01-04 00:00:00 2026-01-04 23:59:59", true},
        // The same day again, and texts that are not days: nothing moves.
        {"2025-12-31", "2025-12-31 11:00:00", "2025-12-31 09:00:00 2025-12-31 17:00:00",
         "2026-01-04 00:00:00 2026-01-04 23:59:59", false},
        {"2026-02-30", "2025-12-31 11:00:00", "2025-12-31 09:00:00 2025-12-31 17:00:00",
         "2026-01-04 00:00:00 2026-01-04 23:59:59", false},
        {"2026-03-1'", "2025-12-31 11:00:00", "2025-12-31 09:00:00 2025-12-31 17:00:00",
         "2026-01-04 00:00:00 2026-01-04 23:59:59", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day);
        const long long logged = count("SELECT count(*) FROM server_log");
        DemoToDos::placeAround(*database, c.day);
        DemoShifts::placeAround(*database, c.day);
        EXPECT_EQ(firstToDo(), c.toDo);
        EXPECT_EQ(shift(7201), c.first);
        EXPECT_EQ(shift(7222), c.dayOff);
        EXPECT_EQ(count("SELECT count(*) FROM server_log") > logged, c.changes);
    }
    EXPECT_GT(count("SELECT count(*) FROM server_log WHERE tbname = 'todo_tran'"), 0);
    EXPECT_GT(count("SELECT count(*) FROM server_log WHERE tbname = 'attendance_shift'"), 0);
}

TEST_F(DemoToDoShiftsTest, ACentralDatabaseOfAnEarlierRunGetsThemAsChanges) {
    // As an earlier run left it: the demo content without to-dos and shifts, nor their modules.
    for (const char* sql : {"DELETE FROM todo_tran", "DELETE FROM todo_categ", "DELETE FROM todo_categ_lang_descr",
                            "DELETE FROM attendance_shift", "DELETE FROM attendance_shift_category",
                            "DELETE FROM attendance_shift_category_lang_descr",
                            "DELETE FROM server_module WHERE tbname LIKE 'todo%' OR tbname LIKE 'attendance_shift%'"})
        database->query(sql);
    devserver::ChangeLog::createTriggers(*database);
    DemoToDos::placeAround(*database, "2026-03-10");
    DemoShifts::placeAround(*database, "2026-03-10");
    EXPECT_EQ(firstToDo(), "2026-03-10 11:00:00");
    EXPECT_EQ(shift(7201), "2026-03-10 09:00:00 2026-03-10 17:00:00");
    // Inserted as changes, so that the devices set up in that run fetch them; and a new device's first data has them.
    EXPECT_EQ(count("SELECT count(*) FROM server_log WHERE tbname = 'todo_tran' AND statement LIKE '%INSERT%'"), 6);
    EXPECT_EQ(count("SELECT count(*) FROM server_log WHERE tbname = 'attendance_shift' AND statement LIKE '%INSERT%'"),
              9);
    EXPECT_EQ(statementsOf("log_agenda", "ST02", "todo_tran", DemoToDos::kDevice).size(), 6u);
    EXPECT_EQ(statementsOf("log_other", "ST02", "attendance_shift", DemoShifts::kDevice).size(), 9u);

    // Without the demo content, nothing is added.
    for (const char* sql : {"DELETE FROM todo_tran", "DELETE FROM attendance_shift", "DELETE FROM store"})
        database->query(sql);
    DemoToDos::placeAround(*database, "2026-03-10");
    DemoShifts::placeAround(*database, "2026-03-10");
    EXPECT_EQ(count("SELECT count(*) FROM todo_tran"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM attendance_shift"), 0);
}

TEST_F(DemoToDoShiftsTest, TheServiceStandsThemAroundTheDayItStarts) {
    devserver::DevServerOptions options;
    options.databasePath = ns::appendingPathComponent(testsupport::tempDir(), "central-todo.sqlite");
    options.scriptsDirectory = ns::appendingPathComponent(
        ns::appendingPathComponent(ORVAN_RESOURCES_DIR, "DatabaseScripts.bundle"), "Orvan_V3");
    options.hmacKey = "demo-test-key";
    devserver::DemoData::Outcome outcome{};
    ASSERT_TRUE(devserver::DemoData::prepareDatabase(options.databasePath, options.scriptsDirectory, "", &outcome));
    devserver::DevServer server(options);
    ns::Error error;
    ASSERT_GT(server.start(0, &error), 0) << error.localizedDescription();
    ns::Error queryError;
    const auto rows = server.queryCentral(
        "SELECT date('now', 'localtime') AS today, (SELECT substr(curdate, 1, 10) FROM todo_tran WHERE map = 7101) AS "
        "todo, (SELECT substr(curdate, 1, 10) FROM attendance_shift WHERE codeid = 7201) AS shift",
        &queryError);
    server.stop();
    ASSERT_TRUE(rows) << queryError.localizedDescription();
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ((*rows)[0]["todo"], (*rows)[0]["today"]);
    EXPECT_EQ((*rows)[0]["shift"], (*rows)[0]["today"]);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
