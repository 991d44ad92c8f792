/*
 * Checks the synchronization of devices with the central database through the service's procedure
 * spc_orvan_synchronization. Tests change central rows, fetch the resulting statements as a device
 * would, and compare their texts, ids, paging and choice of tables. A device asks for what follows
 * the last id it holds, so the ids have to ascend for paging to work. Two tests go the whole way:
 * they run the fetched statements on a second database built from the same scripts and compare the
 * tables. Another checks that the triggers of the change log are made and dropped in one
 * transaction each.
 */
#include <regex>
#include <string>
#include <vector>

#include "CentralDatabase.h"
#include "ChangeLog.h"
#include "DevServerTestSupport.h"
#include "VersionScripts.h"
#include "ns/Strings.h"

namespace {
namespace ORVAN_TEST_FILE {

using devtest::DevServerTest;
using devtest::Reply;

namespace {

// Stands in for the device: sync fetches a page, statements and logIds take its columns apart in
// reply order, and applyOnDevice runs the page on a database made by deviceDatabase.
class SynchronizationTest : public DevServerTest {
protected:
    // The call a device's GET phase makes.
    Reply sync(const std::string& module, std::int64_t lastId, int maxLine = 2000, const std::string& pda = "DEV1") {
        // The device is named twice, as @pda and as the second argument of query. @lastdate is the
        // same in all calls, so what moves a caller on from page to page is @lastid.
        return query("exec dbo.spc_orvan_synchronization @tbname = N'" + module +
                         "',@version_orvan = N'1.0',@dbversion = N'1.10',@pda = N'" + pda +
                         "',@appname = N'Orvan',@maxline = " + std::to_string(maxLine) +
                         ",@lastid = " + std::to_string(lastId) +
                         ",@lastdate = '1900-01-01 00:00:00',@log_trace = 1,@version_ios = N'17.0'",
                     ns::Value(pda));
    }

    static std::vector<std::string> statements(const Reply& reply) {
        std::vector<std::string> out;
        for (const auto& row : reply.data().array()) out.push_back(row["Statement"].stringValue());
        return out;
    }
    static std::vector<std::int64_t> logIds(const Reply& reply) {
        std::vector<std::int64_t> out;
        for (const auto& row : reply.data().array()) out.push_back(row["LogId"].integerValue());
        return out;
    }

    // A device database with the same schema, as the device's upgrade scripts make it.
    std::unique_ptr<devserver::CentralDatabase> deviceDatabase(const std::string& name) {
        // A file of its own beside the test's other data. No change-log triggers are made here, so
        // a test that needs them calls createTriggers itself.
        auto device = devserver::CentralDatabase::open(ns::appendingPathComponent(folder, name));
        devserver::ChangeLog::createServerTables(*device);
        devserver::VersionScripts::applyPending(*device, devtest::scriptsFolder(), devtest::kCompany);
        return device;
    }

    // Runs fetched statements as a device does: the marker block removed, "(id" read as "(rowid".
    static void applyOnDevice(devserver::CentralDatabase& device, const Reply& reply) {
        for (const auto& text : statements(reply)) {
            std::string statement = text;
            // For "|-|<tb>item</tb>|-|INSERT ..." open is 0 and close is 16, so 19 characters go.
            // Without any marker open is npos, open + 3 wraps around to 2, the second search finds
            // nothing either, and the assertion reports the statement. Just the first two markers
            // are looked for, so row values further on are left alone.
            const auto open = statement.find("|-|");
            const auto close = statement.find("|-|", open + 3);
            ASSERT_NE(close, std::string::npos) << statement;
            statement.erase(open, close + 3 - open);
            // This replacement is why inserts into item are sent as "( id_item" with a blank:
            // "(id_item" would become "(rowid_item", which is no column of the table.
            device.execute(ns::replacingOccurrences(statement, "(id", "(rowid"));
        }
    }

