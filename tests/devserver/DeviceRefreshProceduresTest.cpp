// The development web service's customer refresh, customer data transfer, item-balance refresh and the
// recalculations after a send: which rows each answers for the dates, ids and codes sent, and what the
// recalculations write.
#include <string>
#include <vector>

#include "DevServerTestSupport.h"

namespace {
namespace ORVAN_TEST_FILE {

using devtest::DevServerTest;
using devtest::Reply;

namespace {

// Session arguments shared by most calls. The text starts with a space and ends without a comma,
// so it can directly follow a procedure name and whatever comes after it must bring its own comma.
const char* const kSession = " @version_orvan = N'1.0', @dbversion = N'3.11.1', @iuser = N'U1', @store = N'S1'";

// Starts the service through the base fixture, then gives the central database the tables these
// cases fill. The tests write rows straight into that database, call a procedure over HTTP, and
// check either the statements answered for the device or the rows left in the database. A table's
// shape matters to the tests, because many inserts name no columns and depend on the column order
// given here.
class DeviceRefreshProceduresTest : public DevServerTest {
protected:
    // The base set-up has to run first: it creates the folder and starts the server through which
    // centralExecute works.
    void SetUp() override {
        DevServerTest::SetUp();
        // dt has no canceled column here. Tests that cancel sales add it themselves as the last
        // column, so their dt rows carry six values instead of five.
        for (
            const char* table : {
                "CREATE TABLE customer (code VARCHAR(50) PRIMARY KEY, lname VARCHAR(100), dbupddate DATETIME)",
                "CREATE TABLE club_customer (club VARCHAR(20), customer VARCHAR(50), dbupddate DATETIME, PRIMARY KEY "
                "(club, customer))",
                "CREATE TABLE customer_loyal (club VARCHAR(20) NOT NULL, customer VARCHAR(50) NOT NULL, loyal NUMERIC, "
                "loyal_exchange NUMERIC, upddate DATETIME, dbupddate DATETIME, local_data INTEGER, PRIMARY KEY (club, "
                "customer))",
                "CREATE TABLE customer_loyal_per_store (store VARCHAR(50) NOT NULL, club VARCHAR(20) NOT NULL, "
                "customer "
                "VARCHAR(50) NOT NULL, loyal NUMERIC, loyal_exchange NUMERIC, upddate DATETIME, dbupddate DATETIME, "
                "local_data INTEGER, PRIMARY KEY (store, club, customer))",
                "CREATE TABLE pr_tran_master (map INTEGER, pda VARCHAR(100), customer VARCHAR(50), dbupddate DATETIME, "
                "PRIMARY KEY (map, pda))",
                "CREATE TABLE pr_tran_detail (map INTEGER, pda VARCHAR(100), item VARCHAR(50), customer VARCHAR(50), "
                "dbupddate DATETIME, PRIMARY KEY (map, pda, item))",
                "CREATE TABLE dt (map INTEGER, pda VARCHAR(100), store VARCHAR(50), customer VARCHAR(50), insdate "
                "DATETIME, PRIMARY KEY (map, pda))",
                "CREATE TABLE pt (map INTEGER, line INTEGER, pda VARCHAR(100), item VARCHAR(50), qty NUMERIC, netvalue "
                "NUMERIC, PRIMARY KEY (map, line, pda))",
                "CREATE TABLE pt_loyal (map INTEGER, line INTEGER, pda VARCHAR(100), club VARCHAR(20), "
                "loyalty_policy_data INTEGER, loyal NUMERIC, PRIMARY KEY (map, line, pda, club, loyalty_policy_data))",
                "CREATE TABLE gt (map INTEGER, pda VARCHAR(100), item VARCHAR(50), club VARCHAR(20), loyal NUMERIC, "
                "customer VARCHAR(50), store VARCHAR(50), canceled INTEGER, PRIMARY KEY (map, pda, item, club))",
                "CREATE TABLE item_balance_sales (item VARCHAR(50), store VARCHAR(50), tyear INTEGER, tmonth INTEGER, "
                "qty NUMERIC, value NUMERIC, qty_return NUMERIC, value_return NUMERIC, dbupddate DATETIME, dbupdid "
                "INTEGER, PRIMARY KEY (item, store, tyear, tmonth))",
                "CREATE TABLE item_balance_inventory (item VARCHAR(50), store VARCHAR(50), qty_inventory NUMERIC, "
                "dbupddate DATETIME, dbupdid INTEGER, PRIMARY KEY (item, store))",
            }) {
            // The test scripts' own tables of these names are replaced by the shapes these cases need.
            const std::string text = table;
            // "CREATE TABLE " is 13 characters long and the name runs to the next space: for
            // "CREATE TABLE customer (code" that space is at 21, and 21 - 13 = 8 characters give
            // "customer". An entry of the list therefore has to begin with exactly this prefix and
            // keep a space before its parenthesis.
            centralExecute("DROP TABLE IF EXISTS " + text.substr(13, text.find(' ', 13) - 13));
            centralExecute(text);
        }
    }

