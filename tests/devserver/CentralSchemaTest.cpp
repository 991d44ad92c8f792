/*
 * Checks how the server builds its central database from version lists when it starts. Versions
 * are ordered numerically, each list is applied once and recorded in server_version, and lines
 * meant for another company are skipped. The fixture tests look at the database of an already
 * started server, while the DevServerStart tests build their own server on a temporary folder,
 * because they need a start that fails. A failed start returns 0 and fills the error; a successful
 * one returns a positive number.
 */
#include <string>

#include "DevServerTestSupport.h"
#include "VersionScripts.h"

namespace {
namespace ORVAN_TEST_FILE {

using devserver::DevServer;
using devserver::DevServerOptions;
using devserver::VersionScripts;
using devtest::DevServerTest;

namespace {

// Compared as text, 3.10 would come before 3.9 and 1.10 before 1.2, so lists would be applied in
// the wrong order.
TEST(VersionScriptsOrder, ComparesPartByPartAsNumbers) {
    const struct {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {{"3.9", "3.10", -1}, {"1.2", "1.10", -1}, {"3.6", "3.6", 0}, {"3.6.1", "3.6", 1}, {"10.0", "9.9", 1}};
    for (const auto& c : cases) {
        const int r = VersionScripts::compareVersions(c.a, c.b);
        // Reduces the result to -1, 0 or 1, so only its sign matters and not its size.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " " << c.b;
    }
    EXPECT_EQ(VersionScripts::versions(devtest::scriptsFolder()), (std::vector<std::string>{"1.0", "1.2", "1.10"}));
}

TEST_F(DevServerTest, VersionListsApplyInOrderOnceWithTheirChecks) {
    // 1.2 inserts both rows (the OTHERCO line is skipped), 1.10 then appends to both.
    EXPECT_EQ(central("SELECT agenda_id, descr FROM agenda ORDER BY agenda_id"),
              (ns::Array{ns::Value{{"agenda_id", ns::Value(1)}, {"descr", ns::Value("v1.2+1.10")}},
                         ns::Value{{"agenda_id", ns::Value(2)}, {"descr", ns::Value("all+1.10")}}}));
    const ns::Array columns = central("PRAGMA table_info(customer)");
    ASSERT_FALSE(columns.empty());
    EXPECT_EQ(columns.back()["name"], ns::Value("email"));
    // Ordering by rowid shows the sequence in which the versions were recorded, which sorting by
    // the version text would hide.
    EXPECT_EQ(central("SELECT version FROM server_version ORDER BY rowid"),
              (ns::Array{ns::Value{{"version", ns::Value("1.0")}}, ns::Value{{"version", ns::Value("1.2")}},
                         ns::Value{{"version", ns::Value("1.10")}}}));
    // Data of the version lists is not in the change log, and a second start applies nothing again.
    EXPECT_TRUE(central("SELECT * FROM server_log").empty());
    server->stop();
    startServer();
    EXPECT_EQ(central("SELECT count(*) AS n FROM agenda"), (ns::Array{ns::Value{{"n", ns::Value(2)}}}));
}

// The list is exact: a trigger on another table, such as server_version, would add a row and fail
// the comparison.
TEST_F(DevServerTest, OnlyDataTablesHaveChangeLogTriggers) {
    EXPECT_EQ(central("SELECT tbl_name AS t, count(*) AS n FROM sqlite_master WHERE type = 'trigger' "
                      "GROUP BY tbl_name ORDER BY tbl_name"),
              (ns::Array{ns::Value{{"n", ns::Value(3)}, {"t", ns::Value("agenda")}},
                         ns::Value{{"n", ns::Value(3)}, {"t", ns::Value("customer")}},
                         ns::Value{{"n", ns::Value(3)}, {"t", ns::Value("document_line")}},
                         ns::Value{{"n", ns::Value(3)}, {"t", ns::Value("item")}},
                         ns::Value{{"n", ns::Value(3)}, {"t", ns::Value("note")}}}));
}

TEST(DevServerStart, FailingLineStopsTheStartAndRollsBackItsVersion) {
    const std::string folder = testsupport::tempDir();
    DevServerOptions options;
    options.databasePath = ns::appendingPathComponent(folder, "central.sqlite");
    options.scriptsDirectory = devtest::scriptsFolder();
    options.hmacKey = devtest::kHmacKey;
    options.company = "OTHERCO";  // runs the line of version 1.2 that names a missing table
    {
        // The block destroys the failed server before the second one opens the same database file.
        DevServer server(options);
        ns::Error error;
        EXPECT_EQ(server.start(0, &error), 0);
        EXPECT_EQ(error.localizedDescription(),
                  "Version 1.2, SCRIPT line 4: Only for the other company: no such table: other_company_table");
    }
    options.company = devtest::kCompany;
    DevServer server(options);
    ns::Error error;
    ASSERT_GT(server.start(0, &error), 0) << error.localizedDescription();
    // Two rows are what an ordinary first start gives, so the failed attempt left no agenda rows
    // behind to add to the count or collide with the repeated inserts.
    EXPECT_EQ(server.queryCentral("SELECT count(*) AS n FROM agenda")->at(0)["n"], ns::Value(2));
}

TEST(DevServerStart, LineOfAnUnknownTypeFails) {
    const std::string folder = testsupport::tempDir();
    const std::string scripts = ns::appendingPathComponent(folder, "scripts");
    // The file name supplies the version in the error text, and the statement is valid SQL, so
    // only the type VIEW can stop the start. Lines are counted from 1.
    testsupport::writePlist(ns::appendingPathComponent(scripts, "2.0.plist"),
                            ns::Value{{"SCRIPT", ns::Value::array({ns::Value{{"type", ns::Value("VIEW")},
                                                                             {"message", ns::Value("a view")},
                                                                             {"statement", ns::Value("SELECT 1")}}})}});
    DevServerOptions options;
    options.databasePath = ns::appendingPathComponent(folder, "central.sqlite");
    options.scriptsDirectory = scripts;
    options.hmacKey = devtest::kHmacKey;
    DevServer server(options);
    ns::Error error;
    EXPECT_EQ(server.start(0, &error), 0);
    EXPECT_EQ(error.localizedDescription(),
              "Version 2.0, SCRIPT line 1: a view Not A proper Type (Table | Alter | Statement)");
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