    void expectSameData(devserver::CentralDatabase& device) {
        for (const char* table : {"agenda", "customer", "document_line", "item", "note"}) {
            // Sorting by the first two columns puts the rows of both databases in the same order,
            // whatever order they were written in.
            const std::string select = std::string("SELECT * FROM ") + table + " ORDER BY 1, 2";
            EXPECT_EQ(device.query(select).rowDictionaries(), central(select)) << table;
        }
    }
};

// The service makes its change-log triggers afresh at every start (three a data table, hundreds in all) and the
// demo data drops them first: each is one transaction, so a start on a kept database writes to the disk twice,
// not once per trigger (which made `make run` wait 20 s for a kept database); and a failure leaves none half made.
TEST_F(SynchronizationTest, TriggersAreDroppedAndMadeInOneTransactionEach) {
    auto database = deviceDatabase("triggers.sqlite");
    const std::size_t tables = devserver::ChangeLog::dataTables(*database).size();
    // With no tables the trigger counts would be zero and prove nothing, and with a single one a
    // commit per table could not be told from one commit in all.
    ASSERT_GT(tables, 1u);
    const auto triggers = [&] {
        return database->query("SELECT count(*) FROM sqlite_master WHERE type = 'trigger'").scalar().integerValue();
    };
    for (int round = 0; round < 2; ++round) {  // on a fresh database, then on one that holds them already
        SCOPED_TRACE(round);
        std::uint64_t before = database->commits();
        devserver::ChangeLog::createTriggers(*database);
        EXPECT_EQ(database->commits(), before + 1);
        // The same number in both rounds: the second one replaces the triggers instead of adding
        // to them. With 5 tables that is 15 each time.
        EXPECT_EQ(triggers(), static_cast<long long>(3 * tables));
    }
    const std::uint64_t before = database->commits();
    devserver::ChangeLog::dropTriggers(*database);
    EXPECT_EQ(database->commits(), before + 1);
    EXPECT_EQ(triggers(), 0);
}

TEST_F(SynchronizationTest, CentralChangesComeAsStatementsWithTheirMarker) {
    // The changes run in this order and build on each other: C1 is inserted, updated and deleted.
    // An insert names all columns, with NULL for those not given, and an update sets all of them,
    // not just the changed one. A row is found by its key, but a row of note by all its old
    // values, compared with IS, because body = NULL would match no row.
    const struct {
        const char* change;
        const char* statement;
    } cases[] = {
        {"INSERT INTO customer (customer_code, name, points, balance) VALUES ('C1', 'O''Neil', 5, 2.5)",
         "|-|<tb>customer</tb>|-|INSERT OR REPLACE INTO customer (customer_code, name, points, balance, photo, email) "
         "VALUES ('C1', 'O''Neil', 5, 2.5, NULL, NULL)"},
        {"UPDATE customer SET photo = X'00ff' WHERE customer_code = 'C1'",
         "|-|<tb>customer</tb>|-|UPDATE customer SET customer_code = 'C1', name = 'O''Neil', points = 5, "
         "balance = 2.5, photo = X'00FF', email = NULL WHERE customer_code = 'C1'"},
        {"DELETE FROM customer WHERE customer_code = 'C1'",
         "|-|<tb>customer</tb>|-|DELETE FROM customer WHERE customer_code = 'C1'"},
        {"INSERT INTO document_line VALUES ('D1', 1, 'X')",
         "|-|<tb>document_line</tb>|-|INSERT OR REPLACE INTO document_line (doc_code, line, item) VALUES ('D1', 1, "
         "'X')"},
        {"DELETE FROM document_line",
         "|-|<tb>document_line</tb>|-|DELETE FROM document_line WHERE doc_code = 'D1' AND line = 1"},
        {"INSERT INTO item VALUES ('I1', 'pen')",
         "|-|<tb>item</tb>|-|INSERT OR REPLACE INTO item ( id_item, descr) VALUES ('I1', 'pen')"},
        {"INSERT INTO note VALUES ('C1', NULL)",
         "|-|<tb>note</tb>|-|INSERT OR REPLACE INTO note (customer_code, body) VALUES ('C1', NULL)"},
        {"UPDATE note SET body = 'b'",
         "|-|<tb>note</tb>|-|UPDATE note SET customer_code = 'C1', body = 'b' WHERE customer_code IS 'C1' AND body IS "
         "NULL"},
    };
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        centralExecute(c.change);
        expected.push_back(c.statement);
    }
    const Reply reply = sync("log_other", 0);
    ASSERT_TRUE(reply.success()) << reply.body;
    EXPECT_EQ(statements(reply), expected);
    const auto ids = logIds(reply);
    // Sorted and without equal neighbours means strictly ascending, so no id occurs twice.
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()) && std::adjacent_find(ids.begin(), ids.end()) == ids.end());
    const std::regex date(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3})");
    for (const auto& row : reply.data().array()) EXPECT_TRUE(std::regex_match(row["InsDate"].stringValue(), date));
    // From the last id on there is nothing new.
    EXPECT_TRUE(sync("log_other", ids.back()).data().array().empty());
}