    // Runs a refresh call as a signed query and collects the "Statement" column, the SQL text
    // meant for the device, in the order answered. An unsuccessful reply fails the test here, so
    // calls that are expected to fail must use query directly.
    std::vector<std::string> statements(const std::string& call) {
        Reply reply = query(call);
        EXPECT_TRUE(reply.success()) << reply.body;
        std::vector<std::string> rows;
        for (const auto& row : reply.data().array()) rows.push_back(row["Statement"].stringValue());
        return rows;
    }
    // Puts the rows into one text for searching and for failure messages. The line break after
    // each row keeps a searched part from matching across two rows.
    static std::string joined(const std::vector<std::string>& rows) {
        std::string out;
        for (const auto& r : rows) out += r + "\n";
        return out;
    }
};

// The sales and inventory tables have separate date and id arguments, so a device can be up to
// date in one and behind in the other.
TEST_F(DeviceRefreshProceduresTest, ItemBalancesNewerThanTheDevicesNewest) {
    // B and C share a date and differ only in dbupdid, which makes the id the tie-breaker under
    // test.
    centralExecute(
        "INSERT INTO item_balance_sales (item, store, tyear, tmonth, qty, dbupddate, dbupdid) VALUES "
        "('A', 'S1', 2026, 1, 1, '2026-01-01 10:00:00.000', 1), ('B', 'S1', 2026, 1, 2, '2026-01-02 10:00:00.000', 2), "
        "('C', 'S1', 2026, 1, 3, '2026-01-02 10:00:00.000', 3)");
    centralExecute(
        "INSERT INTO item_balance_inventory (item, store, qty_inventory, dbupddate, dbupdid) VALUES "
        "('A', 'S1', 5, '2026-01-05 10:00:00.000', 8)");
    // With the date of 2 January and id 2, A is older, B has the same date but no higher id, and C
    // with id 3 is answered. Without an id the rows of that same date come again, B and C both, so
    // that none is missed. In the quote case the doubled quotes make one value starting "2026'"; a
    // quote sorts before a dash, so all three sales dates follow it as texts, while the 9999 date
    // in the next argument still holds back the inventory row.
    const struct {
        const char* what;
        std::string arguments;
        std::vector<std::string> items;  // "<table>:<item>" in order
    } cases[] = {
        {"nothing held", "", {"sales:A", "sales:B", "sales:C", "inventory:A"}},
        {"newer date", ",@dbupddate_sales = '2026-01-01 12:00:00.000'", {"sales:B", "sales:C", "inventory:A"}},
        {"the same date without an id",
         ",@dbupddate_sales = '2026-01-02 10:00:00.000'",
         {"sales:B", "sales:C", "inventory:A"}},
        {"same date, higher id",
         ",@dbupddate_sales = '2026-01-02 10:00:00.000',@dbupdid_sales = '2'",
         {"sales:C", "inventory:A"}},
        {"all held",
         ",@dbupddate_sales = '2026-01-02 10:00:00.000',@dbupdid_sales = '3',@dbupddate_inventory = '2026-01-05 "
         "10:00:00.000',@dbupdid_inventory = '8'",
         {}},
        {"a quote in a date is one text like any other",
         ",@dbupddate_sales = '2026'' OR ''1''=''1',@dbupddate_inventory = '9999-12-31 00:00:00.000'",
         {"sales:A", "sales:B", "sales:C"}},
    };
    // Reading the table and item back out of the statement text lets the expectation be a short
    // ordered list.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto rows = statements(std::string("exec dbo.spc_orvan_refresh_item_balance ") + kSession +
                                     ",@pda = N'D1'" + c.arguments);
        std::vector<std::string> items;
        for (const std::string& r : rows) {
            // Anything without the sales marker is listed as inventory, so a row of some other
            // table would appear as an unexpected inventory entry.
            const std::string table =
                r.find("<tb>item_balance_sales</tb>") != std::string::npos ? "sales" : "inventory";
            // The searched text is 9 characters long, so at + 9 is the first character of the
            // first value. This works because item is the first column and the item codes here are
            // single letters; a statement without values shows up as "?".
            const auto at = r.find("VALUES ('");
            items.push_back(table + ":" + (at == std::string::npos ? "?" : r.substr(at + 9, 1)));
        }
        // The vectors are compared in order: sales before inventory, and B before C.
        EXPECT_EQ(items, c.items) << joined(rows);
    }
}

// Dates are compared as the texts they were written as, also a date text that looks like a number, which a
// DATETIME column would otherwise keep and compare as a number.
TEST_F(DeviceRefreshProceduresTest, NumericLookingDatesCompareAsTexts) {
    // The two rows are dated in different spellings, one with dashes and one with digits only. As
    // texts they part at the fifth character, where a dash sorts before a digit.
    centralExecute(
        "INSERT INTO item_balance_inventory (item, store, qty_inventory, dbupddate, dbupdid) VALUES "
        "('A', 'S1', 5, '2026-01-05 10:00:00.000', 1), ('B', 'S1', 6, '20260301', 2)");
    centralExecute("INSERT INTO customer VALUES ('C1', 'Smith', '20260301')");
    // For "2026-02-01 ..." the row A of January comes before it, and B has "0" where the date sent
    // has "-", so B is newer. For "20260302" B is smaller in its last digit and A at its dash, so
    // nothing is answered. Were B's date kept as a number, SQLite would sort it before any text
    // and the first case would lose B.
    const struct {
        const char* since;
        std::vector<std::string> items;
    } cases[] = {
        {"2026-02-01 00:00:00.000", {"B"}},  // "20260301" follows "2026-02-01 ..." as a text
        {"20260201", {"B"}},                 // and "2026-01-05 ..." comes before "20260201"
        {"20260302", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.since);
        const auto rows = statements(std::string("exec dbo.spc_orvan_refresh_item_balance ") + kSession +
                                     ",@pda = N'D1',@dbupddate_inventory = '" + c.since + "'");
        std::vector<std::string> items;
        for (const std::string& r : rows) {
            const auto at = r.find("VALUES ('");
            items.push_back(at == std::string::npos ? "?" : r.substr(at + 9, 1));
        }
        EXPECT_EQ(items, c.items) << joined(rows);
    }
    // The same text comparison holds for the customer table: "20260301" counts as newer than
    // "2026-02-01 ...", so the row is answered.
    const std::string customer =
        joined(statements(std::string("exec spc_orvan_refresh_customer_customer") + kSession +
                          ", @pda = N'D1' , @customer = N'C1' , @dbupddate = '2026-02-01 00:00:00.000'"));
    EXPECT_NE(customer.find("'Smith'"), std::string::npos) << customer;
}

// Calls the refresh for all of a customer's tables, with and without dates, and then the variants
// whose name ends in one table or group.
TEST_F(DeviceRefreshProceduresTest, ACustomersRowsNewerThanEachTableDateWithTheirDates) {
    centralExecute(
        "INSERT INTO customer VALUES ('C1', 'Smith', '2026-01-01 10:00:00.000'), ('O''B', 'Brien', '2026-01-01 "
        "10:00:00.000')");
    // C2 has the newest row of the table. It must neither be answered for C1 nor push C1's date
    // for this table to 5 January.
    centralExecute(
        "INSERT INTO customer_loyal (club, customer, loyal, dbupddate) VALUES ('GOLD', 'C1', 10, '2026-01-03 "
        "10:00:00.000'), ('SILVER', 'C1', 4, '2026-01-04 10:00:00.000'), ('GOLD', 'C2', 1, '2026-01-05 "
        "10:00:00.000')");
    // Two rows four days apart, so that a date between them or equal to the first selects just the
    // second.
    centralExecute(
        "INSERT INTO pr_tran_master VALUES (1, 'D1', 'C1', '2026-01-02 10:00:00.000'), (2, 'D1', 'C1', '2026-01-06 "
        "10:00:00.000')");
    centralExecute("INSERT INTO pr_tran_detail VALUES (1, 'D1', 'I1', 'C1', '2026-01-02 10:00:00.000')");

    // No table dates are sent, so the customer's rows are answered whatever their age.
    const std::string all = joined(
        statements(std::string("exec spc_orvan_refresh_customer") + kSession + ", @pda = N'D1' , @customer = N'C1' "));
    // The last two parts are the dates the device is given to keep: the newest among this
    // customer's rows, 4 January out of 3 and 4 for customer_loyal, and 6 January out of 2 and 6
    // for pr_tran_master.
    for (const char* part : {"INSERT OR REPLACE INTO customer ", "'Smith'", "'SILVER'", "'GOLD'",
                             "VALUES ('C1', 'customer_loyal', '2026-01-04 10:00:00.000')",
                             "VALUES ('C1', 'pr_tran_master', '2026-01-06 10:00:00.000')"})
        EXPECT_NE(all.find(part), std::string::npos) << part << "\n" << all;
    EXPECT_EQ(all.find("'C2'"), std::string::npos) << all;

    // Both dates sent equal the date of a stored row. Equal is not newer here, so Smith and GOLD
    // (3 January) stay out and SILVER (4 January) comes. The item-balance refresh differs: it
    // sends rows of the same date again when no id is given.
    const std::string newer = joined(statements(std::string("exec spc_orvan_refresh_customer") + kSession +
                                                ", @pda = N'D1' , @customer = N'C1' , @dbupddate_customer_loyal = "
                                                "'2026-01-03 10:00:00.000', @dbupddate_customer = '2026-01-01 "
                                                "10:00:00.000'"));
    EXPECT_EQ(newer.find("'Smith'"), std::string::npos) << newer;
    EXPECT_EQ(newer.find("'GOLD'"), std::string::npos) << newer;
    EXPECT_NE(newer.find("'SILVER'"), std::string::npos) << newer;

    // One table; "pr_tran" is dated by its two tables.
    const std::string loyal =
        joined(statements(std::string("exec spc_orvan_refresh_customer_customer_loyal") + kSession +
                          ", @pda = N'D1' , @customer = N'C1' , @dbupddate = "
                          "'2026-01-03 10:00:00.000'"));
    EXPECT_NE(loyal.find("'SILVER'"), std::string::npos) << loyal;
    EXPECT_EQ(loyal.find("'GOLD'"), std::string::npos) << loyal;
    EXPECT_EQ(loyal.find("'Smith'"), std::string::npos) << loyal;
    // Master and detail are filtered each by its own date. The master row of 6 January is newer
    // than the 2 January sent, while the only detail row has exactly that date and stays out.
    const std::string prTran = joined(statements(
        std::string("exec spc_orvan_refresh_customer_pr_tran") + kSession +
        ", @pda = N'D1' , @customer = N'C1' , @dbupddate_master = '2026-01-02 10:00:00.000', @dbupddate_detail = "
        "'2026-01-02 10:00:00.000'"));
    EXPECT_NE(prTran.find("INSERT OR REPLACE INTO pr_tran_master ("), std::string::npos) << prTran;
    EXPECT_EQ(prTran.find("INSERT OR REPLACE INTO pr_tran_detail ("), std::string::npos) << prTran;
    EXPECT_EQ(prTran.find("|-|"), std::string::npos) << prTran;

    // A quoted code is one code; another table is an unknown procedure; no code answers nothing.
    const std::string quoted = joined(statements(std::string("exec spc_orvan_refresh_customer") + kSession +
                                                 ", @pda = N'D1' , @customer = N'O''B' "));
    EXPECT_NE(quoted.find("'Brien'"), std::string::npos) << quoted;
    EXPECT_EQ(quoted.find("'Smith'"), std::string::npos) << quoted;
    // Uses query directly, since the helper would count the expected refusal as a test failure.
    EXPECT_FALSE(query(std::string("exec spc_orvan_refresh_customer_no_such_table") + kSession +
                       ", @pda = N'D1' , @customer = N'C1' ")
                     .success());
    // The helper also expects success, so a missing customer is an ordinary empty answer, not an
    // error.
    EXPECT_TRUE(statements(std::string("exec spc_orvan_refresh_customer") + kSession + ", @pda = N'D1'").empty());
}

// The flags set to 1 choose the tables and the code arguments choose the customers; a row has to
// satisfy both.
TEST_F(DeviceRefreshProceduresTest, TheCustomerDataTransferAnswersTheAskedPartsOfTheAskedCustomers) {
    // C3 is in none of the requests, so its name appearing would mean the choice of customers was
    // ignored.
    centralExecute("INSERT INTO customer VALUES ('C1', 'Smith', NULL), ('C2', 'Jones', NULL), ('C3', 'Brown', NULL)");
    centralExecute("INSERT INTO customer_loyal (club, customer, loyal) VALUES ('GOLD', 'C1', 10), ('GOLD', 'C2', 20)");
    centralExecute("INSERT INTO club_customer (club, customer) VALUES ('GOLD', 'C1')");
    // The procedure name is in brackets here, while other tests write it bare or after "dbo.", and
    // the spacing around the commas is uneven; the service has to accept these forms alike.
    const std::string head = std::string(
        "exec [dbo].[spc_orvan_customer_data_transfer] @version_orvan = N'1.0', "
        "@dbversion = N'3.11.1',@pda = N'D1'  ,@iuser = N'U1', @store = N'S1' ");
    // The code N'C1'',''C2' is the single value C1','C2. Taken whole or cut at its comma, it
    // equals no customer code, so Smith must not appear. A request without a code answers nobody
    // rather than everybody.
    const struct {
        const char* what;
        std::string arguments;
        // Parts such as "'GOLD', 'C1', 10" rely on the values following the column order club,
        // customer, loyal.
        std::vector<const char*> present;
        // Table names listed here also guard the row of part dates, whose column names contain the
        // names of the parts: a part not sent must not be dated either.
        std::vector<const char*> absent;
    } cases[] = {
        {"loyalty of two",
         " , @customer_loyal = 1  , @customer_loyal_per_store = 1  , @customercode_multi = N'C1,C2'",
         {"'GOLD', 'C1', 10", "'GOLD', 'C2', 20"},
         {"Smith", "Jones", "club_customer"}},
        {"customer and club of one",
         " , @customer = 1  , @club_customer = 1  , @customercode = N'C1'",
         {"'Smith'", "INSERT OR REPLACE INTO club_customer"},
         {"Jones", "customer_loyal"}},
        {"a part not asked for", " , @customer = 0  , @customercode = N'C1'", {}, {"Smith"}},
        {"a code with a comma inside a quote", " , @customer = 1  , @customercode = N'C1'',''C2'", {}, {"Smith"}},
        {"no code", " , @customer = 1 ", {}, {"Smith", "Jones", "Brown"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string rows = joined(statements(head + c.arguments));
        for (const char* part : c.present) EXPECT_NE(rows.find(part), std::string::npos) << part << "\n" << rows;
        for (const char* part : c.absent) EXPECT_EQ(rows.find(part), std::string::npos) << part << "\n" << rows;
        EXPECT_EQ(rows.find("|-|"), std::string::npos) << rows;
    }
}

// After the rows of the parts sent, the customer's row of the device's part dates with the dates of those parts, as
// the customer search dates them: the newest dbupddate of the customer's rows there (none: NULL).
TEST_F(DeviceRefreshProceduresTest, TheTransferDatesThePartsItSendsAndSendsThePersonalRecommendations) {
    centralExecute("INSERT INTO customer VALUES ('C1', 'Smith', '2026-01-01 00:00:00.000'), ('O''B', 'Quote', NULL)");
    // Two clubs with different dates, so the expected date of this part, 5 January, has to be
    // picked as the newest of the two.
    centralExecute(
        "INSERT INTO club_customer (club, customer, dbupddate) VALUES ('GOLD', 'C1', '2026-01-02 10:00:00.500'), "
        "('SILVER', 'C1', '2026-01-05 10:00:00.000')");
    centralExecute("INSERT INTO pr_tran_master VALUES (1, 'D1', 'C1', '2026-01-03 00:00:00.000')");
    // The detail row is sent along with the master row, yet the expected dates name only
    // pr_tran_master.
    centralExecute("INSERT INTO pr_tran_detail VALUES (1, 'D1', 'I1', 'C1', '2026-01-03 00:00:00.000')");
    const std::string head = std::string(
        "exec [dbo].[spc_orvan_customer_data_transfer] @version_orvan = N'1.0', "
        "@dbversion = N'3.11.1',@pda = N'D1'  ,@iuser = N'U1', @store = N'S1' ");
    // In the second case the codes are O'B and C9. O'B exists without loyalty rows and is still
    // dated, with NULL; C9 is no customer, and since O'B's two statements must be the very last
    // rows, nothing may follow for C9. The quote is doubled again in the statements answered, so
    // they stay valid SQL on the device.
    const struct {
        const char* what;
        std::string arguments;
        // The exact final rows, in order: the insert that makes sure the customer's row exists has
        // to come before the update that fills it. The single entry "x" is a marker for no such
        // rows at all.
        std::vector<std::string> tail;  // the last rows
        std::vector<const char*> present;
    } cases[] = {
        {"clubs and recommendations of one",
         " , @club_customer = 1  , @customer_pr_tran = 1  , @customercode = N'C1'",
         {"INSERT OR IGNORE INTO customer_tables_dbupddate (customer) VALUES ('C1')",
          "UPDATE customer_tables_dbupddate SET dbupddate_club_customer = '2026-01-05 10:00:00.000', "
          "dbupddate_pr_tran_master = '2026-01-03 00:00:00.000' WHERE customer = 'C1'"},
         {"INSERT OR REPLACE INTO pr_tran_master", "INSERT OR REPLACE INTO pr_tran_detail"}},
        {"a part without rows is dated NULL; a quote stays a value",
         " , @customer_loyal = 1  , @customercode_multi = N'O''B,C9'",
         {"INSERT OR IGNORE INTO customer_tables_dbupddate (customer) VALUES ('O''B')",
          "UPDATE customer_tables_dbupddate SET dbupddate_customer_loyal = NULL WHERE customer = 'O''B'"},
         {}},
        {"the customer's own row is dated by itself", " , @customer = 1  , @customercode = N'C1'", {"x"}, {"Smith"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> rows = statements(head + c.arguments);
        for (const char* part : c.present)
            EXPECT_NE(joined(rows).find(part), std::string::npos) << part << "\n" << joined(rows);
        // The customer table has no column among the part dates, because its own row already
        // carries dbupddate. A request for this part alone must therefore not mention the dates
        // table.
        if (c.tail == std::vector<std::string>{"x"}) {
            EXPECT_EQ(joined(rows).find("customer_tables_dbupddate"), std::string::npos) << joined(rows);
            continue;
        }
        // Has to hold before the next line, which steps back from the end by the length of the
        // tail and would otherwise leave the vector.
        ASSERT_GE(rows.size(), c.tail.size()) << joined(rows);
        EXPECT_EQ(std::vector<std::string>(rows.end() - static_cast<long>(c.tail.size()), rows.end()), c.tail);
    }
}

// The first call recounts points for the customers named, the second recounts item sales for the
// device named.
TEST_F(DeviceRefreshProceduresTest, TheRecalculationsAfterASendWriteNewBalances) {
    // C1 bought on two devices in two stores, and C2 on the first device a month later. This
    // separates counting by customer from counting by device.
    centralExecute(
        "INSERT INTO dt VALUES (1, 'D1', 'S1', 'C1', '2026-01-10 10:00:00'), (2, 'D2', 'S2', 'C1', '2026-01-11 "
        "10:00:00'), (3, 'D1', 'S1', 'C2', '2026-02-01 10:00:00')");
    centralExecute(
        "INSERT INTO pt_loyal VALUES (1, 1, 'D1', 'GOLD', 1, 10), (2, 1, 'D2', 'GOLD', 1, 5), "
        "(3, 1, 'D1', 'GOLD', 1, 7)");
    // The second exchange is cancelled, so its 50 points must not show in loyal_exchange.
    centralExecute(
        "INSERT INTO gt VALUES (9, 'D1', 'MUG', 'GOLD', 3, 'C1', 'S1', 0), (10, 'D1', 'CUP', 'GOLD', 50, "
        "'C1', 'S1', 1)");
    centralExecute(
        "INSERT INTO pt VALUES (1, 1, 'D1', 'I1', 2, 20), (2, 1, 'D2', 'I1', 1, 10), (3, 1, 'D1', 'I1', 4, "
        "40), (3, 2, 'D1', 'I2', 1, 5)");
    // O'B has no documents and gets no balance row. C2 has points but is not named, so it gets
    // none either.
    Reply loyal = nonquery(std::string("exec dbo.spc_orvan_loyal_multi") + kSession +
                           ",@pda = N'D1',@customer_multi = N'C1,O''B'");
    ASSERT_TRUE(loyal.success()) << loyal.body;
    // C1 has 10 + 5 = 15 points from both devices, although the call names only D1: the device
    // does not limit the points counted. The uncancelled exchange gives the 3 in loyal_exchange.
    EXPECT_EQ(central("SELECT club, customer, loyal, loyal_exchange FROM customer_loyal ORDER BY club, customer"),
              (ns::Array{ns::Value{{"club", ns::Value("GOLD")},
                                   {"customer", ns::Value("C1")},
                                   {"loyal", ns::Value(15)},
                                   {"loyal_exchange", ns::Value(3)}}}));
    // The same 15 points split by the store of each sale, 10 in S1 and 5 in S2.
    EXPECT_EQ(central("SELECT store, loyal FROM customer_loyal_per_store ORDER BY store"),
              (ns::Array{ns::Value{{"store", ns::Value("S1")}, {"loyal", ns::Value(10)}},
                         ns::Value{{"store", ns::Value("S2")}, {"loyal", ns::Value(5)}}}));
    // A written balance needs a date, since the customer refresh picks rows by comparing it.
    EXPECT_EQ(central("SELECT count(*) AS n FROM customer_loyal WHERE dbupddate IS NULL"),
              (ns::Array{ns::Value{{"n", ns::Value(0)}}}));

    // Here the device does limit the count. Documents 1 and 3 of D1 are summed by item, store,
    // year and month of insdate, and document 2 of D2 is left out, so no row for S2 is expected.
    Reply balance = nonquery(std::string("exec dbo.spc_orvan_calc_item_balance") + kSession + ",@pda = N'D1'");
    ASSERT_TRUE(balance.success()) << balance.body;
    EXPECT_EQ(central("SELECT item, store, tyear, tmonth, qty, value FROM item_balance_sales ORDER BY item, store, "
                      "tyear, tmonth"),
              (ns::Array{ns::Value{{"item", ns::Value("I1")},
                                   {"store", ns::Value("S1")},
                                   {"tyear", ns::Value(2026)},
                                   {"tmonth", ns::Value(1)},
                                   {"qty", ns::Value(2)},
                                   {"value", ns::Value(20)}},
                         ns::Value{{"item", ns::Value("I1")},
                                   {"store", ns::Value("S1")},
                                   {"tyear", ns::Value(2026)},
                                   {"tmonth", ns::Value(2)},
                                   {"qty", ns::Value(4)},
                                   {"value", ns::Value(40)}},
                         ns::Value{{"item", ns::Value("I2")},
                                   {"store", ns::Value("S1")},
                                   {"tyear", ns::Value(2026)},
                                   {"tmonth", ns::Value(2)},
                                   {"qty", ns::Value(1)},
                                   {"value", ns::Value(5)}}}));
    // Both columns must be filled, because the item-balance refresh compares the date first and
    // then the id.
    EXPECT_EQ(central("SELECT count(*) AS n FROM item_balance_sales WHERE dbupddate IS NULL OR dbupdid IS NULL"),
              (ns::Array{ns::Value{{"n", ns::Value(0)}}}));
}

// Balances that came from elsewhere (opening balances without documents behind them) are kept: each call adds the
// change of points of the customer's documents and exchanges since the last count, so a second call adds nothing
// and a cancellation takes its points back.
TEST_F(DeviceRefreshProceduresTest, TheRecalculationAddsEachDocumentsPointsToTheBalanceOnce) {
    // The previous test runs the same procedure on dt without this column, so the recalculation
    // has to work with and without it.
    centralExecute("ALTER TABLE dt ADD COLUMN canceled INTEGER");
    // GOLD and SILVER of C1 start with points that no document explains. C2 is there to show that
    // a customer not named is left alone.
    centralExecute(
        "INSERT INTO customer_loyal (club, customer, loyal, loyal_exchange, dbupddate) VALUES ('GOLD', 'C1', 2400, 0, "
        "'2025-01-01 00:00:00'), ('SILVER', 'C1', 260, 0, '2025-01-01 00:00:00'), ('GOLD', 'C2', 70, 0, NULL)");
    // The numbers are C1's whole balances after the step, not the change it makes.
    struct Step {
        const char* name;
        std::vector<std::string> sql;
        int gold, goldExchange, silver, storeGold, storeGoldExchange;
    };
    // The steps build on one database, so their order matters. GOLD goes 2400 + 44 + 6 = 2450 and
    // returns to 2400 when that sale is cancelled; the store balance had no opening points and
    // goes 0, 50, 0. The exchange of 300 is kept in loyal_exchange and leaves loyal unchanged.
    // SILVER goes 260 + 40 = 300 from a sale whose canceled is NULL, which counts as not
    // cancelled, and as it was made in S2 the S1 numbers stay.
    const Step steps[] = {
        {"a sale adds its points to the opening balance",
         {"INSERT INTO dt VALUES (1, 'D1', 'S1', 'C1', '2026-03-01 10:00:00', 0)",
          "INSERT INTO pt_loyal VALUES (1, 1, 'D1', 'GOLD', 1, 44), (1, 2, 'D1', 'GOLD', 1, 6)"},
         2450,
         0,
         260,
         50,
         0},
        {"the same call again changes nothing", {}, 2450, 0, 260, 50, 0},
        {"a gift exchange redeems points",
         {"INSERT INTO gt VALUES (2, 'D1', 'MUG', 'GOLD', 300, 'C1', 'S1', 0)"},
         2450,
         300,
         260,
         50,
         300},
        {"a sale in the other club and another store",
         {"INSERT INTO dt VALUES (3, 'D2', 'S2', 'C1', '2026-03-02 10:00:00', NULL)",
          "INSERT INTO pt_loyal VALUES (3, 1, 'D2', 'SILVER', 1, 40)"},
         2450,
         300,
         300,
         50,
         300},
        {"a cancelled sale takes its points back",
         {"UPDATE dt SET canceled = 1 WHERE map = 1"},
         2400,
         300,
         300,
         0,
         300},
        {"a cancelled exchange gives its points back", {"UPDATE gt SET canceled = 1"}, 2400, 0, 300, 0, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        for (const std::string& sql : step.sql) centralExecute(sql);
        // The call runs once per step, also for the step without SQL, where adding the documents
        // again would give 2500 instead of 2450.
        Reply reply = nonquery(std::string("exec dbo.spc_orvan_loyal_multi") + kSession +
                               ",@pda = N'D1',@customer_multi = N'C1'");
        ASSERT_TRUE(reply.success()) << reply.body;
        EXPECT_EQ(central("SELECT club, loyal, loyal_exchange FROM customer_loyal WHERE customer = 'C1' ORDER BY club"),
                  (ns::Array{ns::Value{{"club", ns::Value("GOLD")},
                                       {"loyal", ns::Value(step.gold)},
                                       {"loyal_exchange", ns::Value(step.goldExchange)}},
                             ns::Value{{"club", ns::Value("SILVER")},
                                       {"loyal", ns::Value(step.silver)},
                                       {"loyal_exchange", ns::Value(0)}}}));
        EXPECT_EQ(central("SELECT loyal, loyal_exchange FROM customer_loyal_per_store WHERE store = 'S1' AND club = "
                          "'GOLD' AND customer = 'C1'"),
                  (ns::Array{ns::Value{{"loyal", ns::Value(step.storeGold)},
                                       {"loyal_exchange", ns::Value(step.storeGoldExchange)}}}));
        // The opening rows carry exactly this date, so one that was not dated anew would be
        // counted. This includes SILVER in the first step, although its points did not change.
        EXPECT_EQ(central("SELECT count(*) AS n FROM customer_loyal WHERE customer = 'C1' AND dbupddate <= "
                          "'2025-01-01 00:00:00'"),
                  (ns::Array{ns::Value{{"n", ns::Value(0)}}}))
            << "the customer's balances are dated by the call";
    }
    EXPECT_EQ(central("SELECT loyal FROM customer_loyal WHERE customer = 'C2'"),
              (ns::Array{ns::Value{{"loyal", ns::Value(70)}}}))
        << "another customer's balance stays";
}

// A customer's sales counted for the first time: a sale already cancelled when it is first counted gives no points,
// whichever of the customer's sales it is.
TEST_F(DeviceRefreshProceduresTest, ASaleCancelledBeforeItWasCountedGivesNoPoints) {
    centralExecute("ALTER TABLE dt ADD COLUMN canceled INTEGER");
    // The cases share one database but use a customer each, so every call is a first count. The
    // flags are written as SQL text, which lets NULL stand beside 0 and 1.
    const struct {
        const char* what;
        const char* canceled;  // of the sales of 12 and 5 points
        int balance;
    } cases[] = {
        {"none cancelled", "0, 0", 17},
        {"the first cancelled", "1, 0", 5},
        {"the second cancelled", "0, 1", 12},
        {"both cancelled", "1, 1", 0},
        {"no cancellation noted", "NULL, NULL", 17},
    };
    int customer = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Customers K1 to K5 get documents 10 and 11, 20 and 21, and so on, which keeps the
        // primary keys of dt and pt_loyal apart.
        const std::string code = "K" + std::to_string(++customer);
        const std::string flags = c.canceled;
        const std::string first = flags.substr(0, flags.find(','));
        // Skips the comma and the one space after it: "1, 0" gives "1" and "0". The flags must be
        // written with exactly that separator.
        const std::string second = flags.substr(flags.find(',') + 2);
        centralExecute("INSERT INTO dt VALUES (" + std::to_string(customer * 10) + ", 'D1', 'S1', '" + code +
                       "', '2026-03-01 10:00:00', " + first + "), (" + std::to_string(customer * 10 + 1) +
                       ", 'D1', 'S1', '" + code + "', '2026-03-01 11:00:00', " + second + ")");
        centralExecute("INSERT INTO pt_loyal VALUES (" + std::to_string(customer * 10) +
                       ", 1, 'D1', 'GOLD', 1, 12), (" + std::to_string(customer * 10 + 1) + ", 1, 'D1', 'GOLD', 1, 5)");
        Reply reply = nonquery(std::string("exec dbo.spc_orvan_loyal_multi") + kSession +
                               ",@pda = N'D1',@customer_multi = N'" + code + "'");
        ASSERT_TRUE(reply.success()) << reply.body;
        const ns::Array rows =
            central("SELECT loyal FROM customer_loyal WHERE club = 'GOLD' AND customer = '" + code + "'");
        // When both sales are cancelled, a balance of 0 and no row at all are equally right, so a
        // missing row is read as 0. In the other cases a missing row still fails, and the message
        // says so.
        const ns::Value balance = rows.empty() ? ns::Value(0) : rows[0]["loyal"];
        EXPECT_EQ(balance, ns::Value(c.balance)) << (rows.empty() ? "no balance row" : "");
    }
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
