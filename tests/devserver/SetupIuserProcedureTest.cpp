// The server's refresh of one user's rows (spc_orvan_setup_iuser): the statements a device runs to bring its iuser
// and userstore rows of the user up to date, by the dates the device sends; each statement a device's database
// runs as it stands, whatever the user's texts hold.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CentralDatabase.h"
#include "ProcedureRegistry.h"
#include "ServerProcedures.h"
#include "TestContainer.h"

namespace {
namespace ORVAN_TEST_FILE {

using devserver::CentralDatabase;
using devserver::ProcedureCall;
using devserver::ServerProcedures;
using ns::Value;

namespace {

constexpr const char* kSchema =
    "CREATE TABLE iuser (code VARCHAR(50) NOT NULL, descr VARCHAR(100), password VARCHAR(100), type INTEGER, "
    "dbupddate DATETIME, PRIMARY KEY (code));"
    "CREATE TABLE userstore (iuser VARCHAR(50) NOT NULL, store VARCHAR(50) NOT NULL, fdateactive DATETIME, "
    "tdateactive DATETIME, dbupddate DATETIME, PRIMARY KEY (iuser, store));";

class SetupIuserProcedureTest : public ::testing::Test {
protected:
    void SetUp() override {
        ns::Error error;
        const std::string folder = testsupport::tempDir();
        server = CentralDatabase::open(folder + "/central.sqlite", &error);
        device = CentralDatabase::open(folder + "/device.sqlite", &error);
        ASSERT_TRUE(server && device) << error.domain;
        server->execute(kSchema);
        device->execute(kSchema);
    }

    static ProcedureCall call(const std::string& user, const Value& userDate = {}, const Value& storesDate = {}) {
        ProcedureCall c;
        c.name = ServerProcedures::kSetupIuserProcedure;
        c.arguments.push_back({"iuser", Value(user)});
        c.arguments.push_back({"pda", Value("D1")});
        if (!userDate.isNil()) c.arguments.push_back({"dbupddateuser", userDate});
        if (!storesDate.isNil()) c.arguments.push_back({"dbupddateuserstore", storesDate});
        return c;
    }
    // Runs the procedure and the statements it answers on the device database; answers the statements.
    std::vector<std::string> refresh(const ProcedureCall& c) {
        std::vector<std::string> statements;
        for (const Value& row : ServerProcedures::setupIuser(*server, c)) {
            statements.push_back(row["Statement"].string());
            device->execute(statements.back());
        }
        return statements;
    }
    std::string deviceRows(const std::string& sql) {
        std::string text;
        for (const auto& row : device->query(sql).rows) {
            for (const auto& value : row) text += (value.isNull() ? "NULL" : value.stringValue()) + "|";
            text += "\n";
        }
        return text;
    }

