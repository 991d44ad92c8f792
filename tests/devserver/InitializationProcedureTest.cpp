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
    EXPECT_EQ((*procedure)(*server, call(Value("log_item"))).size(), 2u);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