TEST_F(SynchronizationTest, ADeviceIsNotSentItsOwnChanges) {
    // The insert goes through the service as DEV1 and is logged under that device, while the
    // update below is made directly on the central database and is logged with a null pda.
    ASSERT_TRUE(nonquery("IF NOT EXISTS (select 1 from customer where customer_code = N'C1')\n"
                         " INSERT INTO customer (customer_code, name) VALUES (N'C1', N'Ann');\n",
                         ns::Value("DEV1"))
                    .success());
    centralExecute("UPDATE customer SET points = 3");
    // DEV1 gets the update alone, DEV2 the insert and the update. A change with a null pda goes to
    // both.
    EXPECT_EQ(statements(sync("log_other", 0, 2000, "DEV1")).size(), 1u);
    EXPECT_EQ(statements(sync("log_other", 0, 2000, "DEV2")).size(), 2u);
    EXPECT_EQ(central("SELECT pda FROM server_log ORDER BY log_id"),
              (ns::Array{ns::Value{{"pda", ns::Value("DEV1")}}, ns::Value{{"pda", ns::Value::null()}}}));
}

TEST_F(SynchronizationTest, MaxlinePagesFromTheLastId) {
    for (int i = 10; i < 15; ++i)
        centralExecute("INSERT INTO agenda (agenda_id, descr) VALUES (" + std::to_string(i) + ", 'a')");
    std::vector<std::size_t> sizes;
    std::vector<std::int64_t> all;
    std::int64_t last = 0;
    // Five inserts in pages of two come as 2, 2, 1 and 0 rows; the fourth round shows that the end
    // is an empty page and not an error.
    for (int page = 0; page < 4; ++page) {
        const auto ids = logIds(sync("log_other", last, 2));
        sizes.push_back(ids.size());
        all.insert(all.end(), ids.begin(), ids.end());
        // The empty page keeps the last id, as back() on an empty list is undefined.
        if (!ids.empty()) last = ids.back();
    }
    EXPECT_EQ(sizes, (std::vector<std::size_t>{2, 2, 1, 0}));
    std::vector<std::int64_t> logged;
    for (const auto& row : central("SELECT log_id FROM server_log ORDER BY log_id"))
        logged.push_back(row["log_id"].integerValue());
    // Equal lists mean that no logged change was skipped or sent twice where two pages meet.
    EXPECT_EQ(all, logged);
}

TEST_F(SynchronizationTest, ModulesChooseTheirTables) {
    // Tables without a module of their own come with log_other, as agenda does in the paging test
    // above. Once assigned to log_agenda, agenda has to disappear from log_other, which is why
    // that module expects one row here and not two. log_at has no table and answers nothing.
    ASSERT_TRUE(server->addModuleTable("log_agenda", "agenda"));
    centralExecute("UPDATE agenda SET descr = 'x' WHERE agenda_id = 1");
    centralExecute("INSERT INTO customer (customer_code) VALUES ('C1')");
    const struct {
        const char* module;
        std::size_t rows;
        const char* firstMarker;
    } cases[] = {
        {"log_agenda", 1, "|-|<tb>agenda</tb>|-|"},
        {"log_other", 1, "|-|<tb>customer</tb>|-|"},
        {"log_at", 0, ""},
    };
    for (const auto& c : cases) {
        const auto texts = statements(sync(c.module, 0));
        // Has to stop on a wrong count, since front() below needs a row.
        ASSERT_EQ(texts.size(), c.rows) << c.module;
        if (c.rows) {
            EXPECT_TRUE(ns::hasPrefix(texts.front(), c.firstMarker)) << c.module;
        }
    }
}

