// The server's first data of a module (spc_orvan_initialization): every row of the module's tables as a statement
// a device runs as it stands; a store's modules give only that store's rows of tables that have a store column, and
// the customers' module leaves out the online shop's customers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CentralDatabase.h"
#include "ChangeLog.h"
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
    "CREATE TABLE item (code VARCHAR(50) NOT NULL, descr VARCHAR(100), PRIMARY KEY (code));"
    "CREATE TABLE customer (code VARCHAR(50) NOT NULL, store VARCHAR(50), name VARCHAR(100), PRIMARY KEY (code));"
    "CREATE TABLE note (id INTEGER, body TEXT);";

class InitializationProcedureTest : public ::testing::Test {
protected:
    void SetUp() override {
        ns::Error error;
        const std::string folder = testsupport::tempDir();
        server = CentralDatabase::open(folder + "/central.sqlite", &error);
        device = CentralDatabase::open(folder + "/device.sqlite", &error);
        ASSERT_TRUE(server && device) << error.domain;
        devserver::ChangeLog::createServerTables(*server);
        server->execute(kSchema);
        device->execute(kSchema);
        device->execute(
            "CREATE TABLE synchro_status (packet TEXT, tbname TEXT, tipos TEXT, status INTEGER, status_date DATETIME, "
            "error_code INTEGER, error_text TEXT, total_statements INTEGER, statements INTEGER, lastdate DATETIME, "
            "lastid INTEGER, PRIMARY KEY (packet, tbname, tipos))");
        server->execute(
            "INSERT INTO item VALUES ('I2', 'Scarf'), ('I1', 'O''Brien''s hat; drop table x --');"
            "INSERT INTO customer VALUES ('C1', 'S1', 'Anna'), ('C2', 'S2', 'Bob'), ('C3', NULL, 'Chain'),"
            " ('C4', '', 'Blank'), ('C5', 'S1', 'It''s');"
            "INSERT INTO note VALUES (1, 'first');"
            "INSERT INTO server_module (module, tbname) VALUES ('log_item', 'item'), ('log_customer', 'customer'),"
            " ('log_master', 'customer'), ('log_customer', 'note'), ('log_customer', 'missing_table'),"
            " ('log_customer', 'server_log');");
    }

    static ProcedureCall call(const Value& tbname, const Value& store = {}) {
        ProcedureCall c;
        c.name = ServerProcedures::kInitialization;
        c.arguments.push_back({"version_orvan", Value("3.11")});
        c.arguments.push_back({"pda", Value("D1")});
        if (!store.isNil()) c.arguments.push_back({"store", store});
        if (!tbname.isNil()) c.arguments.push_back({"tbname", tbname});
        return c;
    }

    // The device's rows of a table after running the answer, as "a|b" lines in key order.
    std::vector<std::string> deviceRows(const std::string& sql) {
        std::vector<std::string> out;
        for (const auto& row : device->query(sql).rows) {
            std::string line;
            for (const auto& v : row) line += (line.empty() ? "" : "|") + (v.isNull() ? "NULL" : v.stringValue());
            out.push_back(line);
        }
        return out;
    }

    std::unique_ptr<CentralDatabase> server;
    std::unique_ptr<CentralDatabase> device;
};

