// The demo agenda and the activity reference lists behind it: the second store's devices get both users'
// appointments (a completion pointing back at its start, a cancellation, a call appointment, an outside customer the
// store's customer data leaves out) and two plain activities, one a campaign call; the reference rows name only codes
// that exist; the service moves the days around the day it starts, keeping their distances, as changes the devices
// fetch, and leaves them when they stand there already or the day is not a date.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ChangeLog.h"
#include "DemoAgenda.h"
#include "DemoDatabaseTest.h"
#include "DevServer.h"

namespace {
namespace ORVAN_TEST_FILE {

using devserver::DemoAgenda;

class DemoAgendaTest : public demotest::DemoDatabaseTest {
protected:
    // The statements of a module's first data for the store that name a table and hold the text.
    std::vector<std::string> statementsOf(const std::string& module, const std::string& store, const std::string& table,
                                          const std::string& holding = "") {
        std::vector<std::string> out;
        for (const std::string& s : initialization(module, store))
            if (s.find("INTO " + table + " ") != std::string::npos && s.find(holding) != std::string::npos)
                out.push_back(s);
        return out;
    }
    // "day time" of each demo activity, by key.
    std::vector<std::string> starts() {
        std::vector<std::string> out;
        for (const auto& row : database
                                   ->query("SELECT atid || ' ' || start || ' ' || finish FROM at WHERE pda = ?1 "
                                           "ORDER BY atid",
                                           {ns::Value(DemoAgenda::kDevice)})
                                   .rows)
            out.push_back(row.at(0).stringValue());
        return out;
    }
};

TEST_F(DemoAgendaTest, TheSecondStoresDevicesGetBothUsersAppointmentsAndActivities) {
    EXPECT_EQ(statementsOf("log_agenda", "ST02", "agd", DemoAgenda::kDevice).size(), 6u);
    EXPECT_EQ(statementsOf("log_at", "ST02", "at", DemoAgenda::kDevice).size(), 9u);
    EXPECT_TRUE(statementsOf("log_agenda", "ST01", "agd", DemoAgenda::kDevice).empty());
    EXPECT_TRUE(statementsOf("log_at", "ST01", "at", DemoAgenda::kDevice).empty());

    std::set<std::string> users;
    for (const auto& row : database->query("SELECT DISTINCT iuser FROM agd WHERE pda = 'TAB-ST02'").rows)
        users.insert(row.at(0).stringValue());
    EXPECT_EQ(users, (std::set<std::string>{"eleni", "nikos"}));
    // The one completed entry names its completion, which points back at the start as its second line.
    EXPECT_EQ(count("SELECT count(*) FROM agd JOIN at ON at.atid = agd.finish_atid AND at.pda = agd.finish_pda "
                    "WHERE agd.pda = 'TAB-ST02' AND at.relatid = agd.start_atid AND at.relpda = agd.pda "
                    "AND at.rel_linenum = 2 AND at.activity = "
                    "(SELECT complete_appointment_code FROM activity a JOIN at s ON s.activity = a.code "
                    "WHERE s.atid = agd.start_atid AND s.pda = agd.pda)"),
              1);
    EXPECT_EQ(count("SELECT count(*) FROM agd JOIN at ON at.atid = agd.start_atid AND at.pda = agd.pda "
                    "WHERE agd.pda = 'TAB-ST02' AND at.iscanceled = 1"),
              1);
    // Every entry starts with an appointment; the appointment types in person, by phone and a call to make later.
    EXPECT_EQ(count("SELECT count(DISTINCT activity.type) FROM agd JOIN at ON at.atid = agd.start_atid AND "
                    "at.pda = agd.pda JOIN activity ON activity.code = at.activity "
                    "WHERE agd.pda = 'TAB-ST02' AND activity.type_group = 1"),
              3);
    EXPECT_EQ(count("SELECT count(*) FROM at WHERE pda = 'TAB-ST02' AND campaign = 'SPRING' AND map_campaign IS NOT "
                    "NULL AND contact_way = 1"),
              1);
    // An entry names a customer of the online shop: the store's first customer data does not bring it.
    EXPECT_EQ(statementsOf("log_at", "ST02", "at", DemoAgenda::kOutsideCustomer).size(), 1u);
    EXPECT_TRUE(statementsOf("log_customer", "ST02", "customer", DemoAgenda::kOutsideCustomer).empty());
    EXPECT_EQ(count("SELECT count(*) FROM customer WHERE code = ?1", {ns::Value(DemoAgenda::kOutsideCustomer)}), 1);
    // The note with a quote and a semicolon, as written and as the devices' statement carries it.
    EXPECT_EQ(text("SELECT notes FROM at WHERE atid = 7001 AND pda = 'TAB-ST02'"),
              "Fitting of the spring coats; bring Maria's size 38");
    EXPECT_EQ(statementsOf("log_at", "ST02", "at", "'Fitting of the spring coats; bring Maria''s size 38'").size(), 1u);
}

TEST_F(DemoAgendaTest, ReferenceRowsNameOnlyCodesThatExist) {
    struct Case {
        const char* what;
        const char* orphans;
    };
    const std::vector<Case> cases{
        {"action_per_club actions", "SELECT action FROM action_per_club WHERE action NOT IN (SELECT code FROM action)"},
        {"action_per_club clubs",
         "SELECT club FROM action_per_club WHERE club <> '*' AND club NOT IN (SELECT code FROM club)"},
        {"action_per_activity actions",
         "SELECT action FROM action_per_activity WHERE action NOT IN (SELECT code FROM action)"},
        {"action_per_activity types",
         "SELECT activity FROM action_per_activity WHERE activity <> '*' AND activity NOT IN (SELECT code FROM "
         "activity)"},
        {"action_group_per_action",
         "SELECT action FROM action_group_per_action WHERE action NOT IN (SELECT code FROM action) OR action_group "
         "NOT IN (SELECT code FROM action_group)"},
        {"action_group_per_club",
         "SELECT club FROM action_group_per_club WHERE (club <> '*' AND club NOT IN (SELECT code FROM club)) OR "
         "action_group NOT IN (SELECT code FROM action_group)"},
        {"action_event_per_club",
         "SELECT club FROM action_event_per_club WHERE (club <> '*' AND club NOT IN (SELECT code FROM club)) OR "
         "action_event NOT IN (SELECT code FROM action_event)"},
        {"activity_status types", "SELECT code FROM activity_status WHERE activity NOT IN (SELECT code FROM activity)"},
        {"completion types",
         "SELECT code FROM activity WHERE complete_appointment_code IS NOT NULL AND complete_appointment_code NOT IN "
         "(SELECT code FROM activity)"},
        {"appointments without a completion type",
         "SELECT code FROM activity WHERE type_group = 1 AND complete_appointment_code IS NULL"},
        {"activities' groups and actions",
         "SELECT atid FROM at WHERE (action IS NOT NULL AND action NOT IN (SELECT code FROM action)) OR "
         "(action_group IS NOT NULL AND action_group NOT IN (SELECT code FROM action_group)) OR activity NOT IN "
         "(SELECT code FROM activity)"},
        {"actions, groups and events out of date",
         "SELECT code FROM (SELECT code, fdateactive AS f, tdateactive AS t FROM action UNION ALL SELECT code, "
         "fdateactive, tdateactive FROM action_group UNION ALL SELECT code, fdateactive, tdateactive FROM "
         "action_event) WHERE NOT (ifnull(f, '9') <= '2026-01-01' AND ifnull(t, '') >= '2099-01-01')"},
    };
    for (const Case& c : cases) {
        const auto rows = database->query(c.orphans).rows;
        EXPECT_TRUE(rows.empty()) << c.what << ": " << (rows.empty() ? "" : rows.front().at(0).stringValue());
    }
    // Each club has actions, action groups and events of its own to offer; the first more than the second.
    for (const char* club : {"CL01", "CL02"}) {
        SCOPED_TRACE(club);
        for (const char* table : {"action_per_club", "action_group_per_club", "action_event_per_club"})
            EXPECT_GT(
                count(std::string("SELECT count(*) FROM ") + table + " WHERE club IN (?1, '*')", {ns::Value(club)}), 0)
                << table;
    }
    EXPECT_GT(count("SELECT count(*) FROM action_per_club WHERE club IN ('CL01', '*')"),
              count("SELECT count(*) FROM action_per_club WHERE club IN ('CL02', '*')"));
}

TEST_F(DemoAgendaTest, TheDaysMoveAroundTheDayGivenKeepingDistancesAndTimesAsChangesToFetch) {
    devserver::ChangeLog::createTriggers(*database);
    const std::vector<std::string> written = starts();
    ASSERT_EQ(DemoAgenda::anchorDay(*database), "2026-01-05");
    ASSERT_EQ(written.front(), "7001 2026-01-05 10:00:00 2026-01-05 11:00:00");

    struct Case {
        const char* day;
        const char* anchor;  // where the first entry stands afterwards
        const char* first;   // the first activity afterwards
        const char* completion;
        bool changes;
    };
    const std::vector<Case> cases{
        {"2026-03-10", "2026-03-10", "7001 2026-03-10 10:00:00 2026-03-10 11:00:00",
         "7004 2026-03-09 11:40:00 2026-03-09 11:41:00", true},
        // Across a year back, and the same day again: nothing to change.
        {"2025-12-31", "2025-12-31", "7001 2025-12-31 10:00:00 2025-12-31 11:00:00",
         "7004 2025-12-30 11:40:00 2025-12-30 11:41:00", true},
        {"2025-12-31", "2025-12-31", "7001 2025-12-31 10:00:00 2025-12-31 11:00:00",
         "7004 2025-12-30 11:40:00 2025-12-30 11:41:00", false},
        // Not days: nothing moves.
        {"2026-02-30", "2025-12-31", "7001 2025-12-31 10:00:00 2025-12-31 11:00:00",
         "7004 2025-12-30 11:40:00 2025-12-30 11:41:00", false},
        {"", "2025-12-31", "7001 2025-12-31 10:00:00 2025-12-31 11:00:00",
         "7004 2025-12-30 11:40:00 2025-12-30 11:41:00", false},
        {"10/03/2026", "2025-12-31", "7001 2025-12-31 10:00:00 2025-12-31 11:00:00",
         "7004 2025-12-30 11:40:00 2025-12-30 11:41:00", false},
        {"2026-03-1'", "2025-12-31", "7001 2025-12-31 10:00:00 2025-12-31 11:00:00",
         "7004 2025-12-30 11:40:00 2025-12-30 11:41:00", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        const long long logged = count("SELECT count(*) FROM server_log");
        DemoAgenda::placeAround(*database, c.day);
        EXPECT_EQ(DemoAgenda::anchorDay(*database), c.anchor);
        const std::vector<std::string> now = starts();
        ASSERT_EQ(now.size(), written.size());
        EXPECT_EQ(now[0], c.first);
        EXPECT_EQ(now[3], c.completion);
        EXPECT_EQ(count("SELECT count(*) FROM agd WHERE pda = 'TAB-ST02' AND insdate = ?1 || ' 00:00:00'",
                        {ns::Value(std::string(c.anchor))}),
                  2)
            << "both entries of the first day";
        EXPECT_EQ(count("SELECT count(*) FROM server_log") > logged, c.changes);
    }
    // The entries' and activities' updates are what the devices fetch.
    EXPECT_GT(count("SELECT count(*) FROM server_log WHERE tbname = 'agd'"), 0);
    EXPECT_GT(count("SELECT count(*) FROM server_log WHERE tbname = 'at'"), 0);
}

TEST_F(DemoAgendaTest, TheServiceStandsTheAgendaAroundTheDayItStarts) {
    devserver::DevServerOptions options;
    options.databasePath = ns::appendingPathComponent(testsupport::tempDir(), "central.sqlite");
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
        "SELECT date('now', 'localtime') AS today, substr(curdate, 1, 10) AS anchor FROM at WHERE atid = 7001 AND "
        "pda = 'TAB-ST02'",
        &queryError);
    server.stop();
    ASSERT_TRUE(rows) << queryError.localizedDescription();
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ((*rows)[0]["anchor"], (*rows)[0]["today"]);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