TEST_F(SynchronizationTest, InitialDownloadPagesTheRowsAndEndsWithTheCompletionRow) {
    centralExecute(
        "INSERT INTO customer (customer_code, name) VALUES ('C1', 'Ann'), ('C2', 'Bob');"
        "INSERT INTO item VALUES ('I1', 'pen'); INSERT INTO note VALUES ('C1', 'n')");
    // agenda 2 rows (from the version lists), customer 2, document_line 0, item 1, note 1: numbers 1..6, then 7.
    const Reply first = sync("log_initial", 0, 4);
    // The ids of this module are running numbers over the rows of all tables, table after table,
    // and not ids of the change log.
    EXPECT_EQ(logIds(first), (std::vector<std::int64_t>{1, 2, 3, 4}));
    EXPECT_EQ(statements(first).front(),
              "|-|<tb>agenda</tb>|-|INSERT OR REPLACE INTO agenda (agenda_id, descr) VALUES (1, 'v1.2+1.10')");
    const Reply second = sync("log_initial", 4, 4);
    EXPECT_EQ(logIds(second), (std::vector<std::int64_t>{5, 6, 7}));
    // Only the start is compared, because the next value is the status date, which differs from
    // run to run.
    EXPECT_TRUE(ns::hasPrefix(statements(second).back(),
                              "|-|<tb>synchro_status</tb>|-|INSERT OR REPLACE INTO synchro_status (packet, tbname, "
                              "tipos, status, status_date, total_statements, statements, lastid) VALUES "
                              "('log_initial_completed', 'log_initial_completed', 'GET', 1, '"));
    EXPECT_TRUE(sync("log_initial", 7, 4).data().array().empty());
    // Whatever the page size, the pages together number every row once and end with the completion row.
    for (const std::int64_t size : {1, 2, 3, 5, 6, 7, 20}) {
        std::vector<std::int64_t> all;
        std::string lastStatement;
        // Ends at the first empty page, so even size 7 asks twice: once for all rows and once from
        // id 7.
        for (std::int64_t lastId = 0;;) {
            const Reply page = sync("log_initial", lastId, size);
            const std::vector<std::int64_t> ids = logIds(page);
            if (ids.empty()) break;
            // The completion row counts towards the page size: with size 6 the first page may not
            // bring it along as a seventh row.
            ASSERT_LE(static_cast<std::int64_t>(ids.size()), size);
            all.insert(all.end(), ids.begin(), ids.end());
            lastStatement = statements(page).back();
            lastId = ids.back();
        }
        EXPECT_EQ(all, (std::vector<std::int64_t>{1, 2, 3, 4, 5, 6, 7})) << "page of " << size;
        EXPECT_NE(lastStatement.find("'log_initial_completed'"), std::string::npos) << "page of " << size;
    }
}

TEST_F(SynchronizationTest, FetchedStatementsBringADeviceInStep) {
    auto device = deviceDatabase("device.sqlite");
    // The values are picked to be awkward in a statement: a doubled quote, a semicolon and bars
    // like those of the marker, a blob with a zero byte, and a null that is later replaced. The
    // deleted agenda row is on the device already, put there by the version scripts.
    centralExecute(
        "INSERT INTO customer (customer_code, name, points, balance, photo) "
        "VALUES ('C1', 'it''s; |x|', 5, 0.25, X'00ff10');"
        "UPDATE customer SET points = points + 1;"
        "INSERT INTO document_line VALUES ('D1', 1, 'X'), ('D1', 2, 'Y');"
        "UPDATE document_line SET item = 'Z' WHERE line = 2;"
        "INSERT INTO item VALUES ('I1', 'pen');"
        "INSERT INTO note VALUES ('C1', NULL); UPDATE note SET body = 'b';"
        "DELETE FROM agenda WHERE agenda_id = 2");
    const Reply reply = sync("log_other", 0);
    ASSERT_TRUE(reply.success()) << reply.body;
    // Nine statements, run in log order. The order matters, as the updates need the rows inserted
    // before them.
    applyOnDevice(*device, reply);
    expectSameData(*device);
}

TEST_F(SynchronizationTest, InitialDownloadBringsAnEmptyDeviceInStep) {
    centralExecute(
        "INSERT INTO customer (customer_code, name, photo) VALUES ('C1', 'Ann', X'01'), ('C2', NULL, NULL);"
        "INSERT INTO item VALUES ('I1', 'pen'); INSERT INTO document_line VALUES ('D1', 1, 'X')");
    auto device = deviceDatabase("device.sqlite");
    // The version scripts fill agenda on the device too; emptied, it can match the central table
    // only through the download.
    device->execute("DELETE FROM agenda");
    std::int64_t last = 0;
    // Six rows and the completion row come in pages of 3, 3 and 1, and the fourth is empty and
    // ends the loop. The limit of 10 keeps the test from running forever if the ids stopped
    // advancing.
    for (int page = 0; page < 10; ++page) {
        const Reply reply = sync("log_initial", last, 3);
        ASSERT_TRUE(reply.success()) << reply.body;
        if (reply.data().array().empty()) break;
        applyOnDevice(*device, reply);
        last = logIds(reply).back();
    }
    expectSameData(*device);
    const auto completed =
        device->query("SELECT status FROM synchro_status WHERE packet = 'log_initial_completed' AND tipos = 'GET'");
    // The completion row is an ordinary statement: running it on the device is what sets the
    // status to 1 there.
    EXPECT_EQ(completed.rowDictionaries(), (ns::Array{ns::Value{{"status", ns::Value(1)}}}));
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