TEST_F(InitializationProcedureTest, AnswersTheModulesRowsAsStatementsTheDeviceRuns) {
    struct Case {
        const char* module;
        Value store;
        const char* query;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        // A device module: every row, whatever a store column says.
        {"log_item",
         Value("S1"),
         "SELECT code, descr FROM item ORDER BY code",
         {"I1|O'Brien's hat; drop table x --", "I2|Scarf"}},
        {"log_master",
         Value("S1"),
         "SELECT code, store FROM customer ORDER BY code",
         {"C1|S1", "C2|S2", "C3|NULL", "C4|", "C5|S1"}},
        // A store module: that store's rows and those without a store; a table without a store column whole.
        {"log_customer",
         Value("S1"),
         "SELECT code, name FROM customer ORDER BY code",
         {"C1|Anna", "C3|Chain", "C4|Blank", "C5|It's"}},
        {"log_customer", Value("S2"), "SELECT code FROM customer ORDER BY code", {"C2", "C3", "C4"}},
        {"log_customer", Value("S1"), "SELECT id, body FROM note", {"1|first"}},
        {"log_customer", Value(), "SELECT code FROM customer ORDER BY code", {"C3", "C4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.module) + " " + c.query);
        device->execute("DELETE FROM item; DELETE FROM customer; DELETE FROM note;");
        std::int64_t expectedId = 0;
        for (const Value& row : ServerProcedures::initialization(*server, call(Value(c.module), c.store))) {
            EXPECT_EQ(row["LogId"].integerValue(), ++expectedId);
            EXPECT_TRUE(row["InsDate"].isString());
            device->execute(row["Statement"].string());
        }
        EXPECT_EQ(deviceRows(c.query), c.rows);
    }
}

TEST_F(InitializationProcedureTest, CustomersWithoutAnInitialStoreAndTheirRowsStayOnTheServer) {
    // Customers of the online shop (no initial store) reach a device only through a search's download.
    const char* schema =
        "DROP TABLE customer; DROP TABLE note;"
        "CREATE TABLE customer (code VARCHAR(50) NOT NULL, initialstore VARCHAR(50), PRIMARY KEY (code));"
        "CREATE TABLE club_customer (club VARCHAR(20) NOT NULL, customer VARCHAR(50) NOT NULL, "
        "PRIMARY KEY (club, customer));";
    server->execute(schema);
    device->execute(schema);
    server->execute(
        "INSERT INTO customer VALUES ('C1', 'S1'), ('C2', 'S2'), ('W1', NULL), ('W2', '');"
        "INSERT INTO club_customer VALUES ('K1', 'C1'), ('K1', 'W1'), ('K2', 'W2'), ('K2', 'C2');"
        "INSERT INTO server_module (module, tbname) VALUES ('log_customer', 'club_customer');");
    for (const Value& row : ServerProcedures::initialization(*server, call(Value("log_customer"), Value("S1"))))
        device->execute(row["Statement"].string());
    EXPECT_EQ(deviceRows("SELECT code FROM customer ORDER BY code"), (std::vector<std::string>{"C1", "C2"}));
    EXPECT_EQ(deviceRows("SELECT club, customer FROM club_customer ORDER BY club, customer"),
              (std::vector<std::string>{"K1|C1", "K2|C2"}));
    // The initial download of a new device leaves them out too.
    device->execute("DELETE FROM customer; DELETE FROM club_customer;");
    for (const Value& row : ServerProcedures::initialDownload(*server, 0, 1000)) {
        const std::string statement = row["Statement"].string();
        EXPECT_EQ(statement.find("'W"), std::string::npos) << statement;
    }
}

// A customer's consent and its history belong to the customer: a store's first data has them for each of its
// customers, whichever store recorded them; a store's own table of the module keeps to the store.
TEST_F(InitializationProcedureTest, AConsentRecordedInAnotherStoreIsPartOfAStoresFirstData) {
    const char* schema =
        "DROP TABLE customer;"
        "CREATE TABLE customer (code VARCHAR(50) NOT NULL, initialstore VARCHAR(50), PRIMARY KEY (code));"
        "CREATE TABLE customer_term (customer VARCHAR(50) NOT NULL, store VARCHAR(50), PRIMARY KEY (customer));"
        "CREATE TABLE customer_term_trace (map INTEGER, customer VARCHAR(50), store VARCHAR(50), PRIMARY KEY "
        "(map));"
        "CREATE TABLE dt (map INTEGER, customer VARCHAR(50), store VARCHAR(50), PRIMARY KEY (map));";
    server->execute(schema);
    device->execute(schema);
    server->execute(
        "INSERT INTO customer VALUES ('C1', 'S1'), ('C2', 'S2'), ('W1', NULL);"
        "INSERT INTO customer_term VALUES ('C1', 'S3'), ('C2', 'S1'), ('W1', 'S1');"
        "INSERT INTO customer_term_trace VALUES (1, 'C1', 'S1'), (2, 'C1', 'S3'), (3, 'W1', 'S1');"
        "INSERT INTO dt VALUES (1, 'C1', 'S1'), (2, 'C1', 'S3');"
        "INSERT INTO server_module (module, tbname) VALUES ('log_customer', 'customer_term'),"
        " ('log_customer', 'customer_term_trace'), ('log_customer', 'dt');");
    for (const Value& row : ServerProcedures::initialization(*server, call(Value("log_customer"), Value("S1"))))
        device->execute(row["Statement"].string());
    EXPECT_EQ(deviceRows("SELECT customer, store FROM customer_term ORDER BY customer"),
              (std::vector<std::string>{"C1|S3", "C2|S1"}));
    EXPECT_EQ(deviceRows("SELECT map FROM customer_term_trace ORDER BY map"), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(deviceRows("SELECT map FROM dt ORDER BY map"), (std::vector<std::string>{"1"}));
}

// The first data holds every change the server logged so far: the device's synchronisation of the module starts
// after the last of them, so that it does not replay them over what the employee saved since.
TEST_F(InitializationProcedureTest, TheAnswerEndsWithTheDevicesPositionInTheModulesLog) {
    // The log interleaves the modules; "ticket" is in no module, so in the default one.
    server->execute(
        "INSERT INTO server_log (log_id, tbname, statement, ins_date) VALUES (3, 'item', 's', 'd'),"
        " (5, 'customer', 's', 'd'), (8, 'ticket', 's', 'd'), (9, 'item', 's', 'd'), (12, 'note', 's', 'd'),"
        " (14, 'ticket', 's', 'd');"
        "INSERT INTO server_module (module, tbname) VALUES ('log_quiet', 'note_archive');");
    struct Case {
        const char* module;
        std::int64_t lastid;
    };
    const Case cases[] = {
        {"log_item", 9},       // not the greater log ids of the other modules' tables
        {"log_customer", 12},  // its two tables
        {"log_master", 5},     // a table can be in two modules
        {"log_other", 14},     // the default module: the tables of no module, without rows of its own
        {"log_quiet", 0},      // nothing logged yet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        device->execute("DELETE FROM synchro_status");
        const ns::Array answer = ServerProcedures::initialization(*server, call(Value(c.module), Value("S1")));
        ASSERT_FALSE(answer.empty());
        EXPECT_EQ(answer.back()["LogId"].integerValue(), static_cast<std::int64_t>(answer.size()));
        for (const Value& row : answer) device->execute(row["Statement"].string());
        const std::string m = c.module;
        EXPECT_EQ(deviceRows("SELECT packet, tbname, tipos, status, total_statements, statements, lastid, "
                             "lastdate = status_date, length(lastdate) FROM synchro_status"),
                  (std::vector<std::string>{m + "|" + m + "|GET|1|0|0|" + std::to_string(c.lastid) + "|1|23"}));
    }
}

// A device that follows a module's log already goes on from its own position: a first data fetched again, or of
// one store among others, neither takes its position back nor skips changes it has not got yet.
TEST_F(InitializationProcedureTest, ADeviceThatFollowsTheModulesLogKeepsItsPosition) {
    server->execute("INSERT INTO server_log (log_id, tbname, statement, ins_date) VALUES (6, 'item', 's', 'd')");
    struct Case {
        const char* before;  // the device's lastid of the module, "none" for no row
        const char* after;
    };
    const Case cases[] = {{"none", "6"}, {"NULL", "6"}, {"0", "6"}, {"4", "4"}, {"6", "6"}, {"20", "20"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        device->execute(
            "DELETE FROM synchro_status;"
            "INSERT INTO synchro_status (packet, tbname, tipos, status, lastid) VALUES"
            " ('log_item', 'log_item', 'SEND', 0, 2), ('log_agenda', 'log_agenda', 'GET', 0, 2)");
        if (std::string(c.before) != "none")
            device->execute(std::string("INSERT INTO synchro_status (packet, tbname, tipos, status, error_code, "
                                        "lastid) VALUES ('log_item', 'log_item', 'GET', 0, 7, ") +
                            c.before + ")");
        for (const Value& row : ServerProcedures::initialization(*server, call(Value("log_item"))))
            device->execute(row["Statement"].string());
        EXPECT_EQ(deviceRows("SELECT ifnull(lastid, 'NULL') FROM synchro_status WHERE tipos = 'GET' AND packet = "
                             "'log_item'"),
                  std::vector<std::string>{c.after});
        // The rows of other modules and directions are not the answer's.
        EXPECT_EQ(deviceRows("SELECT packet, tipos, lastid FROM synchro_status WHERE tipos = 'SEND' OR packet <> "
                             "'log_item' ORDER BY packet"),
                  (std::vector<std::string>{"log_agenda|GET|2", "log_item|SEND|2"}));
    }
}

TEST_F(InitializationProcedureTest, NothingForAnUnknownMissingOrEmptyModule) {
    for (const Value& module : {Value("log_unknown"), Value(""), Value(), Value(static_cast<long long>(3))}) {
        EXPECT_TRUE(ServerProcedures::initialization(*server, call(module, Value("S1"))).empty())
            << module.stringValue();
    }
}

TEST_F(InitializationProcedureTest, IsRegisteredAmongTheBuiltIns) {
    devserver::ProcedureRegistry registry;
    ServerProcedures::registerBuiltIns(registry);
    const auto procedure = registry.find("spc_orvan_initialization");
    ASSERT_TRUE(procedure.has_value());
    EXPECT_EQ((*procedure)(*server, call(Value("log_item"))).size(), 3u);  // two rows, then the position
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