    std::unique_ptr<CentralDatabase> server;
    std::unique_ptr<CentralDatabase> device;
};

TEST_F(SetupIuserProcedureTest, TheUserAndItsAssignmentsAsTheDatesAsk) {
    server->execute(
        "INSERT INTO iuser VALUES ('ANN', 'Ann', 'p''w;--', 1, '2026-01-02 10:00:00.000');"
        "INSERT INTO iuser VALUES ('BOB', 'Bob', 'x', 1, '2026-01-02 10:00:00.000');"
        "INSERT INTO userstore VALUES ('ANN', 'S1', '2026-01-01', '2026-12-31', '2026-01-02 10:00:00.000');"
        "INSERT INTO userstore VALUES ('ANN', '*', '2026-01-01', '2026-12-31', '2026-01-03 10:00:00.000');"
        "INSERT INTO userstore VALUES ('BOB', 'S1', '2026-01-01', '2026-12-31', '2026-01-02 10:00:00.000');");
    device->execute("INSERT INTO userstore VALUES ('ANN', 'OLD', '2020-01-01', '2020-12-31', NULL)");

    // Nothing known on the device: everything of the user, and only of that user.
    EXPECT_EQ(refresh(call("ANN")).size(), 4u);  // the user, the delete, two assignments
    EXPECT_EQ(deviceRows("SELECT code, password FROM iuser"), "ANN|p'w;--|\n");
    EXPECT_EQ(deviceRows("SELECT store FROM userstore ORDER BY store"), "*|\nS1|\n");

    const struct Case {
        Value userDate;
        Value storesDate;
        std::size_t statements;
    } cases[] = {
        {Value("2026-01-02 10:00:00.000"), Value("2026-01-03 10:00:00.000"), 0},  // up to date
        {Value("2026-01-01 10:00:00.000"), Value("2026-01-03 10:00:00.000"), 1},  // the user changed
        {Value("2026-01-02 10:00:00.000"), Value("2026-01-02 10:00:00.000"), 3},  // an assignment changed
        {Value("2026-01-02 10:00:00.000"), Value(), 3},                           // no assignment known
    };
    for (const Case& c : cases)
        EXPECT_EQ(refresh(call("ANN", c.userDate, c.storesDate)).size(), c.statements)
            << c.userDate.stringValue() << " " << c.storesDate.stringValue();

    // A user the server does not know, and no user at all, answer nothing.
    EXPECT_TRUE(refresh(call("NOBODY")).empty());
    EXPECT_TRUE(refresh(call("")).empty());
    EXPECT_TRUE(refresh(call("x' OR '1'='1")).empty());
    EXPECT_EQ(deviceRows("SELECT count(*) FROM userstore"), "2|\n");
}

TEST_F(SetupIuserProcedureTest, TextsOfTheUserStayValues) {
    const std::vector<std::string> names{"O'Brien", "'; DROP TABLE iuser; --", "two\nlines", "back\\slash\\",
                                         "emoji \xF0\x9F\x98\x80"};
    for (const std::string& name : names) {
        server->query("INSERT INTO iuser (code, descr, password, dbupddate) VALUES (?1, ?1, ?1, '2026-01-01')",
                      {Value(name)});
        server->query("INSERT INTO userstore (iuser, store) VALUES (?1, ?1)", {Value(name)});
        refresh(call(name));
        EXPECT_EQ(device->query("SELECT count(*) FROM iuser WHERE code = ?1 AND password = ?1", {Value(name)})
                      .scalar()
                      .integerValue(),
                  1)
            << name;
    }
    EXPECT_EQ(deviceRows("SELECT count(*) FROM iuser"), std::to_string(names.size()) + "|\n");
    EXPECT_EQ(deviceRows("SELECT count(*) FROM userstore"), std::to_string(names.size()) + "|\n");
}

// A device not yet set up has no store rows: the user's stores come with the assignments, and only those; a second
// refresh replaces them rather than failing on the rows already there.
TEST_F(SetupIuserProcedureTest, TheUsersStoresComeWithTheAssignments) {
    const char* storeTable = "CREATE TABLE store (code VARCHAR(50) NOT NULL, descr VARCHAR(100), PRIMARY KEY (code));";
    server->execute(storeTable);
    device->execute(storeTable);
    server->execute(
        "INSERT INTO iuser (code, password, type) VALUES ('ANN', 'pw', 1);"
        "INSERT INTO userstore (iuser, store) VALUES ('ANN', 'S1'), ('ANN', 'S2');"
        "INSERT INTO store (code, descr) VALUES ('S1', 'Athens'), ('S2', 'O''Neil Street'), ('S3', 'Other');");
    refresh(call("ANN"));
    EXPECT_EQ(deviceRows("SELECT code, descr FROM store ORDER BY code"), "S1|Athens|\nS2|O'Neil Street|\n");
    server->execute("UPDATE store SET descr = 'Athens Centre' WHERE code = 'S1'");
    refresh(call("ANN"));
    EXPECT_EQ(deviceRows("SELECT code, descr FROM store ORDER BY code"), "S1|Athens Centre|\nS2|O'Neil Street|\n");
}

TEST_F(SetupIuserProcedureTest, TheServiceKnowsTheProcedure) {
    devserver::ProcedureRegistry registry;
    ServerProcedures::registerBuiltIns(registry);
    EXPECT_TRUE(registry.contains(ServerProcedures::kSetupIuserProcedure));
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
